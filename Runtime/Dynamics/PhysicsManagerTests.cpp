/*
 * Runs a physics manager against real services and a fake or real world, in two suites. The first
 * covers stored settings: defaults, reading an older form, clamping and the layer matrix. The
 * second covers what the manager does to the world: starting services, stepping bodies,
 * interpolating poses, waiting for particle jobs and rebuilding the scene. Each fixture brings up
 * the services and a world receiver before it makes its manager. An expected log message is
 * announced before the call that logs it, and tests that change gravity put the old value back.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Serialize/testing/ReadStoredFormSafely.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Dynamics/PhysicsTestSupport.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include <vector>

namespace
{
    // Members are built in the order of their declaration and before the constructor body, so the
    // services and the receiver exist by the time the manager is created. Moving the creation into
    // an earlier member's initializer would break that.
    struct PhysicsManagerFixture : TestFixtureBase
    {
        PhysicsManagerFixture() { manager = NewTestObject<PhysicsManager>(true); }
        physicstest::ScopedPhysicsServices services;
        physicstest::ScopedWorldReceiver receiver;
        PhysicsManager* manager;
    };

    // An older stored form: the bounce threshold under its misspelt name
    // and a matrix of only five words.
    struct StoredOldPhysicsSettings
    {
        // The values differ from the manager's defaults, so a field that was not read would show
        // up as the default.
        Vector3f m_Gravity = Vector3f(0, -3, 0);
        float m_BounceTreshold = 4.5f;
        float m_SleepThreshold = 0.25f;
        // Zero is not an accepted offset: the read logs an error and the manager ends up with
        // 0.01.
        float m_DefaultContactOffset = 0.0f;
        // One above the upper bound, so reading it must give 100.
        int m_SolverIterationCount = 101;
        bool m_RaycastsHitTriggers = false;
        bool m_EnableAdaptiveForce = true;
        std::vector<uint32_t> m_LayerCollisionMatrix = {1, 2, 3, 4, 5};

        // The strings are the keys the manager has to look up when it reads this form, so they
        // keep the old spelling even where the manager's getters use other names.
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.SetVersion(1);
            transfer.Transfer(m_Gravity, "m_Gravity");
            transfer.Transfer(m_BounceTreshold, "m_BounceTreshold");
            transfer.Transfer(m_SleepThreshold, "m_SleepThreshold");
            transfer.Transfer(m_DefaultContactOffset, "m_DefaultContactOffset");
            transfer.Transfer(m_SolverIterationCount, "m_SolverIterationCount");
            transfer.Transfer(m_RaycastsHitTriggers, "m_RaycastsHitTriggers");
            transfer.Transfer(m_EnableAdaptiveForce, "m_EnableAdaptiveForce");
            // The two bools before this can leave the stream between word boundaries, so it is
            // aligned before the array of 32-bit words.
            transfer.Align();
            transfer.Transfer(m_LayerCollisionMatrix, "m_LayerCollisionMatrix");
        }
    };
}

SUITE(PhysicsManagerTests)
{
    TEST_FIXTURE(PhysicsManagerFixture, NewManager_HasTheProjectDefaults)
    {
        CHECK(manager->GetGravity() == Vector3f(0, -9.81f, 0));
        CHECK_EQUAL(2.0f, manager->GetBounceThreshold());
        CHECK_EQUAL(0.005f, manager->GetSleepThreshold());
        CHECK_EQUAL(0.01f, manager->GetDefaultContactOffset());
        CHECK_EQUAL(6, manager->GetSolverIterationCount());
        CHECK(manager->GetQueriesHitTriggers());
        CHECK(!manager->GetEnableAdaptiveForce());
        // One word for each of 32 layers, with a set bit where two layers collide. All ones means
        // that no pair is ignored.
        CHECK(manager->GetLayerCollisionMatrix() == std::vector<uint32_t>(32, 0xFFFFFFFFu));
    }

    TEST_FIXTURE(PhysicsManagerFixture, OldStoredForm_ReadsRenamedFieldsClampsAndFillsTheMatrixTo32Words)
    {
        StoredOldPhysicsSettings stored;
        // The message comes from the stored offset of zero, and has to be announced before the
        // read that triggers it.
        ExpectLogMessageTriggeredByTest(LogType_Error, "The default contact offset must be greater than zero");
        ReadStoredFormSafely(stored, "PhysicsManager", *manager);

        CHECK_EQUAL(4.5f, manager->GetBounceThreshold());
        CHECK_EQUAL(0.25f, manager->GetSleepThreshold());
        CHECK_EQUAL(0.01f, manager->GetDefaultContactOffset());
        CHECK_EQUAL(100, manager->GetSolverIterationCount());
        // Stored as m_RaycastsHitTriggers but read back as the queries setting. The default is
        // true, so false proves that the old key was found.
        CHECK(!manager->GetQueriesHitTriggers());
        // The five stored words are kept as they are and 27 words of all ones follow. Reading does
        // not make the matrix symmetric: word 2 is 3 and has bit 0 set, while word 0 is 1 and
        // lacks bit 2.
        std::vector<uint32_t> expected = {1, 2, 3, 4, 5};
        expected.resize(32, 0xFFFFFFFFu);
        CHECK(manager->GetLayerCollisionMatrix() == expected);
    }

    TEST_FIXTURE(PhysicsManagerFixture, SolverIterations_AreClampedTo1Through100)
    {
        // Covers both ends and their neighbours: 0 and -5 rise to 1, 101 falls to 100, and values
        // inside the range stay.
        const struct
        {
            int set;
            int expected;
        } kCases[] = {{0, 1}, {-5, 1}, {1, 1}, {50, 50}, {100, 100}, {101, 100}};
        for (const auto& row : kCases)
        {
            manager->SetSolverIterationCount(row.set);
            CHECK_EQUAL(row.expected, manager->GetSolverIterationCount());
        }
    }

    TEST_FIXTURE(PhysicsManagerFixture, LayerIgnore_IsSymmetricAndOutOfRangeLayersAreRefused)
    {
        // One call has to clear bit 7 in the word of layer 3 and bit 3 in the word of layer 7, so
        // the pair reads as ignored in either order.
        manager->IgnoreCollision(3, 7, true);
        CHECK(manager->GetIgnoreCollision(3, 7));
        CHECK(manager->GetIgnoreCollision(7, 3));
        // Only bit 7 is missing, so the mask is 0xFFFFFF7F.
        CHECK_EQUAL(~(1u << 7), manager->GetLayerCollisionMask(3));
        // Undone with the layers swapped, which shows that clearing is symmetric too. The last
        // check of this test needs the matrix back at all ones.
        manager->IgnoreCollision(7, 3, false);
        CHECK(!manager->GetIgnoreCollision(3, 7));

        // One past the end on either side, and a negative layer. A refused query logs an error and
        // answers false.
        const int kBadLayers[][2] = {{32, 0}, {0, 32}, {-1, 4}};
        for (const auto& pair : kBadLayers)
        {
            ExpectLogMessageTriggeredByTest(LogType_Error, "layer numbers must be between 0 and 31");
            CHECK(!manager->GetIgnoreCollision(pair[0], pair[1]));
        }
        ExpectLogMessageTriggeredByTest(LogType_Error, "layer numbers must be between 0 and 31");
        manager->IgnoreCollision(32, 1, true);
        // The refused write must not have changed a bit in any word, including that of the valid
        // layer 1.
        CHECK(manager->GetLayerCollisionMatrix() == std::vector<uint32_t>(32, 0xFFFFFFFFu));
    }
}

#include "Runtime/Dynamics/PhysicsServices.h"
#include "Runtime/Dynamics/PhysicsTestSupport.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Dynamics/PhysicsModule.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Interfaces/IParticleSystem.h"
#include "Runtime/Profiler/ProfilerStats.h"

namespace
{
    // Counts the waits for particle jobs that world writes make.
    struct CountingParticleSystem : IParticleSystem
    {
        // The old system is saved before this one takes its place, and the destructor puts it
        // back, so the replacement lasts exactly as long as the object's scope.
        CountingParticleSystem() : previous(GetIParticleSystem()) { SetIParticleSystem(this); }
        ~CountingParticleSystem() override { SetIParticleSystem(previous); }
        void SyncJobs() override
        {
            ++syncs;
            // What a particle job still running reads until the wait returns.
            if (watched != nullptr)
                gravitySeenByJobs = watched->GetGravity();
        }
        IParticleSystem* previous;
        int syncs = 0;
        // Optional and not owned. While it is null, waits are counted but no gravity is recorded.
        const PhysicsManager* watched = nullptr;
        Vector3f gravitySeenByJobs{0, 0, 0};
    };

    // Relies on the same build order as the fixture of the first suite: services and receiver
    // first, then the manager in the constructor body.
    struct PhysicsStepFixture : TestFixtureBase
    {
        PhysicsStepFixture() { manager = NewTestObject<PhysicsManager>(true); }
        physicstest::ScopedPhysicsServices services;
        physicstest::ScopedWorldReceiver receiver;
        PhysicsManager* manager;
    };
}

SUITE(PhysicsStepTests)
{
    TEST_FIXTURE(PhysicsStepFixture, Services_StartWithDefaultGravityAndTheHoleMaterialFirst)
    {
        physicssdk::Scene* scene = GetDynamicsScene();
        // REQUIRE ends the test when the check fails, so the lines below never use a null scene.
        REQUIRE CHECK(scene != nullptr);
        CHECK_EQUAL(PhysicsSceneFlags(false), scene->getFlags());
        CHECK_EQUAL(20u, PhysicsSceneFlags(true));
        physicssdk::Material* hole = PhysicsManager::s_HoleMaterial;
        REQUIRE CHECK(hole != nullptr);
        // The default material is not a separate object: it is the hole material itself.
        CHECK(PhysicsManager::GetDefaultPxMaterial() == hole);
        CHECK_EQUAL(0.0f, PhysicsManager::s_WheelMaterial->getDynamicFriction());
        CHECK_EQUAL(1.0f, PhysicsManager::s_WheelMaterial->getRestitution());
    }

    TEST_FIXTURE(PhysicsStepFixture, FailedServices_AreLoggedAndTheFixedStepStillLogsPendingErrors)
    {
        // The working services must go first, so that the next creation really runs and meets the
        // forced failure.
        DestroyPhysicsServices();
        physicssdk::Sdk::setCreationFailsForTests(true);
        ExpectLogMessageTriggeredByTest(LogType_Error, "Physics services creation failed (forced)");
        ExpectLogMessageTriggeredByTest(LogType_Error, "Couldn't load physics");
        CHECK(!CreatePhysicsServices());
        // The switch is static and outlasts the call, so it is turned off before the services are
        // created again below.
        physicssdk::Sdk::setCreationFailsForTests(false);
        CHECK(GetDynamicsScene() == nullptr);

        // Without services the settings that need them stay as they are.
        manager->SetSolverIterationCount(50);
        CHECK_EQUAL(6, manager->GetSolverIterationCount());
        // The error is only queued here. The fixed step logs it even though there is no scene to
        // simulate.
        manager->QueueColliderError(0, "Pending shape error");
        ExpectLogMessageTriggeredByTest(LogType_Error, "Pending shape error");
        manager->FixedUpdate();

        // Without a manager to set up the default material the hole
        // material shows its own values.
        Object* engineManager = GetManagerPtrFromContext(ManagerContext::kPhysicsManager);
        SetManagerPtrInContext(ManagerContext::kPhysicsManager, nullptr);
        ExpectLogMessageTriggeredByTest(LogType_Log, "Physics services on Bullet");
        CHECK(CreatePhysicsServices());
        // The manager goes back into the context before GetPhysicsManager is used at the end of
        // the test.
        SetManagerPtrInContext(ManagerContext::kPhysicsManager, engineManager);
        CHECK(GetDynamicsScene() != nullptr);
        physicssdk::Material* hole = PhysicsManager::s_HoleMaterial;
        CHECK(PhysicsManager::GetDefaultPxMaterial() == hole);
        CHECK_EQUAL(1.0f, hole->getStaticFriction());
        CHECK_EQUAL(1.0f, hole->getDynamicFriction());
        CHECK_EQUAL(0.01f, hole->getRestitution());
        // The new world was made while the context held no manager, so the engine's manager is
        // bound to it by hand.
        GetPhysicsManager().BindToDynamicsScene();
    }

    TEST_FIXTURE(PhysicsStepFixture, ContactOffset_OfZeroOrLessIsRefused)
    {
        const float kRefused[] = {0.0f, -1.0f};
        for (float offset : kRefused)
        {
            ExpectLogMessageTriggeredByTest(LogType_Error, "The default contact offset must be greater than zero");
            manager->SetDefaultContactOffset(offset);
            // A refused value leaves the previous one in place instead of being clamped to some
            // minimum.
            CHECK_EQUAL(0.01f, manager->GetDefaultContactOffset());
        }
        manager->SetDefaultContactOffset(0.05f);
        CHECK_EQUAL(0.05f, manager->GetDefaultContactOffset());
    }

    TEST_FIXTURE(PhysicsStepFixture, Gravity_ReachesTheWorldAndWakesBodiesOnlyWhenItChanges)
    {
        physicstest::FakeBody body;
        SimulatedBodyNode node(&body);
        manager->AddBody(0, node);
        manager->SetGravity(Vector3f(0, -3, 0));
        manager->SetGravity(Vector3f(0, -3, 0));
        // The second call sets an equal gravity and must not wake the body again, so two calls
        // give one wake.
        CHECK_EQUAL(1, body.wakes);
        CHECK_EQUAL(-3.0f, GetDynamicsScene()->getGravity().y);
        manager->SetGravity(Vector3f(0, -9.81f, 0));
    }

    TEST_FIXTURE(PhysicsStepFixture, FixedStep_WritesAwakeBodiesParentsFirstAndLogsTooDeepHierarchies)
    {
        std::string journal;
        // Locals are destroyed in reverse order, so the nodes go before the bodies they point to,
        // and the bodies before the journal they write to.
        physicstest::FakeBody bodies[5];
        SimulatedBodyNode nodes[5];
        // Added out of order on purpose. After 'c' moves to depth 3, the awake bodies by depth are
        // a at 0, b at 1, c at 3 and d at 70, while s sleeps and is left out.
        const struct
        {
            char name;
            int depth;
            bool sleeping;
        } kBodies[] = {{'c', 2, false}, {'a', 0, false}, {'s', 1, true}, {'b', 1, false}, {'d', 70, false}};
        for (int i = 0; i < 5; ++i)
        {
            bodies[i].name = kBodies[i].name;
            bodies[i].sleeping = kBodies[i].sleeping;
            bodies[i].journal = &journal;
            nodes[i].SetData(&bodies[i]);
            // Only 'd' at depth 70 reaches this limit. It is still added and still written, after
            // the others.
            if (kBodies[i].depth >= 63)
                ExpectLogMessageTriggeredByTest(LogType_Error,
                                                "Too deep hierarchy to perform rigidbody ordering. Nested rigidbodies might look strange");
            manager->AddBody(kBodies[i].depth, nodes[i]);
        }
        // Moving a body to another depth takes it out of its old list.
        manager->AddBody(3, nodes[0]);

        const double before = manager->GetSimulationTime();
        manager->FixedUpdate();
        CHECK_EQUAL("abcd", journal);
        // One fixed step moves the simulation time on by exactly one fixed delta.
        CHECK_CLOSE(double(GetTimeManager().GetFixedDeltaTime()), manager->GetSimulationTime() - before, 1e-9);
        CHECK(manager->IsTransformMessageEnabled());
    }

    TEST_FIXTURE(PhysicsStepFixture, Interpolation_ShowsThePoseBetweenStepsOrAheadOfTheLatest)
    {
        physicstest::FakeBody body;
        RigidbodyInterpolationInfo record;
        record.body = &body;
        // The list refers to this very record and not to a copy: the test later sets
        // record.disabled and expects the next Interpolate to obey it.
        manager->GetInterpolationList().push_back(record);

        // The snapshot of the fixed step is the pose before the step.
        body.mode = kInterpolate;
        body.position = Vector3f(0, 10, 0);
        manager->FixedUpdate();
        CHECK(!record.disabled);
        body.position = Vector3f(2, 6, 0);
        // 0.01 into a step of 0.02 gives f = 0.5, halfway from (0, 10, 0) to (2, 6, 0), which is
        // (1, 8, 0).
        manager->Interpolate(0.01f, 0.02f);
        CHECK(body.shownPosition == Vector3f(1, 8, 0));
        CHECK(body.notified);
        // f is clamped to 0..1.
        manager->Interpolate(0.05f, 0.02f);
        // 0.05 / 0.02 is 2.5, which clamps to 1 and shows the latest pose.
        CHECK(body.shownPosition == Vector3f(2, 6, 0));

        body.mode = kExtrapolate;
        body.velocity = Vector3f(10, 0, 0);
        body.angularVelocity = Vector3f(0, 0, 0);
        // Extrapolation starts at the latest pose and adds velocity times time: 2 + 10 * 0.01 =
        // 2.1. With no angular velocity the rotation stays the same.
        manager->Interpolate(0.01f, 0.02f);
        CHECK(CompareApproximately(body.shownPosition, Vector3f(2.1f, 6, 0)));
        CHECK(body.shownRotation == body.rotation);
        body.angularVelocity = Vector3f(0, 3.14159265f, 0);
        // Pi radians per second for one second is half a turn about y. The time is 50 steps long
        // and is used in full, so extrapolation is not clamped as interpolation is.
        manager->Interpolate(1.0f, 0.02f);
        CHECK(CompareApproximately(body.shownRotation, AxisAndAngleToQuaternion(Vector3f(0, 1, 0), 3.14159265f), 1e-4f));

        // A teleported (or sleeping) body is left where it is.
        body.shownPosition = Vector3f(7, 7, 7);
        record.disabled = true;
        manager->Interpolate(0.01f, 0.02f);
        CHECK(body.shownPosition == Vector3f(7, 7, 7));

        // Puts the shown pose back on the body's own, from (7, 7, 7) to (2, 6, 0), even though the
        // record is disabled.
        manager->ResetInterpolatedTransformPosition();
        CHECK(body.shownPosition == body.position);
        CHECK(!body.notified);
    }

    TEST_FIXTURE(PhysicsStepFixture, WorldWrites_WaitForParticleJobsFirst)
    {
        PhysicMaterial* material = NewTestObject<PhysicMaterial>(true);
        // Installed after the material is made, so waits during its creation are not counted.
        CountingParticleSystem particles;
        manager->SetGravity(Vector3f(0, -2, 0));
        CHECK_EQUAL(1, particles.syncs);
        manager->SetGravity(Vector3f(0, -2, 0));
        manager->SetBounceThreshold(3.0f);
        material->SetDynamicFriction(0.3f);
        material->SetBounceCombine(3);
        // The first gravity, the bounce threshold, the friction and the combine mode wait once
        // each. The repeated gravity changes nothing and adds no wait.
        CHECK_EQUAL(4, particles.syncs);
        // Reads and stored-only values touch nothing.
        manager->SetSleepThreshold(0.1f);
        material->GetBounciness();
        CHECK_EQUAL(4, particles.syncs);
        CHECK_EQUAL(3, int(material->GetPxMaterial()->getRestitutionCombineMode()));
        manager->SetGravity(Vector3f(0, -9.81f, 0));
    }

    TEST_FIXTURE(PhysicsStepFixture, Gravity_ChangesOnlyOnceParticleJobsReadingItAreDone)
    {
        const Vector3f before = manager->GetGravity();
        {
            CountingParticleSystem particles;
            particles.watched = manager;
            manager->SetGravity(Vector3f(0, -2, 0));
            REQUIRE CHECK_EQUAL(1, particles.syncs);
            // The value seen during the wait is still the old one, so SetGravity waits first and
            // stores afterwards. The other order would change gravity under a running job.
            CHECK(particles.gravitySeenByJobs == before);
            CHECK(manager->GetGravity() == Vector3f(0, -2, 0));
        }
        // Outside the inner scope, so the previous particle system is back in place by now.
        manager->SetGravity(before);
    }

    TEST_FIXTURE(PhysicsStepFixture, ProfilerStats_CountTheWorldsBodiesInThirteenWords)
    {
        physicssdk::Sdk& sdk = *GetPhysicsSdk();
        physicssdk::RigidDynamic* body = sdk.createRigidDynamic(physicssdk::Pose(physicssdk::Vec3(0, 500, 0), physicssdk::Quat()));
        physicssdk::RigidStatic* ground = sdk.createRigidStatic(physicssdk::Pose());
        body->createShape(physicssdk::SphereGeometry(1.0f), *PhysicsManager::GetDefaultPxMaterial());
        GetDynamicsScene()->addActor(*body);
        GetDynamicsScene()->addActor(*ground);
        GetPhysicsManager().FixedUpdate();

        PhysicsStats stats;
        // A stale value in the reserved words, which GetProfilerStats must overwrite with zero.
        stats.reserved[7] = 99;
        PhysicsModule module;
        module.GetProfilerStats(stats);
        const int kExpected[13] = {1, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        // Reads the struct as plain ints, so it has to stay thirteen int-sized words without gaps.
        CHECK_ARRAY_EQUAL(kExpected, reinterpret_cast<const int*>(&stats), 13);
        // Actors left behind would keep the scene from being empty, and a scene that is not empty
        // is not rebuilt.
        body->release();
        ground->release();
    }

    TEST_FIXTURE(PhysicsStepFixture, DestroyedWorld_IsMadeAnewOnlyWhenEmpty_WithAdaptiveForceThen)
    {
        // RecreateScene is static and works with the manager in the context, so this test uses
        // that one and not the fixture's own.
        PhysicsManager& engine = GetPhysicsManager();
        PhysicMaterial* material = NewTestObject<PhysicMaterial>(true);
        engine.SetEnableAdaptiveForce(true);
        physicssdk::RigidStatic* survivor = GetPhysicsSdk()->createRigidStatic(physicssdk::Pose());
        GetDynamicsScene()->addActor(*survivor);
        // The surviving actor blocks the rebuild, so the old scene stays and the new adaptive
        // force setting does not show in its flags yet.
        PhysicsManager::RecreateScene();
        CHECK_EQUAL(PhysicsSceneFlags(false), GetDynamicsScene()->getFlags());
        survivor->release();

        PhysicsManager::RecreateScene();
        CHECK_EQUAL(PhysicsSceneFlags(true), GetDynamicsScene()->getFlags());
        // A rebuilt scene has to report its events to the manager again.
        CHECK(GetDynamicsScene()->getSimulationEventCallback() == &engine);
        CHECK(material->GetPxMaterial() != nullptr);
        engine.SetEnableAdaptiveForce(false);
        // Turning the setting off needs another rebuild too, because the flags change only with a
        // new scene.
        PhysicsManager::RecreateScene();
        CHECK_EQUAL(PhysicsSceneFlags(false), GetDynamicsScene()->getFlags());
    }
}
