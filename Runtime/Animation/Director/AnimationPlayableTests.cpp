/*
 * Checks how animation playables are wired, torn down and timed, using nodes built through an
 * allocator that counts live blocks. Both tree tests must end at a count of zero, so a node that
 * is leaked or released twice shows up as a wrong number. The last test keeps its clip node on the
 * stack, outside that count.
 */
#include "Runtime/Animation/Director/AnimationClipPlayable.h"
#include "Runtime/Animation/Director/AnimationMixerPlayable.h"
#include "Runtime/Animation/Director/AnimationPosePlayable.h"

#include <UnitTest++/UnitTest++.h>
#include <cstdlib>

namespace
{
// Counts live blocks so a test sees what a destroy left behind.
class CountingPlayableAllocator : public kinetra::memory::Allocator
{
public:
    void* Allocate(std::size_t size, std::size_t align) override
    {
        ++live;
        // std::aligned_alloc wants a size that is a multiple of the alignment, so the size is
        // rounded up: 20 bytes at alignment 16 ask for 32.
        return std::aligned_alloc(align, (size + align - 1) / align * align);
    }
    void Deallocate(void* pointer) override
    {
        if (pointer != nullptr)
            --live;
        std::free(pointer);
    }
    int live = 0;
};
} // namespace

SUITE(AnimationPlayables)
{
    TEST(ConnectAppendsAtTheEndAndReplacesAnEmptiedPort)
    {
        CountingPlayableAllocator allocator;
        auto* mixer = CreateAnimationPlayable<AnimationMixerPlayable>(allocator);
        auto* a = CreateAnimationPlayable<AnimationClipPlayable>(allocator);
        auto* b = CreateAnimationPlayable<AnimationPosePlayable>(allocator);
        CHECK(ConnectAnimationInput(a, mixer, 0));
        // With one input present, port 1 would append, but port 2 would leave a gap and is
        // refused. The refusal leaves b free for the next line.
        CHECK(!ConnectAnimationInput(b, mixer, 2));
        CHECK(ConnectAnimationInput(b, mixer, 1));
        CHECK(mixer->NeedsBindingRebuild());
        CHECK_EQUAL(2u, mixer->GetInputs().size());
        Playable::Disconnect(mixer, 0);
        CHECK(GetAnimationInput(mixer, 0) == nullptr);
        CHECK(GetAnimationInput(mixer, 5) == nullptr);
        // The disconnect took a out of the tree, so destroying the mixer would no longer reach it.
        DestroyAnimationPlayableRecursive(a, allocator);
        auto* c = CreateAnimationPlayable<AnimationClipPlayable>(allocator);
        CHECK(ConnectAnimationInput(c, mixer, 0));
        CHECK(GetAnimationInput(mixer, 0) == c);
        // The mixer, b and c are alive; a went before c was created.
        CHECK_EQUAL(3, allocator.live);
        DestroyAnimationPlayableRecursive(mixer, allocator);
        CHECK_EQUAL(0, allocator.live);
    }

    TEST(DestroyingATreeFreesEveryNodeOnceAndDetachesItFromItsOutput)
    {
        CountingPlayableAllocator allocator;
        auto* top = CreateAnimationPlayable<AnimationMixerPlayable>(allocator);
        auto* side = CreateAnimationPlayable<AnimationMixerPlayable>(allocator);
        ConnectAnimationInput(side, top, 0);
        for (int i = 0; i < 3; ++i)
            ConnectAnimationInput(CreateAnimationPlayable<AnimationClipPlayable>(allocator), side, i);
        side->SetInputConnection(nullptr, -1);
        DestroyAnimationPlayableRecursive(side, allocator);
        CHECK(GetAnimationInput(top, 0) == nullptr);
        // Five nodes were made; side and its three clips are gone, which leaves top.
        CHECK_EQUAL(1, allocator.live);
        DestroyAnimationPlayableRecursive(top, allocator);
        DestroyAnimationPlayableRecursive(nullptr, allocator);
        CHECK_EQUAL(0, allocator.live);
    }

    TEST(ClipPlayableKeepsThePreviousTimeAndStartsWithoutAMessage)
    {
        AnimationClipPlayable clip;
        CHECK_EQUAL(128, clip.m_StateMachineMessage);
        CHECK(clip.GetAsset() == nullptr);
        clip.SetTime(0.5);
        clip.SetTime(0.75);
        // The second SetTime moves the old 0.5 into the previous time before storing 0.75.
        CHECK_EQUAL(0.5f, clip.m_PreviousTime);
        CHECK_EQUAL(0.75, clip.GetTime());
        clip.AnimationPlayableAllocate(AnimationPlayableEvaluationConstant());
        CHECK(clip.ResourcesAllocated());
        clip.DeallocateResourcesRecursive();
        CHECK(!clip.ResourcesAllocated());
    }
}
