#pragma once
// The interface through which the engine core reaches the animation module (skeleton poses and animation bindings).
// Null while the module is absent; callers skip it then.
struct JobFence;
class IAnimationBinding;
namespace Norvo { class Component; }

class IAnimation
{
public:
    virtual ~IAnimation() = default;

    // Skeleton indices of the animator's avatar for path hashes; false
    // without a skeleton or when a hash is not in it (the module logs that).
    virtual bool PathHashesToIndices(Norvo::Component& animator, const unsigned* hashes, unsigned long count,
                                     unsigned short* indices) = 0;
    virtual void RegisterIAnimationBinding(int classID, int customBindingSlot, IAnimationBinding* binding) = 0;
    // The fence of the job that writes the animator's global skeleton pose.
    virtual JobFence& GetReadWriteGlobalSpaceSkeletonPoseFence(Norvo::Component* animator) = 0;
};

IAnimation* GetIAnimation();
void SetIAnimation(IAnimation* instance);
