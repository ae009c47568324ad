/*
 * Checks the hashes and the small radiance cube made from the ambient settings, first through the
 * free functions and then through the runtime manager and the kit. The fixture pins the colour
 * space to gamma, sets the render settings and reads back a cube of resolution 2; the end-to-end
 * case follows such a cube through the manager's update into the kit's stored environment. Steps
 * within a test build on the settings left by earlier steps, so they can't be reordered freely.
 * One case needs no fixture and tries the kit's own environment type on a cube made by hand.
 */
#include "Runtime/GI/Enlighten/EnlightenEnvironment.h"
#include "Runtime/GI/GIHashUtils.h"
#include "Runtime/GI/testing/EnlightenRuntimeFixture.h"
#include "Runtime/Math/ColorSpace.h"

#include <vector>

namespace
{
    using gitest::SystemHash;

    // Must equal the GUID under which the manager sends the environment, since the kit is asked
    // for it by this key; with another value GetEnvironment would find nothing.
    const Geo::GeoGuid kEnvironmentGuid = {0u, 0u, 8u, 0u};

    // The active colour space outlives a test, so the fixture saves it and puts it back at the
    // end; a test may switch to linear without passing that on to the next.
    struct EnvironmentFixture : gitest::RuntimeFixture
    {
        // The initialiser runs before the body, so the value saved is the one in force before
        // gamma is set.
        EnvironmentFixture() : savedColorSpace(GetActiveColorSpace()) { SetActiveColorSpaceForTests(kColorSpaceGamma); }
        ~EnvironmentFixture() override { SetActiveColorSpaceForTests(savedColorSpace); }

        // Sets the mode and all its inputs together. Tests that don't call it rely on a flat
        // ambient mode being in place already.
        void Trilight(const ColorRGBAf& sky, const ColorRGBAf& equator, const ColorRGBAf& ground, float intensity)
        {
            renderSettings->SetAmbientMode(RenderSettings::kAmbientTrilight);
            renderSettings->SetAmbientSkyColor(sky);
            renderSettings->SetAmbientEquatorColor(equator);
            renderSettings->SetAmbientGroundColor(ground);
            renderSettings->SetAmbientIntensity(intensity);
        }

        // Face f's first texel of a generated cube of resolution 2.
        std::vector<float> Generate()
        {
            // 6 faces of 2 × 2 texels with 4 channels make 96 floats, or 384 bytes. No ambient
            // colour here yields -1, so a texel left unwritten shows up in the comparisons.
            std::vector<float> cube(6 * 2 * 2 * 4, -1.0f);
            CHECK(GenerateEnvironmentData(*renderSettings, 2, cube.data()));
            return cube;
        }

        ColorSpace savedColorSpace;
    };

    // Faces lie one after another, 16 floats each at resolution 2, so face 3 starts at float 48.
    // The pointer reaches into the caller's vector and is valid only as long as that is.
    const float* Face(const std::vector<float>& cube, int face) { return &cube[size_t(face) * 2 * 2 * 4]; }
}

SUITE(EnlightenEnvironmentTests)
{
    TEST_FIXTURE(EnvironmentFixture, Hash_FollowsTheAmbientInputs)
    {
        renderSettings->SetAmbientIntensity(0.0f);
        CHECK(ComputeEnvironmentLightingHash(*renderSettings) == Hash128());

        // A black flat sky still folds the intensity and the constant.
        renderSettings->SetAmbientIntensity(1.0f);
        // The expected hash is built by hand without the colour or the colour space: black and
        // gamma leave no mark on it. The constant must match the one
        // ComputeEnvironmentLightingHash folds.
        Hash128 black;
        FoldValueIntoHash(black, 1.0f);
        FoldValueIntoHash(black, uint32_t(0x0C02C18Au));
        CHECK(ComputeEnvironmentLightingHash(*renderSettings) == black);

        Trilight(ColorRGBAf(1, 1, 1, 1), ColorRGBAf(0.5f, 0.5f, 0.5f, 1), ColorRGBAf(0, 0, 0, 1), 1.0f);
        const Hash128 trilight = ComputeEnvironmentLightingHash(*renderSettings);
        CHECK(trilight != black);
        renderSettings->SetAmbientEquatorColor(ColorRGBAf(0.5f, 0.5f, 0.25f, 1));
        const Hash128 equator = ComputeEnvironmentLightingHash(*renderSettings);
        CHECK(equator != trilight);
        // Going to linear changes the hash and going back restores it, which shows that it depends
        // on the current inputs alone and not on earlier calls.
        SetActiveColorSpaceForTests(kColorSpaceLinear);
        CHECK(ComputeEnvironmentLightingHash(*renderSettings) != equator);
        SetActiveColorSpaceForTests(kColorSpaceGamma);
        CHECK(ComputeEnvironmentLightingHash(*renderSettings) == equator);
        renderSettings->SetAmbientIntensity(2.0f);
        CHECK(ComputeEnvironmentLightingHash(*renderSettings) != equator);
    }

    TEST_FIXTURE(EnvironmentFixture, Trilight_PaintsEquatorSkyAndGroundFaces_QuantisedToBytes)
    {
        struct Case
        {
            // The level is the linear value expected of a full channel once it is scaled by the
            // intensity and rounded to a byte.
            float intensity, level;
        };
        // 0.5 → byte 128 → 0.2158; 1.5 saturates to 255 → 1.
        const Case cases[] = {{0.5f, 0.21586f}, {1.5f, 1.0f}};
        for (const Case& c : cases)
        {
            Trilight(ColorRGBAf(1, 1, 1, 1), ColorRGBAf(1, 0, 0, 1), ColorRGBAf(0, 0, 1, 1), c.intensity);
            const std::vector<float> cube = Generate();
            // Alpha stays 1 at both intensities; only the colour channels are scaled.
            const float equator[4] = {c.level, 0, 0, 1}, sky[4] = {c.level, c.level, c.level, 1}, ground[4] = {0, 0, c.level, 1};
            for (int face : {0, 1, 4, 5})
                CHECK_ARRAY_CLOSE(equator, Face(cube, face), 4, 1e-4f);
            CHECK_ARRAY_CLOSE(sky, Face(cube, 2), 4, 1e-4f);
            CHECK_ARRAY_CLOSE(ground, Face(cube, 3), 4, 1e-4f);
            // Every texel of a face, not only the first.
            CHECK_ARRAY_CLOSE(Face(cube, 3), Face(cube, 3) + 12, 4, 0.0f);
        }
    }

    TEST_FIXTURE(EnvironmentFixture, Flat_IsTheLinearSkyColourEverywhere)
    {
        renderSettings->SetAmbientSkyColor(ColorRGBAf(0.5f, 0.0f, 1.0f, 0.75f));
        renderSettings->SetAmbientIntensity(1.0f);
        const std::vector<float> cube = Generate();
        // The flat colour is not rounded to bytes: 0.5 gives 0.21404 here, against 0.21586 for
        // byte 128 above, and the tolerance is narrow enough to tell them apart. Alpha passes
        // through unconverted.
        const float expected[4] = {0.21404f, 0.0f, 1.0f, 0.75f};
        for (size_t t = 0; t < cube.size(); t += 4)
            CHECK_ARRAY_CLOSE(expected, &cube[t], 4, 1e-4f);
        CHECK(!GenerateEnvironmentData(*renderSettings, 2, nullptr));
    }

    TEST_FIXTURE(EnvironmentFixture, Update_SendsTheCubeOnAChangedHash_AndRemovesItOnce)
    {
        REQUIRE CHECK(builder.WriteSystem(SystemHash(0)));
        UseSystems({SystemHash(0)});
        manager->SyncRuntimeData(folderText);
        HLRTManager& kit = Kit();
        Trilight(ColorRGBAf(1, 1, 1, 1), ColorRGBAf(1, 0, 0, 1), ColorRGBAf(0, 0, 1, 1), 0.5f);
        UpdateAndWait();
        Enlighten::EmissiveEnvironment sent;
        REQUIRE CHECK(kit.GetEnvironment(kEnvironmentGuid, sent));
        // Green is the channel watched throughout: the white sky has it, the red equator doesn't
        // until it turns green below, and the blue ground never does.
        CHECK_CLOSE(0.21586f, sent.faces[2][1], 1e-4f);
        CHECK_CLOSE(0.0f, sent.faces[0][1], 1e-6f);

        // The same settings send nothing; an equator change resends the cube.
        int commands = kit.GetEnqueuedCommandCount();
        // The stored environment would look the same after a needless resend, so the command count
        // is what shows that nothing was sent.
        manager->UpdateEnvironmentLighting();
        CHECK_EQUAL(commands, kit.GetEnqueuedCommandCount());
        renderSettings->SetAmbientEquatorColor(ColorRGBAf(0, 1, 0, 1));
        UpdateAndWait();
        REQUIRE CHECK(kit.GetEnvironment(kEnvironmentGuid, sent));
        for (int face : {0, 1, 4, 5})
            CHECK_CLOSE(0.21586f, sent.faces[face][1], 1e-4f);
        CHECK_CLOSE(0.0f, sent.faces[3][1], 1e-6f);
        // A scheduled update always resends.
        commands = kit.GetEnqueuedCommandCount();
        manager->ScheduleEnvironmentUpdate();
        manager->UpdateEnvironmentLighting();
        CHECK(kit.GetEnqueuedCommandCount() > commands);

        // Intensity 0 removes the environment once.
        renderSettings->SetAmbientIntensity(0.0f);
        UpdateAndWait();
        CHECK(!kit.GetEnvironment(kEnvironmentGuid, sent));
        // Zero is also what settings of intensity 0 hash to, so the next update sees no change and
        // queues no second removal.
        CHECK(manager->GetEnvironmentHash() == Hash128());
        commands = kit.GetEnqueuedCommandCount();
        manager->UpdateEnvironmentLighting();
        CHECK_EQUAL(commands, kit.GetEnqueuedCommandCount());

        // A baked environment is not sent either.
        renderSettings->SetAmbientIntensity(1.0f);
        // The intensity is raised first; at 0 the hash would be zero anyway and the check would
        // say nothing about the mode.
        settings->GetGISettings().m_EnvironmentLightingMode = 1;
        CHECK(manager->ComputeHashForEnvironmentLighting() == Hash128());
    }

    TEST(KitEnvironment_UniformGivesItsColour_AndFacesWeighTheNormal)
    {
        // At resolution 1 a face is a single texel, so six vectors make a cube. Only +Y emits, and
        // its channels differ so that they can't be mistaken for one another.
        std::vector<Geo::v128> cube(6, Geo::v128{0, 0, 0, 1});
        cube[2] = Geo::v128{1.0f, 0.5f, 0.25f, 1};
        Enlighten::EmissiveEnvironment environment;
        REQUIRE CHECK(environment.SetFromCube(cube.data(), 1));
        float out[3];
        const float up[3] = {0, 1, 0}, down[3] = {0, -1, 0}, tilted[3] = {0.6f, 0.8f, 0.0f};
        environment.Irradiance(up, out);
        CHECK_CLOSE(0.5f, out[1], 1e-6f);
        environment.Irradiance(down, out);
        CHECK_CLOSE(0.0f, out[0], 1e-6f);
        // 0.8 of +Y against 0.6 of the black +X face.
        environment.Irradiance(tilted, out);
        // The weights are divided by their sum, 0.8 + 0.6 = 1.4, which gives 0.571. Squared
        // weights would give 0.64.
        CHECK_CLOSE(0.8f / 1.4f, out[0], 1e-5f);
        environment.Mean(out);
        CHECK_CLOSE(1.0f / 6.0f, out[0], 1e-6f);

        environment.SetUniform(0.25f, 0.5f, 1.0f);
        // The tilted normal draws on both +X and +Y, so both must have taken the new colour.
        environment.Irradiance(tilted, out);
        CHECK_CLOSE(0.25f, out[0], 1e-6f);
        CHECK_CLOSE(1.0f, out[2], 1e-6f);
        CHECK(!environment.SetFromCube(nullptr, 1));
        CHECK(!environment.SetFromCube(cube.data(), 0));
    }

    // The probes' hashes: without a skybox the skybox probe's is zero
    // whatever else changes; the ambient probe's follows the intensity and
    // the colour space, not the ambient colours.
    TEST_FIXTURE(EnvironmentFixture, ProbeHashes_FollowTheirOwnInputsOnly)
    {
        renderSettings->SetAmbientIntensity(1.0f);
        const Hash128 ambient = ComputeAmbientProbeHash(*renderSettings);
        CHECK(ComputeSkyboxProbeHash(*renderSettings) == Hash128());
        CHECK(ambient != Hash128());

        Trilight(ColorRGBAf(1, 1, 1, 1), ColorRGBAf(0.5f, 0.5f, 0.5f, 1), ColorRGBAf(0, 0, 0, 1), 1.0f);
        // Mode and colours have changed but the intensity is still 1, so the hash must be the one
        // taken in flat mode.
        CHECK(ComputeAmbientProbeHash(*renderSettings) == ambient);
        CHECK(ComputeSkyboxProbeHash(*renderSettings) == Hash128());

        renderSettings->SetAmbientIntensity(0.5f);
        const Hash128 dimmer = ComputeAmbientProbeHash(*renderSettings);
        CHECK(dimmer != ambient);
        SetActiveColorSpaceForTests(kColorSpaceLinear);
        CHECK(ComputeAmbientProbeHash(*renderSettings) != dimmer);
        SetActiveColorSpaceForTests(kColorSpaceGamma);
        CHECK(ComputeAmbientProbeHash(*renderSettings) == dimmer);
        CHECK(ComputeSkyboxProbeHash(*renderSettings) == Hash128());
    }
}
