#include <UnitTest++/UnitTest++.h>
#include "Runtime/Bindings/RuntimeBindingsTestSupport.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/DynamicsBindings.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PhysicsTestSupport.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/WheelCollider.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include <string>

using namespace runtimebindingstest;

namespace
{
    // A physics scene under the script frame; the services outlive every object.
    struct WheelBindingsFixture : physicstest::ScopedPhysicsServices, physicstest::ScopedWorldReceiver, scriptframetest::ScriptFrameFixture
    {
        WheelBindingsFixture()
        {
            if (GetPhysicsManagerPtr() == nullptr)
            {
                ownManager = NewTestObject<PhysicsManager>(true);
                SetManagerPtrInContext(ManagerContext::kPhysicsManager, ownManager);
            }
            ExportDynamicsBindings();
            InstallDynamicsScriptSupport();
            scope.Reload();
        }
        ~WheelBindingsFixture() override
        {
            UninstallDynamicsScriptSupport();
            if (ownManager != nullptr && GetManagerPtrFromContext(ManagerContext::kPhysicsManager) == ownManager)
                SetManagerPtrInContext(ManagerContext::kPhysicsManager, nullptr);
        }
        Norvo::GameObject& Placed(const char* name, const Vector3f& at, const char* component, Norvo::GameObject* parent = nullptr)
        {
            Norvo::GameObject& gameObject = Make(name, true, parent);
            gameObject.GetTransformPtr()->SetPosition(at);
            AddComponents(gameObject, component, nullptr);
            return gameObject;
        }
        MonoObject* Wrapper(Norvo::GameObject& gameObject)
        {
            return Scripting::ScriptingWrapperFor(gameObject.QueryComponentImplementation(WheelCollider::kClassID));
        }
        template<class... Adders>
        std::string Probe(const char* scenario, Adders... adders)
        {
            return ProbeOf("WheelColliderProbe", scenario, adders...);
        }
        PhysicsManager* ownManager = nullptr;
    };
}

SUITE(WheelColliderBindingsTests)
{
    TEST_FIXTURE(WheelBindingsFixture, Properties_AreStoredClampedAndDriveValuesNeedASlot)
    {
        WheelCollider* wheel = NewTestObject<WheelCollider>(true);
        MonoObject* script = Scripting::ScriptingWrapperFor(wheel);
        CHECK_EQUAL("1000 1 450 500 2000000 250 2000 400 750 0 0 False 0 0", Probe("Stored", Obj(script)));
        CHECK_EQUAL("0 1000 False 5000", Probe("InTheAir", Obj(script)));

        WheelCollider* doomed = NewTestObject<WheelCollider>(false);
        MonoObject* destroyed = Scripting::ScriptingWrapperFor(doomed);
        DestroySingleObject(doomed);
        CHECK_EQUAL("System.NullReferenceException: ", Probe("Destroyed", Obj(destroyed)));
    }

    TEST_FIXTURE(WheelBindingsFixture, LiveWheel_SteersAndReportsItsGround)
    {
        Norvo::GameObject& ground = Placed("Ground", Vector3f(0, -1, 0), "BoxCollider");
        ground.GetTransformPtr()->SetLocalScale(Vector3f(100, 2, 100));
        Norvo::GameObject& car = Placed("Car", Vector3f(0, 0.9F, 0), "Rigidbody");
        static_cast<Rigidbody*>(car.QueryComponentImplementation(Rigidbody::kClassID))->SetIsKinematic(true);
        Norvo::GameObject& wheel = Placed("Wheel", Vector3f(0, 0.6F, 0), "WheelCollider", &car);
        CHECK_EQUAL("360000", Probe("Steer", Obj(Wrapper(wheel))));
        GetPhysicsManager().FixedUpdate();
        CHECK_EQUAL("True BoxCollider 1000 True True", Probe("Grounded", Obj(Wrapper(wheel))));
    }

    TEST_FIXTURE(WheelBindingsFixture, PropertySetToItsOwnValue_StillWakesTheCar)
    {
        Norvo::GameObject& car = Placed("Car", Vector3f(0, 0.9F, 0), "Rigidbody");
        Norvo::GameObject& wheel = Placed("Wheel", Vector3f(0, 0.6F, 0), "WheelCollider", &car);
        CHECK_EQUAL("AAAAAAAAA", Probe("SetUnchanged", Obj(Wrapper(wheel))));
    }
}
