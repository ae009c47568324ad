/*
 * Checks the probe arithmetic against hand-derived fractions and against probes filled with
 * numbered values. The numbered probes give every float its own value, so a swapped channel or
 * coefficient shows up as a mismatch. Exact comparison is used where the arithmetic has no
 * rounding, and a tolerance where the directional-light constants enter.
 */
#include "Runtime/Math/SphericalHarmonics.h"
#include <UnitTest++/UnitTest++.h>
#include <cstring>

namespace
{
const int kL2FloatCount = 27;
const int kL1FloatCount = 12;

// Gives 0.25, 0.5 up to 6.75. Multiples of a quarter are exact in binary, as are the small sums
// and products the tests form from them, which is what permits CHECK_EQUAL.
SphericalHarmonicsL2 MakeNumberedL2()
{
    SphericalHarmonicsL2 sh;
    for (int i = 0; i < kL2FloatCount; ++i)
        sh.sh[i] = (float)(i + 1) * 0.25F;
    return sh;
}

// Runs from -0.5 down to -6, opposite in sign to the L2 values, so a float left over from the
// other probe cannot pass for a copied one.
SphericalHarmonicsL1 MakeNumberedL1()
{
    SphericalHarmonicsL1 sh;
    for (int i = 0; i < kL1FloatCount; ++i)
        sh.sh[i] = (float)(i + 1) * -0.5F;
    return sh;
}
} // namespace

SUITE(SphericalHarmonicsTests)
{
    TEST(NormalizationConstants_HaveTheirExactBits)
    {
        const uint32_t bits[9] = {0x3E906EBA, 0xBEA6C6BC, 0x3EA6C6BC, 0xBEA6C6BC, 0x3E8BD8A0,
                                  0xBE8BD8A0, 0x3DA17B01, 0xBE8BD8A0, 0x3E0BD8A0};
        for (int i = 0; i < 9; ++i)
            CHECK_EQUAL(bits[i], FloatAsBits(SphericalHarmonicsL2::kNormalizationConstants[i]));
    }

    TEST(AddDirectionalLight_FromAbove_SetsOnlyTheRedTermsOfY)
    {
        SphericalHarmonicsL2 sh;
        sh.SetZero();
        sh.AddDirectionalLight(Vector3f(0.0F, 1.0F, 0.0F), ColorRGBAf(1.0F, 0.0F, 0.0F, 1.0F));

        // Terms 2, 3, 4, 5 and 7 stay zero because each has a factor x or z, and green and blue
        // because their colour is zero.
        float expected[kL2FloatCount] = {};
        expected[0] = 0.23529412F;  // 4/17
        expected[1] = 0.94117647F;  // 16/17
        // Nonzero although z is 0: 0.9461747 x (0 - 1/3) x 0.0788479 x 2.956793 = -0.0735.
        expected[6] = -0.07352941F; // -1.25/17
        expected[8] = -0.22058824F; // -3.75/17
        CHECK_ARRAY_CLOSE(expected, sh.sh, kL2FloatCount, 1e-7F);
    }

    TEST(AddDirectionalLight_ScalesEachChannelByItsColour)
    {
        // No component is zero and x² differs from y², so all nine terms take part in the
        // comparison.
        const Vector3f direction = Normalize(Vector3f(0.3F, -0.5F, 0.8F));
        SphericalHarmonicsL2 white, coloured;
        white.SetZero();
        coloured.SetZero();
        white.AddDirectionalLight(direction, ColorRGBAf(1.0F, 1.0F, 1.0F, 0.0F));
        // Alpha differs from the white light's as well, so the ratios below hold only if it has no
        // influence.
        coloured.AddDirectionalLight(direction, ColorRGBAf(0.5F, 2.0F, 0.0F, 1.0F));
        for (int i = 0; i < 9; ++i)
        {
            CHECK_CLOSE(white.sh[i] * 0.5F, coloured.sh[i], 1e-6F);
            CHECK_CLOSE(white.sh[9 + i] * 2.0F, coloured.sh[9 + i], 1e-6F);
            CHECK_EQUAL(0.0F, coloured.sh[18 + i]);
            // Every channel of a white light is the same.
            CHECK_EQUAL(white.sh[i], white.sh[18 + i]);
        }
    }

    TEST(ExpandThenShrink_IsExact_ShrinkThenExpand_ClearsQuadraticTerms)
    {
        const SphericalHarmonicsL1 l1 = MakeNumberedL1();
        // Starts filled rather than zeroed: if Expand added instead of assigning, the old values
        // would reach back.
        SphericalHarmonicsL2 expanded = MakeNumberedL2();
        expanded.Expand(l1);
        SphericalHarmonicsL1 back;
        back.Shrink(expanded);
        CHECK_ARRAY_EQUAL(l1.sh, back.sh, kL1FloatCount);

        // L1 float order within a channel is L2 coefficients 0, 3, 1, 2.
        const SphericalHarmonicsL2 l2 = MakeNumberedL2();
        SphericalHarmonicsL1 shrunk;
        shrunk.Shrink(l2);
        SphericalHarmonicsL2 roundTrip;
        roundTrip.Expand(shrunk);
        for (int channel = 0; channel < 3; ++channel)
        {
            const float* original = l2.GetPtr((SphericalHarmonics::ColorChannel)channel);
            const float* l1Channel = shrunk.GetPtr((SphericalHarmonics::ColorChannel)channel);
            // For red the source holds 0.25, 0.5, 0.75, 1, so the L1 floats must read 0.25, 1,
            // 0.5, 0.75.
            CHECK_EQUAL(original[0], l1Channel[0]);
            CHECK_EQUAL(original[3], l1Channel[1]);
            CHECK_EQUAL(original[1], l1Channel[2]);
            CHECK_EQUAL(original[2], l1Channel[3]);
            const float* coefficients = roundTrip.GetPtr((SphericalHarmonics::ColorChannel)channel);
            CHECK_ARRAY_EQUAL(original, coefficients, 4);
            for (int i = 4; i < 9; ++i)
                CHECK_EQUAL(0.0F, coefficients[i]);
        }
    }

    TEST(AddAmbientLight_ChangesOnlyTheConstantTerms)
    {
        const SphericalHarmonicsL2 before = MakeNumberedL2();
        SphericalHarmonicsL2 sh = before;
        sh.AddAmbientLight(ColorRGBAf(1.0F, 2.0F, 4.0F, 8.0F));
        for (int i = 0; i < kL2FloatCount; ++i)
        {
            // Floats 0, 9 and 18 are the constant terms of red, green and blue. The alpha of 8
            // must appear nowhere.
            const float added = i == 0 ? 1.0F : i == 9 ? 2.0F : i == 18 ? 4.0F : 0.0F;
            CHECK_EQUAL(before.sh[i] + added, sh.sh[i]);
        }
    }

    TEST(AddWeighted_AddsScaledCoefficients)
    {
        const SphericalHarmonicsL2 base = MakeNumberedL2();
        SphericalHarmonicsL2 sh = base;
        sh.AddWeighted(MakeNumberedL2(), 0.0F);
        CHECK_ARRAY_EQUAL(base.sh, sh.sh, kL2FloatCount);

        // Adding a probe to itself reads every source float before writing it.
        sh.AddWeighted(sh, 1.0F);
        for (int i = 0; i < kL2FloatCount; ++i)
            CHECK_EQUAL(base.sh[i] * 2.0F, sh.sh[i]);
        // The probe already holds twice the base, so one more addition makes three times.
        sh += base;
        for (int i = 0; i < kL2FloatCount; ++i)
            CHECK_EQUAL(base.sh[i] * 3.0F, sh.sh[i]);

        // L1 weights land on coefficients 0-3 through the 0, 3, 1, 2 mapping.
        SphericalHarmonicsL2 fromL1 = base;
        const SphericalHarmonicsL1 l1 = MakeNumberedL1();
        fromL1.AddWeighted(l1, 2.0F);
        const int l2Index[4] = {0, 3, 1, 2};
        for (int channel = 0; channel < 3; ++channel)
        {
            // For channel 1 and i = 1 the target is float 9 + 3 = 12: 3.25 + (-3 x 2) = -2.75.
            for (int i = 0; i < 4; ++i)
                CHECK_EQUAL(base.sh[channel * 9 + l2Index[i]] + l1.sh[channel * 4 + i] * 2.0F, fromL1.sh[channel * 9 + l2Index[i]]);
            for (int i = 4; i < 9; ++i)
                CHECK_EQUAL(base.sh[channel * 9 + i], fromL1.sh[channel * 9 + i]);
        }

        SphericalHarmonicsL1 l1Sum = l1;
        // Each float becomes x - x, which is exactly zero.
        l1Sum.AddWeighted(l1Sum, -1.0F);
        for (float f : l1Sum.sh)
            CHECK_EQUAL(0.0F, f);
    }
}
