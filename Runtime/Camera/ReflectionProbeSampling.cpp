// Which one or two probes light an object's bounds, and with which weight.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/ReflectionProbe.h"
#include "Runtime/Camera/ReflectionProbeAnchor.h"
#include "Runtime/Camera/ReflectionProbes.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Interfaces/ITerrainManager.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include <algorithm>
#include <limits>

namespace
{
    ProfilerInformation gGetSampleMarker("ReflectionProbes.GetSample", kGroupRender);
    // Equals uint32_t(-1), so the slot of an empty ProbeAnchorResult becomes this value when a
    // caller casts it to unsigned.
    const uint32_t kNoSlot = ~0u;
    const int kTerrainClassID = 218;

    struct SlotCandidate
    {
        uint32_t slot;
        float influence;
        int32_t importance;
    };

    // Carries its own box, because GetClosestProbes walks m_Probes and not the slot arrays.
    struct ProbeCandidate
    {
        ReflectionProbe* probe;
        float influence;
        int32_t importance;
        AABB box;
    };

    // The overlap volume, at least epsilon when the boxes touch; -1 when
    // they share no point.
    float CalculateProbeInfluence(const AABB& a, const AABB& b)
    {
        const Vector3f minimum = Max(a.GetMin(), b.GetMin());
        const Vector3f maximum = Min(a.GetMax(), b.GetMax());
        if (minimum.x > maximum.x || minimum.y > maximum.y || minimum.z > maximum.z)
            return -1.0F;
        const Vector3f size = maximum - minimum;
        // A shared face has no volume, and 0 would fail the callers' influence > 0 test; epsilon
        // keeps a touching probe in the list.
        return std::max(size.x * size.y * size.z, Vector3f::epsilon);
    }

    // Higher importance first, then clearly larger influence, then the box
    // centre nearer the query's centre.
    struct CompareReflectionProbes
    {
        Vector3f center;
        template<class Candidate>
        bool operator()(const Candidate& a, const Candidate& b, const Vector3f& centerA, const Vector3f& centerB) const
        {
            if (a.importance != b.importance)
                return a.importance > b.importance;
            const float difference = a.influence - b.influence;
            if (difference * difference > Vector3f::epsilon)
                return a.influence > b.influence;
            return SqrMagnitude(center - centerA) < SqrMagnitude(center - centerB);
        }
    };

    // The share of the first probe; the second probe, or the default sample when there is none,
    // takes the rest. It expects the pair already sorted and both influences measured against
    // these same bounds.
    float BlendWeight(const AABB& bounds, const AABB& firstBox, float i1, int32_t p1, const AABB* secondBox, float i2,
                      int32_t p2, int usage)
    {
        if (usage == kProbeUsageSingle)
            return 1.0F;
        // Extents are half sizes, so extents of 1 give a volume of 8. The epsilon floor matches
        // the one on the influence: flat bounds inside a probe divide epsilon by epsilon and get
        // 1, not a division by zero.
        const Vector3f size = bounds.GetExtent() * 2.0F;
        const float volume = std::max(Vector3f::epsilon, size.x * size.y * size.z);
        if (secondBox != nullptr && i2 > 0.0F)
        {
            // The more important probe keeps the part of the bounds it covers and leaves the
            // remainder to the other: 4 of 8 units give 0.5, whatever the second overlaps.
            if (p1 > p2)
                return i1 / volume;
            if (p2 > p1)
                return 1.0F - i2 / volume;
            // With equal importance the inner box decides, since a ratio would count the space
            // inside both boxes twice. An inner first box that covers 8 of 8 units gets 1.
            if (IsContainedInAABB(firstBox, *secondBox))
                return i1 / volume;
            // Here the second box is the inner one and takes its share first: with i1 = 8, i2 = 6
            // and a volume of 8 the outer probe is left with 0.25.
            if (IsContainedInAABB(*secondBox, firstBox))
                return 1.0F - i2 / volume;
            // Boxes of which neither holds the other split by overlap: 4 against 2 gives 4 / 6.
            return i1 / (i1 + i2);
        }
        // Reached without a second probe: the default sample fills what the lone probe does not
        // cover, so a probe holding 4 of 8 units gets 0.5.
        if (usage == kProbeUsageBlendWithDefault)
            return std::clamp(i1 / volume, 0.0F, 1.0F);
        return 1.0F;
    }

    // Taking in the two opposite corners is enough to hold the whole of an axis-aligned box. A box
    // from -1 to 1 and bounds from 0.5 to 2.5 give -1 to 2.5, which is centre 0.75 and extent
    // 1.75.
    void GrowToContain(AABB& box, const AABB& bounds)
    {
        for (const Vector3f& corner : {bounds.GetMin(), bounds.GetMax()})
        {
            const Vector3f minimum = Min(box.GetMin(), corner);
            const Vector3f maximum = Max(box.GetMax(), corner);
            box = AABB((minimum + maximum) * 0.5F, (maximum - minimum) * 0.5F);
        }
    }

    // The anchor's own cube probe when it has a slot; otherwise the bounds
    // become the terrain's box or move to the anchor.
    ReflectionProbe* ApplyAnchorRule(Transform& anchor, AABB& bounds)
    {
        if (Norvo::GameObject* gameObject = anchor.GetGameObjectPtr())
        {
            ReflectionProbe* probe =
                static_cast<ReflectionProbe*>(gameObject->QueryComponentImplementation(ReflectionProbe::kClassID));
            // Callers index the slot arrays with this probe's slot, so -1 must not get through;
            // such a probe is passed over and the terrain or the anchor's position decides.
            if (probe != nullptr && probe->GetType() == ReflectionProbe::kProbeTypeCube && probe->GetSampleSlot() != -1)
                return probe;
            ITerrainManager* terrains = GetITerrainManager();
            const Norvo::Component* terrain =
                terrains != nullptr ? gameObject->QueryComponentImplementation(kTerrainClassID) : nullptr;
            AABB terrainBox;
            if (terrain != nullptr && terrains->GetWorldAABB(*terrain, terrainBox))
            {
                // The terrain's box replaces the bounds whole, extent included, while the anchor
                // position below moves the centre and keeps the extent.
                bounds = terrainBox;
                return nullptr;
            }
        }
        bounds.GetCenter() = anchor.GetPosition();
        return nullptr;
    }

    // Slot and importance stay -1 when no probe is found, and only then may the bounds have
    // changed.
    ProbeAnchorResult LookUpAnchor(Transform& anchor, AABB& bounds)
    {
        ProbeAnchorResult result;
        if (ReflectionProbe* probe = ApplyAnchorRule(anchor, bounds))
        {
            result.slot = probe->GetSampleSlot();
            result.importance = probe->GetImportance();
        }
        return result;
    }

    void InstallAnchorLookup(void*)
    {
        gProbeAnchorLookupHook.Install(&LookUpAnchor);
    }
    void RemoveAnchorLookup(void*)
    {
        gProbeAnchorLookupHook.Install(nullptr);
    }
    RegisterRuntimeInitializeAndCleanup s_RegisterAnchorLookup(InstallAnchorLookup, RemoveAnchorLookup);
}

// Does no range check: slot must be below the size of both arrays. The box is a copy, which
// GetSample may grow without touching the slot's own.
void ReflectionProbes::FillEntry(uint32_t slot, ReflectionSampleEntry& entry) const
{
    const CubeProbeData& data = m_CubeData[slot];
    entry.box = m_CubeBounds[slot];
    entry.texture = data.texture;
    entry.hdrDecode = data.hdrDecode;
    entry.probePosition = data.position;
    entry.boxProjection = data.boxProjection;
}

void ReflectionProbes::GetSample(const AABB& worldBounds, PPtr<Transform> anchor, int usage, ReflectionSample& sample) const
{
    AABB bounds = worldBounds;
    if (Transform* transform = anchor)
    {
        if (ReflectionProbe* probe = ApplyAnchorRule(*transform, bounds))
        {
            GetSample(worldBounds, bounds, uint32_t(probe->GetSampleSlot()), probe->GetImportance(), usage, sample);
            return;
        }
    }
    GetSample(worldBounds, bounds, kNoSlot, 1, usage, sample);
}

void ReflectionProbes::GetSample(const AABB&, const AABB& bounds, uint32_t anchorSlot, int32_t anchorImportance,
                                 int usage, ReflectionSample& sample) const
{
    if (m_CubeBounds.empty())
    {
        sample = m_DefaultSample;
        return;
    }
    PROFILER_AUTO(gGetSampleMarker);

    dynamic_array<SlotCandidate> candidates(kMemTempAlloc);
    // The anchor slot was looked up when the node was queued; the slots may
    // have been rebuilt since.
    if (anchorSlot != kNoSlot && anchorSlot < m_CubeBounds.size())
    {
        // The usage is forced to single, so BlendWeight returns 1 before it reads the influence;
        // the 1.0 here has no effect on the weight.
        candidates.push_back(SlotCandidate{anchorSlot, 1.0F, anchorImportance});
        usage = kProbeUsageSingle;
    }
    else
    {
        for (uint32_t slot = 0; slot < m_CubeBounds.size(); ++slot)
        {
            const float influence = CalculateProbeInfluence(bounds, m_CubeBounds[slot]);
            if (influence > 0.0F)
                candidates.push_back(SlotCandidate{slot, influence, m_CubeData[slot].importance});
        }
        const CompareReflectionProbes compare{bounds.GetCenter()};
        std::sort(candidates.begin(), candidates.end(), [&](const SlotCandidate& a, const SlotCandidate& b) {
            return compare(a, b, m_CubeBounds[a.slot].GetCenter(), m_CubeBounds[b.slot].GetCenter());
        });
    }

    if (candidates.empty())
    {
        sample = m_DefaultSample;
        return;
    }

    sample.Invalidate();
    const SlotCandidate& first = candidates[0];
    const SlotCandidate* second = candidates.size() > 1 ? &candidates[1] : nullptr;
    FillEntry(first.slot, sample.first);
    if (second != nullptr)
        FillEntry(second->slot, sample.second);
    else
        sample.second = m_DefaultSample.second;

    sample.blendWeight = BlendWeight(bounds, m_CubeBounds[first.slot], first.influence, first.importance,
                                     second != nullptr ? &m_CubeBounds[second->slot] : nullptr,
                                     second != nullptr ? second->influence : 0.0F,
                                     second != nullptr ? second->importance : -1, usage);

    // Each entry follows its own flag. Only the sample's boxes grow; ranking and weight were taken
    // from the stored ones.
    for (ReflectionSampleEntry* entry : {&sample.first, &sample.second})
    {
        if (entry->boxProjection > 0.0F)
            GrowToContain(entry->box, bounds);
    }
}

void ReflectionProbes::GetClosestProbes(const AABB& queryBounds, Transform* anchor, int usage,
                                        dynamic_array<ReflectionProbeBlendInfo>& result) const
{
    // Returns before the clear, so the caller's list keeps its old entries; with another usage an
    // empty list means that no probe meets the bounds.
    if (usage == kProbeUsageNone)
        return;
    result.clear_and_free();
    AABB bounds = queryBounds;
    if (anchor != nullptr)
    {
        if (ReflectionProbe* probe = ApplyAnchorRule(*anchor, bounds))
        {
            result.push_back(ReflectionProbeBlendInfo{probe, 1.0F});
            return;
        }
    }

    dynamic_array<ProbeCandidate> candidates(kMemTempAlloc);
    for (ReflectionProbe* probe : m_Probes)
    {
        const AABB box = probe->GetGlobalAABB();
        const float influence = CalculateProbeInfluence(box, bounds);
        if (influence > 0.0F)
            candidates.push_back(ProbeCandidate{probe, influence, probe->GetImportance(), box});
    }
    const CompareReflectionProbes compare{bounds.GetCenter()};
    std::sort(candidates.begin(), candidates.end(), [&](const ProbeCandidate& a, const ProbeCandidate& b) {
        return compare(a, b, a.box.GetCenter(), b.box.GetCenter());
    });
    if (candidates.empty())
        return;

    const ProbeCandidate& first = candidates[0];
    const ProbeCandidate* second = candidates.size() > 1 ? &candidates[1] : nullptr;
    const float weight = BlendWeight(bounds, first.box, first.influence, first.importance,
                                     second != nullptr ? &second->box : nullptr,
                                     second != nullptr ? second->influence : 0.0F,
                                     second != nullptr ? second->importance : -1, usage);
    // All overlapping probes are listed in rank order, but those after the second weigh 0. For one
    // probe at 0.5 with the default blend the list holds just that 0.5; the default's half has no
    // entry.
    for (size_t i = 0; i < candidates.size(); ++i)
    {
        float entryWeight = 0.0F;
        if (i == 0)
            entryWeight = weight;
        else if (i == 1 && usage != kProbeUsageSingle)
            entryWeight = 1.0F - weight;
        result.push_back(ReflectionProbeBlendInfo{candidates[i].probe, entryWeight});
    }
}
