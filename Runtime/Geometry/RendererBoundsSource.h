#pragma once
// What the bounds utility reads of a game object: its first renderer (the
// first component whose class is Renderer, class ID 25, or derives from it),
// that renderer's render data and transforms, and the game object's own
// transform. The renderer code implements these over GameObject and Renderer;
// the geometry code stays below them.
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Matrix4x4.h"

const int kRendererClassID = 25;
const int kSkinnedMeshRendererClassID = 137;

class RendererBoundsSource
{
public:
    // The renderer's class is SkinnedMeshRenderer or derives from it.
    virtual bool IsSkinnedMeshRenderer() const = 0;
    // The render data's world-space and local-space bounds, refreshed first
    // (UpdateTransformInfo, both dirty flags cleared) when either flag is set.
    virtual void GetWorldAABB(AABB& bounds) = 0;
    virtual void GetLocalAABB(AABB& bounds) = 0;
    // The render data's cached world matrix, current after either bounds call.
    virtual const Matrix4x4f& GetWorldMatrix() const = 0;
    // Local-to-world of the renderer's transform: its own, or for a
    // statically batched renderer the batch root's (identity without a root).
    virtual Matrix4x4f GetTransformLocalToWorldMatrix() const = 0;

protected:
    ~RendererBoundsSource() = default;
};

class GameObjectBoundsSource
{
public:
    // The first renderer component, or null when there is none.
    virtual RendererBoundsSource* QueryRenderer() const = 0;
    // World-to-local of the game object's own Transform.
    virtual Matrix4x4f GetWorldToLocalMatrix() const = 0;

protected:
    ~GameObjectBoundsSource() = default;
};
