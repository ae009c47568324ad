#pragma once
// What code outside the physics module asks of it. The module installs its
// implementation when it loads; without it there is none.
namespace Norvo
{
    class Component;
}

class IPhysics
{
public:
    virtual ~IPhysics() {}
    virtual void CapsuleColliderSetHeight(Norvo::Component& collider, float height) = 0;
};

// Null while no physics module is loaded.
IPhysics* GetIPhysics();
void SetIPhysics(IPhysics* physics);
