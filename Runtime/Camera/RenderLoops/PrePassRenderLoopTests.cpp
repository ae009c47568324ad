/*
 * Checks the pre-pass path at three levels: the pure rules for stencil bytes, sorting and shadow
 * distance; single passes run on their own; and the whole loop. Most of the device tests run on a
 * recording device and compare the calls it logged, such as clears, stencil references and target
 * switches. In the logged clears a leading 1 is colour, 4 stencil and 7 everything. The fixture
 * holds shaders, materials and the camera, and the lighting material is a global it has to reset
 * around each test. Tests that loop over cases release the loop's temporary buffers between
 * rounds.
 */
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/CommandBuffer/RenderingCommandBuffer.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/Lighting/LightCullingTestFixture.h"
#include "Runtime/Camera/RenderLoops/ActiveLightingContext.h"
#include "Runtime/Camera/RenderLoops/DeferredLightPass.h"
#include "Runtime/Camera/RenderLoops/DoRenderLoop.h"
#include "Runtime/Camera/RenderLoops/LightGeometry.h"
#include "Runtime/Camera/RenderLoops/LightingLayers.h"
#include "Runtime/Camera/RenderLoops/PrePassRenderLoop.h"
#include "Runtime/Camera/RenderLoops/PrePassStencil.h"
#include "Runtime/Camera/ShadowMapCache.h"
#include "Runtime/Camera/ShadowMapJobHeader.h"
#include "Runtime/Camera/testing/DeferredPathTestFixture.h"
#include "Runtime/Camera/testing/ShadowCasterSceneForTests.h"
#include "Runtime/GfxDevice/GfxDeviceStateEnums.h"
#include "Runtime/GfxDevice/testing/GfxDeviceRecording.h"
#include "Runtime/Graphics/GeneratedTextures.h"
#include "Runtime/Graphics/Mesh/MeshTestFixture.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTextureTestFixture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Profiler/GPUProfiler.h"
#include "Runtime/Math/MatrixTestChecks.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Shaders/Material/MaterialTestFixture.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <UnitTest++/UnitTest++.h>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace
{
    using deferredtest::ScopedDeviceRenderer;
    using deferredtest::ScopedShadowQuality;
    using deferredtest::StencilPasses;
    using PrePassTestRenderer = deferredtest::DrawCountingRenderer;

    // The deferred-path camera with pre-pass and forward test shaders and a
    // legacy lighting shader of the test's choosing.
    struct PrePassFixture : deferredtest::DeferredPathFixture
    {
        PrePassFixture()
        {
            // One sub-shader holding both passes, so an object with this material is drawn twice
            // by the full loop.
            prePassShader = materials.Make(shadertest::ShaderText(
                "Test/PrePass", "SubShader { " + Pass("PrePassBase") + Pass("PrePassFinal") + " }"));
            // Has no pre-pass passes, so objects using it must end up among the leftovers.
            forwardShader = materials.Make(shadertest::ShaderText("Test/Forward", "SubShader { " + Pass("ForwardBase") + " }"));
            prePassMaterial = materials.MakeMaterial(*prePassShader);
            forwardMaterial = materials.MakeMaterial(*forwardShader);
            camera->SetRenderingPath(kRenderPathPrePass);
            // The lighting material outlives a single loop; dropping it keeps one cached by an
            // earlier test out of this one.
            CleanupPrepassRenderLoop();
        }
        ~PrePassFixture() override
        {
            // Cleaning up only forgets the pointer, so the material has to be destroyed before
            // that.
            if (Norvo::Material* lightMaterial = GetPrePassLightMaterial())
                DestroySingleObject(lightMaterial);
            CleanupPrepassRenderLoop();
        }

        // Choosing the pass count lets a test offer a shader the lighting pass must reject, which
        // is one with fewer than two.
        void UseLightShader(int passes) { UseBuiltinShader(GraphicsSettings::kLegacyDeferredLighting, "Test/LightPrePass", passes); }

        // Runs lighting without a base pass: a null target stands for the back buffer, and the
        // receiver bounds, fade and told-apart layers are all empty. lightBuffer receives whatever
        // buffer the loop leaves behind.
        void RunLighting(ActiveLights& active, RenderTexture*& lightBuffer)
        {
            PrePassRenderLoop loop(context(), objects);
            MinMaxAABB receivers;
            ActiveLightingContext lighting;
            CullResults results;
            // Builds the per-light entries from empty cull results, so no shadow map is waiting to
            // be drawn.
            SetupActiveLightsContext(lighting, active, results, context().m_ShadowMapCache, receivers);
            RenderTexture* normals = GetNamedTempBuffer("Normals", kDepthFormatNone, kRTFormatARGB32, 0);
            // The loop owns the stencil state while it lights.
            g_SharedPassContext->passStencilEnabled = false;
            loop.RenderLighting(lighting, nullptr, TextureID(), normals, lightBuffer, Vector4f(0, 0, 0, 0),
                                LightingLayers(0), receivers, false);
            // Restored because the pass context is global and other tests share it.
            g_SharedPassContext->passStencilEnabled = true;
            CleanupActiveLightsContext(lighting);
        }

        Shader* prePassShader = nullptr;
        Shader* forwardShader = nullptr;
        Norvo::Material* prePassMaterial = nullptr;
        Norvo::Material* forwardMaterial = nullptr;
    };

    // Everything else is zero, so only the lightmap indices and the distance can decide a
    // comparison. Distances are negative: -1 is nearer than -2.
    RenderObjectData SortRecord(uint32_t lightmapIndices, float distance)
    {
        RenderObjectData object = {};
        object.lightmapIndices = lightmapIndices;
        object.distance = distance;
        return object;
    }
}

namespace prepasssectiontest
{
    // Notes the GPU section each depth pass runs in.
    class SectionWatchingDevice : public RenderTextureTestDevice
    {
    public:
        void BeginProfileEvent(const char* name) override
        {
            // Reads the section at the moment the event begins, since it may have changed again by
            // the time the loop returns.
            if (std::strcmp(name, "DepthPass.Job") == 0)
                depthPassSections.push_back(g_CurrentGPUSection);
            // Passed on so that the device still behaves as the plain test device does.
            RenderTextureTestDevice::BeginProfileEvent(name);
        }
        std::vector<int> depthPassSections;
    };
}

namespace prepassstereotest
{
    // What the camera looked from while the light's shadow map was drawn.
    Camera* gWatchedCamera = nullptr;
    Matrix4x4f gViewWhileDrawing;
    // Runs as a command buffer event in the middle of shadow rendering, the one moment the
    // temporary view can be seen. The null test lets it be called when no test is watching.
    void RecordCameraView(int)
    {
        if (gWatchedCamera != nullptr)
            gViewWhileDrawing = gWatchedCamera->GetWorldToCameraMatrix();
    }
}

SUITE(PrePassRenderLoopTests)
{
    TEST(BasePassStencil_DescribesTheObject)
    {
        // The bits add up: 0x80 for any object, 0x40 for no baked light, 0x20 for beyond the
        // shadow distance, and 1 shifted by the layer bit. The sixth row is 0x80 + 0x40 + 0x20 +
        // 0x01 = 0xE1. Layer bit 4 would be 0x10, which belongs to the light volume mark, so it is
        // ignored.
        const struct { bool lightmapped; bool probes; bool within; int layerBit; uint32_t stencil; } rows[] = {
            {true, false, true, -1, 0x80},
            {false, true, true, -1, 0x80},
            {false, false, true, -1, 0xC0},  // neither lightmapped nor probe-lit
            {true, false, false, -1, 0xA0},  // wholly beyond the shadow distance
            {true, false, true, 3, 0x88},
            {false, false, false, 0, 0xE1},
            {true, false, true, 4, 0x80},    // not a stencil layer bit
        };
        for (const auto& row : rows)
            CHECK_EQUAL(row.stencil, CalculateBasePassStencil(row.lightmapped, row.probes, row.within, row.layerBit));

        const GfxStencilState state = BasePassStencilState();
        CHECK(state.stencilEnable);
        // 0xEF is every bit but 0x10, so drawing an object can't set or clear a light's volume
        // mark.
        CHECK_EQUAL(0xEF, int(state.writeMask));
        CHECK_EQUAL(int(kFuncAlways), int(state.stencilFuncFront));
        CHECK_EQUAL(int(kFuncAlways), int(state.stencilFuncBack));
        CHECK_EQUAL(int(kStencilOpReplace), int(state.stencilPassOpBack));
        // A surface hidden behind another must not replace the stencil byte of the visible one.
        CHECK_EQUAL(int(kStencilOpKeep), int(state.stencilZFailOpFront));
    }

    TEST(ShadowDistance_StraddlingBoundsCountAsWithin)
    {
        // Camera looking down +z: the bounds' depth extent is their z extent.
        const Matrix4x4f view = Matrix4x4f::identity;
        // With a limit of 20 the nearest depth decides: 20.5 - 1 = 19.5 is within, 21 - 1 = 20
        // lies exactly on the limit and still counts, 21.5 - 1 = 20.5 is beyond.
        const struct { float centre; float extent; bool within; } rows[] = {
            {19.0F, 0.5F, true}, {20.5F, 1.0F, true}, {21.0F, 1.0F, true}, {21.5F, 1.0F, false}};
        for (const auto& row : rows)
            CHECK_EQUAL(row.within, IsWithinShadowDistance(row.centre, AABB(Vector3f(0, 0, row.centre),
                                                                            Vector3f(5.0F, 5.0F, row.extent)), view, 20.0F));
    }

    TEST(LightStencil_RealtimeLightsEveryBasePixel_MixedOnlyDynamicallyLitOnes)
    {
        const uint32_t lightmapped = CalculateBasePassStencil(true, false, true, -1);
        const uint32_t probeLit = CalculateBasePassStencil(false, true, true, -1);
        // Beyond the shadow distance on purpose, which makes it 0xE0: the extra 0x20 must not keep
        // a mixed light away.
        const uint32_t dynamic = CalculateBasePassStencil(false, false, false, -1);
        const uint32_t background = 0;
        // A mixed light's contribution to lightmapped and probe-lit objects is left out here; only
        // the pixels with 0x40 set get it.
        const struct { int bakedState; uint32_t pixel; bool lit; } rows[] = {
            {0, lightmapped, true}, {0, probeLit, true}, {0, dynamic, true}, {0, background, false},
            {1, lightmapped, false}, {1, probeLit, false}, {1, dynamic, true}, {1, background, false}};
        for (const auto& row : rows)
        {
            int reference = 0;
            const GfxStencilState state = LightDrawStencilState(GetPrePassLightStencil(row.bakedState), 0, false, reference);
            // 0xC0 asks for both the drawn bit and the no-baked-light bit, 0x80 for the drawn bit
            // alone.
            CHECK_EQUAL(row.bakedState == 1 ? 0xC0 : 0x80, reference);
            CHECK_EQUAL(row.lit, StencilPasses(state, reference, row.pixel));
        }
    }

    TEST(LightStencil_LeftOutLayersStayUnlit_AndTheMarkIsCleared)
    {
        // Layer 8 is the only one told apart, and it is given stencil bit 3.
        const LightingLayers layers(1u << 8);
        const uint32_t onLeftOutLayer = CalculateBasePassStencil(true, false, true, layers.GetStencilBit(8));
        const uint32_t elsewhere = CalculateBasePassStencil(true, false, true, layers.GetStencilBit(2));
        // A light that lights everything but layer 8, so its mask holds just that layer's bit,
        // 0x08.
        const uint32_t lightMask = LightMask(~(1u << 8), layers);
        CHECK_EQUAL(1u << 3, lightMask);
        for (bool withMark : {false, true})
        {
            int reference = 0;
            const GfxStencilState state = LightDrawStencilState(GetPrePassLightStencil(0), lightMask, withMark, reference);
            const uint32_t mark = withMark ? uint32_t(kPrePassStencilLightVolume) : 0u;
            // Carries the mark where one is used, so it is the layer bit alone that turns the
            // pixel away.
            CHECK(!StencilPasses(state, reference, onLeftOutLayer | mark));
            CHECK(StencilPasses(state, reference, elsewhere | mark));
            // With a mark the draw may touch just 0x10 and zeroes it, leaving the pixel ready for
            // the next light's mark. Without one nothing is written, as the operation is keep.
            CHECK_EQUAL(withMark ? 0x10 : 0xFF, int(state.writeMask));
            CHECK_EQUAL(int(withMark ? kStencilOpZero : kStencilOpKeep), int(state.stencilPassOpFront));
            // The right layer is not enough: a pixel outside the marked volume stays unlit.
            if (withMark)
                CHECK(!StencilPasses(state, reference, elsewhere));
        }
    }

    TEST(LightVolumeMark_OnlyRealtimeLocalLightsInsideTheClipPlanes)
    {
        // A mark is expected only for a realtime point or spot light that touches neither clip
        // plane. Crossing the near plane alone means drawing from inside. Crossing the far plane
        // gives neither.
        const struct { int type; int baked; bool nearPlane; bool farPlane; bool mark; bool inside; } rows[] = {
            {kLightPoint, 0, false, false, true, false},  {kLightSpot, 0, false, false, true, false},
            {kLightPoint, 1, false, false, false, false}, {kLightDirectional, 0, false, false, false, false},
            {kLightPoint, 0, true, false, false, true},   {kLightSpot, 0, true, false, false, true},
            {kLightPoint, 0, true, true, false, false},   {kLightPoint, 0, false, true, false, false},
            {kLightDirectional, 0, true, false, false, false}};
        for (const auto& row : rows)
        {
            CHECK_EQUAL(row.mark, NeedsLightVolumeMark(row.type, row.baked, row.nearPlane, row.farPlane));
            CHECK_EQUAL(row.inside, DrawLightFromInside(row.type, row.nearPlane, row.farPlane));
        }

        // Once with no layer left out and once with two, because the compare function depends on
        // whether the mask is empty.
        for (uint32_t lightMask : {0u, 0x3u})
        {
            int reference = 0;
            const GfxStencilState mark = LightVolumeMarkStencilState(lightMask, reference);
            CHECK_EQUAL(0x10, int(mark.writeMask));
            // Both faces flip the mark where the depth test fails. A surface inside the volume
            // fails for the far side alone and ends up marked; one in front of the volume fails
            // for both sides and ends up unmarked again.
            CHECK_EQUAL(int(kStencilOpInvert), int(mark.stencilZFailOpFront));
            CHECK_EQUAL(int(kStencilOpInvert), int(mark.stencilZFailOpBack));
            CHECK_EQUAL(int(kStencilOpKeep), int(mark.stencilPassOpFront));
            CHECK_EQUAL(int(lightMask != 0 ? kFuncNotEqual : kFuncAlways), int(mark.stencilFuncFront));
            // A mask of 0x3 gives 0xC3, and an empty one gives 0xC0.
            CHECK_EQUAL(int(lightMask | 0xC0), reference);
        }
    }

    TEST(Sort_ModeTwoOrdersByLightmapBeforeDistance_OthersByCoarseDistanceFirst)
    {
        // In mode 0 the hardware decides: a GPU that removes hidden surfaces itself gains nothing
        // from a front-to-back order.
        CHECK(UseCoarseDistanceFirst(1, true));
        CHECK(UseCoarseDistanceFirst(0, false));
        CHECK(!UseCoarseDistanceFirst(0, true));
        CHECK(!UseCoarseDistanceFirst(2, false));

        // Far apart: the coarse keys (top 8 bits of the distance) differ.
        const RenderObjectData nearLightmapB = SortRecord(2, -1.0F);
        // Lower lightmap index but much farther away, so the two sorters must disagree about this
        // pair.
        const RenderObjectData farLightmapA = SortRecord(1, -1000000.0F);
        const RenderPrePassObjectSorter byState{false};
        const RenderPrePassObjectSorter coarse{true};
        CHECK(byState(farLightmapA, nearLightmapB));
        CHECK(!byState(nearLightmapB, farLightmapA));
        // Exactly one direction may be true; a comparison that held both ways would break the
        // sort.
        CHECK(coarse(nearLightmapB, farLightmapA) != coarse(farLightmapA, nearLightmapB));
        CHECK(coarse(nearLightmapB, farLightmapA));

        // Equal state: nearer first either way, and equal records are not ordered.
        const RenderObjectData nearer = SortRecord(1, -1.0F);
        const RenderObjectData farther = SortRecord(1, -2.0F);
        CHECK(byState(nearer, farther));
        CHECK(!byState(farther, nearer));
        CHECK(!byState(nearer, nearer));
        // Layering key and queue come before everything.
        RenderObjectData earlyQueue = farLightmapA;
        // -1 comes before the zeroed queue index of the other record, even though this one is far
        // away.
        earlyQueue.queueIndex = -1;
        CHECK(coarse(earlyQueue, nearLightmapB));
    }

    TEST_FIXTURE(PrePassFixture, BasePass_StencilPerObject_LeftoversGrowReceiverBounds)
    {
        const LightingLayers layers(1u << 9);
        AddObject(prePassMaterial, 5.0F);                  // dynamically lit
        AddObject(prePassMaterial, 6.0F, 0, 0);            // lightmapped
        // Index 0 as the last argument makes the object lightmapped, which takes 0x40 out of its
        // stencil byte.
        AddObject(prePassMaterial, 40.0F, 9, 0);           // beyond shadows, told-apart layer
        AddObject(prePassMaterial, 7.0F, 1000, 0);         // a layer from a file outside 0-31
        PrePassTestRenderer& forward = AddObject(forwardMaterial, 8.0F);
        PrePassTestRenderer& farForward = AddObject(forwardMaterial, 60.0F);
        LinkNodes();
        PrePassRenderLoop loop(context(), objects);
        // Indices in the order of adding, with no sort, so the expected references below can be
        // listed in that order.
        for (size_t i = 0; i < objects.size(); ++i)
            loop.m_RenderOrder.push_back(PrePassRenderData(i));

        RenderObjectDataContainer leftovers(kMemTempAlloc);
        // receiverBounds isn't reset by the pass, so it has to start out empty for the extents
        // below to hold.
        bool forwardReceivers = true;
        MinMaxAABB receivers;
        device.ClearEntries();
        // The loop owns the stencil state during the base pass.
        g_SharedPassContext->passStencilEnabled = false;
        RenderTexture* normals = loop.RenderBasePass(nullptr, layers, leftovers, forwardReceivers, receivers);
        g_SharedPassContext->passStencilEnabled = true;

        REQUIRE CHECK(normals != nullptr);
        CHECK_EQUAL(std::string("Deferred NormalsSpec"), std::string(normals->GetName()));
        CHECK(Slot(kBuiltinRTPrePassNormalsGloss) == normals);
        const std::vector<std::string> clears = Calls("Clear");
        REQUIRE CHECK(clears.size() == 1u);
        // 7 clears colour, depth and stencil at once, as this camera doesn't keep the earlier
        // image.
        CHECK_EQUAL(0, clears[0].find("7, (0,0,0,0)"));

        // 0xC0 is dynamically lit, 0x80 lightmapped, and 0xA8 is 0x80 + 0x20 for distance + 0x08
        // for the told-apart layer. Layer 1000 gets no layer bit, leaving 0x80.
        const std::vector<int> expected = {0xC0, 0x80, 0xA8, 0x80};
        CHECK(StencilReferences() == expected);
        for (size_t i = 0; i < 4; ++i)
            CHECK_EQUAL(1, renderers[i]->draws);

        REQUIRE CHECK(leftovers.size() == 2u);
        CHECK(leftovers[0].visibleNode->renderer == &forward);
        // Being beyond the shadow distance doesn't drop an object; it still has to be drawn by the
        // caller.
        CHECK(leftovers[1].visibleNode->renderer == &farForward);
        CHECK_EQUAL(0, forward.draws);
        // Receiver bounds hold every receiver within the shadow distance,
        // the near forward object's too; the far one grows nothing.
        CHECK(forwardReceivers);
        // The bounds run from 5 - 1 = 4 to 8 + 1 = 9. The objects at 40 and 60 would have pushed
        // the maximum far past that.
        CHECK_CLOSE(9.0F, receivers.GetMax().z, 1e-5F);
        CHECK_CLOSE(4.0F, receivers.GetMin().z, 1e-5F);
    }

    TEST_FIXTURE(PrePassFixture, BasePass_CameraClearingNothing_KeepsDepthAndStencil)
    {
        // The value that makes the camera clear nothing, which is the case the base pass treats
        // apart.
        camera->SetClearFlags(4);
        AddObject(prePassMaterial, 5.0F);
        LinkNodes();
        PrePassRenderLoop loop(context(), objects);
        loop.m_RenderOrder.push_back(0);
        RenderObjectDataContainer leftovers(kMemTempAlloc);
        bool forwardReceivers = false;
        MinMaxAABB receivers;
        device.ClearEntries();
        loop.RenderBasePass(nullptr, LightingLayers(0), leftovers, forwardReceivers, receivers);
        const std::vector<std::string> clears = Calls("Clear");
        REQUIRE CHECK(clears.size() == 1u);
        // 1 clears colour only, so the depth and stencil already in the target survive.
        CHECK_EQUAL(0, clears[0].find("1, (0,0,0,0)"));
        // The one object draws on this path, so no forward object can have set the flag.
        CHECK(!forwardReceivers);
    }

    TEST_FIXTURE(PrePassFixture, Lighting_WithoutLights_FakeLightBufferClearedToNoLight)
    {
        UseLightShader(2);
        GraphicsCaps& caps = GetGraphicsCaps();
        // HDR is used only if the device can render to its format, so the capability is switched
        // on for the second round.
        caps.supportsRenderTextureFormat[device.GetDefaultHDRRTFormat()] = true;
        caps.supportsPrePassRenderLoop = true;
        caps.supportsRenderTextures = true;
        for (bool hdr : {false, true})
        {
            camera->SetHDR(hdr);
            // IsUsingHDR answers from the last set-up, not from SetHDR directly, so the camera has
            // to be set up again.
            camera->SetupRender(*g_SharedPassContext, 0);
            CHECK_EQUAL(hdr, camera->IsUsingHDR());
            ActiveLights none;
            RenderTexture* lightBuffer = nullptr;
            device.ClearEntries();
            RunLighting(none, lightBuffer);
            REQUIRE CHECK(lightBuffer != nullptr);
            CHECK_EQUAL(std::string("Fake Light Buffer"), std::string(lightBuffer->GetName()));
            CHECK_EQUAL(16, lightBuffer->GetWidth());
            CHECK_EQUAL(16, lightBuffer->GetHeight());
            CHECK(Slot(kBuiltinRTPrePassLight) == lightBuffer);
            const std::vector<std::string> clears = Calls("Clear");
            REQUIRE CHECK(clears.size() == 1u);
            // Zero for HDR and one for LDR, the two meanings of no light.
            CHECK_EQUAL(0, clears[0].find(hdr ? "1, (0,0,0,0)" : "1, (1,1,1,1)"));
            // Gives the temporary buffers back, so the second round can't find the first round's
            // buffer in the slot.
            CleanupAfterRenderLoop(*camera->GetRenderLoop());
        }
    }

    TEST_FIXTURE(PrePassFixture, Lighting_ShaderWithOnePass_ReportsAndDrawsNothing)
    {
        UseLightShader(1);
        // A light that would be drawn if there were a material, so an empty result can't be put
        // down to a lack of lights.
        Light* point = NewLight(kLightPoint, Vector3f(0, 0, 5));
        (void)point;
        ActiveLights active;
        Build(active);
        RenderTexture* lightBuffer = nullptr;
        logtest::LogCapture log;
        device.ClearEntries();
        RunLighting(active, lightBuffer);
        CHECK(lightBuffer == nullptr);
        CHECK(log.Text().find("This custom render path shader needs to have at least 2 passes.") != std::string::npos);
        CHECK(Calls("Clear").empty());
        CHECK(Slot(kBuiltinRTPrePassLight) == nullptr);
    }

    TEST(ShadowType_HardOnlyQualityMakesSoftShadowsHard)
    {
        // Quality 1 turns type 2 into 1 and leaves 1 and 0 alone; quality 2 changes nothing.
        const struct { int quality; int type; int result; } rows[] = {{1, 2, 1}, {1, 1, 1}, {1, 0, 0}, {2, 2, 2}, {2, 1, 1}};
        for (const auto& row : rows)
            CHECK_EQUAL(row.result, GetLightShadowTypeForQuality(row.quality, row.type));
    }

    TEST_FIXTURE(PrePassFixture, Lighting_PointLight_MarksItsVolumeThenLightsTheLightBuffer)
    {
        UseLightShader(2);
        NewLight(kLightPoint, Vector3f(0, 0, 5), 2.0F);
        ActiveLights active;
        Build(active);
        REQUIRE CHECK(active.lights.size() == 1u);
        const ActiveLight& point = active.lights[0];
        // Centre at 5 and range 2 span depths 3 to 7, clear of both planes, which is what makes a
        // mark possible.
        CHECK(!point.intersectsNear && !point.intersectsFar);

        RenderTexture* lightBuffer = nullptr;
        device.ClearEntries();
        RunLighting(active, lightBuffer);
        REQUIRE CHECK(lightBuffer != nullptr);
        CHECK_EQUAL(std::string("Light Buffer"), std::string(lightBuffer->GetName()));
        CHECK(Slot(kBuiltinRTPrePassLight) == lightBuffer);
        const std::vector<std::string> clears = Calls("Clear");
        REQUIRE CHECK(clears.size() == 1u);
        CHECK_EQUAL(0, clears[0].find("1, (1,1,1,1)"));
        // Mark (layers 0 | 0xC0), then the draw that tests and clears the mark,
        // then the no-stencil state.
        const std::vector<int> expected = {0xC0, 0x90, 0};
        CHECK(StencilReferences() == expected);

        // w is one over the squared range: 1 / (2 * 2) = 0.25.
        CHECK_CLOSE(0.25F, PassVector("_LightPos").w, 1e-6F);
        CHECK_CLOSE(5.0F, PassVector("_LightPos").z, 1e-5F);
        CHECK_EQUAL(0.0F, PassFloat("_LightAsQuad"));
    }

    TEST_FIXTURE(PrePassFixture, Lighting_LightModesAndClipPlanes_ChooseStencilAndFaces)
    {
        UseLightShader(2);
        // The fourth column lists the stencil references in call order, ending with the 0 that
        // lighting sets when it is done.
        const struct { int bakedState; bool nearPlane; bool farPlane; std::vector<int> references; bool fromInside; } rows[] = {
            {1, false, false, {0xC0, 0}, false},   // mixed: no mark, dynamically lit pixels only
            {0, true, false, {0x80, 0}, true},     // holds the camera: back faces, Greater
            {0, true, true, {0x80, 0}, false},     // crosses both planes: a quad
        };
        NewLight(kLightPoint, Vector3f(0, 0, 5), 2.0F);
        for (const auto& row : rows)
        {
            ActiveLights active;
            Build(active);
            REQUIRE CHECK(active.lights.size() == 1u);
            // Overwrites what Build worked out, so a single light can stand for each case without
            // being moved.
            active.lights[0].bakedState = row.bakedState;
            active.lights[0].intersectsNear = row.nearPlane;
            active.lights[0].intersectsFar = row.farPlane;
            RenderTexture* lightBuffer = nullptr;
            device.ClearEntries();
            RunLighting(active, lightBuffer);
            CHECK(StencilReferences() == row.references);
            // With the camera inside the volume the front faces lie behind it, so the back faces
            // are drawn. Greater keeps the pixels whose surface is in front of them.
            GfxRasterState frontCulled;
            frontCulled.cullMode = kCullFront;
            GfxDepthState greater;
            greater.depthWrite = false;
            greater.depthFunc = kFuncGreater;
            CHECK_EQUAL(row.fromInside, WasSet("SetRasterState", frontCulled));
            CHECK_EQUAL(row.fromInside, WasSet("SetDepthState", greater));
            // Only a light that crosses both planes becomes a quad; neither the near nor the far
            // side of its shape can be drawn whole.
            CHECK_EQUAL(row.nearPlane && row.farPlane ? 1.0F : 0.0F, PassFloat("_LightAsQuad"));
            CleanupAfterRenderLoop(*camera->GetRenderLoop());
        }
    }

    TEST_FIXTURE(PrePassFixture, Lighting_MainDirectionalLightIsDrawnLast)
    {
        UseLightShader(2);
        // Added before the point light on purpose, so that drawing in the order of adding would
        // fail the test.
        NewLight(kLightDirectional, Vector3f(0, 0, 0));
        NewLight(kLightPoint, Vector3f(0, 0, 5), 2.0F);
        ActiveLights active;
        Build(active);
        REQUIRE CHECK(active.hasMainLight);
        REQUIRE CHECK(active.lights.size() == 2u);
        RenderTexture* lightBuffer = nullptr;
        device.ClearEntries();
        RunLighting(active, lightBuffer);
        // The point light's mark and draw, then the sun.
        const std::vector<int> expected = {0xC0, 0x90, 0x80, 0};
        CHECK(StencilReferences() == expected);
        // Left over from the last light drawn, which confirms the order a second way: the point
        // light would have left 0.
        CHECK_EQUAL(1.0F, PassFloat("_LightAsQuad"));
        // One quad in all, since the point light is drawn as a mesh.
        CHECK_EQUAL(1u, device.CountOf("ImmediateBegin"));
    }

    TEST_FIXTURE(PrePassFixture, DoPrePassRenderLoop_DepthResolvedOnlyOnGL_LeftoversHandedBack)
    {
        UseLightShader(2);
        GraphicsCaps& caps = GetGraphicsCaps();
        // With this off no forward object is drawn into depth, so the result depends on the
        // renderer alone.
        caps.supportsNativeDepthTexture = false;
        const struct { GfxDeviceRenderer renderer; bool resolved; } rows[] = {
            {kGfxRendererMetal, false}, {kGfxRendererOpenGLCore, true}};
        AddObject(prePassMaterial, 5.0F);
        PrePassTestRenderer& forward = AddObject(forwardMaterial, 6.0F);
        LinkNodes();
        for (const auto& row : rows)
        {
            ScopedDeviceRenderer renderer(device, row.renderer);
            RenderObjectDataContainer leftovers(kMemTempAlloc);
            RenderTexture* depthTexture = nullptr;
            RenderTexture* depthNormals = nullptr;
            // Starts as the opposite of what is expected, so the check fails unless the loop
            // writes it.
            bool resolved = !row.resolved;
            ActiveLights none;
            DoPrePassRenderLoop(context(), objects, leftovers, depthTexture, depthNormals, none, &resolved);

            CHECK_EQUAL(row.resolved, resolved);
            RenderTexture* resolvedDepth = Slot(kBuiltinRTResolvedDepth);
            CHECK_EQUAL(row.resolved, resolvedDepth != nullptr);
            // Where depth isn't copied the caller gets the normals buffer as its depth texture.
            CHECK(depthTexture == (row.resolved ? resolvedDepth : Slot(kBuiltinRTPrePassNormalsGloss)));
            CHECK(depthNormals == nullptr);
            REQUIRE CHECK(leftovers.size() == 1u);
            CHECK(leftovers[0].visibleNode->renderer == &forward);
            // Handing an object back must not draw it, or the caller would draw it a second time.
            CHECK_EQUAL(0, forward.draws);
            REQUIRE CHECK(Slot(kBuiltinRTPrePassLight) != nullptr);
            CHECK_EQUAL(std::string("Fake Light Buffer"), std::string(Slot(kBuiltinRTPrePassLight)->GetName()));
            // Off during the base pass and lighting; other rendering would suffer if it stayed
            // off.
            CHECK(g_SharedPassContext->passStencilEnabled);
            CleanupAfterRenderLoop(*camera->GetRenderLoop());
        }
    }

    TEST_FIXTURE(PrePassFixture, DoPrePassRenderLoop_DrawsBaseAndFinalPasses_ClearsStencilWhenAsked)
    {
        UseLightShader(2);
        // The farther object is added first, so the order checked below has to come from the sort.
        PrePassTestRenderer& far = AddObject(prePassMaterial, 9.0F);
        PrePassTestRenderer& near = AddObject(prePassMaterial, 5.0F);
        LinkNodes();
        for (bool clearStencil : {false, true})
        {
            camera->SetClearStencilAfterLightingPass(clearStencil);
            far.draws = near.draws = 0;
            RenderObjectDataContainer leftovers(kMemTempAlloc);
            RenderTexture* depthTexture = nullptr;
            RenderTexture* depthNormals = nullptr;
            // True at the start, so the check below proves that the loop sets it to false.
            bool resolved = true;
            ActiveLights none;
            device.ClearEntries();
            DoPrePassRenderLoop(context(), objects, leftovers, depthTexture, depthNormals, none, &resolved);
            CHECK(!resolved);
            CHECK(leftovers.empty());
            // Once in the base pass and once in the final pass.
            CHECK_EQUAL(2, far.draws);
            CHECK_EQUAL(2, near.draws);
            // Sorted in place: the nearer object first.
            CHECK(objects[0].visibleNode->renderer == &near);
            size_t stencilClears = 0;
            // Counts clears of stencil alone. The base pass's full clear starts with 7 and isn't
            // counted.
            for (const std::string& clear : Calls("Clear"))
                stencilClears += clear.find("4, ") == 0 ? 1 : 0;
            CHECK_EQUAL(clearStencil ? 1u : 0u, stencilClears);
            CHECK(g_SharedPassContext->passStencilEnabled);
            CleanupAfterRenderLoop(*camera->GetRenderLoop());
        }
    }

    TEST_FIXTURE(PrePassFixture, LightGeometry_PointSphereByScreenHeight_SpotPyramid_PlanesGiveAQuad)
    {
        const char* const names[] = {"icosahedron.fbx", "icosphere.fbx", "pyramid.fbx"};
        std::map<std::string, int> ids;
        for (const char* name : names)
        {
            // Each name gets a mesh of its own; their shape doesn't matter, as the draw is
            // recognised by the mesh's ID.
            Mesh* mesh = meshes.NewQuad();
            ids[name] = mesh->GetInstanceID();
            GetBuiltinResourceManager().RegisterResource(Mesh::kClassID, name, mesh->GetInstanceID());
        }
        // Looks the meshes up by name, so it has to follow the registration above.
        InitLightMeshes();
        SharedLightData* data = new SharedLightData();
        data->m_Range = 2.0F;
        data->m_SpotCotangent = 1.0F;
        ActiveLight light;
        light.lightData = data;
        ChannelAssigns channels;
        // A screen height of 0.25 still gets the coarser sphere, and anything just above it the
        // finer one. A directional light, or any light asked for as a quad, uses no mesh.
        const struct { int type; float height; bool asQuad; const char* mesh; } rows[] = {
            {kLightPoint, 0.25F, false, "icosahedron.fbx"},
            {kLightPoint, 0.2501F, false, "icosphere.fbx"},
            {kLightSpot, 0.9F, false, "pyramid.fbx"},
            {kLightPoint, 0.9F, true, nullptr},
            {kLightDirectional, 1.0F, false, nullptr},
        };
        for (const auto& row : rows)
        {
            data->m_Type = row.type;
            light.screenRect = Rectf(0.0F, 0.0F, 1.0F, row.height);
            device.ClearEntries();
            RenderLightGeom(context(), light, Vector3f(0, 0, 5), Matrix4x4f::identity, row.asQuad, &channels);
            const std::vector<std::string> draws = Calls("SetNextDrawCallInfo");
            if (row.mesh == nullptr)
            {
                CHECK(draws.empty());
                // Without a mesh the shape is a quad sent in immediate mode.
                CHECK_EQUAL(1u, device.CountOf("ImmediateBegin"));
                continue;
            }
            REQUIRE CHECK(draws.size() == 1u);
            CHECK(draws[0].find(std::to_string(ids[row.mesh])) != std::string::npos);
        }
        // The light must not be left holding data that is released on the next line.
        light.lightData = nullptr;
        data->Release();
        // ID 0 takes the registration back, so later tests don't get meshes that went away with
        // this fixture.
        for (const char* name : names)
            GetBuiltinResourceManager().RegisterResource(Mesh::kClassID, name, 0);
    }

    TEST_FIXTURE(PrePassFixture, ForwardObjectsIntoDepth_WithoutShadowReceivers_LeavesTheTargetAlone)
    {
        PrePassTestRenderer& casterOnly = AddObject(forwardMaterial, 5.0F);
        casterOnly.SetReceiveShadows(false);
        // Shows that receiving shadows isn't enough: the object belongs to the pre-pass and
        // already has its depth.
        AddObject(prePassMaterial, 6.0F);  // receives, but has no forward sub-shader
        LinkNodes();
        RenderTexture* target = GetNamedTempBuffer("Target", kDepthFormat24, kRTFormatARGB32, 0);
        REQUIRE CHECK(target != nullptr);
        RenderObjectDataContainer empty(kMemTempAlloc);
        // A missing list, an empty one, and one without receivers leave the target alone. Asking
        // for all objects overrides the receiver test.
        const struct { RenderObjectDataContainer* list; bool allObjects; bool activates; } rows[] = {
            {nullptr, true, false}, {&empty, true, false}, {&objects, false, false}, {&objects, true, true}};
        for (const auto& row : rows)
        {
            device.ClearEntries();
            RenderForwardObjectsIntoDepth(context(), target, row.list, target->GetColorSurfaceHandle(),
                                          target->GetDepthSurfaceHandle(), 0, 0, row.allObjects);
            // Activating a target costs time even if nothing is drawn, so it must not happen when
            // there is nothing to draw.
            CHECK_EQUAL(row.activates ? 1u : 0u, device.CountOf("SetRenderTargets"));
        }
        // With one receiver in the list the same call that did nothing before now has to draw.
        casterOnly.SetReceiveShadows(true);
        device.ClearEntries();
        RenderForwardObjectsIntoDepth(context(), target, &objects, target->GetColorSurfaceHandle(),
                                      target->GetDepthSurfaceHandle(), 0, 0, false);
        CHECK_EQUAL(1u, device.CountOf("SetRenderTargets"));
        CHECK_EQUAL(0u, device.CountOf("SetGlobalDepthBias"));
    }

    TEST_FIXTURE(PrePassFixture, ForwardObjectsIntoDepth_BiasesDepthOnlyForTheDrawAndOnlyWhenTheDeviceAsks)
    {
        AddObject(forwardMaterial, 5.0F);
        LinkNodes();
        RenderTexture* target = GetNamedTempBuffer("Target", kDepthFormat24, kRTFormatARGB32, 0);
        REQUIRE CHECK(target != nullptr);
        // The capabilities are global, so the old value is put back as soon as the call is done.
        const bool saved = GetGraphicsCaps().forwardObjectsIntoDepthNeedBias;
        GetGraphicsCaps().forwardObjectsIntoDepthNeedBias = true;
        device.ClearEntries();
        RenderForwardObjectsIntoDepth(context(), target, &objects, target->GetColorSurfaceHandle(),
                                      target->GetDepthSurfaceHandle(), 0, 0, true);
        GetGraphicsCaps().forwardObjectsIntoDepthNeedBias = saved;

        // The depth pass draws inside its device job.
        std::vector<std::string> biases;
        bool drewBetween = false;
        // Walks the log in order: a draw counts only while exactly one bias call has been seen,
        // that is between setting the bias and resetting it.
        for (const std::string& line : device.GetLines())
        {
            if (line.rfind("SetGlobalDepthBias", 0) == 0)
                biases.push_back(line);
            else if (biases.size() == 1 && line.rfind("ExecuteAsync", 0) == 0)
                drewBetween = true;
        }
        REQUIRE CHECK_EQUAL(2u, biases.size());
        // First the bias is set, then it returns to zero, so later draws aren't shifted.
        CHECK(biases[0].find("(1, 0)") != std::string::npos);
        CHECK(biases[1].find("(0, 0)") != std::string::npos);
        CHECK(drewBetween);
    }

    TEST_FIXTURE(PrePassFixture, FinalPass_WithoutLightBuffer_ReadsNoLight)
    {
        const Prismal::FastPropertyName lightBufferName = materialtest::N("_LightBuffer");
        // The generated textures are shared, so the test makes them only if they are missing and
        // removes them only if it made them.
        const bool generated = builtintex::GetWhiteTexture() == nullptr;
        if (generated)
            builtintex::GenerateBuiltinTextures();
        for (bool hdr : {false, true})
        {
            // Has no objects and an empty order, so the light buffer property is the only result
            // to look at.
            PrePassRenderLoop loop(context(), objects);
            loop.RenderFinalPass(nullptr, nullptr, hdr);
            const ShaderPropertySheet& properties = g_SharedPassContext->properties;
            const int offset = properties.FindTextureOffset(lightBufferName);
            // A negative offset means the property was never set, and the lookup below would then
            // read a wrong place.
            REQUIRE CHECK(offset >= 0);
            Texture2D* expected = hdr ? builtintex::GetBlackTexture() : builtintex::GetWhiteTexture();
            REQUIRE CHECK(expected != nullptr);
            CHECK(properties.GetTextureProperty(offset).texEnv.m_TextureID == expected->GetTextureID());
        }
        if (generated)
            builtintex::CleanupBuiltinTextures();
    }

    TEST_FIXTURE(PrePassFixture, DoPrePassRenderLoop_DepthNormalsRequested_CombinesAndReturnsToTheTarget)
    {
        UseLightShader(2);
        // The loop finds this shader by name, so it is registered under that name before the loop
        // runs.
        materials.Register(materials.Make(shadertest::ShaderText("Hidden/Internal-CombineDepthNormals",
                                                                 "SubShader { " + shadertest::PassWith("") + " }")),
                           "Hidden/Internal-CombineDepthNormals");
        // 2 is the depth-normals bit alone; the plain depth texture isn't requested.
        camera->SetDepthTextureMode(2);
        AddObject(prePassMaterial, 5.0F);
        LinkNodes();
        RenderObjectDataContainer leftovers(kMemTempAlloc);
        RenderTexture* depthTexture = nullptr;
        RenderTexture* depthNormals = nullptr;
        bool resolved = false;
        ActiveLights none;
        device.ClearEntries();
        DoPrePassRenderLoop(context(), objects, leftovers, depthTexture, depthNormals, none, &resolved);

        REQUIRE CHECK(depthNormals != nullptr);
        CHECK_EQUAL(std::string("Camera DepthNormals"), std::string(depthNormals->GetName()));
        CHECK(Slot(kBuiltinRTDepthNormals) == depthNormals);
        bool clearedToFlatNormal = false;
        // Only a match at position 0 counts: a colour-only clear with exactly this colour.
        for (const std::string& clear : Calls("Clear"))
            clearedToFlatNormal |= clear.find("1, (0.5,0.5,1,1)") == 0;
        CHECK(clearedToFlatNormal);
        const ShaderPropertySheet& properties = g_SharedPassContext->properties;
        const int offset = properties.FindTextureOffset(materialtest::N("_CameraDepthNormalsTexture"));
        REQUIRE CHECK(offset >= 0);
        CHECK(properties.GetTextureProperty(offset).texEnv.m_TextureID == depthNormals->GetTextureID());
        // The camera's target (the back buffer here) is active again.
        const std::vector<std::string> targets = Calls("SetRenderTargets");
        REQUIRE CHECK(!targets.empty());
        // The space after the number matters: without it, surface 10 or 12 would match as well.
        CHECK(targets.back().find("ColorSurface#1 ") != std::string::npos);
        // The combine material is global, like the lighting one, and would otherwise outlive the
        // shader of this fixture.
        DestroyDepthNormalsCombineMaterial();
    }

    TEST_FIXTURE(PrePassFixture, Lighting_CachedShadowMap_SetsShadowConstantsOnlyWhenQualityAllowsShadows)
    {
        UseLightShader(2);
        Light* point = NewLight(kLightPoint, Vector3f(0, 0, 5), 2.0F);
        point->GetWritableLightData().m_Shadows.m_Type = 2;
        point->GetWritableLightData().m_Shadows.m_Strength = 0.75F;
        // Width and height differ, so a mix-up of the two would show in the offsets below.
        RenderTexture* map = GetNamedTempBuffer("Shadow", kDepthFormat16, kRTFormatDepth, 0, 64, 32);
        REQUIRE CHECK(map != nullptr);
        ShadowMapCache* cache = CreateShadowMapCache();
        ShadowCachingData record;
        record.shadowMap = map;
        // Stored under the light's instance ID, which lets lighting take the map from the cache
        // instead of rendering one.
        StoreShadowMapInCache(cache, record, point->GetInstanceID());
        context().m_ShadowMapCache = cache;
        BuiltinShaderParamValues& builtins = device.GetBuiltinParamValues();
        for (int quality : {QualitySettings::kShadowsDisable, QualitySettings::kShadowsAll})
        {
            ScopedShadowQuality shadows(quality);
            // -1 is a value the loop wouldn't produce here, so an untouched constant can be told
            // from a written one.
            builtins.SetVectorParam(kShaderVecLightPositionRange, Vector4f(-1, -1, -1, -1));
            builtins.SetVectorParam(kShaderVecShadowOffsets0, Vector4f(-1, -1, -1, -1));
            ActiveLights active;
            Build(active);
            RenderTexture* lightBuffer = nullptr;
            RunLighting(active, lightBuffer);
            const bool drawn = quality != QualitySettings::kShadowsDisable;
            const Vector4f range = builtins.GetVectorParam(kShaderVecLightPositionRange);
            CHECK_CLOSE(drawn ? 5.0F : -1.0F, range.z, 1e-5F);
            // One over the range, 1 / 2 = 0.5; unlike _LightPos it isn't squared.
            CHECK_CLOSE(drawn ? 0.5F : -1.0F, range.w, 1e-6F);
            const Vector4f offsets = builtins.GetVectorParam(kShaderVecShadowOffsets0);
            // Half a texel in each direction: -0.5 / 64 across and -0.5 / 32 down.
            CHECK_CLOSE(drawn ? -0.5F / 64.0F : -1.0F, offsets.x, 1e-6F);
            CHECK_CLOSE(drawn ? -0.5F / 32.0F : -1.0F, offsets.y, 1e-6F);
            // 1 - 0.75 = 0.25, written for every light whether or not it casts shadows.
            CHECK_CLOSE(0.25F, builtins.GetVectorParam(kShaderVecLightShadowData).x, 1e-6F);
            if (drawn)
                CHECK(GetPrePassLightMaterial()->GetTexture(materialtest::N("_ShadowMapTexture")) == map);
            CleanupAfterRenderLoop(*camera->GetRenderLoop());
        }
        // The context is taken off the cache before the cache goes, so it can't point at freed
        // memory.
        context().m_ShadowMapCache = nullptr;
        DestroyShadowMapCache(cache);
    }

    TEST_FIXTURE(PrePassFixture, Lighting_StereoShadowMapIsDrawnFromTheCullingView_ThenTheEyeViewComesBack)
    {
        UseLightShader(2);
        ScopedShadowQuality shadows(QualitySettings::kShadowsAll);
        // Makes the camera a stereo one, where the eye's view and the view used for culling
        // differ.
        screen.stereoscopic = true;
        REQUIRE CHECK(camera->GetStereoEnabled());
        Light* spot = NewLight(kLightSpot, Vector3f(0, 0, 5), 2.0F);
        spot->GetWritableLightData().m_Shadows.m_Type = 1;
        RenderingCommandBuffer* watch = new RenderingCommandBuffer();
        watch->AddIssuePluginEvent(&prepassstereotest::RecordCameraView, 0);
        // Attached to the shadow map event, so the view is noted while the light's map is being
        // set up.
        spot->GetWritableLightData().m_Events.AddCommandBuffer(kRenderLightEventBeforeShadowMap, watch);
        ActiveLights active;
        Build(active);
        REQUIRE CHECK_EQUAL(1u, active.lights.size());

        CullResults results;
        shadowtest::SetUpShadowCullData(*camera, results);
        Matrix4x4f cullingView;
        // Moved 3 units away from the camera's own view, so the two matrices can't be mistaken for
        // each other.
        cullingView.SetTranslate(Vector3f(0, 0, -3));
        results.sceneCullParameters.worldToCameraMatrix = cullingView;
        results.sceneCullParameters.projectionMatrix = camera->GetProjectionMatrix();
        // The shadow data points into results, a local of this test, so the context must let go of
        // it before the test ends.
        results.shadowCullData->sceneCullParameters = &results.sceneCullParameters;
        context().m_ShadowCullData = results.shadowCullData;
        ShadowMapCache* cache = CreateShadowMapCache();
        context().m_ShadowMapCache = cache;
        prepassstereotest::gWatchedCamera = camera;
        prepassstereotest::gViewWhileDrawing = Matrix4x4f::identity;
        // Taken before lighting, to compare with the view found afterwards.
        const Matrix4x4f eyeView = camera->GetWorldToCameraMatrix();

        // One light whose shadow map is still to be drawn.
        MinMaxAABB receivers;
        ActiveLightingContext lighting;
        // The entry is built by hand in raw memory, so it has to be constructed in place before
        // its fields can be set.
        lighting.lights = static_cast<LightingContext*>(NORVO_MALLOC_ALIGNED(kMemTempAlloc, sizeof(LightingContext), 16));
        lighting.lightCount = 1;
        LightingContext& entry = *new (lighting.lights) LightingContext();
        entry.activeLight = &active.lights[0];
        // A waiting job is what makes lighting render a map rather than look in the cache.
        ShadowMapJobHeader* job = new ShadowMapJobHeader(results, entry.activeLight, &receivers);
        job->lightType = kLightSpot;
        job->width = job->height = 64;
        job->format = 3;
        job->cascadeCount = 1;
        // One cascade in an atlas of one 64 by 64 tile, the simplest layout, which fills the whole
        // map.
        job->atlasColumns = job->atlasRows = 1;
        job->tileWidth = job->tileHeight = 64;
        entry.shadowMapJob = job;

        PrePassRenderLoop loop(context(), objects);
        RenderTexture* normals = GetNamedTempBuffer("Normals", kDepthFormatNone, kRTFormatARGB32, 0);
        RenderTexture* lightBuffer = nullptr;
        g_SharedPassContext->passStencilEnabled = false;
        loop.RenderLighting(lighting, nullptr, TextureID(), normals, lightBuffer, Vector4f(0, 0, 0, 0), LightingLayers(0), receivers,
                            false);
        g_SharedPassContext->passStencilEnabled = true;

        CHECK(mathtest::SameMatrix(prepassstereotest::gViewWhileDrawing, cullingView));
        // An equal matrix isn't enough: the camera must again work out its view itself, or it
        // would stop following its transform.
        CHECK(camera->IsWorldToCameraImplicit());
        CHECK(mathtest::SameMatrix(camera->GetWorldToCameraMatrix(), eyeView));

        CleanupActiveLightsContext(lighting);
        // From here on the callback does nothing if it is called again.
        prepassstereotest::gWatchedCamera = nullptr;
        // The light lets go of the command buffer before the test gives up its own reference.
        spot->GetWritableLightData().m_Events.RemoveAllCommandBuffers();
        watch->Release();
        context().m_ShadowMapCache = nullptr;
        ClearShadowMapCache(cache);
        DestroyShadowMapCache(cache);
        // Back to the fixture's data, since results goes out of scope here.
        context().m_ShadowCullData = &shadowData;
        CleanupAfterRenderLoop(*camera->GetRenderLoop());
    }

    TEST_FIXTURE(PrePassFixture, DoPrePassRenderLoop_ForwardObjectsAddedToDepthAreTimedAsOpaqueGeometry)
    {
        UseLightShader(2);
        // The forward depth step needs this capability as well as a camera that asks for a depth
        // texture.
        GetGraphicsCaps().supportsNativeDepthTexture = true;
        camera->SetDepthTextureMode(Camera::kDepthTexDepthBit);
        AddObject(forwardMaterial, 6.0F);
        LinkNodes();
        // A device of its own, declared outside the scope so that it outlives everything created
        // on it.
        prepasssectiontest::SectionWatchingDevice watching;
        {
            ScopedGfxDeviceForTests scope(&watching, &watching);
            RenderObjectDataContainer leftovers(kMemTempAlloc);
            RenderTexture* depthTexture = nullptr;
            RenderTexture* depthNormals = nullptr;
            bool resolved = false;
            ActiveLights none;
            // A value that none of the loop's own sections uses, so the check below shows that the
            // loop puts back what it found.
            g_CurrentGPUSection = 7;
            DoPrePassRenderLoop(context(), objects, leftovers, depthTexture, depthNormals, none, &resolved);
            CHECK_EQUAL(1u, leftovers.size());
            // Exactly one depth pass, in section 1, the one the final pass uses too.
            CHECK(std::vector<int>{1} == watching.depthPassSections);
            CHECK_EQUAL(7, g_CurrentGPUSection);
            g_CurrentGPUSection = 0;
            CleanupAfterRenderLoop(*camera->GetRenderLoop());
            // The textures belong to the watching device, so they are unbound and destroyed while
            // it is still installed.
            RenderTexture::SetActiveBackBuffer();
            GetRenderBufferManager().DestroyAllTextures();
        }
    }

    TEST(StartUp_InstallsThePrePassAsThePathTwoLoop)
    {
        // Nothing in this test installs the hook, so a non-null entry means that start-up did.
        CHECK(gRenderPathLoopHooks.Get().prePass != nullptr);
    }
}
