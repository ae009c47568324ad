#pragma once
// The draw order of one shadow map's caster parts: single-sided casters
// first, then by material pass hash, then by mesh, then front to back, so
// parts that share a pass and a batch follow each other.
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"
#include <cstddef>
#include <cstdint>

struct CompactCasterSortData
{
    // High 16 bits: low 16 bits of the mesh identifier; low 14 bits: depth.
    uint32_t key0;
    // Low 31 bits: pass-values hash; top bit: casts two-sided shadows.
    uint32_t key1;
    uint32_t casterIndex;
    uint32_t partIndex;
};
static_assert(sizeof(CompactCasterSortData) == 16, "sort entries are moved as four words");

struct CompactShadowCasterKeySorter
{
    bool operator()(const CompactCasterSortData& a, const CompactCasterSortData& b) const
    {
        return a.key1 < b.key1 || (a.key1 == b.key1 && a.key0 < b.key0);
    }
};

// 14 bits of the box centre's clip-space depth, clamped to 0..1.
uint32_t CalculateCasterSortDepth(const Matrix4x4f& cullWorldToClip, const Vector3f& boxCenter);
CompactCasterSortData MakeCasterSortData(uint32_t meshID, uint32_t depth, uint32_t passValuesHash, bool twoSided,
                                         uint32_t casterIndex, uint32_t partIndex);
// Job slots the sort may use for count entries: none below 32, then one
// more per doubling, at most four.
int CasterSortSlotLimit(size_t count);
// Sorted when it returns; large arrays are split across worker jobs.
void SortShadowCasters(CompactCasterSortData* entries, size_t count);
