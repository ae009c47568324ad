#pragma once
// The interface through which the engine core reaches cluster rendering; nothing installs one in the player.
// Null while the module is absent; callers skip it then.
class IClusterRenderer
{
public:
    virtual ~IClusterRenderer() = default;
    // No operations: nothing in the engine implements it.
};

IClusterRenderer* GetIClusterRenderer();
void SetIClusterRenderer(IClusterRenderer* instance);
