#pragma once
// A joint's axis set-up: the frame its rotation is measured in (pre- and
// post-rotation), how that rotation becomes three coordinates, their signs
// and limits. quatToAxes and axesToQuat convert between a rotation and the
// coordinates.
#include "Runtime/Math/Simd/QuaternionFunctions.h"

#include <cmath>

namespace math
{
// Per coordinate, m_Min (normally negative) maps to -1 and m_Max (normally
// positive) to +1. A positive minimum or negative maximum leaves that side in
// radians; a zero one flattens it to 0. The default is the unlimited state.
struct Limit
{
    _float4 m_Min;
    _float4 m_Max;

    Limit() : m_Min(1.0f), m_Max(-1.0f) {}
    Limit(const _float4& minimum, const _float4& maximum) : m_Min(minimum), m_Max(maximum) {}
};

// How a joint rotation becomes coordinates. The tangent kinds take the
// half-angle tangents of the rotation written as a twist about x and a
// swing about an axis in the y-z plane, with the swing applied after the
// twist (ZYRoll) or before it (RollZY); Euler is the XYZ Euler angles.
// Any other value takes the plain half-angle tangents.
enum AxesType
{
    kAxesZYRoll = 1,
    kAxesRollZY = 2,
    kAxesEulerXYZ = 3
};

struct Axes
{
    _float4 m_PreQ;
    _float4 m_PostQ;
    _float4 m_Sgn;
    Limit m_Limit;
    float m_Length;
    unsigned int m_Type;

    Axes() : m_PreQ(quatIdentity()), m_PostQ(quatIdentity()), m_Sgn(1.0f), m_Length(1.0f), m_Type(kAxesEulerXYZ) {}
};

namespace detail
{
// Negative lanes of sgn flip the matching lanes of v.
inline _float4 ApplySigns(const _float4& v, const _float4& sgn)
{
    return _float4(_mm_xor_ps(v.v, _mm_and_ps(sgn.v, SignBits())));
}

// Angles to limit units; zero and negative zero count as the positive side.
inline _float4 ProjectLimits(const _float4& angle, const Limit& limit)
{
    _float4 zero(0.0f);
    _float4 below = cond(limit.m_Min < zero, angle / abs(limit.m_Min), cond(zero < limit.m_Min, angle, zero));
    _float4 above = cond(zero < limit.m_Max, angle / limit.m_Max, cond(limit.m_Max < zero, angle, zero));
    return cond(angle < zero, below, above);
}

inline _float4 UnprojectLimits(const _float4& value, const Limit& limit)
{
    _float4 zero(0.0f);
    _float4 below = cond(limit.m_Min < zero, value * abs(limit.m_Min), cond(zero < limit.m_Min, value, zero));
    _float4 above = cond(zero < limit.m_Max, value * limit.m_Max, cond(limit.m_Max < zero, value, zero));
    return cond(value < zero, below, above);
}

// Into [-pi, pi]: sign(a) * ((|a| + pi) mod 2 pi - pi), the multiple of 2 pi
// found by truncation.
inline _float4 WrapToPi(const _float4& a)
{
    const _float4 pi(3.1415927f), twoPi(6.2831855f);
    _float4 shifted = abs(a) + pi;
    _float4 turns = toFloat4(toInt4(shifted / twoPi));
    return sign(a) * ((shifted - twoPi * turns) - pi);
}
} // namespace detail

// The coordinates of a rotation already measured in the joint frame.
inline _float4 jointToAxes(const Axes& axes, const _float4& joint)
{
    _float4 angles;
    if (axes.m_Type == kAxesEulerXYZ)
    {
        angles = quatQuatToEuler(joint, kRotationOrderXYZ);
    }
    else
    {
        float w = joint.w;
        _float4 h = joint / _float4(w == 0.0f ? 1e-6f : w);
        const float hx = h.x, hy = h.y, hz = h.z;
        const float k = 1.0f + hx * hx;
        _float4 tangents(hx, hy, hz, 0.0f);
        if (axes.m_Type == kAxesZYRoll)
            tangents = _float4(hx, (hy - hx * hz) / k, (hz + hx * hy) / k, 0.0f);
        else if (axes.m_Type == kAxesRollZY)
            tangents = _float4(hx, (hy + hx * hz) / k, (hz - hx * hy) / k, 0.0f);
        tangents = detail::ApplySigns(tangents, axes.m_Sgn);
        // All three lanes in one evaluation; lane w stays a plain 0.
        const __m128 half = detail::AtanPrecise(tangents.v);
        angles = _float4(_mm_and_ps(_mm_add_ps(half, half), _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1))));
    }
    return detail::ProjectLimits(angles, axes.m_Limit);
}

inline _float4 quatToAxes(const Axes& axes, const _float4& q)
{
    return jointToAxes(axes, normalize(quatMul(quatMul(quatConj(axes.m_PreQ), q), quatConj(axes.m_PostQ))));
}

inline _float4 axesToQuat(const Axes& axes, const _float4& coordinates)
{
    _float4 angles = detail::UnprojectLimits(coordinates, axes.m_Limit);
    _float4 joint;
    if (axes.m_Type == kAxesEulerXYZ)
    {
        joint = quatEulerToQuat(angles, kRotationOrderXYZ);
    }
    else
    {
        // The half-angle clamp keeps every tangent finite.
        _float4 half = clamp(detail::WrapToPi(angles) * _float4(0.5f), _float4(-1.5707954f), _float4(1.5707954f));
        _float4 t = detail::ApplySigns(tan(half), axes.m_Sgn);
        const float tx = t.x, ty = t.y, tz = t.z;
        if (axes.m_Type == kAxesZYRoll)
            joint = _float4(tx, ty + tx * tz, tz - tx * ty, 1.0f);
        else if (axes.m_Type == kAxesRollZY)
            joint = _float4(tx, ty - tx * tz, tz + tx * ty, 1.0f);
        else
            joint = _float4(tx, ty, tz, 1.0f);
        joint = normalize(joint);
    }
    return normalize(quatMul(quatMul(axes.m_PreQ, joint), axes.m_PostQ));
}
} // namespace math
