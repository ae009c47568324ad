#pragma once
// Draws the emitters share: an evenly spread point of the unit ball scaled
// per axis, and the cube root that spreads radii over a volume.
#include "Runtime/Math/Random/Random.h"
#include "Runtime/Math/Vector3.h"
#include <algorithm>
#include <cmath>

// A negative base (a range below 0) has no real cube root: it counts as the
// centre rather than a NaN position.
inline float LegacyCubeRoot(float value)
{
    const float root = powf(value, 0.33333334F);
    return std::isnan(root) ? 0.0F : root;
}

// Three draws; scale gives the extent along each axis.
inline Vector3f RandomPointInScaledBall(Rand& rand, const Vector3f& scale)
{
    const float z = RangedRandom(rand, -1.0F, 1.0F);
    const float theta = RangedRandom(rand, 0.0F, 6.2831855F);
    const float radius = LegacyCubeRoot(Random01(rand));
    const float s = sqrtf(std::max(0.0F, 1.0F - z * z));
    return Vector3f(cosf(theta) * s * radius * scale.x, sinf(theta) * s * radius * scale.y, z * radius * scale.z);
}
