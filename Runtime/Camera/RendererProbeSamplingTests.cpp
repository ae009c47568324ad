/*
 * Checks where a renderer's light-probe lighting comes from and when the ambient probe is used in
 * its place. A table test covers the decision whether probes apply; the fixture tests then sample
 * a small grid through the active lightmap settings. Probe values grow linearly along the axes, so
 * the constant term expected at a point is x + 3y + 9z, exact apart from rounding. The fixture
 * swaps the global lightmap settings and puts the former ones back.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/Culling/CullingTestSupport.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/RendererProbeSampling.h"
#include "Runtime/Camera/testing/ProbeGridTetrahedralization.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include <string>

namespace
{
    // Active lightmap settings referencing a 3 x 3 x 3 probe grid whose probe
    // i has constant term i, so a sample tells where it was taken.
    struct ProbeSamplingFixture : TestFixtureBase
    {
        // Remembers the settings in place before the test ones go in, since the destructor hands
        // them back; later tests would otherwise see this grid.
        ProbeSamplingFixture() : previous(GetManagerPtrFromContext(ManagerContext::kLightmapSettings))
        {
            settings = NewTestObject<LightmapSettings>(true);
            SetManagerPtrInContext(ManagerContext::kLightmapSettings, settings);
            probes = NewTestObject<LightProbes>(true);
            probes->SetLightProbeData(probetest::MakeGrid(3, 3, 3));
            // Has to match the grid's 3 * 3 * 3 positions, one coefficient set each.
            const dynamic_array<SphericalHarmonicsL2> baked = probetest::DistinctProbes(27);
            probes->SetBakedCoefficients(baked.data(), baked.size());
            settings->SetLightProbes(probes);
            // Baked constant terms run from 0 to 26, so -1 can't be mistaken for a probe's result.
            ambient = probetest::UniformProbe(-1.0F);
        }
        ~ProbeSamplingFixture() override { SetManagerPtrInContext(ManagerContext::kLightmapSettings, previous); }

        static LightmapIndices Indices(uint16_t baked, uint16_t realtime)
        {
            LightmapIndices indices;
            indices.staticIndex = baked;
            indices.dynamicIndex = realtime;
            return indices;
        }

        Object* previous;
        LightmapSettings* settings = nullptr;
        LightProbes* probes = nullptr;
        SphericalHarmonicsL2 ambient;
    };
}

SUITE(RendererProbeSamplingTests)
{
    TEST(IsUsingLightProbesForRendering_ByModeAvailabilityAndLightmaps)
    {
        struct Case
        {
            int mode;
            bool cells, baked;
            uint16_t bakedIndex, realtimeIndex;
            bool uses;
        };
        // Mode 1 depends on cells and mode 2 on baked. A real map index on either side rules
        // probes out, and 0 is a real map; the last row sits on the 0xFFFE limit, which still
        // counts as no map.
        const Case cases[] = {
            {1, true, true, 0xFFFF, 0xFFFF, true},
            {1, false, true, 0xFFFF, 0xFFFF, false},
            {2, false, true, 0xFFFF, 0xFFFF, true},
            {2, true, false, 0xFFFF, 0xFFFF, false},
            {0, true, true, 0xFFFF, 0xFFFF, false},
            {1, true, true, 3, 0xFFFF, false},
            {1, true, true, 0xFFFF, 0, false},
            {1, true, true, 0xFFFE, 0xFFFE, true},
        };
        for (const Case& c : cases)
        {
            cullingtest::TestRenderer renderer;
            renderer.SetLightProbeUsage(c.mode);
            LightmapIndices indices;
            indices.staticIndex = c.bakedIndex;
            indices.dynamicIndex = c.realtimeIndex;
            renderer.SetLightmapIndicesNoDirty(indices);
            CHECK_EQUAL(c.uses, IsUsingLightProbesForRendering(renderer, c.cells, c.baked));
        }
    }

    TEST_FIXTURE(ProbeSamplingFixture, Interpolated_SamplesAtTheBoundsCentre_AndKeepsTheCellHint)
    {
        cullingtest::TestRenderer renderer;
        renderer.SetLightProbeUsage(1);
        // The centre lies inside the grid, so the expected term is 1.2 + 1.5 + 2.25 = 4.95.
        const AABB bounds(Vector3f(1.2F, 0.5F, 0.25F), Vector3f(1, 1, 1));
        SphericalHarmonicsL2 sh;
        CHECK(GetLightProbeCoefficients(renderer, bounds, sh));
        CHECK_CLOSE(1.2F + 3 * 0.5F + 9 * 0.25F, sh.sh[0], 1e-4F);
        const int hint = renderer.GetLightProbeIndex();
        CHECK(hint >= 0);

        // The second sample of a static object starts in the cell found first.
        int steps = -1;
        // A copy goes in so that hint stays as found for the last check.
        int again = hint;
        Vector4f weights;
        float hull = 0.0F;
        probes->GetData().GetLightProbeInterpolationWeights(bounds.GetCenter(), again, weights, hull, steps);
        CHECK_EQUAL(0, steps);
        CHECK(GetLightProbeCoefficients(renderer, bounds, sh));
        CHECK_EQUAL(hint, renderer.GetLightProbeIndex());
    }

    TEST_FIXTURE(ProbeSamplingFixture, Interpolated_AtTheAnchor_OrAtTheBoundsOnceTheAnchorIsGone)
    {
        Norvo::GameObject* gameObject = NewTestObject<Norvo::GameObject>(false);
        std::string error;
        Transform* anchor = static_cast<Transform*>(AddComponent(*gameObject, Transform::kClassID, nullptr, &error));
        // The anchor gives 0.5 + 6 + 9 = 15.5, far from the 3.25 of the bounds centre, so the
        // check tells which of the two was used.
        anchor->SetPosition(Vector3f(0.5F, 2.0F, 1.0F));
        cullingtest::TestRenderer renderer;
        renderer.SetLightProbeUsage(1);
        renderer.SetProbeAnchor(anchor);
        const AABB bounds(Vector3f(0.25F, 0.25F, 0.25F), Vector3f(1, 1, 1));
        SphericalHarmonicsL2 sh;
        CHECK(GetLightProbeCoefficients(renderer, bounds, sh));
        CHECK_CLOSE(0.5F + 6.0F + 9.0F, sh.sh[0], 1e-4F);

        // The renderer still has its anchor set; with the object gone the sample must come from
        // the bounds centre, 0.25 + 0.75 + 2.25 = 3.25.
        DestroyObjectHighLevel(gameObject);
        CHECK(GetLightProbeCoefficients(renderer, bounds, sh));
        CHECK_CLOSE(0.25F * 13.0F, sh.sh[0], 1e-4F);
    }

    TEST_FIXTURE(ProbeSamplingFixture, ByIndex_ReadsOneProbe_OtherModesLeaveTheSHAlone)
    {
        cullingtest::TestRenderer renderer;
        renderer.SetLightProbeUsage(2);
        renderer.SetLightProbeIndex(7);
        SphericalHarmonicsL2 sh;
        // Position plays no part in mode 2, so a default box will do. Probe 7 is read without
        // blending, hence the exact comparison.
        CHECK(GetLightProbeCoefficients(renderer, AABB(), sh));
        CHECK_EQUAL(7.0F, sh.sh[0]);
        CHECK_EQUAL(7, renderer.GetLightProbeIndex());

        for (int mode : {0, 3, -1})
        {
            renderer.SetLightProbeUsage(mode);
            // Starts as a copy of the ambient probe so that a changed coefficient would show.
            SphericalHarmonicsL2 untouched = ambient;
            CHECK(!GetLightProbeCoefficients(renderer, AABB(), untouched));
            CHECK_ARRAY_EQUAL(ambient.sh, untouched.sh, 27);
        }
    }

    TEST_FIXTURE(ProbeSamplingFixture, AmbientAndProbeConstants_ProbesOnlyWhenAskedAndSampled)
    {
        cullingtest::TestRenderer renderer;
        VisibleNode node;
        node.renderer = &renderer;
        node.worldAABB = AABB(Vector3f(1, 1, 1), Vector3f(1, 1, 1));
        SphericalHarmonicsL2 sh;

        renderer.SetLightProbeUsage(1);
        // Mode 1 alone isn't enough: with useProbes false the ambient probe is expected, and an
        // index still at -1 shows that no cell was looked up.
        GetAmbientAndLightProbeSHConstants(node, ambient, false, sh);
        CHECK_ARRAY_EQUAL(ambient.sh, sh.sh, 27);
        CHECK_EQUAL(-1, renderer.GetLightProbeIndex());

        GetAmbientAndLightProbeSHConstants(node, ambient, true, sh);
        // The centre (1, 1, 1) is grid probe 1 + 3 + 9 = 13.
        CHECK_CLOSE(13.0F, sh.sh[0], 1e-4F);

        // The other half of the condition: useProbes is true, but mode 0 samples nothing.
        renderer.SetLightProbeUsage(0);
        GetAmbientAndLightProbeSHConstants(node, ambient, true, sh);
        CHECK_ARRAY_EQUAL(ambient.sh, sh.sh, 27);

        // No cells: the caller's flags say no probes, so the ambient stays.
        settings->SetLightProbes(nullptr);
        renderer.SetLightProbeUsage(1);
        const bool useProbes = IsUsingLightProbesForRendering(
            renderer, settings->HasLightProbeTetrahedra() && settings->AreLightProbesBaked(), settings->AreLightProbesBaked());
        CHECK(!useProbes);
        GetAmbientAndLightProbeSHConstants(node, ambient, useProbes, sh);
        CHECK_ARRAY_EQUAL(ambient.sh, sh.sh, 27);
    }
}
