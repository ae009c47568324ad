/*
 * Plays a small three-state controller, built in memory, through an Animator and checks where the
 * hip stands while one transition cuts into another. The clips hold the hip at different constant
 * x positions, so the position read back shows the blend weights directly. The fixture builds the
 * constant first, then loads it with its names and clips; the test sets triggers and advances in
 * steps of 0.1 seconds.
 */
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/AnimatorInfo.h"
#include "Runtime/Animation/Tests/AnimatorFixture.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/kinetra/animation/BlendTree.h"
#include "Runtime/kinetra/animation/Controller.h"
#include "Runtime/kinetra/generic/ValueArray.h"
#include "Runtime/kinetra/memory/ChainedAllocator.h"
#include "Runtime/kinetra/statemachine/StateMachine.h"
#include <UnitTest++/UnitTest++.h>

namespace AnimatorInterruptionTestsDetail
{
enum : std::uint32_t
{
    kToMiddle = 0x7401u,
    kToFar = 0x7402u,
    kNearState = 0x7501u,
    kMiddleState = 0x7502u,
    kFarState = 0x7503u,
    kLayer = 0x7601u
};
// Where each state's clip holds the hip, on x.
const float kNearX = 0.0f, kMiddleX = 10.0f, kFarX = 100.0f;

// Near moves to Middle on one trigger and to Far on another, each over a
// fixed second; the move to Middle may be interrupted by Near's transitions.
struct InterruptibleConstant
{
    InterruptibleConstant() : allocator(4096)
    {
        using namespace kinetra;
        // The order here fixes the value indices: 0 is the trigger to Middle, 1 the trigger to
        // Far. The conditions refer to them by id instead.
        const std::uint32_t types[2] = {kValueTrigger, kValueTrigger};
        ValueArrayConstant* values = CreateValueArrayConstant(types, 2, allocator);
        values->m_ValueArray[0].m_ID = kToMiddle;
        values->m_ValueArray[1].m_ID = kToFar;
        ValueArray* defaults = CreateValueArray(values, allocator);
        statemachine::ConditionConstant* toMiddleIf =
            statemachine::CreateConditionConstant(statemachine::kConditionIf, kToMiddle, 0.0f, allocator);
        statemachine::ConditionConstant* toFarIf = statemachine::CreateConditionConstant(statemachine::kConditionIf, kToFar, 0.0f, allocator);
        // The third argument is the target's index in the states array below, 1 for Middle and 2
        // for Far. The move to Far takes no interruption, so it runs on undisturbed once started.
        statemachine::TransitionConstant* transitions[2] = {
            statemachine::CreateTransitionConstant(&toMiddleIf, 1, 1, 1.0f, 0.0f, 0.0f, false, true, statemachine::kInterruptionSource, false,
                                                   false, 0x7701u, 0x7701u, 0, allocator),
            statemachine::CreateTransitionConstant(&toFarIf, 1, 2, 1.0f, 0.0f, 0.0f, false, true, statemachine::kInterruptionNone, false,
                                                   false, 0x7702u, 0x7702u, 0, allocator)};
        statemachine::StateConstant* states[3];
        const std::uint32_t ids[3] = {kNearState, kMiddleState, kFarState};
        for (std::uint32_t i = 0; i < 3; ++i)
        {
            // The tree of state i plays clip i, so the fixture must list its clips in state order.
            // Near alone gets transitions; Middle and Far have no way out.
            animation::BlendTreeConstant* tree = animation::CreateBlendTreeConstant(i, allocator);
            states[i] = statemachine::CreateStateConstant(i == 0 ? transitions : nullptr, i == 0 ? 2 : 0, 1.0f, 0, true, true, false, 0, 0.0f,
                                                          0, &tree, 1, ids[i], ids[i], ids[i], 0, true, allocator);
        }
        constant = animatortest::OneLayerControllerConstant(states, 3, values, defaults, kLayer, allocator);
    }

    // Owns the memory of all that the constructor creates, so constant is valid for as long as
    // this object lives.
    kinetra::memory::ChainedAllocator allocator;
    kinetra::animation::ControllerConstant* constant = nullptr;
};

struct InterruptionFixture : animatortest::AnimatorFixture
{
    InterruptionFixture()
    {
        std::vector<AnimationClip*> clips;
        for (float x : {kNearX, kMiddleX, kFarX})
            clips.push_back(Clip("hold", {animatortest::TransformKey("Hip", 1)}, 0, {x, 0.0f, 0.0f}));
        // The member moves is already constructed when this body runs, so its constant is ready to
        // load.
        animator->SetRuntimeAnimatorController(&Load(moves.constant,
                                                     {{kToMiddle, "ToMiddle"}, {kToFar, "ToFar"}, {kNearState, "Near"},
                                                      {kMiddleState, "Middle"}, {kFarState, "Far"}, {kLayer, "Base"}},
                                                     clips));
    }
    float HipX() const { return hip->GetLocalPosition().x; }
    // Gives -1 when there is no transition to report, which the test's range check on the weight
    // then rejects.
    float TransitionTime()
    {
        AnimatorTransitionInfo info;
        return animator->GetAnimatorTransitionInfo(0, info) ? info.m_NormalizedTime : -1.0f;
    }

    InterruptibleConstant moves;
};
} // namespace AnimatorInterruptionTestsDetail

SUITE(AnimatorInterruptionTests)
{
    using namespace AnimatorInterruptionTestsDetail;

    // Interrupting the move to Middle half way freezes the blend it had
    // reached; the move to Far starts from that pose, not from Near's.
    TEST_FIXTURE(InterruptionFixture, AnInterruptedTransition_BlendsOnFromTheFrozenPose)
    {
        REQUIRE CHECK(animator->IsInitialized());
        animator->UpdateWithDelta(0.1f);
        CHECK_CLOSE(kNearX, HipX(), 1e-4f);
        // The result is a set of bits, and 1 is kGetSetSuccess alone, so an additional bit would
        // fail the check too.
        REQUIRE CHECK_EQUAL(1, animator->SetTrigger(int(kToMiddle)));
        for (int i = 0; i < 5; ++i)
            animator->UpdateWithDelta(0.1f);
        REQUIRE CHECK(animator->IsInTransition(0));
        // Five steps bring the one-second blend to about 0.4 or 0.5, a hip near 4 or 5. Staying a
        // unit clear of both ends keeps the frozen pose distinguishable from Near and Middle.
        const float reached = HipX();
        CHECK(reached > kNearX + 1.0f && reached < kMiddleX - 1.0f);

        REQUIRE CHECK_EQUAL(1, animator->SetTrigger(int(kToFar)));
        // Four steps make at most 0.4 seconds, so the new one-second transition cannot finish
        // inside the loop.
        for (int i = 0; i < 4; ++i)
        {
            animator->UpdateWithDelta(0.1f);
            REQUIRE CHECK(animator->IsInTransition(0));
            // Taking the weight from the animator avoids assuming which frame starts the move.
            // With reached at 4 and w at 0.2 the hip belongs at 3.2 + 20 = 23.2, against 20 when
            // blending from Near.
            const float w = TransitionTime();
            // The frame that interrupts starts the new transition at 0.
            REQUIRE CHECK(w >= 0.0f && w < 1.0f);
            // From the frozen pose towards Far; blending from Near would give kFarX * w.
            CHECK_CLOSE(reached * (1.0f - w) + kFarX * w, HipX(), 1e-3f);
        }
    }
}
