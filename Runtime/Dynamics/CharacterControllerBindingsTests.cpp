/*
 * Checks the script side of the character controller by running scenarios in managed probe classes
 * and comparing the text they answer. One fixture offers only the script frame, for stored
 * properties and hit records; the other adds physics services and a world, so that controllers get
 * capsules and can touch things. Native objects reach the probes through their script wrappers,
 * and the tests then read the native side as well to see that both agree.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Bindings/RuntimeBindingsTestSupport.h"
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/CharacterController.h"
#include "Runtime/Dynamics/DynamicsBindings.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PhysicsTestSupport.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include <string>

using namespace runtimebindingstest;

namespace
{
    // Controllers outside any game object: they never get a capsule.
    struct CharacterBindingsFixture : scriptframetest::ScriptFrameFixture
    {
        // The reload comes last, so the scripts it brings up find the calls and the script support
        // already in place.
        CharacterBindingsFixture()
        {
            ExportDynamicsBindings();
            InstallDynamicsScriptSupport();
            scope.Reload();
        }
        // Runs before the base fixture is torn down, so the support is taken out while the script
        // frame still exists.
        ~CharacterBindingsFixture() override { UninstallDynamicsScriptSupport(); }

        // Runs one scenario of the probe class; each adder supplies one argument. An exception
        // thrown by the script comes back as text too, so a test can compare it like any other
        // answer.
        template<class... Adders>
        std::string Probe(const char* scenario, Adders... adders)
        {
            return ProbeOf("CharacterControllerProbe", scenario, adders...);
        }
    };
}

namespace
{
    // A physics scene under the script frame; the services outlive every object.
    struct CharacterScriptSceneFixture : physicstest::ScopedPhysicsServices, physicstest::ScopedWorldReceiver, CharacterBindingsFixture
    {
        // Bases are built in the order listed and destroyed in reverse, so that order is what
        // keeps the services alive longest.
        CharacterScriptSceneFixture()
        {
            // A manager that is already registered is used as it is, and ownManager then stays
            // null.
            if (GetPhysicsManagerPtr() == nullptr)
            {
                ownManager = NewTestObject<PhysicsManager>(true);
                SetManagerPtrInContext(ManagerContext::kPhysicsManager, ownManager);
            }
        }
        ~CharacterScriptSceneFixture() override
        {
            // Clears the slot only if it still holds the manager made here, so one registered by
            // other code is left alone.
            if (ownManager != nullptr && GetManagerPtrFromContext(ManagerContext::kPhysicsManager) == ownManager)
                SetManagerPtrInContext(ManagerContext::kPhysicsManager, nullptr);
        }
        // Position and scale are set before the component is added, so a collider is created at
        // its final place and size and sees no teleport or rescale.
        Norvo::GameObject& Placed(const char* name, const Vector3f& at, const Vector3f& scale, const char* component)
        {
            Norvo::GameObject& gameObject = Make(name);
            Transform& transform = *gameObject.GetTransformPtr();
            transform.SetPosition(at);
            transform.SetLocalScale(scale);
            AddComponents(gameObject, component, nullptr);
            return gameObject;
        }
        PhysicsManager* ownManager = nullptr;
    };
}

SUITE(CharacterControllerBindingsTests)
{
    TEST_FIXTURE(CharacterBindingsFixture, Properties_AreStoredClampedAndMovesWithoutCapsuleReturnZero)
    {
        CharacterController* controller = NewTestObject<CharacterController>(true);
        // Announced before the probe runs, because the error is logged while the script is setting
        // the value.
        ExpectLogMessageTriggeredByTest(LogType_Error, "Step offset can't be negative");
        CHECK_EQUAL("0 400 3000 60000 50 1000 False 0 False 0 0", Probe("Stored", Obj(Scripting::ScriptingWrapperFor(controller))));
        CHECK_EQUAL(0.0F, controller->GetStepOffset());
        CHECK(!controller->GetDetectCollisions());

        CharacterController* doomed = NewTestObject<CharacterController>(false);
        // The wrapper is fetched while the native object is alive. It outlives that object, and
        // using it afterwards must raise an exception in the script instead of reaching freed
        // memory.
        MonoObject* destroyed = Scripting::ScriptingWrapperFor(doomed);
        DestroySingleObject(doomed);
        CHECK_EQUAL("System.NullReferenceException: ", Probe("Destroyed", Obj(destroyed)));
    }

    TEST_FIXTURE(CharacterBindingsFixture, HitRecords_ReachScriptsWithEveryField)
    {
        CharacterController* controller = NewTestObject<CharacterController>(true);
        BoxCollider* wall = NewTestObject<BoxCollider>(true);
        // Each vector has one nonzero component with its own value, so mixed-up fields would show.
        // The probe prints thousandths: 1.5 becomes 1500 and 0.25 becomes 250.
        CharacterController::ColliderHitRecord hit;
        hit.collider = wall;
        hit.point = Vector3f(1.5F, 0, 0);
        hit.normal = Vector3f(0, -1, 0);
        hit.moveDirection = Vector3f(0, 0, 0.25F);
        hit.moveLength = 2.0F;
        MonoObject* record = ControllerColliderHitToScript(*controller, hit);
        CHECK_EQUAL("True BoxCollider 1500 -1000 250 2000", ProbeOf("ControllerColliderHitProbe", "Describe", Obj(record)));
        // A hit without a collider is still a valid record: only the name changes.
        hit.collider = nullptr;
        CHECK_EQUAL("True none 1500 -1000 250 2000",
                    ProbeOf("ControllerColliderHitProbe", "Describe", Obj(ControllerColliderHitToScript(*controller, hit))));
    }

    TEST_FIXTURE(CharacterScriptSceneFixture, StepOffsetRefused_NamesTheCylinderAndRadiusThatMakeTheLimit)
    {
        Norvo::GameObject& hero = Placed("Hero", Vector3f(0, 1, 0), Vector3f(1, 0.5F, 1), "CharacterController");
        CharacterController& controller = *static_cast<CharacterController*>(hero.QueryComponentImplementation(CharacterController::kClassID));
        controller.SetRadius(0.3F);
        // The limit uses world sizes: height 2 at scale 0.5 is 1, less two radii of 0.3 leaves a
        // cylinder of 0.4, so at most 0.4 + 0.6 = 1.0 is accepted. The answer 1800 shows that 1.8
        // stays stored even though the capsule is refused.
        ExpectLogMessageTriggeredByTest(LogType_Error, "Step Offset must be less or equal to 0.400000 + 0.300000 * 2");
        CHECK_EQUAL("1800", Probe("TallStep", Obj(Scripting::ScriptingWrapperFor(&controller))));
        CHECK(controller.GetController() == nullptr);
    }

    TEST_FIXTURE(CharacterScriptSceneFixture, ScriptsHandlingTheMessage_HearOfEveryWallTouched)
    {
        Placed("Ground", Vector3f(0, -1, 0), Vector3f(100, 2, 100), "BoxCollider");
        Placed("Wall", Vector3f(1.5F, 2, 0), Vector3f(1, 4, 10), "BoxCollider");
        Norvo::GameObject& hero = Placed("Hero", Vector3f(0, 1.1F, 0), Vector3f(1, 1, 1), "CharacterController");
        CharacterController& controller = *static_cast<CharacterController*>(hero.QueryComponentImplementation(CharacterController::kClassID));
        controller.SetRadius(0.3F);
        AddScript(hero, "ControllerHitReporter");
        // Throws away whatever was reported so far, so the last check sees the move alone.
        Calls();
        // The wall's near face is at x = 1, which blocks the 2 units sideways (1). The hero starts
        // 0.02 above its resting height of 1.08, so moving down 0.05 also lands it (4).
        CHECK_EQUAL(1 | 4, controller.Move(Vector3f(2, -0.05F, 0)));
        CHECK_EQUAL("Hit:Hero Wall Wall n=-1000", Calls());
    }
}
