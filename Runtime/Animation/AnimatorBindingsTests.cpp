#include "Runtime/Animation/AnimatorBindings.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/Director/AnimatorControllerPlayable.h"
#include "Runtime/Animation/Tests/AnimatorFixture.h"
#include "Runtime/Bindings/InternalCallCensus.h"
#include "Runtime/Bindings/RuntimeBindingsTestSupport.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/ScriptManagerTestData.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Utilities/LogTestHelpers.h"

#include <UnitTest++/UnitTest++.h>

#include <string>
#include <vector>

using runtimebindingstest::Bool;
using runtimebindingstest::Int;
using runtimebindingstest::Obj;
using runtimebindingstest::ProbeOf;
using runtimebindingstest::Str;

namespace
{
// Loaded before the scene is made and unloaded after it is gone.
struct ScriptAssemblies
{
    ScriptAssemblies() : folder(scriptmanagertest::kValidGameAssembly), scope(scriptmanagertest::StandardAssemblyNames())
    {
        ExportAnimatorBindings();
        scope.Reload();
    }

    scriptmanagertest::DataFolder folder;
    scriptmanagertest::ManagerScope scope;
};

struct AnimatorScriptFixture : ScriptAssemblies, animatortest::AnimatorFixture
{
    MonoObject* Self() const { return Scripting::ScriptingWrapperFor(animator); }

    template<class... Adders>
    static std::string Run(const char* scenario, Adders... adders)
    {
        return ProbeOf("AnimatorProbe", scenario, adders...);
    }

    std::string ClipInfo(int layer, bool current) const { return Run("ClipInfo", Obj(Self()), Int(layer), Bool(current)); }

    static std::string Head(const std::string& text) { return text.substr(0, text.find('\n')); }
};
} // namespace

SUITE(AnimatorBindingsTests)
{
TEST_FIXTURE(AnimatorScriptFixture, EveryDeclaredCallResolves_RowsInRegistrationOrder)
{
    const struct
    {
        const char* className;
        int count;
    } cases[] = {{"Animator", 2}, {"AnimatorClipInfo", 1}};
    for (const auto& c : cases)
    {
        std::string unresolved;
        int resolved = 0;
        CHECK_EQUAL(c.count, bindingstest::CountInternalCalls("NorvoEngine", c.className, &unresolved, &resolved));
        CHECK_EQUAL(c.count, resolved);
        CHECK_EQUAL("", unresolved);
    }
    const std::vector<std::string> expected = {
        "NorvoEngine.Animator::GetCurrentAnimatorClipInfo",
        "NorvoEngine.Animator::GetNextAnimatorClipInfo",
        "NorvoEngine.AnimatorClipInfo::ClipInstanceToScriptingObject",
    };
    size_t count = 0;
    const bindings::ICallEntry* rows = GetAnimatorICalls(count);
    std::vector<std::string> names;
    for (size_t i = 0; i < count; ++i)
        names.push_back(rows[i].name);
    CHECK(names == expected);
}

TEST_FIXTURE(AnimatorScriptFixture, ClipInfo_CurrentAndNextStateThroughTheScriptApi)
{
    // No controller: empty arrays of the clip-info class.
    CHECK_EQUAL("AnimatorClipInfo 0", ClipInfo(0, true));
    CHECK_EQUAL("AnimatorClipInfo 0", ClipInfo(0, false));

    animator->SetRuntimeAnimatorController(&TriggerController());
    REQUIRE CHECK(animator->IsInitialized());
    animator->GetControllerPlayable()->UpdateGraph(0.1f);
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
    animator->GetControllerPlayable()->UpdateGraph(0.1f);
    animator->GetControllerPlayable()->UpdateGraph(0.1f);
    REQUIRE CHECK(animator->IsInTransition(0));
    CHECK_EQUAL("AnimatorClipInfo 1 walk:800", ClipInfo(0, true));
    CHECK_EQUAL("AnimatorClipInfo 1 run:200", ClipInfo(0, false));
}

TEST_FIXTURE(AnimatorScriptFixture, ClipLookup_LiveAndMissingIDs)
{
    AnimationClip* gone = NewTestObject<AnimationClip>(false);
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
        const std::string expected = std::string("System.ArgumentException: ") + c.member + " can only be called from the main thread.";
        CHECK_EQUAL(expected, Head(result));
        CHECK(capture.Text().find(std::string(c.member) + " can only be called from the main thread.") != std::string::npos);
    }
}
}
