#include <UnitTest++/UnitTest++.h>
#include "Runtime/Geometry/PlaneColliderCache.h"
#include "Runtime/Interfaces/IPhysics2D.h"
#include "Runtime/ParticleSystem/Modules/CollisionModule.h"
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/ParticleSystem/ParticleSystemTestValues.h"
#include "Runtime/ParticleSystem/PlaneTableRaycast.h"

namespace
{
    // Particles falling at 10 per second onto the ground plane y = 0 of
    // collider 7 on body 70.
    struct WorldFixture
    {
        PlaneTableRaycast raycast;
        ParticleSystemReadOnlyState readOnlyState;
        ParticleSystemState state;
        ParticleSystemParticles particles;
        CollisionModule collision;

        WorldFixture()
        {
            raycast.Add(Plane(0, 1, 0, 0), 7, 70);
            readOnlyState.moveWithTransform = false;
            collision.enabled = true;
            collision.type = CollisionModule::kTypeWorld;
        }

        // Where the particle is after a step of dt from above the ground.
        void Add(const Vector3f& position)
        {
            const size_t i = particles.array_size();
            particles.array_resize(i + 1);
            particles.position[i] = position;
            particles.velocity[i] = Vector3f(0, -10, 0);
            particles.animatedVelocity[i] = Vector3f(0, 0, 0);
            particles.size[i] = 0.1F;
            particles.agePercent[i] = 10.0F;
            particles.invStartLifetime[i] = 1.0F;
            particles.randomSeed[i] = uint32_t(i + 1);
        }

        void Step(int budget, float dt = 0.1F)
        {
            state.rayBudget = budget;
            collision.Update(readOnlyState, state, particles, 0, dt);
        }

        int Bounced() const
        {
            int n = 0;
            for (size_t i = 0; i < particles.array_size(); ++i)
                n += particles.velocity[i].y > 0.0F;
            return n;
        }
    };
}

SUITE(WorldCollisionTests)
{
    TEST_FIXTURE(WorldFixture, FullQuality_TracesEveryParticleAlongItsMotion)
    {
        for (int i = 0; i < 50; ++i)
            Add(Vector3f(float(i), -0.5F, 0)); // came from +0.5 this step
        Add(Vector3f(100, 2.0F, 0));          // still in the air
        collision.collisionMessages = true;
        Step(51);
        CHECK_EQUAL(51, raycast.RaysCast());
        CHECK_EQUAL(50, Bounced());
        CHECK_EQUAL(0, state.rayBudget);
        // One event per contact, with the collider and its body.
        const dynamic_array<ParticleCollisionEvent>& events = particles.collisionEvents.GetCollisionEventThreadArray();
        REQUIRE CHECK_EQUAL(50u, events.size());
        CHECK_EQUAL(7, events[0].colliderInstanceID);
        CHECK_EQUAL(70, events[0].colliderComponentInstanceID);
        CHECK(VectorsClose(events[0].velocity, Vector3f(0, -10, 0)));
        CHECK(VectorsClose(events[0].normal, Vector3f(0, 1, 0)));
        // The full trace caches nothing.
        CHECK_EQUAL(0u, collision.GetPlaneCache().GetEntryCount());
    }

    TEST_FIXTURE(WorldFixture, LocalSpace_EventsCarryWorldValues_ParticlesStayLocal)
    {
        // The emitter sits 3 up, turned a quarter about z: local x is world y.
        readOnlyState.moveWithTransform = true;
        state.localToWorld = QuarterTurnAboutZ(Vector3f(0, 3, 0));
        InvertMatrix4x4_General3D(state.localToWorld.GetPtr(), state.worldToLocal.GetPtr());
        collision.collisionMessages = true;
        Add(Vector3f(-3.5F, 0, 0));
        particles.velocity[0] = Vector3f(-10, 0, 0); // world (0, -10, 0)
        Step(1);
        const dynamic_array<ParticleCollisionEvent>& events = particles.collisionEvents.GetCollisionEventThreadArray();
        REQUIRE CHECK_EQUAL(1u, events.size());
        CHECK(VectorsClose(events[0].intersection, Vector3f(0, 0, 0), 1e-3F));
        CHECK(VectorsClose(events[0].normal, Vector3f(0, 1, 0)));
        CHECK(VectorsClose(events[0].velocity, Vector3f(0, -10, 0)));
        CHECK(VectorsClose(particles.velocity[0], Vector3f(10, 0, 0)));
    }

    TEST_FIXTURE(WorldFixture, Budgeted_TracesAMovingWindowAndWrapsAtTheEnd)
    {
        collision.quality = 1;
        for (int i = 0; i < 10; ++i)
            Add(Vector3f(float(i) * 10.0F, 5.0F, 0));
        const int expectedRays[] = {4, 4, 2, 4};
        const int expectedNext[] = {4, 8, 12, 4};
        const int expectedLeft[] = {0, 0, 2, 0};
        for (int round = 0; round < 4; ++round)
        {
            const int before = raycast.RaysCast();
            Step(4);
            CHECK_EQUAL(expectedRays[round], raycast.RaysCast() - before);
            CHECK_EQUAL(expectedNext[round], state.nextParticleToTrace);
            CHECK_EQUAL(expectedLeft[round], state.rayBudget);
        }
    }

    TEST_FIXTURE(WorldFixture, Budgeted_OthersUseTheCachedPlaneOnlyWhenTheyCrossIt)
    {
        collision.quality = 1;
        collision.voxelSize = 1.0F;
        // The traced particle's probe (4 voxels along its motion) finds the
        // ground and caches it for its cell and direction.
        Add(Vector3f(0.5F, 2.9F, 0.5F));
        // Same cell (cells are 4 high) and direction: the first crosses the
        // ground this step, the second does not reach it.
        Add(Vector3f(0.4F, -0.5F, 0.4F));
        Add(Vector3f(0.6F, 1.5F, 0.6F));
        Step(1);
        CHECK_EQUAL(1, raycast.RaysCast());
        CHECK_EQUAL(1u, collision.GetPlaneCache().GetEntryCount());
        CHECK(particles.velocity[0].y < 0.0F); // the probe alone is no contact
        CHECK(particles.velocity[1].y > 0.0F);
        CHECK(particles.velocity[2].y < 0.0F);
    }

    TEST_FIXTURE(WorldFixture, TracedWithoutHit_GetsNoContactFromTheCache)
    {
        collision.quality = 1;
        collision.voxelSize = 1.0F;
        collision.GetPlaneCache().Replace(Vector3f(0.5F, 10.5F, 0.5F), Vector3f(0, -1, 0), Plane(0, 1, 0, -10.2F), 7, 70, 1.0F);
        // Crosses the cached y = 10.2; its probe ends far above the ground.
        Add(Vector3f(0.5F, 10.1F, 0.5F));
        particles.velocity[0] = Vector3f(0, -2, 0);
        Step(1);
        CHECK_EQUAL(1, raycast.RaysCast());
        CHECK(particles.velocity[0].y < 0.0F);
        // The same particle, not traced, reads the cached plane and bounces.
        Step(0);
        CHECK(particles.velocity[0].y > 0.0F);
    }

    TEST_FIXTURE(WorldFixture, NoInterfaceForTheMode_FindsNothingButKeepsTheBooks)
    {
        IPhysics2D* saved2D = GetIPhysics2D();
        SetIPhysics2D(nullptr);
        collision.collisionMode = CollisionModule::kCollisionMode2D;
        collision.quality = 1;
        Add(Vector3f(0, -0.5F, 0));
        Add(Vector3f(0, -0.5F, 0));
        Add(Vector3f(0, -0.5F, 0));
        Step(2);
        CHECK_EQUAL(0, raycast.RaysCast());
        CHECK_EQUAL(0, Bounced());
        CHECK_EQUAL(2, state.nextParticleToTrace);
        CHECK_EQUAL(2, state.rayBudget);
        SetIPhysics2D(saved2D);
    }
}
