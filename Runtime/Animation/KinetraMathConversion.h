#pragma once
// The engine's vectors and rotations as the animation core's four floats and
// back; positions and directions carry w = 0.
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Simd/VectorTypes.h"
#include "Runtime/Math/Vector3.h"

namespace kinetraconvert
{
inline Vector3f ToVector3f(const math::float4& v)
{
    return Vector3f(v.x, v.y, v.z);
}

inline Quaternionf ToQuaternionf(const math::float4& q)
{
    return Quaternionf(q.x, q.y, q.z, q.w);
}

inline math::float4 ToFloat4(const Vector3f& v)
{
    return math::float4(v.x, v.y, v.z, 0.0f);
}

inline math::float4 ToFloat4(const Quaternionf& q)
{
    return math::float4(q.x, q.y, q.z, q.w);
}
} // namespace kinetraconvert
