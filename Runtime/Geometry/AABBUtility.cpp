/*
 * Asks a game object for its renderer and turns that renderer's cached bounds into a world box, an
 * object-space box or eight world corners. The box queries replace empty bounds with the zero box,
 * while the corner query writes corners even then and reports emptiness through its return value.
 * Nothing is stored between calls.
 */
#include "Runtime/Geometry/AABBUtility.h"

bool CalculateWorldAABB(const GameObjectBoundsSource& gameObject, AABB& bounds)
{
    if (RendererBoundsSource* renderer = gameObject.QueryRenderer())
    {
        renderer->GetWorldAABB(bounds);
        if (bounds.HasBounds())
            return true;
    }
    // Also reached when the renderer's box is empty, so a leftover centre does not get out with
    // the false result.
    bounds = AABB::zero;
    return false;
}

AABB CalculateWorldAABB(const GameObjectBoundsSource& gameObject)
{
    AABB bounds;
    CalculateWorldAABB(gameObject, bounds);
    return bounds;
}

bool CalculateLocalAABB(const GameObjectBoundsSource& gameObject, AABB& bounds)
{
    RendererBoundsSource* renderer = gameObject.QueryRenderer();
    if (renderer == nullptr)
    {
        bounds = AABB::zero;
        return false;
    }

    // Refreshes the world matrix too, so it is read only afterwards.
    AABB localBounds;
    renderer->GetLocalAABB(localBounds);
    if (!localBounds.HasBounds())
    {
        bounds = AABB::zero;
        return false;
    }

    Matrix4x4f rendererToObject = gameObject.GetWorldToLocalMatrix();
    // Applied right to left: renderer space to world, then world to object. If both share one
    // matrix, the product is the identity up to rounding.
    rendererToObject *= renderer->GetWorldMatrix();
    TransformAABB(localBounds, rendererToObject, bounds);
    return true;
}

bool CalculateAABBCornerVertices(const GameObjectBoundsSource& gameObject, Vector3f corners[8])
{
    RendererBoundsSource* renderer = gameObject.QueryRenderer();
    if (renderer == nullptr)
        return false;

    AABB box;
    if (renderer->IsSkinnedMeshRenderer())
    {
        renderer->GetWorldAABB(box);
        box.CalculateVertices(corners);
    }
    else
    {
        renderer->GetLocalAABB(box);
        box.CalculateVertices(corners);
        // Transforms in place, with the same array as input and output.
        TransformPoints3x4(renderer->GetTransformLocalToWorldMatrix(), corners, corners, 8);
    }
    return box.HasBounds();
}
