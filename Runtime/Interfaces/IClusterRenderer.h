#pragma once
// The interface through which the engine core reaches cluster rendering; nothing installs one in the player.
// Null while the module is absent; callers skip it then.
class IClusterRenderer
{
public:
    virtual ~IClusterRenderer() = default;
    // The module declares its operations when it lands.
};

IClusterRenderer* GetIClusterRenderer();
void SetIClusterRenderer(IClusterRenderer* instance);
