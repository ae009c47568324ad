/*
 * Checks the cloth calls from the script side: each test hands script wrappers of native objects
 * to a named scenario of a probe class and compares the string that comes back. Most then look at
 * the native cloth as well, to show that values really arrived there. The fixture sets up the
 * bindings and script support before a scenario runs and takes the support down afterwards.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Bindings/RuntimeBindingsTestSupport.h"
#include "Runtime/Dynamics/CapsuleCollider.h"
#include "Runtime/Dynamics/Cloth.h"
#include "Runtime/Dynamics/DynamicsBindings.h"
#include "Runtime/Dynamics/SphereCollider.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include <string>

using namespace runtimebindingstest;

namespace
{
    // Cloths outside any game object: they never get a layer cloth.
    struct ClothBindingsFixture : scriptframetest::ScriptFrameFixture
    {
        // The reload comes last, so that scripts start with the calls and the script support
        // already in place.
        ClothBindingsFixture()
        {
            ExportDynamicsBindings();
            InstallDynamicsScriptSupport();
            scope.Reload();
        }
        // This body runs before the base fixture is torn down, so the support is removed while the
        // script frame still exists.
        ~ClothBindingsFixture() override { UninstallDynamicsScriptSupport(); }

        // Fixes the probe class and forwards the scenario's arguments in the order given.
        template<class... Adders>
        std::string Probe(const char* scenario, Adders... adders)
        {
            return ProbeOf("ClothProbe", scenario, adders...);
        }
    };
}

SUITE(ClothBindingsTests)
{
    TEST_FIXTURE(ClothBindingsFixture, Settings_AreCorrectedAndCoefficientsMustMatch)
    {
        Cloth* cloth = NewTestObject<Cloth>(true);
        MonoObject* script = Scripting::ScriptingWrapperFor(cloth);
        // The expected errors are announced before the probe runs, because the probe is what
        // triggers them.
        ExpectLogMessageTriggeredByTest(LogType_Error, "value must be smaller than or equal to 1");
        ExpectLogMessageTriggeredByTest(LogType_Error, "Number of coefficients must match number of vertices!");
        CHECK_EQUAL("False 5 1000 0 1000 3000 0 0 0 True", Probe("Stored", Obj(script)));
        // Read from the component itself, so a value merely echoed by the script would not pass.
        CHECK(!cloth->GetUseVirtualParticles());
        CHECK_EQUAL(5u, cloth->GetSolverFrequency());
    }

    TEST_FIXTURE(ClothBindingsFixture, ColliderLists_RefuseNullArraysAndKeepTheirEntries)
    {
        Cloth* cloth = NewTestObject<Cloth>(true);
        MonoObject* script = Scripting::ScriptingWrapperFor(cloth);
        CHECK_EQUAL("System.NullReferenceException: capsuleColliders array is null | "
                    "System.NullReferenceException: sphereColliders array is null",
                    Probe("NullColliders", Obj(script)));
        SphereCollider* a = NewTestObject<SphereCollider>(true);
        SphereCollider* b = NewTestObject<SphereCollider>(true);
        CapsuleCollider* c = NewTestObject<CapsuleCollider>(true);
        CHECK_EQUAL("2 True True 2 True True",
                    Probe("Colliders", Obj(script), Obj(Scripting::ScriptingWrapperFor(a)), Obj(Scripting::ScriptingWrapperFor(b)),
                          Obj(Scripting::ScriptingWrapperFor(c))));
        // Stops the test here on a wrong count, before the entries are indexed.
        REQUIRE CHECK_EQUAL(2u, uint32_t(cloth->GetSphereColliders().size()));
        CHECK_EQUAL(b->GetInstanceID(), cloth->GetSphereColliders()[0].second.GetInstanceID());
        // The empty second capsule entry is kept as ID 0 and not dropped.
        CHECK_EQUAL(0, cloth->GetCapsuleColliders()[1].GetInstanceID());

        Cloth* doomed = NewTestObject<Cloth>(false);
        // The wrapper is fetched while the cloth is alive; the script object outlives the native
        // one.
        MonoObject* destroyed = Scripting::ScriptingWrapperFor(doomed);
        DestroySingleObject(doomed);
        // False comes from the self-collision getter, which never resolves its object; the
        // exception comes from a call that does.
        CHECK_EQUAL("False System.NullReferenceException: ", Probe("SelfCollisionOfDestroyed", Obj(destroyed)));
    }
}
