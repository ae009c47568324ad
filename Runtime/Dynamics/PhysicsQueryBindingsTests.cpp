/*
 * Drives the physics script calls through managed probes and compares the text each probe returns
 * with what the native scene must give. The fixture makes sure there is a physics manager,
 * registers the calls and places two boxes. A test then adds objects of its own, hands their
 * script wrappers to a named probe scenario and often checks the native components afterwards.
 * Lengths, heights and speeds come back in thousandths, so 1.5 reads as 1500. Objects made through
 * Place are destroyed by the fixture, so a test may destroy their components but not the objects
 * themselves.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Bindings/RuntimeBindingsTestSupport.h"
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/CapsuleCollider.h"
#include "Runtime/Dynamics/ConstantForce.h"
#include "Runtime/Dynamics/CookingTestMeshes.h"
#include "Runtime/Dynamics/DynamicsBindings.h"
#include "Runtime/Dynamics/HingeJoint.h"
#include "Runtime/Dynamics/MeshCollider.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PhysicsModule.h"
#include "Runtime/Dynamics/PhysicsTestSupport.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Interfaces/IPhysics.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Testing/NativeTestReporter.h"

#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include <string>

using namespace runtimebindingstest;

namespace
{
    // Two boxes along +Z ("Near" at z 2, "Far" at z 6) in a world of the
    // test's own, and the module's calls as the player registers them.
    struct PhysicsScriptFixture : scriptframetest::ScriptFrameFixture
    {
        PhysicsScriptFixture()
        {
            // A manager already in the context is used as it is. ownManager then stays null, and
            // the destructor leaves the context entry alone.
            if (GetPhysicsManagerPtr() == nullptr)
            {
                ownManager = NewTestObject<PhysicsManager>(true);
                SetManagerPtrInContext(ManagerContext::kPhysicsManager, ownManager);
            }
            // Calls and script support are registered before the scope reloads and before any
            // probe can run.
            ExportDynamicsBindings();
            InstallDynamicsScriptSupport();
            scope.Reload();
            // Near is placed first, so it is made[0]; several tests fetch its collider through
            // that index.
            Place("Near", Vector3f(0, 0, 2), "BoxCollider");
            Place("Far", Vector3f(0, 0, 6), "BoxCollider");
        }
        ~PhysicsScriptFixture() override
        {
            UninstallDynamicsScriptSupport();
            // The objects go while the manager is still in the context, because their colliders
            // and bodies belong to its world. The context entry is cleared last.
            for (Norvo::GameObject* placed : made)
                DestroyGameObjectHierarchy(*placed);
            // Cleared only if the entry is still this fixture's manager, so one that a test put in
            // its place is not dropped.
            if (ownManager != nullptr && GetManagerPtrFromContext(ManagerContext::kPhysicsManager) == ownManager)
                SetManagerPtrInContext(ManagerContext::kPhysicsManager, nullptr);
        }
        Norvo::GameObject& Place(const char* name, const Vector3f& position, const char* component, const char* second = nullptr)
        {
            Norvo::GameObject& gameObject = CreateGameObject(name, "Transform", nullptr);
            gameObject.GetTransformPtr()->SetPosition(position);
            // The component list ends at the first null. Without a second component, that argument
            // already ends it.
            AddComponents(gameObject, component, second, nullptr);
            // The destructor dereferences each pointer kept here, so an object in this list has to
            // live until then.
            made.push_back(&gameObject);
            return gameObject;
        }
        template<class... Adders>
        std::string QueryProbe(const char* scenario, Adders... adders)
        {
            return ProbeOf("PhysicsQueryProbe", scenario, adders...);
        }

        physicstest::ScopedPhysicsServices services;
        PhysicsManager* ownManager = nullptr;
        std::vector<Norvo::GameObject*> made;
    };
}

SUITE(PhysicsQueryBindingsTests)
{
    TEST_FIXTURE(PhysicsScriptFixture, ScriptRaycastHit_HasTheEngineLayoutWithTheColliderAt40)
    {
        MonoClass* hit = OptionalType("NorvoEngine.dll", "NorvoEngine", "RaycastHit");
        REQUIRE CHECK(hit != nullptr);
        // Three floats each for point and normal, four bytes each for face ID and distance, and
        // two floats for the UV fill 40 bytes. The collider reference adds 8, which makes 48 on a
        // 64-bit player.
        CHECK_EQUAL(48, mono_class_value_size(hit, nullptr));
        // Mono counts a field's offset from the start of the boxed object, even for a value type.
        // With a 16-byte header m_Normal is reported at 28, and taking the header off gives the 12
        // that native code uses.
        const int header = int(sizeof(MonoObject));
        struct Field
        {
            const char* name;
            int offset;
        } fields[] = {{"m_Point", 0}, {"m_Normal", 12}, {"m_FaceID", 24}, {"m_Distance", 28}, {"m_UV", 32}, {"m_Collider", 40}};
        for (const Field& field : fields)
        {
            MonoClassField* managed = mono_class_get_field_from_name(hit, field.name);
            REQUIRE CHECK(managed != nullptr);
            CHECK_EQUAL(field.offset, int(mono_field_get_offset(managed)) - header);
        }
    }

    TEST_FIXTURE(PhysicsScriptFixture, QueriesHandHitsToScriptsWithTheirColliders)
    {
        // The near faces lie half a metre before the centres, at 1.5 and 5.5. The call writes just
        // the two elements it has hits for, so the last two still show -3 and -4 with no collider.
        CHECK_EQUAL("2 Near:1500 Far:5500 null:-3000 null:-4000", QueryProbe("NonAllocKeepsTheRest"));
        CHECK_EQUAL("2 0 0", QueryProbe("RaycastAllByDirection"));
        // After a miss the record names no collider, so a hit left over from an earlier call
        // cannot pass for a new one.
        CHECK_EQUAL("True Near 1500 -1 | False null", QueryProbe("RaycastFillsAndAMissClears"));
        CHECK_EQUAL("2 1 True True False", QueryProbe("OverlapsAndChecks"));
    }

    TEST_FIXTURE(PhysicsScriptFixture, ManyNonAllocCalls_WhileTheCollectorRuns_NameTheRightColliders)
    {
        CHECK_EQUAL("0", QueryProbe("ManyNonAllocCalls"));
    }

    TEST_FIXTURE(PhysicsScriptFixture, Gravity_IsReadFromAWorkerButSetOnlyOnTheMainThread)
    {
        const char* const message = "INTERNAL_set_gravity can only be called from the main thread.\nConstructors and field initializers "
                                    "will be executed from the loading thread when loading a scene.\nDon't use this function in the "
                                    "constructor or field initializers, instead move initialization code to the Awake or Start function.";
        // The expected error is registered before the probe runs, because the probe is what logs
        // it. The same text comes back a second time as the message of the exception the script
        // catches.
        ExpectLogMessageTriggeredByTest(LogType_Error, message);
        CHECK_EQUAL(std::string("-9810 | System.ArgumentException: ") + message, QueryProbe("GravityOnAWorker"));
        // Read from the native side: the refused call must have left gravity as it was, the same
        // value the worker read as -9810.
        CHECK_CLOSE(-9.81F, GetPhysicsManager().GetGravity().y, 1e-5F);
        CHECK_EQUAL("1 100 000", QueryProbe("Settings"));
    }

    TEST_FIXTURE(PhysicsScriptFixture, BodyAndConstantForceCalls_ReachTheComponents)
    {
        // Ten metres along X keeps the body clear of the two boxes, so the step below is free of
        // contacts.
        Norvo::GameObject& object = Place("Pushed", Vector3f(10, 0, 0), "Rigidbody", "ConstantForce");
        Rigidbody& body = *static_cast<Rigidbody*>(object.QueryComponentImplementation(Rigidbody::kClassID));
        MonoObject* script = Scripting::ScriptingWrapperFor(&body);
        CHECK_EQUAL("100 0 False null 0 False", QueryProbe("Body", Obj(script)));
        // The velocity change waits for the next step.
        CHECK_EQUAL(0.0F, body.GetVelocity().z);
        // One step applies the pending velocity change. The Force probe runs after it, so the
        // force that probe sets has no part in the 2 m/s.
        GetPhysicsManager().FixedUpdate();
        CHECK_CLOSE(2.0F, body.GetVelocity().z, 1e-4F);

        ConstantForce& force = *static_cast<ConstantForce*>(object.QueryComponentImplementation(ConstantForce::kClassID));
        CHECK_EQUAL("3000 9000 0", QueryProbe("Force", Obj(Scripting::ScriptingWrapperFor(&force))));
        CHECK(force.GetRelativeTorque() == Vector3f(1, 2, 3));
    }

    TEST_FIXTURE(PhysicsScriptFixture, ColliderCalls_ReadStoredFieldsAndMakeAnOwnMaterialOnce)
    {
        Norvo::GameObject& capsuleObject = Place("Capsule", Vector3f(20, 0, 0), "CapsuleCollider");
        MonoObject* capsule = Scripting::ScriptingWrapperFor(capsuleObject.QueryComponentImplementation(CapsuleCollider::kClassID));
        // The material read back is named after the default one with "(Instance)" added, which
        // marks it as the collider's own rather than the shared default.
        CHECK_EQUAL("True Default (Instance) True True", QueryProbe("ColliderMaterials", Obj(capsule)));
        CHECK_EQUAL("5 3000 True True", QueryProbe("CapsuleFields", Obj(capsule)));

        MonoObject* near = Scripting::ScriptingWrapperFor(made[0]->QueryComponentImplementation(BoxCollider::kClassID));
        CHECK_EQUAL("True True 1500 | False True 3000 2000", QueryProbe("ColliderRaycast", Obj(near)));
    }

    TEST_FIXTURE(PhysicsScriptFixture, MeshColliderCalls_ReachTheCollider)
    {
        Norvo::GameObject& object = Place("Mesh", Vector3f(30, 0, 0), "MeshCollider");
        MonoObject* collider = Scripting::ScriptingWrapperFor(object.QueryComponentImplementation(MeshCollider::kClassID));
        // Registered ahead of the probe, which is what provokes the error on this collider that
        // was never made convex.
        ExpectLogMessageTriggeredByTest(LogType_Error, "Triggers on concave MeshColliders are not supported");
        CHECK_EQUAL("True False True True", QueryProbe("MeshColliderFields", Obj(collider)));
    }
    TEST_FIXTURE(PhysicsScriptFixture, CallsOnNullOrDestroyedObjects_RaiseTheNullReferenceException)
    {
        Norvo::GameObject& object = Place("Gone", Vector3f(40, 0, 0), "Rigidbody", "ConstantForce");
        AddComponents(object, "BoxCollider", "MeshCollider", "HingeJoint", nullptr);
        // The order matters twice: the probe receives the wrappers in this order, and the
        // backwards loop below destroys the body last.
        const int classes[] = {Rigidbody::kClassID, ConstantForce::kClassID, BoxCollider::kClassID, MeshCollider::kClassID, HingeJoint::kClassID};
        MonoObject* stale[5];
        for (int i = 0; i < 5; ++i)
        {
            Object* component = object.QueryComponentImplementation(classes[i]);
            REQUIRE CHECK(component != nullptr);
            // The wrapper is fetched while the component still exists, so the script ends up
            // holding a reference to an object that is gone.
            stale[i] = Scripting::ScriptingWrapperFor(component);
        }
        // The joint and the colliders go before the body they need.
        for (int i = 4; i >= 0; --i)
            DestroyObjectHighLevel(object.QueryComponentImplementation(classes[i]));

        std::string expected;
        // The probe makes 13 calls, and each must add one exception with an empty message. A call
        // added to or taken from the probe changes this count.
        for (int i = 0; i < 13; ++i)
            expected += std::string(i > 0 ? " | " : "") + "System.NullReferenceException: ";
        CHECK_EQUAL(expected, QueryProbe("MissingObjects", Obj(stale[0]), Obj(stale[1]), Obj(stale[2]), Obj(stale[3]), Obj(stale[4])));
        MonoObject* near = Scripting::ScriptingWrapperFor(made[0]->QueryComponentImplementation(BoxCollider::kClassID));
        // The collider itself is alive here and the arguments are null, so the exceptions come
        // from checking the arguments and not the receiver.
        CHECK_EQUAL("System.NullReferenceException:  | System.NullReferenceException:  | 0", QueryProbe("NullArguments", Obj(near)));
    }

    // A script's collider.Raycast meets every kind of collider where the
    // world's ray does: boxes, spheres, capsules, convex and triangle
    // meshes, each a metre across with its top at height 1.
    TEST_FIXTURE(PhysicsScriptFixture, ColliderRaycast_HitsEveryColliderKindWherePhysicsRaycastDoes)
    {
        // One mesh serves both the Hull and the Crate; only the convex flag tells the two apart.
        Mesh& cube = *NewTestObject<Mesh>(true);
        FillUnitCube(cube);
        struct Case
        {
            const char* name;
            const char* component;
            bool convex;
            // After the hit flag come the distance and the height of the point. The ray starts at
            // height 10 and meets a top at 1 after 9 m, hence 9000 1000. The hull's margin lifts
            // its top to 1.04, hence 8960 1040.
            const char* hit;
        };
        // The hull keeps the world layer's convex margin of 4 cm, met exactly.
        const Case cases[] = {
            {"Box", "BoxCollider", false, "True 9000 1000 1000 True"},
            {"Ball", "SphereCollider", false, "True 9000 1000 1000 True"},
            {"Pill", "CapsuleCollider", false, "True 9000 1000 1000 True"},
            {"Hull", "MeshCollider", true, "True 8960 1040 1000 True"},
            {"Crate", "MeshCollider", false, "True 9000 1000 1000 True"},
        };
        // Colliders a metre wide stand 5 m apart, so a ray straight down at one x can meet only
        // the collider placed there.
        float x = 20.0F;
        for (const Case& test : cases)
        {
            Norvo::GameObject& placed = Place(test.name, Vector3f(x, 0.5F, 0), test.component);
            // Asking for the base class ID finds whichever collider kind was added; the cast below
            // then picks out the mesh colliders.
            Collider* collider = static_cast<Collider*>(placed.QueryComponentImplementation(Collider::kClassID));
            if (MeshCollider* mesh = dynamic_cast<MeshCollider*>(collider))
            {
                // The flag is set while the collider has no mesh yet, so the mesh arrives with its
                // form already chosen.
                mesh->SetConvex(test.convex);
                mesh->SetSharedMesh(PPtr<Mesh>(&cube));
            }
            const std::string name = test.name;
            // The same expected text stands for both answers, so the test fails as soon as the
            // collider's own raycast and the world's differ.
            CHECK_EQUAL(name + " own:" + test.hit + " world:" + test.hit,
                        ProbeOf("ColliderRaycastProbe", "DownOnto", Obj(Scripting::ScriptingWrapperFor(collider)),
                                Float(x), Float(0.0F)));
            x += 5.0F;
        }
        // Beside the collider both miss.
        Collider* box = static_cast<Collider*>(made.back()->QueryComponentImplementation(Collider::kClassID));
        // The last object placed is the Crate at x 40. The loop has moved x on to 45, so this ray
        // falls at 48, well clear of it.
        CHECK_EQUAL("Crate own:False world:False",
                    ProbeOf("ColliderRaycastProbe", "DownOnto", Obj(Scripting::ScriptingWrapperFor(box)),
                            Float(x + 3.0F), Float(0.0F)));
    }

    // A ball meeting the ground at 5 m/s tells its script so: the relative
    // velocity is the one before the step's solver stopped the ball.
    TEST_FIXTURE(PhysicsScriptFixture, OnCollisionEnter_ReadsTheImpactSpeedBeforeTheSolver)
    {
        // The module hands scripts their collision records, as in the player.
        const bool ownModule = GetIPhysics() == nullptr;
        // The module is started only if none is running, and the same flag decides at the end
        // whether to shut it down.
        if (ownModule)
            InitializePhysicsModule();
        Norvo::GameObject& ground = Place("Ground", Vector3f(40, 0, 0), "BoxCollider");
        static_cast<BoxCollider*>(ground.QueryComponentImplementation(BoxCollider::kClassID))
            ->SetSize(Vector3f(10, 1, 10));
        // The ground's top is at 0.5 and the ball's underside at 0.7. The 0.2 m between them takes
        // 0.04 s at 5 m/s.
        Norvo::GameObject& ball = Place("Ball", Vector3f(40, 1.2F, 0), "SphereCollider", "Rigidbody");
        Rigidbody& body = *static_cast<Rigidbody*>(ball.QueryComponentImplementation(Rigidbody::kClassID));
        // Without gravity the ball keeps exactly 5 m/s until it lands, so the script must read
        // exactly 5000.
        body.SetUseGravity(false);
        body.SetVelocity(Vector3f(0, -5, 0));
        AddScript(ball, "ImpactLogger");
        // The result is dropped on purpose: it takes away anything logged while the script was
        // added, so the loop sees only later messages.
        Calls();
        std::string seen;
        // Stops at the first message. The limit of 20 steps turns a missing message into a failed
        // comparison instead of an endless loop.
        for (int step = 0; step < 20 && seen.empty(); ++step)
        {
            GetPhysicsManager().FixedUpdate();
            seen = Calls();
        }
        CHECK_EQUAL("impact 5000 Ground", seen);
        // The ball has nearly stopped by now, which shows that the 5000 above cannot have been
        // read from the velocities after the step.
        CHECK(Magnitude(body.GetVelocity()) < 1.0F);
        if (ownModule)
            CleanupPhysicsModule();
    }
}
