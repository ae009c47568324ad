/*
 * Checks the 2D module as a whole: class registration, the installed manager, the life of the
 * world, the profiler counts and the wait for particle jobs. Registration is compared with one
 * table of expected classes that also fixes their order. Tests that would disturb process-wide
 * state, such as registering twice or filling a callback list, run in a child process and report
 * through its output or exit code. The others share one world through the fixture, so they remove
 * the bodies and fixtures they add and put back the interfaces they replace.
 */
#include <UnitTest++/UnitTest++.h>
#include "External/Box2D/Box2D/Collision/Shapes/b2CircleShape.h"
#include "External/Box2D/Box2D/Dynamics/b2Body.h"
#include "External/Box2D/Box2D/Dynamics/b2Fixture.h"
#include "External/Box2D/Box2D/Dynamics/b2World.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Callbacks/PlayerLoopCallbacks.h"
#include "Runtime/Interfaces/IParticleSystem.h"
#include "Runtime/Physics2D/Physics2DTestFixture.h"
#include "Runtime/Profiler/ProfilerStats.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <algorithm>
#include <cstdio>
#include <limits>
#include <sstream>
#include <vector>

namespace
{
    // What the registry should hold for one class. The base is given by ID, so a class moved under
    // another parent is noticed.
    struct ModuleClassRow
    {
        ClassIDType classID;
        const char* name;
        ClassIDType baseID;
        bool isAbstract;
        bool isSealed;
    };

    // The module's classes in its registration order.
    const ModuleClassRow kPhysics2DClasses[] = {
        {19, "Physics2DSettings", 6, false, false},    {50, "Rigidbody2D", 2, false, true},
        {62, "PhysicsMaterial2D", 130, false, false},  {53, "Collider2D", 8, true, false},
        {58, "CircleCollider2D", 53, false, true},     {60, "PolygonCollider2D", 53, false, true},
        {61, "BoxCollider2D", 53, false, true},        {68, "EdgeCollider2D", 53, false, true},
        {230, "Joint2D", 8, true, false},              {229, "AnchoredJoint2D", 230, true, false},
        {232, "DistanceJoint2D", 229, false, true},    {256, "FrictionJoint2D", 229, false, true},
        {233, "HingeJoint2D", 229, false, true},       {254, "RelativeJoint2D", 230, false, true},
        {234, "SliderJoint2D", 229, false, true},      {231, "SpringJoint2D", 229, false, true},
        {257, "TargetJoint2D", 230, false, true},      {255, "FixedJoint2D", 229, false, true},
        {235, "WheelJoint2D", 229, false, true},       {246, "PhysicsUpdateBehaviour2D", 8, true, false},
        {247, "ConstantForce2D", 246, false, true},    {248, "Effector2D", 8, true, false},
        {249, "AreaEffector2D", 248, false, true},     {253, "BuoyancyEffector2D", 248, false, true},
        {250, "PointEffector2D", 248, false, true},    {251, "PlatformEffector2D", 248, false, true},
        {252, "SurfaceEffector2D", 248, false, true},
    };

    // Stands in for the particle module and counts the sync requests, which makes the wait before
    // a world write observable.
    class CountingParticleSystem : public IParticleSystem
    {
    public:
        void SyncJobs() override { ++syncs; }
        int syncs = 0;
    };

    // Filler for the callback list; it is registered but has nothing to do if invoked.
    void NoOpWorldCallback() {}

    // Gives the body one more shape to count. The circle may live on the stack because Box2D
    // clones the shape when it creates the fixture.
    b2Fixture* AddCircle(b2Body* body)
    {
        b2CircleShape circle;
        circle.m_radius = 0.5f;
        b2FixtureDef def;
        def.shape = &circle;
        return body->CreateFixture(&def, true);
    }
}

SUITE(Physics2DModuleTests)
{
    TEST(Registration_GivesEachClassItsIDBaseAndKind)
    {
        // Catches a row added or dropped without the count being revisited.
        CHECK_EQUAL(27u, sizeof(kPhysics2DClasses) / sizeof(kPhysics2DClasses[0]));
        for (const ModuleClassRow& row : kPhysics2DClasses)
        {
            const Object::RTTI* rtti = Object::ClassIDToRTTI(row.classID);
            // The lines below dereference rtti, so a class that is not registered must stop the
            // test here. The same holds for the base pointer further down.
            REQUIRE CHECK(rtti != nullptr);
            CHECK_EQUAL(row.name, rtti->className);
            REQUIRE CHECK(rtti->base != nullptr);
            CHECK_EQUAL(row.baseID, rtti->base->classID);
            CHECK_EQUAL(row.isAbstract, rtti->isAbstract);
            CHECK_EQUAL(row.isSealed, rtti->isSealed);
        }
    }

    // A second registration names each class again, so the logged IDs show
    // the order.
    TEST(Registration_RunsInTheModuleOrder)
    {
        // The child prints the IDs it logged; its exit code says only that it ran.
        logtest::ChildResult child = logtest::RunInChildProcess([] {
            // The capture has to be in place before the registration, as the IDs are taken from
            // what that logs.
            logtest::LogCapture log;
            ClassRegistrationContext context;
            RegisterModuleClasses_Physics2D(context);
            std::string text = log.Text();
            const std::string marker = "ClassID: ";
            // Each hit is followed by a number: for \"ClassID: 19\" the pointer skips the nine
            // characters of the marker, and atoi reads 19 and stops at the first character that is
            // not a digit. Searching on from at + 1 moves past the current hit.
            for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + 1))
                std::printf("%d\n", std::atoi(text.c_str() + at + marker.size()));
        });
        REQUIRE CHECK_EQUAL(0, child.exitCode);
        std::vector<int> ids;
        std::istringstream printed(child.output);
        // Extraction fails at the end of the output, or at text that is not a number, and that
        // ends the loop.
        for (int id; printed >> id;)
            ids.push_back(id);
        // Needed before the loop, which indexes the table by the position in ids.
        REQUIRE CHECK_EQUAL(27u, ids.size());
        for (size_t i = 0; i < ids.size(); ++i)
            CHECK_EQUAL(kPhysics2DClasses[i].classID, ids[i]);
    }

    TEST_FIXTURE(Physics2DTestFixture, Manager_ListsTheConcreteColliderClasses)
    {
        dynamic_array<ClassIDType> ids(kMemTempAlloc);
        // Sorted as a copy: the manager returns a const list, and its order is not what is being
        // checked.
        ids.assign(Manager().GetColliderClassIDs().begin(), Manager().GetColliderClassIDs().end());
        std::sort(ids.begin(), ids.end());
        REQUIRE CHECK_EQUAL(4u, ids.size());
        // Circle, polygon, box and edge. The abstract Collider2D, 53, must not be among them.
        CHECK_EQUAL(58, ids[0]);
        CHECK_EQUAL(60, ids[1]);
        CHECK_EQUAL(61, ids[2]);
        CHECK_EQUAL(68, ids[3]);
        CHECK(GetIPhysics2D() == &Manager());
    }

    TEST(CleanupModule_WithoutAManager_OnlyInstallsNull)
    {
        // Clean-up clears the interface for the whole process, so the installed one is kept and
        // put back for the tests that follow.
        IPhysics2D* saved = GetIPhysics2D();
        CleanupModule_Physics2D();
        CHECK(GetIPhysics2D() == nullptr);
        SetIPhysics2D(saved);
    }

    TEST(FullWorldCallbackList_IsReportedAtClassInitialisation)
    {
        // The list is filled to the brim and never emptied, which must not happen in the process
        // that runs the other tests.
        logtest::ChildResult child = logtest::RunInChildProcess([] {
            logtest::LogCapture log;
            CallbackArray<GlobalCallbacks::PlainCallback>& list = GlobalCallbacks::Get().didDestroyWorld;
            // Stops exactly at capacity, so the next registration, made by InitializeClass, is the
            // one that fails.
            while (list.GetNumRegistered() < CallbackArray<GlobalCallbacks::PlainCallback>::kMaxCallback)
                list.Register(&NoOpWorldCallback);
            Physics2DSettings::InitializeClass();
            // Exit code 2 stands for a missing message, so it differs from the 0 of success.
            return log.Text().find("Callback registration failed. Increase kMaxCallback.") != std::string::npos ? 0 : 2;
        });
        CHECK_EQUAL(0, child.exitCode);
    }

    TEST_FIXTURE(Physics2DTestFixture, World_FillsThePlayerLoopSlots)
    {
        CHECK(gPlayerLoopCallbacks.Physics2DFixedUpdate != nullptr);
        CHECK(gPlayerLoopCallbacks.Physics2DUpdate != nullptr);
        CHECK(GetPhysicsGroundBody2D() != nullptr);
        CHECK_EQUAL(b2_staticBody, GetPhysicsGroundBody2D()->GetType());
        // The ground body is a body of the world like any other to Box2D, so a fresh world counts
        // one.
        CHECK_EQUAL(1, GetPhysicsWorld2D()->GetBodyCount());
    }

    TEST_FIXTURE(Physics2DTestFixture, RecreateAfterDestroy_ReplacesOnlyAnEmptyWorld)
    {
        // The new world may reuse the old one's block: tell them by gravity.
        settings->SetGravity(Vector2f(0.0f, -3.0f));
        // Marks the old world with -7 while the settings say -3. Reading -3 after the callback
        // therefore proves that a new world was made.
        GetPhysicsWorld2D()->SetGravity(b2Vec2(0.0f, -7.0f));
        GlobalCallbacks::Get().didDestroyWorld.Invoke();
        b2World* second = GetPhysicsWorld2D();
        CHECK_EQUAL(-3.0f, second->GetGravity().y);
        // The ground body must have been renewed along with the world; a stale one would belong to
        // the old world.
        CHECK(GetPhysicsGroundBody2D()->GetWorld() == second);

        // One extra body, one ground fixture: either keeps the world.
        for (int keep = 0; keep < 2; ++keep)
        {
            b2BodyDef def;
            def.type = b2_dynamicBody;
            // The first pass adds a body and leaves the ground bare; the second adds a fixture to
            // the ground and no body. Each condition is thus tried alone.
            b2Body* extra = keep == 0 ? GetPhysicsWorld2D()->CreateBody(&def) : nullptr;
            b2Fixture* groundFixture = keep == 1 ? AddCircle(GetPhysicsGroundBody2D()) : nullptr;
            b2World* before = GetPhysicsWorld2D();
            // The same mark as above: had the world been replaced, its gravity would be the
            // settings' -3.
            before->SetGravity(b2Vec2(0.0f, -7.0f));
            RecreatePhysicsWorld2D();
            CHECK(GetPhysicsWorld2D() == before);
            CHECK_EQUAL(-7.0f, GetPhysicsWorld2D()->GetGravity().y);
            // Removed before the next pass, which would otherwise have two reasons to keep the
            // world.
            if (extra != nullptr)
                before->DestroyBody(extra);
            if (groundFixture != nullptr)
                GetPhysicsGroundBody2D()->DestroyFixture(groundFixture, true);
        }
    }

    TEST_FIXTURE(Physics2DTestFixture, ProfilerStats_CountBodiesAndShapesByKind)
    {
        b2World* world = GetPhysicsWorld2D();
        // Shapes on the ground body only: they count as static shapes, while the ground itself is
        // left out of the body totals.
        for (int i = 0; i < 3; ++i)
            AddCircle(GetPhysicsGroundBody2D());
        Physics2DStats stats;
        Manager().GetProfilerStats(stats);
        CHECK_EQUAL(0, stats.totalBodyCount);
        CHECK_EQUAL(0, stats.activeBodyCount);
        CHECK_EQUAL(3, stats.staticShapeCount);

        b2BodyDef awake;
        awake.type = b2_dynamicBody;
        // A bullet body is expected under continuous; the other body, without the flag, falls
        // under discrete.
        awake.bullet = true;
        b2BodyDef asleep;
        asleep.type = b2_kinematicBody;
        asleep.awake = false;
        // One shape on the awake body and two on the sleeping one, so swapped shape counts would
        // show: 1 active, 2 sleeping, and the ground's 3 still static.
        AddCircle(world->CreateBody(&awake));
        b2Body* sleeping = world->CreateBody(&asleep);
        AddCircle(sleeping);
        AddCircle(sleeping);
        Manager().GetProfilerStats(stats);
        CHECK_EQUAL(2, stats.totalBodyCount);
        CHECK_EQUAL(1, stats.activeBodyCount);
        CHECK_EQUAL(1, stats.sleepingBodyCount);
        CHECK_EQUAL(1, stats.dynamicBodyCount);
        CHECK_EQUAL(1, stats.kinematicBodyCount);
        CHECK_EQUAL(1, stats.continuousBodyCount);
        CHECK_EQUAL(1, stats.discreteBodyCount);
        CHECK_EQUAL(1, stats.activeShapeCount);
        CHECK_EQUAL(2, stats.sleepingShapeCount);
        CHECK_EQUAL(3, stats.staticShapeCount);
        // Runs until only the ground body is left. When the ground heads the list its successor is
        // taken, which exists because the count is still above 1.
        while (world->GetBodyCount() > 1)
        {
            b2Body* body = world->GetBodyList();
            if (body == GetPhysicsGroundBody2D())
                body = body->GetNext();
            world->DestroyBody(body);
        }
        // The ground body outlives this test's bodies, so its three circles are taken off one at a
        // time from the head of the list.
        while (GetPhysicsGroundBody2D()->GetFixtureList() != nullptr)
            GetPhysicsGroundBody2D()->DestroyFixture(GetPhysicsGroundBody2D()->GetFixtureList(), true);
    }

    TEST_FIXTURE(Physics2DTestFixture, ProfilerStats_TimingsSaturateInsteadOfWrapping)
    {
        struct Case
        {
            float milliseconds;
            int32_t expected;
        };
        // Milliseconds become whole nanoseconds: 1.5 gives 1500000. 2147 gives 2147000000, just
        // under the 32-bit limit of 2147483647, while 3000 would be 3000000000 and is held at the
        // limit. Infinity is held there too, and NaN counts as 0.
        const Case cases[] = {{1.5f, 1500000},
                              {2147.0f, 2147000000},
                              {3000.0f, std::numeric_limits<int32_t>::max()},
                              {std::numeric_limits<float>::infinity(), std::numeric_limits<int32_t>::max()},
                              {std::numeric_limits<float>::quiet_NaN(), 0}};
        for (const Case& c : cases)
        {
            // Written straight into Box2D's profile, so no step has to take that long.
            GetPhysicsWorld2D()->m_profile.step = c.milliseconds;
            GetPhysicsWorld2D()->m_profile.solveTOI = c.milliseconds;
            Physics2DStats stats;
            Manager().GetProfilerStats(stats);
            CHECK_EQUAL(c.expected, stats.stepTime);
            CHECK_EQUAL(c.expected, stats.solveTOITime);
        }
    }

    TEST_FIXTURE(Physics2DTestFixture, WorldWrites_WaitForParticleJobsFirst)
    {
        IParticleSystem* saved = GetIParticleSystem();
        // Without a particle system there is nothing to wait for, and the call has to return
        // normally.
        SetIParticleSystem(nullptr);
        SyncJobsBeforeWorldWrite2D();
        CountingParticleSystem particles;
        SetIParticleSystem(&particles);
        SyncJobsBeforeWorldWrite2D();
        CHECK_EQUAL(1, particles.syncs);
        // The settings write gravity to the world, so their setter must sync as well: the count
        // goes from 1 to 2.
        settings->SetGravity(Vector2f(0.0f, -2.0f));
        CHECK_EQUAL(2, particles.syncs);
        // The counting system is a local of this test, so the interface must not keep pointing at
        // it.
        SetIParticleSystem(saved);
    }
}
