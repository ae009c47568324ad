#include "Runtime/Animation/AnimatorUtilityBindings.h"

#include "Runtime/Animation/AnimatorUtility.h"
#include "Runtime/Animation/CharacterTestFixture.h"
#include "Runtime/Animation/Tests/AnimatorScriptAssemblies.h"
#include "Runtime/Bindings/InternalCallCensus.h"
#include "Runtime/Bindings/RuntimeBindingsTestSupport.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Utilities/LogTestHelpers.h"

#include <UnitTest++/UnitTest++.h>

#include <string>

using runtimebindingstest::Bool;
using runtimebindingstest::Obj;
using runtimebindingstest::ProbeOf;
using runtimebindingstest::Str;

namespace
{
struct UtilityScriptFixture : animatortest::ScriptAssemblies<ExportAnimatorUtilityBindings>, CharacterTestFixture
{
    MonoObject* Script() const { return Scripting::ScriptingWrapperFor(m_Root); }
    std::string Optimize(MonoObject* go, const char* names) const { return ProbeOf("AnimatorUtilityProbe", "Optimize", Obj(go), Str(names)); }
    std::string Deoptimize(MonoObject* go) const { return ProbeOf("AnimatorUtilityProbe", "Deoptimize", Obj(go)); }
    int Children() const { return GetAllChildrenCount(*m_Root->GetTransformPtr()); }
};
} // namespace

SUITE(AnimatorUtilityBindingsTests)
{
TEST_FIXTURE(UtilityScriptFixture, BothCallsResolve_InRegistrationOrder)
{
    std::string unresolved;
    int resolved = 0;
    CHECK_EQUAL(2, bindingstest::CountInternalCalls("NorvoEngine", "AnimatorUtility", &unresolved, &resolved));
    CHECK_EQUAL(2, resolved);
    CHECK_EQUAL("", unresolved);
    size_t count = 0;
    const bindings::ICallEntry* rows = GetAnimatorUtilityICalls(count);
    REQUIRE CHECK_EQUAL(size_t(2), count);
    CHECK_EQUAL("NorvoEngine.AnimatorUtility::OptimizeTransformHierarchy", std::string(rows[0].name));
    CHECK_EQUAL("NorvoEngine.AnimatorUtility::DeoptimizeTransformHierarchy", std::string(rows[1].name));
}

TEST_FIXTURE(UtilityScriptFixture, ExposedNames_FromTheScriptArray)
{
    const NorvoStr paths[2] = {NorvoStr("b1/b1_1/b1_1_1"), NorvoStr("b2/b2_1")};
    const struct
    {
        const char* names;
        int children;
    } cases[] = {
        {"null", 4},
        {"", 4},
        {"b1/b1_1/b1_1_1|b2/b2_1", 6},
        // A null element is an empty name; the names after it still count.
        {"b1/b1_1/b1_1_1|<null>|b2/b2_1", 6},
    };
    for (const auto& c : cases)
    {
        MakeCharacter(paths, 2);
        CHECK_EQUAL("done", Optimize(Script(), c.names));
        CHECK_EQUAL(c.children, Children());
        CHECK_EQUAL("done", Deoptimize(Script()));
        CHECK_EQUAL(18, Children());
        DestroyObjectHighLevel(m_Root, true);
        m_Root = nullptr;
    }
}

TEST_FIXTURE(UtilityScriptFixture, NullOrDeadGameObject_RaisesNullReference_AndWorkersAreRefused)
{
    MakeCharacter();
    const std::string refused = "System.NullReferenceException: ";
    CHECK_EQUAL(refused, Optimize(nullptr, "b1"));
    CHECK_EQUAL(refused, Optimize(nullptr, "null"));
    CHECK_EQUAL(refused, Deoptimize(nullptr));

    const struct
    {
        bool optimize;
        const char* member;
    } workers[] = {{true, "OptimizeTransformHierarchy"}, {false, "DeoptimizeTransformHierarchy"}};
    for (const auto& w : workers)
    {
        logtest::LogCapture capture;
        const std::string result = ProbeOf("AnimatorUtilityProbe", "FromWorker", Obj(Script()), Bool(w.optimize));
        const std::string message = std::string(w.member) + " can only be called from the main thread.";
        CHECK_EQUAL("System.ArgumentException: " + message, result.substr(0, result.find('\n')));
        CHECK(capture.Text().find(message) != std::string::npos);
        CHECK_EQUAL(18, Children());
    }

    // The script object outlives its game object.
    MonoObject* script = Script();
    DestroyObjectHighLevel(m_Root, true);
    m_Root = nullptr;
    CHECK_EQUAL(refused, Optimize(script, "b1"));
    CHECK_EQUAL(refused, Deoptimize(script));
}
}
