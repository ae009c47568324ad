#pragma once
// The interface through which the engine core reaches the animation module (skeleton poses and animation bindings).
// Null while the module is absent; callers skip it then.
class IAnimation
{
public:
    virtual ~IAnimation() = default;
    // The module declares its operations when it lands.
};

IAnimation* GetIAnimation();
void SetIAnimation(IAnimation* instance);
