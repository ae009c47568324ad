#pragma once
// The answer of a point query on the navigation mesh.
#include "Runtime/Math/Vector3.h"

#include <cstdint>

struct NavMeshHit
{
    Vector3f position = Vector3f::infinityVec;
    Vector3f normal = Vector3f::zero;
    float distance = Vector3f::infinity;
    // The flags of the polygon involved, matched against filters' masks.
    uint32_t mask = 0;
    int32_t hit = 0;
};

// What every failed point query answers.
inline void InvalidateNavMeshHit(NavMeshHit& hit)
{
    hit = NavMeshHit();
}
