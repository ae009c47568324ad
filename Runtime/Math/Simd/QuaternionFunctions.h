#pragma once
// Quaternions in float4 (x, y, z, w with w the scalar part): Hamilton
// product, vector rotation, guarded normalisation and the Euler conversions
// for the six rotation orders, built on the fast estimates of the library.
#include "Runtime/Math/RotationOrder.h"
#include "Runtime/Math/Simd/Trigonometry.h"

namespace math
{
// Sign rows (A, B) per rotation order of the Euler to quaternion conversion.
// Constant-initialised, so it is ready before any dynamic initialiser runs.
static constexpr _float4 kRotationOrderLUT[2 * kRotationOrderCount] = {
    _float4(1.0f, 1.0f, 1.0f, 1.0f), _float4(-1.0f, 1.0f, -1.0f, 1.0f),  // XYZ
    _float4(1.0f, 1.0f, 1.0f, 1.0f), _float4(1.0f, 1.0f, -1.0f, -1.0f),  // XZY
    _float4(1.0f, -1.0f, 1.0f, 1.0f), _float4(-1.0f, 1.0f, 1.0f, 1.0f),  // YZX
    _float4(1.0f, 1.0f, 1.0f, 1.0f), _float4(-1.0f, 1.0f, 1.0f, -1.0f),  // YXZ
    _float4(1.0f, -1.0f, 1.0f, 1.0f), _float4(1.0f, 1.0f, -1.0f, 1.0f),  // ZXY
    _float4(1.0f, -1.0f, 1.0f, 1.0f), _float4(1.0f, 1.0f, 1.0f, -1.0f),  // ZYX
};

inline _float4 quatIdentity()
{
    return _float4(0.0f, 0.0f, 0.0f, 1.0f);
}

inline _float4 quatConj(const _float4& q)
{
    return _float4(_mm_xor_ps(q.v, _mm_set_ps(0.0f, -0.0f, -0.0f, -0.0f)));
}

// a*b: b's rotation applies first.
inline _float4 quatMul(const _float4& a, const _float4& b)
{
    __m128 t0 = _mm_mul_ps(_mm_shuffle_ps(a.v, a.v, _MM_SHUFFLE(3, 3, 3, 3)), b.v);
    __m128 t1 = _mm_mul_ps(_mm_shuffle_ps(a.v, a.v, _MM_SHUFFLE(0, 2, 1, 0)),
                           _mm_shuffle_ps(b.v, b.v, _MM_SHUFFLE(0, 3, 3, 3)));
    __m128 t2 = _mm_mul_ps(_mm_shuffle_ps(a.v, a.v, _MM_SHUFFLE(1, 0, 2, 1)),
                           _mm_shuffle_ps(b.v, b.v, _MM_SHUFFLE(1, 1, 0, 2)));
    __m128 t3 = _mm_mul_ps(_mm_shuffle_ps(a.v, a.v, _MM_SHUFFLE(2, 1, 0, 2)),
                           _mm_shuffle_ps(b.v, b.v, _MM_SHUFFLE(2, 0, 2, 1)));
    // x, y, z: t0 + t1 + t2 - t3; w: t0 - t1 - t2 - t3.
    __m128 wSign = _mm_set_ps(-0.0f, 0.0f, 0.0f, 0.0f);
    __m128 sum = _mm_add_ps(_mm_add_ps(t0, _mm_xor_ps(t1, wSign)), _mm_xor_ps(t2, wSign));
    return _float4(_mm_sub_ps(sum, t3));
}

// v rotated by the unit quaternion q (q v q*), as v + w t + q.xyz x t with
// t = 2 q.xyz x v. Half turns about the axes map axis vectors exactly.
inline _float3 quatMulVec(const _float4& q, const _float3& v)
{
    _float3 axis(q);
    _float3 t = cross(axis, v) * _float3(2.0f);
    _float3 wt = _float3(_mm_shuffle_ps(q.v, q.v, _MM_SHUFFLE(3, 3, 3, 3))) * t;
    return v + wt + cross(axis, t);
}

// The same on a float4 vector; w of the result is 0.
inline _float4 quatMulVec(const _float4& q, const _float4& v)
{
    return _float4(quatMulVec(q, _float3(v)), 0.0f);
}

// normalize(q), or the identity when q is too short to have a direction.
inline _float4 quatNormalizeOrIdentity(const _float4& q)
{
    _float1 squaredLength = dot(q, q);
    return cond(_float1(1e-6f) < squaredLength, normalize(q), quatIdentity());
}

// Quaternion of the Euler angles e.x, e.y, e.z (radians; e.w is ignored)
// composed in the given order, from the half-angle sines and cosines and the
// order's sign rows. Not normalised, so the half angles use the precise
// polynomial: with the fast one the result would be up to 1e-3 short of
// unit length and products of such quaternions drift further.
inline _float4 quatEulerToQuat(const _float4& e, int order)
{
    const int row = 2 * ValidateRotationOrder(order);
    __m128 turns = detail::Turns(_mm_mul_ps(e.v, _mm_set1_ps(0.5f)));
    __m128 s = detail::CosTurnsPrecise(_mm_sub_ps(turns, _mm_set1_ps(0.25f)));
    __m128 c = detail::CosTurnsPrecise(turns);

    // First term sx cy cz, sx cy sz, cx cy sz, cx cy cz; second term
    // cx sy sz, cx sy cz, sx sy cz, sx sy sz.
    __m128 xFirst = _mm_shuffle_ps(s, c, _MM_SHUFFLE(0, 0, 0, 0));
    __m128 xSecond = _mm_shuffle_ps(c, s, _MM_SHUFFLE(0, 0, 0, 0));
    __m128 cy = _mm_shuffle_ps(c, c, _MM_SHUFFLE(1, 1, 1, 1));
    __m128 sy = _mm_shuffle_ps(s, s, _MM_SHUFFLE(1, 1, 1, 1));
    __m128 zFirst = _mm_shuffle_ps(c, s, _MM_SHUFFLE(2, 2, 2, 2));
    zFirst = _mm_shuffle_ps(zFirst, zFirst, _MM_SHUFFLE(1, 3, 2, 0));
    __m128 zSecond = _mm_shuffle_ps(s, c, _MM_SHUFFLE(2, 2, 2, 2));
    zSecond = _mm_shuffle_ps(zSecond, zSecond, _MM_SHUFFLE(1, 3, 2, 0));

    __m128 first = _mm_mul_ps(_mm_mul_ps(_mm_mul_ps(xFirst, cy), zFirst), kRotationOrderLUT[row].v);
    __m128 second = _mm_mul_ps(_mm_mul_ps(_mm_mul_ps(xSecond, sy), zSecond), kRotationOrderLUT[row + 1].v);
    return _float4(_mm_add_ps(first, second));
}

// Euler angles (x, y, z, 0) of a unit quaternion for the given order: the
// middle factor's angle from an arcsine, the outer two from atan2 of the
// rotation matrix's terms. Near gimbal lock the left-most factor's angle is
// set to 0 and the right-most one carries the whole remaining rotation.
inline _float4 quatQuatToEuler(const _float4& q, int order)
{
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    const float xyPlusWz = 2.0f * (x * y + w * z);
    const float xzPlusWy = 2.0f * (x * z + w * y), wyMinusXz = 2.0f * (w * y - x * z);
    const float yzPlusWx = 2.0f * (y * z + w * x), wxMinusYz = 2.0f * (w * x - y * z);
    const float wzMinusXy = 2.0f * (w * z - x * y);
    const float ww = w * w, xx = x * x, yy = y * y, zz = z * z;
    const float d0 = ((ww + xx) - yy) - zz; // w2 + x2 - y2 - z2
    const float d1 = ((ww - xx) + yy) - zz; // w2 - x2 + y2 - z2
    const float d2 = ((ww - xx) - yy) + zz; // w2 - x2 - y2 + z2

    // Per order: the arcsine term m and axis of the middle factor, the axes
    // of the right-most and left-most factors with their atan2 arguments, and
    // the right-most factor's arguments when locked.
    struct Decomposition
    {
        float m;
        int middle, right, left;
        float rightY, rightX, leftY, leftX, lockedY, lockedX;
    };
    Decomposition d;
    switch (ValidateRotationOrder(order))
    {
        case kRotationOrderXYZ: d = {wyMinusXz, 1, 0, 2, yzPlusWx, d2, xyPlusWz, d0, wxMinusYz, d1}; break;
        case kRotationOrderXZY: d = {xyPlusWz, 2, 0, 1, wxMinusYz, d1, wyMinusXz, d0, yzPlusWx, d2}; break;
        case kRotationOrderYZX: d = {wzMinusXy, 2, 1, 0, xzPlusWy, d0, yzPlusWx, d1, wyMinusXz, d2}; break;
        case kRotationOrderYXZ: d = {yzPlusWx, 0, 1, 2, wyMinusXz, d2, wzMinusXy, d1, xzPlusWy, d0}; break;
        case kRotationOrderZYX: d = {xzPlusWy, 1, 2, 0, wzMinusXy, d0, wxMinusYz, d2, xyPlusWz, d1}; break;
        default: d = {wxMinusYz, 0, 2, 1, xyPlusWz, d1, xzPlusWy, d2, wzMinusXy, d0}; break; // ZXY
    }

    _float4 outer = atan2(_float4(d.rightY, d.leftY, d.lockedY, 0.0f), _float4(d.rightX, d.leftX, d.lockedX, 1.0f));
    float angles[3];
    if (d.m * d.m < 0.99999595f)
    {
        angles[d.middle] = asin(_float1(d.m));
        angles[d.right] = outer.x;
        angles[d.left] = outer.y;
    }
    else
    {
        angles[d.middle] = asin(clamp(_float1(d.m), _float1(-1.0f), _float1(1.0f)));
        angles[d.right] = outer.z;
        angles[d.left] = 0.0f;
    }
    return _float4(angles[0], angles[1], angles[2], 0.0f);
}
} // namespace math

namespace math
{
// The X axis of the rotation q: (1 - 2(y2 + z2), 2(xy + zw), 2(xz - yw), 0).
inline _float4 quatXAxis(const _float4& q)
{
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    return _float4(1.0f - 2.0f * (y * y + z * z), 2.0f * (x * y + z * w), 2.0f * (x * z - y * w), 0.0f);
}

inline _float4 quatZAxis(const _float4& q)
{
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    return _float4(2.0f * (x * z + y * w), 2.0f * (y * z - x * w), 1.0f - 2.0f * (x * x + y * y), 0.0f);
}

// normalize(from + w (sigma to - from)), sigma the sign that keeps to in from's hemisphere.
inline _float4 quatLerp(const _float4& from, const _float4& to, const _float1& w)
{
    _float4 near = cond(dot(from, to) < _float1(0.0f), -to, to);
    return normalize(from + _float4(w) * (near - from));
}

// The unit rotation that turns direction u onto direction v by the shortest
// arc, (u x v, |u||v| + u.v) normalised. A zero-length direction gives the
// identity; opposite directions give a half turn about an axis perpendicular
// to u (the first global axis not parallel to u decides which), where the
// plain formula would be a zero quaternion.
inline _float4 quatArcRotate(const _float4& u, const _float4& v)
{
    _float3 a(u), b(v);
    const float lengths = float(sqrt(dot(a, a) * dot(b, b)));
    if (!(lengths > 1e-30f))
        return quatIdentity();
    _float4 r(cross(a, b), lengths + float(dot(a, b)));
    if (float(dot(r, r)) > lengths * lengths * 1e-12f)
        return normalize(r);
    const _float3 axes[3] = {_float3(1.0f, 0.0f, 0.0f), _float3(0.0f, 1.0f, 0.0f), _float3(0.0f, 0.0f, 1.0f)};
    _float3 best = cross(a, axes[0]);
    for (int i = 1; i < 3 && float(dot(best, best)) <= 1e-12f * float(dot(a, a)); ++i)
        best = cross(a, axes[i]);
    return _float4(normalize(best), 0.0f);
}

// Unit quaternion of the rotation matrix with columns x, y, z.
inline _float4 quatFromBasis(const _float4& x, const _float4& y, const _float4& z)
{
    const float m00 = x.x, m10 = x.y, m20 = x.z;
    const float m01 = y.x, m11 = y.y, m21 = y.z;
    const float m02 = z.x, m12 = z.y, m22 = z.z;
    _float4 q;
    if (m00 < 0.0f)
    {
        if (m11 - m22 < 0.0f)
            q = _float4(m02 + m20, m12 + m21, 1.0f - m00 - m11 + m22, m10 - m01);
        else
            q = _float4(m01 + m10, 1.0f - m00 + m11 - m22, m12 + m21, m02 - m20);
    }
    else
    {
        if (m11 + m22 < 0.0f)
            q = _float4(1.0f + m00 - m11 - m22, m01 + m10, m02 + m20, m21 - m12);
        else
            q = _float4(m21 - m12, m02 - m20, m10 - m01, 1.0f + m00 + m11 + m22);
    }
    return normalize(q);
}
} // namespace math
