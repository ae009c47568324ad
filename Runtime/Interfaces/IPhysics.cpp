/*
 * Keeps the physics interface pointer that SetIPhysics installs and GetIPhysics returns.
 */
#include "Runtime/Interfaces/IPhysics.h"

namespace
{
    IPhysics* gPhysics = nullptr;
}

IPhysics* GetIPhysics()
{
    return gPhysics;
}

void SetIPhysics(IPhysics* physics)
{
    gPhysics = physics;
}
