#pragma once
// The raycast interface of the physics module, with the box tests every
// implementation shares for rejecting a batch of rays early.
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Utilities/dynamic_array.h"

class Ray;

// One ray of a batch, as the segment from start to end.
struct BatchedRaycast
{
    Vector3f start;
    Vector3f end;
};

class IRaycast
{
public:
    virtual ~IRaycast() = default;
    // No queries: nothing in the engine implements it.

    // Whether the box around the segment origin .. origin + direction *
    // distance overlaps or touches any of the boxes.
    static bool IntersectAny(const Ray& ray, float distance, const AABB* boxes, unsigned long count);
    static bool IntersectAny(const BatchedRaycast& ray, const AABB* boxes, unsigned long count);
    // The box around every start and end point; the empty box for no rays.
    static MinMaxAABB ComputeBatchAABB(const dynamic_array<BatchedRaycast>& rays);
};

IRaycast* GetRaycastInterface();
void SetRaycastInterface(IRaycast* instance);
