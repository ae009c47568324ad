/*
 * Checks the deferred loop against a recording device: sort order, G-buffer formats and clears,
 * stencil references, camera events, GPU sections and the objects handed back. Some tests call the
 * G-buffer pass directly through a fixture helper, while others run the whole loop and then
 * inspect the recorded calls, the render loop's buffer slots and the outputs. Tests that run the
 * loop repeatedly release its buffers between rounds, since slots and pooled targets would
 * otherwise carry over. Device capabilities and the shared pass context are global state that the
 * tests change.
 */
#include "Runtime/Camera/RenderLoops/DeferredRenderLoop.h"
#include "Runtime/Camera/RenderLoops/DoRenderLoop.h"
#include "Runtime/Camera/RenderLoops/LightingLayers.h"
#include "Runtime/Camera/RenderLoops/PrePassStencil.h"
#include "Runtime/Camera/testing/DeferredShadingTestFixture.h"
#include "Runtime/Profiler/GPUProfiler.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <UnitTest++/UnitTest++.h>
#include <string>
#include <utility>
#include <vector>

namespace
{
    // The GPU sections current while the watched camera events ran.
    std::vector<int> gDeferredEventSections;
    // Called back while a command buffer executes, so it samples the section that is current
    // inside the stage and not the one the test set.
    void RecordDeferredGPUSection(int)
    {
        gDeferredEventSections.push_back(g_CurrentGPUSection);
    }

    // Holds the outputs of a bare G-buffer pass, so a test can look at them after the loop object
    // itself is gone.
    struct DeferredLoopFixture : deferredtest::DeferredShadingFixture
    {
        // The G-buffer pass alone over the objects in their order, owning
        // the stencil as the loop does; the device's record starts with it.
        void RunGBuffer(const LightingLayers& layers)
        {
            DeferredRenderLoop loop(context(), objects);
            // The identity order: with no sort, stencil references and draws come out in the order
            // in which a test added its objects.
            for (size_t i = 0; i < objects.size(); ++i)
                loop.m_DrawOrder.push_back(int32_t(i));
            handedBack.clear();
            forwardReceivers = false;
            receivers = MinMaxAABB();
            device.ClearEntries();
            // The full loop switches this off around the pass, so the helper has to do the same
            // and put it back for whatever runs next.
            g_SharedPassContext->passStencilEnabled = false;
            // The last two arguments are HDR and deferred reflections, both off, so four pooled
            // targets are expected.
            loop.RenderGBuffer(target, layers, handedBack, forwardReceivers, receivers, gbuffer, false, false);
            g_SharedPassContext->passStencilEnabled = true;
        }

        RenderObjectDataContainer handedBack{kMemTempAlloc};
        bool forwardReceivers = false;
        MinMaxAABB receivers;
        RenderTexture* gbuffer[kGBufferTargetCount] = {};

        // Names a texture by its colour surface, the form in which the recorded target bindings
        // mention it.
        std::string NameOf(RenderTexture* texture) { return device.NameOf(texture->GetColorSurfaceHandle().object); }
    };

    // Fields that are not set stay zero and so compare equal, leaving material, lightmap and
    // distance to decide the order. Distances are negative, and the one closer to zero is nearer.
    RenderObjectData SortRecord(Norvo::Material* material, uint32_t lightmapIndices, float distance)
    {
        RenderObjectData object = {};
        object.material = material;
        object.lightmapIndices = lightmapIndices;
        object.distance = distance;
        return object;
    }
}

SUITE(DeferredRenderLoopTests)
{
    TEST_FIXTURE(DeferredLoopFixture, Sorter_StateBeforeDistance_SameMaterialNearerFirst_OtherwiseByMaterialID)
    {
        Norvo::Material* first = materials.MakeMaterial(*deferredShader);
        Norvo::Material* second = materials.MakeMaterial(*deferredShader);
        // Instance IDs need not follow creation order, so the pair is swapped if necessary to give
        // first the lower ID that the cases rely on.
        if (second->GetInstanceID() < first->GetInstanceID())
            std::swap(first, second);
        // Far apart: the coarse buckets (top 8 bits of the distance) differ.
        const RenderObjectData nearLightmapB = SortRecord(first, 2, -1.0F);
        const RenderObjectData farLightmapA = SortRecord(first, 1, -1000000.0F);
        const RenderDeferredObjectSorter byState{false};
        const RenderDeferredObjectSorter byDistance{true};
        // Same material: by state, lightmap 1 goes before lightmap 2 although its object is a
        // million units away. With the distance bucket the result turns round.
        CHECK(byState(farLightmapA, nearLightmapB));
        CHECK(!byState(nearLightmapB, farLightmapA));
        CHECK(byDistance(nearLightmapB, farLightmapA));
        CHECK(!byDistance(farLightmapA, nearLightmapB));

        struct Case
        {
            RenderObjectData a, b;
            bool aFirst;
        };
        const Case cases[] = {
            // One material: the nearer (larger, less negative) distance first.
            {SortRecord(first, 1, -4.0F), SortRecord(first, 1, -9.0F), true},
            {SortRecord(first, 1, -9.0F), SortRecord(first, 1, -4.0F), false},
            // Two materials: by instance ID whatever the distance.
            {SortRecord(second, 1, -4.0F), SortRecord(first, 1, -9.0F), false},
            {SortRecord(first, 1, -9.0F), SortRecord(second, 1, -4.0F), true},
        };
        // Comparing both ways round catches a predicate that answers true, or false, for both
        // orders of two different objects.
        for (const Case& c : cases)
        {
            CHECK_EQUAL(c.aFirst, byState(c.a, c.b));
            CHECK_EQUAL(!c.aFirst, byState(c.b, c.a));
        }
        // An object must never sort before itself, or the predicate would be invalid for a sort.
        CHECK(!byState(cases[0].a, cases[0].a));
    }

    TEST_FIXTURE(DeferredLoopFixture, Sort_ModeTwoNeverUsesTheDistanceBucket_ModeOneAlways)
    {
        UseLightShader();
        // The nearer object has the later lightmap: only the distance bucket puts it first.
        AddObject(deferredMaterial, 1000.0F, 0, 1);
        AddObject(deferredMaterial, 1.0F, 0, 2);
        LinkNodes();
        // Mode 0 follows the hardware: near first without hidden surface removal, lightmap first
        // with it. Mode 1 gives near first even with removal, and mode 2 gives lightmap first even
        // without.
        const struct { int sortMode; bool hiddenSurfaceRemoval; bool nearFirst; } rows[] = {
            {0, false, true}, {0, true, false}, {1, true, true}, {2, false, false}};
        for (const auto& row : rows)
        {
            camera->SetOpaqueSortMode(row.sortMode);
            GetGraphicsCaps().usesHiddenSurfaceRemoval = row.hiddenSurfaceRemoval;
            Run();
            // The loop sorts the list in place, so the first element shows the order. Starting
            // from the previous row's result does no harm, because the two objects never compare
            // equal.
            CHECK_EQUAL(row.nearFirst, objects[0].distanceAlongView == 1.0F);
            CleanupAfterRenderLoop(*camera->GetRenderLoop());
        }
    }

    // With no objects, the stages still have to run in order, since the background and the camera
    // events depend on them.
    TEST_FIXTURE(DeferredLoopFixture, EmptyList_StillClearsAndBindsTheGBuffer_LightsAndRunsTheFinalPass)
    {
        UseLightShader();
        device.ClearEntries();
        Run();

        for (int i = 0; i < kGBufferTargetCount; ++i)
        {
            // The full loop keeps its target array local, so the textures are fetched from the
            // render loop's slots.
            gbuffer[i] = Slot(BuiltinRenderTextureType(kBuiltinRTGBuffer0 + i));
            REQUIRE CHECK(gbuffer[i] != nullptr);
            CHECK_EQUAL(std::string("Deferred GBuffer"), std::string(gbuffer[i]->GetName()));
        }
        bool allFourBound = false;
        // A single binding call has to name the camera's depth surface and the four colour targets
        // together; finding them spread over several calls is not enough.
        for (const std::string& targets : Calls("SetRenderTargets"))
        {
            bool all = targets.find(device.NameOf(target->GetDepthSurfaceHandle().object)) != std::string::npos;
            for (RenderTexture* texture : gbuffer)
                all = all && targets.find(NameOf(texture)) != std::string::npos;
            allFourBound |= all;
        }
        CHECK(allFourBound);
        const std::vector<std::string> clears = Calls("Clear");
        REQUIRE CHECK(!clears.empty());
        // The first value is the clear mask: colour is 1 and stencil 4, so 7 covers colour, depth
        // and stencil. Then come zero colour, depth 1 and stencil 0.
        CHECK_EQUAL(0u, clears[0].find("7, (0,0,0,0), 1, 0"));
        // Events 4 to 9 are the before and after pairs of the G-buffer, lighting and final pass,
        // in that order.
        const std::vector<int> expectedEvents = {4, 5, 6, 7, 8, 9};
        CHECK(CameraEvents() == expectedEvents);
        // Each stage runs its own events.
        CHECK_EQUAL("RenderDeferred.GBuffer{CommandBuffer.BeforeGBuffer{}CommandBuffer.AfterGBuffer{}}"
                    "RenderDeferred.Lighting{CommandBuffer.BeforeLighting{}CommandBuffer.AfterLighting{}}"
                    "RenderDeferred.FinalPass{Clear{}CommandBuffer.BeforeFinalPass{}CommandBuffer.AfterFinalPass{}}",
                    ProfileEvents());
        CHECK(depthTexture == gbuffer[0]);
        CHECK(leftovers.empty());
        // The loop turns pass stencil off for its own work; leaving it off would affect later
        // forward rendering.
        CHECK(g_SharedPassContext->passStencilEnabled);
    }

    // One pass is one short of the two that the shading material needs, so the loop gives up
    // before its first clear. Even the forward object is not handed back, and the log message is
    // the only sign of the failure.
    TEST_FIXTURE(DeferredLoopFixture, LightShaderWithOnePass_DrawsNothingAndHandsNothingBack)
    {
        UseLightShader(1);
        AddObject(deferredMaterial, 5.0F);
        deferredtest::DrawCountingRenderer& forward = AddObject(forwardMaterial, 6.0F);
        LinkNodes();
        logtest::LogCapture log;
        device.ClearEntries();
        Run();
        CHECK(log.Text().find("This custom render path shader needs to have at least 2 passes.") != std::string::npos);
        CHECK(DeferredPrivate::s_LightMaterial == nullptr);
        CHECK(leftovers.empty());
        CHECK(depthTexture == nullptr);
        CHECK(CameraEvents().empty());
        CHECK(Calls("Clear").empty());
        CHECK_EQUAL(0, forward.draws);
        CHECK_EQUAL(0, renderers[0]->draws);
    }

    TEST_FIXTURE(DeferredLoopFixture, GBufferStencil_MarksGeometryLightingShadowRangeAndLayer_AFifthLayerGetsNoBit)
    {
        // Layers 1 to 5 are left out by some light: 1 to 4 get bits 3 to 0.
        const LightingLayers layers((1u << 1) | (1u << 2) | (1u << 3) | (1u << 4) | (1u << 5));
        AddObject(deferredMaterial, 5.0F);           // neither lightmapped nor probe-lit
        AddObject(deferredMaterial, 6.0F, 0, 0);     // lightmapped
        AddObject(deferredMaterial, 40.0F, 0, 0);    // wholly beyond the shadow distance
        AddObject(deferredMaterial, 7.0F, 1, 0);     // the first left-out layer
        AddObject(deferredMaterial, 8.0F, 5, 0);     // the fifth one
        deferredtest::DrawCountingRenderer& forward = AddObject(forwardMaterial, 9.0F);
        LinkNodes();
        RunGBuffer(layers);

        // Geometry gives 0x80. The first object adds 0x40 as it has neither lightmap nor probe
        // light, the third adds 0x20 for lying beyond the shadow distance, and the fourth adds
        // 0x08 for the first left-out layer. The fifth layer finds no bit left and stays at 0x80.
        // The forward object adds no reference.
        const std::vector<int> expected = {0xC0, 0x80, 0xA0, 0x88, 0x80};
        CHECK(StencilReferences() == expected);
        CHECK(WasSet("SetStencilState", BasePassStencilState()));
        // 0xEF leaves out bit 0x10, so the geometry pass never overwrites that bit.
        CHECK_EQUAL(0xEF, int(BasePassStencilState().writeMask));
        for (size_t i = 0; i < 5; ++i)
            CHECK_EQUAL(1, renderers[i]->draws);
        REQUIRE CHECK_EQUAL(1u, handedBack.size());
        CHECK(handedBack[0].visibleNode->renderer == &forward);
        CHECK_EQUAL(0, forward.draws);
        // Every receiver within the shadow distance, the forward one's too.
        CHECK(forwardReceivers);
        // The nearest receiver is centred at 5 and the forward one at 9, each reaching 1 unit
        // either way, which gives 4 to 10. The object at 40 is out of shadow range and must not
        // stretch the box.
        CHECK_CLOSE(4.0F, receivers.GetMin().z, 1e-5F);
        CHECK_CLOSE(10.0F, receivers.GetMax().z, 1e-5F);
        const std::vector<int> events = {4, 5};
        CHECK(CameraEvents() == events);
    }

    TEST_FIXTURE(DeferredLoopFixture, GBufferTargets_TenBitNormalsAndLight_LinearColourTargetsOnlyForTheDriverWorkaround)
    {
        // In linear colour space the default read-write mode means sRGB, so the workaround makes a
        // visible difference.
        SetActiveColorSpaceForTests(kColorSpaceLinear);
        GraphicsCaps& caps = GetGraphicsCaps();
        for (bool tenBit : {false, true})
        {
            for (bool workaround : {false, true})
            {
                caps.supportsRenderTextureFormat[8] = tenBit;
                caps.gbufferSetupWorkaround = workaround;
                RunGBuffer(LightingLayers(0));
                for (int i = 0; i < kGBufferTargetCount; ++i)
                {
                    REQUIRE CHECK(gbuffer[i] != nullptr);
                    CHECK(gbuffer[i] == Slot(BuiltinRenderTextureType(kBuiltinRTGBuffer0 + i)));
                    // Reads as (i >= 2 && tenBit) ? 8 : 0, so targets 0 and 1 stay at format 0
                    // even when 10-bit colour is available.
                    CHECK_EQUAL(i >= 2 && tenBit ? 8 : 0, gbuffer[i]->GetColorFormat());
                    CHECK_EQUAL(i < 2 && !workaround, gbuffer[i]->GetSRGBReadWrite());
                }
                CleanupAfterRenderLoop(*camera->GetRenderLoop());
                // The pool is emptied between rounds so that no target from the last combination
                // is reused. Nothing from it may still be active then, and the camera target goes
                // with it, so a new one is made below.
                RenderTexture::SetActiveBackBuffer();
                GetRenderBufferManager().DestroyAllTextures();
                target = GetNamedTempBuffer("Camera Target", kDepthFormat24, kRTFormatARGB32, 0);
                camera->SetCurrentTargetTexture(target);
            }
        }
    }

    TEST_FIXTURE(DeferredLoopFixture, CameraClearingNothing_GBufferClearKeepsDepthAndStencil)
    {
        camera->SetClearFlags(4);
        RunGBuffer(LightingLayers(0));
        const std::vector<std::string> clears = Calls("Clear");
        REQUIRE CHECK_EQUAL(1u, clears.size());
        // Mask 1 is colour alone; a mask with the depth or stencil bit would wipe what an earlier
        // camera left there.
        CHECK_EQUAL(0u, clears[0].find("1, (0,0,0,0)"));
        // With no objects the flag is reset to false and the bounds stay invalid, which callers
        // test before using them.
        CHECK(!forwardReceivers);
        CHECK(!receivers.IsValid());
    }

    TEST_FIXTURE(DeferredLoopFixture, HDR_SkipsTheFinalPass_ButRunsItsEvents_AndLightsIntoTheCameraTarget)
    {
        UseLightShader();
        for (bool hdr : {false, true})
        {
            SetHDR(hdr);
            // Guards the round: if the switch had no effect, both rounds would check the same
            // path.
            REQUIRE CHECK_EQUAL(hdr, camera->IsUsingHDR());
            device.ClearEntries();
            Run();
            // The list is the same in both rounds, because command buffers attached to the final
            // pass events must run even when no final pass is drawn.
            const std::vector<int> events = {4, 5, 6, 7, 8, 9};
            CHECK(CameraEvents() == events);
            CHECK_EQUAL(!hdr, ProfileEvents().find("RenderDeferred.FinalPass") != std::string::npos);
            // With HDR the camera target is the fourth target, not a pooled one.
            CHECK_EQUAL(!hdr, Slot(kBuiltinRTGBuffer3) != nullptr);
            CHECK(Slot(kBuiltinRTGBuffer2) != nullptr);
            CleanupAfterRenderLoop(*camera->GetRenderLoop());
        }
    }

    // The G-buffer, lighting and final passes are timed in their own GPU
    // sections (4, 5, 1), and the caller's comes back after the loop.
    TEST_FIXTURE(DeferredLoopFixture, Stages_AreTimedInTheirOwnGPUSections_ThenTheCallersComesBack)
    {
        UseLightShader();
        RenderingCommandBuffer* watch = new RenderingCommandBuffer();
        watch->AddIssuePluginEvent(&RecordDeferredGPUSection, 0);
        for (int event :
             {kRenderCameraEventBeforeGBuffer, kRenderCameraEventBeforeLighting, kRenderCameraEventBeforeFinalPass})
            camera->AddCommandBuffer(event, watch);
        // Gives up the test's own reference; the camera's events keep the buffer in use for the
        // run below.
        watch->Release();
        gDeferredEventSections.clear();
        // 7 is none of the stage sections, so finding it again afterwards proves that it was
        // restored and not just left by the last stage.
        g_CurrentGPUSection = 7;
        Run();
        CHECK(std::vector<int>({4, 5, 1}) == gDeferredEventSections);
        CHECK_EQUAL(7, g_CurrentGPUSection);
        // The section is a global, so it goes back to 0 for the tests that follow.
        g_CurrentGPUSection = 0;
    }

    TEST_FIXTURE(DeferredLoopFixture, ClearStencilAfterLighting_ClearsOnlyTheStencilWhenAsked)
    {
        UseLightShader();
        for (bool clearStencil : {false, true})
        {
            camera->SetClearStencilAfterLightingPass(clearStencil);
            device.ClearEntries();
            Run();
            size_t stencilClears = 0;
            // Matches a mask of exactly 4, so the G-buffer clear, whose mask 7 also contains the
            // stencil bit, is not counted.
            for (const std::string& clear : Calls("Clear"))
                stencilClears += clear.find("4, ") == 0 ? 1 : 0;
            CHECK_EQUAL(clearStencil ? 1u : 0u, stencilClears);
            CleanupAfterRenderLoop(*camera->GetRenderLoop());
        }
    }

    // Runs the same scene as two device types. Metal hands out the first G-buffer target as the
    // depth texture, while OpenGL gets a separate resolved copy and reports it through the flag.
    TEST_FIXTURE(DeferredLoopFixture, Leftovers_AreHandedBack_DepthResolvedOnlyOnGL)
    {
        UseLightShader();
        AddObject(deferredMaterial, 5.0F);
        deferredtest::DrawCountingRenderer& forward = AddObject(forwardMaterial, 6.0F);
        LinkNodes();
        const struct { GfxDeviceRenderer renderer; bool resolved; } rows[] = {
            {kGfxRendererMetal, false}, {kGfxRendererOpenGLCore, true}};
        for (const auto& row : rows)
        {
            // Lasts for one row, so the device type does not leak into the next row or the next
            // test.
            deferredtest::ScopedDeviceRenderer renderer(device, row.renderer);
            Run();
            CHECK_EQUAL(row.resolved, depthWasResolved);
            CHECK(depthTexture == (row.resolved ? Slot(kBuiltinRTResolvedDepth) : Slot(kBuiltinRTGBuffer0)));
            // Exactly one object comes back on each run, so leftovers from the first row must not
            // pile up in the second.
            REQUIRE CHECK_EQUAL(1u, leftovers.size());
            CHECK(leftovers[0].visibleNode->renderer == &forward);
            CHECK_EQUAL(0, forward.draws);
            CleanupAfterRenderLoop(*camera->GetRenderLoop());
        }
    }

    // Uses no fixture: the hook has to be in place from start-up registration alone, without a
    // test installing it.
    TEST(StartUp_InstallsDeferredShadingAsThePathThreeLoop)
    {
        CHECK(gRenderPathLoopHooks.Get().deferred != nullptr);
    }
}
