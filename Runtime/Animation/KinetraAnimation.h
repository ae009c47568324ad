#pragma once
// The animation module's side of the engine's animation interface: skinned
// meshes map their bones onto an optimised animator's skeleton and order
// their skinning after its pose; components register their animatable
// properties with the binding cache.
#include "Runtime/Interfaces/IAnimation.h"

class KinetraAnimation : public IAnimation
{
public:
    // The last skeleton node a 16-bit bone index can name; 0xFFFF is "not found".
    static constexpr int kMaximumBoundSkeletonNode = 0xFFFE;

    bool PathHashesToIndices(Norvo::Component& animator, const unsigned* hashes, unsigned long count, unsigned short* indices) override;
    void RegisterIAnimationBinding(int classID, int customBindingSlot, IAnimationBinding* binding) override;
    JobFence& GetReadWriteGlobalSpaceSkeletonPoseFence(Norvo::Component* animator) override;
};

// The module's start and end: the interface and the skin-matrix job function.
void InstallAnimationInterface();
void RemoveAnimationInterface();
