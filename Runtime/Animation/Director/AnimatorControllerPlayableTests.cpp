/*
 * Checks the playable graph built for a controller and the memory its state machines run on: layer
 * weights, trigger resets, frame evaluation, state behaviours, clip queries, and recording and
 * playback. The fixture turns one hand-built constant into as many controllers as a test asks for
 * and owns the playables made from them. Most tests update a playable once and then look directly
 * into its memory or mixers. Playback tests bring an allocator of their own, which has to outlive
 * the memory block the playable takes from it, so they detach the controller before it goes out of
 * scope.
 */
#include "Runtime/Animation/Director/AnimatorControllerPlayable.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/AnimatorOverrideController.h"
#include "Runtime/Animation/Director/AnimationLayerMixerPlayable.h"
#include "Runtime/Animation/Director/AnimationMixerPlayable.h"
#include "Runtime/Animation/testing/ControllerTestAsset.h"
#include "Runtime/Director/Core/FrameData.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptManagerTestData.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include "Runtime/kinetra/animation/BlendTree.h"
#include "Runtime/kinetra/animation/Controller.h"
#include "Runtime/kinetra/generic/ValueArray.h"
#include "Runtime/kinetra/statemachine/StateMachine.h"
#include "Runtime/kinetra/statemachine/StateMachineMemory.h"

#include <UnitTest++/UnitTest++.h>

#include <cstdlib>
#include <set>
#include <vector>

namespace
{
// Hands out its own blocks and knows which it still owns.
struct TrackingAllocator : kinetra::memory::Allocator
{
    // Frees whatever a failed test left behind. On success the set is expected to be empty by now.
    ~TrackingAllocator()
    {
        for (void* block : live)
            std::free(block);
    }
    void* Allocate(std::size_t size, std::size_t align) override
    {
        // std::aligned_alloc wants a size that is a multiple of the alignment, so the size is
        // rounded up: 100 bytes at alignment 16 become (100 + 15) / 16 * 16 = 112.
        void* block = std::aligned_alloc(align, (size + align - 1) / align * align);
        live.insert(block);
        return block;
    }
    void Deallocate(void* pointer) override
    {
        if (pointer == nullptr)
            return;
        // erase returns 0 for a pointer that did not come from here or was already given back, and
        // that fails the running test.
        CHECK(live.erase(pointer) == 1);
        std::free(pointer);
    }
    // Blocks handed out and not yet returned. Tests use its size to tell whether the playable
    // made, reused or released a block.
    std::set<void*> live;
};

// Plain numbers do as IDs, since parameters are looked up by comparing IDs and no test here needs
// their names. kSpeedId is the same value in the signed form that SetFloat and GetFloat take.
const std::uint32_t kGoTrigger = 0x4001u;
const std::uint32_t kUnusedTrigger = 0x4002u;
const std::uint32_t kSpeedParam = 0x4003u;
const int kSpeedId = int(kSpeedParam);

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
        // Runs parallel to types: entry i gives the ID of the parameter whose type is types[i].
        const std::uint32_t ids[3] = {kGoTrigger, kUnusedTrigger, kSpeedParam};
        for (std::uint32_t i = 0; i < 3; ++i)
            values->m_ValueArray[i].m_ID = ids[i];
        ValueArray* defaults = CreateValueArray(values, allocator);
        // Values are stored by type, so the speed, third in the parameter list, is slot 0 of the
        // floats. The two triggers live among the bools.
        defaults->m_FloatValues[0] = 1.25f;

        statemachine::ConditionConstant* go = statemachine::CreateConditionConstant(statemachine::kConditionIf, kGoTrigger, 0.0f, allocator);
        // A duration of 0 lets the move to Run complete within a single update, so tests find
        // state index 1 as the current one right after one UpdateGraph.
        statemachine::TransitionConstant* toRun = statemachine::CreateTransitionConstant(
            &go, 1, 1, 0.0f, 0.0f, 0.0f, false, false, statemachine::kInterruptionNone, true, false, 0x6001u, 0x6001u, 0, allocator);
        // Neither state has a blend tree. Layer 0 therefore plays states without clips, a case the
        // clip query must tell apart from no state at all.
        statemachine::StateConstant* flow[2] = {
            statemachine::CreateStateConstant(&toRun, 1, 1.0f, 0, true, true, false, 0, 0.0f, 0, nullptr, 0, 0x5001u, 0x5001u, 0x5001u, 0, true,
                                              allocator),
            statemachine::CreateStateConstant(nullptr, 0, 1.0f, 0, true, true, false, 0, 0.0f, 0, nullptr, 0, 0x5002u, 0x5002u, 0x5002u, 0, true,
                                              allocator)};
        // The 0 is an index into the controller's clip list, which the fixture fills with one
        // clip.
        animation::BlendTreeConstant* clipTree = animation::CreateBlendTreeConstant(0u, allocator);
        statemachine::StateConstant* upper =
            statemachine::CreateStateConstant(nullptr, 0, 1.0f, 0, true, true, false, 0, 0.0f, 0, &clipTree, 1, 0x5003u, 0x5003u, 0x5003u, 0, true,
                                              allocator);
        statemachine::StateMachineConstant* machines[2] = {
            statemachine::CreateStateMachineConstant(flow, 2, 0, nullptr, 0, nullptr, 0, 1, allocator),
            statemachine::CreateStateMachineConstant(&upper, 1, 0, nullptr, 0, nullptr, 0, 1, allocator)};
        // Each layer has a machine of its own and motion set 0, so neither is synchronized to the
        // other.
        animation::LayerConstant* layers[2] = {animation::CreateLayerConstant(0, 0, allocator), animation::CreateLayerConstant(1, 0, allocator)};
        // Stored as 0 on purpose of the weight test: the first layer must still come out at full
        // weight.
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
    // Clones of behaviours go first, then the controller, then the playable itself. All of it
    // happens before the base fixture and the members below are destroyed.
    ~PlayableFixture() override
    {
        for (AnimatorControllerPlayable* playable : playables)
        {
            playable->CleanupStateMachineBehaviours();
            playable->SetAnimatorController(nullptr);
            delete playable;
        }
    }

    // Each call makes a separate controller object from the same constant. The lists are written
    // into the asset at this point, so a test that wants behaviours has to fill lists.behaviours
    // before calling.
    AnimatorController& Controller()
    {
        // Only the first call makes the clip. Later controllers share it, and lists.clips[0] stays
        // the clip that tests compare with.
        if (lists.clips.empty())
            lists.clips.push_back(NewTestObject<AnimationClip>(true)->GetInstanceID());
        AnimatorController* controller = NewTestObject<AnimatorController>(true);
        controllertest::ReadObjectStream(*controller, controllertest::WriteControllerAsset(false, "Flow", 4096, flow.constant, lists), false);
        controller->AwakeFromLoad(kAwakeLoadedFromFile);
        return *controller;
    }

    // The fixture keeps ownership and deletes the playable at the end; tests must not. A null
    // controller is allowed and gives a playable without a graph.
    AnimatorControllerPlayable& Playable(RuntimeAnimatorController* controller)
    {
        AnimatorControllerPlayable* playable = new AnimatorControllerPlayable();
        playables.push_back(playable);
        playable->SetAnimatorController(controller);
        return *playable;
    }

    // The live values, not the defaults stored in the constant. A controller must be set, as
    // nothing on the way is checked for null.
    static kinetra::ValueArray& Values(const AnimatorControllerPlayable& playable)
    {
        return *playable.GetMemory().m_ControllerMemory->m_Values;
    }
    // Goes from the ID to its entry in the parameter table, and from there to the slot among the
    // bools. The id must be one of the controller's triggers, because the index found is used
    // unchecked.
    static bool Trigger(const AnimatorControllerPlayable& playable, std::uint32_t id)
    {
        const kinetra::ValueArrayConstant& values = *playable.GetMemory().m_ControllerConstant->m_Values;
        return Values(playable).m_BoolValues[values.m_ValueArray[kinetra::FindValueIndex(&values, id)].m_Index];
    }
    // Writes the memory directly instead of going through the playable's own SetTrigger, so it
    // works the same while the memory is in playback.
    static void SetTrigger(AnimatorControllerPlayable& playable, std::uint32_t id)
    {
        const kinetra::ValueArrayConstant& values = *playable.GetMemory().m_ControllerConstant->m_Values;
        Values(playable).m_BoolValues[values.m_ValueArray[kinetra::FindValueIndex(&values, id)].m_Index] = true;
    }

    // The frame covers the span from last to now: Frame(0.1, 0.2) lasts 0.1, and Frame(0.0, 0.0)
    // lasts no time.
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
        // The test assemblies have to be loaded before GameClass can be asked for a class in
        // Behaviour.
        scope.Reload();
    }

    int Behaviour(const char* className)
    {
        MonoBehaviour* behaviour = NewTestObject<MonoBehaviour>(true);
        behaviour->SetClass(scriptmanagertest::GameClass("", className));
        return behaviour->GetInstanceID();
    }

    // Declared before scope so that the folder is set up first; members are constructed in this
    // order.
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
    // From the top down: the playable has one input, the layer mixer; that has one mixer per
    // layer; each of those has two inputs, one for the current side and one for the next.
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
    // The input slot itself may remain, but it is empty.
    CHECK(playable.GetInput(0) == nullptr);
}

TEST_FIXTURE(PlayableFixture, UpdateGraph_WeighsTheFirstLayerFullyAndMarksAdditiveLayers)
{
    AnimatorControllerPlayable& playable = Playable(&Controller());
    playable.UpdateGraph(0.1f);
    AnimationLayerMixerPlayable& layerMixer = *playable.GetLayerMixer();
    // The stored default weight is 0, yet the first layer gets 1. The second layer's 0.4 is passed
    // on as stored.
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
    // Only kGoTrigger is named by a condition. One update takes the transition and clears that
    // trigger; the other has no transition to use it up and stays set.
    playable.UpdateGraph(0.1f);
    CHECK(!Trigger(playable, kGoTrigger));
    CHECK(Trigger(playable, kUnusedTrigger));
    CHECK_EQUAL(1u, playable.GetStateMachineMemory(0)->m_CurrentStateIndex);
}

TEST_FIXTURE(PlayableFixture, PrepareFrame_CountsTheFirstEvaluationAndSkipsPlaybackUnlessForced)
{
    AnimatorControllerPlayable& playable = Playable(&Controller());
    kinetra::animation::ControllerMemory& memory = *playable.GetMemory().m_ControllerMemory;
    // A frame that covers no time does not count as the first evaluation. The next one, of length
    // 0.1, raises the counter to 1, and clearing the flag moves it on to 2 instead of back to 0.
    playable.PrepareFrame(Frame(0.0, 0.0), nullptr);
    CHECK_EQUAL(0, memory.m_FirstEval);
    playable.PrepareFrame(Frame(0.0, 0.1), nullptr);
    CHECK_EQUAL(1, memory.m_FirstEval);
    playable.ClearFirstEvaluationFlag();
    CHECK_EQUAL(2, memory.m_FirstEval);

    // In playback the frame must leave the machines alone, which shows in the trigger still being
    // set. Passing true as the last argument evaluates anyway, and the transition then uses the
    // trigger up.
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
    // 3 differs from the default of 1.25, so reading the value later tells whether the memory was
    // kept or built anew.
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

    // Built from the same constant but a different object. Identity decides, not content, so the
    // values start again from their defaults.
    playable.SetAnimatorController(&Controller());
    CHECK_EQUAL(1.25f, Values(playable).m_FloatValues[0]);
}

TEST_FIXTURE(BehaviourPlayableFixture, Behaviours_AreClonedPerPlayableUnlessShared)
{
    const int plain = Behaviour("StateBehaviour");
    const int shared = Behaviour("SharedStateBehaviour");
    // Has to be set before Controller() writes the asset. The 0 names no behaviour and is dropped,
    // which is why two instances are expected and the shared one is at index 1.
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
    // Three different IDs: the asset's own behaviour is never used directly, and each playable has
    // its own copy.
    CHECK(firstClone != plain && secondClone != plain && firstClone != secondClone);
    CHECK_EQUAL(shared, first.GetStateMachineBehaviours()[1]);
    CHECK_EQUAL(shared, second.GetStateMachineBehaviours()[1]);
    MonoBehaviour* clone = PPtr<MonoBehaviour>(firstClone);
    REQUIRE CHECK(clone != nullptr);
    CHECK_EQUAL(61, int(clone->GetHideFlags()));
    CHECK(first.GetBehaviour(scriptmanagertest::GameClass("", "SharedStateBehaviour")) == PPtr<MonoBehaviour>(shared));
    // Asking for the base class finds the behaviours derived from it, here both the clone and the
    // shared one.
    CHECK_EQUAL(2u, first.GetBehaviours(GetCoreScriptingClassesPtr()->stateMachineBehaviour).size());

    first.CleanupStateMachineBehaviours();
    CHECK(first.GetStateMachineBehaviours().empty());
    // The pointer is looked up again from its ID, so a destroyed object reads as null. Cleaning up
    // the first playable destroys its clone only; the shared behaviour and the second playable's
    // clone live on.
    CHECK(static_cast<MonoBehaviour*>(PPtr<MonoBehaviour>(firstClone)) == nullptr);
    CHECK(static_cast<MonoBehaviour*>(PPtr<MonoBehaviour>(shared)) != nullptr);
    CHECK(static_cast<MonoBehaviour*>(PPtr<MonoBehaviour>(secondClone)) != nullptr);
}

TEST_FIXTURE(PlayableFixture, ClipInfo_ReportsTheStateClipsWeighedByTheirSide)
{
    AnimatorControllerPlayable& playable = Playable(&Controller());
    // The clip's playable is only connected by an update; the input used below would be empty
    // without it.
    playable.UpdateGraph(0.1f);
    AnimationMixerPlayable& mixer = *playable.GetStateMachineMixer(1);
    REQUIRE CHECK(GetAnimationInput(&mixer, 0) != nullptr);
    ::Playable& state = *GetAnimationInput(&mixer, 0);
    const int clip = lists.clips[0];
    // A clip is reported with its own weight times that of its side, so with a clip weight of 1
    // the expected result is 1 * 0.6 = 0.6.
    mixer.SetInputWeight(0, 0.6f);

    struct Case
    {
        int layer;
        bool current;
        float clipWeight;
        bool answered;
        std::vector<float> weights;
    };
    const Case cases[] = {
        {1, true, 1.0f, true, {0.6f}},
        // A clip of weight 0 is left out, the state still answers.
        {1, true, 0.0f, true, {}},
        // Nothing plays on the next side.
        {1, false, 1.0f, false, {}},
        // States without clips.
        {0, true, 1.0f, true, {}},
        {2, true, 1.0f, false, {}},
        {-1, true, 1.0f, false, {}},
    };
    for (const Case& c : cases)
    {
        // Set anew for every case, so the 0 of one case does not carry over to the next.
        state.SetInputWeight(0, c.clipWeight);
        dynamic_array<AnimatorClipInfo> clips(kMemTempAlloc);
        logtest::LogCapture capture;
        CHECK_EQUAL(c.answered, playable.GetAnimatorClipInfo(c.layer, c.current, clips));
        // Only a layer outside 0 and 1 may log. An empty next side also answers false, but
        // silently.
        const bool invalidLayer = c.layer < 0 || c.layer > 1;
        CHECK_EQUAL(invalidLayer, capture.Text().find("Invalid Layer Index") != std::string::npos);
        // Stops the test on a mismatch, since the loop below indexes both lists by the same count.
        REQUIRE CHECK_EQUAL(c.weights.size(), clips.size());
        for (std::size_t i = 0; i < clips.size(); ++i)
        {
            CHECK_EQUAL(clip, clips[i].m_ClipInstanceID);
            CHECK_CLOSE(c.weights[i], clips[i].m_Weight, 1e-6f);
        }
    }
}

TEST_FIXTURE(PlayableFixture, ClipInfo_OfALeftStateComesFromTheSecondSide)
{
    AnimatorControllerPlayable& playable = Playable(&Controller());
    playable.UpdateGraph(0.1f);
    AnimationMixerPlayable& mixer = *playable.GetStateMachineMixer(1);
    REQUIRE CHECK(GetAnimationInput(&mixer, 0) != nullptr);
    // The side being left moves to input 1, weighed by what input 0 leaves.
    ::Playable* leaving = GetAnimationInput(&mixer, 0);
    ::Playable::Disconnect(&mixer, 0);
    // The last argument is the mixer input, so the state now sits on the second side and input 0
    // is left empty.
    REQUIRE CHECK(::Playable::Connect(leaving, &mixer, 0, 1));
    // Input 1 gets no weight of its own here. The reported weight is 1 - 0.25 = 0.75, taken from
    // what input 0 leaves over.
    mixer.SetInputWeight(0, 0.25f);
    // Stands in for a machine that is leaving its current state, which is what sends the query to
    // the second side. No update may follow before the query, as it would run the machine and
    // write its outputs again.
    playable.GetMemory().m_ControllerWorkspace->m_StateMachineOutputs[1]->m_CurrentStateMessage = kinetra::statemachine::kStateExitMessage;
    dynamic_array<AnimatorClipInfo> clips(kMemTempAlloc);
    CHECK(playable.GetAnimatorClipInfo(1, true, clips));
    REQUIRE CHECK_EQUAL(1u, clips.size());
    CHECK_CLOSE(0.75f, clips[0].m_Weight, 1e-6f);
}

TEST_FIXTURE(PlayableFixture, ClipInfo_WithoutControllerAnswersFalse)
{
    AnimatorControllerPlayable& playable = Playable(nullptr);
    dynamic_array<AnimatorClipInfo> clips(kMemTempAlloc);
    // Layer 0 is asked for, but without a controller there are no layers; the query returns false
    // and adds nothing to the list.
    CHECK(!playable.GetAnimatorClipInfo(0, true, clips));
    CHECK(clips.empty());
}

TEST_FIXTURE(PlayableFixture, PrepareForPlayback_TurnsTheMemoryIntoOneBlockKeepingItsValues)
{
    TrackingAllocator allocator;
    AnimatorControllerPlayable& playable = Playable(&Controller());
    // Masking off the lowest bit accepts a result of 0 or 1 and fails on any other: 1 & ~1 is 0,
    // while 2 & ~1 is 2.
    CHECK_EQUAL(0, playable.SetFloat(kSpeedId, 2.5f) & ~1);
    SetTrigger(playable, kGoTrigger);
    playable.PrepareForPlayback(allocator);
    const kinetra::animation::ControllerMemory* block = playable.GetRecorderData();
    REQUIRE CHECK(block != nullptr);
    CHECK(playable.GetMemory().m_ControllerMemorySize != 0);
    // All of the memory is in a single allocation, and the recorder data is the start of that
    // allocation.
    CHECK_EQUAL(1u, allocator.live.size());
    CHECK(allocator.live.count(const_cast<kinetra::animation::ControllerMemory*>(block)) == 1);
    float speed = 0.0f;
    CHECK_EQUAL(1, playable.GetFloat(kSpeedId, speed));
    CHECK_EQUAL(2.5f, speed);
    CHECK(Trigger(playable, kGoTrigger));

    // The block is live state: the machines run on it.
    playable.UpdateGraph(0.1f);
    CHECK(!Trigger(playable, kGoTrigger));
    CHECK_EQUAL(1u, playable.GetStateMachineMemory(0)->m_CurrentStateIndex);

    // Memory that is already one block is left where it is, so a repeated call does not move it.
    playable.PrepareForPlayback(allocator);
    CHECK(playable.GetRecorderData() == block);
    // Released through the allocator that made it.
    playable.SetAnimatorController(nullptr);
    CHECK(allocator.live.empty());
}

TEST_FIXTURE(PlayableFixture, SetRecorderData_PlaysTheRecordedMemoryBack)
{
    AnimatorController& controller = Controller();
    AnimatorControllerPlayable& recorded = Playable(&controller);
    // Gives the recording three marks to recognize: a speed of 4, the first layer in Run, and the
    // trigger used up.
    recorded.SetFloat(kSpeedId, 4.0f);
    SetTrigger(recorded, kGoTrigger);
    recorded.UpdateGraph(0.1f);

    // Played back over structured memory, then over a block.
    for (bool overBlock : {false, true})
    {
        TrackingAllocator allocator;
        AnimatorControllerPlayable& playable = Playable(&controller);
        // Leaves this playable in Idle with its clip connected, so that both the jump to Run and
        // the emptied mixers below are due to the playback.
        playable.UpdateGraph(0.1f);
        if (overBlock)
            playable.PrepareForPlayback(allocator);
        const kinetra::animation::ControllerMemory* before = playable.GetRecorderData();
        playable.SetRecorderData(recorded.GetRecorderData(), allocator);

        const kinetra::animation::ControllerMemory* now = playable.GetRecorderData();
        REQUIRE CHECK(now != nullptr);
        // The recording is copied, so it stays with the playable that made it and neither depends
        // on the other afterwards.
        CHECK(now != recorded.GetRecorderData());
        // A block that fits is reused.
        CHECK_EQUAL(overBlock, now == before);
        // One block in both rounds: the first round allocates it, the second goes on using the one
        // from PrepareForPlayback.
        CHECK_EQUAL(1u, allocator.live.size());
        // The playback flag is set on the copy alone; the recorded playable can go on evaluating.
        CHECK(now->m_InPlayback);
        CHECK(!recorded.GetRecorderData()->m_InPlayback);
        float speed = 0.0f;
        CHECK_EQUAL(1, playable.GetFloat(kSpeedId, speed));
        CHECK_EQUAL(4.0f, speed);
        CHECK_EQUAL(1u, playable.GetStateMachineMemory(0)->m_CurrentStateIndex);
        for (int layer = 0; layer < 2; ++layer)
        {
            // The clips connected before belong to states the machines are no longer in, so both
            // sides of each layer are emptied.
            CHECK(GetAnimationInput(playable.GetStateMachineMixer(layer), 0) == nullptr);
            CHECK(GetAnimationInput(playable.GetStateMachineMixer(layer), 1) == nullptr);
        }

        // Frames no longer evaluate.
        SetTrigger(playable, kUnusedTrigger);
        // Not forced, so the frame is skipped: the trigger remains set and no clip is connected
        // again.
        playable.PrepareFrame(Frame(0.1, 0.2), nullptr);
        CHECK(Trigger(playable, kUnusedTrigger));
        CHECK(GetAnimationInput(playable.GetStateMachineMixer(1), 0) == nullptr);
        // The block goes back to the allocator of this round, which is destroyed when the
        // iteration ends.
        playable.SetAnimatorController(nullptr);
        CHECK(allocator.live.empty());
    }
}

TEST_FIXTURE(PlayableFixture, SetRecorderData_WithoutARecordingChangesNothing)
{
    TrackingAllocator allocator;
    AnimatorControllerPlayable& playable = Playable(&Controller());
    // Comparing the pointer later shows that the memory was not replaced, and the empty allocator
    // that no block was made and dropped on the way.
    const kinetra::animation::ControllerMemory* before = playable.GetRecorderData();
    playable.SetRecorderData(nullptr, allocator);
    CHECK(playable.GetRecorderData() == before);
    CHECK(!before->m_InPlayback);
    CHECK(allocator.live.empty());
}
}
