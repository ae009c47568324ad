/*
 * Exercises the physics internal calls from both ends: script probe classes call into the engine
 * and return their findings as one string, and native code calls the conversions directly. The
 * fixture registers the calls, installs the script support and reloads the assemblies before each
 * test, then removes the hooks. Two tests sweep all the physics classes, one for the thread check
 * and one for missing native functions, and their counts depend on each other. The last test needs
 * no scripts and works on the shared module manager, which it must put back.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Bindings/InternalCallCensus.h"
#include "Runtime/Bindings/RuntimeBindingsTestSupport.h"
#include "Runtime/Bindings/WorkerThreadSweep.h"
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/DynamicsBindings.h"
#include "Runtime/Dynamics/PhysicsModule.h"
#include "Runtime/Dynamics/PhysicsReports.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Modules/ModuleManager.h"
#include "Runtime/Modules/StaticModules.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include <set>
#include <string>

using namespace runtimebindingstest;

namespace
{
    // The module's calls, as the module manager registers them in the player.
    struct DynamicsBindingsFixture : scriptframetest::ScriptFrameFixture
    {
        // The order matters: the class callbacks have to be in place before the reload, or the
        // conversions would find no script classes.
        DynamicsBindingsFixture()
        {
            ExportDynamicsBindings();
            InstallDynamicsScriptSupport();
            // The module's script classes are looked up with each load.
            scope.Reload();
        }
        // The hooks are global, so they must not outlive the fixture.
        ~DynamicsBindingsFixture() override { UninstallDynamicsScriptSupport(); }

        // Runs one scenario of the script class PhysicMaterialProbe and returns its answer; adders
        // supply the script arguments in order.
        template<class... Adders>
        std::string MaterialProbe(const char* scenario, Adders... adders)
        {
            return ProbeOf("PhysicMaterialProbe", scenario, adders...);
        }

        std::string DescribeInScript(MonoObject* collision) { return ProbeOf("CollisionProbe", "Describe", Obj(collision)); }
    };

    // Does nothing; it serves to occupy slots in the module list in the last test.
    void DynamicsTestNoClasses(ClassRegistrationContext&) {}
}

SUITE(DynamicsBindingsTests)
{
    TEST_FIXTURE(DynamicsBindingsFixture, ScriptMaterials_AreNamedDefaultAndTranslateCombineModes)
    {
        CHECK_EQUAL("Ice|600|600|0|1|0|0", MaterialProbe("Create", Str("Ice")));
        // A null name reads back as empty, and the other values are the same as for a named
        // material.
        CHECK_EQUAL("|600|600|0|1|0|0", MaterialProbe("Create", Str(nullptr)));

        PhysicMaterial* material = NewTestObject<PhysicMaterial>(true);
        material->SetFrictionCombine(1);
        // Script and storage number the combine modes differently: 1 set through the API is stored
        // as 2, and the script read below must get 1 again.
        CHECK_EQUAL(2, material->GetStoredFrictionCombine());
        CHECK_EQUAL("600 1", MaterialProbe("Read", Obj(Scripting::ScriptingWrapperFor(material))));
    }

    TEST_FIXTURE(DynamicsBindingsFixture, WorkerThreadAndDestroyedMaterials_AreRefused)
    {
        PhysicMaterial* material = NewTestObject<PhysicMaterial>(true);
        const char* const message = "get_dynamicFriction can only be called from the main thread.\nConstructors and field initializers "
                                    "will be executed from the loading thread when loading a scene.\nDon't use this function in the "
                                    "constructor or field initializers, instead move initialization code to the Awake or Start function.";
        ExpectLogMessageTriggeredByTest(LogType_Error, message);
        CHECK_EQUAL(std::string("System.ArgumentException: ") + message,
                    MaterialProbe("OnWorker", Obj(Scripting::ScriptingWrapperFor(material))));

        PhysicMaterial* doomed = NewTestObject<PhysicMaterial>(false);
        // The wrapper is fetched while the material still exists, so the script is left holding an
        // object whose native side is gone.
        MonoObject* destroyed = Scripting::ScriptingWrapperFor(doomed);
        DestroySingleObject(doomed);
        CHECK_EQUAL("System.NullReferenceException: ", MaterialProbe("Read", Obj(destroyed)));
    }

    // Off the main thread every call raises before it looks at its object,
    // with its own member's name, and logs from its unit.
    TEST_FIXTURE(DynamicsBindingsFixture, WorkerThread_EveryCallNamesItsMemberAndLogsFromItsUnit)
    {
        struct Case
        {
            const char* classes;
            // A member that may be called from other threads and is therefore left out of the
            // expected count; empty when the classes have none.
            const char* anyThread;
            const char* answer;
            const char* unit;
        };
        // The counts follow from the table in EveryDeclaredCallResolves. The first group declares
        // 260 calls, less the exempt gravity getter makes 259; the five joint classes declare 18 +
        // 14 + 10 + 20 + 62 = 124. Adding a call changes both tests.
        const Case cases[] = {
            {"Physics RaycastHit ContactPoint PhysicMaterial Rigidbody ConstantForce Collider BoxCollider "
             "SphereCollider MeshCollider "
             "CapsuleCollider CharacterController WheelCollider Cloth",
             "Physics.INTERNAL_get_gravity", "259, 259 errors logged", NORVO_BINDINGS_UNIT("Dynamics")},
            {"Joint HingeJoint SpringJoint CharacterJoint ConfigurableJoint", "", "124, 124 errors logged",
             NORVO_BINDINGS_UNIT("Joints")},
        };
        for (const Case& test : cases)
        {
            const bindingstest::WorkerThreadSweep sweep = bindingstest::SweepFromWorker(test.classes, test.anyThread);
            CHECK_EQUAL(test.answer, sweep.answer);
            // Comparing whole sets also fails when a single call logs from a different unit.
            CHECK(sweep.units == std::set<std::string>{test.unit});
        }
    }

    TEST_FIXTURE(DynamicsBindingsFixture, ColliderFromInstanceId_AnswersOnlyColliders)
    {
        PhysicMaterial* material = NewTestObject<PhysicMaterial>(true);
        // Three ways to get null: the zero ID, a live object that is no collider, and a number
        // that belongs to no object.
        CHECK(ColliderFromInstanceId(0) == nullptr);
        CHECK(ColliderFromInstanceId(material->GetInstanceID()) == nullptr);
        CHECK(ColliderFromInstanceId(-123456) == nullptr);
    }

    TEST_FIXTURE(DynamicsBindingsFixture, ContactRecords_ReachScriptsAsTheReceivingSideSeesThem)
    {
        Norvo::GameObject& ground = Make("Ground");
        Norvo::GameObject& ball = Make("Ball");
        AddComponents(ground, "BoxCollider", nullptr);
        AddComponents(ball, "BoxCollider", nullptr);
        Collider* groundCollider = static_cast<Collider*>(ground.QueryComponentImplementation(BoxCollider::kClassID));
        Collider* ballCollider = static_cast<Collider*>(ball.QueryComponentImplementation(BoxCollider::kClassID));

        // One record is converted twice, once for each receiver. The ball is collider0 and so the
        // first side.
        Collision collision;
        collision.collider0 = ballCollider;
        collision.collider1 = groundCollider;
        collision.relativeVelocity = Vector3f(0, -2, 0);
        collision.impulse = Vector3f(0, 3, 0);
        ContactPoint point;
        point.normal = Vector3f(0, 1, 0);
        collision.contacts.push_back(point);

        PhysicsModule module;
        collision.deliveredToSecond = false;
        // The probe prints vector parts times 1000. The ball sees Ground as the other body, the
        // recorded velocity of -2 reversed to 2000, the impulse 3 as 3000 and the normal as
        // recorded.
        CHECK_EQUAL("0 2000 3000 Ground 1 1000 Ball>Ground", DescribeInScript(module.ConvertContactToMono(&collision)));
        collision.deliveredToSecond = true;
        // For the ground the names swap and the normal turns to -1000. The velocity keeps its
        // recorded sign, -2000, and the impulse is the same for both sides.
        CHECK_EQUAL("0 -2000 3000 Ball 1 -1000 Ground>Ball", DescribeInScript(module.ConvertContactToMono(&collision)));
        // A contact point names only colliders.
        CHECK(ColliderFromInstanceId(ballCollider->GetInstanceID()) == ballCollider);
        CHECK(ColliderFromInstanceId(ball.GetInstanceID()) == nullptr);
    }

    // Every internal call the physics classes declare, 384 in all, has its
    // native function once the module has registered its calls.
    TEST_FIXTURE(DynamicsBindingsFixture, EveryDeclaredCallResolves)
    {
        struct Case
        {
            const char* className;
            int count;
        };
        const Case cases[] = {
            {"PhysicMaterial", 15}, {"Rigidbody", 68},         {"ConstantForce", 8},
            {"Collider", 14},       {"BoxCollider", 4},        {"SphereCollider", 4},
            {"MeshCollider", 4},    {"CapsuleCollider", 8},    {"Physics", 42},
            {"RaycastHit", 1},      {"WheelCollider", 30},     {"CharacterController", 19},
            {"Joint", 18},          {"HingeJoint", 14},        {"SpringJoint", 10},
            {"CharacterJoint", 20}, {"ConfigurableJoint", 62}, {"Cloth", 42},
            {"ContactPoint", 1},
        };
        int total = 0;
        for (const Case& c : cases)
        {
            // An empty answer means the census found no problem with the class, including its
            // number of calls.
            CHECK_EQUAL("", bindingstest::CensusProblem("NorvoEngine", c.className, c.count));
            total += c.count;
        }
        // Keeps the table honest: the 260 calls outside the joints and the 124 of the joints make
        // 384.
        CHECK_EQUAL(384, total);
    }

    TEST(RegisterModule_WithAFullModuleList_IsReported)
    {
        ModuleManager& manager = ModuleManager::Get();
        // The manager is a shared singleton, so the whole object is copied and assigned back at
        // the end; otherwise later tests would meet a full list.
        const ModuleManager saved = manager;
        while (manager.m_RegisterClassesCallbacks.GetNumRegistered() < uint32_t(manager.m_RegisterClassesCallbacks.kMaxCallback))
            manager.m_RegisterClassesCallbacks.Register(&DynamicsTestNoClasses);
        ExpectLogMessageTriggeredByTest(LogType_Error, "Callback registration failed. Increase kMaxCallback.");
        RegisterModule_Physics();
        // The class callback finds no room and logs the error, but the internal calls have a list
        // of their own and must still be registered.
        CHECK(manager.m_InternalCallCallbacks.IsRegistered(&RegisterModuleICalls_Physics));
        manager = saved;
    }
}
