#pragma once
// The interface through which the engine core reaches the animation module (skeleton poses and animation bindings).
// Null while the module is absent; callers skip it then.
class IAnimationBinding;

class IAnimation
{
public:
    virtual ~IAnimation() = default;
    // Curves of the custom binding type on the class go through the binding.
    virtual void RegisterIAnimationBinding(int classID, int customBindingType, IAnimationBinding* binding) = 0;
};

IAnimation* GetIAnimation();
void SetIAnimation(IAnimation* instance);
