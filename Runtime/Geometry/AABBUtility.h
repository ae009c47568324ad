#pragma once
// How big a game object is, for code that holds a game object rather than a
// renderer (collider and agent defaults, obstacles, LOD groups, the script
// API's renderer bounds). Only the first renderer contributes; children and
// other components do not. No bounds is AABB::zero.
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/RendererBoundsSource.h"

// The renderer's world bounds; false and AABB::zero without a renderer or
// when its bounds are empty.
bool CalculateWorldAABB(const GameObjectBoundsSource& gameObject, AABB& bounds);
AABB CalculateWorldAABB(const GameObjectBoundsSource& gameObject);

// The renderer's bounds in the game object's local space: its local bounds
// as they are for an ordinary renderer, re-expressed for one whose world
// matrix is not the game object's (batched or skinned). False and AABB::zero
// without a renderer or when its bounds are empty.
bool CalculateLocalAABB(const GameObjectBoundsSource& gameObject, AABB& bounds);

// The eight world-space corners (AABB corner order) of the renderer's bounds:
// the world box's for a skinned renderer, else the local box's carried by the
// renderer's transform (so not necessarily axis-aligned). Without a renderer
// false and nothing written; otherwise written, and true when the bounds are
// not empty.
bool CalculateAABBCornerVertices(const GameObjectBoundsSource& gameObject, Vector3f corners[8]);
