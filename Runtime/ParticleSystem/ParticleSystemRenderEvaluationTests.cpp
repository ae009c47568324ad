/*
 * Checks the colours, sizes and sheet frames that UpdateModulesNonIncremental derives from stored
 * particles, and the single-record path that evaluates one particle at a time. The fixture holds
 * four particles with known ages, seeds and speeds, and hands pointers to its own modules to each
 * evaluation. A test changes modules or particles, calls Evaluate and reads the temporary arrays,
 * often several times in a row, so settings from an earlier step stay in force until they are
 * changed. The global colour swizzle flag is switched off at the start and restored at the end.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/ParticleSystem/ParticleSystemTestValues.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderEvaluation.h"
#include "Runtime/Shaders/GraphicsCaps.h"

namespace
{
    // The eight render-side modules of one system, by value, and a store.
    struct RenderSideFixture
    {
        ParticleSystemParticles particles;
        InitialModule initial;
        SizeModule size;
        RotationModule rotation;
        ColorModule color;
        UVModule uv;
        SizeBySpeedModule sizeBySpeed;
        RotationBySpeedModule rotationBySpeed;
        ColorBySpeedModule colorBySpeed;
        ParticleSystemParticlesTempData temp;
        bool savedSwizzle;

        RenderSideFixture() : savedSwizzle(GetGraphicsCaps().swizzleVertexColors)
        {
            GetGraphicsCaps().swizzleVertexColors = false;
            particles.array_resize(4);
            for (size_t i = 0; i < 4; ++i)
            {
                particles.color[i] = ColorRGBA32(100, 100, 100, 100);
                particles.size[i] = 2.0F;
                // Ages are percentages: 0, 25, 50 and 75 for the four particles.
                particles.agePercent[i] = 25.0F * float(i);
                particles.randomSeed[i] = uint32_t(1000 + i);
                particles.velocity[i] = Vector3f(0, 0, 0);
                particles.animatedVelocity[i] = Vector3f(0, 0, 0);
            }
            temp.Allocate(4, true);
        }
        ~RenderSideFixture() { GetGraphicsCaps().swizzleVertexColors = savedSwizzle; }

        void Evaluate(size_t first = 0, size_t end = 4)
        {
            // Aggregate initialisation, so the order here must match the member order of
            // ParticleSystemRenderModules. The struct only points at the fixture's modules, which
            // is why a change made between two calls takes effect.
            const ParticleSystemRenderModules modules = {&particles, &initial, &size, &rotation, &color,
                                                         &uv, &sizeBySpeed, &rotationBySpeed, &colorBySpeed};
            UpdateModulesNonIncremental(modules, particles, temp, first, end);
        }
    };
}

SUITE(ParticleSystemRenderEvaluationTests)
{
    TEST_FIXTURE(RenderSideFixture, NoModuleOn_StoredColourAndSizeAndFrameZero)
    {
        // A value no result should have, so the zero expected below proves that the frames were
        // written although the sheet module is off.
        for (size_t i = 0; i < 4; ++i)
            temp.sheetIndex[i] = 7.0F;
        Evaluate();
        for (size_t i = 0; i < 4; ++i)
        {
            CHECK(temp.color[i] == ColorRGBA32(100, 100, 100, 100));
            CHECK_EQUAL(2.0F, temp.size[i]);
            CHECK_EQUAL(0.0F, temp.sheetIndex[i]);
        }
    }

    TEST_FIXTURE(RenderSideFixture, EmptyRange_TouchesNothing)
    {
        temp.sheetIndex[1] = 7.0F;
        temp.size[1] = 9.0F;
        Evaluate(1, 1);
        CHECK_EQUAL(7.0F, temp.sheetIndex[1]);
        CHECK_EQUAL(9.0F, temp.size[1]);
    }

    TEST_FIXTURE(RenderSideFixture, OtherByteOrder_ExchangesRedAndBlue)
    {
        // Four different channel values, so that a wrong exchange would show. Green and alpha must
        // stay where they are.
        particles.color[0] = ColorRGBA32(10, 20, 30, 40);
        GetGraphicsCaps().swizzleVertexColors = true;
        Evaluate(0, 1);
        CHECK(temp.color[0] == ColorRGBA32(30, 20, 10, 40));
    }

    TEST_FIXTURE(RenderSideFixture, ColourModules_MultiplyOverLifetimeThenBySpeed)
    {
        color.enabled = true;
        // Colours multiply as fractions of 255: 100 * 128 / 255 is about 50, full channels keep
        // 100 and the zero blue channel removes blue.
        color.gradient.maxColor = ColorRGBA32(255, 128, 0, 255);
        Evaluate();
        CHECK(temp.color[0] == ColorRGBA32(100, 50, 0, 100));

        // Red at birth to blue at death.
        const GradientNEW::ColorKey keys[2] = {GradientNEW::ColorKey(ColorRGBAf(1, 0, 0, 1), 0.0F),
                                               GradientNEW::ColorKey(ColorRGBAf(0, 0, 1, 1), 1.0F)};
        const GradientNEW::AlphaKey alphas[2] = {GradientNEW::AlphaKey(1.0F, 0.0F), GradientNEW::AlphaKey(1.0F, 1.0F)};
        color.gradient.maxGradient.SetKeys(keys, 2, alphas, 2);
        color.gradient.minMaxState = kMMGGradient;
        // White start colours make the product equal to the gradient colour itself.
        for (size_t i = 0; i < 4; ++i)
            particles.color[i] = ColorRGBA32(255, 255, 255, 255);
        particles.agePercent[3] = 100.0F;
        Evaluate();
        CHECK(temp.color[0] == ColorRGBA32(255, 0, 0, 255));
        CHECK(temp.color[3] == ColorRGBA32(0, 0, 255, 255));

        // By speed afterwards: white-to-black over (0, 10); a particle at
        // speed 20 samples the end.
        colorBySpeed.enabled = true;
        colorBySpeed.range = Vector2f(0.0F, 10.0F);
        const GradientNEW::ColorKey fade[2] = {GradientNEW::ColorKey(ColorRGBAf(1, 1, 1, 1), 0.0F),
                                               GradientNEW::ColorKey(ColorRGBAf(0, 0, 0, 1), 1.0F)};
        colorBySpeed.gradient.maxGradient.SetKeys(fade, 2, alphas, 2);
        colorBySpeed.gradient.minMaxState = kMMGGradient;
        // Speed 20 over the range (0, 10) would be 2 and is held at 1, the black end. Particle 0
        // does not move, samples white and so keeps its red.
        particles.velocity[3] = Vector3f(0, 20, 0);
        Evaluate();
        CHECK(temp.color[0] == ColorRGBA32(255, 0, 0, 255));
        CHECK(temp.color[3] == ColorRGBA32(0, 0, 0, 255));
    }

    TEST_FIXTURE(RenderSideFixture, RandomColours_SameSeedSameColourAndModulesIndependent)
    {
        color.enabled = true;
        color.gradient.minMaxState = kMMGRandomBetweenTwoColors;
        color.gradient.minColor = ColorRGBA32(0, 0, 0, 0);
        // The random blend follows the particle's seed, so the first two particles must now agree,
        // while the third keeps seed 1002 and must differ.
        particles.randomSeed[1] = particles.randomSeed[0];
        particles.color[1] = particles.color[0];
        Evaluate();
        CHECK(temp.color[0] == temp.color[1]);
        CHECK(temp.color[0] != temp.color[2]);
    }

    TEST_FIXTURE(RenderSideFixture, SizeModules_FactorsNeverBelowZero)
    {
        size.enabled = true;
        // A factor of -1 would give -2; it is held at 0, so no particle is drawn with a negative
        // size.
        size.curve.SetScalar(-1.0F);
        Evaluate();
        for (size_t i = 0; i < 4; ++i)
            CHECK_EQUAL(0.0F, temp.size[i]);

        SetCurveToLinear(size.curve);
        Evaluate();
        CHECK_CLOSE(0.5F, temp.size[1], 1e-5F); // age 25: a quarter of 2
        CHECK_CLOSE(1.0F, temp.size[2], 1e-5F);

        // By speed over (2, 4): speeds 0, 3 and 10 sample 0, 0.5 and 1.
        sizeBySpeed.enabled = true;
        // The speed is mapped as (speed - 2) / (4 - 2) and clamped to 0..1. Speed 3 gives 0.5 and
        // a size of 1; speed 10 gives 4, clamped to 1, and keeps the full size of 2.
        sizeBySpeed.range = Vector2f(2.0F, 4.0F);
        SetCurveToLinear(sizeBySpeed.curve);
        size.enabled = false;
        particles.velocity[1] = Vector3f(3, 0, 0);
        // This particle moves by its animated velocity alone, which shows that both velocities
        // count towards the speed.
        particles.animatedVelocity[2] = Vector3f(0, 0, 10);
        Evaluate();
        CHECK_CLOSE(0.0F, temp.size[0], 1e-5F);
        CHECK_CLOSE(1.0F, temp.size[1], 1e-5F);
        CHECK_CLOSE(2.0F, temp.size[2], 1e-5F);
    }

    TEST_FIXTURE(RenderSideFixture, TwoConstantSizes_FixedPerParticleAndApartFromSizeBySpeed)
    {
        for (MinMaxCurve* curve : {&size.curve, &sizeBySpeed.curve})
        {
            // Factors between 0.5 and 1.5 on the stored size of 2 give sizes from 1 to 3, the
            // bounds checked below.
            SetCurveToTwoConstants(*curve, 0.5F, 1.5F);
        }
        size.enabled = true;
        Evaluate();
        const float first = temp.size[0];
        CHECK(first >= 1.0F && first <= 3.0F);
        // Only the age changes, so an equal size proves that the random factor hangs on the
        // particle and not on its time of life.
        particles.agePercent[0] = 90.0F;
        Evaluate();
        CHECK_EQUAL(first, temp.size[0]);
        size.enabled = false;
        sizeBySpeed.enabled = true;
        Evaluate();
        // Both modules have the same two constants and the same seed, so a different size means
        // that each draws a random number of its own.
        CHECK(temp.size[0] != first);
    }

    TEST_FIXTURE(RenderSideFixture, SheetFrames_WholeSheetRowsAndCycles)
    {
        // One sheet setup with the particle's age and the range in which its frame must lie, as a
        // fraction of the whole sheet.
        struct Case
        {
            int tilesX, tilesY, animationType, rowIndex;
            float cycles;
            float age;
            float low, high;
        };
        // With a linear curve the frame is age times cycles, wrapped at 1: three cycles at age 40
        // give 1.2 and so 0.2, and age 100 wraps to 0. Animation type 1 stays within one row: row
        // 2 of 4 covers 0.5 to 0.75, and age 30 lands at 0.5 + 0.3 / 4 = 0.575.
        const Case cases[] = {
            {4, 4, 0, 0, 1.0F, 50.0F, 0.5F, 0.5F},
            {4, 4, 0, 0, 1.0F, 100.0F, 0.0F, 0.0F},
            {4, 4, 0, 0, 3.0F, 40.0F, 0.2F, 0.2F},
            {4, 4, 1, 2, 1.0F, 30.0F, 0.5F, 0.75F},
            // Tiles stored below 1 by a script count as 1.
            {0, -2, 1, 0, 1.0F, 50.0F, 0.5F, 0.5F},
        };
        for (const Case& c : cases)
        {
            uv.enabled = true;
            uv.tilesX = c.tilesX;
            uv.tilesY = c.tilesY;
            uv.animationType = c.animationType;
            uv.rowIndex = c.rowIndex;
            uv.randomRow = false;
            uv.cycles = c.cycles;
            SetCurveToLinear(uv.frameOverTime);
            particles.agePercent[0] = c.age;
            Evaluate(0, 1);
            CHECK(temp.sheetIndex[0] >= c.low - 1e-5F && temp.sheetIndex[0] <= c.high + 1e-5F);
        }

        // A random row on a one-row sheet is always row 0.
        uv.tilesX = 4;
        // The module is still enabled and in single-row mode from the last case of the loop, which
        // the random row needs.
        uv.tilesY = 1;
        uv.randomRow = true;
        uv.frameOverTime.SetScalar(0.0F);
        uv.frameOverTime.minMaxState = kMMCScalar;
        Evaluate();
        for (size_t i = 0; i < 4; ++i)
            CHECK_EQUAL(0.0F, temp.sheetIndex[i]);
    }

    TEST_FIXTURE(RenderSideFixture, ScriptRecord_EvaluatedByItsShareOfLifeAndItsSpeed)
    {
        SetCurveToLinear(size.curve);
        SetCurveToLinear(sizeBySpeed.curve);
        sizeBySpeed.range = Vector2f(0.0F, 10.0F);
        ParticleSystemParticle record = {};
        // The lifetime is what remains: (4 - 1) / 4 = 0.75 of the life is over, so the size
        // becomes 2 * 0.75 = 1.5.
        record.startLifetime = 4.0F;
        record.lifetime = 1.0F;
        record.velocity = Vector3f(0, 4, 0);
        record.animatedVelocity = Vector3f(0, 1, 0);
        float rendered = 2.0F;
        size.UpdateSingle(record, rendered);
        CHECK_CLOSE(1.5F, rendered, 1e-5F);
        // Works on the result of the call before: the speed is 4 + 1 = 5, half of the range, and
        // 1.5 * 0.5 = 0.75.
        sizeBySpeed.UpdateSingle(record, rendered);
        CHECK_CLOSE(0.75F, rendered, 1e-5F);

        // No start lifetime: the start of the curve.
        color.gradient.maxColor = ColorRGBA32(255, 0, 255, 255);
        const GradientNEW::ColorKey keys[2] = {GradientNEW::ColorKey(ColorRGBAf(0, 1, 0, 1), 0.0F),
                                               GradientNEW::ColorKey(ColorRGBAf(1, 0, 0, 1), 1.0F)};
        const GradientNEW::AlphaKey alphas[2] = {GradientNEW::AlphaKey(1.0F, 0.0F), GradientNEW::AlphaKey(1.0F, 1.0F)};
        color.gradient.maxGradient.SetKeys(keys, 2, alphas, 2);
        color.gradient.minMaxState = kMMGGradient;
        // A share of life cannot be computed with a zero start lifetime, so the green start of the
        // gradient applies and 200 in each channel becomes (0, 200, 0, 200).
        record.startLifetime = 0.0F;
        ColorRGBA32 tint(200, 200, 200, 200);
        color.UpdateSingle(record, tint);
        CHECK(tint == ColorRGBA32(0, 200, 0, 200));
    }
}
