/*
 * Runs the script-facing calls of a legacy animation component end to end and compares what a
 * script sees with what the native objects hold. The fixture builds one rig with one clip named
 * take, and the tests hand the component's script wrapper to a named probe scenario that answers
 * with a line of text. Some tests also read the native state or the captured log, so a value that
 * only looks right from one side still fails. The message test builds script caches directly
 * instead, and the last test plays the clip on the rig so that an event reaches a receiver script.
 * The calls have to be registered and the scope reloaded before a probe runs, which the fixture's
 * constructor sees to.
 */
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationBindings.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationEvent.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Animation/AnimationManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Bindings/InternalCallCensus.h"
#include "Runtime/Bindings/RuntimeBindingsTestSupport.h"
#include "Runtime/Bindings/ScriptProbeCall.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Animation/AnimationStateNetworkProvider.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Modules/StaticModules.h"
#include "Runtime/Mono/ScriptClassIdentifier.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <UnitTest++/UnitTest++.h>
#include <string>

using namespace runtimebindingstest;

namespace
{
// Each test gets its own rig and clip, since the fixture is constructed anew for every
// TEST_FIXTURE. The keys at 1 and 3 make the range start away from zero, so a result scaled by the
// stop (3) can be told from one scaled by the span (2).
struct LegacyAnimationScriptFixture : scriptframetest::ScriptFrameFixture
{
    LegacyAnimationScriptFixture()
    {
        // The whole module's calls, as the player registers them: a script
        // receiving an event reaches the animator's clip info too.
        RegisterModuleICalls_Animation();
        scope.Reload();
        // The manager outlives a single fixture, so it is created just for the first one that
        // finds it absent.
        if (GetAnimationManager() == nullptr)
            AnimationManager::InitializeClass();
        Norvo::GameObject& rig = CreateGameObject("Rig", "Transform", "Animation", nullptr);
        gameObjects.push_back(rig.GetInstanceID());
        animation = static_cast<Animation*>(rig.QueryComponentImplementation(Animation::kClassID));
        clip = NewTestObject<AnimationClip>(true);
        clip->SetName("take");
        clip->SetLegacy(true);
        AnimationCurveTpl<float> curve;
        curve.GetKeys().push_back(KeyframeTpl<float>(1.0f, 0.0f));
        curve.GetKeys().push_back(KeyframeTpl<float>(3.0f, 1.0f));
        clip->AddFloatCurve(curve, "", 111, "m_Enabled");
        // Has to follow AddFloatCurve: the lengths expected below come from the keys just added,
        // not from a range worked out earlier.
        clip->ClearCachedRange();
        animation->SetClip(PPtr<AnimationClip>(clip));
        animation->SetClips(Animation::Animations{PPtr<AnimationClip>(clip)});
        script = Scripting::ScriptingWrapperFor(animation);
    }
    std::string Run(const char* scenario, const char* which = nullptr)
    {
        // Without a second word the probe gets one argument fewer, not a null string, so scenarios
        // that take the component alone match.
        if (which != nullptr)
            return ProbeOf("LegacyAnimationProbe", scenario, Obj(script), Str(which));
        return ProbeOf("LegacyAnimationProbe", scenario, Obj(script));
    }

    Animation* animation = nullptr;
    AnimationClip* clip = nullptr;
    MonoObject* script = nullptr;
};
} // namespace

SUITE(LegacyAnimationBindingsTests)
{
    TEST_FIXTURE(LegacyAnimationScriptFixture, EveryDeclaredCallResolves)
    {
        struct Case
        {
            const char* className;
            int count;
        };
        // The counts are exact in both directions: adding or removing a call on one of these
        // classes means changing its number here.
        const Case cases[] = {{"AnimationClip", 20}, {"Animation", 35}, {"AnimationState", 24}};
        for (const Case& test : cases)
        {
            // Declared inside the loop so that names and totals gathered for one class do not run
            // into the next.
            std::string unresolved;
            int resolved = 0;
            CHECK_EQUAL(test.count, bindingstest::CountInternalCalls("NorvoEngine", test.className, &unresolved, &resolved));
            CHECK_EQUAL(test.count, resolved);
            // Compared with an empty string, not merely tested for emptiness, so a failure prints
            // the names of the calls that did not resolve.
            CHECK_EQUAL("", unresolved);
        }
    }

    TEST_FIXTURE(LegacyAnimationScriptFixture, NormalizedTime_ScalesByTheRangeStop)
    {
        // Writing 0.5 against a range that stops at 3 must give a time of 1.5, and reading the
        // normalized value back must give 0.5 again. Both are compared as bits, so rounding is not
        // forgiven.
        CHECK_EQUAL(scriptprobe::Bits(1.5f) + " " + scriptprobe::Bits(0.5f),
                    ProbeOf("LegacyAnimationProbe", "NormalizedTime", Obj(script), Float(0.5f)));
    }

    // Each state property reaches its own member: a write lands there and
    // the read comes back from there.
    TEST_FIXTURE(LegacyAnimationScriptFixture, StateProperties_WriteAndReadTheirOwnMember)
    {
        using scriptprobe::Bits;
        // The value goes in through the script, readBack is the text the script must then print,
        // and native reads the same property from the state itself. The rows run in order on one
        // state, so a later row may overwrite an earlier one: normalizedSpeed 0.5 replaces the
        // speed of 2.5 with 0.5 * 3 = 1.5, which is what the check after the loop expects.
        struct Case
        {
            const char* property;
            float value;
            std::string readBack;
            float (*native)(const AnimationState&);
        };
        // The clip's range ends at 3: normalized values are a third of the plain ones.
        const Case cases[] = {
            {"enabled", 1.0f, "True", [](const AnimationState& s) { return s.GetEnabled() ? 1.0f : 0.0f; }},
            {"enabled", 0.0f, "False", [](const AnimationState& s) { return s.GetEnabled() ? 1.0f : 0.0f; }},
            {"weight", 0.75f, Bits(0.75f), [](const AnimationState& s) { return s.GetWeight(); }},
            {"wrapMode", 2.0f, "2", [](const AnimationState& s) { return float(s.GetWrapMode()); }},
            {"time", 1.25f, Bits(1.25f), [](const AnimationState& s) { return float(s.GetTime()); }},
            {"normalizedTime", 0.25f, Bits(0.25f), [](const AnimationState& s) { return s.GetNormalizedTime(); }},
            {"speed", 2.5f, Bits(2.5f), [](const AnimationState& s) { return s.GetSpeed(); }},
            {"normalizedSpeed", 0.5f, Bits(0.5f), [](const AnimationState& s) { return s.GetNormalizedSpeed(); }},
            {"length", 3.0f, Bits(3.0f), [](const AnimationState& s) { return s.GetLength(); }},
            {"layer", 3.0f, "3", [](const AnimationState& s) { return float(s.GetLayer()); }},
            {"blendMode", 1.0f, "1", [](const AnimationState& s) { return float(s.GetBlendMode()); }},
        };
        const AnimationState* state = animation->GetState(NorvoStr("take"));
        REQUIRE CHECK(state != nullptr);
        for (const Case& test : cases)
        {
            // The probe has to run before the native check, because it does the write that the
            // native check looks for.
            CHECK_EQUAL(test.readBack, ProbeOf("LegacyAnimationProbe", "StateProperty", Obj(script), Str(test.property),
                                               Float(test.value)));
            CHECK_EQUAL(test.value, test.native(*state));
        }
        // Speed and normalized speed are one value seen two ways.
        CHECK_EQUAL(1.5f, state->GetSpeed());
    }

    TEST_FIXTURE(LegacyAnimationScriptFixture, Playback_ThroughTheScriptApi)
    {
        // One word per step of the scenario, in the order the probe prints them; a step added,
        // dropped or moved there has to be matched here.
        CHECK_EQUAL("True True True 1 True 0 1 take True False True 2 0", Run("Playback"));
    }

    TEST_FIXTURE(LegacyAnimationScriptFixture, Errors_RaiseAsScriptsSeeThem)
    {
        struct Case
        {
            const char* which;
            const char* expected;
        };
        // Each expected text is a prefix, cut to length before the comparison. The null event row
        // therefore fixes the exception type but leaves its message open.
        const Case cases[] = {
            {"index -1", "NorvoEngine.NorvoException: Animation State out of bounds!"},
            {"index count", "NorvoEngine.NorvoException: Animation State out of bounds!"},
            {"null event", "System.NullReferenceException: "},
            {"state of removed clip", "System.NullReferenceException: GetRef"},
        };
        for (const Case& test : cases)
        {
            const std::string result = Run("Errors", test.which);
            CHECK_EQUAL(test.expected, result.substr(0, std::string(test.expected).size()));
        }
        // Started after the raising cases, so the text searched below comes from the queued call
        // alone. That failure differs in kind: the script gets null and a log line, not an
        // exception.
        logtest::LogCapture capture;
        CHECK_EQUAL("null", Run("Errors", "queued missing"));
        CHECK(capture.Text().find("The animation state missing could not be played") != std::string::npos);
    }

    TEST_FIXTURE(LegacyAnimationScriptFixture, WorkerThread_GetsTheMainThreadMessage)
    {
        logtest::LogCapture capture;
        const std::string result = Run("FromWorker");
        // Cut at the first line break, which leaves the exception's type and message and drops
        // whatever follows them.
        CHECK_EQUAL("System.ArgumentException: get_isPlaying can only be called from the main thread.",
                    result.substr(0, result.find('\n')));
        CHECK(capture.Text().find("get_isPlaying can only be called from the main thread.") != std::string::npos);
    }

    TEST_FIXTURE(LegacyAnimationScriptFixture, StateMachineMessages_WithWrongParameterTypesAreDropped)
    {
        // Comes before the loop because the caches built there are expected to have been checked
        // against these validators.
        RegisterStateMachineBehaviourValidators();
        // A null error is a demand of its own: the log must then hold no script error at all. That
        // separates a method that is simply absent (slot 22, not kept, silent) from one rejected
        // for its parameters (not kept, reported).
        struct Case
        {
            const char* className;
            int slot;
            bool kept;
            const char* error;
        };
        const Case cases[] = {
            {"StateEnterWithFloatLayer", 21, false,
             "Script error(StateEnterWithFloatLayer): OnStateEnter.\nThe function parameters have to be of type: Animator and "
             "AnimatorStateInfo and Int32.\nThe function will be ignored."},
            {"StateMessagesDeclaredRight", 21, true, nullptr},
            {"StateMessagesDeclaredRight", 23, true, nullptr},
            {"StateMessagesDeclaredRight", 26, true, nullptr},
            {"StateMessagesDeclaredRight", 27, true, nullptr},
            // Declared nowhere but in the base: nothing to call.
            {"StateMessagesDeclaredRight", 22, false, nullptr},
            {"StateEnterWithoutParameters", 21, true, nullptr},
            {"StateMachineEnterWithWrongPath", 26, false,
             "Script error(StateMachineEnterWithWrongPath): OnStateMachineEnter.\nThe function parameters have to be of type: "
             "Animator and Int32.\nThe function will be ignored."},
        };
        for (const Case& test : cases)
        {
            MonoClass* klass = scriptmanagertest::GameClass("", test.className);
            REQUIRE CHECK(klass != nullptr);
            // A fresh capture per row, opened before the cache is built, keeps one class's error
            // from satisfying or spoiling the check of the next.
            logtest::LogCapture capture;
            MonoScriptCache* cache = CreateMonoScriptCache(BuildScriptClassId(klass), klass, 2, nullptr);
            REQUIRE CHECK(cache != nullptr);
            CHECK_EQUAL(test.kept, !cache->GetMethod(test.slot).IsNull());
            if (test.error != nullptr)
                CHECK(capture.Text().find(test.error) != std::string::npos);
            else
                CHECK(capture.Text().find("Script error") == std::string::npos);
            cache->Release();
        }
    }

    // An event a legacy state fires reaches the script with that state.
    TEST_FIXTURE(LegacyAnimationScriptFixture, AnimationEvent_FiredByALegacyState_CarriesTheState)
    {
        AnimationEvent event;
        event.time = 1.5f;
        event.functionName = "Step";
        clip->AddRuntimeEvent(event);
        AddScript(*animation->GetGameObjectPtr(), "FiredEventReceiver");
        // The result is dropped on purpose: anything recorded while the script was being added
        // must not show up in the final comparison.
        Calls();

        REQUIRE CHECK(animation->Play(NorvoStr("take"), 0));
        // Time is given relative to the state's own last update, so the step is 2.0 seconds
        // whatever the clock stood at when Play ran. That is enough to cross the event at 1.5.
        animation->UpdateAnimation(animation->GetState(NorvoStr("take"))->GetLastUpdateTime() + 2.0);
        CHECK_EQUAL("legacy:True animator:False state:take hash:0 length:0 clip:null weight:0", Calls());
    }
}
