/*
 * Checks the gradient from stored bytes up to evaluated colours. The first tests look at raw
 * entries after setting, sorting, repairing and swapping keys. The next ones compare Evaluate with
 * fixed colours and then use it as the reference for the optimized table, exactly at merged times
 * and within a tolerance between them. The last ones stream a gradient in both byte orders and
 * then feed in altered counts and a cut-off stream. The three-key gradient built by a helper is
 * the common sample, so its key times and bytes appear as literals in several tests.
 */
#include "Runtime/Math/Gradient.h"
#include "Runtime/Math/Random/Rand.h"
#include "Runtime/Math/Tests/TestStreamedTransfer.h"

#include <UnitTest++/UnitTest++.h>

#include <cstdlib>
#include <cstring>

SUITE(GradientTests)
{
typedef GradientNEW::ColorKey ColorKey;
typedef GradientNEW::AlphaKey AlphaKey;

const ColorRGBA32 kWhite(255, 255, 255, 255);

// Covers the alpha channel as well as the colours. The casts to int let a difference go below zero
// before abs; a tolerance of 0 demands equal bytes.
bool CompareColors(const ColorRGBA32& a, const ColorRGBA32& b, int tolerance)
{
    for (int ch = 0; ch < 4; ++ch)
    {
        if (std::abs((int)a[ch] - (int)b[ch]) > tolerance)
            return false;
    }
    return true;
}

float StoredTime(uint16_t time)
{
    return (float)time / 65535.0f;
}

// Red at 0, green at 30000 and blue at 1; alpha 255 at 0, 0 at 40000, 128 at 1.
GradientNEW MakeThreeKeyGradient()
{
    // The times are written as n / 65535 so that they quantise back to exactly n. Tests can then
    // expect 30000 and 40000 without rounding slack.
    const ColorKey colors[] = {
        ColorKey(ColorRGBAf(1, 0, 0), 0.0f), ColorKey(ColorRGBAf(0, 1, 0), 30000.0f / 65535.0f),
        ColorKey(ColorRGBAf(0, 0, 1), 1.0f)};
    const AlphaKey alphas[] = {AlphaKey(1.0f, 0.0f), AlphaKey(0.0f, 40000.0f / 65535.0f), AlphaKey(128.0f / 255.0f, 1.0f)};
    GradientNEW gradient;
    gradient.SetKeys(colors, 3, alphas, 3);
    return gradient;
}

// Compares all eight entries, also those beyond the counts, because Transfer streams the whole
// arrays. Two gradients that evaluate alike can therefore still differ here.
bool SameStorage(const GradientNEW& a, const GradientNEW& b)
{
    if (a.GetNumColorKeys() != b.GetNumColorKeys() || a.GetNumAlphaKeys() != b.GetNumAlphaKeys())
        return false;
    for (int i = 0; i < GradientNEW::kMaxNumKeys; ++i)
    {
        if (a.GetKey(i) != b.GetKey(i) || a.GetColorTime(i) != b.GetColorTime(i) || a.GetAlphaTime(i) != b.GetAlphaTime(i))
            return false;
    }
    return true;
}

TEST(NewGradient_HasTwoWhiteKeys_AndEvaluatesToWhite)
{
    GradientNEW gradient;
    CHECK_EQUAL(2, gradient.GetNumColorKeys());
    CHECK_EQUAL(2, gradient.GetNumAlphaKeys());
    // The step is an exact binary fraction, so the loop really reaches 1.5. Times outside 0-1
    // quantise to the ends and must give the end keys' colour.
    for (float t = -0.5f; t <= 1.5f; t += 0.125f)
        CHECK(kWhite == gradient.Evaluate(t));

    OptimizedGradient optimized;
    CHECK_EQUAL(2u, gradient.InitializeOptimized(optimized));
    CHECK_EQUAL(2u, optimized.keyCount);
    CHECK_EQUAL(0u, optimized.times[0]);
    CHECK_EQUAL(65535u, optimized.times[1]);
    // 2^24 / 65535 is 256 in whole numbers, plus 1 gives 257. A full span then yields 65535 · 257
    // >> 16 = 256, the complete step to the second key.
    CHECK_EQUAL(257u, optimized.rcp[1]);
    CHECK(kWhite == optimized.Evaluate(0.5f));
}

TEST(SetColorKeys_WithMultipleKeys_SortsThemBasedOnTime)
{
    GradientNEW gradient;
    const AlphaKey alphas[] = {AlphaKey(10 / 255.0f, 0.0f), AlphaKey(20 / 255.0f, 0.3f), AlphaKey(30 / 255.0f, 0.6f),
                               AlphaKey(40 / 255.0f, 0.9f)};
    // The alpha list is set first, with four distinct values, so that sorting the colours
    // afterwards would show up if it moved any a byte.
    gradient.SetAlphaKeys(alphas, 4);

    // The colours carry alphas of their own, which SetColorKeys ignores. Their times need two
    // exchanges: 0.7 passes 0.5 and then 0.6, giving the reds 0, 200, 255, 100.
    const ColorKey keys[] = {
        ColorKey(ColorRGBAf(0, 0, 0, 0), 0.2f), ColorKey(ColorRGBAf(100 / 255.0f, 100 / 255.0f, 100 / 255.0f, 100 / 255.0f), 0.7f),
        ColorKey(ColorRGBAf(200 / 255.0f, 200 / 255.0f, 200 / 255.0f, 200 / 255.0f), 0.5f), ColorKey(ColorRGBAf(1, 1, 1, 1), 0.6f)};
    gradient.SetColorKeys(keys, 4);

    CHECK_EQUAL(4, gradient.GetNumColorKeys());
    const int expectedRed[] = {0, 200, 255, 100};
    const float expectedTime[] = {0.2f, 0.5f, 0.6f, 0.7f};
    const int untouchedAlpha[] = {10, 20, 30, 40};
    for (int i = 0; i < 4; ++i)
    {
        // Each key keeps its whole colour; the alpha list is not moved.
        CHECK_EQUAL(expectedRed[i], (int)gradient.GetKey(i).r);
        CHECK_EQUAL(expectedRed[i], (int)gradient.GetKey(i).b);
        CHECK_CLOSE(expectedTime[i], StoredTime(gradient.GetColorTime(i)), 0.01f);
        CHECK_EQUAL(untouchedAlpha[i], (int)gradient.GetKey(i).a);
    }
}

TEST(SetAlphaKeys_WithMultipleKeys_SortsThemBasedOnTime)
{
    GradientNEW gradient;
    const AlphaKey keys[] = {AlphaKey(0.0f, 0.2f), AlphaKey(0.25f, 0.7f), AlphaKey(0.5f, 0.5f), AlphaKey(0.75f, 0.6f)};
    gradient.SetAlphaKeys(keys, 4);

    // The 0.01 tolerance covers the rounding to a byte: 0.25 is stored as 64, which reads back as
    // about 0.251.
    const float expectedAlpha[] = {0.0f, 0.5f, 0.75f, 0.25f};
    const float expectedTime[] = {0.2f, 0.5f, 0.6f, 0.7f};
    for (int i = 0; i < 4; ++i)
    {
        CHECK_CLOSE(expectedAlpha[i], gradient.GetKey(i).a / 255.0f, 0.01f);
        CHECK_CLOSE(expectedTime[i], StoredTime(gradient.GetAlphaTime(i)), 0.01f);
        // The colour bytes stay where they were: white keys 0 and 1.
        CHECK_EQUAL(i < 2 ? 255 : 0, (int)gradient.GetKey(i).r);
    }
}

TEST(SetKeys_EqualTimes_KeepTheGivenOrder)
{
    GradientNEW gradient;
    // The white key at 0.1 must travel from the end to the front past three equal times, and blue,
    // red and green must come out in their given order. Each of these three has a single channel
    // at 255, so one check per entry identifies it.
    const ColorKey keys[] = {ColorKey(ColorRGBAf(0, 0, 1), 0.5f), ColorKey(ColorRGBAf(1, 0, 0), 0.5f),
                             ColorKey(ColorRGBAf(0, 1, 0), 0.5f), ColorKey(ColorRGBAf(1, 1, 1), 0.1f)};
    gradient.SetColorKeys(keys, 4);
    CHECK_EQUAL(255, (int)gradient.GetKey(0).r);
    CHECK_EQUAL(255, (int)gradient.GetKey(1).b);
    CHECK_EQUAL(255, (int)gradient.GetKey(2).r);
    CHECK_EQUAL(255, (int)gradient.GetKey(3).g);
}

TEST(SetKeys_QuantiseChannelsAndTimes_AndKeepAtMostEight)
{
    struct Case
    {
        float channel;
        int expectedByte;
        float time;
        int expectedTime;
    };
    // Halves round up: 0.5 · 255 + 0.5 = 128 and 0.5 · 65535 + 0.5 = 32768. The other rows cover
    // both ends and values beyond them.
    const Case cases[] = {
        {0.5f, 128, 0.5f, 32768}, {-0.2f, 0, -0.5f, 0}, {1.5f, 255, 1.2f, 65535},
        {0.0f, 0, 0.0f, 0},       {1.0f, 255, 1.0f, 65535},
    };
    for (const Case& c : cases)
    {
        const ColorKey key(ColorRGBAf(c.channel, 0, 0), c.time);
        GradientNEW gradient;
        gradient.SetColorKeys(&key, 1);
        CHECK_EQUAL(c.expectedByte, (int)gradient.GetKey(0).r);
        // The second key keeps the list at two, since the repair of a shorter one would overwrite
        // the time under test with 0. Its time of 2.0 is stored as 65535, so it sorts last; for
        // the case at 1.2 both times are 65535 and the stable order keeps the tested key first.
        const AlphaKey keys[] = {AlphaKey(c.channel, c.time), AlphaKey(0.0f, 2.0f)};
        gradient.SetAlphaKeys(keys, 2);
        CHECK_EQUAL(c.expectedByte, (int)gradient.GetKey(0).a);
        CHECK_EQUAL(c.expectedTime, (int)gradient.GetAlphaTime(0));
    }

    ColorKey ten[10];
    // The times fall from 0.95 to 0.05, the reverse of the sorted order. The cut comes before the
    // sort, so the last two given, red 8 and 9, are dropped although their times are the earliest.
    for (int i = 0; i < 10; ++i)
        ten[i] = ColorKey(ColorRGBAf(i / 255.0f, 0, 0), 0.95f - i * 0.1f);
    GradientNEW gradient;
    gradient.SetColorKeys(ten, 10);
    CHECK_EQUAL(8, gradient.GetNumColorKeys());
    // The first eight given, sorted: red 7 (time 0.25) first, red 0 (0.95) last.
    for (int i = 0; i < 8; ++i)
        CHECK_EQUAL(7 - i, (int)gradient.GetKey(i).r);
}

TEST(SetColorKeys_OneOrNoKey_GivesAConstantTwoKeyList)
{
    GradientNEW gradient;
    // The key's own time of 0.3 is lost: the repair puts the two copies at 0 and 65535.
    const ColorKey red(ColorRGBAf(1, 0, 0), 0.3f);
    gradient.SetColorKeys(&red, 1);
    CHECK_EQUAL(2, gradient.GetNumColorKeys());
    CHECK_EQUAL(0, (int)gradient.GetColorTime(0));
    CHECK_EQUAL(65535, (int)gradient.GetColorTime(1));
    for (float t = 0.0f; t <= 1.0f; t += 0.25f)
        CHECK(ColorRGBA32(255, 0, 0, 255) == gradient.Evaluate(t));

    // No keys: the first entry keeps the colour it had.
    gradient.SetColorKeys(nullptr, 0);
    CHECK_EQUAL(2, gradient.GetNumColorKeys());
    CHECK(ColorRGBA32(255, 0, 0, 255) == gradient.Evaluate(0.7f));

    // With a count of 0 the pointer is not read. The a byte of entry 0 is still the 255 from
    // construction.
    gradient.SetAlphaKeys(nullptr, 0);
    CHECK_EQUAL(2, gradient.GetNumAlphaKeys());
    CHECK_EQUAL(255, (int)gradient.Evaluate(0.7f).a);
}

TEST(SetConstantColor_KeepsOneKey_ThatGetConstantColorReads)
{
    GradientNEW gradient;
    gradient.SetConstantColor(ColorRGBA32(10, 20, 30, 40));
    CHECK_EQUAL(1, gradient.GetNumColorKeys());
    CHECK_EQUAL(1, gradient.GetNumAlphaKeys());
    CHECK(ColorRGBA32(10, 20, 30, 40) == gradient.GetConstantColor());

    // Evaluate skips a list with one key and would answer white here. The repairs copy entry 0
    // into entry 1 and set the times to 0 and 65535, after which the constant colour is evaluated.
    gradient.ValidateColorKeys();
    gradient.ValidateAlphaKeys();
    CHECK_EQUAL(2, gradient.GetNumColorKeys());
    CHECK(ColorRGBA32(10, 20, 30, 40) == gradient.Evaluate(0.6f));
}

TEST(SwapKeys_ExchangeOnlyTheirOwnList)
{
    GradientNEW gradient = MakeThreeKeyGradient();
    // Entry 0 must take blue and its time of 65535 but keep alpha 255, and entry 2 must take red
    // but keep 128. The swap does not sort again, so the colour times are now out of order; the
    // test looks at storage only.
    gradient.SwapColorKeys(0, 2);
    CHECK(ColorRGBA32(0, 0, 255, 255) == gradient.GetKey(0));
    CHECK(ColorRGBA32(255, 0, 0, 128) == gradient.GetKey(2));
    CHECK_EQUAL(65535, (int)gradient.GetColorTime(0));
    CHECK_EQUAL(0, (int)gradient.GetAlphaTime(0));

    gradient.SwapAlphaKeys(0, 1);
    CHECK(ColorRGBA32(0, 0, 255, 0) == gradient.GetKey(0));
    CHECK_EQUAL(40000, (int)gradient.GetAlphaTime(0));
    CHECK_EQUAL(65535, (int)gradient.GetColorTime(0));
}

TEST(GradientTests_GradientEvaluate)
{
    GradientNEW gradient;
    // Setting counts and raw entries bypasses the sorting and the repair, so the times written
    // below must already increase. With three alpha keys, the a bytes of entries 3 and 4 have no
    // effect.
    gradient.SetNumColorKeys(5);
    gradient.SetNumAlphaKeys(3);
    const ColorRGBA32 keys[] = {ColorRGBA32(0xff, 0x00, 0x00, 0xff), ColorRGBA32(0xf8, 0xff, 0x00, 0x00),
                                ColorRGBA32(0x00, 0xff, 0x49, 0xff), ColorRGBA32(0x22, 0x00, 0xff, 0x00),
                                ColorRGBA32(0xff, 0x00, 0xe6, 0x00)};
    const uint16_t colorTimes[] = {0x0000, 0x40C1, 0x9212, 0xCE4E, 0xFFFF};
    const uint16_t alphaTimes[] = {0x0000, 0x8000, 0xFFFF};
    for (int i = 0; i < 5; ++i)
    {
        gradient.GetKey(i) = keys[i];
        gradient.GetColorTime(i) = colorTimes[i];
    }
    for (int i = 0; i < 3; ++i)
        gradient.GetAlphaTime(i) = alphaTimes[i];

    struct Case
    {
        float time;
        ColorRGBA32 expected;
    };
    // First row: 0.05 is time 3277 of 16577 in the first colour segment, so the fraction is 50 of
    // 256. Red is 255 + (-350 >> 8) = 253 and green 12750 >> 8 = 49. Alpha has its own fraction,
    // 25, and gives 255 + (-6375 >> 8) = 230. The shift rounds down, so a falling channel drops by
    // the larger step.
    const Case cases[] = {
        {0.05f, ColorRGBA32(0xfd, 0x31, 0x00, 0xe6)}, {0.15f, ColorRGBA32(0xfa, 0x96, 0x00, 0xb3)},
        {0.25f, ColorRGBA32(0xf8, 0xfc, 0x00, 0x7f)}, {0.35f, ColorRGBA32(0xac, 0xff, 0x16, 0x4c)},
        {0.45f, ColorRGBA32(0x5e, 0xff, 0x2d, 0x19)}, {0.55f, ColorRGBA32(0x10, 0xff, 0x44, 0x18)},
        {0.65f, ColorRGBA32(0x0b, 0xa9, 0x86, 0x4b)}, {0.75f, ColorRGBA32(0x19, 0x3c, 0xd3, 0x7e)},
        {0.85f, ColorRGBA32(0x54, 0x00, 0xf9, 0xb2)}, {0.95f, ColorRGBA32(0xc6, 0x00, 0xec, 0xe5)},
        {1.0f, ColorRGBA32(0xff, 0x00, 0xe6, 0xff)},
    };
    for (const Case& c : cases)
        CHECK(c.expected == gradient.Evaluate(c.time));

    OptimizedGradient optGradient;
    gradient.InitializeOptimized(optGradient);
    // Between the merged times the table blends colours that were already rounded once, so one
    // step of difference is allowed.
    for (float time = 0.0f; time <= 1.0f; time += 0.02f)
        CHECK(CompareColors(optGradient.Evaluate(time), gradient.Evaluate(time), 1));
    // At a key time the table's fraction is exactly 0 or 256, which returns the sampled colour
    // itself, so no tolerance is needed.
    for (int i = 0; i < 5; ++i)
    {
        const float time = colorTimes[i] / 65535.0f;
        CHECK(CompareColors(optGradient.Evaluate(time), gradient.Evaluate(time), 0));
    }
    for (int i = 0; i < 3; ++i)
    {
        const float time = alphaTimes[i] / 65535.0f;
        CHECK(CompareColors(optGradient.Evaluate(time), gradient.Evaluate(time), 0));
    }
}

TEST(InitializeOptimized_MergesBothKeyLists)
{
    const GradientNEW gradient = MakeThreeKeyGradient();
    OptimizedGradient optimized;
    CHECK_EQUAL(4u, gradient.InitializeOptimized(optimized));

    // The six key times share 0 and 65535 and so merge into four.
    const uint32_t expectedTimes[] = {0, 30000, 40000, 65535};
    // Entry 1 lies at 30000 of 40000 in the alpha segment: fraction 192, alpha 255 - 192 = 63.
    // Entry 2 lies 10000 into the 35535 from green to blue: fraction 72, green 255 - 72 = 183,
    // blue 18360 >> 8 = 71.
    const ColorRGBA32 expectedColors[] = {ColorRGBA32(255, 0, 0, 255), ColorRGBA32(0, 255, 0, 63),
                                          ColorRGBA32(0, 183, 71, 0), ColorRGBA32(0, 0, 255, 128)};
    // The spans 30000, 10000 and 25535 give 559 + 1, 1677 + 1 and 657 + 1. Slot 0 is only a
    // filler: InitializeOptimized does not write rcp[0], so it is not compared.
    const uint32_t expectedRcp[] = {0, 560, 1678, 658};
    for (int i = 0; i < 4; ++i)
    {
        CHECK_EQUAL(expectedTimes[i], optimized.times[i]);
        CHECK(expectedColors[i] == ColorRGBA32::FromPacked(optimized.colors[i]));
        if (i > 0)
            CHECK_EQUAL(expectedRcp[i], optimized.rcp[i]);
    }
}

TEST(InitializeOptimized_SharedAndRepeatedTimes_AreListedOnce)
{
    // Colour keys at 0, 0.5, 0.5, 1 and alpha keys at 0, 0.5, 1.
    GradientNEW gradient;
    const ColorKey colors[] = {ColorKey(ColorRGBAf(1, 0, 0), 0.0f), ColorKey(ColorRGBAf(0, 1, 0), 0.5f),
                               ColorKey(ColorRGBAf(0, 0, 1), 0.5f), ColorKey(ColorRGBAf(1, 1, 1), 1.0f)};
    const AlphaKey alphas[] = {AlphaKey(1, 0.0f), AlphaKey(0, 0.5f), AlphaKey(1, 1.0f)};
    gradient.SetKeys(colors, 4, alphas, 3);

    OptimizedGradient optimized;
    // Seven key times, but only 0, 32768 and 65535 are distinct.
    CHECK_EQUAL(3u, gradient.InitializeOptimized(optimized));
    CHECK_EQUAL(0u, optimized.times[0]);
    CHECK_EQUAL(32768u, optimized.times[1]);
    CHECK_EQUAL(65535u, optimized.times[2]);

    // At the shared time the segment ending at the first key of the pair
    // answers; just after it, the segment that leaves the second one.
    CHECK(ColorRGBA32(0, 255, 0, 0) == gradient.Evaluate(0.5f));
    // The segment search stops at the first time that is not below the one asked for, which is why
    // the green key answers here. The same colour was sampled into the table.
    CHECK(ColorRGBA32(0, 255, 0, 0) == optimized.Evaluate(0.5f));
    CHECK(ColorRGBA32(4, 4, 255, 4) == gradient.Evaluate(0.51f));
    // One time holds one colour in the optimized form, so the jump to blue is
    // lost there: it leaves the green it sampled.
    CHECK(ColorRGBA32(4, 255, 4, 4) == optimized.Evaluate(0.51f));
}

// Comparing neighbours is enough because SetKeys leaves the lists sorted. A time shared between
// the colour and the alpha list does not count, since neither list jumps there.
bool HasRepeatedTime(const GradientNEW& gradient)
{
    for (int i = 1; i < gradient.GetNumColorKeys(); ++i)
    {
        if (gradient.GetColorTime(i) == gradient.GetColorTime(i - 1))
            return true;
    }
    for (int i = 1; i < gradient.GetNumAlphaKeys(); ++i)
    {
        if (gradient.GetAlphaTime(i) == gradient.GetAlphaTime(i - 1))
            return true;
    }
    return false;
}

TEST(InitializeOptimized_RandomGradients_AgreeWithPlainEvaluation)
{
    // The fixed seed makes a failing round repeatable.
    Rand random(12345);
    for (int round = 0; round < 200; ++round)
    {
        ColorKey colors[GradientNEW::kMaxNumKeys];
        AlphaKey alphas[GradientNEW::kMaxNumKeys];
        // Gives 2 to 8 keys, which fits the arrays and never triggers the repair of short lists.
        const unsigned colorCount = 2 + random.Get() % 7, alphaCount = 2 + random.Get() % 7;
        for (unsigned i = 0; i < colorCount; ++i)
            colors[i] = ColorKey(ColorRGBAf(random.GetFloat(), random.GetFloat(), random.GetFloat()), random.GetFloat());
        for (unsigned i = 0; i < alphaCount; ++i)
            alphas[i] = AlphaKey(random.GetFloat(), random.GetFloat());
        GradientNEW gradient;
        gradient.SetKeys(colors, colorCount, alphas, alphaCount);
        // A jump at a repeated time cannot be held by the optimized form.
        if (HasRepeatedTime(gradient))
            continue;

        OptimizedGradient optimized;
        gradient.InitializeOptimized(optimized);
        // Between merged times both forms round down twice over (the sampled
        // colours and the fractions), so they may part by a few steps; at the
        // merged times they agree exactly.
        int mismatches = 0;
        // Runs a little past both ends so that clamping to the first and last merged time is
        // compared too.
        for (float time = -0.1f; time <= 1.1f; time += 0.01f)
            mismatches += CompareColors(optimized.Evaluate(time), gradient.Evaluate(time), 3) ? 0 : 1;
        for (uint32_t k = 0; k < optimized.keyCount; ++k)
        {
            const float time = optimized.times[k] / 65535.0f;
            mismatches += CompareColors(optimized.Evaluate(time), gradient.Evaluate(time), 0) ? 0 : 1;
        }
        // Checked once per round, so a bad gradient reports one failure with its number of
        // mismatches instead of one for each time.
        CHECK_EQUAL(0, mismatches);
    }
}

TEST(KeyTimes_QuantiseBackToThemselves)
{
    // The optimized form samples the gradient at times[i] / 65535.
    int wrong = 0;
    // Tries each of the 65536 stored times. If one came back as its neighbour, InitializeOptimized
    // would sample the colour one step beside the time it lists.
    for (uint32_t t = 0; t <= 65535; ++t)
        wrong += GradientFixedPoint::QuantizeTime((float)t / 65535.0f) == t ? 0 : 1;
    CHECK_EQUAL(0, wrong);
}

TEST(Transfer_WritesSixtyEightBytes_KeysInStreamOrder)
{
    const GradientNEW gradient = MakeThreeKeyGradient();

    TestStreamedWrite<false> writer;
    // Transfer serves reading as well as writing and is not const, hence the copy.
    GradientNEW copy = gradient;
    copy.Transfer(writer);
    const dynamic_array<uint8_t>& bytes = writer.GetBytes();
    // Eight keys of 4 bytes, two arrays of eight 2-byte times and two counts make 32 + 16 + 16 + 2
    // = 66, which the alignment pads to 68.
    CHECK_EQUAL(68u, bytes.size());

    TestStreamedWrite<true> swappedWriter;
    copy.Transfer(swappedWriter);
    const dynamic_array<uint8_t>& swapped = swappedWriter.GetBytes();
    CHECK_EQUAL(68u, swapped.size());
    // A failed CHECK does not end the test, so this return keeps the fixed offsets below inside
    // the buffers.
    if (bytes.size() != 68 || swapped.size() != 68)
        return;

    // Colour bytes r, g, b, a whatever the byte order.
    const uint8_t key1[] = {0, 255, 0, 0};
    CHECK_EQUAL(0, std::memcmp(key1, &bytes[4], 4));
    // The first 32 bytes are the keys, written channel by channel, so swapping the byte order must
    // not change them.
    CHECK_EQUAL(0, std::memcmp(&bytes[0], &swapped[0], 32));
    // ctime1 = 30000 = 0x7530 in each order; atime1 = 40000 = 0x9C40.
    CHECK_EQUAL(0x30, (int)bytes[34]);
    // The colour times start at byte 32 and the alpha times at 48, so entry 1 of each sits at 34
    // and 50.
    CHECK_EQUAL(0x75, (int)bytes[35]);
    CHECK_EQUAL(0x75, (int)swapped[34]);
    CHECK_EQUAL(0x30, (int)swapped[35]);
    CHECK_EQUAL(0x40, (int)bytes[50]);
    CHECK_EQUAL(0x9C, (int)swapped[50]);
    // Counts, then two bytes of padding.
    const uint8_t tail[] = {3, 3, 0, 0};
    CHECK_EQUAL(0, std::memcmp(tail, &bytes[64], 4));
    CHECK_EQUAL(0, std::memcmp(tail, &swapped[64], 4));

    GradientNEW read, readSwapped;
    TestStreamedRead<false> reader(bytes);
    read.Transfer(reader);
    TestStreamedRead<true> swappedReader(swapped);
    readSwapped.Transfer(swappedReader);
    CHECK_EQUAL(68u, reader.GetPosition());
    CHECK(!reader.DidReadPastEnd());
    CHECK(!swappedReader.DidReadPastEnd());
    // The targets started as default white gradients, so equality in all eight entries means the
    // stream replaced everything.
    CHECK(SameStorage(gradient, read));
    CHECK(SameStorage(gradient, readSwapped));
}

// A stream holding the three-key gradient with its counts replaced.
dynamic_array<uint8_t> StreamWithCounts(uint8_t colorCount, uint8_t alphaCount)
{
    GradientNEW gradient = MakeThreeKeyGradient();
    TestStreamedWrite<false> writer;
    gradient.Transfer(writer);
    dynamic_array<uint8_t> bytes(writer.GetBytes());
    // The counts follow 32 bytes of keys and 32 bytes of times. Only they change, so the keys and
    // times in the stream stay valid.
    bytes[64] = colorCount;
    bytes[65] = alphaCount;
    return bytes;
}

TEST(Transfer_ReadingFewerThanTwoKeys_GivesTwoKeysOfTheFirstValue)
{
    const dynamic_array<uint8_t> bytes = StreamWithCounts(1, 0);
    GradientNEW gradient;
    TestStreamedRead<false> reader(bytes);
    gradient.Transfer(reader);
    CHECK_EQUAL(2, gradient.GetNumColorKeys());
    CHECK_EQUAL(2, gradient.GetNumAlphaKeys());
    // The stream holds 40000 for this time; 65535 shows that the repair ran after reading.
    CHECK_EQUAL(65535, (int)gradient.GetAlphaTime(1));
    // Entry 0 is opaque red: both lists become constant.
    CHECK(ColorRGBA32(255, 0, 0, 255) == gradient.Evaluate(0.0f));
    CHECK(ColorRGBA32(255, 0, 0, 255) == gradient.Evaluate(1.0f));

    // A constant gradient therefore comes back as two keys.
    GradientNEW constant;
    // Writes counts of 1 and 1, which the reader repairs from entry 0. The result evaluates to the
    // constant colour instead of white.
    constant.SetConstantColor(ColorRGBA32(1, 2, 3, 4));
    TestStreamedWrite<false> writer;
    constant.Transfer(writer);
    GradientNEW loaded;
    TestStreamedRead<false> constantReader(writer.GetBytes());
    loaded.Transfer(constantReader);
    CHECK_EQUAL(2, loaded.GetNumColorKeys());
    CHECK(ColorRGBA32(1, 2, 3, 4) == loaded.Evaluate(0.5f));
}

TEST(Transfer_ReadingCountsAboveEight_CutsThemToEight)
{
    // Larger counts would index past the key arrays on every evaluation.
    const dynamic_array<uint8_t> bytes = StreamWithCounts(200, 9);
    GradientNEW gradient;
    TestStreamedRead<false> reader(bytes);
    gradient.Transfer(reader);
    CHECK_EQUAL(8, gradient.GetNumColorKeys());
    CHECK_EQUAL(8, gradient.GetNumAlphaKeys());
    // The entries beyond the third hold time 0, so the eight loaded times are not in order. The
    // call only has to stay within the arrays; its colour is not checked.
    gradient.Evaluate(0.5f);
    OptimizedGradient optimized;
    // Eight plus eight times is exactly the table's size, so the merge cannot overrun it even
    // before duplicates are removed.
    CHECK(gradient.InitializeOptimized(optimized) <= (unsigned)OptimizedGradient::kMaxKeys);
}

TEST(Transfer_TruncatedStream_ReadsZerosAndStaysUsable)
{
    const dynamic_array<uint8_t> bytes = StreamWithCounts(3, 3);
    GradientNEW gradient;
    // Forty bytes hold the 32 key bytes and the first four colour times; the remaining times and
    // both counts lie past the end.
    TestStreamedRead<false> reader(bytes.data(), 40);
    gradient.Transfer(reader);
    CHECK(reader.DidReadPastEnd());
    // The counts read as zero and are repaired like any short list.
    CHECK_EQUAL(2, gradient.GetNumColorKeys());
    CHECK_EQUAL(2, gradient.GetNumAlphaKeys());
    // Entry 0 arrived whole as opaque red, and the repair spreads it over the full time range.
    CHECK(ColorRGBA32(255, 0, 0, 255) == gradient.Evaluate(0.5f));
}
}
