/*
 * While an instance lives it is the global raycast interface, so code that fetches the interface
 * meets the planes added here; the destructor puts back the one it replaced. Instances must
 * therefore end in reverse order of creation. Planes go in first, then batches read the unchanged
 * table, and the ray counter is the one member they write. Single-ray queries do not consult the
 * table and report nothing.
 */
#pragma once
// Test support: a raycast interface that answers from a table of planes,
// the nearest crossing of each segment from the front side. It keeps no
// state between calls, so jobs may call it at once; it counts the rays.
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Interfaces/IRaycast.h"
#include <atomic>
#include <vector>

class PlaneTableRaycast : public IRaycast
{
public:
    struct Entry
    {
        Plane plane;
        int colliderID;
        int bodyID;
    };

    PlaneTableRaycast() : m_Saved(GetRaycastInterface()) { SetRaycastInterface(this); }
    ~PlaneTableRaycast() override { SetRaycastInterface(m_Saved); }
    PlaneTableRaycast(const PlaneTableRaycast&) = delete;
    PlaneTableRaycast& operator=(const PlaneTableRaycast&) = delete;

    // Must not overlap a running batch: push_back may reallocate the entries that BatchIntersect
    // is walking.
    void Add(const Plane& plane, int colliderID, int bodyID) { m_Entries.push_back(Entry{plane, colliderID, bodyID}); }
    int RaysCast() const { return m_Rays.load(); }

    int BatchIntersect(const dynamic_array<BatchedRaycast>& batch, dynamic_array<BatchedRaycastResult>& results, uint32_t,
                       bool, int, QueryTriggerInteraction, bool) const override
    {
        m_Rays += (int)batch.size();
        int count = 0;
        // Hits are packed at the front of results, so result.index is what ties each one to its
        // ray; the walk ends early once results is full.
        for (size_t r = 0; r < batch.size() && size_t(count) < results.size(); ++r)
        {
            const BatchedRaycast& ray = batch[r];
            float best = 2.0F;
            const Entry* hit = nullptr;
            for (const Entry& entry : m_Entries)
            {
                const float a = entry.plane.GetDistanceToPoint(ray.from);
                const float b = entry.plane.GetDistanceToPoint(ray.to);
                // A start on the plane counts and an end on it does not, so a path cut at the
                // plane hits once. It also keeps a - b above zero: from 3 above to 1 below, t = 3
                // / 4.
                if (a < 0.0F || b >= 0.0F)
                    continue;
                const float t = a / (a - b);
                if (t < best)
                {
                    best = t;
                    hit = &entry;
                }
            }
            if (hit == nullptr)
                continue;
            BatchedRaycastResult& result = results[count++];
            result.index = uint32_t(r);
            result.point = ray.from + (ray.to - ray.from) * best;
            result.normal = hit->plane.normal;
            result.colliderInstanceID = hit->colliderID;
            result.rigidbodyInstanceID = hit->bodyID;
        }
        return count;
    }
    bool Raycast(const Ray&, float, int, QueryTriggerInteraction, RaycastHit&) const override { return false; }
    void RaycastAll(const Ray&, float, int, QueryTriggerInteraction, dynamic_array<RaycastHit>&) const override {}
    Norvo::GameObject* GetGameObjectForRaycastHit(const RaycastHit&) const override { return nullptr; }

private:
    IRaycast* m_Saved;
    std::vector<Entry> m_Entries;
    mutable std::atomic<int> m_Rays{0};
};
