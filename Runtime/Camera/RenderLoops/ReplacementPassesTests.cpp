/*
 * Checks which objects, sub-shaders and passes the replacement and depth loops choose, and how
 * their draws are merged. Tests of the choice itself call Prepare through the fixture and read the
 * resulting items; the others run a whole loop and compare the draws logged by the test renderers.
 * A pass prepared by hand never reaches PerformRendering, so the test must clean its queue and
 * release it. Results are read from the fixture's device log or from a watching device put in its
 * place.
 */
#include "Runtime/Camera/RenderLoops/ReplacementPasses.h"
#include "Runtime/Camera/testing/RenderLoopTestFixture.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/testing/ShaderInfoWatchingDevice.h"
#include "Runtime/Shaders/ShaderImpl/ShaderTags.h"
#include <UnitTest++/UnitTest++.h>
#include <bit>

using namespace renderlooptest;

namespace
{
    struct PassFixture : LoopFixture
    {
        ShaderReplaceData ByRenderType()
        {
            ShaderReplaceData data;
            data.replacementShader = replacementShader;
            data.replacementTagID = shadertag::GetShaderTagID("RenderType");
            return data;
        }

        // Prepares without drawing, for looking at the items.
        template<class Pass, class... Args>
        Pass* Prepared(Args&&... args)
        {
            // The new pass starts with one reference, which the caller takes over and must
            // release. The arguments after the nodes go on to Prepare unchanged, so one helper
            // serves pass types with different parameter lists.
            Pass* pass = new Pass();
            pass->Prepare(Matrix4x4f::identity, results.visibleRecords, args...);
            return pass;
        }

        ShaderPassContext context;
    };
}

SUITE(ReplacementPassesTests)
{
    TEST(SortKey_PacksSubShaderStaticBatchDepthAndMaterialBits)
    {
        struct Case
        {
            int subShader;
            int staticBatch;
            float depth;
            int materialID;
            uint32_t expected;
        };
        // The top ten bits of the float. -5 is -1.25 * 2^2, so the sign is 1, the biased exponent
        // 129 and the first mantissa bit 0, which gives 0x302. Shifted up by 9 it fills bits 9 to
        // 18 of the key.
        const uint32_t depthBits = std::bit_cast<uint32_t>(-5.0f) >> 22;
        const Case cases[] = {
            {0, 0, 0.0f, 0, 0u},
            {1, 0, 0.0f, 0, 1u << 27},
            // Only the low five bits of the sub-shader and eight of the batch.
            {33, 0x1FF, 0.0f, 0, (1u << 27) | (0xFFu << 19)},
            {0, 0, -5.0f, 0, depthBits << 9},
            // Bits 1 to 5 of the instance ID; bit 0 and bit 6 fall away.
            {0, 0, 0.0f, 0x7F, 0x1Fu << 4},
            {0, 0, 0.0f, 2, 1u << 4},
        };
        for (const Case& c : cases)
            CHECK_EQUAL(c.expected, MakeReplacementSortKey(c.subShader, c.staticBatch, c.depth, c.materialID));
    }

    // Three materials on one renderer show the three outcomes of the tag lookup: the shader's own
    // tag value, an override that matches another sub-shader, and an override that matches none.
    // The last yields no item, hence two items for three slots.
    TEST_FIXTURE(PassFixture, Replacement_SubShaderChoice)
    {
        Norvo::Material* opaque = MakeMaterial(*opaqueShader);
        Norvo::Material* overridden = MakeMaterial(*opaqueShader);
        overridden->SetOverrideTag("RenderType", "Transparent");
        Norvo::Material* unmatched = MakeMaterial(*opaqueShader);
        unmatched->SetOverrideTag("RenderType", "Cutout");
        AddNode(NewRenderer("a", {opaque, overridden, unmatched}), Vector3f(0, 0, -5));

        ReplacementPass* tagged = Prepared<ReplacementPass>(ByRenderType());
        // REQUIRE ends the test when the count is wrong, so the indexing below cannot run past the
        // end of the items.
        REQUIRE CHECK_EQUAL(2u, tagged->items.size());
        CHECK_EQUAL(1, tagged->items[0].subShaderIndex);
        CHECK_EQUAL(0, tagged->items[1].subShaderIndex);
        // Both slots share the renderer's one node.
        CHECK_EQUAL(1u, tagged->queue.GetNodeCount());
        CHECK_EQUAL(tagged->items[0].nodeIndex, tagged->items[1].nodeIndex);
        CHECK_EQUAL(0, tagged->items[0].materialIndex);
        CHECK_EQUAL(1, tagged->items[1].materialIndex);
        // PerformRendering would drop this reference, but nothing is drawn here, so the test
        // cleans up the queue and then gives up the reference itself.
        tagged->queue.Cleanup();
        tagged->Release();

        // No tag: sub-shader 0 for every slot, the unmatched one too.
        ShaderReplaceData untagged;
        untagged.replacementShader = replacementShader;
        ReplacementPass* all = Prepared<ReplacementPass>(untagged);
        REQUIRE CHECK_EQUAL(3u, all->items.size());
        for (const RODataReplacement& item : all->items)
            CHECK_EQUAL(0, item.subShaderIndex);
        all->queue.Cleanup();
        all->Release();
    }

    TEST_FIXTURE(PassFixture, Replacement_DrawsEveryPassSingly_AndNothingWithoutAShader)
    {
        // Both renderers get the same flag and position as the pair that the depth pass merges in
        // the batching test. Here two objects times two passes must still give four separate
        // draws.
        LoggingRenderer& a = NewRenderer("a", {MakeMaterial(*opaqueShader)}, true);
        LoggingRenderer& b = NewRenderer("b", {MakeMaterial(*opaqueShader)}, true);
        AddNode(a, Vector3f(0, 0, -5));
        AddNode(b, Vector3f(0, 0, -5));

        RenderSceneShaderReplacement(results.visibleRecords, nullptr, "RenderType", context);
        CHECK(Draws().empty());

        // Clears what the call without a shader logged, so the profile event counted below belongs
        // to the second call alone.
        device.ClearEntries();
        RenderSceneShaderReplacement(results.visibleRecords, replacementShader, "RenderType", context);
        // The opaque sub-shader has two passes; each is its own draw.
        CHECK_EQUAL(4u, Draws().size());
        for (const std::string& draw : Draws())
            CHECK(draw.find("RenderMultiple") == std::string::npos);
        CHECK_EQUAL(1u, device.CountOf("BeginProfileEvent"));
    }

    // Each applied pass announces its own place in its sub-shader: the
    // replacement's two passes of sub-shader 1 are 0 and 1, the depth
    // pass's shadow caster is pass 1 of sub-shader 0.
    TEST_FIXTURE(PassFixture, AppliedPasses_AnnounceTheirPassIndex)
    {
        AddNode(NewRenderer("a", {MakeMaterial(*opaqueShader)}), Vector3f(0, 0, -5));
        // Declared before the scope that installs it, so it is destroyed after the scope and
        // outlives its use as the device.
        ShaderInfoWatchingDevice watcher;
        ScopedGfxDeviceForTests scope(&watcher, &watcher);

        RenderSceneShaderReplacement(results.visibleRecords, replacementShader, "RenderType", context);
        CHECK(std::vector<int>({0, 1}) == watcher.Passes());
        for (const std::pair<int, int>& info : watcher.announced)
            CHECK_EQUAL(replacementShader->GetInstanceID(), info.first);

        // Forgets the two replacement passes, so that the list compared below holds the depth
        // pass's announcement alone.
        watcher.announced.clear();
        RenderSceneDepthPass(results.visibleRecords, ShaderReplaceData(), false, context);
        CHECK(std::vector<int>({1}) == watcher.Passes());
        RenderTexture::SetActiveBackBuffer();
    }

    // The same renderer goes through both loops: the replacement loop ignores the shadow casting
    // mode, while the depth loop leaves out an object that only casts shadows.
    TEST_FIXTURE(PassFixture, ShadowsOnlyRenderers_DrawnByReplacement_SkippedByDepth)
    {
        LoggingRenderer& renderer = NewRenderer("s", {MakeMaterial(*opaqueShader)});
        renderer.SetShadowCastingMode(kShadowCastingShadowsOnly);
        AddNode(renderer, Vector3f(0, 0, -5));
        RenderSceneShaderReplacement(results.visibleRecords, replacementShader, "", context);
        CHECK_EQUAL(1u, Draws().size());
        Draws().clear();
        RenderSceneDepthPass(results.visibleRecords, ShaderReplaceData(), false, context);
        CHECK(Draws().empty());
    }

    // Queue 2500 is the last that the depth pass accepts and 2501 the first it leaves out. A
    // shader without a shadow caster and an empty material slot are skipped too, so one draw
    // remains from four nodes.
    TEST_FIXTURE(PassFixture, DepthPass_LeavesOutTransparentAndCasterlessMaterials)
    {
        AddNode(NewRenderer("q2500", {MakeMaterial(*opaqueShader, 2500)}), Vector3f(0, 0, -5));
        AddNode(NewRenderer("q2501", {MakeMaterial(*opaqueShader, 2501)}), Vector3f(0, 0, -6));
        AddNode(NewRenderer("nocaster", {MakeMaterial(*noCasterShader)}), Vector3f(0, 0, -7));
        AddNode(NewRenderer("null", {nullptr}), Vector3f(0, 0, -8));
        // Starts from a bias that is not zero, so the check at the end proves that the depth pass
        // itself set it to zero.
        device.GetBuiltinParamValues().SetVectorParam(kShaderVecNorvoLightShadowBias, Vector4f(1, 2, 3, 4));
        RenderSceneDepthPass(results.visibleRecords, ShaderReplaceData(), false, context);
        const std::vector<std::string> expected = {"q2500.Render(0)"};
        CHECK(expected == Draws());
        CHECK(Vector4f(0, 0, 0, 0) == device.GetBuiltinParamValues().GetVectorParam(kShaderVecNorvoLightShadowBias));
    }

    // One material and one position make the two nodes mergeable, so the draw count depends on the
    // flag alone: one RenderMultiple call for both nodes with batching, two draws without it.
    TEST_FIXTURE(PassFixture, DepthPass_BatchesIdenticalNeighboursUnlessDynamicBatchingIsOff)
    {
        Norvo::Material* shared = MakeMaterial(*opaqueShader);
        LoggingRenderer& a = NewRenderer("a", {shared}, true);
        LoggingRenderer& b = NewRenderer("b", {shared}, true);
        AddNode(a, Vector3f(0, 0, -5));
        AddNode(b, Vector3f(0, 0, -5));
        RenderSceneDepthPass(results.visibleRecords, ShaderReplaceData(), false, context);
        CHECK_EQUAL(1u, Draws().size());
        // CHECK_EQUAL records a failure but lets the test go on, so the size is tested again
        // before the first element is read.
        if (Draws().size() == 1)
            CHECK(Draws()[0].find("RenderMultiple(2") != std::string::npos);

        Draws().clear();
        RenderSceneDepthPass(results.visibleRecords, ShaderReplaceData(), true, context);
        CHECK_EQUAL(2u, Draws().size());
    }
}
