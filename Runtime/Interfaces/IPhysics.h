#pragma once
// What code outside the physics module asks of it. The module installs its
// implementation when it loads; without it there is none.
#include <cstddef>

class AABB;
class Cloth;
namespace Norvo
{
    class Component;
}

class IPhysics
{
public:
    virtual ~IPhysics() {}
    virtual void CapsuleColliderSetHeight(Norvo::Component& collider, float height) = 0;

    // Skinned cloth: the renderer hands its skinned vertices (normals and
    // tangents inside them, or null) to the cloth that simulates it, and
    // reads back the simulated world-space bounds (false while it has none).
    virtual void SetUpSkinnedBuffersOnSkinnedCloth(Cloth& /*cloth*/, void* /*vertices*/, void* /*normals*/,
                                                   void* /*tangents*/, size_t /*stride*/, bool /*refresh*/) {}
    virtual bool GetClothWorldBounds(Cloth& /*cloth*/, AABB& /*outBounds*/) { return false; }
};

// Null while no physics module is loaded.
IPhysics* GetIPhysics();
void SetIPhysics(IPhysics* physics);
