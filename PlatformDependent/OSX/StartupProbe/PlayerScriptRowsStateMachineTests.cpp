#include "PlatformDependent/OSX/StartupProbe/ScriptRowsFixture.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/testing/ControllerTestAsset.h"
#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/kinetra/animation/Clip.h"
#include "Runtime/kinetra/animation/ClipMuscle.h"
#include "Runtime/kinetra/animation/Controller.h"
#include "Runtime/kinetra/generic/Crc32.h"
#include "Runtime/kinetra/generic/ValueArray.h"
#include "Runtime/kinetra/statemachine/StateMachine.h"
#include <UnitTest++/UnitTest++.h>
#include <mono/metadata/class.h>
#include <string>
#include <vector>

// State-machine behaviours through the player's frames: an animator a
// script makes plays a controller of the game's data whose states carry
// behaviours of the game's scripts.
namespace PlayerScriptRowsStateMachineTestsDetail
{
    const char* const kLayerName = "Base Layer";

    std::uint32_t Hash(const std::string& text)
    {
        return kinetra::processCRC32(text.c_str());
    }

    std::string FullPath(const char* state)
    {
        return std::string(kLayerName) + "." + state;
    }

    // A clip of a second without curves.
    AnimationClip* MakeHoldClip()
    {
        static kinetra::animation::Clip s_NoCurves;
        AnimationClip* clip = CreateObjectFromCode<AnimationClip>();
        clip->SetName("Hold");
        kinetra::animation::ClipMuscleConstant& muscle = clip->EnsureMuscleClip();
        muscle.m_Clip = &s_NoCurves;
        muscle.m_StartTime = 0.0f;
        muscle.m_StopTime = 1.0f;
        muscle.m_LoopTime = true;
        clip->SetMuscleClipSize(1);
        return clip;
    }

    kinetra::statemachine::StateConstant* MakeState(const char* name,
                                                    kinetra::statemachine::TransitionConstant** transitions,
                                                    std::uint32_t transitionCount,
                                                    kinetra::memory::Allocator& allocator)
    {
        kinetra::animation::BlendTreeConstant* tree = kinetra::animation::CreateBlendTreeConstant(0u, allocator);
        return kinetra::statemachine::CreateStateConstant(transitions, transitionCount, 1.0f, 0, false, true, false, 0,
                                                          0.0f, 0, &tree, 1, Hash(name), Hash(FullPath(name)),
                                                          Hash(FullPath(name)), 0, true, allocator);
    }

    // "RowsMachine": one layer over "Calm", which moves on to "Busy" in a
    // cross-fade of 0.1 s when the trigger "Go" is set; each state plays
    // the clip and carries one behaviour (calm's, then busy's); an
    // integer "Count" beside the trigger. As the game's data holds it,
    // read from its stored form.
    AnimatorController* MakeMachine(AnimationClip& hold, MonoBehaviour& calm, MonoBehaviour& busy)
    {
        using namespace kinetra;
        memory::ChainedAllocator allocator(4096);
        const std::uint32_t types[2] = {kValueTrigger, kValueInt};
        ValueArrayConstant* values = CreateValueArrayConstant(types, 2, allocator);
        values->m_ValueArray[0].m_ID = Hash("Go");
        values->m_ValueArray[1].m_ID = Hash("Count");
        ValueArray* defaults = CreateValueArray(values, allocator);
        statemachine::ConditionConstant* go = statemachine::CreateConditionConstant(statemachine::kConditionIf,
                                                                                    Hash("Go"), 0.0f, allocator);
        const std::uint32_t transitionID = Hash(FullPath("Calm") + " -> " + FullPath("Busy"));
        statemachine::TransitionConstant* toBusy = statemachine::CreateTransitionConstant(
            &go, 1, 1, 0.1f, 0.0f, 0.0f, false, true, statemachine::kInterruptionNone, true, false, transitionID,
            transitionID, 0, allocator);
        statemachine::StateConstant* states[2] = {MakeState("Calm", &toBusy, 1, allocator),
                                                  MakeState("Busy", nullptr, 0, allocator)};
        statemachine::StateMachineConstant* machine = statemachine::CreateStateMachineConstant(
            states, 2, 0, nullptr, 0, nullptr, 0, 1, allocator);
        animation::LayerConstant* layer = animation::CreateLayerConstant(0, 0, allocator);
        layer->m_Binding = Hash(kLayerName);
        animation::ControllerConstant* constant = animation::CreateControllerConstant(1, &layer, 1, &machine, values,
                                                                                      defaults, allocator);

        controllertest::ControllerAssetLists lists;
        for (const std::string& name : {std::string("Go"), std::string("Count"), std::string(kLayerName),
                                        std::string("Calm"), std::string("Busy"), FullPath("Calm"), FullPath("Busy")})
            lists.tos.emplace_back(Hash(name), name);
        lists.clips = {hold.GetInstanceID()};
        lists.ranges = {{Hash(FullPath("Calm")), 0, 0, 1}, {Hash(FullPath("Busy")), 0, 1, 1}};
        lists.indices = {0, 1};
        lists.behaviours = {calm.GetInstanceID(), busy.GetInstanceID()};
        AnimatorController* controller = CreateObjectFromCode<AnimatorController>();
        controllertest::ReadObjectStream(
            *controller, controllertest::WriteControllerAsset(false, "RowsMachine", 4096, constant, lists), false);
        controller->SetName("RowsMachine");
        controller->AwakeFromLoad(kAwakeLoadedFromFile);
        return controller;
    }

    struct StateMachineRowsFixture : startupprobe::ScriptRowsFixture
    {
        StateMachineRowsFixture() : ScriptRowsFixture("StateMachineRows")
        {
            MonoClass* logger = scripts != nullptr ? mono_class_from_name(scripts, "ScriptRows", "RowsStateLogger")
                                                   : nullptr;
            if (logger == nullptr)
                return;
            script = CreateMonoScriptFromScriptingType(logger);
            for (MonoBehaviour*& behaviour : behaviours)
            {
                behaviour = CreateObjectFromCode<MonoBehaviour>();
                behaviour->SetScript(PPtr<MonoScript>(script->GetInstanceID()));
            }
            hold = MakeHoldClip();
            controller = MakeMachine(*hold, *behaviours[0], *behaviours[1]);
        }
        ~StateMachineRowsFixture()
        {
            Call("Clear");
            for (Object* asset : std::vector<Object*>{controller, hold, behaviours[0], behaviours[1], script})
                if (asset != nullptr)
                    DestroySingleObject(asset);
        }

        MonoScript* script = nullptr;
        MonoBehaviour* behaviours[2] = {nullptr, nullptr};
        AnimationClip* hold = nullptr;
        AnimatorController* controller = nullptr;
    };
}

SUITE(PlayerScriptRowsStateMachineTests)
{
    using namespace PlayerScriptRowsStateMachineTestsDetail;

    // Each message in the frame of the animator's step that sent it: the
    // first state entered and updated, then, from the trigger on, both
    // states updated through the cross-fade of five frames, the old one
    // left at its end.
    TEST_FIXTURE(StateMachineRowsFixture, BehavioursOfTheStates_HearEnterUpdateAndExit)
    {
        REQUIRE CHECK(controller != nullptr);
        REQUIRE CHECK_EQUAL("ok", Call("Build", "RowsMachine"));
        RunFrames(3);
        Call("Go");
        RunFrames(8);
        CHECK_EQUAL("enter:Calm@1 update:Calm@2 update:Calm@3 update:Calm@4 enter:Busy@4 update:Calm@5 update:Busy@5 "
                    "update:Calm@6 "
                    "update:Busy@6 update:Calm@7 update:Busy@7 update:Calm@8 update:Busy@8 update:Calm@9 update:Busy@9 "
                    "exit:Calm@10 "
                    "update:Busy@10 update:Busy@11",
                    Call("Messages"));
    }

    TEST_FIXTURE(StateMachineRowsFixture, IntegerAndTriggerParameters_AndTheBehaviours)
    {
        REQUIRE CHECK(controller != nullptr);
        REQUIRE CHECK_EQUAL("ok", Call("Build", "RowsMachine"));
        RunFrames(1);
        // The float call on the integer "Count" is named.
        ExpectLogMessageTriggeredByTest(LogType_Warning, "Parameter type 'Hash 1142451046' does not match.");
        CHECK_EQUAL("9 rows", Call("ParameterAndBehaviourRows"));
    }
}
