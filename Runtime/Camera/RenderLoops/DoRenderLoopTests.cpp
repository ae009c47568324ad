#include "Runtime/Camera/RenderLoops/DoRenderLoop.h"
#include "Runtime/Camera/RenderLoops/CameraRenderSteps.h"
#include "Runtime/Camera/RenderLoops/ForwardShaderRenderLoop.h"
#include "Runtime/Camera/testing/RenderLoopTestFixture.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/CommandBuffer/RenderingCommandBuffer.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Profiler/GPUProfiler.h"
#include "Runtime/Shaders/ShaderNameRegistry.h"
#include "Runtime/Camera/SkyboxGenerator.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Camera/CameraTestFixture.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/RenderTextureTestFixture.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include <UnitTest++/UnitTest++.h>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using namespace renderlooptest;
using cameratest::CameraFixture;

namespace
{
    // A snapshot of one call to the forward loop. Values are copied out during the call because
    // DoRenderLoop changes the queue range between stages and clears context pointers at the end,
    // so reading them afterwards would show a different state.
    struct ForwardCall
    {
        bool opaque;
        bool disableDynamicBatching;
        bool clearFrame;
        int extraSetupFlags;
        size_t count;
        int queueStart;
        int queueEnd;
        bool fog;
        float firstDistance;
    };
    // Grows by one entry per forward call. A test that renders several times has to clear it
    // before each frame, or index 0 would still be the first frame's opaque call.
    std::vector<ForwardCall> gForwardCalls;

    // Device profile events carry every step into one ordered stream.
    void Mark(const std::string& name)
    {
        // An empty begin and end pair shows up as the name followed by {} in the nesting string,
        // placed inside whichever stage is open.
        GetGfxDevice()->BeginProfileEvent(name.c_str());
        GetGfxDevice()->EndProfileEvent();
    }

    // Stands in for the forward loop and draws nothing, so tests that use it see the arguments and
    // not the results of a pass.
    void RecordForward(RenderLoopContext& context, RenderObjectDataContainer& objects, bool opaque, bool disableBatching,
                       ActiveLights&, bool clearFrame, int extraSetupFlags)
    {
        RenderSettings* settings = GetRenderSettingsPtr();
        // Fog is sampled here, while the stage is running, which is the only way to see it
        // switched off for a part of the frame. An empty list records distance 0 in place of
        // reading objects[0].
        gForwardCalls.push_back({opaque, disableBatching, clearFrame, extraSetupFlags, objects.size(),
                                 context.m_RenderQueueStart, context.m_RenderQueueEnd,
                                 settings != nullptr && settings->GetUseFog(), objects.empty() ? 0.0f : objects[0].distance});
        // Leaves wireframe off on the device, so a test that turned it on finds it on afterwards
        // only if DoRenderLoop put it back.
        GetGfxDevice()->SetWireframe(false);
        Mark(opaque ? "forward-opaque" : "forward-transparent");
    }

    // The GPU sections current while the watched camera events ran.
    std::vector<int> gEventSections;
    // The argument is the event id and is not needed; what counts is the section that is current
    // at the moment the event runs.
    void RecordGPUSection(int) { gEventSections.push_back(g_CurrentGPUSection); }

    // Handed out by DeferredHandingBackFirst. The test that sets them owns the textures, and the
    // fixture's destructor nulls both so the next test does not meet stale pointers.
    RenderTexture* gDeferredDepth = nullptr;
    RenderTexture* gDeferredDepthNormals = nullptr;

    // Draws nothing and hands back the first object, with a depth texture.
    void DeferredHandingBackFirst(RenderLoopContext&, RenderObjectDataContainer& objects, RenderObjectDataContainer& leftovers,
                                  RenderTexture*& depthTexture, RenderTexture*& depthNormalsTexture, ActiveLights&,
                                  bool* depthWasResolved)
    {
        Mark("deferred");
        // Needs a list with at least one entry. With the fixture's two wall entries, one counts as
        // drawn by the path and one is left for the forward loop.
        leftovers.push_back(objects[0]);
        depthTexture = gDeferredDepth;
        depthNormalsTexture = gDeferredDepthNormals;
        *depthWasResolved = true;
    }

    // Scene and state shared by the loop tests. Setup replaces the global render settings and the
    // loops, and the destructor puts the settings back before the base fixture goes away.
    struct DoRenderLoopFixture : LoopFixture
    {
        DoRenderLoopFixture() : savedSettings(GetManagerPtrFromContext(ManagerContext::kRenderSettings))
        {
            gForwardCalls.clear();
            // Only the forward entry is filled. The prePass and deferred entries stay null, so
            // both of those paths return their whole list unless a test installs a loop.
            RenderPathLoops loops;
            loops.forward = &RecordForward;
            gRenderPathLoopHooks.Install(loops);

            settings = NewTestObject<RenderSettings>(true);
            SetManagerPtrInContext(ManagerContext::kRenderSettings, settings);
            settings->SetUseFogNoDirty(true);
            settings->SetSkyboxMaterial(MakeMaterial(*opaqueShader));

            camera = NewCamera("Main");
            // Each camera event the loop runs shows as its buffers' profile event.
            cameratest::AttachBufferToEveryEvent(*camera);
            // Two materials make two entries in the opaque list. The glass has queue 3000, which
            // lies above the 2501 where the transparent range starts, so it makes the single entry
            // of the other list.
            AddNode(NewRenderer("wall", {MakeMaterial(*opaqueShader), MakeMaterial(*opaqueShader)}), Vector3f(0, 0, -5));
            AddNode(NewRenderer("glass", {MakeMaterial(*opaqueShader, 3000)}), Vector3f(0, 0, -3));
        }
        ~DoRenderLoopFixture() override
        {
            SetManagerPtrInContext(ManagerContext::kRenderSettings, savedSettings);
            // The sky's buffers and declarations belong to this device.
            SkyboxGenerator::ReleaseSkyboxVertexBuffers();
            GetMeshVertexFormatManager().ReleaseAll();
            gDeferredDepth = nullptr;
            gDeferredDepthNormals = nullptr;
        }

        // Calls the loop directly with the path as an argument, so the camera's own path setting
        // plays no part.
        void Render(RenderingPath path)
        {
            DoRenderLoop(*camera->GetRenderLoop(), path, results, camera->GetShadowMapCache(), false);
        }

        std::string Events() const { return ProfileEventNesting(device); }

        // A default member initializer runs before the constructor's body, so the slot is read
        // here before the constructor installs the recording loops.
        ScopedHook<RenderPathLoops> keepLoops{gRenderPathLoopHooks, gRenderPathLoopHooks.Get()};
        Object* savedSettings;
        RenderSettings* settings = nullptr;
        Camera* camera = nullptr;
    };
}

SUITE(DoRenderLoopTests)
{
    TEST_FIXTURE(DoRenderLoopFixture, Stages_RunInOrderInsideTheirProfileEvents)
    {
        // Drops whatever the fixture's setup recorded, so the string starts with the frame itself.
        device.ClearEntries();
        Render(kRenderPathForward);
        // The opaque and transparent stages open device events through their scope objects.
        // Render.Prepare is timed by another macro and does not appear in this stream.
        CHECK_EQUAL("Render.OpaqueGeometry{forward-opaque{}}"
                    "CommandBuffer.BeforeSkybox{}Camera.RenderSkybox{}CommandBuffer.AfterSkybox{}"
                    "CommandBuffer.BeforeImageEffectsOpaque{}CommandBuffer.AfterImageEffectsOpaque{}"
                    "Render.TransparentGeometry{forward-transparent{}}",
                    Events());
    }

    TEST_FIXTURE(DoRenderLoopFixture, WithTheForwardLoop_EachListIsDrawnInsideItsStage_BetweenItsCameraEvents)
    {
        // All entries are null here, which makes GetForwardPathLoop fall back to the real forward
        // loop.
        gRenderPathLoopHooks.Install(RenderPathLoops());
        device.ClearEntries();
        Render(kRenderPathForward);
        // The forward stages bracket their camera events: 10 and 11 for the
        // opaque list, 16 and 17 for the transparent one.
        CHECK_EQUAL("Render.OpaqueGeometry{RenderForwardOpaque.Render{Clear{}"
                    "CommandBuffer.BeforeForwardOpaque{}CommandBuffer.AfterForwardOpaque{}}}"
                    "CommandBuffer.BeforeSkybox{}Camera.RenderSkybox{}CommandBuffer.AfterSkybox{}"
                    "CommandBuffer.BeforeImageEffectsOpaque{}CommandBuffer.AfterImageEffectsOpaque{}"
                    "Render.TransparentGeometry{RenderForwardAlpha.Render{"
                    "CommandBuffer.BeforeForwardAlpha{}CommandBuffer.AfterForwardAlpha{}}}",
                    Events());
        // Every slot of the opaque renderer, then the transparent one.
        CHECK_EQUAL(3u, Draws().size());
        // A failed CHECK does not end the test, so this guard keeps the index 2 inside the vector.
        if (Draws().size() == 3)
            CHECK_EQUAL("glass.Render(0)", Draws()[2]);
    }

    TEST_FIXTURE(DoRenderLoopFixture, CameraDrawsByItsCulledPath_AndItsDepthTextureByTheDepthPass)
    {
        // The path is set on the cull results and not on the camera, to show that DoRender takes
        // it from there.
        results.sceneCullParameters.renderPath = kRenderPathPrePass;
        camera->DoRender(results, nullptr, Camera::kRenderFlagNoScriptCallbacks);
        REQUIRE CHECK_EQUAL(2u, gForwardCalls.size());
        // The forward call gets 128 when a deferred path hands objects back and 0 on the plain
        // forward path, so this value tells which branch ran.
        CHECK_EQUAL(128, gForwardCalls[0].extraSetupFlags);

        ShaderPassContext context;
        RenderCameraWithReplacement(*camera, results, nullptr, "RenderType", context);
        CHECK(Draws().empty());
        // The transparent renderer has no place in the depth pass; the
        // opaque one's slots come in material order.
        const bool ownsPool = GetRenderBufferManagerPtr() == nullptr;
        // The pool is global. A test that creates it must also remove it, while one that finds a
        // pool leaves it in place for its owner.
        if (ownsPool)
            RenderBufferManager::InitRenderBufferManager();
        results.isValid = true;
        GetGraphicsCaps().supportsRenderTextures = true;
        GetGraphicsCaps().supportsRenderTextureFormat[kRTFormatDepth] = true;
        GetGraphicsCaps().maxRenderTextureSize = 4096;
        GetGraphicsCaps().renderTextureNpotSupport = 2;
        camera->SetRenderingPath(kRenderPathForward);
        camera->SetDepthTextureMode(Camera::kDepthTexDepthBit);
        GetRenderManager().SetCurrentCamera(camera);
        camera->UpdateDepthTextures(results, context);
        CHECK(camera->GetDepthTexture() != nullptr);
        std::vector<std::string> draws = Draws();
        std::sort(draws.begin(), draws.end());
        const std::vector<std::string> expected = {"wall.Render(0)", "wall.Render(1)"};
        CHECK(expected == draws);
        camera->CleanupDepthTextures();
        // The back buffer becomes the active target before the pool destroys its textures, so the
        // active target is not one of those destroyed.
        RenderTexture::SetActiveBackBuffer();
        GetRenderBufferManager().DestroyAllTextures();
        if (ownsPool)
            RenderBufferManager::CleanupRenderBufferManager();
    }

    TEST_FIXTURE(DoRenderLoopFixture, CleanupAfterRendering_ReleasesTheRendersTemporaries_EvenWithoutResults)
    {
        const bool ownsPool = GetRenderBufferManagerPtr() == nullptr;
        if (ownsPool)
            RenderBufferManager::InitRenderBufferManager();
        // The null entry covers a cleanup with no cull results, which must release the buffers
        // just the same.
        const CullResults* const cases[] = {&results, nullptr};
        for (const CullResults* cullResults : cases)
        {
            // Each round takes a new buffer and stores it in the loop's slot, so the second round
            // does not pass on the strength of the first one's cleanup.
            RenderTexture* buffer =
                GetRenderBufferManager().GetTempBuffer(16, 16, kDepthFormatNone, kRTFormatARGB32, 0, kRTReadWriteLinear, 1);
            REQUIRE CHECK(buffer != nullptr);
            AddRenderLoopTempBuffer(camera->GetRenderLoop(), kBuiltinRTPrePassLight, buffer);
            CleanupCameraAfterRendering(*camera, cullResults);
            CHECK(GetRenderLoopTempBuffer(camera->GetRenderLoop(), kBuiltinRTPrePassLight) == nullptr);
            // An empty slot alone would also be seen if the buffer had been forgotten; a taken
            // count of 0 shows that it went back to the pool.
            CHECK_EQUAL(0u, GetRenderBufferManager().GetTakenCount());
        }
        GetRenderBufferManager().DestroyAllTextures();
        if (ownsPool)
            RenderBufferManager::CleanupRenderBufferManager();
    }

    TEST_FIXTURE(DoRenderLoopFixture, ScreenSpaceShadowDepth_OnlyForShadowedDirectionalLightsCollectedOnScreen)
    {
        Object* savedGraphics = GetManagerPtrFromContext(ManagerContext::kGraphicsSettings);
        GraphicsSettings* graphics = NewTestObject<GraphicsSettings>(true);
        SetManagerPtrInContext(ManagerContext::kGraphicsSettings, graphics);
        // What the camera's own shadow answer needs: shadow-capable caps and a level with shadows.
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.supportsRenderTextures = caps.supportsRenderToCubemap = true;
        caps.supportsRenderTextureFormat[kRTFormatDepth] = true;
        caps.renderTextureNpotSupport = 1;
        // This changes the current quality level in place, and that level is shared by other code,
        // so a full copy is kept and written back at the end.
        QualitySettings::QualitySetting& level = const_cast<QualitySettings::QualitySetting&>(GetQualitySettings().GetCurrent());
        const QualitySettings::QualitySetting savedLevel = level;
        level.shadows = QualitySettings::kShadowsAll;
        level.shadowDistance = 20.0f;
        // The first row meets all three conditions and expects true. Each other row switches off
        // exactly one of them, which shows that none can be left out.
        const struct { bool screenSpace; bool shadowedDirectional; bool canDoShadows; bool expected; } rows[] = {
            {true, true, true, true}, {false, true, true, false}, {true, false, true, false}, {true, true, false, false}};
        for (const auto& row : rows)
        {
            graphics->GetShaderSettings().useScreenSpaceShadows = row.screenSpace;
            results.activeLights.hasShadowedDirLight = row.shadowedDirectional;
            level.shadows = row.canDoShadows ? QualitySettings::kShadowsAll : QualitySettings::kShadowsDisable;
            CHECK_EQUAL(row.expected, CameraNeedsScreenSpaceShadowDepth(*camera, results));
        }
        level = savedLevel;
        SetManagerPtrInContext(ManagerContext::kGraphicsSettings, savedGraphics);
    }

    TEST_FIXTURE(DoRenderLoopFixture, DepthTextures_BothAreTimedInTheDepthGPUSection_ThenTheCallersComesBack)
    {
        const char* const kNormalsShaderName = "Hidden/Camera-DepthNormalTexture";
        // The sub-shader is tagged Opaque for RenderType, the tag by which replacement picks a
        // sub-shader for an object.
        Shader* normalsShader = Make(shadertest::ShaderText(
            kNormalsShaderName, "SubShader { Tags { \"RenderType\" = \"Opaque\" } " + shadertest::PassWith("") + " }"));
        GetScriptMapper().AddBuiltinShader(kNormalsShaderName, PPtr<Shader>(normalsShader));
        RenderingCommandBuffer* watch = new RenderingCommandBuffer();
        watch->AddIssuePluginEvent(&RecordGPUSection, 0);
        camera->AddCommandBuffer(kRenderCameraEventBeforeDepthTexture, watch);
        camera->AddCommandBuffer(kRenderCameraEventBeforeDepthNormalsTexture, watch);
        // The test gives up its own reference only after both events have been given the buffer.
        watch->Release();
        camera->SetRenderingPath(kRenderPathForward);
        camera->SetDepthTextureMode(Camera::kDepthTexDepthBit | Camera::kDepthTexDepthNormalsBit);
        GetRenderManager().SetCurrentCamera(camera);
        results.isValid = true;
        const bool ownsPool = GetRenderBufferManagerPtr() == nullptr;
        if (ownsPool)
            RenderBufferManager::InitRenderBufferManager();
        const RenderTextureDeviceScope renderTextureCaps;
        gEventSections.clear();
        // 7 differs both from the 3 expected during the passes and from 0, so finding it again
        // afterwards means the caller's value was restored and not merely reset.
        g_CurrentGPUSection = 7;

        camera->UpdateDepthTextures(results, *g_SharedPassContext);
        CHECK(camera->GetDepthTexture() != nullptr);
        CHECK(camera->GetDepthNormalsTexture() != nullptr);
        // One entry for each watched event: the depth pass gives the first 3 and the depth-normals
        // pass the second.
        CHECK(std::vector<int>({3, 3}) == gEventSections);
        CHECK_EQUAL(7, g_CurrentGPUSection);

        // The section is a global, so the marker value is removed before other tests can read it.
        g_CurrentGPUSection = 0;
        camera->CleanupDepthTextures();
        RenderTexture::SetActiveBackBuffer();
        GetRenderBufferManager().DestroyAllTextures();
        if (ownsPool)
            RenderBufferManager::CleanupRenderBufferManager();
        // The camera belongs to this test's fixture, so the manager must not keep it as the
        // current one.
        GetRenderManager().SetCurrentCamera(nullptr);
        // Takes the test's shader out of the global registry, so a later lookup by this name does
        // not find it.
        GetScriptMapper().GetShaders().Remove(PPtr<Shader>(normalsShader));
    }

    TEST_FIXTURE(DoRenderLoopFixture, Paths_DrawTheOpaqueListOrHandItBackToTheForwardLoop)
    {
        // One row per path with the values the opaque forward call should receive. The rows differ
        // in who clears: the forward paths let the loop do it, while a hand-back passes clearFrame
        // false with batching disabled.
        struct Case
        {
            RenderingPath path;
            bool disableDynamicBatching;
            bool clearFrame;
            int extraSetupFlags;
            bool fogWhileOpaque;
        };
        // Without their loops the deferred paths hand every object back.
        const Case cases[] = {
            {kRenderPathVertexLit, false, true, 0, true},
            {kRenderPathForward, false, true, 0, true},
            {kRenderPathPrePass, true, false, 128, true},
            {kRenderPathDeferred, true, false, 128, false},
        };
        for (const Case& c : cases)
        {
            // Without this the second row would read the first row's calls at index 0 and 1.
            gForwardCalls.clear();
            Render(c.path);
            REQUIRE CHECK_EQUAL(2u, gForwardCalls.size());
            const ForwardCall& opaque = gForwardCalls[0];
            CHECK(opaque.opaque);
            CHECK_EQUAL(2u, opaque.count);
            CHECK_EQUAL(c.disableDynamicBatching, opaque.disableDynamicBatching);
            CHECK_EQUAL(c.clearFrame, opaque.clearFrame);
            CHECK_EQUAL(c.extraSetupFlags, opaque.extraSetupFlags);
            // Fog is off only during the opaque call of the deferred path. The transparent call
            // and the settings after the frame must both show it on again, so the switch has to be
            // undone before the stage ends.
            CHECK_EQUAL(c.fogWhileOpaque, opaque.fog);
            CHECK_EQUAL(0, opaque.queueStart);
            // The opaque range runs from 0 to 2501 and the transparent one from 2501 to 5000, with
            // the shared bound checked on both sides.
            CHECK_EQUAL(2501, opaque.queueEnd);

            const ForwardCall& transparent = gForwardCalls[1];
            CHECK(!transparent.opaque);
            CHECK_EQUAL(1u, transparent.count);
            CHECK(!transparent.disableDynamicBatching && !transparent.clearFrame);
            CHECK_EQUAL(0, transparent.extraSetupFlags);
            CHECK_EQUAL(2501, transparent.queueStart);
            CHECK_EQUAL(5000, transparent.queueEnd);
            CHECK(transparent.fog);
            CHECK(settings->GetUseFog());
        }
    }

    TEST_FIXTURE(DoRenderLoopFixture, DeferredLeftovers_AreDrawnForward_AndAddedToThePathsDepthTextures)
    {
        // Starts from the installed loops, so RecordForward stays in the forward entry and only
        // the deferred one changes.
        RenderPathLoops loops = gRenderPathLoopHooks.Get();
        loops.deferred = &DeferredHandingBackFirst;
        gRenderPathLoopHooks.Install(loops);
        GetGraphicsCaps().supportsRenderTextures = true;
        GetGraphicsCaps().supportsStencilInDepthTexture = true;
        for (bool& supported : GetGraphicsCaps().supportsRenderTextureFormat)
            supported = true;
        RenderTexture* textures[2];
        // The loop variable is a reference to the pointer, so each new texture is stored in the
        // array itself.
        for (RenderTexture*& texture : textures)
        {
            texture = NewTestObject<RenderTexture>(true);
            texture->SetWidth(16);
            texture->SetHeight(16);
            texture->AwakeFromLoad(kAwakeDefault);
        }
        gDeferredDepth = textures[0];
        gDeferredDepthNormals = textures[1];
        Register(replacementShader, "Hidden/Camera-DepthNormalTexture");
        camera->SetDepthTextureMode(Camera::kDepthTexDepthBit | Camera::kDepthTexDepthNormalsBit);

        // Cleared after the textures and the shader are set up, so the expected string holds only
        // the frame.
        device.ClearEntries();
        Render(kRenderPathDeferred);
        REQUIRE CHECK_EQUAL(2u, gForwardCalls.size());
        CHECK_EQUAL(1u, gForwardCalls[0].count);
        // Leftovers skip the depth texture but reach the depth-normals one;
        // the transparent list reaches both. What the device runs for the
        // passes is recorded beneath its call.
        CHECK_EQUAL("Render.OpaqueGeometry{deferred{}forward-opaque{}RenderDeferred.ForwardObjectsIntoDepthNormals{}}"
                    "CommandBuffer.BeforeSkybox{}Camera.RenderSkybox{}CommandBuffer.AfterSkybox{}"
                    "CommandBuffer.BeforeImageEffectsOpaque{}CommandBuffer.AfterImageEffectsOpaque{}"
                    "Render.TransparentGeometry{forward-transparent{}RenderDeferred.ForwardObjectsIntoDepth{}"
                    "RenderDeferred.ForwardObjectsIntoDepthNormals{}}",
                    Events());
        // Both tagged "Opaque": each draws the two passes of the replacement's
        // opaque sub-shader; the depth pass leaves the transparent one out.
        const std::vector<std::string> expected = {"wall.Render(0)", "wall.Render(0)", "glass.Render(0)", "glass.Render(0)"};
        // The order is checked as well: the wall comes from the opaque stage and the glass from
        // the transparent one. The wall's slot 1 is absent because only the first object was
        // handed back.
        CHECK(expected == Draws());
    }

    TEST_FIXTURE(DoRenderLoopFixture, OrthographicSortModeOnAPerspectiveCamera_SortsByViewDepth)
    {
        // With the fixture's objects gone, the new renderer is the only entry, so objects[0] in
        // RecordForward is known to be this one.
        results.visibleRecords.clear();
        AddNode(NewRenderer("r", {MakeMaterial(*opaqueShader)}), Vector3f(3, 0, 5));
        struct Case
        {
            int sortMode;
            bool viewDepth;
        };
        // The camera stays a perspective one throughout, so only mode 2 should switch to depth
        // along the view axis.
        const Case cases[] = {{2, true}, {0, false}, {1, false}};
        const float viewDepth = ViewSpaceZ(camera->GetWorldToCameraMatrix(), Vector3f(3, 0, 5));
        for (const Case& c : cases)
        {
            camera->SetTransparencySortMode(c.sortMode);
            gForwardCalls.clear();
            Render(kRenderPathForward);
            REQUIRE CHECK(!gForwardCalls.empty());
            // For modes 0 and 1 the distance is the negated squared length from the camera at the
            // origin: 3 * 3 + 0 * 0 + 5 * 5 = 34, giving -34.
            CHECK_CLOSE(c.viewDepth ? viewDepth : -34.0f, gForwardCalls[0].firstDistance, 1e-4f);
        }
    }

    TEST_FIXTURE(DoRenderLoopFixture, Frame_LeavesTheContextEmpty_RestoresWireframe_AndWritesSRGBInLinearSpace)
    {
        RenderLoop& loop = *camera->GetRenderLoop();
        // Turned on before the frame and switched off by RecordForward in both stages, so the
        // check below depends on the restore at the end of DoRenderLoop.
        device.SetWireframe(true);
        SetActiveColorSpaceForTests(kColorSpaceLinear);
        device.ClearEntries();
        Render(kRenderPathForward);
        CHECK(loop.m_Context.m_CullResults == nullptr);
        CHECK(loop.m_Context.m_ShadowCullData == nullptr);
        CHECK(loop.m_Context.m_ShadowMapCache == nullptr);
        CHECK(device.GetWireframe());
        // The switch is made once for the whole frame, before the first stage, so a second call
        // would mean that some stage changed it.
        CHECK_EQUAL(1u, device.CountOf("SetSRGBWrite"));
        const std::vector<std::string> lines = device.GetLines();
        CHECK(std::find(lines.begin(), lines.end(), "SetSRGBWrite(true)") != lines.end());
    }
}

SUITE(RenderLoopTests)
{
    // Uses the plain camera fixture and no loops, since PrepareFrame only resets the loop and
    // fills its context.
    TEST_FIXTURE(CameraFixture, PrepareFrame_SortsOrthographicallyByModeOrProjection)
    {
        struct Case
        {
            int sortMode;
            bool orthographic;
            bool expected;
        };
        // Mode 0 follows the projection, as its two rows show. Mode 1 gives false even on an
        // orthographic camera, and mode 2 gives true even on a perspective one.
        const Case cases[] = {{0, false, false}, {0, true, true}, {1, true, false}, {2, false, true}};
        Camera* camera = NewCamera("Main");
        TransformOf(*camera).SetPosition(Vector3f(1, 2, 3));
        RenderLoop& loop = *camera->GetRenderLoop();
        for (const Case& c : cases)
        {
            camera->SetTransparencySortMode(c.sortMode);
            camera->SetOrthographic(c.orthographic);
            // Three entries and a filled buffer slot are put in before each call, so finding them
            // empty afterwards is the work of PrepareFrame.
            loop.m_Objects[RenderLoop::kOpaqueList].resize_initialized(3);
            // The address is only a non-null marker and not a real texture, so the slot has to be
            // reset without following the pointer.
            loop.m_TempBuffers[5] = reinterpret_cast<RenderTexture*>(&loop);
            // The argument must arrive unchanged in m_DontRenderRenderables, which is why true is
            // passed and checked below.
            loop.PrepareFrame(true);
            CHECK_EQUAL(c.expected, loop.m_Context.m_SortOrthographic);
            CHECK(loop.m_Context.m_DontRenderRenderables);
            CHECK(loop.m_Objects[RenderLoop::kOpaqueList].empty());
            CHECK(loop.m_TempBuffers[5] == nullptr);
            CHECK(Vector3f(1, 2, 3) == loop.m_Context.m_CurCameraPos);
            // Compares the bytes, so the context has to hold an exact copy of the camera's matrix
            // and not a recomputed one that is merely close.
            CHECK(std::memcmp(&camera->GetWorldToCameraMatrix(), &loop.m_Context.m_CurCameraMatrix, sizeof(Matrix4x4f)) == 0);
        }
    }
}
