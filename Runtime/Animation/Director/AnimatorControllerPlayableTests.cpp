#include "Runtime/Animation/Director/AnimatorControllerPlayable.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/AnimatorOverrideController.h"
#include "Runtime/Animation/Director/AnimationLayerMixerPlayable.h"
#include "Runtime/Animation/Director/AnimationMixerPlayable.h"
#include "Runtime/Animation/Tests/ControllerTestAsset.h"
#include "Runtime/Director/Core/FrameData.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptManagerTestData.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include "Runtime/kinetra/animation/BlendTree.h"
#include "Runtime/kinetra/animation/Controller.h"
#include "Runtime/kinetra/generic/ValueArray.h"
#include "Runtime/kinetra/statemachine/StateMachine.h"
#include "Runtime/kinetra/statemachine/StateMachineMemory.h"

#include <UnitTest++/UnitTest++.h>

#include <vector>

namespace
{
const std::uint32_t kGoTrigger = 0x4001u;
const std::uint32_t kUnusedTrigger = 0x4002u;
const std::uint32_t kSpeedParam = 0x4003u;

// Two layers on two state machines: the first goes from Idle to Run on the
// trigger kGoTrigger and has stored weight 0; the second plays clip 0 and is
// additive with weight 0.4.
struct FlowConstant
{
    FlowConstant() : allocator(4096)
    {
        using namespace kinetra;
        const std::uint32_t types[3] = {kValueTrigger, kValueTrigger, kValueFloat};
        ValueArrayConstant* values = CreateValueArrayConstant(types, 3, allocator);
        const std::uint32_t ids[3] = {kGoTrigger, kUnusedTrigger, kSpeedParam};
        for (std::uint32_t i = 0; i < 3; ++i)
            values->m_ValueArray[i].m_ID = ids[i];
        ValueArray* defaults = CreateValueArray(values, allocator);
        defaults->m_FloatValues[0] = 1.25f;

        statemachine::ConditionConstant* go = statemachine::CreateConditionConstant(statemachine::kConditionIf, kGoTrigger, 0.0f, allocator);
        statemachine::TransitionConstant* toRun = statemachine::CreateTransitionConstant(
            &go, 1, 1, 0.0f, 0.0f, 0.0f, false, false, statemachine::kInterruptionNone, true, false, 0x6001u, 0x6001u, 0, allocator);
        statemachine::StateConstant* flow[2] = {
            statemachine::CreateStateConstant(&toRun, 1, 1.0f, 0, true, true, false, 0, 0.0f, 0, nullptr, 0, 0x5001u, 0x5001u, 0x5001u, 0, true,
                                              allocator),
            statemachine::CreateStateConstant(nullptr, 0, 1.0f, 0, true, true, false, 0, 0.0f, 0, nullptr, 0, 0x5002u, 0x5002u, 0x5002u, 0, true,
                                              allocator)};
        animation::BlendTreeConstant* clipTree = animation::CreateBlendTreeConstant(0u, allocator);
        statemachine::StateConstant* upper =
            statemachine::CreateStateConstant(nullptr, 0, 1.0f, 0, true, true, false, 0, 0.0f, 0, &clipTree, 1, 0x5003u, 0x5003u, 0x5003u, 0, true,
                                              allocator);
        statemachine::StateMachineConstant* machines[2] = {
            statemachine::CreateStateMachineConstant(flow, 2, 0, nullptr, 0, nullptr, 0, 1, allocator),
            statemachine::CreateStateMachineConstant(&upper, 1, 0, nullptr, 0, nullptr, 0, 1, allocator)};
        animation::LayerConstant* layers[2] = {animation::CreateLayerConstant(0, 0, allocator), animation::CreateLayerConstant(1, 0, allocator)};
        layers[0]->m_DefaultWeight = 0.0f;
        layers[1]->m_DefaultWeight = 0.4f;
        layers[1]->m_LayerBlendingMode = 1;
        constant = animation::CreateControllerConstant(2, layers, 2, machines, values, defaults, allocator);
    }

    kinetra::memory::ChainedAllocator allocator;
    kinetra::animation::ControllerConstant* constant = nullptr;
};

struct PlayableFixture : TestFixtureBase
{
    ~PlayableFixture() override
    {
        for (AnimatorControllerPlayable* playable : playables)
        {
            playable->CleanupStateMachineBehaviours();
            playable->SetAnimatorController(nullptr);
            delete playable;
        }
    }

    AnimatorController& Controller()
    {
        if (lists.clips.empty())
            lists.clips.push_back(NewTestObject<AnimationClip>(true)->GetInstanceID());
        AnimatorController* controller = NewTestObject<AnimatorController>(true);
        controllertest::ReadObjectStream(*controller, controllertest::WriteControllerAsset(false, "Flow", 4096, flow.constant, lists), false);
        controller->AwakeFromLoad(kAwakeLoadedFromFile);
        return *controller;
    }

    AnimatorControllerPlayable& Playable(RuntimeAnimatorController* controller)
    {
        AnimatorControllerPlayable* playable = new AnimatorControllerPlayable();
        playables.push_back(playable);
        playable->SetAnimatorController(controller);
        return *playable;
    }

    static kinetra::ValueArray& Values(const AnimatorControllerPlayable& playable)
    {
        return *playable.GetMemory().m_ControllerMemory->m_Values;
    }
    static bool Trigger(const AnimatorControllerPlayable& playable, std::uint32_t id)
    {
        const kinetra::ValueArrayConstant& values = *playable.GetMemory().m_ControllerConstant->m_Values;
        return Values(playable).m_BoolValues[values.m_ValueArray[kinetra::FindValueIndex(&values, id)].m_Index];
    }
    static void SetTrigger(AnimatorControllerPlayable& playable, std::uint32_t id)
    {
        const kinetra::ValueArrayConstant& values = *playable.GetMemory().m_ControllerConstant->m_Values;
        Values(playable).m_BoolValues[values.m_ValueArray[kinetra::FindValueIndex(&values, id)].m_Index] = true;
    }

    static FrameData Frame(double last, double now)
    {
        FrameData frame;
        frame.m_LastTime = last;
        frame.m_Time = now;
        return frame;
    }

    FlowConstant flow;
    controllertest::ControllerAssetLists lists;
    std::vector<AnimatorControllerPlayable*> playables;
};

struct BehaviourPlayableFixture : PlayableFixture
{
    BehaviourPlayableFixture() : folder(scriptmanagertest::kValidGameAssembly), scope(scriptmanagertest::StandardAssemblyNames())
    {
        scope.Reload();
    }

    int Behaviour(const char* className)
    {
        MonoBehaviour* behaviour = NewTestObject<MonoBehaviour>(true);
        behaviour->SetClass(scriptmanagertest::GameClass("", className));
        return behaviour->GetInstanceID();
    }

    scriptmanagertest::DataFolder folder;
    scriptmanagertest::ManagerScope scope;
};
} // namespace

SUITE(AnimatorControllerPlayableTests)
{
TEST_FIXTURE(PlayableFixture, Graph_HasALayerMixerWithOneMixerPerLayer)
{
    AnimatorControllerPlayable& playable = Playable(&Controller());
    CHECK(playable.IsInitialized());
    REQUIRE CHECK_EQUAL(1u, playable.GetInputs().size());
    AnimationLayerMixerPlayable* layerMixer = playable.GetLayerMixer();
    REQUIRE CHECK(layerMixer != nullptr);
    REQUIRE CHECK_EQUAL(2u, layerMixer->GetInputs().size());
    for (int layer = 0; layer < 2; ++layer)
    {
        CHECK(static_cast<::Playable*>(playable.GetStateMachineMixer(layer)) == layerMixer->GetInput(layer));
        CHECK_EQUAL(2u, layerMixer->GetInput(layer)->GetInputs().size());
    }
    // Without a controller nothing is left below it.
    playable.SetAnimatorController(nullptr);
    CHECK(!playable.IsInitialized());
    CHECK(playable.GetInput(0) == nullptr);
}

TEST_FIXTURE(PlayableFixture, UpdateGraph_WeighsTheFirstLayerFullyAndMarksAdditiveLayers)
{
    AnimatorControllerPlayable& playable = Playable(&Controller());
    playable.UpdateGraph(0.1f);
    AnimationLayerMixerPlayable& layerMixer = *playable.GetLayerMixer();
    CHECK_EQUAL(1.0f, layerMixer.GetInputWeight(0));
    CHECK_CLOSE(0.4f, layerMixer.GetInputWeight(1), 1e-6f);
    CHECK(!layerMixer.GetParameters(0).additive);
    CHECK(layerMixer.GetParameters(1).additive);
}

TEST_FIXTURE(PlayableFixture, Triggers_UsedByATransitionAreResetOthersStaySet)
{
    AnimatorControllerPlayable& playable = Playable(&Controller());
    SetTrigger(playable, kGoTrigger);
    SetTrigger(playable, kUnusedTrigger);
    playable.UpdateGraph(0.1f);
    CHECK(!Trigger(playable, kGoTrigger));
    CHECK(Trigger(playable, kUnusedTrigger));
    CHECK_EQUAL(1u, playable.GetStateMachineMemory(0)->m_CurrentStateIndex);
}

TEST_FIXTURE(PlayableFixture, PrepareFrame_CountsTheFirstEvaluationAndSkipsPlaybackUnlessForced)
{
    AnimatorControllerPlayable& playable = Playable(&Controller());
    kinetra::animation::ControllerMemory& memory = *playable.GetMemory().m_ControllerMemory;
    playable.PrepareFrame(Frame(0.0, 0.0), nullptr);
    CHECK_EQUAL(0, memory.m_FirstEval);
    playable.PrepareFrame(Frame(0.0, 0.1), nullptr);
    CHECK_EQUAL(1, memory.m_FirstEval);
    playable.ClearFirstEvaluationFlag();
    CHECK_EQUAL(2, memory.m_FirstEval);

    memory.m_InPlayback = true;
    SetTrigger(playable, kGoTrigger);
    playable.PrepareFrame(Frame(0.1, 0.2), nullptr);
    CHECK(Trigger(playable, kGoTrigger));
    playable.PrepareFrame(Frame(0.1, 0.2), nullptr, true);
    CHECK(!Trigger(playable, kGoTrigger));
}

TEST_FIXTURE(PlayableFixture, SameControllerKeepsTheValuesAnotherRestartsThem)
{
    AnimatorController& controller = Controller();
    AnimatorControllerPlayable& playable = Playable(&controller);
    CHECK_EQUAL(1.25f, Values(playable).m_FloatValues[0]);
    Values(playable).m_FloatValues[0] = 3.0f;
    playable.SetAnimatorController(&controller);
    CHECK_EQUAL(3.0f, Values(playable).m_FloatValues[0]);

    // An override of the same controller keeps them too, with a new graph.
    AnimatorOverrideController* override = NewTestObject<AnimatorOverrideController>(true);
    override->SetAnimatorController(PPtr<RuntimeAnimatorController>(&controller));
    playable.SetOverrideController(override);
    CHECK_EQUAL(3.0f, Values(playable).m_FloatValues[0]);
    REQUIRE CHECK(playable.GetLayerMixer() != nullptr);
    CHECK_EQUAL(2u, playable.GetLayerMixer()->GetInputs().size());

    playable.SetAnimatorController(&Controller());
    CHECK_EQUAL(1.25f, Values(playable).m_FloatValues[0]);
}

TEST_FIXTURE(BehaviourPlayableFixture, Behaviours_AreClonedPerPlayableUnlessShared)
{
    const int plain = Behaviour("StateBehaviour");
    const int shared = Behaviour("SharedStateBehaviour");
    lists.behaviours = {plain, 0, shared};
    AnimatorController& controller = Controller();
    AnimatorControllerPlayable& first = Playable(&controller);
    AnimatorControllerPlayable& second = Playable(&controller);
    first.SetupStateMachineBehaviours(nullptr);
    second.SetupStateMachineBehaviours(nullptr);
    REQUIRE CHECK_EQUAL(2u, first.GetStateMachineBehaviours().size());
    REQUIRE CHECK_EQUAL(2u, second.GetStateMachineBehaviours().size());
    const int firstClone = first.GetStateMachineBehaviours()[0];
    const int secondClone = second.GetStateMachineBehaviours()[0];
    CHECK(firstClone != plain && secondClone != plain && firstClone != secondClone);
    CHECK_EQUAL(shared, first.GetStateMachineBehaviours()[1]);
    CHECK_EQUAL(shared, second.GetStateMachineBehaviours()[1]);
    MonoBehaviour* clone = PPtr<MonoBehaviour>(firstClone);
    REQUIRE CHECK(clone != nullptr);
    CHECK_EQUAL(61, int(clone->GetHideFlags()));
    CHECK(first.GetBehaviour(scriptmanagertest::GameClass("", "SharedStateBehaviour")) == PPtr<MonoBehaviour>(shared));
    CHECK_EQUAL(2u, first.GetBehaviours(GetCoreScriptingClassesPtr()->stateMachineBehaviour).size());

    first.CleanupStateMachineBehaviours();
    CHECK(first.GetStateMachineBehaviours().empty());
    CHECK(static_cast<MonoBehaviour*>(PPtr<MonoBehaviour>(firstClone)) == nullptr);
    CHECK(static_cast<MonoBehaviour*>(PPtr<MonoBehaviour>(shared)) != nullptr);
    CHECK(static_cast<MonoBehaviour*>(PPtr<MonoBehaviour>(secondClone)) != nullptr);
}
}
