#pragma once
// Transforms of the animation code: trsX (translation, rotation, scale) and
// affineX (a 3x3 rotation-and-scale matrix plus a translation), with their
// products, inverses, conversions and blends.
#include "Runtime/Math/Simd/QuaternionFunctions.h"
#include "Runtime/Math/Simd/VectorFunctions.h"

#include <cmath>

namespace math
{
struct trsX
{
    _float4 t;
    _float4 q;
    _float4 s;

    // Leaves the members unset, like the float4 it is built of.
    trsX() = default;
    trsX(const _float4& t_, const _float4& q_, const _float4& s_) : t(t_), q(q_), s(s_) {}
};

struct affineX
{
    _float4 m0;
    _float4 m1;
    _float4 m2;
    _float4 t;

    affineX() = default;
    affineX(const _float4& c0, const _float4& c1, const _float4& c2, const _float4& t_) : m0(c0), m1(c1), m2(c2), t(t_) {}
};

inline trsX trsIdentity()
{
    return trsX(_float4(0.0f), quatIdentity(), _float4(1.0f));
}

inline affineX affineIdentity()
{
    return affineX(_float4(1.0f, 0.0f, 0.0f, 0.0f), _float4(0.0f, 1.0f, 0.0f, 0.0f), _float4(0.0f, 0.0f, 1.0f, 0.0f),
                   _float4(0.0f));
}

namespace detail
{
// v turned by q; w of v is carried along.
inline _float4 RotateKeepW(const _float4& q, const _float4& v)
{
    return _float4(quatMulVec(q, _float3(v)), float(v.w));
}

inline _float4 MatrixTimes(const affineX& m, const _float4& v)
{
    return m.m0 * _float4(float(v.x)) + m.m1 * _float4(float(v.y)) + m.m2 * _float4(float(v.z));
}

// Adjugate over determinant of the 3x3 part, or the identity when the
// determinant's magnitude is below 1e-6.
inline affineX InverseMatrix(const affineX& m)
{
    _float3 c0(m.m0), c1(m.m1), c2(m.m2);
    _float3 r0 = cross(c1, c2), r1 = cross(c2, c0), r2 = cross(c0, c1);
    const float det = float(dot(c0, r0));
    if (!(std::fabs(det) >= 1e-6f))
        return affineIdentity();
    const float inv = 1.0f / det;
    // Rows r0, r1, r2 of the inverse times 1/det; store as columns.
    _float4 a(r0, 0.0f), b(r1, 0.0f), c(r2, 0.0f);
    a = a * _float4(inv);
    b = b * _float4(inv);
    c = c * _float4(inv);
    return affineX(_float4(a.x, b.x, c.x, 0.0f), _float4(a.y, b.y, c.y, 0.0f), _float4(a.z, b.z, c.z, 0.0f), _float4(0.0f));
}
} // namespace detail

// a.b: b expressed in a's frame, brought to a's parent space.
inline trsX mul(const trsX& a, const trsX& b)
{
    return trsX(a.t + detail::RotateKeepW(a.q, a.s * b.t) * _float4(1.0f, 1.0f, 1.0f, 0.0f),
                normalize(quatMul(a.q, b.q)), a.s * b.s);
}

// inverse(a).b, written directly so that it undoes mul(a, .) exactly.
inline trsX invMul(const trsX& a, const trsX& b)
{
    _float4 conj = quatConj(a.q);
    return trsX(detail::RotateKeepW(conj, b.t - a.t) / a.s, normalize(quatMul(conj, b.q)), b.s / a.s);
}

inline trsX inverse(const trsX& x)
{
    _float4 conj = quatConj(x.q);
    return trsX(detail::RotateKeepW(conj, -x.t) / x.s, conj, _float4(1.0f) / x.s);
}

inline affineX mul(const affineX& a, const affineX& b)
{
    return affineX(detail::MatrixTimes(a, b.m0), detail::MatrixTimes(a, b.m1), detail::MatrixTimes(a, b.m2),
                   detail::MatrixTimes(a, b.t) + a.t);
}

inline affineX invMul(const affineX& a, const affineX& b)
{
    affineX n = detail::InverseMatrix(a);
    return affineX(detail::MatrixTimes(n, b.m0), detail::MatrixTimes(n, b.m1), detail::MatrixTimes(n, b.m2),
                   detail::MatrixTimes(n, b.t - a.t));
}

inline affineX inverse(const affineX& x)
{
    affineX n = detail::InverseMatrix(x);
    n.t = detail::MatrixTimes(n, -x.t);
    return n;
}

inline _float4 mulPoint(const trsX& x, const _float4& p)
{
    return x.t + detail::RotateKeepW(x.q, x.s * p) * _float4(1.0f, 1.0f, 1.0f, 0.0f);
}

inline _float4 mulPoint(const affineX& x, const _float4& p)
{
    return detail::MatrixTimes(x, p) + x.t;
}

// The rotation matrix's columns scaled by s; q is taken as a unit quaternion.
inline affineX affineFromTrs(const trsX& x)
{
    const float qx = x.q.x, qy = x.q.y, qz = x.q.z, qw = x.q.w;
    const _float4 c0(1.0f - 2.0f * (qy * qy + qz * qz), 2.0f * (qx * qy + qz * qw), 2.0f * (qx * qz - qy * qw), 0.0f);
    const _float4 c1(2.0f * (qx * qy - qz * qw), 1.0f - 2.0f * (qx * qx + qz * qz), 2.0f * (qy * qz + qx * qw), 0.0f);
    const _float4 c2(2.0f * (qx * qz + qy * qw), 2.0f * (qy * qz - qx * qw), 1.0f - 2.0f * (qx * qx + qy * qy), 0.0f);
    return affineX(c0 * _float4(float(x.s.x)), c1 * _float4(float(x.s.y)), c2 * _float4(float(x.s.z)), x.t);
}

// Back to translation (w 0), rotation and scale (w 1): the first two columns
// orthonormalised (one shorter than 1e-6 becomes the unit x or y axis), the
// third axis their cross product, each scale the column's projection on its axis.
inline trsX trsFromAffine(const affineX& m)
{
    _float3 c0(m.m0), c1(m.m1), c2(m.m2);
    _float3 x = float(length(c0)) < 1e-6f ? _float3(1.0f, 0.0f, 0.0f) : normalize(c0);
    _float3 yRaw = c1 - x * dot(x, c1);
    _float3 y = float(length(yRaw)) < 1e-6f ? _float3(0.0f, 1.0f, 0.0f) : normalize(yRaw);
    _float3 z = cross(x, y);
    _float4 q = quatFromBasis(_float4(x, 0.0f), _float4(y, 0.0f), _float4(z, 0.0f));
    _float4 s(float(dot(c0, x)), float(dot(c1, y)), float(dot(c2, z)), 1.0f);
    return trsX(_float4(_float3(m.t), 0.0f), q, s);
}

// Weighted blends: translations and scales linearly, rotations by quatLerp.
inline trsX lerp(const trsX& a, const trsX& b, const _float1& w)
{
    _float4 w4(w);
    return trsX(a.t + w4 * (b.t - a.t), quatLerp(a.q, b.q, w), a.s + w4 * (b.s - a.s));
}

inline affineX lerp(const affineX& a, const affineX& b, const _float1& w)
{
    return affineFromTrs(lerp(trsFromAffine(a), trsFromAffine(b), w));
}
} // namespace math
