#include <UnitTest++/UnitTest++.h>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Geometry/PlaneColliderCache.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/ParticleSystem/Modules/CollisionModule.h"
#include "Runtime/ParticleSystem/Modules/ModuleTestFixture.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/Serialize/testing/ReadStoredFormSafely.h"
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/ParticleSystem/ParticleSystemTestValues.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include <vector>

namespace
{
    struct PlaneFixture : ModuleTestFixture
    {
        CollisionModule collision;

        PlaneFixture() { collision.enabled = true; }
        ~PlaneFixture() override { CollisionModule::FreeCache(state); }

        // A plane through position whose normal is the transform's y axis.
        void SetPlane(int slot, const Vector3f& position, const Quaternionf& rotation = Quaternionf(0, 0, 0, 1))
        {
            Norvo::GameObject& object = CreateGameObject("Plane", "Transform", nullptr);
            objects.push_back(&object);
            object.GetTransformPtr()->SetPosition(position);
            object.GetTransformPtr()->SetRotation(rotation);
            collision.primitives[slot] = PPtr<Transform>(object.GetTransformPtr());
        }

        size_t Add(const Vector3f& position, const Vector3f& velocity, float agePercent = 0.0F)
        {
            const size_t i = particles.array_size();
            particles.array_resize(i + 1);
            particles.position[i] = position;
            particles.velocity[i] = velocity;
            particles.animatedVelocity[i] = Vector3f(0, 0, 0);
            particles.size[i] = 1.0F;
            particles.agePercent[i] = agePercent;
            particles.invStartLifetime[i] = 1.0F;
            particles.randomSeed[i] = uint32_t(i + 1);
            return i;
        }

        void Step(float dt = 0.02F)
        {
            collision.Allocate(readOnlyState, state);
            collision.Cache(readOnlyState, state);
            collision.Update(readOnlyState, state, particles, 0, dt);
            CollisionModule::FreeCache(state);
        }
    };

    // A collision module of old data: the layer mask in its first version.
    struct StoredMaskVersionOne
    {
        uint32_t bits;
        static const char* GetTypeString() { return "BitField"; }
        static bool MightContainPPtr() { return false; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.SetVersion(1);
            transfer.Transfer(bits, "m_Bits");
        }
    };
    struct StoredCollisionMask
    {
        bool enabled = true;
        StoredMaskVersionOne collidesWith{0};
        static const char* GetTypeString() { return "CollisionModule"; }
        static bool MightContainPPtr() { return false; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.SetVersion(2);
            transfer.Transfer(enabled, "enabled");
            transfer.Align();
            transfer.Transfer(collidesWith, "collidesWith");
        }
    };
    struct StoredSystemWithMask
    {
        StoredCollisionMask collision;
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.SetVersion(2);
            transfer.Transfer(collision, "CollisionModule");
        }
    };

    // A quarter turn about z: the plane's normal becomes -x.
    const Quaternionf kNormalAlongMinusX(0.0F, 0.0F, 0.70710678F, 0.70710678F);
}

SUITE(CollisionModuleTests)
{
    TEST_FIXTURE(PlaneFixture, Allocate_TakesLiveSlotsInOrderAsWorldPlanes)
    {
        SetPlane(2, Vector3f(3, 0, 0), kNormalAlongMinusX);
        SetPlane(4, Vector3f(0, 1, 0));
        collision.Allocate(readOnlyState, state);
        REQUIRE CHECK_EQUAL(2, state.numCollisionPlanes);
        CHECK(VectorsClose(state.collisionPlanes[0].normal, Vector3f(-1, 0, 0)));
        CHECK_CLOSE(3.0F, state.collisionPlanes[0].distance, 1e-5F);
        CHECK(VectorsClose(state.collisionPlanes[1].normal, Vector3f(0, 1, 0)));
        CHECK_CLOSE(-1.0F, state.collisionPlanes[1].distance, 1e-5F);

        // A local system sees them in its own space.
        readOnlyState.moveWithTransform = true;
        state.localToWorld = QuarterTurnAboutZ(Vector3f(0, 5, 0));
        InvertMatrix4x4_General3D(state.localToWorld.GetPtr(), state.worldToLocal.GetPtr());
        collision.Cache(readOnlyState, state);
        // World y = 1 lies 4 below the emitter, whose local x is world y.
        CHECK(VectorsClose(state.collisionPlanes[1].normal, Vector3f(1, 0, 0)));
        CHECK_CLOSE(4.0F, state.collisionPlanes[1].distance, 1e-4F);

        // The world kind has no scene planes.
        collision.type = CollisionModule::kTypeWorld;
        collision.Allocate(readOnlyState, state);
        CHECK_EQUAL(0, state.numCollisionPlanes);
        CHECK(state.collisionPlanes == nullptr);
    }

    TEST_FIXTURE(PlaneFixture, Response_BounceOneMirrorsAndKeepsTheLifetime)
    {
        SetPlane(0, Vector3f(0, 0, 0));
        Add(Vector3f(0, 0.2F, 0), Vector3f(1, -2, 0), 30.0F);
        Step();
        REQUIRE CHECK_EQUAL(1u, particles.array_size());
        CHECK(VectorsClose(particles.velocity[0], Vector3f(1, 2, 0)));
        CHECK(VectorsClose(particles.position[0], Vector3f(0, 0.8F, 0)));
        CHECK_EQUAL(30.0F, particles.agePercent[0]);
    }

    TEST_FIXTURE(PlaneFixture, Response_BounceAndDampenScaleTheirParts)
    {
        SetPlane(0, Vector3f(0, 0, 0));
        collision.m_Bounce.SetScalar(0.5F);
        collision.m_Dampen.SetScalar(0.5F);
        Add(Vector3f(0, 0.5F, 0), Vector3f(4, -4, 0));
        Step();
        // Everything keeps half; the normal part keeps half of that again.
        CHECK(VectorsClose(particles.velocity[0], Vector3f(2, 1, 0)));
    }

    TEST_FIXTURE(PlaneFixture, EnergyLoss_OneKillsAParticleThatHadAged)
    {
        SetPlane(0, Vector3f(0, 0, 0));
        collision.m_EnergyLossOnCollision.SetScalar(1.0F);
        Add(Vector3f(0, 0.1F, 0), Vector3f(0, -1, 0), 0.0F);
        Add(Vector3f(5, 0.1F, 0), Vector3f(0, -1, 0), 0.5F);
        Step();
        REQUIRE CHECK_EQUAL(1u, particles.array_size());
        CHECK_EQUAL(100.0F, particles.agePercent[0]);
        CHECK_EQUAL(0.0F, particles.position[0].x);
    }

    TEST_FIXTURE(PlaneFixture, MinKillSpeed_KillsSlowParticlesAfterTheContact)
    {
        struct Case
        {
            float minKillSpeed;
            size_t survivors;
        };
        // Speeds after a mirror bounce: 1 and 3.
        const Case cases[] = {{0.0F, 2}, {2.0F, 1}, {5.0F, 0}};
        for (const Case& c : cases)
        {
            PlaneFixture f;
            f.SetPlane(0, Vector3f(0, 0, 0));
            f.collision.minKillSpeed = c.minKillSpeed;
            f.Add(Vector3f(0, 0.1F, 0), Vector3f(0, -1, 0));
            f.Add(Vector3f(0, 0.1F, 0), Vector3f(0, -3, 0));
            f.Step();
            CHECK_EQUAL(c.survivors, f.particles.array_size());
        }
    }

    TEST_FIXTURE(PlaneFixture, TwoPlanesInReach_OnlyTheEarlierSlotCounts)
    {
        SetPlane(3, Vector3f(0.3F, 0, 0), kNormalAlongMinusX);
        SetPlane(5, Vector3f(0, 0, 0));
        Add(Vector3f(0, 0.2F, 0), Vector3f(1, -1, 0));
        Step();
        // Reflected off the x plane only: y keeps its sign.
        CHECK(VectorsClose(particles.velocity[0], Vector3f(-1, -1, 0)));
    }

    TEST_FIXTURE(PlaneFixture, TwoKillsInARow_BothHappen)
    {
        SetPlane(0, Vector3f(0, 0, 0));
        collision.m_EnergyLossOnCollision.SetScalar(1.0F);
        Add(Vector3f(0, 0.1F, 0), Vector3f(0, -1, 0), 1.0F);
        Add(Vector3f(7, 9, 0), Vector3f(0, -1, 0), 1.0F);
        // Moved into slot 0 by the first kill, and killed there in turn.
        Add(Vector3f(0, 0.1F, 0), Vector3f(0, -1, 0), 1.0F);
        Step();
        REQUIRE CHECK_EQUAL(1u, particles.array_size());
        CHECK(VectorsClose(particles.position[0], Vector3f(7, 9, 0)));
    }

    TEST_FIXTURE(PlaneFixture, NoPlanesOrNoMotionTowards_NothingHappens)
    {
        Add(Vector3f(0, 0.1F, 0), Vector3f(0, -1, 0), 1.0F);
        Step();
        CHECK(particles.velocity[0] == Vector3f(0, -1, 0));
        // A particle within reach that moves along the plane has no contact.
        SetPlane(0, Vector3f(0, 0, 0));
        particles.velocity[0] = Vector3f(1, 0, 0);
        Step();
        CHECK(particles.velocity[0] == Vector3f(1, 0, 0));
    }

    TEST_FIXTURE(PlaneFixture, PlaneContacts_RecordNoEventsEvenWithMessagesOn)
    {
        SetPlane(0, Vector3f(0, 0, 0));
        collision.collisionMessages = true;
        Add(Vector3f(0, 0.1F, 0), Vector3f(0, -1, 0));
        Step();
        CHECK(particles.usesCollisionEvents);
        CHECK(particles.velocity[0] == Vector3f(0, 1, 0));
        CHECK_EQUAL(0u, particles.collisionEvents.GetCollisionEventThreadArray().size());
    }

    TEST_FIXTURE(PlaneFixture, Copy_TakesSettingsAndThePlaneCache)
    {
        collision.quality = 2;
        collision.m_Bounce.SetScalar(0.25F);
        collision.GetPlaneCache().Replace(Vector3f(0, 0, 0), Vector3f(1, 0, 0), Plane(0, 1, 0, 0), 3, 4, 0.5F);
        CollisionModule copy(collision);
        CollisionModule assigned;
        assigned = collision;
        for (CollisionModule* module : {&copy, &assigned})
        {
            CHECK_EQUAL(2, module->quality);
            CHECK_EQUAL(0.25F, module->m_Bounce.scalar);
            CHECK_EQUAL(1u, module->GetPlaneCache().GetEntryCount());
        }
        CHECK(&copy.GetPlaneCache() != &collision.GetPlaneCache());
    }

    TEST_FIXTURE(TestFixtureBase, OldLayerMask_WithBitFiveSet_ReadsWithTheUpperSixteenBits)
    {
        struct Case
        {
            uint32_t stored;
            uint32_t read;
        };
        const Case cases[] = {{1u << 5, (1u << 5) | 0xFFFF0000u}, {0x0000FF0Fu, 0x0000FF0Fu}, {0x00000021u, 0xFFFF0021u}};
        for (const Case& c : cases)
        {
            StoredSystemWithMask stored;
            stored.collision.collidesWith.bits = c.stored;
            ParticleSystem* system = NewTestObject<ParticleSystem>(true);
            ReadStoredFormSafely(stored, "ParticleSystem", *system);
            CHECK_EQUAL(c.read, system->GetCollisionModule().collidesWith);
            CHECK(system->GetCollisionModule().enabled);
        }
    }
}
