/*
 * Boils the draw order of a caster part down to two integer keys, then sorts the entries by them
 * with a multithreaded quicksort. The depth from CalculateCasterSortDepth goes into the low bits
 * that MakeCasterSortData packs, and SortShadowCasters compares key1 before key0. Caster and part
 * indices ride along without affecting the order.
 */
#include "Runtime/Camera/ShadowCasterSort.h"

#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Utilities/sorting.h"
#include <algorithm>
#include <bit>

uint32_t CalculateCasterSortDepth(const Matrix4x4f& cullWorldToClip, const Vector3f& boxCenter)
{
    const Vector4f clip = cullWorldToClip * Vector4f(boxCenter.x, boxCenter.y, boxCenter.z, 1.0f);
    const float depth = clip.w != 0.0f ? clip.z / clip.w : 0.0f;
    // NaN clamps to 0 through the comparisons' order.
    const float clamped = depth > 0.0f ? std::min(depth, 1.0f) : 0.0f;
    return uint32_t(clamped * 16383.0f) & 0x3FFFu;
}

CompactCasterSortData MakeCasterSortData(uint32_t meshID, uint32_t depth, uint32_t passValuesHash, bool twoSided,
                                         uint32_t casterIndex, uint32_t partIndex)
{
    CompactCasterSortData entry;
    // Mesh bits sit above the depth, so depth decides only between parts with equal mesh bits.
    entry.key0 = ((meshID & 0xFFFFu) << 16) | (depth & 0x3FFFu);
    entry.key1 = (passValuesHash & 0x7FFFFFFFu) | (twoSided ? 0x80000000u : 0u);
    entry.casterIndex = casterIndex;
    entry.partIndex = partIndex;
    return entry;
}

int CasterSortSlotLimit(size_t count)
{
    if (count < 32)
        return 0;
    // A count of 32 has bit width 6 and gives 1; 256 has width 9 and gives 4, where the cap
    // starts.
    return std::min(int(std::bit_width(count)) - 5, 4);
}

void SortShadowCasters(CompactCasterSortData* entries, size_t count)
{
    typedef qsort_internal::_QSortMT<CompactCasterSortData*, std::ptrdiff_t, CompactShadowCasterKeySorter, QSortMTJobScheduler>
        Sorter;
    qsort_internal::_TwoWayPredicates<CompactShadowCasterKeySorter> predicates{CompactShadowCasterKeySorter()};
    const std::ptrdiff_t n = std::ptrdiff_t(count);
    Sorter* sorter = NORVO_NEW(Sorter, kMemTempJobAlloc)(CasterSortSlotLimit(count));
    if (sorter == nullptr)
    {
        // The fallback sorter lives on the stack, so no cleanup job is scheduled for it.
        Sorter local(0);
        local.SortMTInternal(entries, entries + n, n, predicates);
        return;
    }
    sorter->SortMTInternal(entries, entries + n, n, predicates);
    JobFence cleanup;
    QSortMTJobScheduler::ScheduleJob(cleanup, &Sorter::CleanupJob, sorter);
    SyncFence(cleanup);
}
