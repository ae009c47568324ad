#pragma once
// Test and benchmark support: a crowd of generic animators, each over its own
// chain of bones, all playing one two-layer controller whose layers each blend
// two of four sampled clips ("Mix" at 0.5, so all four weigh in), stepped
// through the animator pipeline's two passes as the director runs them.
#include "Runtime/Animation/Tests/AnimatorFixture.h"
#include "Runtime/kinetra/memory/ChainedAllocator.h"

#include <cstdint>
#include <string>
#include <vector>

namespace animatortest
{
// Two layers, each over its own one-state machine whose 1D blend tree mixes
// two clips by "Mix": clips 0 and 1 on the base layer, 2 and 3 on the second,
// which lies over the base at half weight.
struct FourClipConstant
{
    enum : std::uint32_t
    {
        kMixParam = 0x8001u,
        kBaseState = 0x8101u,
        kUpperState = 0x8102u,
        kBaseLayer = 0x8201u,
        kUpperLayer = 0x8202u
    };

    FourClipConstant();

    kinetra::memory::ChainedAllocator allocator;
    kinetra::animation::ControllerConstant* constant = nullptr;
};

struct AnimatorCrowdScene : AnimatorFixture
{
    AnimatorCrowdScene(int animatorCount, int boneCount);

    // The director's work for each frame: every graph clocked by frameDelta
    // and prepared, then both passes over all the animators.
    void Frames(int frames, float frameDelta = 1.0f / 60.0f);

    int Playing() const;
    // The sum of the bones' |local x|: nonzero once the passes posed them.
    float Checksum() const;

    static std::string BoneName(int bone);

    FourClipConstant fourClips;
    std::vector<Animator*> animators;
    std::vector<Transform*> bones;

private:
    static const int kPositionChannel = 1;
    // Each bone's position sweeps along x at its own pace over one second.
    AnimationClip* MovingClip(const char* name, const std::vector<GenericBinding>& bindings, float reach);
};
} // namespace animatortest
