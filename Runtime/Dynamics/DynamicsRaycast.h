#pragma once
// The 3D world behind the raycast interface other modules use: single rays
// and ray-all through the physics manager's queries, the game object of a
// hit, and batches of segments tested against the shapes near the batch.
#include "Runtime/Interfaces/IRaycast.h"

class DynamicsRaycast : public IRaycast
{
public:
    // Installs one instance with SetRaycastInterface; cleanup removes it.
    static void InitializeClass();
    static void CleanupClass();

    // Safe from several threads at once while the world neither changes nor
    // steps: candidates are gathered through the broad phase over the batch's
    // box, and each segment is one concurrent ray cast at them alone; a
    // segment starting inside a candidate (interior hits) meets it at once.
    // Memory is per call.
    int BatchIntersect(const dynamic_array<BatchedRaycast>& batch, dynamic_array<BatchedRaycastResult>& results,
                       uint32_t layerMask, bool includeDynamic, int maxShapes, QueryTriggerInteraction triggers,
                       bool interiorHits) const override;
    // Off the main thread (jobs it waits for) through the concurrent ray.
    bool Raycast(const Ray& ray, float maxDistance, int layerMask, QueryTriggerInteraction triggers,
                 RaycastHit& outHit) const override;
    // Main thread only.
    void RaycastAll(const Ray& ray, float maxDistance, int layerMask, QueryTriggerInteraction triggers,
                    dynamic_array<RaycastHit>& outHits) const override;
    Norvo::GameObject* GetGameObjectForRaycastHit(const RaycastHit& hit) const override;
};
