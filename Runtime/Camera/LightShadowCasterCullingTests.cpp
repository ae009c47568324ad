/*
 * Runs whole scene culls on a small set of boxes and checks which of them end up as shadow
 * casters, which lights each visible object gets, and how the build's shadow switches limit both.
 * The fixture adds renderers, forces one shadow projection, culls and waits for the jobs, so the
 * tests read finished results. Expected indices follow the order of the Add calls. Expectations
 * that depend on the quality level's shadow setting are computed from it, because the level can
 * differ between test contexts.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Camera/Culling/CullingTestSupport.h"
#include "Runtime/Camera/LightShadowCasterCulling.h"
#include "Runtime/Camera/Lighting/LightCullingTestFixture.h"
#include "Runtime/Camera/SceneCulling.h"
#include "Runtime/Camera/ShadowMapPreparation.h"
#include "Runtime/Camera/ShadowSupport.h"
#include "Runtime/Jobs/JobSystemForTests.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Testing/TestSkip.h"
#include "Runtime/Profiler/NorvoProfiler.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Profiler/ProfilerFrameData.h"
#include "Runtime/Profiler/ProfilerInformation.h"
#include <string>
#include <memory>
#include <vector>

namespace
{
    // A dynamic renderer list beside the light fixture's camera, culled with
    // lights on the forward path under close-fit shadows.
    struct CasterFixture : lightculltest::ActiveLightFixture
    {
        CasterFixture()
        {
            // The quality settings outlive the test, so the old value is read before the override
            // and put back by the destructor.
            savedProjection = GetQualitySettings().GetCurrent().shadowProjection;
            GetQualitySettings().SetShadowProjection(0);
        }
        ~CasterFixture() override { GetQualitySettings().SetShadowProjection(savedProjection); }

        // The renderer's index in the results is its place in the order of Add calls. Its box is
        // copied here, so moving it later has no effect on the cull. The unique_ptr keeps the
        // returned reference valid while more renderers are added.
        cullingtest::TestRenderer& Add(const Vector3f& center)
        {
            renderers.push_back(std::make_unique<cullingtest::TestRenderer>(AABB(center, Vector3f(0.5f, 0.5f, 0.5f))));
            SceneNode node;
            node.renderer = renderers.back().get();
            nodes.push_back(node);
            bounds.push_back(renderers.back()->worldBounds);
            return *renderers.back();
        }

        void Cull(CullResults& results, Umbra::Visibility* occlusion = nullptr)
        {
            SceneCullingParameters& parameters = results.sceneCullParameters;
            camera->CalculateCullingParameters(parameters);
            // These are raw pointers into the fixture's vectors, so every renderer has to be added
            // before Cull; a later push_back could move the storage.
            parameters.renderers[kDynamicRenderers] = {bounds.data(), nodes.data(), int(nodes.size())};
            parameters.needsLights = true;
            // With 0, CullDirectionalShadowCasters would return without scheduling anything.
            parameters.renderPath = 1;
            parameters.isForwardPath = true;
            results.Init(nullptr);
            // Needs the renderer lists set above, since the visible lists are made for them.
            results.InitDynamic(parameters.renderers);
            results.output.useOcclusion = occlusion != nullptr;
            results.output.umbraVisibility = occlusion;
            // Both shadow culling functions return early without this data, so it has to be in
            // place before CullScene.
            results.shadowCullData = NORVO_NEW(ShadowCullData, kMemTempAlloc)();
            SetupShadowCullData(*camera, camera->GetPosition(), nullptr, -1, &parameters, *results.shadowCullData);
            CullScene(parameters, camera, results);
            // The caster lists get their final size on jobs, so no test may read them before this
            // wait.
            SyncFenceCullResults(results);
        }

        static std::vector<int> Casters(const ShadowedLight& light)
        {
            const IndexList& list = light.visibleShadowCasters[kDynamicRenderers];
            return std::vector<int>(list.indices, list.indices + list.size);
        }

        int savedProjection = 1;
        std::vector<std::unique_ptr<cullingtest::TestRenderer>> renderers;
        std::vector<SceneNode> nodes;
        std::vector<AABB> bounds;
    };

    // The build's three shadow switches, put back at the end of the scope.
    struct ScopedBuildShadowSwitches
    {
        ScopedBuildShadowSwitches()
            : build(GetBuildSettings()), shadows(build.hasShadows), soft(build.hasSoftShadows), local(build.hasLocalLightShadows)
        {
        }
        ~ScopedBuildShadowSwitches()
        {
            build.hasShadows = shadows;
            build.hasSoftShadows = soft;
            build.hasLocalLightShadows = local;
        }
        // Declared ahead of the saved flags because members are initialised in declaration order
        // and the flags are read through it.
        BuildSettings& build;
        bool shadows, soft, local;
    };
}

SUITE(LightShadowCasterCulling)
{
    TEST_FIXTURE(CasterFixture, CullScene_ShadowedLightsGetTheirCasters_ObjectsTheirLights_SameOnWorkers)
    {
        // The lamp gets a shadow only if the quality level draws shadows; the sun's entry is
        // expected either way.
        const bool localShadows = GetQualitySettings().GetCurrent().shadows != QualitySettings::kShadowsDisable;
        Light* sun = NewLight(kLightDirectional, Vector3f::zero);
        Aim(sun, Vector3f(0.0f, -1.0f, 0.0f));
        sun->SetShadowType(1);
        // With a range of 3 at z = 8, the lamp reaches from z = 5 to 11. That includes the boxes
        // at z = 10 but not the one at z = 60.
        Light* lamp = NewLight(kLightPoint, Vector3f(0.0f, 0.0f, 8.0f), 3.0f);
        lamp->SetShadowType(1);

        Add(Vector3f(0, 0, 10));   // 0: seen, casts for both
        Add(Vector3f(0, 30, 10));  // 1: above the view, toward the sun
        Add(Vector3f(0, -30, 10)); // 2: below the view, away from it
        Add(Vector3f(0, 0, 60));   // 3: seen, beyond the shadow distance
        Add(Vector3f(0, 0, 10)).SetShadowCastingMode(kShadowCastingOff); // 4: seen, casts nothing

        std::vector<CulledLight> firstLights;
        // -1 runs without a test job system, 3 with three workers; both passes must give the same
        // results.
        for (int workers : {-1, 3})
        {
            std::unique_ptr<JobSystemForTests> jobs;
            if (workers >= 0)
                jobs = std::make_unique<JobSystemForTests>(workers);
            // Declared after jobs and so destroyed before it, which keeps the workers alive as
            // long as the results exist.
            CullResults results;
            Cull(results);
            const ActiveLights& active = results.activeLights;
            CHECK(active.hasMainLight && active.hasShadowedDirLight);
            CHECK_EQUAL(1, active.dirLightCount);
            CHECK_EQUAL(1, active.onScreenPointCount);

            // Stops the test on a wrong count, because the code below indexes into this array.
            REQUIRE CHECK_EQUAL(localShadows ? 2u : 1u, results.shadowedLights.size());
            const ShadowedLight& sunShadow = results.shadowedLights[0];
            CHECK(active.lights[0].shadowedLight == &sunShadow);
            // Renderer 1 is out of view but its shadow falls into it. Renderer 2 casts away from
            // the view, 3 is too far off and 4 has casting switched off.
            CHECK(Casters(sunShadow) == std::vector<int>({0, 1}));
            // The sun shines down, and the stored direction points back towards it, so y is +1.
            CHECK_CLOSE(1.0f, sunShadow.lightDirection.y, 1e-5f);
            if (localShadows)
            {
                CHECK(active.lights[1].shadowedLight == &results.shadowedLights[1]);
                CHECK(Casters(results.shadowedLights[1]) == std::vector<int>({0}));
            }

            // Visible records 0, 3, 4: the sun first (sixteen times), the lamp only near it.
            REQUIRE CHECK_EQUAL(4u, results.perObjectLightOffsets.size());
            // Three visible records need four offsets: record i owns the lights from offsets[i] up
            // to offsets[i + 1], and the last offset equals the total.
            const dynamic_array<uint32_t>& offsets = results.perObjectLightOffsets;
            CHECK_EQUAL(2u, offsets[1] - offsets[0]);
            CHECK_EQUAL(0, results.perObjectLights[offsets[0]].lightIndex);
            CHECK_EQUAL(1, results.perObjectLights[offsets[0] + 1].lightIndex);
            // The second record is renderer 3 at z = 60, which only the sun reaches.
            CHECK_EQUAL(1u, offsets[2] - offsets[1]);
            CHECK_EQUAL(results.perObjectLights.size(), size_t(offsets[3]));
            // The first pass stores its light order and the second is compared with it, so an
            // order that depends on job timing would fail here.
            if (firstLights.empty())
                firstLights.assign(results.perObjectLights.begin(), results.perObjectLights.end());
            else
            {
                REQUIRE CHECK_EQUAL(firstLights.size(), results.perObjectLights.size());
                for (size_t i = 0; i < firstLights.size(); ++i)
                    CHECK_EQUAL(firstLights[i].lightIndex, results.perObjectLights[i].lightIndex);
            }
        }
    }

    TEST_FIXTURE(CasterFixture, CullScene_LocalLightsCastShadowsOnlyWhereTheBuildAllowsThem)
    {
        const bool qualityShadows = GetQualitySettings().GetCurrent().shadows != QualitySettings::kShadowsDisable;
        Light* sun = NewLight(kLightDirectional, Vector3f::zero);
        Aim(sun, Vector3f(0.0f, -1.0f, 0.0f));
        sun->SetShadowType(1);
        Light* lamp = NewLight(kLightPoint, Vector3f(0.0f, 0.0f, 8.0f), 3.0f);
        lamp->SetShadowType(1);
        Add(Vector3f(0, 0, 10));

        ScopedBuildShadowSwitches switches;
        for (bool localAllowed : {true, false})
        {
            switches.build.hasLocalLightShadows = localAllowed;
            CullResults results;
            Cull(results);
            // Both the quality level and the build must allow the lamp's shadow; the sun keeps its
            // own in either pass.
            const bool lampShadowed = qualityShadows && localAllowed;
            REQUIRE CHECK_EQUAL(lampShadowed ? 2u : 1u, results.shadowedLights.size());
            CHECK(results.activeLights.lights[0].shadowedLight == &results.shadowedLights[0]);
            CHECK_EQUAL(lampShadowed, results.activeLights.lights[1].shadowedLight != nullptr);
        }
        // Comes last so that the checks above still run without quality shadows; the skip then
        // reports that the allowed case could not be shown.
        NORVO_SKIP_TEST_UNLESS(qualityShadows, "the test context's quality level draws no shadows");
    }

    TEST(ShadowSupport_FollowsTheBuildsShadowSwitches)
    {
        ScopedBuildShadowSwitches switches;
        BuildSettings& build = switches.build;
        // The first three flags are the input and the last three the expected answers. Rows two
        // and three turn off one feature alone, and the last row shows that hasShadows overrides
        // the other two.
        struct Case
        {
            bool hasShadows, hasSoftShadows, hasLocalLightShadows;
            bool soft, directional, local;
        } cases[] = {
            {true, true, true, true, true, true},
            {true, false, true, false, true, true},
            {true, true, false, true, true, false},
            {false, true, true, false, false, false},
        };
        for (const Case& c : cases)
        {
            build.hasShadows = c.hasShadows;
            build.hasSoftShadows = c.hasSoftShadows;
            build.hasLocalLightShadows = c.hasLocalLightShadows;
            CHECK_EQUAL(c.soft, BuildAllowsSoftShadows());
            CHECK_EQUAL(c.directional, BuildAllowsLightShadows(true));
            CHECK_EQUAL(c.local, BuildAllowsLightShadows(false));
            // Checked in one direction only: a build that allows soft shadows does not guarantee
            // them, as other settings also have a say.
            if (!c.soft)
                CHECK(!GetSoftShadowsEnabled());
            if (!c.hasShadows)
                CHECK(!CheckPlatformSupportsShadows() && !ShouldUseShadows(false));
        }
    }

    // With occlusion data the casters of a directional light are culled
    // against the camera's combined dynamic visible list, made on a job
    // scheduled inside its own profiler marker.
    TEST_FIXTURE(CasterFixture, Occlusion_CombinedDynamicVisibleListIsMadeInsideItsMarker)
    {
        Light* sun = NewLight(kLightDirectional, Vector3f::zero);
        Aim(sun, Vector3f(0.0f, -1.0f, 0.0f));
        sun->SetShadowType(1);
        Add(Vector3f(0, 0, 10));
        // Behind the camera, so index 1 must be missing from the visible list while its box still
        // counts among the corners.
        Add(Vector3f(0, 0, -10));
        Add(Vector3f(0, 0, 12));

        cullingtest::TestUmbra umbra;
        cullingtest::TestTome tome;
        // The results free the visibility but not its object list.
        int objects[1] = {};
        Umbra::Visibility* visibility = umbra.AllocateVisibility(cullingtest::TestUmbra::AsTome(tome), objects,
                                                                 kMemTempAlloc);
        NorvoProfiler& profiler = NorvoProfiler::Get();
        profiler.ResetForTests();
        profiler.SetEnabled(true);
        NorvoProfiler::StartNewFrame(kModePlaying);
        {
            // The inner scope destroys the results before the allocation counts are compared at
            // the end.
            CullResults results;
            Cull(results, visibility);
            const dynamic_array<int>& combined = results.combinedDynamicVisibleList;
            // Only one dynamic list holds renderers here, so its offset is 0 and the combined
            // indices equal the renderer indices.
            CHECK(std::vector<int>(combined.begin(), combined.end()) == std::vector<int>({0, 2}));
            // Three renderers with two corners each, the hidden one included.
            CHECK_EQUAL(6u, results.combinedDynamicVisibleCorners.size());
        }
        NorvoProfiler::RecordPreviousFrame(kModePlaying);
        const ProfilerFrameData* frame = profiler.GetCurrentFrame();
        int markers = 0;
        // The marker surrounds the scheduling call and not the job itself, so it is looked for on
        // the first thread.
        if (frame != nullptr && !frame->m_Threads.empty())
            for (const ProfilerSample& sample : frame->m_Threads[0].m_Samples)
                markers += sample.information != nullptr &&
                           std::string(sample.information->name) == "Shadows.GenerateCombinedDynamicVisibleList";
        // One marker per cull, since the list is made once and not per light.
        CHECK_EQUAL(1, markers);
        profiler.ResetForTests();
        // Everything the test module handed out, the visibility included, must have been given
        // back by now.
        CHECK_EQUAL(umbra.allocated, umbra.freed);
    }

    TEST_FIXTURE(CasterFixture, NoRenderers_ShadowedLightsScheduleNothingAndKeepEmptyLists)
    {
        Light* sun = NewLight(kLightDirectional, Vector3f::zero);
        Aim(sun, Vector3f(0.0f, -1.0f, 0.0f));
        sun->SetShadowType(2);
        CullResults results;
        Cull(results);
        REQUIRE CHECK_EQUAL(1u, results.shadowedLights.size());
        // PrepareLight finds no renderers and the light is skipped before a job set begins, so its
        // fence is never set. The light itself still has its entry in shadowedLights.
        CHECK(results.shadowedLights[0].cullingFence.IsNull());
        // Readable without a scheduled job, because the lists are set up before the light is
        // skipped.
        for (const IndexList& list : results.shadowedLights[0].visibleShadowCasters)
            CHECK_EQUAL(0, list.size);
        CHECK(results.perObjectLightOffsets.empty());
    }

    TEST_FIXTURE(CasterFixture, NoLights_ClearTheLightFlags)
    {
        Add(Vector3f(0, 0, 10));
        CullResults results;
        // The flags start out true, so the test fails if culling merely leaves them alone instead
        // of resetting them.
        results.activeLights.hasMainLight = true;
        results.activeLights.hasShadowedDirLight = true;
        Cull(results);
        CHECK(!results.activeLights.hasMainLight && !results.activeLights.hasShadowedDirLight);
        CHECK(results.shadowedLights.empty());
        CHECK(results.perObjectLights.empty());
    }
}
