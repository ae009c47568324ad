/*
 * Keeps the installed raycast interface and the shared box tests; both IntersectAny overloads turn
 * their segment into a start and half a span for one common loop.
 */
#include "Runtime/Interfaces/IRaycast.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Geometry/Ray.h"

namespace
{
    IRaycast* gRaycast = nullptr;

    bool SegmentBoxOverlapsAny(const Vector3f& start, const Vector3f& halfSpan, const AABB* boxes, unsigned long count)
    {
        // An extent must not be negative, so a backward span needs Abs: from x 8 with a half span
        // of -2 the centre is 6, the extent 2 and the box 4..8.
        const AABB segmentBox(start + halfSpan, Abs(halfSpan));
        for (unsigned long i = 0; i < count; ++i)
        {
            if (IntersectAABBAABBInclusive(segmentBox, boxes[i]))
                return true;
        }
        return false;
    }
}

IRaycast* GetRaycastInterface() { return gRaycast; }
void SetRaycastInterface(IRaycast* instance) { gRaycast = instance; }

bool IRaycast::IntersectAny(const Ray& ray, float distance, const AABB* boxes, unsigned long count)
{
    return SegmentBoxOverlapsAny(ray.GetOrigin(), ray.GetDirection() * distance * 0.5f, boxes, count);
}

bool IRaycast::IntersectAny(const BatchedRaycast& ray, const AABB* boxes, unsigned long count)
{
    return SegmentBoxOverlapsAny(ray.from, (ray.to - ray.from) * 0.5f, boxes, count);
}

MinMaxAABB IRaycast::ComputeBatchAABB(const dynamic_array<BatchedRaycast>& rays)
{
    MinMaxAABB box;
    for (const BatchedRaycast& ray : rays)
    {
        box.Encapsulate(ray.from);
        box.Encapsulate(ray.to);
    }
    return box;
}
