/*
 * Pins down Rand's seeding and output sequence, then checks the range helpers for bounds, end
 * points and the number of draws they consume. Fixed seeds make every run repeat the same draws.
 * Where a test needs one particular draw, RandWithNextDraw builds the state that produces it.
 */
#include "Runtime/Math/Random/Random.h"

#include <UnitTest++/UnitTest++.h>

#include <climits>

SUITE(RandomNumberGeneratorTests)
{
// A generator whose next draw is exactly value: with x = 0 the draw is
// w ^ (w >> 19), which w = value ^ (value >> 19) inverts.
Rand RandWithNextDraw(uint32_t value)
{
    Rand rand;
    rand.x = rand.y = rand.z = 0;
    // The shift is more than half of 32 bits, so w >> 19 equals value >> 19 and the two cancel in
    // Get. y and z only move along and do not enter this draw.
    rand.w = value ^ (value >> 19);
    return rand;
}

TEST(Random01_WithRand_ReturnsValueIn01Range)
{
    Rand rand(1);
    for (int i = 0; i < 1000; ++i)
    {
        float value = rand.GetFloat();
        CHECK(value >= 0.0f);
        CHECK(value <= 1.0f);
    }
}

TEST(RangedRandom_WithNormalRange_ReturnsValueInRange)
{
    Rand rand(123);
    for (int i = 0; i < 1000; ++i)
    {
        float value = RangedRandom(rand, -3.5f, 12.0f);
        CHECK(value >= -3.5f && value <= 12.0f);
    }
}

TEST(RangedRandom_WithInvertedRange_ReturnsValueInRange)
{
    Rand rand(123);
    for (int i = 0; i < 1000; ++i)
    {
        float value = RangedRandom(rand, 12.0f, -3.5f);
        CHECK(value >= -3.5f && value <= 12.0f);
    }
}

TEST(RangedRandom_WithSameRangeBounderies_ReturnsBoundaryValue)
{
    // Without the clamp, about one draw in sixteen would round off 30.
    Rand rand(0);
    for (int i = 0; i < 1000; ++i)
        CHECK_EQUAL(30.0f, RangedRandom(rand, 30.0f, 30.0f));
    // The draws are still consumed.
    Rand fresh(0);
    for (int i = 0; i < 1000; ++i)
        fresh.Get();
    // w holds the latest draw, so equal words after a thousand calls on each side show that both
    // generators advanced alike.
    CHECK_EQUAL(fresh.w, rand.w);
}

TEST(RangedRandom_WithLargeRange_ReturnsAtLeastOneValueInUpperHalfOfRange)
{
    Rand rand(0);
    bool upperHalf = false;
    // A draw of 0 maps to max, so draws below one half land above zero. The loop stops at the
    // first of these.
    for (int i = 0; i < 100 && !upperHalf; ++i)
        upperHalf = RangedRandom(rand, -1e30f, 1e30f) > 0.0f;
    CHECK(upperHalf);
}

// Each word is the previous one times the constant plus 1, modulo 2^32: seed 0 gives y = 1 and z =
// 1812433254. The added 1 keeps seed 0 from giving an all-zero state, which xorshift could never
// leave.
TEST(Seeding_GivesTheStateOfTheSeedChain)
{
    struct Case
    {
        uint32_t seed, x, y, z, w;
    };
    const Case cases[] = {
        {0, 0, 1, 1812433254u, 1900727103u},
        {1, 1, 1812433254u, 1900727103u, 3690981084u},
        {123, 123, 3885958024u, 4082642089u, 3058634670u},
    };
    for (const Case& c : cases)
    {
        Rand rand(c.seed);
        CHECK_EQUAL(c.x, rand.x);
        CHECK_EQUAL(c.y, rand.y);
        CHECK_EQUAL(c.z, rand.z);
        CHECK_EQUAL(c.w, rand.w);
        // A draw shifts all the words along, so matching values after SetSeed show that reseeding
        // leaves nothing of the old state.
        rand.Get();
        rand.SetSeed(c.seed);
        CHECK_EQUAL(c.w, rand.w);
        CHECK_EQUAL(c.seed, rand.GetSeed());
    }
}

TEST(Get_FollowsTheXorshiftSequence)
{
    Rand zero(0);
    // With x = 0 the draw is w ^ (w >> 19): 1900727103 >> 19 is 3625, and the exclusive or gives
    // 1900725526.
    CHECK_EQUAL(1900725526u, zero.Get());

    Rand one(1);
    CHECK_CLOSE(0.99968469f, one.GetFloat(), 1e-7f);
    CHECK_CLOSE(0.77426279f, one.GetFloat(), 1e-7f);
    CHECK_CLOSE(0.68098384f, Random01(one), 1e-7f);
}

TEST(GetFloat_MapsTheLow23BitsOntoBothEnds)
{
    // Only the low 23 bits count.
    Rand allClear = RandWithNextDraw(0xFF800000u);
    CHECK_EQUAL(0.0f, allClear.GetFloat());
    Rand allSet = RandWithNextDraw(0x807FFFFFu);
    CHECK_EQUAL(1.0f, allSet.GetFloat());
}

TEST(RangedRandom_Float_MapsDrawZeroToMaxAndOneToMin)
{
    Rand zero = RandWithNextDraw(0);
    CHECK_EQUAL(5.0f, RangedRandom(zero, 2.0f, 5.0f));
    Rand one = RandWithNextDraw(0x7FFFFFu);
    CHECK_EQUAL(2.0f, RangedRandom(one, 2.0f, 5.0f));
}

TEST(RangedRandom_Int_StaysInHalfOpenRange)
{
    Rand equal(0);
    CHECK_EQUAL(3, RangedRandom(equal, 3, 3));
    // A draw would have moved y, which is 1 for this seed, into x.
    CHECK_EQUAL(0u, equal.x); // nothing drawn

    Rand first(0);
    CHECK_EQUAL(int(1900725526u % 10), RangedRandom(first, 0, 10));

    struct Case
    {
        int min, max, lowest, highest;
    };
    // The bound given as max is the one left out, so {5, 2} yields 3 to 5 and {1, 0} only 1. The
    // INT_MIN and INT_MAX cases span 2^32 - 1, which a signed subtraction could not hold.
    const Case cases[] = {
        {0, 10, 0, 9}, {5, 2, 3, 5}, {-3, 3, -3, 2}, {0, 1, 0, 0}, {1, 0, 1, 1},
        {INT_MIN, INT_MAX, INT_MIN, INT_MAX - 1}, {INT_MAX, INT_MIN, INT_MIN + 1, INT_MAX},
    };
    for (const Case& c : cases)
    {
        Rand rand(7);
        // Gathering the result in a flag reports a failing case once instead of once per draw.
        bool inRange = true;
        for (int i = 0; i < 1000; ++i)
        {
            int value = RangedRandom(rand, c.min, c.max);
            inRange = inRange && value >= c.lowest && value <= c.highest;
        }
        CHECK(inRange);
    }
}
}
