/*
 * Checks the shadow map preparation at several levels. The plain-value rules for cascade count,
 * splits, size and memory budget are run on chosen inputs. PrepareFixture builds one shadowed
 * light with a caster so that PrepareShadowMaps can run whole, and refusals, sizes and formats are
 * read from what it returns. CascadeFixture makes its own header and calls the fitting and atlas
 * steps directly, without a job. The last test follows a depth map into the screen-space mask.
 */
#include "Runtime/Camera/ShadowMapPreparation.h"
#include "Runtime/Camera/CommandBuffer/RenderingCommandBuffer.h"
#include "Runtime/Camera/ShadowMapRendering.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/CameraTestFixture.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/Lighting/SharedLightData.h"
#include "Runtime/Camera/testing/ShadowCasterSceneForTests.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include <UnitTest++/UnitTest++.h>
#include <cmath>
#include <limits>

namespace
{
    // The plugin event takes a plain function pointer, which cannot capture test state, so event
    // numbers are collected in this global. A test that reads it has to clear it first.
    std::vector<int> gLightEvents;
    void RecordLightEvent(int eventID) { gLightEvents.push_back(eventID); }

    // A camera's cull results with one shadowed directional light whose
    // caster lists the test fills.
    struct PrepareFixture : cameratest::CameraFixture
    {
        PrepareFixture()
        {
            // 1024 MB selects the larger size limits, which start at 480 MB, and leaves a budget
            // that the maps here fit in.
            GetGraphicsCaps().graphicsMemorySize = 1024.0f;
            camera = NewCamera("Main");
            shadowtest::SetUpShadowCullData(*camera, results);
            lightData = new SharedLightData();
            lightData->m_Type = kLightDirectional;
            lightData->m_Shadows.m_Type = 1;
            lightData->m_Shadows.m_Resolution = 2;
            light.lightData = lightData;
            light.lightType = kLightDirectional;
            light.shadowedLight = &shadowed;
            for (IndexList& list : shadowed.visibleShadowCasters)
                InitIndexList(list, 4);
            receivers = MinMaxAABB(Vector3f(-1, -1, -1), Vector3f(1, 1, 1));
        }
        ~PrepareFixture() override
        {
            for (IndexList& list : shadowed.visibleShadowCasters)
                DestroyIndexList(list);
            // The light drops its pointer before the reference is released, so it is not left
            // pointing at freed data.
            light.lightData = nullptr;
            lightData->Release();
        }

        // The caster lands in the kDynamicRenderers list and counts as visible, so
        // PrepareShadowMaps accepts the light. It is dropped later, when the job finds no shadow
        // caster pass for it.
        void AddCasterWithoutCasterPass() { caster.AddTo(results, shadowed); }

        Camera* camera = nullptr;
        CullResults results;
        SharedLightData* lightData = nullptr;
        ActiveLight light;
        ShadowedLight shadowed;
        MinMaxAABB receivers;
        shadowtest::CasterWithoutCasterPass caster;
    };
}

SUITE(ShadowMapPreparationTests)
{
    // The first two rows split. The next four each take away something a split needs: the
    // perspective camera, screen-space shadows or the directional light.
    TEST(CascadeCount_OnlyPerspectiveScreenSpaceDirectionalLightsSplit)
    {
        struct Case
        {
            int lightType;
            bool orthographic;
            bool screenSpace;
            int quality;
            int expected;
        };
        const Case cases[] = {
            {kLightDirectional, false, true, 4, 4}, {kLightDirectional, false, true, 2, 2},
            {kLightDirectional, true, true, 4, 1},  {kLightDirectional, false, false, 4, 1},
            {kLightSpot, false, true, 4, 1},        {kLightPoint, false, true, 2, 1},
            // Stored values the loops cannot hold count as one cascade.
            {kLightDirectional, false, true, 3, 1}, {kLightDirectional, false, true, 8, 1},
            {kLightDirectional, false, true, -2, 1},
        };
        for (const Case& c : cases)
            CHECK_EQUAL(c.expected, ChooseShadowCascadeCount(c.lightType, c.orthographic, c.screenSpace, c.quality));
    }

    // Two cascades expect the border 1 + 100 * 0.5 = 51, then 101 * 1.01 = 102.01 and 102.01 *
    // 1.01 = 103.0301 past the end. The split4 values must have no effect there, just as split2
    // has none with four cascades.
    TEST(CascadeSplits_BordersThenAGeometricRunPastTheLast)
    {
        float distances[5];
        float percentages[5];
        CalculateShadowCascadeSplits(1.0f, 101.0f, 2, 0.5f, Vector3f(0.1f, 0.2f, 0.3f), distances, percentages);
        const float expectedDistances[] = {1.0f, 51.0f, 101.0f, 102.01f, 103.0301f};
        const float expectedPercentages[] = {0.0f, 0.5f, 1.0f, 1.01f, 1.0201f};
        CHECK_ARRAY_CLOSE(expectedDistances, distances, 5, 0.0001f);
        CHECK_ARRAY_CLOSE(expectedPercentages, percentages, 5, 0.000001f);

        CalculateShadowCascadeSplits(1.0f, 101.0f, 4, 0.5f, Vector3f(0.1f, 0.2f, 0.3f), distances, percentages);
        const float fourDistances[] = {1.0f, 11.0f, 21.0f, 31.0f, 101.0f};
        const float fourPercentages[] = {0.0f, 0.1f, 0.2f, 0.3f, 1.0f};
        CHECK_ARRAY_CLOSE(fourDistances, distances, 5, 0.0001f);
        CHECK_ARRAY_CLOSE(fourPercentages, percentages, 5, 0.000001f);

        // One cascade leaves three slots past the end, so the last one is multiplied by 1.01 three
        // times.
        CalculateShadowCascadeSplits(0.3f, 50.0f, 1, 0.5f, Vector3f(), distances, percentages);
        CHECK_CLOSE(50.0f * 1.01f * 1.01f * 1.01f, distances[4], 0.0001f);
        CHECK_CLOSE(1.01f * 1.01f * 1.01f, percentages[4], 0.000001f);
    }

    // Levels 4 and 7 behave like 3 and give no shift; -1 and -9 behave like 0 and shift by 3.
    TEST(ResolutionShift_LevelsOutsideZeroToThreeAreClamped)
    {
        const int levels[] = {0, 1, 3, 4, 7, -1, -9};
        const int shifts[] = {3, 2, 0, 0, 0, 3, 3};
        for (size_t i = 0; i < sizeof(levels) / sizeof(levels[0]); ++i)
            CHECK_EQUAL(shifts[i], CalculateShadowResolutionShift(levels[i]));
    }

    // The rows with 480 and 479 MB sit on either side of the memory step, 4096 against 2048. A
    // shift of 3 brings 8192 down to 1024. A screen of 4 pixels gives int(15.2) = 15, rounded to
    // 16 and raised to 32. A spot light over a quarter of each side gives 2 * 480 = 960, rounded
    // to 1024.
    TEST(MapSize_FollowsTheScreenWithinTheLightTypesLimits)
    {
        struct Case
        {
            int lightType;
            float memory;
            float width, height;
            float rect;
            int shift;
            int maxRT;
            int expected;
        };
        const Case cases[] = {
            // nextPow2(int(1920 x 3.8)) = 8192, capped.
            {kLightDirectional, 480, 1920, 1080, 1, 0, 16384, 4096},
            {kLightDirectional, 512, 1920, 1080, 1, 0, 1024, 1024},
            {kLightDirectional, 479, 1920, 1080, 1, 0, 16384, 2048},
            {kLightDirectional, 512, 1920, 1080, 1, 3, 16384, 1024},
            {kLightDirectional, 512, 4, 4, 1, 0, 16384, 32},
            {kLightSpot, 512, 1920, 1080, 0.25f, 0, 16384, 1024},
            {kLightSpot, 100, 1920, 1080, 1, 0, 16384, 1024},
            // A far point light covers a pixel or so.
            {kLightPoint, 512, 1920, 1080, 0.0005f, 0, 16384, 16},
            {kLightPoint, 512, 1920, 1080, 1, 0, 16384, 1024},
            {kLightPoint, 100, 1920, 1080, 1, 0, 16384, 512},
            {kLightArea, 512, 1920, 1080, 1, 0, 16384, 128},
        };
        for (const Case& c : cases)
        {
            const Rectf rect(0, 0, c.rect, c.rect);
            CHECK_EQUAL(c.expected, CalculateShadowMapSize(c.lightType, c.memory, c.width, c.height, rect, c.shift,
                                                           c.maxRT, 16384));
        }
        // Point lights are capped by the cube size.
        CHECK_EQUAL(256, CalculateShadowMapSize(kLightPoint, 512, 1920, 1080, Rectf(0, 0, 1, 1), 0, 16384, 256));
    }

    // The first budget is one KB above the estimate for 1024 by 512, because a size equal to the
    // budget is still halved. The map therefore halves exactly twice and keeps its shape.
    TEST(MemoryBudget_HalvesUntilTheMapFits_AndStopsAtTinyMaps)
    {
        int width = 4096, height = 2048;
        const int fits = RenderTexture::EstimateRenderTextureSize(1024, 512, 1, 3, kDepthFormat16, kTexDim2D, false) / 1024;
        FitShadowMapInMemoryBudget(width, height, fits + 1, 3, false);
        CHECK_EQUAL(1024, width);
        CHECK_EQUAL(512, height);

        width = height = 512;
        FitShadowMapInMemoryBudget(width, height, std::numeric_limits<int>::max(), 3, false);
        CHECK_EQUAL(512, width);

        // Nothing fits: the last halving leaves a map under 5 pixels.
        width = height = 4096;
        // Estimates below 1 KB round down to 0, which is still not under a budget of 0. Halving
        // goes on through 16 and 8, and the stop reached at 8 leaves 4.
        FitShadowMapInMemoryBudget(width, height, 0, 3, false);
        CHECK_EQUAL(4, width);
        CHECK_EQUAL(4, height);
    }

    // Default bounds are empty, and a single infinite corner counts as empty too. The later calls
    // have good receivers but no casters: first the list is emptied, then the light loses its
    // ShadowedLight.
    TEST_FIXTURE(PrepareFixture, Prepare_RefusesWithoutReceiversOrCasters)
    {
        AddCasterWithoutCasterPass();
        CHECK(PrepareShadowMaps(results, light, MinMaxAABB()) == nullptr);
        CHECK(PrepareShadowMaps(results, light, MinMaxAABB(Vector3f(0, 0, 0), -Vector3f::infinityVec)) == nullptr);

        shadowed.visibleShadowCasters[kDynamicRenderers].size = 0;
        CHECK(PrepareShadowMaps(results, light, receivers) == nullptr);
        light.shadowedLight = nullptr;
        CHECK(PrepareShadowMaps(results, light, receivers) == nullptr);
    }

    // The queue is filled from the visible list before the job starts, while the search for a
    // caster pass happens in the job. That is why the header exists with one queued node and still
    // has no casters.
    TEST_FIXTURE(PrepareFixture, Prepare_ACasterWithoutCasterPass_GivesAHeaderWithNoCasters)
    {
        AddCasterWithoutCasterPass();
        ShadowMapJobHeader* header = PrepareShadowMaps(results, light, receivers);
        CHECK(header != nullptr);
        if (header == nullptr)
            return;
        SyncFence(header->jobFence);
        // nextPow2(640 x 3.8) = 4096, halved by resolution level 2.
        CHECK_EQUAL(2048, header->width);
        CHECK_EQUAL(1, header->cascadeCount);
        CHECK_EQUAL(3, header->format);
        CHECK_EQUAL(1u, header->queue.GetNodeCount());
        CHECK(header->casters.empty());
        // The job returns at the empty caster list, before it builds matrices. Slot 0 lies within
        // the cascade count, so it was not zeroed, and its sphere keeps the starting value too.
        CHECK(header->worldToShadow[0].IsIdentity());
        CHECK_EQUAL(-std::numeric_limits<float>::infinity(), header->splitSpheres[0].w);
        header->Release();
    }

    // Row one has a usable format but no cube targets, row two has cube targets but no format, and
    // both must give no header. The last row asks for format 0 without supporting it, so the
    // search moves on to 14.
    TEST_FIXTURE(PrepareFixture, Prepare_PointLights_NeedCubeTargetsAndAFloatOrDefaultFormat)
    {
        AddCasterWithoutCasterPass();
        lightData->m_Type = kLightPoint;
        light.lightType = kLightPoint;
        light.screenRect = Rectf(0, 0, 0.5f, 0.5f);
        GraphicsCaps& caps = GetGraphicsCaps();
        // This limit caps the map size, so it has to be large enough here, or the accepted rows
        // would fail on size instead of format.
        caps.maxCubemapSize = 2048;
        struct Case
        {
            bool cubeTargets;
            bool defaultFormatOnly;
            int supportedFormat;
            int expectedFormat;
        };
        const Case cases[] = {
            {false, false, 14, -1}, {true, false, -1, -1}, {true, false, 15, 15},
            {true, false, 12, 12},  {true, true, 0, 0},    {true, true, 14, 14},
        };
        for (const Case& c : cases)
        {
            caps.supportsRenderToCubemap = c.cubeTargets;
            caps.pointShadowsUseRGBA8 = c.defaultFormatOnly;
            for (int format = 0; format < GraphicsCaps::kRenderTextureFormatCount; ++format)
                caps.supportsRenderTextureFormat[format] = format == c.supportedFormat;
            ShadowMapJobHeader* header = PrepareShadowMaps(results, light, receivers);
            CHECK_EQUAL(c.expectedFormat >= 0, header != nullptr);
            if (header == nullptr)
                continue;
            CHECK_EQUAL(c.expectedFormat, header->format);
            CHECK(header->isCube);
            header->Release();
        }
    }

    // Screen-space shadows have to be on, or the count falls back to 1 whatever the quality
    // setting says.
    TEST_FIXTURE(PrepareFixture, Prepare_TwoCascades_HalveTheMapsHeight)
    {
        AddCasterWithoutCasterPass();
        Object* savedSettings = GetManagerPtrFromContext(ManagerContext::kGraphicsSettings);
        GraphicsSettings* settings = NewTestObject<GraphicsSettings>(true);
        settings->GetShaderSettings().useScreenSpaceShadows = true;
        SetManagerPtrInContext(ManagerContext::kGraphicsSettings, settings);
        QualitySettings& quality = GetQualitySettings();
        const int savedCascades = quality.GetCurrent().shadowCascades;
        quality.SetShadowCascades(2);
        ShadowMapJobHeader* header = PrepareShadowMaps(results, light, receivers);
        // The job finishes while the test's settings are still in place. They are restored before
        // the first check, so a failing REQUIRE cannot leak them into other tests.
        if (header != nullptr)
            SyncFence(header->jobFence);
        quality.SetShadowCascades(savedCascades);
        SetManagerPtrInContext(ManagerContext::kGraphicsSettings, savedSettings);
        REQUIRE CHECK(header != nullptr);
        CHECK_EQUAL(2, header->cascadeCount);
        // nextPow2(640 x 3.8) = 4096, halved by resolution level 2; two tiles side by side.
        CHECK_EQUAL(2048, header->width);
        CHECK_EQUAL(1024, header->height);
        header->Release();
    }

    // With 0 MB the budget is zero or negative, so the fit halves 2048 down to 4 and the map is
    // refused as smaller than 5. Receivers and a caster are present, which leaves memory as the
    // reason.
    TEST_FIXTURE(PrepareFixture, Prepare_NoMemoryLeft_GivesNoMap)
    {
        AddCasterWithoutCasterPass();
        GetGraphicsCaps().graphicsMemorySize = 0.0f;
        CHECK(PrepareShadowMaps(results, light, receivers) == nullptr);
    }

    // A directional light shining down +Z in front of the camera, with
    // the cascade set-up PrepareShadowMaps leaves for the job.
    struct CascadeFixture : PrepareFixture
    {
        CascadeFixture() : savedProjection(GetQualitySettings().GetCurrent().shadowProjection)
        {
            // The header is given the address of receivers, so the wider box assigned below still
            // reaches the fitting.
            header = new ShadowMapJobHeader(results, &light, &receivers);
            header->width = header->height = 1024;
            header->lightDir = Vector3f(0, 0, 1);
            // Receivers reach past the default shadow distance of 150.
            receivers = MinMaxAABB(Vector3f(-50, -50, 1), Vector3f(50, 50, 200));
        }
        ~CascadeFixture() override
        {
            header->Release();
            GetQualitySettings().SetShadowProjection(savedProjection);
        }

        // Does by hand what has to be ready before fitting: splits, starting spheres and cull
        // data. No casters are extracted, so casterBounds is set directly, or left as constructed
        // to act as if no caster had touched the camera frustum.
        void Prepare(int projection, int cascades, bool casterTouchesCamera)
        {
            GetQualitySettings().SetShadowProjection(projection);
            header->cascadeCount = cascades;
            CalculateShadowCascadeSplits(results.shadowCullData->projectionNear, results.shadowCullData->shadowDistance,
                                         cascades, 0.5f, Vector3f(0.1f, 0.25f, 0.5f), header->splitDistances,
                                         header->splitPercentages);
            for (Vector4f& sphere : header->splitSpheres)
                sphere = Vector4f(0, 0, 0, -std::numeric_limits<float>::infinity());
            if (casterTouchesCamera)
                header->casterBounds = MinMaxAABB(Vector3f(-2, -2, 3), Vector3f(2, 2, 7));
            header->cullData = *results.shadowCullData;
            PrepareDirectionalCascades(*header);
            ApplyShadowCascadeAtlas(*header);
        }

        int savedProjection;
        ShadowMapJobHeader* header = nullptr;
    };

    // Runs under both projection settings. cascadeIndex still reaches 4 although no cascade is
    // enabled, so it does not tell how many are.
    TEST_FIXTURE(CascadeFixture, Cascades_NoCasterTouchingTheCamera_AllDisabledWithIdentityMatrices)
    {
        for (int projection : {0, 1})
        {
            Prepare(projection, 4, false);
            CHECK_EQUAL(4, header->cascadeIndex);
            for (int c = 0; c < 4; ++c)
            {
                CHECK(!header->cascades[c].enabled);
                CHECK(header->worldToShadow[c].IsIdentity());
                // The unfitted radius -1e9, squared.
                CHECK_CLOSE(1e18f, header->splitSpheres[c].w, 1e12f);
            }
            // Both rounds share one header and the expected 4 counts from zero, so the index is
            // put back for the second projection.
            header->cascadeIndex = 0;
        }
    }

    TEST_FIXTURE(CascadeFixture, Cascades_CloseFit_NoSpheres_SlotsPastTheCountStayUnbounded)
    {
        Prepare(0, 2, true);
        CHECK(header->cascades[0].enabled);
        CHECK(header->cascades[1].enabled);
        // Squaring drops the sign of the unfitted radius, so a cascade that was handled without a
        // sphere differs from the minus infinity of an untouched slot. The tolerance is wide
        // because neighbouring floats near 1e18 are about 7e10 apart.
        CHECK_CLOSE(1e18f, header->splitSpheres[0].w, 1e12f);
        CHECK_EQUAL(-std::numeric_limits<float>::infinity(), header->splitSpheres[2].w);
        CHECK_EQUAL(-std::numeric_limits<float>::infinity(), header->splitSpheres[3].w);
        // Two tiles across: the first cascade lands in the left half, and
        // the unused slots repeat the first enabled cascade.
        CHECK_EQUAL(2, header->atlasColumns);
        CHECK_EQUAL(512, header->tileWidth);
        // The point (0, 0, 5) is the middle of the caster box that Prepare sets, so the first
        // cascade has to contain it.
        const Vector3f centre = header->worldToShadow[0].MultiplyPoint3(Vector3f(0, 0, 5));
        CHECK(centre.x >= 0.0f && centre.x <= 0.5f);
        CHECK(CompareApproximately(header->worldToShadow[0], header->worldToShadow[3]));
    }

    // The receivers end at z 200, so a fit that followed them alone could pass the shadow
    // distance. The splits grow, so the first cascade also has to end nearer than the last.
    TEST_FIXTURE(CascadeFixture, Cascades_StableFit_FarDistanceNeverPassesTheShadowDistance)
    {
        Prepare(1, 4, true);
        const float shadowDistance = results.shadowCullData->shadowDistance;
        for (int c = 0; c < 4; ++c)
        {
            CHECK(header->cascades[c].enabled);
            CHECK(header->cascades[c].maxViewDistance <= shadowDistance);
            CHECK(header->cascades[c].sphereRadius > 0.0f);
            CHECK_CLOSE(header->cascades[c].sphereRadius * header->cascades[c].sphereRadius, header->splitSpheres[c].w,
                        1e-3f);
            // Square tiles with a ten-texel border.
            CHECK_CLOSE(header->cascades[c].texelSizeX, header->cascades[c].texelSizeY, 1e-5f);
        }
        CHECK(header->cascades[0].maxViewDistance < header->cascades[3].maxViewDistance);
    }

    // The two command buffers carry the numbers 2 and 3, so the recorded list shows that both ran
    // and that the one before the mask came first.
    TEST_FIXTURE(PrepareFixture, ScreenSpaceMask_ReplacesTheDepthMap_AndSetsTheScreenKeywords)
    {
        // The pool is global. It is created here only if none exists, and the same flag decides
        // whether the test tears it down.
        const bool ownsPool = GetRenderBufferManagerPtr() == nullptr;
        if (ownsPool)
            RenderBufferManager::InitRenderBufferManager();
        manager.SetCurrentCamera(camera);
        gLightEvents.clear();
        RenderingCommandBuffer* buffers[2] = {new RenderingCommandBuffer(), new RenderingCommandBuffer()};
        buffers[0]->AddIssuePluginEvent(&RecordLightEvent, 2);
        buffers[1]->AddIssuePluginEvent(&RecordLightEvent, 3);
        lightData->m_Events.AddCommandBuffer(kRenderLightEventBeforeScreenspaceMask, buffers[0]);
        lightData->m_Events.AddCommandBuffer(kRenderLightEventAfterScreenspaceMask, buffers[1]);

        RenderTexture* depthMap = GetRenderBufferManager().GetTempBuffer(256, 256, kDepthFormat16, 3, 0, kRTReadWriteLinear, 1);
        // Counted with the depth map already taken. The mask then adds one and the returned depth
        // map removes one, so the count has to stay the same.
        const size_t taken = GetRenderBufferManager().GetTakenCount();
        ShaderPassContext context;
        RenderTexture* mask = ComputeScreenSpaceShadowMap(*camera, *lightData, depthMap, 1, context);
        CHECK(mask != nullptr && mask != depthMap);
        if (mask != nullptr)
            CHECK_EQUAL(std::string("Screenspace ShadowMap"), std::string(mask->GetName()));
        // The mask is taken and the depth map given back.
        CHECK_EQUAL(taken, GetRenderBufferManager().GetTakenCount());
        CHECK(context.keywords.IsEnabled(kKeywordShadowsScreen));
        CHECK(!context.keywords.IsEnabled(kKeywordShadowsDepth));
        const std::vector<int> events = {2, 3};
        CHECK(gLightEvents == events);

        for (RenderingCommandBuffer* buffer : buffers)
            buffer->Release();
        manager.SetCurrentCamera(nullptr);
        // The back buffer is made active before the pool's textures are destroyed, so none of them
        // is still the render target when it goes.
        RenderTexture::SetActiveBackBuffer();
        GetRenderBufferManager().DestroyAllTextures();
        if (ownsPool)
            RenderBufferManager::CleanupRenderBufferManager();
    }
}
