/*
 * Checks the animator's script calls from the managed side: a test sets up an animator natively,
 * runs a named probe scenario in script code and compares the text it returns. Managed exceptions
 * come back as text too, so failures are compared in the same way as values. Where a probe would
 * hide the raw argument or return value, the registered function is fetched from the call table
 * and called directly. The tests share the fixture's animator and clips. A test that destroys the
 * animator must take its script object first and clear the pointer afterwards.
 */
#include "Runtime/Animation/AnimatorBindings.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationEvent.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/testing/ControllerTestAsset.h"
#include "Runtime/Animation/Director/AnimatorControllerPlayable.h"
#include "Runtime/Animation/Tests/AnimatorFixture.h"
#include "Runtime/Animation/Tests/AnimatorScriptAssemblies.h"
#include "Runtime/Bindings/InternalCallCensus.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Bindings/RuntimeBindingsTestSupport.h"
#include "Runtime/Director/Core/DirectorManager.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/ScriptFrameFixture.h"
#include "Runtime/Mono/ScriptManagerTestData.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Utilities/LogTestHelpers.h"

#include <UnitTest++/UnitTest++.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

using runtimebindingstest::Bool;
using runtimebindingstest::Int;
using runtimebindingstest::Obj;
using runtimebindingstest::ProbeOf;
using runtimebindingstest::Str;

namespace
{
// Joins script assemblies, with these bindings exported, to the native animator setup, so that one
// test can drive the animator from both sides.
struct AnimatorScriptFixture : animatortest::ScriptAssemblies<ExportAnimatorBindings>, animatortest::AnimatorFixture
{
    // Looks the wrapper up through the current animator on each call. Tests that destroy the
    // animator therefore keep the returned object in a local variable beforehand.
    MonoObject* Self() const { return Scripting::ScriptingWrapperFor(animator); }

    // Forwards the arguments to one scenario of the managed probe class and returns its answer as
    // text. A raised exception arrives as its type, a colon, a space and the message, so an empty
    // message leaves the text ending in ": ".
    template<class... Adders>
    static std::string Run(const char* scenario, Adders... adders)
    {
        return ProbeOf("AnimatorProbe", scenario, adders...);
    }

    // Needs a live animator because it goes through Self(). The answer is the array's element
    // class, its length, then one name:weight entry per clip with the weight times 1000, so
    // "walk:1000" means full weight.
    std::string ClipInfo(int layer, bool current) const { return Run("ClipInfo", Obj(Self()), Int(layer), Bool(current)); }

    // Keeps the text before the first line break. Without a break, find gives npos and substr
    // returns the whole text.
    static std::string Head(const std::string& text) { return text.substr(0, text.find('\n')); }

    // Takes the script object explicitly, so it also works after the animator is destroyed. The
    // argument travels as text whatever the member expects; numbers and hashes are passed in
    // decimal.
    std::string Member(MonoObject* script, const char* member, const std::string& arg = "") const
    {
        return Run("Member", Obj(script), Str(member), Str(arg.c_str()));
    }
    // Shorthand for the live animator; once the animator pointer is cleared, use the overload that
    // takes the script object.
    std::string Member(const char* member, const std::string& arg = "") const { return Member(Self(), member, arg); }

    // A row of the table by its member name, as the function it registers.
    template<class Function>
    static Function Entry(const char* member)
    {
        size_t count = 0;
        const bindings::ICallEntry* rows = GetAnimatorICalls(count);
        const std::string name = std::string("NorvoEngine.Animator::") + member;
        for (size_t i = 0; i < count; ++i)
            if (name == rows[i].name)
                return reinterpret_cast<Function>(rows[i].function);
        return nullptr;
    }

    static std::string Text(int value) { return std::to_string(value); }
};
} // namespace

SUITE(AnimatorBindingsTests)
{
TEST_FIXTURE(AnimatorScriptFixture, EveryDeclaredCallResolves_RowsInRegistrationOrder)
{
    // The counts are exact: 133 and 1 add up to the 134 rows checked below. Adding or removing a
    // call means changing both places.
    const struct
    {
        const char* className;
        int count;
    } cases[] = {{"Animator", 133}, {"AnimatorClipInfo", 1}};
    for (const auto& c : cases)
    {
        std::string unresolved;
        int resolved = 0;
        // Compares the declared calls with the resolved ones. The text of unresolved names is
        // checked as well, so a failure shows which call has no function.
        CHECK_EQUAL(c.count, bindingstest::CountInternalCalls("NorvoEngine", c.className, &unresolved, &resolved));
        CHECK_EQUAL(c.count, resolved);
        CHECK_EQUAL("", unresolved);
    }
    // One row per member, and the clip readers keep their place among the
    // state queries.
    size_t count = 0;
    const bindings::ICallEntry* rows = GetAnimatorICalls(count);
    std::set<std::string> names;
    std::vector<std::string> order;
    for (size_t i = 0; i < count; ++i)
    {
        names.insert(rows[i].name);
        order.push_back(rows[i].name);
    }
    // The set drops duplicates, so equal sizes prove that no name is registered twice.
    CHECK_EQUAL(count, names.size());
    CHECK_EQUAL(size_t(134), count);
    // Gives a row's index in registration order. A name that is not in the table gives the index
    // one past the last row.
    const auto at = [&](const char* name) { return std::find(order.begin(), order.end(), name) - order.begin(); };
    CHECK_EQUAL(0, at("NorvoEngine.Animator::SetFloatString"));
    CHECK(at("NorvoEngine.Animator::CrossFadeInFixedTime") < at("NorvoEngine.Animator::GetCurrentAnimatorClipInfo"));
    // The two clip readers and the clip lookup must be neighbours in this order, so a new row may
    // not be put between them.
    CHECK_EQUAL(at("NorvoEngine.Animator::GetCurrentAnimatorClipInfo") + 1, at("NorvoEngine.Animator::GetNextAnimatorClipInfo"));
    CHECK_EQUAL(at("NorvoEngine.Animator::GetNextAnimatorClipInfo") + 1, at("NorvoEngine.AnimatorClipInfo::ClipInstanceToScriptingObject"));
}

TEST_FIXTURE(AnimatorScriptFixture, ClipInfo_CurrentAndNextStateThroughTheScriptApi)
{
    // No controller: empty arrays of the clip-info class.
    CHECK_EQUAL("AnimatorClipInfo 0", ClipInfo(0, true));
    CHECK_EQUAL("AnimatorClipInfo 0", ClipInfo(0, false));

    animator->SetRuntimeAnimatorController(&TriggerController());
    REQUIRE CHECK(animator->IsInitialized());
    // The state machine needs one update before the queries: it makes Walk the current state,
    // which the first row then expects at full weight.
    animator->GetControllerPlayable()->UpdateGraph(0.1f);
    // An empty result has two meanings here. Having no transition is normal and must log nothing,
    // while an index outside the controller's layers, such as 3 or -1, also gives an empty array
    // but logs a warning with the index.
    const struct
    {
        const char* what;
        int layer;
        bool current;
        const char* expected;
        const char* warning;
    } steady[] = {
        {"current state", 0, true, "AnimatorClipInfo 1 walk:1000", nullptr},
        {"no transition", 0, false, "AnimatorClipInfo 0", nullptr},
        {"missing layer", 3, true, "AnimatorClipInfo 0", "Invalid Layer Index '3'"},
        {"negative layer", -1, false, "AnimatorClipInfo 0", "Invalid Layer Index '-1'"},
    };
    for (const auto& c : steady)
    {
        // A fresh capture for each row keeps one row's warning from satisfying or spoiling the
        // next.
        logtest::LogCapture capture;
        CHECK_EQUAL(c.expected, ClipInfo(c.layer, c.current));
        if (c.warning != nullptr)
            CHECK(capture.Text().find(c.warning) != std::string::npos);
        else
            CHECK_EQUAL("", capture.Text());
    }

    // A fifth into the 0.5 s transition the two calls part: Walk is
    // current with the mixer's first weight, Run next with the rest.
    REQUIRE CHECK_EQUAL(1, animator->SetTrigger(int(animatortest::kRunTrigger)));
    // Two updates of 0.1 s run, but just one counts towards the blend, because the first one
    // starts the transition. That gives 0.1 / 0.5 = 0.2, so Run reads 200 and Walk 1000 - 200 =
    // 800.
    animator->GetControllerPlayable()->UpdateGraph(0.1f);
    animator->GetControllerPlayable()->UpdateGraph(0.1f);
    REQUIRE CHECK(animator->IsInTransition(0));
    CHECK_EQUAL("AnimatorClipInfo 1 walk:800", ClipInfo(0, true));
    CHECK_EQUAL("AnimatorClipInfo 1 run:200", ClipInfo(0, false));
}

// The script's manual update runs the whole pipeline for the given delta.
TEST_FIXTURE(AnimatorScriptFixture, Update_AdvancesTheStateMachineByTheScriptsDelta)
{
    animator->SetRuntimeAnimatorController(&TriggerController());
    REQUIRE CHECK(animator->IsInitialized());
    // Entry does not check this signature; it has to stay in step with the registered Update
    // function.
    typedef void (*UpdateCall)(MonoObject*, float);
    const UpdateCall update = Entry<UpdateCall>("Update");
    REQUIRE CHECK(update != nullptr);
    // Same steps as in the clip info test, with the script call in place of UpdateGraph: one
    // update to enter Walk, one to start the transition, one to move it 0.1 s on. Run at 200 again
    // shows that the delta arrives unscaled and is applied once per call.
    update(Self(), 0.1f);
    REQUIRE CHECK_EQUAL(1, animator->SetTrigger(int(animatortest::kRunTrigger)));
    update(Self(), 0.1f);
    update(Self(), 0.1f);
    CHECK(animator->IsInTransition(0));
    CHECK_EQUAL("AnimatorClipInfo 1 run:200", ClipInfo(0, false));
}

TEST_FIXTURE(AnimatorScriptFixture, ClipLookup_LiveAndMissingIDs)
{
    AnimationClip* gone = NewTestObject<AnimationClip>(false);
    // The ID has to be read before the clip is destroyed; afterwards it names no object.
    const int goneID = gone->GetInstanceID();
    DestroySingleObject(gone);
    const struct
    {
        const char* what;
        int id;
        const char* expected;
    } cases[] = {
        {"live clip", walk->GetInstanceID(), "walk"},
        {"another live clip", run->GetInstanceID(), "run"},
        {"destroyed clip", goneID, "null"},
        {"never used negative ID", -987654, "null"},
    };
    for (const auto& c : cases)
    {
        // Both ways to a clip must agree: through a clip info record, and by calling the lookup
        // directly with the ID.
        CHECK_EQUAL(c.expected, Run("ClipOf", Int(c.id)));
        CHECK_EQUAL(c.expected, Run("Lookup", Int(c.id)));
    }
    // A record without a clip never asks; the lookup itself answers 0 with null.
    CHECK_EQUAL("null", Run("ClipOf", Int(0)));
    CHECK_EQUAL("null", Run("Lookup", Int(0)));
}

TEST_FIXTURE(AnimatorScriptFixture, DestroyedAnimator_RaisesNullReference)
{
    // (A null animator never reaches the entries: the managed call itself
    // fails first.) The script object outlives its animator.
    MonoObject* script = Self();
    animator->SetRuntimeAnimatorController(&TriggerController());
    DestroyObjectHighLevel(animator, true);
    // The fixture's pointer would otherwise dangle. From here on Self() cannot be used, which is
    // why the loop calls Run with the saved script object instead of ClipInfo.
    animator = nullptr;
    const bool flags[] = {true, false};
    for (bool current : flags)
    {
        const std::string result = Run("ClipInfo", Obj(script), Int(0), Bool(current));
        CHECK_EQUAL("System.NullReferenceException: ", result);
    }
}

TEST_FIXTURE(AnimatorScriptFixture, WorkerThread_GetsTheMainThreadMessage_BeforeTheAnimatorIsLookedAt)
{
    // The rows run in order, and the last one destroys the animator for good, so new rows for a
    // live animator belong above it. That last row still expects the thread message: if the
    // animator were looked at first, a NullReferenceException would come back instead.
    const struct
    {
        const char* which;
        const char* member;
        bool destroyedAnimator;
    } cases[] = {
        {"current", "GetCurrentAnimatorClipInfo", false},
        {"next", "GetNextAnimatorClipInfo", false},
        {"lookup", "ClipInstanceToScriptingObject", false},
        // Last: it takes the animator away.
        {"current", "GetCurrentAnimatorClipInfo", true},
    };
    // Taken before the loop, since the last row clears the animator that Self() reads.
    MonoObject* script = Self();
    for (const auto& c : cases)
    {
        if (c.destroyedAnimator)
        {
            DestroyObjectHighLevel(animator, true);
            animator = nullptr;
        }
        logtest::LogCapture capture;
        const std::string result = Run("FromWorker", Obj(script), Str(c.which));
        // Just the first line of the message is built here, so the result is cut down with Head
        // before comparing. The same line must also reach the log.
        const std::string expected = std::string("System.ArgumentException: ") + c.member + " can only be called from the main thread.";
        CHECK_EQUAL(expected, Head(result));
        CHECK(capture.Text().find(std::string(c.member) + " can only be called from the main thread.") != std::string::npos);
    }
}

TEST_FIXTURE(AnimatorScriptFixture, StringToHash_StandardCrcOfTheUtf8Text_OnAnyThread)
{
    const struct
    {
        const char* name;
        // Where this is nullptr there is no fixed value to compare; such a row checks that the
        // main thread and the worker agree.
        const char* expected;
    } cases[] = {
        {"null", "0"},
        {"", "0"},
        {"abc", "891568578"}, // 0x352441C2
        {"Base Layer.Idle", nullptr},
    };
    for (const auto& c : cases)
    {
        const std::string onMain = Member("StringToHash", c.name);
        if (c.expected != nullptr)
            CHECK_EQUAL(c.expected, onMain);
        // Opened after the main thread call, so the empty log speaks for the worker call alone: a
        // static hash must pass without the main thread message.
        logtest::LogCapture capture;
        CHECK_EQUAL(onMain, Run("MemberFromWorker", Obj(Self()), Str("StringToHash"), Str(c.name)));
        CHECK_EQUAL("", capture.Text());
    }
    // A dead animator does not matter to a static hash.
    MonoObject* script = Self();
    // The hash is computed from the text alone, so the same value as in the table is expected
    // after the animator is gone.
    DestroyObjectHighLevel(animator, true);
    animator = nullptr;
    CHECK_EQUAL("891568578", Member(script, "StringToHash", "abc"));
}

TEST_FIXTURE(AnimatorScriptFixture, WorkerThread_ArgumentExceptionBeforeTheNullCheck)
{
    // The whole message of three lines is compared here, not just its head, so a change of wording
    // or of line breaks fails this test.
    const std::string text = "get_speed can only be called from the main thread.\n"
                             "Constructors and field initializers will be executed from the loading thread when loading a scene.\n"
                             "Don't use this function in the constructor or field initializers, instead move initialization code to the Awake or Start function.";
    MonoObject* script = Self();
    // The live pass must come first because destroying the animator cannot be undone. Both passes
    // expect the same text, which shows that the thread is checked before the animator.
    const bool destroyedFlags[] = {false, true};
    for (bool destroyed : destroyedFlags)
    {
        if (destroyed)
        {
            DestroyObjectHighLevel(animator, true);
            animator = nullptr;
        }
        logtest::LogCapture capture;
        const std::string result = Run("MemberFromWorker", Obj(destroyed ? script : Self()), Str("get_speed"), Str(""));
        CHECK_EQUAL("System.ArgumentException: " + text, result);
        const std::string log = capture.Text();
        const size_t first = log.find("get_speed can only be called from the main thread.");
        CHECK(first != std::string::npos);
        // Searching again from one character past the first hit and finding nothing proves that
        // the message was logged exactly once.
        CHECK(log.find("get_speed can only be called from the main thread.", first + 1) == std::string::npos);
    }
}

TEST_FIXTURE(AnimatorScriptFixture, DeadAnimator_NullReferenceExceptWhereTheAnimatorIsNotLookedAt)
{
    animator->SetRuntimeAnimatorController(&TestController());
    MonoObject* script = Self();
    DestroyObjectHighLevel(animator, true);
    animator = nullptr;
    // Members in the upper group resolve the animator and must raise; those in the lower group
    // must finish normally even though it is dead. Moving an animator lookup into one of the
    // latter would change what scripts see.
    const struct
    {
        const char* member;
        const char* expected;
    } cases[] = {
        {"get_speed", "System.NullReferenceException: "},
        {"set_speed", "System.NullReferenceException: "},
        {"get_parameters", "System.NullReferenceException: "},
        {"GetFloatString", "System.NullReferenceException: "},
        {"GetCurrentAnimatorStateInfo", "System.NullReferenceException: "},
        {"Play", "System.NullReferenceException: "},
        {"rootPosition", "System.NullReferenceException: "},
        {"get_avatar", "System.NullReferenceException: "},
        {"GetBehaviours", "System.NullReferenceException: "},
        // These never look at the animator.
        {"IsControlled", "false"},
        {"set_recorderStartTime", "done"},
        {"set_recorderStopTime", "done"},
    };
    for (const auto& c : cases)
        CHECK_EQUAL(c.expected, Member(script, c.member, "0"));
    // The type is checked before the animator.
    CHECK_EQUAL("System.NullReferenceException: (null)", Member(script, "GetBehaviours", "null"));
}

TEST_FIXTURE(AnimatorScriptFixture, Parameters_ByHashAndByName_FailuresRaiseNothingAndAreNamedOnce)
{
    animator->SetRuntimeAnimatorController(&TestController());
    REQUIRE CHECK(animator->IsInitialized());
    // The number after a parameter's name is its type: 1 for the float Speed, 3 for the integer
    // Count, 4 for the bool Jump. The values after it are the defaults.
    CHECK_EQUAL("AnimatorControllerParameter 4/4 Speed:1:0:0:false Jump:4:0:0:false Count:3:0:0:false Mix:1:0:0:false", Member("get_parameters"));
    const std::string speed = Text(int(controllertest::kSpeedParam));
    const std::string jump = Text(int(controllertest::kJumpParam));
    const std::string count = Text(int(controllertest::kCountParam));
    // The rows depend on their order. Speed is read as 0 before the damped step moves it to 0.75,
    // shown as 750. When "Speed" is then asked for by name, the 0 is the fallback for a name that
    // was not found, not the parameter's value.
    const struct
    {
        const char* member;
        std::string arg;
        const char* expected;
    } cases[] = {
        {"GetFloatID", speed, "0"},
        {"SetFloatIDDamp", speed, "750"}, // one damped step from 0 towards 3
        {"SetIntegerID", count, "42"},
        {"GetBoolID", jump, "false"},
        // Wrong type: the cleared value.
        {"GetBoolID", speed, "false"},
        // Names no parameter has (the test controller's hashes are not name CRCs).
        {"GetFloatString", "Speed", "0"},
        {"SetFloatString", "Nothing", "0"},
        {"SetBoolString", "Nothing", "false"},
        {"GetIntegerString", "Nothing", "0"},
        {"SetTriggerString", "Nothing", "done"},
        {"IsParameterControlledByCurveID", speed, "false"},
        {"IsParameterControlledByCurveID", "12345", "false"},
        {"IsParameterControlledByCurveString", "Nothing", "false"},
        {"ResolveHash", speed, "Speed"},
    };
    // Each failure named once, while the animator logs warnings.
    for (const std::string& warning :
         {"Parameter type 'Hash " + speed + "' does not match.", std::string("Parameter 'Speed' does not exist."),
          std::string("Parameter 'Nothing' does not exist."), std::string("Parameter 'Hash 12345' does not exist.")})
        ExpectLogMessageTriggeredByTest(LogType_Warning, warning.c_str());
    // Runs after the warnings have been announced, because these calls are what triggers them. A
    // failed call returns a cleared value and raises no exception.
    for (const auto& c : cases)
        CHECK_EQUAL(c.expected, Member(c.member, c.arg));
    // Starts at a value the parameter never has here, so a call that leaves the output unwritten
    // is noticed. The 0.75 must have survived the failed calls in the table.
    float value = -1.0f;
    REQUIRE CHECK_EQUAL(1, animator->GetFloat(int(controllertest::kSpeedParam), value));
    CHECK_CLOSE(0.75f, value, 1e-4f);

    // A trigger parameter: type 9, default false.
    animator->SetRuntimeAnimatorController(&TriggerController());
    CHECK_EQUAL("AnimatorControllerParameter 1/1 Run:9:0:0:false", Member("get_parameters"));
    // No controller: an empty array.
    animator->SetRuntimeAnimatorController(nullptr);
    CHECK_EQUAL("AnimatorControllerParameter 0/0", Member("get_parameters"));
}

TEST_FIXTURE(AnimatorScriptFixture, StateQueries_ZeroRecordsWithoutController_PlayAndCrossFadeArgumentOrder)
{
    // The text of a record with its fields at zero. It is the expected answer without a
    // controller, for a missing layer and for the next state while no transition runs.
    const std::string zeroState = "0/0/0 t0 l0 s0 m0 tag0";
    const std::string zeroTransition = "0/0/0 t0";
    CHECK_EQUAL(zeroState, Member("GetCurrentAnimatorStateInfo", "0"));
    CHECK_EQUAL(zeroState, Member("GetNextAnimatorStateInfo", "0"));
    CHECK_EQUAL(zeroTransition, Member("GetAnimatorTransitionInfo", "0"));

    animator->SetRuntimeAnimatorController(&TriggerController());
    AnimatorControllerPlayable& playable = *animator->GetControllerPlayable();
    // A step of zero seconds enters the first state without moving its time.
    playable.UpdateGraph(0.0f);
    const std::string walkHash = Text(int(animatortest::kWalkState));
    const std::string runHash = Text(int(animatortest::kRunState));
    // The hash is searched for with a slash on both sides, so it matches just the middle of the
    // three leading numbers and not a part of a longer one.
    CHECK(Member("GetCurrentAnimatorStateInfo", "0").find("/" + walkHash + "/") != std::string::npos);
    CHECK_EQUAL(zeroState, Member("GetNextAnimatorStateInfo", "0"));
    {
        // A missing layer gives the same zero record as having no controller; the warning is what
        // tells them apart.
        logtest::LogCapture capture;
        CHECK_EQUAL(zeroState, Member("GetCurrentAnimatorStateInfo", "7"));
        CHECK(capture.Text().find("Invalid Layer Index '7'") != std::string::npos);
    }
    CHECK_EQUAL("true", Member("HasState", runHash));
    CHECK_EQUAL("false", Member("HasState", "99"));

    // Play: the time is the state's normalized time, no transition.
    CHECK_EQUAL("done", Member("Play", runHash));
    // Play takes effect with the next graph update. With a zero step the state's time stays at the
    // requested 0.5, so a time given in the wrong argument would show up below.
    playable.UpdateGraph(0.0f);
    AnimatorStateInfo info;
    REQUIRE CHECK(animator->GetAnimatorStateInfo(0, kCurrentState, info));
    CHECK_EQUAL(int(animatortest::kRunState), info.m_NameHash);
    CHECK_CLOSE(0.5f, info.m_NormalizedTime, 1e-4f);
    CHECK_EQUAL("false", Member("IsInTransition", "0"));

    // CrossFade: the duration starts a transition into the state at that time.
    CHECK_EQUAL("done", Member("CrossFade", walkHash));
    playable.UpdateGraph(0.0f);
    CHECK_EQUAL("true", Member("IsInTransition", "0"));
    REQUIRE CHECK(animator->GetAnimatorStateInfo(0, kNextState, info));
    CHECK_EQUAL(int(animatortest::kWalkState), info.m_NameHash);
    CHECK_CLOSE(0.5f, info.m_NormalizedTime, 1e-4f);
    CHECK(Member("GetNextAnimatorStateInfo", "0").find("/" + walkHash + "/") != std::string::npos);
    CHECK(Member("GetAnimatorTransitionInfo", "0") != zeroTransition);
}

TEST_FIXTURE(AnimatorScriptFixture, Settings_RoundTripThroughScripts_AndAnyNonZeroByteIsTrue)
{
    // Sets the flags to known values first, since the text below depends on them.
    animator->SetLogWarnings(true);
    animator->SetFireEvents(true);
    animator->SetApplyRootMotion(false);
    // A dash marks a flag that is off. Warn and events start on with root and blend off, and the
    // change flips all four: "- - warn events" becomes "root blend - -".
    CHECK_EQUAL("0 0 - - warn events - - hierarchy 0", Member("settings"));
    CHECK_EQUAL("2 2 root blend - - - - hierarchy 0", Member("change settings"));
    CHECK_EQUAL(Animator::kAnimatorUpdateModeUnscaled, animator->GetUpdateMode());
    CHECK_EQUAL(Animator::kAnimatorCullSkipUpdate, animator->GetCullingMode());
    // The probe reports the speed times 1000, so 2500 stands for the 2.5 read back natively.
    CHECK_EQUAL("2500", Member("set_speed"));
    CHECK_CLOSE(2.5f, animator->GetSpeed(), 1e-6f);

    // The flag is passed as a raw byte, not as bool, because C++ would turn 2 into 1 before the
    // call and the conversion inside the entry would go untested.
    typedef void (*SetFlag)(MonoObject*, unsigned char);
    typedef unsigned char (*GetFlag)(MonoObject*);
    const struct
    {
        const char* setter;
        const char* getter;
    } flags[] = {
        {"set_applyRootMotion", "get_applyRootMotion"},
        {"set_logWarnings", "get_logWarnings"},
        {"set_fireEvents", "get_fireEvents"},
        {"set_linearVelocityBlending", "get_linearVelocityBlending"},
        {"set_layersAffectMassCenter", "get_layersAffectMassCenter"},
    };
    for (const auto& flag : flags)
    {
        SetFlag set = Entry<SetFlag>(flag.setter);
        GetFlag get = Entry<GetFlag>(flag.getter);
        REQUIRE CHECK(set != nullptr && get != nullptr);
        set(Self(), 0);
        CHECK_EQUAL(0, int(get(Self())));
        set(Self(), 2);
        // Passing 2 must read back as 1. A setter that kept just the lowest bit would give 0, and
        // one that stored the byte as it is would give 2.
        CHECK_EQUAL(1, int(get(Self())));
    }

    // Controller and avatar: a destroyed or null argument sets null.
    animator->SetRuntimeAnimatorController(&TriggerController());
    CHECK_EQUAL("Moves", Member("get_runtimeAnimatorController"));
    // The managed side gets null back, and the native check after it confirms that the animator
    // really let go of its controller.
    CHECK_EQUAL("null", Member("clear controller"));
    CHECK(animator->GetRuntimeAnimatorController() == nullptr);
    CHECK_EQUAL("null", Member("get_avatar"));
}

TEST_FIXTURE(AnimatorScriptFixture, RootAndBehaviours_ThroughTheScriptApi)
{
    CHECK_EQUAL("0 0 0", Member("deltaPosition"));
    // With no behaviours the answer is an empty array of the requested class, while the single
    // form gives null. Neither is an error, unlike the null type below, which raises even on a
    // live animator.
    CHECK_EQUAL("StateMachineBehaviour 0", Member("GetBehaviours"));
    CHECK_EQUAL("null", Member("GetBehaviour"));
    CHECK_EQUAL("System.NullReferenceException: (null)", Member("GetBehaviours", "null"));
    animator->SetRuntimeAnimatorController(&TriggerController());
    CHECK_EQUAL("StateMachineBehaviour 0", Member("GetBehaviours"));
}

// An event the animator fires reaches the game object's script with the
// state and the clip it was fired from.
TEST_FIXTURE(AnimatorScriptFixture, AnimationEvent_FiredByTheAnimator_CarriesItsStateAndClip)
{
    // The clip must be replaced, and its event added, before TriggerController() is called below,
    // because the controller's first state plays walk. The name "step" is what the receiver
    // reports at the end.
    walk = BuiltClip("step", "Hip", Vector3f(1.0f, 2.0f, 3.0f));
    AnimationEvent event;
    event.functionName = "Step";
    walk->AddRuntimeEvent(event);
    scriptframetest::AddGameScript(GameObjectOf(*root), "FiredEventReceiver");
    // Drops the calls recorded so far. The last check compares the whole text, so an earlier entry
    // would make it fail.
    scriptframetest::ScriptFrameFixture::Calls();

    animator->SetRuntimeAnimatorController(&TriggerController());
    REQUIRE CHECK(animator->IsInitialized());
    DirectorManager& director = GetDirectorManager();
    // Events are tested through the director's stages rather than UpdateGraph. Time has to advance
    // first, then the begin stage and the end stage run in that order, and the receiver's calls
    // are read after both.
    director.AdvanceTime(0.1f, 0.1f);
    director.ExecuteStage(kStageUpdateAnimationBegin);
    director.ExecuteStage(kStageUpdateAnimationEnd);
    AnimatorStateInfo state;
    REQUIRE CHECK(animator->GetAnimatorStateInfo(0, kCurrentState, state));
    // The hash comes from the animator's own current state, so the event must carry that same
    // state. An event fired by an animator has no legacy animation state, hence "state:null".
    // Length and weight are shown times 1000: a clip of one second at full weight.
    CHECK_EQUAL("legacy:False animator:True state:null hash:" + Text(state.m_FullPathHash) +
                    " length:1000 clip:step weight:1000",
                scriptframetest::ScriptFrameFixture::Calls());
}
}
