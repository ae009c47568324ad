/*
 * Checks how the legacy emitter base counts, stores, loads and forgets particles, working mainly
 * through ellipsoid emitters that the fixture builds. A typical test makes an emitter, fixes its
 * settings, then drives it through the active list, one direct update or one of the Emit calls,
 * and reads back the count, capacity, bounds or positions. StoredEllipsoidEmitter and
 * ScriptParticle supply the input for the load and script-array tests. The active list and the
 * random generators are static state shared by all emitters, so a test touching them compares
 * against an earlier reading or restarts the generators first.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Math/Random/Random.h"
#include "Runtime/ParticlesLegacy/LegacyParticleTestFixture.h"
#include "Runtime/Serialize/testing/ReadStoredFormSafely.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <climits>
#include <cmath>
#include <vector>

namespace
{
    // The emitter base's stored form at a version of the test's choosing.
    struct StoredEllipsoidEmitter
    {
        // Kept as data so that one struct can be written as either version; Transfer passes it on
        // ahead of the fields.
        int version = 2;
        PPtr<Object> gameObject;
        bool enabled = true, emit = true;
        float minSize = 0.1F, maxSize = 0.1F, minEnergy = 3, maxEnergy = 3, minEmission = 50, maxEmission = 50;
        Vector3f worldVelocity{0, 0, 0}, localVelocity{0, 0, 0}, rndVelocity{0, 0, 0};
        float emitterVelocityScale = 2.0F;
        Vector3f tangentVelocity{0, 0, 0};
        float angularVelocity = 0, rndAngularVelocity = 0;
        // oneShot is true here while the settings default to false, so finding it true after a
        // load shows that the stored value arrived.
        bool rndRotation = false, useWorldSpace = true, oneShot = true;
        Vector3f ellipsoid{4, 5, 6};
        float minEmitterRange = 0.5F;

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            // The version goes first because the meaning of a later field, emitterVelocityScale,
            // depends on it.
            transfer.SetVersion(version);
            transfer.Transfer(gameObject, "m_GameObject");
            transfer.Transfer(enabled, "m_Enabled");
            transfer.Transfer(emit, "m_Emit");
            // Each run of bools is followed by Align before wider values continue; the emitter's
            // reader has to meet the same layout.
            transfer.Align();
            transfer.Transfer(minSize, "minSize");
            transfer.Transfer(maxSize, "maxSize");
            transfer.Transfer(minEnergy, "minEnergy");
            transfer.Transfer(maxEnergy, "maxEnergy");
            transfer.Transfer(minEmission, "minEmission");
            transfer.Transfer(maxEmission, "maxEmission");
            transfer.Transfer(worldVelocity, "worldVelocity");
            transfer.Transfer(localVelocity, "localVelocity");
            transfer.Transfer(rndVelocity, "rndVelocity");
            transfer.Transfer(emitterVelocityScale, "emitterVelocityScale");
            transfer.Transfer(tangentVelocity, "tangentVelocity");
            transfer.Transfer(angularVelocity, "angularVelocity");
            transfer.Transfer(rndAngularVelocity, "rndAngularVelocity");
            transfer.Transfer(rndRotation, "rndRotation");
            // The stored name differs from the member name. It is the string that belongs to the
            // data format, so renaming the member must leave it alone.
            transfer.Transfer(useWorldSpace, "Simulate in Worldspace?");
            transfer.Transfer(oneShot, "m_OneShot");
            transfer.Align();
            transfer.Transfer(ellipsoid, "m_Ellipsoid");
            transfer.Transfer(minEmitterRange, "m_MinEmitterRange");
        }
    };

    SimpleParticle ScriptParticle(const Vector3f& position, float energy, float startEnergy, const ColorRGBAf& color)
    {
        SimpleParticle s = {};
        s.position = position;
        s.energy = energy;
        s.startEnergy = startEnergy;
        s.color = color;
        // Script particles carry degrees while the emitter holds radians: this 90 is expected as
        // 1.5707964 after a write and as 90 again after a read.
        s.rotation = 90.0F;
        return s;
    }
}

SUITE(ParticleEmitterTests)
{
    TEST_FIXTURE(LegacyParticleFixture, FrameBelowATenThousandthOfASecond_UpdatesNoEmitter)
    {
        EllipsoidParticleEmitter& emitter = MakeEmitter("ParticleAnimator");
        CHECK(emitter.IsListed());
        // Half of the 0.0001 s threshold, so the walk over the list must leave every emitter
        // untouched.
        SetFrameDelta(0.00005F);
        ParticleEmitter::UpdateAllParticleSystems();
        CHECK_EQUAL(0, emitter.GetParticleCount());
        SetFrameDelta(0.1F);
        ParticleEmitter::UpdateAllParticleSystems();
        // At the default rate of 50 a second, 0.1 s yields 5. The skipped frame before it has
        // added nothing to the count.
        CHECK_EQUAL(5, emitter.GetParticleCount());
    }

    TEST_FIXTURE(LegacyParticleFixture, DisabledEmitter_StaysListed_AndNeitherUpdatesNorSimulates)
    {
        EllipsoidParticleEmitter& emitter = MakeEmitter("ParticleAnimator");
        emitter.SetEnabled(false);
        SetFrameDelta(0.1F);
        ParticleEmitter::UpdateAllParticleSystems();
        // The direct call is made as well because the enabled flag has to hold on both routes, not
        // just in the walk over the list.
        emitter.UpdateParticleSystem(0.1F);
        CHECK(emitter.IsListed());
        CHECK_EQUAL(0, emitter.GetParticleCount());
        // The flag staying false shows that the update stopped before emission, rather than
        // emitting a burst of zero.
        CHECK(!emitter.GetPrivateInfo().hadEverEmitted);
    }

    TEST_FIXTURE(LegacyParticleFixture, ContinuousEmission_ReservesTheCeilingOfRateTimesLife_AndCarriesTheFraction)
    {
        EllipsoidParticleEmitter& emitter = MakeEmitter();
        StillSettings(emitter, 10.0F, 10.0F, 3.0F);
        int previous = 0;
        for (int step = 0; step < 8; ++step)
        {
            // 10 a second for 0.25 s is 2.5 particles, so a step can emit only 2 or 3 and must
            // carry the remaining half. The product is exact in binary, so no drift builds up over
            // the steps.
            emitter.UpdateParticleSystem(0.25F);
            const int emitted = emitter.GetParticleCount() - previous;
            CHECK(emitted == 2 || emitted == 3);
            previous = emitter.GetParticleCount();
        }
        // Eight steps make 2 s, and 2 s at 10 a second is 20. Dropping the fraction in each step
        // would give 16. The life of 3 s is longer than the run, so no particle is due to die.
        CHECK_EQUAL(20, emitter.GetParticleCount());
        // 30 + 0.99999994 rounds to 31 in single precision.
        CHECK_EQUAL(31u, emitter.GetParticles().capacity());
    }

    TEST_FIXTURE(LegacyParticleFixture, ContinuousReservation_IsTheSinglePrecisionCeiling)
    {
        struct Case
        {
            float emission;
            float energy;
            unsigned reserved;
        };
        // Integral products gain one slot from the rounding of the sum; the cap does too.
        const Case cases[] = {{10.0F, 3.0F, 31u}, {2.5F, 2.0F, 6u}, {0.3F, 1.0F, 1u}, {16250.0F, 2.0F, 16251u}, {7.5F, 0.1F, 1u}};
        for (const Case& test : cases)
        {
            EllipsoidParticleEmitter& emitter = MakeEmitter();
            StillSettings(emitter, test.emission, test.emission, test.energy);
            // A step of zero length emits nothing but still reserves, which isolates the capacity
            // from the emission.
            emitter.UpdateParticleSystem(0.0F);
            CHECK_EQUAL(test.reserved, emitter.GetParticles().capacity());
        }
    }

    TEST_FIXTURE(LegacyParticleFixture, LifeBelowOneSecond_LimitsTheRateToTheReservation)
    {
        EllipsoidParticleEmitter& emitter = MakeEmitter();
        // 50 * 0.01 is half a particle, which reserves one slot. Without the limit, the 1 s step
        // below would emit 50 particles into that single slot.
        StillSettings(emitter, 50.0F, 50.0F, 0.01F);
        emitter.UpdateParticleSystem(1.0F);
        CHECK_EQUAL(1, emitter.GetParticleCount());
        emitter.UpdateParticleSystem(1.0F);
        CHECK_EQUAL(1, emitter.GetParticleCount());
    }

    TEST_FIXTURE(LegacyParticleFixture, NegativeSettings_ReserveNothing_AndEmitNothing)
    {
        struct Case
        {
            float emission;
            float energy;
        };
        // Converting a negative, NaN or infinite float to an unsigned count is undefined in C++,
        // so these products must be turned into zero beforehand. NaN also fails every ordered
        // comparison, so a plain "less than zero" test would let it through. The first two cases
        // put the minus sign on either factor.
        const Case cases[] = {{-50.0F, 3.0F}, {50.0F, -3.0F}, {NAN, 3.0F}, {-INFINITY, 3.0F}};
        for (const Case& test : cases)
        {
            EllipsoidParticleEmitter& emitter = MakeEmitter();
            StillSettings(emitter, test.emission, test.emission, test.energy);
            emitter.UpdateParticleSystem(0.5F);
            CHECK_EQUAL(0, emitter.GetParticleCount());
            CHECK_EQUAL(0u, emitter.GetParticles().capacity());
        }
    }

    TEST_FIXTURE(LegacyParticleFixture, OneShot_EmitsAWholeBurst_OnlyWhenEveryParticleHasDied)
    {
        EllipsoidParticleEmitter& emitter = MakeEmitter("ParticleAnimator");
        StillSettings(emitter, 20.0F, 20.0F, 1.0F);
        emitter.GetSettings().oneShot = true;
        SetFrameDelta(0.1F);
        emitter.UpdateParticleSystem(0.1F);
        // In a one-shot the emission setting is a number of particles, not a rate: as a rate, 20 a
        // second over 0.1 s would give 2.
        CHECK_EQUAL(20, emitter.GetParticleCount());
        emitter.UpdateParticleSystem(0.5F);
        CHECK_EQUAL(20, emitter.GetParticleCount());
        // All die in this step; the next step bursts again.
        emitter.UpdateParticleSystem(1.0F);
        // Emission is decided before the animator removes the dead, so the step that empties the
        // array ends at 0 instead of refilling it.
        CHECK_EQUAL(0, emitter.GetParticleCount());
        emitter.UpdateParticleSystem(0.1F);
        CHECK_EQUAL(20, emitter.GetParticleCount());
    }

    TEST_FIXTURE(LegacyParticleFixture, EmitOfACount_NeverGrowsPastTheCap)
    {
        struct Case
        {
            int alive;
            unsigned emit;
            int expected;
        };
        // With 16000 alive, a request for 1000 is cut to the 250 that still fit; at 16250 even one
        // more adds nothing. The count of 0 must pass as a harmless request.
        const Case cases[] = {{0, 0, 0}, {16000, 1000, 16250}, {16250, 1, 16250}, {10, 5, 15}};
        for (const Case& test : cases)
        {
            EllipsoidParticleEmitter& emitter = MakeEmitter();
            emitter.GetParticles().resize_initialized(size_t(test.alive), MakeParticle(Vector3f(0, 0, 0), 1.0F, 1.0F));
            emitter.Emit(test.emit, 1.0F);
            CHECK_EQUAL(test.expected, emitter.GetParticleCount());
        }
    }

    TEST_FIXTURE(LegacyParticleFixture, EmitOfNothing_DoesNotTakeTheEmitterPosition)
    {
        EllipsoidParticleEmitter& emitter = MakeEmitter();
        emitter.GetGameObjectPtr()->GetTransformPtr()->SetPosition(Vector3f(7, 0, 0));
        emitter.Emit(0u, 1.0F);
        // The transform is already at 7, yet the emitter still reports 0: a call that emits
        // nothing leaves the stored position as it was, and the next call that does emit takes the
        // new one.
        CHECK_EQUAL(0.0F, emitter.GetEmitterPosition().x);
        emitter.Emit(1u, 1.0F);
        CHECK_EQUAL(7.0F, emitter.GetEmitterPosition().x);
    }

    TEST_FIXTURE(LegacyParticleFixture, ExplicitEmit_AtTheCap_AddsNothing_AndLeavesTheBounds)
    {
        EllipsoidParticleEmitter& emitter = MakeEmitter();
        emitter.Emit(Vector3f(1, 2, 3), Vector3f(0, 0, 0), 1.0F, 2.0F, ColorRGBA32(1, 2, 3, 4), 180.0F, 360.0F);
        // REQUIRE ends the test on failure, which keeps the indexing below from reading an empty
        // array.
        REQUIRE CHECK_EQUAL(1, emitter.GetParticleCount());
        const Particle& p = emitter.GetParticles()[0];
        // 180 degrees is stored as pi, and 360 degrees per second as two pi.
        CHECK_CLOSE(3.1415927F, p.rotation, 1e-6F);
        CHECK_CLOSE(6.2831855F, p.angularVelocity, 1e-6F);
        CHECK_EQUAL(2.0F, p.startEnergy);
        emitter.GetParticles().resize_initialized(16250, p);
        const MinMaxAABB before = emitter.GetPrivateInfo().aabb;
        // The position lies far outside the current bounds, so growing them before checking the
        // cap would show in the maximum compared below.
        emitter.Emit(Vector3f(100, 100, 100), Vector3f(0, 0, 0), 1.0F, 2.0F, ColorRGBA32(1, 2, 3, 4), 0.0F, 0.0F);
        CHECK_EQUAL(16250, emitter.GetParticleCount());
        CHECK(before.GetMax() == emitter.GetPrivateInfo().aabb.GetMax());
    }

    TEST_FIXTURE(LegacyParticleFixture, WriteParticles_DropsTheDead_KeepsOrder_BoundsCoverAll)
    {
        EllipsoidParticleEmitter& emitter = MakeEmitter();
        // Energies of 1, 0 and 2 make the middle particle the dead one. It also has the lowest x,
        // and the first one has a start energy below its energy, so each rule has its own witness.
        const SimpleParticle in[] = {ScriptParticle(Vector3f(1, 0, 0), 1.0F, 0.5F, ColorRGBAf(2.0F, -1.0F, 0.5F, 1.0F)),
                                     ScriptParticle(Vector3f(-5, 0, 0), 0.0F, 1.0F, ColorRGBAf(1, 1, 1, 1)),
                                     ScriptParticle(Vector3f(3, 9, 0), 2.0F, 4.0F, ColorRGBAf(NAN, 1, 1, 0))};
        emitter.WriteParticles(in, 3);
        REQUIRE CHECK_EQUAL(2, emitter.GetParticleCount());
        const Particle& first = emitter.GetParticles()[0];
        const Particle& second = emitter.GetParticles()[1];
        CHECK_EQUAL(1.0F, first.position.x);
        CHECK_EQUAL(3.0F, second.position.x);
        // The start energy is never below the energy.
        CHECK_EQUAL(1.0F, first.startEnergy);
        CHECK_EQUAL(4.0F, second.startEnergy);
        // Channels are clamped before packing: 2 becomes 255, -1 becomes 0, and 0.5 * 255 = 127.5
        // rounds up to 128. A NaN channel, as in the second particle, becomes 0.
        CHECK_EQUAL(ColorRGBA32(255, 0, 128, 255).GetPacked(), first.color.GetPacked());
        CHECK_EQUAL(ColorRGBA32(0, 255, 255, 0).GetPacked(), second.color.GetPacked());
        CHECK_CLOSE(1.5707964F, first.rotation, 1e-6F);
        // This minimum comes from the dropped particle at x = -5: the bounds grow by every input,
        // including those that are not kept.
        CHECK_EQUAL(-5.0F, emitter.GetPrivateInfo().aabb.GetMin().x);
        CHECK_EQUAL(9.0F, emitter.GetPrivateInfo().aabb.GetMax().y);

        SimpleParticle out[2];
        emitter.ReadParticles(out, 0, 2);
        CHECK_CLOSE(90.0F, out[0].rotation, 1e-4F);
        // Colours pass through 8 bits a channel, so the 0.5 written comes back as 128/255, about
        // 0.502.
        CHECK_CLOSE(128.0F / 255.0F, out[0].color.b, 1e-6F);
    }

    TEST_FIXTURE(LegacyParticleFixture, WriteOfMoreThanTheCap_LogsAndKeepsTheFirst16250)
    {
        EllipsoidParticleEmitter& emitter = MakeEmitter();
        // There are 50 more than the cap, all with energy above 0, so none is dropped as dead and
        // the cap alone decides the count.
        std::vector<SimpleParticle> in(16300, ScriptParticle(Vector3f(0, 0, 0), 1.0F, 1.0F, ColorRGBAf(1, 1, 1, 1)));
        ExpectLogMessageTriggeredByTest(LogType_Error, "You are assigning more than 16250 particles");
        emitter.WriteParticles(in.data(), int(in.size()));
        CHECK_EQUAL(16250, emitter.GetParticleCount());
    }

    TEST_FIXTURE(LegacyParticleFixture, ReadOutsideTheArray_LogsAndCopiesNothing)
    {
        EllipsoidParticleEmitter& emitter = MakeEmitter();
        emitter.GetParticles().resize_initialized(3, MakeParticle(Vector3f(1, 1, 1), 1.0F, 1.0F));
        struct Case
        {
            int first;
            int count;
            bool fails;
        };
        // A range may end exactly at the size, as 2 + 1 = 3 does, and an empty read is valid and
        // logs nothing. In the INT_MAX cases first + count overflows an int, so a check built on
        // that sum could wrap to a negative number and accept them.
        const Case cases[] = {{0, 0, false}, {0, 3, false}, {2, 1, false}, {-1, 1, true}, {1, 3, true},
                              {0, -1, true}, {INT_MAX, 1, true}, {1, INT_MAX, true}};
        for (const Case& test : cases)
        {
            // The zeroed output is the evidence: the particles sit at x = 1, so an x still at 0
            // means nothing was copied.
            SimpleParticle out[3] = {};
            if (test.fails)
                ExpectLogMessageTriggeredByTest(LogType_Error, "Reading out of bounds particles");
            emitter.ReadParticles(out, test.first, test.count);
            CHECK_EQUAL(test.fails || test.count == 0 ? 0.0F : 1.0F, out[0].position.x);
        }
    }

    TEST_FIXTURE(LegacyParticleFixture, StoredFormOfVersionOne_TakesAFortiethOfTheVelocityScale)
    {
        struct Case
        {
            int version;
            float expected;
        };
        // A stored 2.0 is divided by 40 in version 1, giving 0.05, and is taken unchanged in
        // version 2.
        const Case cases[] = {{1, 0.05F}, {2, 2.0F}};
        for (const Case& test : cases)
        {
            EllipsoidParticleEmitter* emitter = NewTestObject<EllipsoidParticleEmitter>(true);
            StoredEllipsoidEmitter stored;
            stored.version = test.version;
            ReadStoredFormSafely(stored, "EllipsoidParticleEmitter", *emitter);
            CHECK_CLOSE(test.expected, emitter->GetSettings().emitterVelocityScale, 1e-7F);
            CHECK(emitter->GetSettings().oneShot);
            CHECK_EQUAL(6.0F, emitter->GetEllipsoid().z);
            CHECK_EQUAL(0.5F, emitter->GetMinEmitterRange());
        }
    }

    TEST_FIXTURE(LegacyParticleFixture, SetEmit_ResetsThePositionsOnlyWhenItChanges)
    {
        EllipsoidParticleEmitter& emitter = MakeEmitter();
        Transform& transform = *emitter.GetGameObjectPtr()->GetTransformPtr();
        transform.SetPosition(Vector3f(3, 0, 0));
        // An emitter starts out emitting, so this call changes nothing and must not pick up the
        // transform's position of 3.
        emitter.SetEmit(true);
        CHECK_EQUAL(0.0F, emitter.GetEmitterPosition().x);
        emitter.SetEmit(false);
        emitter.SetEmit(true);
        CHECK_EQUAL(3.0F, emitter.GetEmitterPosition().x);
        // Both positions are set together, so the distance between them is zero after a restart
        // and the move made while emission was off does not count as motion.
        CHECK_EQUAL(3.0F, emitter.GetPreviousEmitterPosition().x);
    }

    TEST_FIXTURE(LegacyParticleFixture, LocalSpace_KeepsTheEmitterAtTheOrigin_AndTurnsWorldVelocityIntoLocalAxes)
    {
        EllipsoidParticleEmitter& emitter = MakeEmitter();
        StillSettings(emitter, 10.0F, 10.0F, 3.0F);
        emitter.SetEllipsoid(Vector3f(0, 0, 0));
        emitter.GetSettings().useWorldSpace = false;
        emitter.GetSettings().emitterVelocityScale = 1.0F;
        emitter.GetSettings().worldVelocity = Vector3f(1, 0, 0);
        Transform& transform = *emitter.GetGameObjectPtr()->GetTransformPtr();
        // Turned a quarter about y: local +z points along world +x.
        transform.SetRotation(Quaternionf(0.0F, 0.70710677F, 0.0F, 0.70710677F));
        transform.SetPosition(Vector3f(50, 0, 0));
        emitter.Emit(1u, 1.0F);
        // The emitter moves 40 units between two emits with a full velocity scale. In world space
        // that would add speed to the second particle; here both must have the same velocity.
        transform.SetPosition(Vector3f(90, 0, 0));
        emitter.Emit(1u, 1.0F);
        CHECK_EQUAL(0.0F, Magnitude(emitter.GetEmitterPosition()));
        for (const Particle& p : emitter.GetParticles())
        {
            CHECK_CLOSE(0.0F, p.velocity.x, 1e-5F);
            // World velocity (1, 0, 0) reads as (0, 0, 1) in the turned axes, so all the speed
            // appears on z.
            CHECK_CLOSE(1.0F, p.velocity.z, 1e-5F);
        }
    }

    TEST_FIXTURE(LegacyParticleFixture, DeactivatingTheGameObject_UnlinksAndForgetsHavingEmitted_ParticlesStay)
    {
        EllipsoidParticleEmitter& emitter = MakeEmitter();
        emitter.UpdateParticleSystem(0.1F);
        const int count = emitter.GetParticleCount();
        CHECK(emitter.GetPrivateInfo().hadEverEmitted);
        // The count is taken just beforehand and compared as a difference, so emitters listed by
        // others do not matter.
        const size_t listed = ParticleEmitter::GetActiveEmitterCount();
        emitter.GetGameObjectPtr()->Deactivate(Norvo::kDeactivateNormal);
        CHECK(!emitter.IsListed());
        CHECK_EQUAL(listed - 1, ParticleEmitter::GetActiveEmitterCount());
        CHECK(!emitter.GetPrivateInfo().hadEverEmitted);
        CHECK_EQUAL(count, emitter.GetParticleCount());
        emitter.GetGameObjectPtr()->Activate();
        CHECK(emitter.IsListed());
    }

    TEST_FIXTURE(LegacyParticleFixture, EveryGenerator_RestartsAfterASceneLoad_SoTheSameCountsRepeat)
    {
        void (*const resets[])() = {&ParticleEmitter::ResetRandSeedForEmitter, &EllipsoidParticleEmitter::ResetEllipsoidEmitterRand,
                                    &MeshParticleEmitter::ResetRandSeedForMeshParticleEmitter, &ParticleAnimator::ResetRandSeed};
        // Registration is checked for each reset separately, since the run below draws on only
        // some of the generators.
        for (auto reset : resets)
            CHECK(GlobalCallbacks::Get().loadSceneFromThread.IsRegistered(reset));

        auto run = [this]() {
            EllipsoidParticleEmitter& emitter = MakeEmitter();
            // A rate range from 3 to 40 makes the counts depend on the random draws; with equal
            // limits they would repeat even without a reset.
            StillSettings(emitter, 3.0F, 40.0F, 3.0F);
            std::vector<int> counts;
            for (int step = 0; step < 6; ++step)
            {
                emitter.UpdateParticleSystem(0.1F);
                counts.push_back(emitter.GetParticleCount());
            }
            return counts;
        };
        const std::vector<int> first = run();
        GlobalCallbacks::Get().loadSceneFromThread.Invoke();
        const std::vector<int> second = run();
        // Equality needs the first run to start from the seeds as well, not only the one after the
        // scene load.
        CHECK(first == second);
        // One draw moves the generator off its seed, so the match below can only come from the
        // reset.
        GetEmitterRand().Get();
        GlobalCallbacks::Get().loadSceneFromThread.Invoke();
        // Each generator has its own seed, 5, 3, 4 and 2, so a reset that used another generator's
        // seed would be noticed.
        CHECK_EQUAL(Rand(5).w, GetEmitterRand().w);
        CHECK_EQUAL(Rand(3).w, GetEllipsoidEmitterRand().w);
        CHECK_EQUAL(Rand(4).w, GetMeshEmitterRand().w);
        CHECK_EQUAL(Rand(2).w, GetParticleAnimatorRand().w);
    }
}
