#pragma once
// Small pass set-up rules shared by the loops that draw render nodes with
// passes of their own choosing (shadow casters, depth and replacement passes).
#include "Runtime/Shaders/ShaderKeywordSet.h"
#include <bit>
#include <cmath>
#include <cstdint>

// Ors a material's keywords into the pass context's set.
inline void AddKeywords(ShaderKeywordSet& target, const ShaderKeywordSet& source)
{
    for (int word = 0; word < ShaderKeywordSet::kWordCount; ++word)
        for (uint32_t bits = source.GetWord(word); bits != 0; bits &= bits - 1)
            target.Enable(word * 32 + std::countr_zero(bits));
}

// Whether two LOD fades may share one pass set-up: the same sign class, then
// the same sixteenth for cross-fades, or equal percentages.
inline bool SameLODFadeBucket(float a, float b)
{
    // Zero is a class of its own: it switches the LOD keywords off.
    if ((a < 0.0f) != (b < 0.0f) || (a == 0.0f) != (b == 0.0f))
        return false;
    if (a < 0.0f)
        return std::fabs(a - b) <= 0.000001f;
    return int(16.0f * a) == int(16.0f * b);
}
