/*
 * Checks the sky ambient bake at three levels. The first tests fill images by hand and send them
 * straight through the projector, so colour conversion and face directions are tested without a
 * device. The fixture tests then bake real materials against a recording test device and look at
 * its draws, frames and readbacks. The last test goes through the render settings, which keep the
 * baked probe. Colour space and device capabilities are shared state, so tests that depend on them
 * set them first.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Camera/CubemapOrthoBases.h"
#include "Runtime/Camera/testing/SkyTestFixture.h"
#include "Runtime/GI/AmbientProbeBaker.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Math/ColorSpaceConversion.h"
#include <cstring>
#include <vector>

using namespace skytest;

namespace
{
    const int kFaceSize = 128;

    // Writes one colour into every texel of an ARGB32 or ARGBFloat image.
    void Fill(Image& image, const float rgb[3], uint8_t alpha = 255)
    {
        for (int y = 0; y < image.GetHeight(); ++y)
        {
            uint8_t* row = image.GetImageData() + ptrdiff_t(y) * image.GetRowBytes();
            for (int x = 0; x < image.GetWidth(); ++x)
            {
                if (image.GetFormat() == kTexFormatARGB32)
                {
                    row[x * 4] = alpha;
                    for (int c = 0; c < 3; ++c)
                        row[x * 4 + 1 + c] = uint8_t(rgb[c]);
                }
                else
                {
                    const float argb[4] = {1.0F, rgb[0], rgb[1], rgb[2]};
                    std::memcpy(row + x * 16, argb, sizeof(argb));
                }
            }
        }
    }

    // The sky as the baker sees it: each cube face's image through the projector.
    SphericalHarmonicsL2 ProjectSky(TextureFormat format, const float (*faceColors)[3], float intensity)
    {
        SphericalHarmonicsL2 probe;
        probe.SetZero();
        const CalculateAmbientFaceProcessor project = {&probe, intensity};
        Image image(kFaceSize, kFaceSize, format);
        for (int f = 0; f < 6; ++f)
        {
            Fill(image, faceColors[f]);
            const Vector3f* basis = kCubemapOrthoBases[f];
            project(image, f, basis[0], basis[1], -basis[2]);
        }
        return probe;
    }

    // Sets the colour space for one scope and puts the earlier one back on exit, so a failing
    // check cannot leak it into later tests. The old value is taken in the initialiser list,
    // before the body overwrites it.
    struct ColorSpaceScope
    {
        explicit ColorSpaceScope(ColorSpace space) : saved(GetCachedActiveColorSpace()) { SetActiveColorSpaceForTests(space); }
        ~ColorSpaceScope() { SetActiveColorSpaceForTests(saved); }
        ColorSpace saved;
    };
}

SUITE(AmbientProbeBaker)
{
    TEST(ConstantSky_CoefficientZeroIsTheLinearColour_TheRestVanish)
    {
        struct Case
        {
            TextureFormat format;
            ColorSpace space;
            float color[3];
            float intensity;
            float expected[3];
        };
        const float g = 0.5F;
        // The expected values follow the scaling of gamma values: byte 128 at intensity 0.5 is 128
        // * 0.5 / 255 = 64 / 255, then converted to linear. The last case shows that zero
        // intensity gives a black probe.
        const Case cases[] = {
            // Bytes are gamma values whatever the colour space.
            {kTexFormatARGB32, kColorSpaceGamma, {255, 128, 64}, 1.0F,
             {1.0F, GammaToLinearSpace(128 / 255.0F), GammaToLinearSpace(64 / 255.0F)}},
            {kTexFormatARGB32, kColorSpaceLinear, {255, 128, 64}, 0.5F,
             {GammaToLinearSpace(0.5F), GammaToLinearSpace(64 / 255.0F), GammaToLinearSpace(32 / 255.0F)}},
            // A half-float target in gamma space holds gamma values...
            {kTexFormatARGBFloat, kColorSpaceGamma, {g, 0.25F, 1.0F}, 2.0F,
             {GammaToLinearSpace(1.0F), GammaToLinearSpace(0.5F), GammaToLinearSpace(2.0F)}},
            // ...and linear ones in linear space: the intensity scales the gamma form.
            {kTexFormatARGBFloat, kColorSpaceLinear, {g, 0.25F, 1.0F}, 2.0F,
             {GammaToLinearSpace(LinearToGammaSpace(g) * 2.0F), GammaToLinearSpace(LinearToGammaSpace(0.25F) * 2.0F),
              GammaToLinearSpace(2.0F)}},
            {kTexFormatARGB32, kColorSpaceGamma, {255, 128, 64}, 0.0F, {0, 0, 0}},
        };
        for (const Case& c : cases)
        {
            ColorSpaceScope space(c.space);
            float faces[6][3];
            for (auto& face : faces)
                std::memcpy(face, c.color, sizeof(face));
            const SphericalHarmonicsL2 probe = ProjectSky(c.format, faces, c.intensity);
            for (int channel = 0; channel < 3; ++channel)
            {
                // The tolerance grows with the expected value once that exceeds 1, as it does for
                // a gamma value of 2. Coefficient 0 of a channel sits at channel * 9.
                CHECK_CLOSE(c.expected[channel], probe.sh[channel * 9], 1e-3F * std::max(1.0F, c.expected[channel]));
                // Equal light from all sides has no direction, so the linear and quadratic terms
                // of the six faces must cancel. A wrong texel weight or a swapped face axis would
                // leave a remainder here.
                for (int k = 1; k < 9; ++k)
                    CHECK_CLOSE(0.0F, probe.sh[channel * 9 + k], 1e-3F);
            }
        }
    }

    TEST(OneLitFace_LinearTermPointsAtThatFace)
    {
        // After the normalisation coefficients 3, 1 and 2 carry x, y and z.
        struct Case
        {
            int face;
            int coefficient;
            float sign;
        };
        // Faces come in the order +X, -X, +Y, -Y, +Z, -Z, so each pair shares a coefficient with
        // opposite signs. EvaluateBasis gives terms 1 and 3 a minus sign, so the positive sign
        // expected for +X and +Y also checks that normalisation turns it back.
        const Case cases[] = {{0, 3, 1}, {1, 3, -1}, {2, 1, 1}, {3, 1, -1}, {4, 2, 1}, {5, 2, -1}};
        ColorSpaceScope space(kColorSpaceGamma);
        for (const Case& c : cases)
        {
            float faces[6][3] = {};
            for (float& channel : faces[c.face])
                channel = 255.0F;
            const SphericalHarmonicsL2 probe = ProjectSky(kTexFormatARGB32, faces, 1.0F);
            // Only the sign and a clear size matter here, not the exact value. The other two
            // linear terms must vanish because a face is symmetric about its own axis. Indices
            // below 9 are the red channel.
            CHECK(probe.sh[c.coefficient] * c.sign > 0.05F);
            for (int k : {1, 2, 3})
                if (k != c.coefficient)
                    CHECK_CLOSE(0.0F, probe.sh[k], 1e-4F);
        }
    }

    TEST(OtherImageFormats_AddNothing)
    {
        SphericalHarmonicsL2 probe;
        probe.SetZero();
        // A value that is not zero shows that the projector leaves the target alone for a format
        // it does not read, rather than clearing it. The 0xFF bytes below would show up in the
        // probe if they were read.
        probe.sh[0] = 0.25F;
        Image image(kFaceSize, kFaceSize, kTexFormatRGBA32);
        std::memset(image.GetImageData(), 0xFF, size_t(image.GetRowBytes()) * kFaceSize);
        const CalculateAmbientFaceProcessor project = {&probe, 1.0F};
        project(image, 0, kCubemapOrthoBases[0][0], kCubemapOrthoBases[0][1], -kCubemapOrthoBases[0][2]);
        CHECK_EQUAL(0.25F, probe.sh[0]);
        for (int i = 1; i < 27; ++i)
            CHECK_EQUAL(0.0F, probe.sh[i]);
    }

    TEST_FIXTURE(SkyFixture, NullMaterial_FalseAndZero_WithoutTouchingTheDevice)
    {
        SphericalHarmonicsL2 probe;
        // Filled with 3 so that the zeros checked at the end must come from the bake itself, which
        // clears the probe before it looks at the material.
        for (float& value : probe.sh)
            value = 3.0F;
        sky.ClearEntries();
        CHECK(!AmbientProbeBaker::BakeAmbientProbe(nullptr, probe, 1.0F));
        CHECK_EQUAL(0u, sky.GetCallCount());
        for (float value : probe.sh)
            CHECK_EQUAL(0.0F, value);
    }

    TEST_FIXTURE(SkyFixture, SixPassSky_DrawsThePassFacingEachFace_FramesOnlyWhenOutsideOne)
    {
        ColorSpaceScope space(kColorSpaceGamma);
        Norvo::Material* material = SkyMaterial("SubShader { " + SixAlwaysPasses() + "}");
        // The test device reads back 8-bit colours only.
        GetGraphicsCaps().supportsRenderTextureFormat[kRTFormatARGBHalf] = false;
        sky.readbackColor = ColorRGBA32(128, 64, 255, 255);
        for (bool insideFrame : {false, true})
        {
            if (insideFrame)
                sky.BeginFrame();
            // Reset after the test's own BeginFrame, so that only frames begun by the bake are
            // counted.
            sky.beganFrames = sky.endedFrames = 0;
            sky.draws.clear();
            SphericalHarmonicsL2 probe;
            CHECK(AmbientProbeBaker::BakeAmbientProbe(material, probe, 1.0F));
            // +X, -X, +Y, -Y, +Z, -Z take passes 2, 3, 4, 5, 0, 1.
            const std::vector<int> expected = {12, 18, 24, 30, 0, 6};
            CHECK(expected == FirstVertices());
            CHECK_EQUAL(insideFrame ? 0 : 1, sky.beganFrames);
            CHECK_EQUAL(insideFrame ? 0 : 1, sky.endedFrames);
            // The readback list is not cleared between the two rounds: the second ends with 12
            // entries, of which 6 belong to the first.
            CHECK_EQUAL(6u, sky.readbacks.size() - (insideFrame ? 6u : 0u));
            CHECK_CLOSE(GammaToLinearSpace(128 / 255.0F), probe.sh[0], 1e-3F);
            // Index 18 is coefficient 0 of blue, the third channel at 2 * 9. Its byte is 255, so
            // the linear value is 1.
            CHECK_CLOSE(1.0F, probe.sh[18], 1e-3F);
            if (insideFrame)
                sky.EndFrame();
        }
    }

    TEST_FIXTURE(SkyFixture, NoRenderTextures_False)
    {
        Norvo::Material* material = SkyMaterial("SubShader { " + Pass("Always") + " }");
        GetGraphicsCaps().supportsRenderTextures = false;
        SphericalHarmonicsL2 probe;
        CHECK(!AmbientProbeBaker::BakeAmbientProbe(material, probe, 1.0F));
        // The capability is tested before a frame is begun or anything is drawn, so the device
        // records no draws.
        CHECK(sky.draws.empty());
        for (float value : probe.sh)
            CHECK_EQUAL(0.0F, value);
    }

    TEST_FIXTURE(SkyFixture, CalculateFromSkybox_StoresTheBake_OtherModesAndAFailedBakeKeepTheProbe)
    {
        ColorSpaceScope space(kColorSpaceGamma);
        Norvo::Material* material = SkyMaterial("SubShader { " + Pass("Always") + " }");
        settings->SetAmbientMode(RenderSettings::kAmbientSkybox);
        settings->SetAmbientIntensity(1.0F);
        settings->SetSkyboxMaterial(material);
        GetGraphicsCaps().supportsRenderTextureFormat[kRTFormatARGBHalf] = false;
        sky.readbackColor = ColorRGBA32(255, 255, 255, 255);
        // A white sky at intensity 1 gives 1 in coefficient 0, and the final probe must show it at
        // once, without a further call.
        settings->CalculateAmbientProbeFromSkybox();
        CHECK_CLOSE(1.0F, settings->GetAmbientProbe().sh[0], 1e-3F);
        CHECK_CLOSE(1.0F, settings->GetFinalAmbientProbe().sh[0], 1e-3F);

        // Not the skybox mode: the stored probe stays, nothing is drawn.
        sky.draws.clear();
        settings->SetAmbientMode(RenderSettings::kAmbientFlat);
        settings->CalculateAmbientProbeFromSkybox();
        CHECK(sky.draws.empty());
        CHECK_CLOSE(1.0F, settings->GetAmbientProbe().sh[0], 1e-3F);

        // A failed bake keeps the stored probe: a scene lit by it stays lit.
        settings->SetAmbientMode(RenderSettings::kAmbientSkybox);
        GetGraphicsCaps().supportsRenderTextures = false;
        // BakeAmbientProbe zeroes the probe it is given even when it fails. That both values are
        // still 1 shows that this zero never reached the stored probe.
        settings->CalculateAmbientProbeFromSkybox();
        CHECK_CLOSE(1.0F, settings->GetAmbientProbe().sh[0], 1e-3F);
        CHECK_CLOSE(1.0F, settings->GetFinalAmbientProbe().sh[0], 1e-3F);
    }
}
