#pragma once
// The interface through which the engine core reaches the 2D physics module.
// Null while the module is absent; callers skip it then.
class IPhysics2D
{
public:
    virtual ~IPhysics2D() = default;
    // No operations: nothing in the engine implements it.
};

IPhysics2D* GetIPhysics2D();
void SetIPhysics2D(IPhysics2D* instance);
