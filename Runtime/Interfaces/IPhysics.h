#pragma once
// The interface through which the engine core reaches the 3D physics module.
// Null while the module is absent; callers skip it then.
class IPhysics
{
public:
    virtual ~IPhysics() = default;
    // The module declares its operations when it lands.
};

IPhysics* GetIPhysics();
void SetIPhysics(IPhysics* instance);
