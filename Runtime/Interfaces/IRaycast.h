#pragma once
// The raycast interface of the physics module, with the box tests every
// implementation shares for rejecting a batch of rays early. Callers do
// nothing when no module installed one.
#include "Runtime/Dynamics/RaycastHit.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Utilities/dynamic_array.h"

namespace Norvo { class GameObject; }
class Ray;

// One segment of a batch; index and radius are the caller's own.
struct BatchedRaycast
{
    uint32_t index = 0;
    Vector3f from;
    Vector3f to;
    float radius = 0;
};

// One hit of a batch; index is the segment's position in the batch.
struct BatchedRaycastResult
{
    uint32_t index = 0;
    Vector3f point;
    Vector3f normal;
    int colliderInstanceID = 0;
    // The collider's own ID when it has no rigid body.
    int rigidbodyInstanceID = 0;
};

class IRaycast
{
public:
    virtual ~IRaycast() = default;

    // Writes at most one result per segment from results[0] on, into room the
    // caller made; returns how many. Safe on several threads at once.
    virtual int BatchIntersect(const dynamic_array<BatchedRaycast>& batch, dynamic_array<BatchedRaycastResult>& results,
                               uint32_t layerMask, bool includeDynamic, int maxShapes,
                               QueryTriggerInteraction triggers, bool interiorHits) const = 0;
    // From the main thread, or from jobs it waits for (flare occlusion): no
    // query state is shared between calls. The direction must be of unit length.
    virtual bool Raycast(const Ray& ray, float maxDistance, int layerMask, QueryTriggerInteraction triggers,
                         RaycastHit& outHit) const = 0;
    // Appends every hit; what the array held stays.
    virtual void RaycastAll(const Ray& ray, float maxDistance, int layerMask, QueryTriggerInteraction triggers,
                            dynamic_array<RaycastHit>& outHits) const = 0;
    // The hit collider's rigid body's object, else the collider's; null without a collider.
    virtual Norvo::GameObject* GetGameObjectForRaycastHit(const RaycastHit& hit) const = 0;

    // Whether the box around the segment origin .. origin + direction *
    // distance overlaps or touches any of the boxes.
    static bool IntersectAny(const Ray& ray, float distance, const AABB* boxes, unsigned long count);
    static bool IntersectAny(const BatchedRaycast& ray, const AABB* boxes, unsigned long count);
    // The box around every start and end point; the empty box for no rays.
    static MinMaxAABB ComputeBatchAABB(const dynamic_array<BatchedRaycast>& rays);
};

IRaycast* GetRaycastInterface();
void SetRaycastInterface(IRaycast* instance);
