#pragma once
// The draw order of the forward loop's pass records. Opaque records are
// grouped by state (lightmaps, batches, shader, material, pass) so equal
// state draws together; transparent records go far to near first. Within a
// layer key and queue every object's first pass comes before any object's
// later passes.
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Camera/RenderLoops/ForwardShaderRenderLoop.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/sorting.h"
#include <algorithm>
#include <cstring>

namespace forwardsort
{
    // Top 8 bits of the float's pattern: a coarse distance bucket.
    inline uint32_t CoarseDistance(float distance)
    {
        uint32_t bits;
        std::memcpy(&bits, &distance, sizeof(bits));
        return bits >> 24;
    }

    inline int InstanceIDOf(const Object* object)
    {
        return object != nullptr ? object->GetInstanceID() : 0;
    }

    // -1, 0, 1 as a orders before, with or after b.
    template<class T>
    inline int Compare(T a, T b)
    {
        return a < b ? -1 : (b < a ? 1 : 0);
    }

    inline int CompareFirstPass(const RenderPassData& a, const RenderPassData& b)
    {
        const bool firstA = (a.data & RenderPassData::kFirstPassOfObject) != 0;
        const bool firstB = (b.data & RenderPassData::kFirstPassOfObject) != 0;
        return firstA == firstB ? 0 : (firstA ? -1 : 1);
    }

    // Lightmaps, batches, shader, material and pass: what decides whether
    // neighbours share their set-up.
    inline int CompareState(const RenderObjectData& a, const RenderObjectData& b, const RenderPassData& passA,
                            const RenderPassData& passB)
    {
        if (int c = Compare(a.lightmapIndices, b.lightmapIndices))
            return c;
        if (int c = Compare(b.staticBatchIndex, a.staticBatchIndex))
            return c;
        if (a.shader != b.shader)
        {
            if (int c = Compare(InstanceIDOf(a.shader), InstanceIDOf(b.shader)))
                return c;
        }
        if (a.material != b.material)
        {
            if (int c = Compare(InstanceIDOf(a.material), InstanceIDOf(b.material)))
                return c;
        }
        return Compare(passA.passIndex, passB.passIndex);
    }

    // First passes first, then (front to back) the coarse distance, then the state.
    inline int CompareBatchKeys(const RenderObjectData& a, const RenderObjectData& b, const RenderPassData& passA,
                                const RenderPassData& passB, bool frontToBack)
    {
        if (int c = CompareFirstPass(passA, passB))
            return c;
        if (frontToBack)
        {
            if (int c = Compare(CoarseDistance(a.distance), CoarseDistance(b.distance)))
                return c;
        }
        return CompareState(a, b, passA, passB);
    }
}

template<bool opaque>
struct RenderObjectSorter
{
    const RenderObjectData* objects;
    bool frontToBack;

    bool operator()(const RenderPassData& passA, const RenderPassData& passB) const
    {
        using namespace forwardsort;
        const RenderObjectData& a = objects[passA.objectIndex];
        const RenderObjectData& b = objects[passB.objectIndex];
        if (int c = Compare(a.layeringKey, b.layeringKey))
            return c < 0;
        if (int c = Compare(a.queueIndex, b.queueIndex))
            return c < 0;
        if constexpr (opaque)
        {
            if (int c = CompareBatchKeys(a, b, passA, passB, frontToBack))
                return c < 0;
            // Nearer objects have the larger distance.
            if (int c = Compare(b.distance, a.distance))
                return c < 0;
            if (int c = Compare(uint16_t(b.sortPriority), uint16_t(a.sortPriority)))
                return c < 0;
        }
        else
        {
            if (int c = Compare(a.distance, b.distance))
                return c < 0;
            if (int c = Compare(uint16_t(a.sortPriority), uint16_t(b.sortPriority)))
                return c < 0;
            if (int c = Compare(a.materialIndex, b.materialIndex))
                return c < 0;
            if (int c = CompareBatchKeys(a, b, passA, passB, frontToBack))
                return c < 0;
        }
        return passA.objectIndex < passB.objectIndex;
    }
};

// What RenderObjectSorter<true> compares of a record's object, gathered once
// per object so that comparisons read one small key per side instead of the
// object, its shader and its material. Each field orders as the sorter's key
// of the same name; signed values are biased to compare unsigned.
struct OpaqueSortKey
{
    // Layering key << 16 | queue.
    uint64_t layerAndQueue;
    // Coarse distance (front to back only, else 0) << 32 | lightmap indices.
    uint64_t coarseAndLightmaps;
    // Static batch index, inverted so that larger sorts first, << 32 | shader ID.
    uint64_t batchAndShader;
    uint32_t materialID;
    float distance;
    uint16_t sortPriority;
};

inline OpaqueSortKey MakeOpaqueSortKey(const RenderObjectData& object, bool frontToBack)
{
    using namespace forwardsort;
    const auto biased = [](int32_t value) { return uint32_t(value) ^ 0x80000000u; };
    OpaqueSortKey key;
    key.layerAndQueue = uint64_t(object.layeringKey) << 16 | (uint16_t(object.queueIndex) ^ 0x8000u);
    key.coarseAndLightmaps = uint64_t(frontToBack ? CoarseDistance(object.distance) : 0u) << 32 | object.lightmapIndices;
    key.batchAndShader = uint64_t(~biased(object.staticBatchIndex)) << 32 | biased(InstanceIDOf(object.shader));
    key.materialID = biased(InstanceIDOf(object.material));
    key.distance = object.distance;
    key.sortPriority = uint16_t(object.sortPriority);
    return key;
}

// The order of RenderObjectSorter<true> over keys made by MakeOpaqueSortKey.
struct OpaqueKeySorter
{
    const OpaqueSortKey* keys;

    bool operator()(const RenderPassData& passA, const RenderPassData& passB) const
    {
        using namespace forwardsort;
        const OpaqueSortKey& a = keys[passA.objectIndex];
        const OpaqueSortKey& b = keys[passB.objectIndex];
        if (a.layerAndQueue != b.layerAndQueue)
            return a.layerAndQueue < b.layerAndQueue;
        if (int c = CompareFirstPass(passA, passB))
            return c < 0;
        if (a.coarseAndLightmaps != b.coarseAndLightmaps)
            return a.coarseAndLightmaps < b.coarseAndLightmaps;
        if (a.batchAndShader != b.batchAndShader)
            return a.batchAndShader < b.batchAndShader;
        if (a.materialID != b.materialID)
            return a.materialID < b.materialID;
        if (int c = Compare(passA.passIndex, passB.passIndex))
            return c < 0;
        if (int c = Compare(b.distance, a.distance))
            return c < 0;
        if (int c = Compare(b.sortPriority, a.sortPriority))
            return c < 0;
        return passA.objectIndex < passB.objectIndex;
    }
};

// Whether the coarse distance key orders the records front to back: the
// camera's opaque sort mode 1, or its default (0) on a device without
// hidden-surface removal.
inline bool UseFrontToBackSort(int opaqueSortMode)
{
    return opaqueSortMode == 1 || (opaqueSortMode == 0 && !GetGraphicsCaps().usesHiddenSurfaceRemoval);
}

// Starts the sort of the records on jobs; they are in order once the fence
// completes.
template<class Scheduler = QSortMTDefaultScheduler>
void SortRenderPassData(dynamic_array<RenderPassData>& passData, const RenderObjectData* objects, bool opaque,
                        bool frontToBack, typename Scheduler::Fence& fence)
{
    if (opaque)
        QSortMT<Scheduler>(passData.begin(), passData.end(), RenderObjectSorter<true>{objects, frontToBack}, fence);
    else
        QSortMT<Scheduler>(passData.begin(), passData.end(), RenderObjectSorter<false>{objects, frontToBack}, fence);
}

// A record's entry in a remembered order: its object and pass.
inline uint64_t PassOrderEntry(const RenderPassData& record)
{
    return uint64_t(uint32_t(record.objectIndex)) << 16 | record.passIndex;
}

// Keeps the order of sorted records for the next frame's sort to try.
inline void RememberPassOrder(const dynamic_array<RenderPassData>& sorted, dynamic_array<uint64_t>& order)
{
    order.resize_uninitialized(sorted.size());
    for (size_t i = 0; i < sorted.size(); ++i)
        order[i] = PassOrderEntry(sorted[i]);
}

// Puts the records in a remembered order when that order sorts them
// strictly under less, and says whether it did; otherwise they stay as they
// were. less ends on the object and orders the passes of one object, so no
// two records tie and a strictly ascending arrangement of all of them is the
// one a full sort gives. The lookup expects each object's records together,
// as the loop makes them; anything else falls back to the sort.
template<class Less>
bool ApplyRememberedOrder(dynamic_array<RenderPassData>& records, size_t objectCount,
                          const dynamic_array<uint64_t>& order, Less less)
{
    const size_t count = records.size();
    if (count < 2 || order.size() != count)
        return false;
    const uint32_t kNoRecord = 0xFFFFFFFFu;
    dynamic_array<uint32_t> firstRecord(kMemTempAlloc);
    firstRecord.resize_initialized(objectCount, kNoRecord);
    for (size_t i = count; i-- > 0;)
    {
        const uint32_t object = uint32_t(records[i].objectIndex);
        if (object >= objectCount)
            return false;
        firstRecord[object] = uint32_t(i);
    }
    dynamic_array<RenderPassData> ordered(kMemTempAlloc);
    ordered.resize_uninitialized(count);
    for (size_t i = 0; i < count; ++i)
    {
        const uint32_t object = uint32_t(order[i] >> 16);
        const uint16_t passIndex = uint16_t(order[i]);
        if (object >= objectCount || firstRecord[object] == kNoRecord)
            return false;
        size_t at = firstRecord[object];
        while (at < count && uint32_t(records[at].objectIndex) == object && records[at].passIndex != passIndex)
            ++at;
        if (at == count || uint32_t(records[at].objectIndex) != object)
            return false;
        ordered[i] = records[at];
        if (i > 0 && !less(ordered[i - 1], ordered[i]))
            return false;
    }
    std::copy(ordered.begin(), ordered.end(), records.begin());
    return true;
}

// The same order; opaque records sort on keys gathered into sortKeys first,
// which must outlive the sort. With a remembered order (RememberPassOrder of
// an earlier sort), the opaque records take it instead of a sort when it
// still orders them; the answer says whether they did.
template<class Scheduler = QSortMTDefaultScheduler>
bool SortRenderPassData(dynamic_array<RenderPassData>& passData, const RenderObjectDataContainer& objects, bool opaque,
                        bool frontToBack, dynamic_array<OpaqueSortKey>& sortKeys, typename Scheduler::Fence& fence,
                        const dynamic_array<uint64_t>* rememberedOrder = nullptr)
{
    if (!opaque)
    {
        SortRenderPassData<Scheduler>(passData, objects.data(), false, frontToBack, fence);
        return false;
    }
    sortKeys.resize_uninitialized(objects.size());
    for (size_t i = 0; i < objects.size(); ++i)
        sortKeys[i] = MakeOpaqueSortKey(objects[i], frontToBack);
    const OpaqueKeySorter less{sortKeys.data()};
    if (rememberedOrder != nullptr && ApplyRememberedOrder(passData, objects.size(), *rememberedOrder, less))
        return true;
    QSortMT<Scheduler>(passData.begin(), passData.end(), less, fence);
    return false;
}
