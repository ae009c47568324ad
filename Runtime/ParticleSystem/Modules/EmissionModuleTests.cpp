/*
 * Checks how EmissionModule turns a rate and a list of bursts into a particle count for one window
 * of playback time. Emit gets windows from a table, including ones that wrap past the five-second
 * end, and then a run of steps that share one state, because the fraction left by a step counts
 * towards the next. AccumulateBursts is called directly to pin its range limits and its use of the
 * random generator. Fixed seeds make each run repeat the same draws.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/ParticleSystem/Modules/EmissionModule.h"
#include <cmath>
#include <cstdio>
#include <limits>

namespace
{
    // The rate is a constant, so the expected count is simply rate times seconds, or rate times
    // distance for the other types.
    ParticleSystemEmissionData RateData(float rate, int type = ParticleSystemEmissionData::kEmissionTypeTime)
    {
        ParticleSystemEmissionData data;
        data.type = type;
        data.rate.SetScalar(rate);
        return data;
    }

    // Appends at burstCount and raises it; a slot at or beyond that count is not in use. Equal low
    // and high values make a burst of fixed size.
    void AddBurst(ParticleSystemEmissionData& data, float time, uint16_t low, uint16_t high)
    {
        const int i = data.burstCount++;
        data.burstTime[i] = time;
        data.burstParticleCount[i] = low;
        data.burstParticleMaxCount[i] = high;
    }

    // Compares all four words of the state, so a draw taken between two snapshots shows up as a
    // difference.
    bool SameGenerator(const Rand& a, const Rand& b)
    {
        return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
    }
}

SUITE(EmissionModuleTests)
{
    TEST(Emit_CountsRateAndBurstsOverTheWindow)
    {
        struct Case
        {
            const char* name;
            int type;
            float rate;
            float burstTime; // negative: no burst
            Vector3f velocity;
            float fromT, toT, dt;
            // The first is the total with bursts, the second the part that comes from the rate
            // alone.
            uint32_t amount, continuous;
        };
        // In the first wrap row the window runs from 4.75 through the end at 5 to 0.25, which is
        // 0.5 seconds: 4 * 0.5 gives 2, plus 7 from the burst. By distance, a velocity of (0, 3,
        // 4) has length 5 and covers 2.5 units in 0.5 seconds, so a rate of 2 gives 5.
        const Case cases[] = {
            {"rate over a quarter second", 0, 12.0F, -1.0F, Vector3f(0, 0, 0), 0.25F, 0.5F, 0.25F, 3, 3},
            {"wrap: end rate and both bursts", 0, 4.0F, 5.0F, Vector3f(0, 0, 0), 4.75F, 0.25F, 0.5F, 2 + 7, 2},
            {"wrap: a burst at 0 fires after the wrap", 0, 4.0F, 0.0F, Vector3f(0, 0, 0), 4.75F, 0.25F, 0.5F, 2 + 7, 2},
            {"burst at exactly toT waits", 0, 0.0F, 1.0F, Vector3f(0, 0, 0), 0.5F, 1.0F, 0.5F, 0, 0},
            {"burst at fromT fires", 0, 0.0F, 1.0F, Vector3f(0, 0, 0), 1.0F, 1.5F, 0.5F, 7, 0},
            {"distance without motion emits nothing", 1, 50.0F, 0.2F, Vector3f(0, 0, 0), 0.0F, 0.5F, 0.5F, 0, 0},
            {"distance by travel, no bursts", 1, 2.0F, 0.2F, Vector3f(0, 3, 4), 0.0F, 0.5F, 0.5F, 5, 5},
            {"an unknown type emits by distance", 2, 12.0F, 0.3F, Vector3f(0, 9, 0), 0.25F, 0.5F, 0.25F, 27, 27},
            {"negative rate counts as none", 0, -8.0F, -1.0F, Vector3f(0, 0, 0), 0.0F, 1.0F, 1.0F, 0, 0},
            {"not-a-number rate counts as none", 0, std::numeric_limits<float>::quiet_NaN(), -1.0F, Vector3f(0, 0, 0),
             0.0F, 1.0F, 1.0F, 0, 0},
        };
        for (const Case& c : cases)
        {
            ParticleSystemEmissionData data = RateData(c.rate, c.type);
            if (c.burstTime >= 0.0F)
                AddBurst(data, c.burstTime, 7, 7);
            ParticleSystemEmissionState state;
            Rand random(5);
            // No row expects 99, so an output that Emit leaves unwritten fails the checks.
            uint32_t amount = 99, continuous = 99;
            EmissionModule::Emit(state, amount, continuous, random, data, c.velocity, c.fromT, c.toT, c.dt, 5.0F);
            CHECK_EQUAL(c.amount, amount);
            CHECK_EQUAL(c.continuous, continuous);
            // What is carried over must stay a fraction below one particle, also after a negative
            // rate. NaN fails both comparisons, so it cannot slip into the state unseen.
            CHECK(state.toEmitAccumulator >= 0.0F && state.toEmitAccumulator < 1.0F);
            // The checks report values but not the table row, so the name is printed on a
            // mismatch.
            if (amount != c.amount || continuous != c.continuous)
                printf("case: %s\n", c.name);
        }
    }

    TEST(Emit_CarriesTheFractionAndSpacesTheParticles)
    {
        ParticleSystemEmissionData data = RateData(12.0F);
        ParticleSystemEmissionState state;
        Rand random(1);
        uint32_t amount = 0, continuous = 0;
        // 12 per second over 0.25 seconds is exactly 3 particles: spacing 1/3 of the window and
        // nothing left over.
        EmissionModule::Emit(state, amount, continuous, random, data, Vector3f(0, 0, 0), 0.25F, 0.5F, 0.25F, 5.0F);
        CHECK_CLOSE(1.0F / 3.0F, state.particleSpacing, 1e-6F);
        CHECK_CLOSE(0.0F, state.toEmitAccumulator, 1e-5F);

        // Half a particle a step: one every second step.
        data.rate.SetScalar(0.5F);
        // Starts from a fresh state, so no rounding remainder of the call above enters the count.
        state = ParticleSystemEmissionState();
        uint32_t total = 0;
        for (int step = 0; step < 4; ++step)
        {
            EmissionModule::Emit(state, amount, continuous, random, data, Vector3f(0, 0, 0), float(step), float(step + 1),
                                 1.0F, 10.0F);
            // Step 0 leaves 0.5 behind, step 1 brings it to 1 and emits, and the pattern then
            // repeats.
            CHECK_EQUAL(step % 2 == 0 ? 0u : 1u, amount);
            total += amount;
        }
        CHECK_EQUAL(2u, total);

        // Too little to divide by: spacing 1.
        data.rate.SetScalar(0.00001F);
        EmissionModule::Emit(state, amount, continuous, random, data, Vector3f(0, 0, 0), 0.0F, 1.0F, 1.0F, 10.0F);
        CHECK_EQUAL(1.0F, state.particleSpacing);
    }

    TEST(Bursts_FixedCountsDrawNothingAndRangesNeverReachTheirMaximum)
    {
        ParticleSystemEmissionData fixed;
        AddBurst(fixed, 0.5F, 10, 10);
        Rand random(77);
        const Rand before = random;
        CHECK_EQUAL(10u, EmissionModule::AccumulateBursts(fixed, 0.0F, 1.0F, random));
        CHECK(SameGenerator(before, random));

        ParticleSystemEmissionData ranged;
        AddBurst(ranged, 0.5F, 10, 20);
        ParticleSystemEmissionData reversed;
        AddBurst(reversed, 0.5F, 20, 10);
        bool sawLowest = false, sawHighest = false;
        for (int i = 0; i < 400; ++i)
        {
            const uint32_t n = EmissionModule::AccumulateBursts(ranged, 0.0F, 1.0F, random);
            // The second number is never reached: 10 to 20 gives 10 through 19, and the reversed
            // 20 to 10 gives 20 down to 11.
            CHECK(n >= 10u && n <= 19u);
            sawLowest |= n == 10u;
            sawHighest |= n == 19u;
            const uint32_t m = EmissionModule::AccumulateBursts(reversed, 0.0F, 1.0F, random);
            CHECK(m >= 11u && m <= 20u);
        }
        // With ten possible values, 400 draws are ample to meet both ends.
        CHECK(sawLowest && sawHighest);

        // Outside its window a burst draws nothing.
        const Rand idle = random;
        CHECK_EQUAL(0u, EmissionModule::AccumulateBursts(ranged, 0.6F, 1.0F, random));
        CHECK(SameGenerator(idle, random));
    }

    TEST(Bursts_SummedOverSlotsInUseOnly)
    {
        ParticleSystemEmissionData data;
        AddBurst(data, 0.1F, 3, 3);
        AddBurst(data, 0.2F, 4, 4);
        AddBurst(data, 0.9F, 5, 5);
        data.burstTime[3] = 0.15F; // slot 3 is not in use
        Rand random(3);
        // The window ends before the burst at 0.9, leaving 3 + 4; the longer one below adds its 5.
        CHECK_EQUAL(7u, EmissionModule::AccumulateBursts(data, 0.0F, 0.5F, random));
        CHECK_EQUAL(12u, EmissionModule::AccumulateBursts(data, 0.0F, 1.0F, random));
    }
}
