/*
 * Checks the particle store through its public arrays and switches, without a running particle
 * system. Two helpers make identical records and add them one call at a time, so a test that must
 * tell particles apart overwrites single elements afterwards. The tests cover optional channels
 * switched over live particles, growth in capacity, conversion from and to records, merging,
 * copying and blending. The temporary block of a render job is tested on its own.
 */
#include <UnitTest++/UnitTest++.h>
#include <vector>
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"
#include <cmath>
#include <limits>

namespace
{
    // Lifetime is the time left, not the age: 1 of 2 seconds makes a half-aged particle. The emit
    // accumulators are not set below and stay at zero.
    ParticleSystemParticle MakeParticleRecord(float lifetime, float startLifetime)
    {
        ParticleSystemParticle p = {};
        p.position = Vector3f(1, 2, 3);
        p.velocity = Vector3f(0, 1, 0);
        p.axisOfRotation = Vector3f(1, 0, 0);
        p.rotation = Vector3f(0.1F, 0.2F, 0.3F);
        p.size = 2.0F;
        p.color = ColorRGBA32(10, 20, 30, 40);
        p.randomSeed = 77;
        p.lifetime = lifetime;
        p.startLifetime = startLifetime;
        return p;
    }

    void AddParticlesToStore(ParticleSystemParticles& store, size_t n)
    {
        for (size_t i = 0; i < n; ++i)
        {
            const ParticleSystemParticle p = MakeParticleRecord(1.0F, 2.0F);
            store.AddParticles(&p, 1, Vector3f(0, 0, 0));
        }
    }
}

SUITE(ParticleSystemParticlesTests)
{
    TEST(NewStore_IsEmptyOwnsNothingAndHasOneReference)
    {
        ParticleSystemParticles store;
        CHECK_EQUAL(0u, store.array_size());
        CHECK_EQUAL(0u, store.position.capacity());
        CHECK_EQUAL(0u, store.axisOfRotation.capacity());
        CHECK_EQUAL(1, store.refCount.load());
        CHECK_EQUAL(0, store.numEmitAccumulators);
    }

    TEST(AxisOfRotation_SwitchedOnOverFiveParticles_IsUpForAll)
    {
        ParticleSystemParticles store;
        AddParticlesToStore(store, 5);
        // The records carried the axis (1, 0, 0), but the channel was off when they were added, so
        // it was not kept. Switching on gives each live particle the default axis (0, 1, 0)
        // instead.
        store.SetUsesAxisOfRotation();
        REQUIRE CHECK_EQUAL(5u, store.axisOfRotation.size());
        for (const Vector3f& axis : store.axisOfRotation)
            CHECK(axis == Vector3f(0, 1, 0));

        // With no particles there is nothing to fill, yet the switch stays on: the next record
        // brings its own axis, not the default.
        ParticleSystemParticles empty;
        empty.SetUsesAxisOfRotation();
        CHECK_EQUAL(0u, empty.axisOfRotation.size());
        const ParticleSystemParticle p = MakeParticleRecord(1.0F, 2.0F);
        empty.AddParticles(&p, 1, Vector3f(0, 0, 0));
        CHECK(empty.axisOfRotation[0] == Vector3f(1, 0, 0));
    }

    TEST(Switching3DRotation_RestartsTheRotationalSpeeds)
    {
        ParticleSystemParticles store;
        store.SetUsesRotationalSpeed();
        AddParticlesToStore(store, 3);
        // With 3D rotation off the speed sits in index 2, the z axis. The 4 written here must be
        // gone after the switch, when x and y join and all three arrays restart at 0 for the 3
        // particles.
        store.rotationalSpeed[2][1] = 4.0F;
        store.SetUses3DRotation();
        for (int axis = 0; axis < 3; ++axis)
        {
            REQUIRE CHECK_EQUAL(3u, store.rotationalSpeed[axis].size());
            for (float speed : store.rotationalSpeed[axis])
                CHECK_EQUAL(0.0F, speed);
        }
    }

    TEST(EmitAccumulators_LoweredCountDropsTheHigherChannel)
    {
        ParticleSystemParticles store;
        AddParticlesToStore(store, 2);
        store.SetUsesEmitAccumulator(2);
        CHECK_EQUAL(2u, store.emitAccumulator[1].size());
        // Lowering the count takes channel 1 out of use but leaves its two elements in place. The
        // next particle grows channel 0 to 3 while channel 1 stays at 2, so numEmitAccumulators,
        // not an array's size, tells which channels are in use.
        store.SetUsesEmitAccumulator(1);
        CHECK_EQUAL(1, store.numEmitAccumulators);
        AddParticlesToStore(store, 1);
        CHECK_EQUAL(3u, store.emitAccumulator[0].size());
        CHECK_EQUAL(2u, store.emitAccumulator[1].size());
    }

    TEST(CollisionEvents_SwitchedOffTwice_ClearOnce)
    {
        ParticleSystemParticles store;
        store.SetUsesCollisionEvents(true);
        const ParticleCollisionEvent event(Vector3f(0, 0, 0), Vector3f(0, 1, 0), Vector3f(0, -1, 0), 5, 6);
        store.collisionEvents.current.push_back(event);
        // Only the change from on to off clears the list. Repeating true keeps the event, the
        // first false removes it, and an event pushed while off survives a second false.
        store.SetUsesCollisionEvents(true);
        CHECK_EQUAL(1u, store.collisionEvents.current.size());
        store.SetUsesCollisionEvents(false);
        CHECK_EQUAL(0u, store.collisionEvents.current.size());
        store.collisionEvents.current.push_back(event);
        store.SetUsesCollisionEvents(false);
        CHECK_EQUAL(1u, store.collisionEvents.current.size());
        CHECK(!store.GetUsesCollisionEvents());
    }

    // Capacity is rounded up to a multiple of 64 while the size stays exact: 1 particle reserves
    // 64, and 1 + 64 = 65 particles reserve 128.
    TEST(AddParticles_ReservesInStepsOfSixtyFour)
    {
        ParticleSystemParticles store;
        AddParticlesToStore(store, 1);
        CHECK_EQUAL(64u, store.position.capacity());
        std::vector<ParticleSystemParticle> more(64, MakeParticleRecord(1.0F, 2.0F));
        store.AddParticles(more.data(), more.size(), Vector3f(0, 0, 0));
        CHECK_EQUAL(128u, store.position.capacity());
        CHECK_EQUAL(65u, store.invStartLifetime.size());
    }

    TEST(Records_RoundTripThroughTheStore)
    {
        struct Case
        {
            float lifetime;
            float startLifetime;
            float agePercent;
            float invStartLifetime;
        };
        // Age is the used share of the start lifetime: 2 left of 4 is 50 percent, with an inverse
        // of 1 / 4 = 0.25. A start lifetime of 0 has an infinite inverse and an age of 0, where
        // multiplying 0 by infinity would give NaN; both lifetimes still come back as 0.
        const Case cases[] = {
            {2.0F, 4.0F, 50.0F, 0.25F},
            {4.0F, 4.0F, 0.0F, 0.25F},
            {0.0F, 0.0F, 0.0F, std::numeric_limits<float>::infinity()},
        };
        for (const Case& c : cases)
        {
            ParticleSystemParticles store;
            store.SetUsesAxisOfRotation();
            store.SetUsesEmitAccumulator(2);
            store.array_resize(1);
            const ParticleSystemParticle in = MakeParticleRecord(c.lifetime, c.startLifetime);
            store.CopyFromArrayAOS(&in, 1);
            CHECK_EQUAL(c.agePercent, store.agePercent[0]);
            CHECK_EQUAL(c.invStartLifetime, store.invStartLifetime[0]);
            ParticleSystemParticle out = MakeParticleRecord(9.0F, 9.0F);
            store.CopyToArrayAOS(&out, 1);
            CHECK_EQUAL(c.lifetime, out.lifetime);
            CHECK_EQUAL(c.startLifetime, out.startLifetime);
            CHECK(out.position == in.position);
            // 3D rotation is off: only z comes back.
            CHECK(out.rotation == Vector3f(0, 0, 0.3F));
        }
    }

    TEST(MergePreallocated_WithoutAccumulatorsKeepsTheDestinationValues)
    {
        ParticleSystemParticles source;
        ParticleSystemParticles destination;
        source.SetUsesEmitAccumulator(1);
        destination.SetUsesEmitAccumulator(1);
        AddParticlesToStore(source, 2);
        source.emitAccumulator[0][0] = 5.0F;
        destination.array_resize(2);
        // The 5 in the source and the 7 here tell the two merges apart: without accumulators the 7
        // stays although positions are copied, with them the 5 replaces it.
        destination.emitAccumulator[0][0] = 7.0F;
        destination.array_merge_preallocated(source, 0, false, false);
        CHECK_EQUAL(7.0F, destination.emitAccumulator[0][0]);
        CHECK(destination.position[1] == source.position[1]);
        destination.array_merge_preallocated(source, 0, false, true);
        CHECK_EQUAL(5.0F, destination.emitAccumulator[0][0]);
    }

    TEST(TempData_OneBlockForAllArrays)
    {
        ParticleSystemParticlesTempData data;
        data.Allocate(4, true);
        REQUIRE CHECK(data.sheetIndex != nullptr);
        // Colours come first, then sizes, then sheet frames. Four particles at 4 bytes each take
        // 16 bytes per array, which is the distance between the pointers.
        CHECK_EQUAL(reinterpret_cast<char*>(data.color) + 16, reinterpret_cast<char*>(data.size));
        CHECK_EQUAL(reinterpret_cast<char*>(data.size) + 16, reinterpret_cast<char*>(data.sheetIndex));
        data.size[0] = 1.0F;
        data.size[3] = 4.0F;
        data.element_swap(0, 3);
        CHECK_EQUAL(4.0F, data.size[0]);
        data.Allocate(4, false);
        CHECK(data.sheetIndex == nullptr);
    }

    TEST(ArrayAssign_CopiesCountAndChannels)
    {
        ParticleSystemParticles source;
        AddParticlesToStore(source, 3);
        source.position[1] = Vector3f(7, 8, 9);
        ParticleSystemParticles copy;
        AddParticlesToStore(copy, 5);
        copy.array_assign(source);
        REQUIRE CHECK_EQUAL(3u, copy.array_size());
        for (size_t i = 0; i < 3; ++i)
        {
            CHECK(copy.position[i] == source.position[i]);
            CHECK(copy.velocity[i] == source.velocity[i]);
            CHECK_EQUAL(source.size[i], copy.size[i]);
        }
    }

    // a x (1 - t) + b x t for the moving channels; size and colour are not
    // written.
    TEST(ArrayLerp_BlendsTheMovingChannelsOnly)
    {
        ParticleSystemParticles a;
        ParticleSystemParticles b;
        AddParticlesToStore(a, 2);
        // b holds one particle more than a; the blend ends with 2, so the extra one is left out.
        AddParticlesToStore(b, 3);
        for (size_t i = 0; i < 2; ++i)
        {
            a.position[i] = Vector3f(0, 0, 0);
            b.position[i] = Vector3f(10, 20, 40);
            a.agePercent[i] = 0.0F;
            b.agePercent[i] = 100.0F;
            b.rotation[2][i] = 4.0F;
            a.rotation[2][i] = 0.0F;
        }
        // At 0.25 the position is (2.5, 5, 10), the age 25 and the rotation 1. These values are
        // exact in binary, so no tolerance is needed.
        for (float t : {0.0F, 0.25F, 1.0F})
        {
            ParticleSystemParticles blend;
            AddParticlesToStore(blend, 1);
            blend.size[0] = 9.0F;
            blend.array_lerp(a, b, t);
            REQUIRE CHECK_EQUAL(2u, blend.array_size());
            CHECK(blend.position[1] == Vector3f(10 * t, 20 * t, 40 * t));
            CHECK_EQUAL(100.0F * t, blend.agePercent[0]);
            CHECK_EQUAL(4.0F * t, blend.rotation[2][1]);
            CHECK_EQUAL(9.0F, blend.size[0]);
        }
    }
}
