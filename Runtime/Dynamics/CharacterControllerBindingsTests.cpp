#include <UnitTest++/UnitTest++.h>
#include "Runtime/Bindings/RuntimeBindingsTestSupport.h"
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/CharacterController.h"
#include "Runtime/Dynamics/DynamicsBindings.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include <string>

using namespace runtimebindingstest;

namespace
{
    // Controllers outside any game object: they never get a capsule.
    struct CharacterBindingsFixture : scriptframetest::ScriptFrameFixture
    {
        CharacterBindingsFixture()
        {
            ExportDynamicsBindings();
            InstallDynamicsScriptSupport();
            scope.Reload();
        }
        ~CharacterBindingsFixture() override { UninstallDynamicsScriptSupport(); }

        template<class... Adders>
        std::string Probe(const char* scenario, Adders... adders)
        {
            return ProbeOf("CharacterControllerProbe", scenario, adders...);
        }
    };
}

SUITE(CharacterControllerBindingsTests)
{
    TEST_FIXTURE(CharacterBindingsFixture, Properties_AreStoredClampedAndMovesWithoutCapsuleReturnZero)
    {
        CharacterController* controller = NewTestObject<CharacterController>(true);
        ExpectLogMessageTriggeredByTest(LogType_Error, "Step offset can't be negative");
        CHECK_EQUAL("0 400 3000 60000 50 1000 False 0 False 0 0", Probe("Stored", Obj(Scripting::ScriptingWrapperFor(controller))));
        CHECK_EQUAL(0.0F, controller->GetStepOffset());
        CHECK(!controller->GetDetectCollisions());

        CharacterController* doomed = NewTestObject<CharacterController>(false);
        MonoObject* destroyed = Scripting::ScriptingWrapperFor(doomed);
        DestroySingleObject(doomed);
        CHECK_EQUAL("System.NullReferenceException: ", Probe("Destroyed", Obj(destroyed)));
    }

    TEST_FIXTURE(CharacterBindingsFixture, HitRecords_ReachScriptsWithEveryField)
    {
        CharacterController* controller = NewTestObject<CharacterController>(true);
        BoxCollider* wall = NewTestObject<BoxCollider>(true);
        CharacterController::ColliderHitRecord hit;
        hit.collider = wall;
        hit.point = Vector3f(1.5F, 0, 0);
        hit.normal = Vector3f(0, -1, 0);
        hit.moveDirection = Vector3f(0, 0, 0.25F);
        hit.moveLength = 2.0F;
        MonoObject* record = ControllerColliderHitToScript(*controller, hit);
        CHECK_EQUAL("True BoxCollider 1500 -1000 250 2000", ProbeOf("ControllerColliderHitProbe", "Describe", Obj(record)));
        hit.collider = nullptr;
        CHECK_EQUAL("True none 1500 -1000 250 2000",
                    ProbeOf("ControllerColliderHitProbe", "Describe", Obj(ControllerColliderHitToScript(*controller, hit))));
    }
}
