#pragma once
// One hit of a physics query. Scripts read it as raw memory: the managed
// struct has this layout, with the last word holding the collider's script
// object instead of the native pointer.
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include <cstddef>
#include <cstdint>

class Collider;

struct RaycastHit
{
    Vector3f point;
    Vector3f normal;
    // The hit triangle in the mesh's own order; 0xFFFFFFFF for other shapes.
    uint32_t faceID = 0xFFFFFFFFu;
    float distance = 0;
    // Barycentric coordinate inside the triangle; (0, 0) for sweeps.
    Vector2f uv;
    Collider* collider = nullptr;
};

static_assert(offsetof(RaycastHit, collider) == 40 && sizeof(RaycastHit) == 48,
              "scripts read hits with this layout");

// Whether a query hits trigger shapes.
enum QueryTriggerInteraction
{
    kQueryTriggerUseGlobal = 0,
    kQueryTriggerIgnore = 1,
    kQueryTriggerCollide = 2
};
