/*
 * Runs the shadow map drawing code against a recording graphics device and compares the logged
 * device calls, keywords and shader parameters with expected ones. A fixture builds the job header
 * by hand: a test sets the light kind and its map, adds casters, lets FinishCasters link their
 * boxes, and then runs the whole job or the casters of one cascade. Draws and light events write
 * to one global text log, which shows their order, while viewports, clears and cull modes are read
 * from the device's own lines. Some tests swap in a device that watches one more value.
 */
#include "Runtime/Camera/ShadowMapRendering.h"
#include "Runtime/Camera/CommandBuffer/RenderingCommandBuffer.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/Lighting/SharedLightData.h"
#include "Runtime/Camera/CameraRenderingHooks.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/testing/ShaderInfoWatchingDevice.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/Material/MaterialTestFixture.h"
#include "Runtime/Shaders/Material/SharedMaterialData.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include <UnitTest++/UnitTest++.h>
#include <cstring>
#include <string>
#include <vector>

namespace
{
    // Global because the draw and event callbacks are plain functions with no pointer to the
    // fixture. The fixture's constructor empties it, so lines of an earlier test don't leak in.
    std::vector<std::string> gShadowRenderLog;
    // Points to a device only while a fixture lives; OnLightEvent reads it without a null check.
    GfxDeviceRecording* gDevice = nullptr;

    // Marks in the log where the light's command buffers ran, by how many
    // clears the device had seen.
    void OnLightEvent(int eventID)
    {
        gShadowRenderLog.push_back("event" + std::to_string(eventID) + "@clears" + std::to_string(gDevice->CountOf("Clear")));
    }

    void ShadowNodeDraw(const RenderNodeQueue&, uint32_t node, const ChannelAssigns&, int subMesh)
    {
        // The number is the node's queue index, so the caster added third logs "draw2.0" for its
        // first sub-mesh.
        gShadowRenderLog.push_back("draw" + std::to_string(node) + "." + std::to_string(subMesh));
    }

    // A prepared header built by hand: casters are render nodes without
    // renderers whose draws are logged; their material has a caster pass.
    struct ShadowJobFixture : materialtest::MaterialFixture
    {
        ShadowJobFixture()
        {
            gShadowRenderLog.clear();
            gDevice = &device;
            // The capabilities must be in place before NewMap creates a texture, as tests make
            // cube maps as well as depth maps.
            GraphicsCaps& caps = GetGraphicsCaps();
            caps.supportsRenderTextures = true;
            caps.supportsRenderToCubemap = true;
            caps.maxRenderTextureSize = 4096;
            caps.maxCubemapSize = 4096;
            for (bool& supported : caps.supportsRenderTextureFormat)
                supported = true;

            shader = MakeShader("Caster", "", "Tags { \"LightMode\" = \"ShadowCaster\" }");
            material = MakeMaterial(*shader);
            // This reference belongs to the fixture and is released in its destructor; the caster
            // parts are handed the same pointer.
            sharedMaterial = material->AcquireSharedMaterialData();

            lightData = new SharedLightData();
            activeLight.lightData = lightData;
            // Made last because it is given the addresses of activeLight and receivers, and
            // released first in the destructor for the same reason.
            header = new ShadowMapJobHeader(results, &activeLight, &receivers);
        }
        ~ShadowJobFixture() override
        {
            // The job leaves the map bound, as a render loop would rebind.
            RenderTexture::SetActiveBackBuffer();
            header->Release();
            // As a member, activeLight is destroyed after this body, so its pointer is cleared
            // before the light data is released and is not left dangling.
            activeLight.lightData = nullptr;
            lightData->Release();
            sharedMaterial->Release();
            gDevice = nullptr;
        }

        RenderTexture* NewMap(int width, int height, bool cube)
        {
            RenderTexture* map = NewTestObject<RenderTexture>(true);
            map->SetWidth(width);
            map->SetHeight(height);
            // Point maps are colour cube maps, the others depth maps.
            map->SetColorFormat(cube ? 14 : 3);
            map->SetDepthFormat(kDepthFormat16);
            if (cube)
                map->SetDimension(kTexDimCUBE);
            // Size, formats and dimension are all set by now, since loading has to see the final
            // values.
            map->AwakeFromLoad(kAwakeDefault);
            return map;
        }

        // Adds one node, one box, one part and one caster together. On a fresh header the second
        // call gives node 1, box 1 and the part range from 1 up to, but not including, 2.
        void AddCaster(bool twoSided, float z = 0.0f, RendererType type = kRendererMesh)
        {
            const uint32_t index = header->queue.AddNode();
            RenderNode& node = header->queue.GetNode(index);
            node = RenderNode();
            node.worldMatrix = Matrix4x4f::identity;
            node.flags = twoSided ? kRenderNodeTwoSidedShadows : 0;
            node.type = type;
            node.renderer = nullptr;
            node.materialCount = 0;
            // One mesh: the order below the pass hash is the depth.
            node.meshIDSmall = 0;
            // The callback stands in for the renderer, which is null: a draw leaves a line in the
            // log instead of geometry.
            node.drawCallback = &ShadowNodeDraw;
            node.batchDrawCallback = nullptr;
            boxes.push_back(AABB(Vector3f(0, 0, z), Vector3f(1, 1, 1)));
            const int part = int(header->casterParts.size());
            header->casterParts.push_back({0, 0, shader, sharedMaterial});
            // The box stays null until FinishCasters. The mask 1u has only bit 0 set, so the
            // caster is visible in cascade 0 alone.
            header->casters.push_back({nullptr, kLODFadeDisabled, int32_t(index), 1u, part, part + 1});
        }

        // Boxes move while casters are added; pointers are taken last.
        void FinishCasters()
        {
            // Caster i takes box i, which holds as long as both lists started empty together.
            for (size_t i = 0; i < header->casters.size(); ++i)
                header->casters[i].box = &boxes[i];
        }

        // Lays out square tiles for one, two or four cascades: one tile of 512, two of 256 side by
        // side in a 512 x 256 map, or two rows of two in a 512 x 512 map. The map itself is
        // created last, from the size worked out here.
        void SetUpDirectional(int cascades)
        {
            header->lightType = kLightDirectional;
            header->cascadeCount = cascades;
            header->atlasColumns = cascades == 1 ? 1 : 2;
            header->atlasRows = cascades == 4 ? 2 : 1;
            header->width = 512;
            header->height = cascades == 2 ? 256 : 512;
            header->tileWidth = header->width / header->atlasColumns;
            header->tileHeight = header->height / header->atlasRows;
            for (int c = 0; c < cascades; ++c)
            {
                header->cascades[c].enabled = true;
                header->cascades[c].projMatrix.SetOrtho(-1, 1, -1, 1, 0.1f, 10.0f);
                header->cascades[c].viewMatrix.SetIdentity();
            }
            header->shadowMap = NewMap(header->width, header->height, false);
        }

        // Matches the name together with its opening bracket, so an operation whose name merely
        // starts with the same letters is not picked up.
        std::vector<std::string> Lines(const char* operation)
        {
            std::vector<std::string> lines;
            for (const std::string& line : device.GetLines())
                if (line.compare(0, strlen(operation) + 1, std::string(operation) + "(") == 0)
                    lines.push_back(line);
            return lines;
        }

        Shader* shader = nullptr;
        Norvo::Material* material = nullptr;
        SharedMaterialData* sharedMaterial = nullptr;
        CullResults results;
        MinMaxAABB receivers;
        SharedLightData* lightData = nullptr;
        ActiveLight activeLight;
        ShadowMapJobHeader* header = nullptr;
        std::vector<AABB> boxes;
        ShaderPassContext context;
    };
}

namespace
{
    // Notes the shadow bias the device holds whenever a pass sets its programs.
    struct BiasWatchingDevice : GfxDeviceRecording
    {
        void SetShadersThreadable(GpuProgram** programs, const GpuProgramParameters** params,
                                  const uint8_t* const* buffers) override
        {
            // Sampled before forwarding, one entry for each call. Only z is kept, the component
            // that RenderCasters changes for particle-like renderers.
            biasZ.push_back(GetBuiltinParamValues().GetVectorParam(kShaderVecNorvoLightShadowBias).z);
            GfxDeviceRecording::SetShadersThreadable(programs, params, buffers);
        }
        std::vector<float> biasZ;
    };
}

SUITE(ShadowMapRenderingTests)
{
    TEST(NoShadowsKeywords_LeaveOnlyShadowsOff)
    {
        ShaderPassContext context;
        // Keywords 0 to 19 cover more than the shadow range of 5 to 12, so both a shadow keyword
        // left on and a neighbour wrongly cleared would show.
        for (int keyword = 0; keyword < 20; ++keyword)
            context.keywords.Enable(keyword);
        SetNoShadowsKeywords(context);
        for (int keyword = kKeywordShadowsOff; keyword <= kKeywordShadowsSingleCascade; ++keyword)
            CHECK_EQUAL(keyword == kKeywordShadowsOff, context.keywords.IsEnabled(keyword));
        // Keywords outside the shadow range stay.
        CHECK(context.keywords.IsEnabled(4));
        CHECK(context.keywords.IsEnabled(13));
    }

    TEST(ShadowsKeywords_PickTheMapKindSoftnessAndNativeSampling)
    {
        // The capabilities are global, so the whole set is copied here and put back at the end. A
        // failed CHECK doesn't leave the test, so the restore is still reached.
        const GraphicsCaps savedCaps = GetGraphicsCaps();
        GetGraphicsCaps().supportsNativeShadowMap = true;
        struct Case
        {
            int lightType;
            int shadowType;
            bool screenSpace;
            bool allowSoft;
            std::vector<int> enabled;
        };
        // A point light gets the cube keyword alone, even with native shadow maps supported.
        // Softness needs both shadow type 2 and allowSoft: the second and third cases differ only
        // in that flag, and only the second enables the soft keyword.
        const Case cases[] = {
            {kLightPoint, 1, false, true, {kKeywordShadowsCube}},
            {kLightSpot, 2, false, true, {kKeywordShadowsDepth, kKeywordShadowsSoft, kKeywordShadowsNative}},
            {kLightSpot, 2, false, false, {kKeywordShadowsDepth, kKeywordShadowsNative}},
            // Without the screen-space setting, native sampling reads the map;
            // the default quality level fits cascades to spheres.
            {kLightDirectional, 1, true, true, {kKeywordShadowsScreen, kKeywordShadowsSplitSpheres, kKeywordShadowsNative}},
        };
        for (const Case& c : cases)
        {
            ShaderPassContext context;
            // Starts from stale state on purpose: "off" and "screen" are both enabled beforehand,
            // so a case also fails if SetShadowsKeywords leaves one of them on where it doesn't
            // belong.
            SetNoShadowsKeywords(context);
            context.keywords.Enable(kKeywordShadowsScreen);
            SetShadowsKeywords(context, c.lightType, c.shadowType, c.screenSpace, c.allowSoft);
            // Filled in ascending keyword order, so the lists in the table must be ascending too
            // for the comparison to hold.
            std::vector<int> enabled;
            for (int keyword = kKeywordShadowsOff; keyword <= kKeywordShadowsSingleCascade; ++keyword)
                if (context.keywords.IsEnabled(keyword))
                    enabled.push_back(keyword);
            CHECK(enabled == c.enabled);
        }
        GetGraphicsCaps() = savedCaps;
    }

    TEST_FIXTURE(ShadowJobFixture, CascadeParams_SplitsSpheresScalesAndTheSingleCascadeKeyword)
    {
        Matrix4x4f matrices[4];
        // Cascade c scales x by c + 1, and its expected cascade scale is relative to cascade 0: 1
        // / 2 = 0.5 for the second and 1 / 4 = 0.25 for the fourth.
        for (int c = 0; c < 4; ++c)
            matrices[c].SetScale(Vector3f(float(c + 1), 1, 1));
        // Five borders bound four cascades: cascade c runs from splits[c] to splits[c + 1], so the
        // near and far vectors are the same list shifted by one.
        const float splits[5] = {1, 2, 3, 4, 5};
        // The w of a sphere arrives unchanged in the squared radii vector, so callers must pass it
        // already squared.
        const Vector4f spheres[4] = {Vector4f(0, 0, 0, 1), Vector4f(0, 0, 0, 4), Vector4f(0, 0, 0, 9), Vector4f(0, 0, 0, 16)};
        SetCascadedShadowShaderParams(matrices, 4, splits, spheres, 512, context);
        const BuiltinShaderParamValues& params = device.GetBuiltinParamValues();
        CHECK(params.GetVectorParam(kShaderVecLightSplitsNear) == Vector4f(1, 2, 3, 4));
        CHECK(params.GetVectorParam(kShaderVecLightSplitsFar) == Vector4f(2, 3, 4, 5));
        CHECK(params.GetVectorParam(kShaderVecNorvoShadowSplitSqRadii) == Vector4f(1, 4, 9, 16));
        const Vector4f scales = params.GetVectorParam(kShaderVecNorvoShadowCascadeScales);
        CHECK_CLOSE(1.0f, scales.x, 1e-5f);
        CHECK_CLOSE(0.5f, scales.y, 1e-5f);
        CHECK_CLOSE(0.25f, scales.w, 1e-5f);
        CHECK(CompareApproximately(params.GetMatrixParam(kShaderMatWorld2Shadow3), matrices[3]));
        CHECK(!context.keywords.IsEnabled(kKeywordShadowsSingleCascade));

        // The same context is used for all three calls, so the last one shows that the keyword is
        // switched off again, not just left unset.
        SetCascadedShadowShaderParams(matrices, 1, splits, spheres, 512, context);
        CHECK(context.keywords.IsEnabled(kKeywordShadowsSingleCascade));
        SetCascadedShadowShaderParams(matrices, 2, splits, spheres, 512, context);
        CHECK(!context.keywords.IsEnabled(kKeywordShadowsSingleCascade));
    }

    // A single cascade loses one pixel on each side, 512 - 2 = 510, starting at (1,1). With
    // several cascades the tiles fill row by row: cascade 2 of four starts at (0,256) and cascade
    // 3 at (256,256).
    TEST_FIXTURE(ShadowJobFixture, Directional_OneCascadeIsInsetByAPixel_TilesAreUsedWhole)
    {
        struct Case
        {
            int cascades;
            std::vector<std::string> viewports;
        };
        // Making the map active first sets the whole map.
        const Case cases[] = {
            {1, {"SetViewport((0,0,512,512))", "SetViewport((1,1,510,510))"}},
            {2, {"SetViewport((0,0,512,256))", "SetViewport((0,0,256,256))", "SetViewport((256,0,256,256))"}},
            {4, {"SetViewport((0,0,512,512))", "SetViewport((0,0,256,256))", "SetViewport((256,0,256,256))", "SetViewport((0,256,256,256))",
                 "SetViewport((256,256,256,256))"}},
        };
        for (const Case& c : cases)
        {
            // One header can serve all the cases because it has no casters for a job to use up.
            SetUpDirectional(c.cascades);
            // Cleared after the set-up, so calls made while creating the map are not compared.
            device.ClearEntries();
            ShadowMapJob(header);
            CHECK(Lines("SetViewport") == c.viewports);
        }
    }

    TEST_FIXTURE(ShadowJobFixture, Point_FacesClearedInOrder_EventZeroRunsBeforeFaceZeroOnly)
    {
        // The buffers hold nothing but a plugin event, which makes OnLightEvent log the point in
        // the job where each one runs.
        RenderingCommandBuffer* before = new RenderingCommandBuffer();
        before->AddIssuePluginEvent(&OnLightEvent, 0);
        RenderingCommandBuffer* after = new RenderingCommandBuffer();
        after->AddIssuePluginEvent(&OnLightEvent, 1);
        lightData->m_Events.AddCommandBuffer(kRenderLightEventBeforeShadowMap, before);
        lightData->m_Events.AddCommandBuffer(kRenderLightEventAfterShadowMap, after);

        header->lightType = kLightPoint;
        header->range = 10.0f;
        header->width = header->height = 64;
        header->isCube = true;
        for (int face = 0; face < kShadowCubeFaceCount; ++face)
            header->cubeProjMatrices[face].SetPerspective(90.0f, 1.0f, 0.1f, 10.0f);
        header->shadowMap = NewMap(64, 64, true);
        device.ClearEntries();
        ShadowMapJob(header);

        CHECK_EQUAL(6u, device.CountOf("Clear"));
        // One clear seen by event 0 means that it runs after face 0 is cleared and before face 1
        // is. Six seen by event 1 means that the last face has been cleared. Each event appears
        // once, not once per face.
        const std::vector<std::string> expected = {"event0@clears1", "event1@clears6"};
        CHECK(gShadowRenderLog == expected);
        // The test's own references are given up only after the job has run the buffers.
        before->Release();
        after->Release();
    }

    TEST_FIXTURE(ShadowJobFixture, Casters_DrawInsideTheBillboardValuesOfTheirView_PointFacesTheLight)
    {
        struct View
        {
            bool faceViewPosition;
            float viewX;
            Vector3f position;
        };
        // Static because the hook is a plain function pointer, so its lambda can't capture locals.
        // Statics outlive the test, hence the reset below.
        static std::vector<View> views;
        static size_t drawsInside;
        views.clear();
        drawsInside = 0;
        // Starts from a copy of the current hooks, so that only the billboard entry differs.
        CameraRenderingHooks hooks = gCameraRenderingHooks.Get();
        hooks.renderWithBillboardShaderProps = [](ShaderKeywordSet&, BuiltinShaderParamValues&, bool face, const Matrix4x4f& view,
                                                  const Vector3f& position, void (*body)(void*), void* user) {
            // Element (0, 3) is the x translation, enough to tell which view matrix was passed.
            // The tests below use 4 for the spot light and 7 for the second cascade.
            views.push_back({face, view.Get(0, 3), position});
            const size_t before = gShadowRenderLog.size();
            // The body does the drawing, so without this call no caster would be drawn. The growth
            // of the log across it counts the draws made inside the hook.
            body(user);
            drawsInside += gShadowRenderLog.size() - before;
        };
        ScopedHook billboardViews(gCameraRenderingHooks, hooks);
        // A job empties its header's queue: each light gets a fresh header.
        auto freshHeader = [this] {
            header->Release();
            header = new ShadowMapJobHeader(results, &activeLight, &receivers);
            // Box indices must restart with the new header's casters, as FinishCasters pairs the
            // two by index.
            boxes.clear();
            AddCaster(false);
            FinishCasters();
        };

        freshHeader();
        header->lightType = kLightSpot;
        header->spotViewMatrix.SetTranslate(Vector3f(4, 0, 0));
        header->spotProjMatrix.SetPerspective(60.0f, 1.0f, 0.1f, 10.0f);
        header->shadowMap = NewMap(64, 64, false);
        ShadowMapJob(header);
        // REQUIRE ends the test on a wrong count, which protects the indexing that follows.
        REQUIRE CHECK_EQUAL(1u, views.size());
        CHECK(!views[0].faceViewPosition && views[0].viewX == 4.0f && views[0].position == Vector3f(0, 0, 0));

        views.clear();
        freshHeader();
        SetUpDirectional(2);
        header->cascades[1].viewMatrix.SetTranslate(Vector3f(7, 0, 0));
        ShadowMapJob(header);
        // Two views are expected although the caster is visible only in cascade 0: the hook runs
        // for a cascade with nothing to draw as well.
        REQUIRE CHECK_EQUAL(2u, views.size());
        CHECK(!views[1].faceViewPosition && views[1].viewX == 7.0f);

        views.clear();
        freshHeader();
        header->lightType = kLightPoint;
        // The x of 1 must show up in the position only. The view's own x translation stays 0 for
        // all six faces.
        header->lightPos = Vector3f(1, 2, 3);
        header->range = 10.0f;
        header->isCube = true;
        for (int face = 0; face < kShadowCubeFaceCount; ++face)
            header->cubeProjMatrices[face].SetPerspective(90.0f, 1.0f, 0.1f, 10.0f);
        header->shadowMap = NewMap(64, 64, true);
        ShadowMapJob(header);
        REQUIRE CHECK_EQUAL(6u, views.size());
        for (const View& view : views)
            CHECK(view.faceViewPosition && view.viewX == 0.0f && view.position == Vector3f(1, 2, 3));
        // Every caster draw ran inside a view's billboard values.
        CHECK(!gShadowRenderLog.empty());
        // No light events are added in this test, so the log holds only draws and its size can be
        // compared directly.
        CHECK_EQUAL(gShadowRenderLog.size(), drawsInside);
    }

    TEST_FIXTURE(ShadowJobFixture, Casters_TwoSidedTurnsCullingOffForItsDrawsOnly_AndDrawsLast)
    {
        SetUpDirectional(1);
        // The two-sided caster is added first and has the smallest depth, 0.1, so neither
        // insertion order nor depth alone would put it last. The other two are drawn at 0.2 and
        // then 0.5, as nodes 2 and 1.
        AddCaster(true, 0.1f);
        AddCaster(false, 0.5f);
        AddCaster(false, 0.2f);
        FinishCasters();
        device.ClearEntries();
        RenderCasters(0, header->cullData, context, header->casters, header->casterParts, header->queue);

        std::vector<std::string> sequence;
        for (const std::string& line : device.GetLines())
            if (line.find("SetForceCullMode") == 0)
                sequence.push_back(line);
        // One pair of calls for three draws: culling is forced off with 0 before the two-sided
        // caster and the override is lifted with -1 after it.
        const std::vector<std::string> expectedCull = {"SetForceCullMode(0)", "SetForceCullMode(-1)"};
        CHECK(sequence == expectedCull);
        // Single-sided by depth, then the two-sided one.
        const std::vector<std::string> expectedDraws = {"draw2.0", "draw1.0", "draw0.0"};
        CHECK(gShadowRenderLog == expectedDraws);
        // The bias must be back at 0 on return, or whatever is drawn next would inherit it.
        CHECK_EQUAL(0.0f, device.GetGlobalDepthBias());
    }

    TEST_FIXTURE(ShadowJobFixture, Casters_ParticleLikeRenderersApplyTheirPassWithoutNormalBias)
    {
        BiasWatchingDevice watcher;
        ScopedGfxDeviceForTests scope(&watcher, &watcher);
        const Vector4f bias(0.5f, 1.0f, 0.25f, 0.0f);
        for (int type = kRendererMesh; type <= kRendererBillboard; ++type)
        {
            // A new header for each type keeps the casters of the previous round out, so exactly
            // one pass is recorded.
            header->Release();
            header = new ShadowMapJobHeader(results, &activeLight, &receivers);
            boxes.clear();
            SetUpDirectional(1);
            AddCaster(false, 0.0f, RendererType(type));
            FinishCasters();
            watcher.GetBuiltinParamValues().SetVectorParam(kShaderVecNorvoLightShadowBias, bias);
            // Drops anything recorded during set-up; only passes applied by RenderCasters should
            // count.
            watcher.biasZ.clear();
            RenderCasters(0, header->cullData, context, header->casters, header->casterParts, header->queue);
            // The range check includes both ends and relies on the order of the renderer type
            // values.
            const bool particleLike = type >= kRendererLegacyParticles && type <= kRendererParticleSystem;
            const std::vector<float> expected = {particleLike ? 0.0f : 0.25f};
            CHECK(watcher.biasZ == expected);
            // Put back once the pass is applied.
            CHECK_EQUAL(0.25f, watcher.GetBuiltinParamValues().GetVectorParam(kShaderVecNorvoLightShadowBias).z);
        }
        // Unbinds the last map while the watching device is still current; its scope ends right
        // after.
        RenderTexture::SetActiveBackBuffer();
    }

    // A caster pass that is the second pass of its sub-shader announces
    // pass 1 to the device.
    TEST_FIXTURE(ShadowJobFixture, Casters_AnnounceTheCasterPassIndex)
    {
        shader = Make(shadertest::ShaderText(
            "SecondPassCaster", "SubShader { " + shadertest::PassWith("") +
                                    shadertest::PassWith("Tags { \"LightMode\" = \"ShadowCaster\" }") + " }"));
        Norvo::Material* second = MakeMaterial(*shader);
        // The field's old reference is released before the field is overwritten, and the
        // destructor later releases the new one. AddCaster copies both fields, so the swap has to
        // come before it.
        sharedMaterial->Release();
        sharedMaterial = second->AcquireSharedMaterialData();
        ShaderInfoWatchingDevice watcher;
        ScopedGfxDeviceForTests scope(&watcher, &watcher);
        SetUpDirectional(1);
        AddCaster(false);
        FinishCasters();
        RenderCasters(0, header->cullData, context, header->casters, header->casterParts, header->queue);
        // Passes count from 0, so the tagged second pass is 1. The single entry also shows that
        // the untagged first pass was not announced.
        CHECK(std::vector<int>({1}) == watcher.Passes());
        RenderTexture::SetActiveBackBuffer();
    }

    TEST_FIXTURE(ShadowJobFixture, Casters_NoneInTheCascade_NoDepthBiasChangeAndNoDraw)
    {
        SetUpDirectional(2);
        AddCaster(false);
        FinishCasters();
        // 2u sets bit 1 only, so the caster belongs to cascade 1 and drawing cascade 0 finds
        // nothing.
        header->casters[0].visibleCascades = 2u;
        device.ClearEntries();
        RenderCasters(0, header->cullData, context, header->casters, header->casterParts, header->queue);
        CHECK_EQUAL(0u, device.CountOf("SetGlobalDepthBias"));
        CHECK(gShadowRenderLog.empty());
    }

    TEST_FIXTURE(ShadowJobFixture, RenderShadowMaps_DrawsIntoAPooledMap_AndHandsBackTheProperties)
    {
        // The pool is global and may exist already; the test cleans it up at the end only if it
        // created it here.
        const bool ownsPool = GetRenderBufferManagerPtr() == nullptr;
        if (ownsPool)
            RenderBufferManager::InitRenderBufferManager();
        // No map is set on the header this time: RenderShadowMaps has to obtain one of the given
        // size and store it there.
        header->lightType = kLightSpot;
        header->width = header->height = 64;
        header->format = 3;
        lightData->m_Shadows.m_Type = 2;
        Prismal::FastPropertyName name;
        name.Init("_ShadowTestValue");
        // A marker value: it must still be found in the context afterwards, which shows that the
        // properties survive the job.
        context.properties.SetVector(name, Vector4f(1, 2, 3, 4));
        device.ClearEntries();

        RenderTexture* map = RenderShadowMaps(header, context);
        CHECK(map != nullptr);
        if (map != nullptr)
        {
            CHECK_EQUAL(std::string("Shadowmap"), std::string(map->GetName()));
            CHECK(map == header->shadowMap);
            CHECK_EQUAL(64, map->GetDataWidth());
            // Soft shadows sample the comparison map filtered.
            CHECK_EQUAL(1, map->GetSettings().m_FilterMode);
        }
        CHECK(header->jobFence.IsNull());
        CHECK_EQUAL(1u, device.CountOf("Clear"));
        CHECK(context.properties.FindVectorPropertyIndex(name) >= 0);

        // The map is still bound after rendering, so it is unbound before the pool destroys its
        // textures.
        RenderTexture::SetActiveBackBuffer();
        GetRenderBufferManager().DestroyAllTextures();
        if (ownsPool)
            RenderBufferManager::CleanupRenderBufferManager();
    }
}
