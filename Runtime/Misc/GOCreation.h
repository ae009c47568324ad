#pragma once
// Ready-made game objects of the six simple shapes: a mesh filter with the
// built-in mesh, a matching collider and a mesh renderer with the default
// material.
#include <string>

namespace Norvo
{
    class GameObject;
}

enum PrimitiveType
{
    kPrimitiveSphere = 0,
    kPrimitiveCapsule = 1,
    kPrimitiveCylinder = 2,
    kPrimitiveCube = 3,
    kPrimitivePlane = 4,
    kPrimitiveQuad = 5
};

// Named after the shape; null (nothing created) for another type.
Norvo::GameObject* CreatePrimitive(int type);
Norvo::GameObject* CreatePrimitive(const std::string& name, int type);
