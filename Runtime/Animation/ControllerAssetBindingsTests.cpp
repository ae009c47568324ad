/*
 * Tests the controller asset classes from the script side by running named scenarios of a script
 * probe and comparing the text they return. The fixture registers the internal calls, creates
 * override controllers through their script constructor, and keeps the script objects alive by
 * handles. The tests cover the registered calls, wrapping and unwrapping a controller, clip
 * replacement by name and by clip, missing clips, and the errors for worker threads and destroyed
 * objects. Where useful, the native object is inspected alongside the script's answer.
 */
#include "Runtime/Animation/ControllerAssetBindings.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/AnimatorOverrideController.h"
#include "Runtime/Animation/Tests/AnimatorFixture.h"
#include "Runtime/Animation/Tests/AnimatorScriptAssemblies.h"
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Bindings/InternalCallCensus.h"
#include "Runtime/Bindings/RuntimeBindingsTestSupport.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Utilities/LogTestHelpers.h"

#include <UnitTest++/UnitTest++.h>

#include <string>
#include <vector>

using runtimebindingstest::Obj;
using runtimebindingstest::ProbeOf;
using runtimebindingstest::Str;

namespace
{
// Given to ScriptAssemblies as a template argument, so it has to be a plain function without
// parameters.
void ExportControllerAssetCalls()
{
    ExportAnimatorOverrideControllerBindings();
    ExportAnimatorControllerParameterBindings();
    ExportRuntimeAnimatorControllerBindings();
}

// Combines the script assemblies, with the controller calls registered, and the animator fixture,
// whose walk and run clips and trigger controller the tests use.
struct ControllerAssetScriptFixture : animatortest::ScriptAssemblies<ExportControllerAssetCalls>, animatortest::AnimatorFixture
{
    ~ControllerAssetScriptFixture() override
    {
        // Objects are remembered by instance ID, not by pointer, because a test may already have
        // destroyed one; its ID then yields null and is skipped. The handles are freed last, so
        // the script objects are still held while their native halves go.
        for (int id : m_Made)
            if (Object* object = Object::IDToPointer(id))
                DestroyObjectHighLevel(object, true);
        for (ScriptingGCHandle handle : m_Handles)
            scripting_gchandle_free(handle);
    }

    // Runs one scenario of the probe class, with the adders supplying its arguments in order, and
    // returns its result as text.
    template<class... Adders>
    static std::string Run(const char* scenario, Adders... adders)
    {
        return ProbeOf("ControllerAssetProbe", scenario, adders...);
    }

    static MonoObject* Wrap(Object* object) { return Scripting::ScriptingWrapperFor(object); }

    // An override controller made by its script constructor; the script
    // object stays put until the fixture ends, also when the native one is gone.
    MonoObject* NewOverride()
    {
        MonoObject* script = ScriptingInvocation(scriptmanagertest::GameClass("", "ControllerAssetProbe"), "NewOverride").Invoke();
        // The handle is taken directly after construction, because the garbage collector does not
        // count on a bare native pointer to keep the object alive.
        m_Handles.push_back(scripting_gchandle_new(script));
        // The native half can be missing, so it is recorded for destruction only when there is
        // one.
        if (AnimatorOverrideController* native = bindings::NativeOf<AnimatorOverrideController>(script))
            m_Made.push_back(native->GetInstanceID());
        return script;
    }

    // Every scenario gets the same five arguments, and those it does not need keep their defaults.
    // To pass a name or clip, the controller slot is filled with nullptr, as in "set by name",
    // nullptr, "walk", run.
    static std::string Member(MonoObject* over, const char* member, Object* controller = nullptr, const char* name = "", Object* clip = nullptr)
    {
        return Run("Override", Obj(over), Str(member), Obj(Wrap(controller)), Str(name), Obj(Wrap(clip)));
    }

    // Instance IDs of the native override controllers that the destructor still has to destroy.
    std::vector<int> m_Made;
    std::vector<ScriptingGCHandle> m_Handles;
};
} // namespace

SUITE(ControllerAssetBindingsTests)
{
TEST_FIXTURE(ControllerAssetScriptFixture, EveryDeclaredCallResolves_OverrideRowsInRegistrationOrder)
{
    // The counts are exact, so adding or removing a call means changing this table too. The
    // parameter class is listed with 0 because it declares none.
    const struct
    {
        const char* className;
        int count;
    } cases[] = {{"RuntimeAnimatorController", 1}, {"AnimatorOverrideController", 9}, {"AnimatorControllerParameter", 0}};
    for (const auto& c : cases)
        CHECK_EQUAL("", bindingstest::CensusProblem("NorvoEngine", c.className, c.count));
    size_t count = 0;
    const bindings::ICallEntry* rows = GetAnimatorOverrideControllerICalls(count);
    const char* const order[] = {"Internal_CreateAnimationSet", "get_runtimeAnimatorController", "set_runtimeAnimatorController",
                                 "Internal_GetClipByName",      "Internal_SetClipByName",        "Internal_GetClip",
                                 "Internal_SetClip",            "GetOriginalClips",              "GetOverrideClips"};
    // The loop indexes order by the reported count, so a count above nine must stop the test
    // before it reads past the array.
    REQUIRE CHECK_EQUAL(size_t(9), count);
    for (size_t i = 0; i < count; ++i)
        CHECK_EQUAL(std::string("NorvoEngine.AnimatorOverrideController::") + order[i], rows[i].name);
}

TEST_FIXTURE(ControllerAssetScriptFixture, ScriptConstructor_MakesAnEmptyOverride_ThenWrapsAndUnwraps)
{
    MonoObject* over = NewOverride();
    AnimatorOverrideController* native = bindings::NativeOf<AnimatorOverrideController>(over);
    REQUIRE CHECK(native != nullptr);
    CHECK(native->GetInstanceID() != 0);
    // The constructor must register the object as well as allocate it, so it can be found by its
    // ID.
    CHECK(Object::IDToPointer(native->GetInstanceID()) == native);
    // Compares identity: wrapping the native object must give back the script object that created
    // it, not a second wrapper.
    CHECK(Wrap(native) == over);
    CHECK_EQUAL("none", Member(over, "get controller"));
    CHECK_EQUAL("AnimationClip 0", Member(over, "animationClips"));
    CHECK_EQUAL("", Member(over, "clips"));

    // Once a controller is wrapped, its clips become the originals that can be replaced.
    AnimatorController& controller = TriggerController();
    CHECK_EQUAL("Moves", Member(over, "set controller", &controller));
    CHECK(native->GetAnimatorController().GetInstanceID() == controller.GetInstanceID());
    CHECK_EQUAL("run", Member(over, "set by name", nullptr, "walk", run));
    REQUIRE CHECK_EQUAL(size_t(1), native->GetOverrides().size());
    // Unwrapping keeps the list until the bindings are next built.
    CHECK_EQUAL("none", Member(over, "set controller", nullptr));
    CHECK(native->GetAnimatorController().GetInstanceID() == 0);
    CHECK_EQUAL(size_t(1), native->GetOverrides().size());
    // The stored replacement alone yields no clips: without a controller there are no originals to
    // apply it to.
    CHECK_EQUAL("AnimationClip 0", Member(over, "animationClips"));
}

TEST_FIXTURE(ControllerAssetScriptFixture, ClipsByNameAndByClip_EffectiveAndOverride)
{
    MonoObject* over = NewOverride();
    AnimatorOverrideController& native = *bindings::NativeOf<AnimatorOverrideController>(over);
    AnimatorController& controller = TriggerController();
    Member(over, "set controller", &controller);
    // Before any replacement every original plays itself.
    CHECK_EQUAL("walk>walk run>run", Member(over, "clips"));
    // The rows run in order on one override controller and build on each other: once "walk" is set
    // to run, the later lookups by name and by clip must see the replacement.
    const struct
    {
        const char* member;
        const char* name;
        Object* clip;
        const char* expected;
    } cases[] = {
        {"get by name", "walk", nullptr, "walk"},
        {"get by name", "Nothing", nullptr, "none"},
        // A name no original has changes nothing.
        {"set by name", "Nothing", run, "none"},
        {"set by name", "walk", run, "run"},
        {"get by clip", "", walk, "run"},
        {"override by name", "walk", nullptr, "run"},
        {"override by name", "run", nullptr, "run"},
        {"get by clip", "", nullptr, "none"},
    };
    for (const auto& c : cases)
        CHECK_EQUAL(c.expected, Member(over, c.member, nullptr, c.name, c.clip));
    // Only walk has an entry, so neither the unknown name nor any lookup added one. The query for
    // run's override still answered run, because a clip without an entry is reported as its own
    // original.
    CHECK_EQUAL(size_t(1), native.GetOverrides().size());
    // The effective list has the replacement; the controller's own list not.
    CHECK_EQUAL("walk>run run>run", Member(over, "clips"));
    CHECK_EQUAL("AnimationClip 2 run run", Member(over, "animationClips"));
    CHECK_EQUAL("AnimationClip 2 walk run", Run("Clips", Obj(Wrap(&controller))));

    // An entry whose override is cleared: the effective clip is the
    // original, the override itself is none.
    CHECK_EQUAL("walk", Member(over, "set by clip", nullptr, "", walk));
    // Here walk does have an entry, but one without a clip, so the override is none instead of the
    // original. This is what tells a cleared entry from a missing one.
    CHECK_EQUAL("none", Member(over, "override by clip", nullptr, "", walk));
    CHECK_EQUAL("walk>none run>run", Member(over, "clips"));
    // The pairs written back through the script property.
    CHECK_EQUAL("AnimationClip 2 run run", Member(over, "replace all", nullptr, "", run));
}

TEST_FIXTURE(ControllerAssetScriptFixture, MissingClips_AreNullElements)
{
    AnimatorController& controller = TriggerController();
    DestroyObjectHighLevel(run, true);
    // Cleared so that nothing in the fixture uses the destroyed clip through this pointer.
    run = nullptr;
    // The array keeps its length of 2, and the lost clip leaves an empty slot instead of being
    // dropped.
    CHECK_EQUAL("AnimationClip 2 walk none", Run("Clips", Obj(Wrap(&controller))));
}

TEST_FIXTURE(ControllerAssetScriptFixture, WorkerThreadAndDestroyedOverride)
{
    MonoObject* over = NewOverride();
    // member selects the probe scenario, and registered is the name the error must carry. For
    // "animationClips" that is get_animationClips, which is not among the nine rows of the
    // override controller.
    const struct
    {
        const char* member;
        const char* registered;
    } cases[] = {
        {"clips", "GetOriginalClips"},
        {"get controller", "get_runtimeAnimatorController"},
        {"set by name", "Internal_SetClipByName"},
        {"animationClips", "get_animationClips"},
    };
    for (const auto& c : cases)
    {
        // A new capture per case, so the log searched below holds only this call's output.
        logtest::LogCapture capture;
        const std::string text = std::string(c.registered) + " can only be called from the main thread.";
        const std::string result = Run("OverrideFromWorker", Obj(over), Str(c.member));
        // Only the first line is compared, since the probe's text may go on after it.
        CHECK_EQUAL("System.ArgumentException: " + text, result.substr(0, result.find('\n')));
        const std::string log = capture.Text();
        const size_t first = log.find(text);
        CHECK(first != std::string::npos);
        // Searching again from just after the first hit shows that the message was logged once,
        // not twice.
        CHECK(log.find(text, first + 1) == std::string::npos);
    }
    {
        logtest::LogCapture capture;
        // The constructor has the same thread rule, but no object exists yet, so it needs a
        // scenario of its own. The result is cut to the length of the expected text and whatever
        // follows is ignored.
        CHECK_EQUAL("System.ArgumentException: Internal_CreateAnimationSet can only be called from the main thread.",
                    Run("NewOverrideFromWorker").substr(0, std::string("System.ArgumentException: Internal_CreateAnimationSet can only be called from the main thread.").size()));
    }

    // The script object outlives its controller.
    DestroyObjectHighLevel(bindings::NativeOf<AnimatorOverrideController>(over), true);
    const char* const members[] = {"get controller", "set controller", "get by name", "set by clip", "clips", "animationClips"};
    // Getters, setters and list calls must all raise the script exception, whatever their other
    // arguments; only the exception's type name is compared.
    for (const char* member : members)
        CHECK_EQUAL("System.NullReferenceException", Member(over, member).substr(0, std::string("System.NullReferenceException").size()));
}
}
