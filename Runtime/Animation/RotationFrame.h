#pragma once
// The pure rotation inside an affine transform's 3x3 part, for readers of an
// optimised skeleton's global pose that need a bone frame without its scale.
#include "Runtime/Math/Simd/Xform.h"

namespace NorvoEngine
{
namespace Animation
{
// Columns: the first column's direction, the second made orthogonal to it,
// their cross product. When either column is too short to give a direction
// the unit axes stand in; no translation.
inline math::affineX RotationFrameOf(const math::affineX& m)
{
    const float kShortest = 0.000001f;
    const math::_float3 c0(m.m0), c1(m.m1);
    const float length0 = float(math::length(c0));
    math::_float3 x(1.0f, 0.0f, 0.0f), y(0.0f, 1.0f, 0.0f);
    if (length0 > kShortest)
    {
        const math::_float3 unit0 = c0 / math::_float3(length0);
        const math::_float3 across = c1 - unit0 * math::_float3(math::dot(unit0, c1));
        const float length1 = float(math::length(across));
        if (length1 > kShortest)
        {
            x = unit0;
            y = across / math::_float3(length1);
        }
    }
    const math::_float3 z = math::cross(x, y);
    return math::affineX(math::_float4(x, 0.0f), math::_float4(y, 0.0f), math::_float4(z, 0.0f), math::_float4(0.0f));
}
} // namespace Animation
} // namespace NorvoEngine
