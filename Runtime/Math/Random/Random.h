#pragma once
// Draws from a Rand: floats in [0, 1], float and integer ranges, and the
// process-wide generator behind the script API.
#include "Runtime/Math/Random/Rand.h"

// [0, 1], both ends reachable.
inline float Random01(Rand& rand)
{
    return rand.GetFloat();
}

// Between min and max, both reachable: a draw of 0 gives max and 1 gives min.
// Rounding can carry the blend an ulp past equal or nearly equal bounds, so
// it is held to them; equal bounds still consume a draw.
inline float RangedRandom(Rand& rand, float min, float max)
{
    float u = Random01(rand);
    float value = min * u + (1.0f - u) * max;
    float lowest = min < max ? min : max;
    float highest = min < max ? max : min;
    return value < lowest ? lowest : (value > highest ? highest : value);
}

// In [min, max) for min < max and in (max, min] for min > max, in unsigned
// arithmetic so that any two bounds work; equal bounds give min without
// drawing.
inline int RangedRandom(Rand& rand, int min, int max)
{
    if (min < max)
        return (int)((uint32_t)min + rand.Get() % ((uint32_t)max - (uint32_t)min));
    if (min > max)
        return (int)((uint32_t)min - rand.Get() % ((uint32_t)min - (uint32_t)max));
    return min;
}

// Seeded with the calendar time in seconds when the program starts. Main
// thread only.
Rand& GetScriptingRand();
