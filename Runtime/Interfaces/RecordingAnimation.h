#pragma once
// Test support: an animation module that only remembers the custom bindings
// the engine registered with it.
#include "Runtime/Interfaces/IAnimation.h"
#include "Runtime/Jobs/JobTypes.h"
#include <vector>

struct RecordingAnimation : IAnimation
{
    bool PathHashesToIndices(Norvo::Component&, const unsigned*, unsigned long, unsigned short*) override { return false; }
    JobFence& GetReadWriteGlobalSpaceSkeletonPoseFence(Norvo::Component*) override { return fence; }
    void RegisterIAnimationBinding(int classID, int customBindingType, IAnimationBinding* binding) override
    {
        registrations.push_back({classID, customBindingType, binding});
    }

    struct Registration
    {
        int classID;
        int type;
        IAnimationBinding* binding;
    };
    std::vector<Registration> registrations;
    JobFence fence{};
};
