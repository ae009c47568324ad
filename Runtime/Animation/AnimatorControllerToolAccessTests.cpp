/*
 * Builds a small controller in memory, loads it into an Animator and checks which blend tree and
 * workspace the Animator reports for a layer and a state hash. TwoMotionSetController supplies the
 * data, with a distinct leaf duration for each motion. Lookup makes the call and turns its two
 * outputs into a short text, so a test case is one row of input and expected text. The outputs
 * start at marker objects, which lets the tests tell an untouched result from a null one.
 */
#include "Runtime/Animation/Animator.h"

#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/Director/AnimatorControllerPlayable.h"
#include "Runtime/Animation/Tests/AnimatorFixture.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include "Runtime/kinetra/animation/BlendTree.h"
#include "Runtime/kinetra/animation/Controller.h"
#include "Runtime/kinetra/generic/ValueArray.h"
#include "Runtime/kinetra/memory/ChainedAllocator.h"
#include "Runtime/kinetra/statemachine/StateMachine.h"

#include <UnitTest++/UnitTest++.h>

#include <string>

using animatortest::AnimatorFixture;

namespace
{
// Name, path and full path hashes of the states, all different.
enum : std::uint32_t
{
    kWalkName = 0xA001u,
    kWalkPath = 0xA002u,
    kWalkFullPath = 0xA003u,
    kTurnName = 0xB001u,
    kTurnPath = 0xB002u,
    kTurnFullPath = 0xB003u,
    // A second "Walk" in a sub-machine: the same name, its own paths.
    kInnerWalkPath = 0xC002u,
    // A state can be asked for by any of its three hashes. The inner state reuses kWalkName but
    // has its own paths, so only a lookup by name is ambiguous.
    kInnerWalkFullPath = 0xC003u,
    kUnknown = 0xD001u,
    kBase = 0xE001u,
    kSynced = 0xE002u
};

// One machine with two motion sets: layer 0 plays set 0, layer 1 is
// synchronised and plays set 1. Each tree is one leaf whose duration tells
// it apart; "Turn" has no motion in set 1.
struct TwoMotionSetController
{
    // The parts are made from the inside out, because each Create call takes pointers to the
    // finished parts below it: leaves, trees, states, the machine, layers and then the controller.
    TwoMotionSetController() : allocator(4096)
    {
        using namespace kinetra;
        const std::uint32_t types[1] = {kValueFloat};
        ValueArrayConstant* values = CreateValueArrayConstant(types, 1, allocator);
        values->m_ValueArray[0].m_ID = 0xF001u;
        ValueArray* defaults = CreateValueArray(values, allocator);
        // The index into each array is the motion set. On layer 1 "Walk" therefore gives walk[1],
        // the leaf of 2 seconds.
        animation::BlendTreeConstant* walk[2] = {Leaf(0, 1.0f), Leaf(1, 2.0f)};
        animation::BlendTreeConstant* turn[2] = {Leaf(1, 3.0f), nullptr};
        animation::BlendTreeConstant* innerWalk[2] = {Leaf(0, 4.0f), Leaf(0, 5.0f)};
        statemachine::StateConstant* states[3] = {State(walk, kWalkName, kWalkPath, kWalkFullPath),
                                                  State(turn, kTurnName, kTurnPath, kTurnFullPath),
                                                  State(innerWalk, kWalkName, kInnerWalkPath, kInnerWalkFullPath)};
        statemachine::StateMachineConstant* machine = statemachine::CreateStateMachineConstant(states, 3, 0, nullptr, 0, nullptr, 0, 2, allocator);
        // Both layers name machine 0 and differ only in the motion set, 0 and then 1, so they
        // share one state workspace.
        animation::LayerConstant* layers[2] = {animation::CreateLayerConstant(0, 0, allocator), animation::CreateLayerConstant(0, 1, allocator)};
        layers[0]->m_Binding = kBase;
        layers[1]->m_Binding = kSynced;
        constant = animation::CreateControllerConstant(2, layers, 1, &machine, values, defaults, allocator);
    }

    kinetra::animation::BlendTreeConstant* Leaf(std::uint32_t clip, float duration)
    {
        kinetra::animation::BlendTreeNodeConstant* node = kinetra::animation::CreateBlendTreeNodeConstant(clip, duration, false, 0.0f, allocator);
        return kinetra::animation::CreateBlendTreeConstant(&node, 1, allocator);
    }

    kinetra::statemachine::StateConstant* State(kinetra::animation::BlendTreeConstant** trees, std::uint32_t name, std::uint32_t path,
                                                std::uint32_t fullPath)
    {
        // The 2 after trees is the length of the array passed in, so each caller must hand over
        // two entries, with null for a set without motion.
        return kinetra::statemachine::CreateStateConstant(nullptr, 0, 1.0f, 0, true, true, false, 0, 0.0f, 0, trees, 2, name, path, fullPath, 0,
                                                          true, allocator);
    }

    static controllertest::TOSEntries Names()
    {
        return {{kWalkName, "Walk"},
                {kWalkPath, "Base.Walk"},
                {kWalkFullPath, "Base.Walk"},
                {kTurnName, "Turn"},
                {kTurnPath, "Base.Turn"},
                {kTurnFullPath, "Base.Turn"},
                {kInnerWalkPath, "Inner.Walk"},
                {kInnerWalkFullPath, "Base.Inner.Walk"},
                {kBase, "Base"},
                {kSynced, "Synced"},
                {0xF001u, "Speed"}};
    }

    // Everything constant points to is allocated here, so the pointer is good only as long as this
    // object lives.
    kinetra::memory::ChainedAllocator allocator;
    kinetra::animation::ControllerConstant* constant = nullptr;
};

// The marker the outputs start from, to see that they were kept.
kinetra::animation::BlendTreeNodeConstant s_UntouchedNode;
kinetra::animation::BlendTreeWorkspace s_UntouchedWorkspace;

// What the call gave: the found leaf's duration and whether the workspace is
// the one the state machine evaluates the layer's motion set in (here the
// motion set is the layer index).
std::string Lookup(Animator& animator, int layer, std::uint32_t stateID)
{
    const kinetra::animation::BlendTreeNodeConstant* node = &s_UntouchedNode;
    kinetra::animation::BlendTreeWorkspace* workspace = &s_UntouchedWorkspace;
    animator.GetRootBlendTreeConstantAndWorkspace(layer, int(stateID), node, workspace);
    // Both markers must still be in place. If just one output was written, the text comes out
    // different from "kept" and the case fails.
    if (node == &s_UntouchedNode && workspace == &s_UntouchedWorkspace)
        return "kept";
    if (node == nullptr || workspace == nullptr)
        return "null";
    std::string seen = "leaf of " + std::to_string(int(node->m_Duration)) + "s";
    const kinetra::animation::ControllerWorkspace* controller = animator.GetControllerWorkspace();
    // Index 0 serves both layers because the controller has a single state machine.
    const kinetra::statemachine::StateWorkspace& states = *controller->m_StateMachineWorkspaces[0]->m_StateWorkspace;
    const std::uint32_t motionSet = std::uint32_t(layer);
    // The range check comes first so that the array is not read past its end when the layer has no
    // motion set of its own number.
    if (motionSet >= states.m_MotionSetCount || workspace != states.m_BlendTreeWorkspaceArray[motionSet])
        seen += " in another workspace";
    else if (workspace->m_Count < 1)
        seen += " in a workspace too small for it";
    return seen;
}
} // namespace

SUITE(AnimatorControllerToolAccessTests)
{
    TEST_FIXTURE(AnimatorFixture, RootBlendTree_OfTheStateByAnyOfItsHashes_ForTheLayersMotionSet)
    {
        TwoMotionSetController source;
        animator->SetRuntimeAnimatorController(&Load(source.constant, TwoMotionSetController::Names()));
        REQUIRE CHECK(animator->HasAnimatorController());
        struct Case
        {
            int layer;
            std::uint32_t state;
            const char* expected;
        };
        // The durations trace back to the constructor: kTurnName on layer 0 reaches turn[0], 3
        // seconds, and kInnerWalkPath on layer 1 reaches innerWalk[1], 5 seconds.
        const Case cases[] = {
            {0, kWalkFullPath, "leaf of 1s"},
            {0, kWalkPath, "leaf of 1s"},
            {0, kTurnName, "leaf of 3s"},
            {1, kWalkFullPath, "leaf of 2s"},
            {1, kInnerWalkPath, "leaf of 5s"},
            // Two states are named "Walk": the last one walked answers.
            {0, kWalkName, "leaf of 4s"},
            {1, kWalkName, "leaf of 5s"},
            // No motion in the synchronised layer's set.
            {1, kTurnFullPath, "kept"},
            {0, kUnknown, "kept"},
        };
        for (const Case& test : cases)
            CHECK_EQUAL(std::string(test.expected), Lookup(*animator, test.layer, test.state));
    }

    TEST_FIXTURE(AnimatorFixture, RootBlendTree_KeepsTheOutputsWithoutControllerOrValidLayer)
    {
        // Never had a controller.
        CHECK_EQUAL("kept", Lookup(*animator, 0, kWalkFullPath));

        TwoMotionSetController source;
        AnimatorController& controller = Load(source.constant, TwoMotionSetController::Names());
        animator->SetRuntimeAnimatorController(&controller);
        // With two layers the valid indices are 0 and 1, so 2 is the first one past the end and -1
        // covers the negative side.
        const int badLayers[] = {2, -1};
        for (int layer : badLayers)
        {
            // A new capture for each index keeps the message of one from satisfying the check for
            // the next.
            logtest::LogCapture capture;
            CHECK_EQUAL("kept", Lookup(*animator, layer, kWalkFullPath));
            CHECK(capture.Text().find("Invalid Layer Index '" + std::to_string(layer) + "'") != std::string::npos);
        }

        // Cleared: the controller's playable may linger, the answer is none.
        animator->SetRuntimeAnimatorController(nullptr);
        // The state hash and layer were valid a moment ago, so only the missing controller can
        // explain the kept outputs.
        CHECK_EQUAL("kept", Lookup(*animator, 0, kWalkFullPath));
    }
}
