/*
 * Checks the batch renderer through the order and form of the draws it causes. Logging renderers
 * and the node callbacks append text to one shared list, which each test compares with an expected
 * sequence, while a recording device counts the calls that reach it. The fixture empties the list
 * and puts the recording device in place before a test builds its BatchRenderer, which fetches the
 * device in its constructor. The last two tests cover the LOD fade and mirrored scale helpers.
 */
#include "Runtime/Camera/RenderLoops/BatchRenderer.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/RenderLoops/RenderLoopStats.h"
#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/Camera/testing/LoggingRenderer.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/testing/GfxDeviceRecording.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include <UnitTest++/UnitTest++.h>
#include <string>
#include <vector>

namespace
{
    // Shared by the callbacks and the logging renderers, so draws of both kinds land in one
    // sequence. It outlives each test, which is why the fixture clears it.
    std::vector<std::string> gDraws;

    void NodeDraw(const RenderNodeQueue&, uint32_t node, const ChannelAssigns&, int subMesh)
    {
        // Node 0 with submesh 2 logs "node0.Draw(2)".
        gDraws.push_back("node" + std::to_string(node) + ".Draw(" + std::to_string(subMesh) + ")");
    }
    void NodeBatchDraw(const RenderNodeQueue&, const RenderMultipleMeshData& data, const ChannelAssigns&, bool shared)
    {
        // Logs only the size of the batch, as in "nodes.DrawMany(2, shared)", not which nodes were
        // in it.
        gDraws.push_back("nodes.DrawMany(" + std::to_string(data.instanceCount) + (shared ? ", shared)" : ")"));
    }

    struct BatchFixture
    {
        BatchFixture() : queue(kMemTempAlloc)
        {
            gDraws.clear();
            positions.Bind(kShaderChannelVertex, kVertexCompVertex);
            // Also binds positions, so it allows batching just as the first assignment does, but
            // as a separate object it still splits a batch.
            otherPositions.Bind(kShaderChannelVertex, kVertexCompVertex);
            otherPositions.Bind(kShaderChannelNormal, kVertexCompNormal);
            // Without positions nothing drawn with this assignment can be batched.
            normalsOnly.Bind(kShaderChannelNormal, kVertexCompNormal);
        }
        ~BatchFixture() { queue.Cleanup(); }

        TransformInfo Transform(float x)
        {
            TransformInfo info;
            info.worldMatrix.SetTranslate(Vector3f(x, 0, 0));
            return info;
        }

        // A node for renderer with the given callbacks; its batch key is the renderer type.
        unsigned AddNode(BaseRenderer& renderer, bool batching, bool callbacks)
        {
            const unsigned index = queue.AddNode();
            RenderNode& node = queue.GetNode(index);
            node = RenderNode();
            node.worldMatrix = Matrix4x4f::identity;
            node.transformType = kTransformNoScale;
            // For nodes this flag decides about batching; the renderer's own answer is not asked.
            node.flags = batching ? kRenderNodeAllowsBatching : 0;
            node.type = renderer.GetRendererType();
            node.renderer = &renderer;
            node.materialCount = 0;
            // Without callbacks the batch renderer falls back to node.renderer.
            node.drawCallback = callbacks ? &NodeDraw : nullptr;
            node.batchDrawCallback = callbacks ? &NodeBatchDraw : nullptr;
            return index;
        }

        GfxDeviceRecording device;
        // Declared after the device it points to, so it is destroyed first.
        ScopedGfxDeviceForTests scope{&device, &device};
        RenderLoopStats stats;
        RenderNodeQueue queue;
        ChannelAssigns positions;
        ChannelAssigns otherPositions;
        ChannelAssigns normalsOnly;
    };

    // Overrides the global build setting for one scope and restores the saved value at the end, so
    // other tests are not affected. Without build settings it does nothing, and a test has to
    // check the pointer to know that the override took hold.
    struct DynamicBatchingSetting
    {
        explicit DynamicBatchingSetting(bool enabled) : settings(GetBuildSettingsPtr())
        {
            if (settings == nullptr)
                return;
            saved = settings->enableDynamicBatching;
            settings->enableDynamicBatching = enabled;
        }
        ~DynamicBatchingSetting()
        {
            if (settings != nullptr)
                settings->enableDynamicBatching = saved;
        }
        BuildSettings* settings;
        bool saved = true;
    };
}

SUITE(RenderLoopBatchRendererTests)
{
    TEST_FIXTURE(BatchFixture, Renderers_OneIsRendered_SeveralGoToRenderMultiple_ANonBatchableOneFlushesFirst)
    {
        LoggingRenderer a(gDraws, "a", true);
        LoggingRenderer b(gDraws, "b", true);
        LoggingRenderer c(gDraws, "c", false);
        BatchRenderer batch(stats);
        batch.Add(a, Transform(0), 0, &positions);
        batch.Flush();
        batch.Add(a, Transform(0), 1, &positions);
        batch.Add(b, Transform(1), 2, &positions);
        // Cannot be batched: the two pending objects go out as one RenderMultiple, then c is drawn
        // at once. The a added next waits alone for the flush and so becomes a plain Render.
        batch.Add(c, Transform(2), 3, &positions);
        batch.Add(a, Transform(3), 4, &positions);
        batch.Flush();
        // The batch is already empty, so this flush must add no draw.
        batch.Flush();
        const std::vector<std::string> expected = {"a.Render(0)", "a.RenderMultiple(2, dynamic)", "c.Render(3)", "a.Render(4)"};
        CHECK(expected == gDraws);
        CHECK_EQUAL(0u, batch.GetPendingCount());
        // One matrix for each of the three single draws; the batch of two sets none itself, as its
        // instances carry their matrices.
        CHECK_EQUAL(3u, device.CountOf("SetWorldMatrixAndType"));
    }

    TEST_FIXTURE(BatchFixture, Batches_SplitOnChannelsAndRendererType_AndNeedPositions)
    {
        LoggingRenderer mesh(gDraws, "mesh", true);
        LoggingRenderer sprite(gDraws, "sprite", true, kRendererSprite);
        BatchRenderer batch(stats);
        batch.Add(mesh, Transform(0), 0, &positions);
        batch.Add(mesh, Transform(0), 0, &positions);
        // New channels flush the two meshes together and leave this one pending. The sprite then
        // differs in type and flushes it alone, and the last mesh flushes the sprite before it is
        // drawn directly for lack of positions.
        batch.Add(mesh, Transform(0), 0, &otherPositions);
        batch.Add(sprite, Transform(0), 0, &otherPositions);
        batch.Add(mesh, Transform(0), 0, &normalsOnly);
        batch.Flush();
        const std::vector<std::string> expected = {"mesh.RenderMultiple(2, dynamic)", "mesh.Render(0)", "sprite.Render(0)",
                                                   "mesh.Render(0)"};
        CHECK(expected == gDraws);
    }

    TEST_FIXTURE(BatchFixture, DynamicBatchingOff_StillRenderMultipleButNotDynamic)
    {
        LoggingRenderer a(gDraws, "a", true);
        BatchRenderer batch(stats);
        {
            // The flush has to happen inside this scope, because the setting is read when the
            // batch is drawn.
            DynamicBatchingSetting off(false);
            CHECK(off.settings != nullptr);
            batch.Add(a, Transform(0), 0, &positions);
            batch.Add(a, Transform(1), 0, &positions);
            batch.Flush();
        }
        // The build setting is back at its saved value here, so this half turns to the renderer's
        // own switch. Either switch alone only changes the mode passed on: the two objects still
        // go out in one call.
        batch.SetAllowDynamicBatching(false);
        batch.Add(a, Transform(0), 0, &positions);
        batch.Add(a, Transform(1), 0, &positions);
        batch.Flush();
        const std::vector<std::string> expected = {"a.RenderMultiple(2, static)", "a.RenderMultiple(2, static)"};
        CHECK(expected == gDraws);
    }

    TEST_FIXTURE(BatchFixture, Nodes_UseTheirCallbacks_OrTheRendererWithout)
    {
        LoggingRenderer a(gDraws, "a", true);
        LoggingRenderer plain(gDraws, "plain", false);
        const unsigned first = AddNode(a, true, true);
        const unsigned second = AddNode(a, true, true);
        const unsigned bare = AddNode(plain, false, false);
        const unsigned bareBatchable = AddNode(plain, true, false);
        BatchRenderer batch(stats);
        // No queue is set yet, so the node is dropped. Had it been kept, the first flush below
        // would draw two nodes instead of node0 alone.
        batch.Add(first, 0, &positions);
        CHECK(gDraws.empty());
        batch.SetRenderNodes(&queue);
        batch.Add(first, 0, &positions);
        batch.Flush();
        batch.Add(first, 1, &positions);
        batch.Add(second, 2, &positions);
        // Flushes the two pending nodes through the batch callback of the first, then draws
        // through its renderer as it has no callback.
        batch.Add(bare, 3, &positions);
        // Stays pending until the flush, where a single node without callbacks also ends in its
        // renderer's Render.
        batch.Add(bareBatchable, 4, &positions);
        batch.Flush();
        const std::vector<std::string> expected = {"node0.Draw(0)", "nodes.DrawMany(2, shared)", "plain.Render(3)",
                                                   "plain.Render(4)"};
        CHECK(expected == gDraws);
    }

    TEST_FIXTURE(BatchFixture, RenderSingle_LeavesThePendingBatch_RecordedValuesAreFlushedFirst)
    {
        LoggingRenderer a(gDraws, "a", true);
        BatchRenderer batch(stats);
        batch.Add(a, Transform(0), 0, &positions);
        batch.Add(a, Transform(0), 1, &positions);
        Prismal::FastPropertyName name;
        name.Init("norvo_SHAr");
        // The batch renderer is itself the property sheet, so this only records the value; the
        // device sees it with the next object.
        batch.SetVector(name, Vector4f(1, 2, 3, 4));
        CHECK(batch.HasRecordedValues());
        // Leaves only the calls made from here on in the count below.
        device.ClearEntries();
        batch.RenderSingle(a, Transform(5), 7, &positions);
        CHECK_EQUAL(2u, batch.GetPendingCount());
        CHECK(!batch.HasRecordedValues());
        CHECK_EQUAL(1u, device.CountOf("SetShaderPropertiesCopied"));
        batch.Flush();
        // Submesh 7 comes first although it was added last, since the two pending objects wait for
        // Flush.
        const std::vector<std::string> expected = {"a.Render(7)", "a.RenderMultiple(2, dynamic)"};
        CHECK(expected == gDraws);
    }

    TEST_FIXTURE(BatchFixture, SetupLODFade_KeywordsAndTheDeviceFade)
    {
        struct Case
        {
            float fade;
            bool percentage;
            bool crossfade;
            Vector4f value;
        };
        // The x value is the fade without its sign. The y value is in sixteenths: 0.7 * 16 = 11.2,
        // and 11 / 16 = 0.6875, while 0.5 is exactly 8 / 16.
        const Case cases[] = {
            {0.0f, false, false, Vector4f(0, 0, 0, 0)},
            {-0.5f, true, false, Vector4f(0.5f, 0.5f, 0, 0)},
            {0.7f, false, true, Vector4f(0.7f, 0.6875f, 0, 0)},
        };
        for (const Case& c : cases)
        {
            ShaderPassContext context;
            // Both keywords start enabled, so a case passes only if SetupLODFade also disables
            // those it does not want.
            context.keywords.Enable(29);
            context.keywords.Enable(30);
            SetupLODFade(device, context, c.fade);
            CHECK_EQUAL(c.percentage, context.keywords.IsEnabled(29));
            CHECK_EQUAL(c.crossfade, context.keywords.IsEnabled(30));
            const Vector4f fade = device.GetBuiltinParamValues().GetVectorParam(kShaderVecNorvoLODFade);
            CHECK_CLOSE(c.value.x, fade.x, 1e-6f);
            CHECK_CLOSE(c.value.y, fade.y, 1e-6f);
        }
    }

    TEST_FIXTURE(BatchFixture, SetupOddNegativeScale_SetsTheSignOfWorldTransformParamsW)
    {
        SetupOddNegativeScale(device, true);
        CHECK_EQUAL(-1.0f, device.GetBuiltinParamValues().GetVectorParam(kShaderVecNorvoWorldTransformParams).w);
        // Running this after the mirrored case shows that 1 is written back, not merely left from
        // the start.
        SetupOddNegativeScale(device, false);
        CHECK_EQUAL(1.0f, device.GetBuiltinParamValues().GetVectorParam(kShaderVecNorvoWorldTransformParams).w);
    }
}
