/*
 * Checks the wind module against zones created as real game objects, comparing the resulting
 * particle velocities with values worked out by hand. Most tests add zones, place particles at
 * rest and run one complete step through the fixture. Others call Allocate and Cache themselves,
 * because a complete step frees the cache before its entries could be examined. Expected
 * velocities rest on a steady wind, so those zones have a pulse magnitude of 0 and the time of the
 * run does not matter.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include <cmath>
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/ParticleSystem/Modules/ModuleTestFixture.h"
#include "Runtime/ParticleSystem/Modules/VelocityModules.h"
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/ParticleSystem/ParticleSystemTestValues.h"
#include "Runtime/Terrain/WindManager.h"
#include "Runtime/Terrain/WindZone.h"
#include "Runtime/Terrain/WindZoneTesting.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include <vector>

namespace
{
    struct WindFixture : ModuleTestFixture
    {
        // These bounds stay as set here whatever Place does, so a test can put particles outside
        // them on purpose.
        WindFixture() { state.minMaxAABB = MinMaxAABB(Vector3f(-10, -10, -10), Vector3f(10, 10, 10)); }
        // Covers tests that end with a cache still allocated; after Step it finds nothing to free.
        ~WindFixture() override { ExternalForcesModule::FreeCache(state); }

        // Radius and pulse frequency keep the values the zone was created with; a test that
        // depends on the radius sets it through the returned reference.
        WindZone& AddZone(WindZone::WindZoneMode mode, const Vector3f& position, float main, float pulse)
        {
            WindZone* created = nullptr;
            Norvo::GameObject& gameObject = CreateWindZoneObject(*this, created);
            objects.push_back(&gameObject);
            gameObject.GetTransformPtr()->SetPosition(position);
            WindZone& zone = *created;
            zone.m_Mode = mode;
            zone.m_WindMain = main;
            zone.m_WindPulseMagnitude = pulse;
            return zone;
        }

        // Velocities start at zero, so whatever a step leaves there came from the wind alone.
        void Place(std::initializer_list<Vector3f> positions)
        {
            particles.array_resize(positions.size());
            size_t i = 0;
            for (const Vector3f& p : positions)
            {
                particles.position[i] = p;
                particles.velocity[i] = Vector3f(0, 0, 0);
                ++i;
            }
        }

        // Runs the module's whole cycle in its required order. Zones are cached anew on each call,
        // so changes a test makes to a zone between two steps take effect.
        void Step(float multiplier, float dt)
        {
            ExternalForcesModule module;
            module.enabled = true;
            module.multiplier = multiplier;
            ExternalForcesModule::Allocate(readOnlyState, state);
            ExternalForcesModule::Cache(readOnlyState, state);
            module.Update(readOnlyState, state, particles, 0, particles.array_size(), dt);
            ExternalForcesModule::FreeCache(state);
        }
    };
}

SUITE(ExternalForcesModuleTests)
{
    TEST_FIXTURE(WindFixture, NoZones_NothingChanges)
    {
        Place({Vector3f(1, 2, 3)});
        ExternalForcesModule::Allocate(readOnlyState, state);
        CHECK_EQUAL(0, state.numAllocatedWindZones);
        // Allocates while the cache from above still exists, so this also passes through the
        // release at the start of Allocate.
        Step(1.0F, 0.1F);
        CHECK(particles.velocity[0] == Vector3f(0, 0, 0));
        // Freeing without a cache leaves nothing behind.
        ExternalForcesModule::FreeCache(state);
        CHECK(state.externalForcesCache == nullptr);
        CHECK_EQUAL(0, state.numCachedWindZones);
    }

    TEST_FIXTURE(WindFixture, Directional_AddsStrengthTimesForwardTimesDt)
    {
        AddZone(WindZone::kDirectional, Vector3f(0, 0, 0), 1.0F, 0.0F);
        // The second particle lies far outside the fixture's bounds, which only spherical zones
        // are tested against.
        Place({Vector3f(0, 0, 0), Vector3f(100, 0, 0)});
        // Main wind 1 times multiplier 2 times 0.1 seconds gives 0.2.
        Step(2.0F, 0.1F);
        // Forward is +z; distance plays no part.
        CHECK(VectorsClose(particles.velocity[0], Vector3f(0, 0, 0.2F)));
        CHECK(VectorsClose(particles.velocity[1], Vector3f(0, 0, 0.2F)));
    }

    TEST_FIXTURE(WindFixture, Directional_LocalSystemGetsTheWorldAxisInItsOwnAxes)
    {
        AddZone(WindZone::kDirectional, Vector3f(0, 0, 0), 1.0F, 0.0F).GetGameObjectPtr()->GetTransformPtr()->SetRotation(
            Quaternionf(0.0F, 0.70710678F, 0.0F, 0.70710678F)); // forward turned to +x
        readOnlyState.moveWithTransform = true;
        state.localToWorld = QuarterTurnAboutZ(Vector3f(0, 0, 0)); // emitter x is world y
        InvertMatrix4x4_General3D(state.localToWorld.GetPtr(), state.worldToLocal.GetPtr());
        Place({Vector3f(0, 0, 0)});
        Step(1.0F, 1.0F);
        // The emitter's x axis is world y, so its y axis is world -x. Wind along world +x
        // therefore arrives as local -y.
        CHECK(VectorsClose(particles.velocity[0], Vector3f(0, -1, 0), 1e-4F));
    }

    TEST_FIXTURE(WindFixture, Spherical_FallsOffToTheRadiusAndNothingAtTheCentre)
    {
        WindZone& zone = AddZone(WindZone::kSpherical, Vector3f(0, 0, 0), 1.0F, 0.0F);
        zone.m_Radius = 4.0F;
        // One particle each at the centre, at half the radius, on the radius and beyond it. At
        // half, f is 0.5 and 1 - 0.25 leaves 0.75, directed at the centre along -x. Beyond it f is
        // clamped to 1; unclamped, 1 - f * f would turn negative and push the particle away.
        Place({Vector3f(0, 0, 0), Vector3f(2, 0, 0), Vector3f(4, 0, 0), Vector3f(0, 9, 0)});
        Step(1.0F, 1.0F);
        CHECK(particles.velocity[0] == Vector3f(0, 0, 0));
        CHECK(VectorsClose(particles.velocity[1], Vector3f(-0.75F, 0, 0)));
        CHECK(VectorsClose(particles.velocity[2], Vector3f(0, 0, 0)));
        CHECK(VectorsClose(particles.velocity[3], Vector3f(0, 0, 0)));
        // A zone without radius pulls nothing, not even to NaN.
        zone.m_Radius = 0.0F;
        // The particle at the centre would otherwise compute 0 / 0, the other 1 / 0.
        Place({Vector3f(0, 0, 0), Vector3f(1, 0, 0)});
        Step(1.0F, 1.0F);
        CHECK(particles.velocity[0] == Vector3f(0, 0, 0));
        CHECK(particles.velocity[1] == Vector3f(0, 0, 0));
    }

    TEST_FIXTURE(WindFixture, Spherical_OutsideTheParticleBounds_IsSkippedForEveryParticle)
    {
        WindZone& zone = AddZone(WindZone::kSpherical, Vector3f(50, 0, 0), 1.0F, 0.0F);
        // The sphere reaches from x = 15 outwards and the bounds end at 10, so they do not meet.
        // The particle at 20 is 30 from the centre and would be pulled if it were tested by
        // itself.
        zone.m_Radius = 35.0F;
        // This particle lies outside the bounds but inside the sphere.
        Place({Vector3f(20, 0, 0)});
        Step(1.0F, 1.0F);
        CHECK(particles.velocity[0] == Vector3f(0, 0, 0));
    }

    TEST_FIXTURE(WindFixture, Pulse_AtTimeZeroGivesItsFullMagnitude)
    {
        AddZone(WindZone::kDirectional, Vector3f(0, 0, 0), 2.0F, 0.5F);
        // The time since the level loaded is the time manager's.
        ExternalForcesModule::Allocate(readOnlyState, state);
        // Called directly, since Step would have freed the entry that is read below.
        ExternalForcesModule::Cache(readOnlyState, state);
        // Stops the test here if the zone was not cached, before entry 0 is read.
        REQUIRE CHECK_EQUAL(1, state.numCachedWindZones);
        const float time = (float)GetTimeManager().GetTimeSinceLevelLoad();
        // The 0.01 must match the pulse frequency a new zone has, as AddZone leaves it alone.
        const float theta = time * 3.14159265F * 0.01F;
        const float expected = ((std::cos(theta) + std::cos(0.375F * theta) + std::cos(0.05F * theta)) * 0.333F * 0.5F + 1.0F) * 2.0F;
        CHECK_CLOSE(expected, state.externalForcesCache[0].strength, 1e-4F);
        if (time == 0.0F)
            CHECK_CLOSE(2.999F, state.externalForcesCache[0].strength, 1e-4F);
    }

    TEST_FIXTURE(WindFixture, ZonesAddedAfterTheCount_AreNotWrittenPastTheCache)
    {
        AddZone(WindZone::kDirectional, Vector3f(0, 0, 0), 1.0F, 0.0F);
        ExternalForcesModule::Allocate(readOnlyState, state);
        AddZone(WindZone::kDirectional, Vector3f(0, 0, 0), 1.0F, 0.0F);
        AddZone(WindZone::kDirectional, Vector3f(0, 0, 0), 1.0F, 0.0F);
        // The list now holds three zones but the block has room for one, so filling stops after
        // the first.
        ExternalForcesModule::Cache(readOnlyState, state);
        CHECK_EQUAL(1, state.numCachedWindZones);
        // Zones removed since the count: only those still listed are read.
        DestroyLastObject();
        DestroyLastObject();
        DestroyLastObject();
        // Reuses the block without a new Allocate; the count has to drop from 1 to 0 rather than
        // keep the stale entry.
        ExternalForcesModule::Cache(readOnlyState, state);
        CHECK_EQUAL(0, state.numCachedWindZones);
    }
}
