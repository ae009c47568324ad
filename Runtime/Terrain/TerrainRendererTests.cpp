/*
 * Drives terrain renderers on a 65-sample map through level selection, edge stitching, queueing
 * and drawing, against a device that records calls instead of painting. SelectLevels marks each
 * quadtree node as rendered, split or hidden, RenderStep2 then evens out the steps between levels
 * across neighbouring terrains, and RenderStep3 queues node renderers on a camera. Buffers are not
 * made until a queued renderer draws or a test prepares a node itself, so several tests look at a
 * node's state, flags and edge mask before and after that point. The recorded create, update,
 * delete and draw counts show whether vertex buffers came from the pool and index lists were
 * shared.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/IntermediateRenderers.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/testing/GfxDeviceRecording.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Terrain/QuadTreeNodeRenderer.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainRenderer.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include <cstring>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
    // Maps of 65 samples: two levels above the finest, 16 + 4 + 1 patches.
    struct TerrainRendererFixture : TestFixtureBase
    {
        // With pendingErrors false the map stays flat and has no error, so distance alone does not
        // refine it. With true, the errors are infinite and refinement goes as deep as maxLOD lets
        // it.
        TerrainData& Data(bool pendingErrors)
        {
            TerrainData& data = *NewTestObject<TerrainData>(true);
            Heightmap& map = data.GetHeightmap();
            // A patch is 17 vertices wide and shares its border samples with the next one, so four
            // patches need 4 * 16 + 1 = 65 samples. At a size of 64 each patch covers 16 units.
            map.SetResolution(65);
            map.SetSize(Vector3f(64.0f, 10.0f, 64.0f));
            // Delayed edits leave every patch's error pending (+infinity).
            if (pendingErrors)
            {
                // One height everywhere keeps the ground level, so any refinement comes from the
                // pending errors and not from the shape.
                std::vector<float> heights(65 * 65, 0.25f);
                map.SetHeights(0, 0, 65, 65, heights.data(), true);
            }
            return data;
        }

        // Counts are indexed by level with the finest first: {0, 4, 0} means four patches drawn at
        // level 1 and none at levels 0 and 2.
        static std::vector<int> RenderedPerLevel(TerrainRenderer& renderer)
        {
            std::vector<int> counts(size_t(renderer.GetLevels() + 1), 0);
            for (const QuadTreeNode& node : renderer.GetNodes())
                counts[size_t(node.level)] += node.state == QuadTreeNode::kRendered ? 1 : 0;
            return counts;
        }

        // No drawn patch has a side beside an area drawn two or more levels coarser.
        static int SteepTransitions(TerrainRenderer& renderer)
        {
            int steep = 0;
            for (const QuadTreeNode& node : renderer.GetNodes())
            {
                if (node.state != QuadTreeNode::kRendered)
                    continue;
                for (int d = 0; d < 4; ++d)
                {
                    TerrainRenderer* owner = nullptr;
                    QuadTreeNode* n = renderer.FindNeighborAndRenderer(node, d, owner);
                    // No neighbour means an outer edge. A neighbour that is rendered or split is
                    // drawn at this level or finer, so only a hidden one can lie under a coarser
                    // patch.
                    if (n == nullptr || n->state != QuadTreeNode::kHidden)
                        continue;
                    // The neighbour may belong to another terrain, so its parent has to be looked
                    // up in the renderer that owns it. If that parent is hidden too, the patch
                    // drawn there is at least two levels coarser.
                    QuadTreeNode* cover = owner->FindParent(*n);
                    steep += cover != nullptr && cover->state == QuadTreeNode::kHidden ? 1 : 0;
                }
            }
            return steep;
        }
    };
}

namespace
{
    // One renderer on a 65-sample map, with a device that counts what is made.
    struct PatchBufferFixture : TerrainRendererFixture
    {
        // Member order matters: the device and its scope are built before the renderer and
        // destroyed after it, so the renderer's buffers are made and released on this device.
        GfxDeviceRecording device;
        ScopedGfxDeviceForTests scope{&device, &device};
        TerrainData& data = Data(false);
        TerrainRenderer renderer{0, PPtr<TerrainData>(&data), Vector3f(0.0f, 0.0f, 0.0f)};
    };

    // Keeps the bytes of the last patch vertex upload (17 x 17 vertices of
    // 32 bytes); index lists are uploaded too.
    class VertexKeepingDevice : public GfxDeviceRecording
    {
    public:
        // Patch vertices are told apart by their size, 17 * 17 * 32 = 9248 bytes. The bytes are
        // copied, so they can be read after the upload, and the call still goes to the base class
        // to be recorded.
        void UpdateBuffer(GfxBuffer* buffer, GfxBufferMode mode, GfxBufferLabel label, size_t size, const void* data,
                          uint32_t flags) override
        {
            const uint8_t* bytes = static_cast<const uint8_t*>(data);
            if (bytes != nullptr && size == 17 * 17 * 32)
                lastUpload.assign(bytes, bytes + size);
            GfxDeviceRecording::UpdateBuffer(buffer, mode, label, size, data, flags);
        }
        std::vector<uint8_t> lastUpload;
    };

    // Four terrains meeting at one corner: a at the origin, b beside it in
    // +X, c in +Z, d diagonal to a.
    struct CornerFixture : TerrainRendererFixture
    {
        CornerFixture()
        {
            // Each terrain gets its own map here, because a sample raised in a shared one would
            // show up on all four.
            TerrainData* maps[4] = {&Data(false), &Data(false), &Data(false), &Data(false)};
            for (TerrainData* map : maps)
            {
                std::vector<float> flat(65 * 65, 0.0f);
                map->GetHeightmap().SetHeights(0, 0, 65, 65, flat.data(), false);
            }
            // One raised sample of d, next to the shared corner.
            const float raised = 0.5f;
            // Sample (1, 1) lies one step inside d on both axes. The maps of a, b and c do not
            // hold it, so their corner normals can match d's only by reading across the borders.
            maps[3]->GetHeightmap().SetHeights(1, 1, 1, 1, &raised, false);
            const Vector3f origins[4] = {Vector3f(0, 0, 0), Vector3f(64, 0, 0), Vector3f(0, 0, 64),
                                         Vector3f(64, 0, 64)};
            for (int i = 0; i < 4; ++i)
                renderers[i] = std::make_unique<TerrainRenderer>(0, PPtr<TerrainData>(maps[i]), origins[i]);
            // Neighbour slots are sides, not diagonals, so a has no direct link to d and must
            // reach it by way of b or c. Each link is set from both ends.
            TerrainRenderer& a = *renderers[0];
            TerrainRenderer& b = *renderers[1];
            TerrainRenderer& c = *renderers[2];
            TerrainRenderer& d = *renderers[3];
            // Left, top, right, bottom.
            a.SetNeighbors(nullptr, &c, &b, nullptr);
            b.SetNeighbors(&a, &d, nullptr, nullptr);
            c.SetNeighbors(nullptr, nullptr, &d, &a);
            d.SetNeighbors(&c, nullptr, nullptr, &b);
        }

        // The normal of one vertex of a level-0 patch as the renderer uploads it.
        Vector3f PatchNormal(int terrain, int patchX, int patchY, int vertexX, int vertexY)
        {
            QuadTreeNode* node = renderers[terrain]->GetNode(patchX, patchY, 0);
            // A zero normal cannot pass for a real one: it fails the tilt check for d and the
            // comparison for the others.
            if (node == nullptr)
                return Vector3f::zero;
            // A mask of 15 leaves all four edges unstitched. Both dirty flags are set so that the
            // patch is uploaded now and lastUpload holds this patch, not an earlier one.
            node->edgeMask = 15;
            node->flags |= QuadTreeNode::kVerticesDirty | QuadTreeNode::kIndicesDirty;
            renderers[terrain]->PrepareNodeBuffers(*node);
            // Vertices are stored column by column in 32-byte strides, with the normal after the
            // 12 bytes of position. Vertex (16, 16) is number 16 * 17 + 16 = 288, so its normal
            // starts at byte 9228 of 9248.
            const size_t at = size_t(vertexX * 17 + vertexY) * 32 + 12;
            Vector3f normal = Vector3f::zero;
            if (device.lastUpload.size() >= at + sizeof(normal))
                memcpy(&normal, device.lastUpload.data() + at, sizeof(normal));
            // The bytes have been copied by now, so the buffer can go back to the pool and the
            // node is left without one.
            renderers[terrain]->RemoveMesh(*node);
            return normal;
        }

        // Built before the renderers and destroyed after them, as their buffers live on this
        // device.
        VertexKeepingDevice device;
        ScopedGfxDeviceForTests scope{&device, &device};
        std::unique_ptr<TerrainRenderer> renderers[4];
    };
}

namespace
{
    // Step 3 on a camera, reading back the node renderers it queued.
    struct NodeRendererFixture : PatchBufferFixture
    {
        NodeRendererFixture()
        {
            // These three channels are what the patch's own vertices supply, so a draw with them
            // needs a single stream.
            channels.Bind(kShaderChannelVertex, kVertexCompVertex);
            channels.Bind(kShaderChannelNormal, kVertexCompNormal);
            channels.Bind(kShaderChannelTexCoord0, kVertexCompTexCoord);
            materials.push_back(NewTestObject<Norvo::Material>(true));
            materials.push_back(NewTestObject<Norvo::Material>(true));
        }
        // This body runs before the members and the base fixture are destroyed, so the queue is
        // emptied while the renderer, the materials and the device still exist.
        ~NodeRendererFixture() override { Queue().Clear(); }

        // A camera without a list of its own falls back to the scene's list. Clearing and reading
        // both go through here, so they work on the same list.
        IntermediateRenderers& Queue()
        {
            IntermediateRenderers* list = GetCameraIntermediateRenderers(camera);
            return list != nullptr ? *list : GetSceneIntermediateRenderers();
        }

        // The pointers still belong to the queue. Submit clears it first, so a result must not be
        // used after the next Submit and has to be fetched again.
        std::vector<QuadTreeNodeRenderer*> Queued()
        {
            std::vector<QuadTreeNodeRenderer*> queued;
            IntermediateRenderers& list = Queue();
            for (size_t i = 0; i < list.GetRendererCount(); ++i)
                if (QuadTreeNodeRenderer* node = dynamic_cast<QuadTreeNodeRenderer*>(list.GetSceneNodes()[i].renderer))
                    queued.push_back(node);
            return queued;
        }

        // The far corner of the map, high above: the whole map is one patch
        // unless maxLOD says otherwise.
        void Submit(TerrainRenderer& target, int maxLOD, float baseMapDistance)
        {
            // Without this the renderers of an earlier submission would still be counted. The
            // three steps below must keep their order, as each works on the node states left by
            // the one before.
            Queue().Clear();
            target.SelectLevels(Vector3f(1000, 1000, 1000), 1.0f, maxLOD, baseMapDistance);
            target.RenderStep2();
            // Layer 5, two-sided shadow casting (the true) and probe usage 1 are read back from
            // the queued renderers in the first test. Each near patch gets one renderer per entry
            // of materials, and each far patch gets one with base.
            target.RenderStep3(camera, 5, true, 1, nullptr, materials, base);
        }

        // The stream count of every draw, in order.
        std::vector<int> DrawnStreamCounts() const
        {
            std::vector<int> counts;
            for (const GfxDeviceRecording::Entry& entry : device.GetEntries())
            {
                if (std::string(entry.operation) != "DrawBuffers")
                    continue;
                std::stringstream arguments(entry.arguments);
                std::string field;
                // The loop leaves the third comma-separated argument in field, which is the stream
                // count: "a,b,2,c" gives 2.
                for (int i = 0; i < 3 && std::getline(arguments, field, ','); ++i) {}
                counts.push_back(std::stoi(field));
            }
            return counts;
        }

        Camera& camera = *NewTestObject<Camera>(true);
        ChannelAssigns channels;
        dynamic_array<Norvo::Material*> materials{kMemTempAlloc};
        Norvo::Material* base = NewTestObject<Norvo::Material>(true);
    };
}

SUITE(TerrainRendererTests)
{
    TEST_FIXTURE(NodeRendererFixture, Step3_QueuesOneRendererPerSplatMaterialNearAndTheBaseMapFar)
    {
        // Two indices are packed into one value, 3 in the low 16 bits and 5 in the high 16 bits,
        // which makes 327683. The test expects it back unchanged from each queued renderer.
        renderer.SetLightmapIndices(3u | (5u << 16));
        // Slot 1 is the one that comes back below as kDynamicLightmap.
        renderer.SetLightmapScaleOffset(1, Vector4f(2.0f, 2.0f, 0.5f, 0.5f));
        struct Case
        {
            // At distance 0 even the nearest patch counts as far and gets the base map. At the
            // largest float it counts as near and gets both splat materials, in list order.
            float baseMapDistance;
            std::vector<Norvo::Material*> drawnWith;
        } cases[] = {{0.0f, {base}}, {std::numeric_limits<float>::max(), {materials[0], materials[1]}}};
        for (const Case& c : cases)
        {
            Submit(renderer, 2, c.baseMapDistance);
            const std::vector<QuadTreeNodeRenderer*> queued = Queued();
            REQUIRE CHECK_EQUAL(c.drawnWith.size(), queued.size());
            for (size_t i = 0; i < queued.size(); ++i)
            {
                CHECK_EQUAL(c.drawnWith[i]->GetInstanceID(), queued[i]->GetMaterial(0).GetInstanceID());
                // With maxLOD 2 the whole map is the root patch, so both splat renderers point at
                // the same node.
                CHECK(queued[i]->GetNode() == &renderer.Root());
                CHECK_EQUAL(5, queued[i]->GetLayer());
                CHECK_EQUAL(int(kShadowCastingTwoSided), int(queued[i]->GetShadowCastingMode()));
                CHECK_EQUAL(1, queued[i]->GetReflectionProbeUsage());
                CHECK_EQUAL(3u | (5u << 16), queued[i]->GetLightmapIndices().AsUInt32());
                CHECK(queued[i]->GetLightmapST(kDynamicLightmap) == Vector4f(2.0f, 2.0f, 0.5f, 0.5f));
            }
        }
    }

    TEST_FIXTURE(NodeRendererFixture, NodeRenderer_FirstDrawMakesBothBuffersAndBindsOneStream)
    {
        Submit(renderer, 2, 0.0f);
        const std::vector<QuadTreeNodeRenderer*> queued = Queued();
        REQUIRE CHECK_EQUAL(1u, queued.size());
        QuadTreeNode& root = renderer.Root();
        // Selecting and queueing allocate nothing. A patch that is queued but not drawn costs no
        // buffer.
        CHECK(root.vertexBuffer == nullptr && root.indexBuffer == nullptr);
        // The terrain has no neighbours, so no edge is stitched and all four bits stay set.
        CHECK_EQUAL(15, root.edgeMask);

        queued[0]->Render(0, channels);
        CHECK(root.vertexBuffer != nullptr && root.indexBuffer != nullptr);
        CHECK_EQUAL(0, root.flags & (QuadTreeNode::kVerticesDirty | QuadTreeNode::kIndicesDirty));
        CHECK(DrawnStreamCounts() == std::vector<int>({1}));
        // 16 * 16 quads of two triangles give 1536 indices, over 17 * 17 = 289 vertices.
        CHECK_EQUAL(1536u, root.indexCount);
        CHECK_EQUAL(289u, root.vertexCount);

        // The same patch drawn the next frame keeps its buffers.
        Submit(renderer, 2, 0.0f);
        REQUIRE CHECK_EQUAL(1u, Queued().size());
        Queued()[0]->Render(0, channels);
        CHECK_EQUAL(1u, device.CountOf("CreateVertexBuffer"));
        // One upload for the vertices and one for the indices, both from the first draw. The
        // second draw adds none, because the dirty flags are clear.
        CHECK_EQUAL(2u, device.CountOf("UpdateBuffer"));
        CHECK_EQUAL(2u, device.CountOf("DrawBuffers"));
    }

    TEST_FIXTURE(NodeRendererFixture, Step3_ASplitPatchGivesItsBufferBackBeforeTheChildrenDraw)
    {
        // Pending errors refine as far as maxLOD allows.
        TerrainRenderer pending(0, PPtr<TerrainData>(&Data(true)), Vector3f(0, 0, 0));
        Submit(pending, 2, 0.0f);
        REQUIRE CHECK_EQUAL(1u, Queued().size());
        Queued()[0]->Render(0, channels);
        GfxBuffer* rootBuffer = pending.Root().vertexBuffer;
        REQUIRE CHECK(rootBuffer != nullptr);

        // Lowering maxLOD to 1 splits the root into its four children. The root's buffer is
        // already pooled when Submit returns, so the first child to draw can take it.
        Submit(pending, 1, 0.0f);
        CHECK(pending.Root().vertexBuffer == nullptr);
        CHECK_EQUAL(1u, pending.GetPooledVertexBufferCount());
        const std::vector<QuadTreeNodeRenderer*> queued = Queued();
        REQUIRE CHECK_EQUAL(4u, queued.size());
        queued[0]->Render(0, channels);
        CHECK(queued[0]->GetNode()->vertexBuffer == rootBuffer);
        // Still one creation in total: the child refills the root's old buffer instead of making a
        // second one.
        CHECK_EQUAL(1u, device.CountOf("CreateVertexBuffer"));

        // Back to the root: the drawn child's buffer returns to the pool.
        Submit(pending, 2, 0.0f);
        CHECK(pending.GetNode(0, 0, 1)->vertexBuffer == nullptr);
        CHECK_EQUAL(1u, pending.GetPooledVertexBufferCount());
    }

    TEST_FIXTURE(NodeRendererFixture, NodeRenderer_ASecondaryMeshAddsItsStreamsAfterThePatch)
    {
        Mesh* colors = NewTestObject<Mesh>(true);
        // The same indices address both streams, so the mesh has 289 vertices like the patch.
        std::vector<Vector3f> positions(289, Vector3f(0, 0, 0));
        std::vector<ColorRGBA32> tints(289, ColorRGBA32(255, 0, 0, 255));
        colors->SetVertices(positions.data(), positions.size());
        colors->SetColors(tints.data(), tints.size());
        Submit(renderer, 2, 0.0f);
        REQUIRE CHECK_EQUAL(1u, Queued().size());
        // A copy is extended so that the fixture's channels stay without colour for the last draw,
        // which must go back to one stream.
        ChannelAssigns withColor = channels;
        withColor.Bind(kShaderChannelColor, kVertexCompColor);
        Queued()[0]->RenderWithSecondaryMesh(withColor, colors);
        Queued()[0]->RenderWithSecondaryMesh(withColor, nullptr);
        // Without the mesh, the colour comes from the device's default stream.
        CHECK(DrawnStreamCounts() == std::vector<int>({2, 2}));
        Queued()[0]->Render(0, channels);
        CHECK(DrawnStreamCounts() == std::vector<int>({2, 2, 1}));
    }

    TEST_FIXTURE(NodeRendererFixture, PatchVertices_BesideANeighbourDroppedSinceTheCullReadTheBorder)
    {
        std::unique_ptr<TerrainRenderer> right(new TerrainRenderer(0, PPtr<TerrainData>(&data), Vector3f(64, 0, 0)));
        renderer.SetNeighbors(nullptr, nullptr, right.get(), nullptr);
        Submit(renderer, 2, 0.0f);
        REQUIRE CHECK_EQUAL(1u, Queued().size());
        // The neighbour disappears between the cull and the first draw. The vertices are built
        // during that draw, and their border normals would read the neighbour's samples, so the
        // link has to be gone by then.
        right.reset();
        Queued()[0]->Render(0, channels);
        CHECK(renderer.Root().vertexBuffer != nullptr);
        CHECK_EQUAL(1u, device.CountOf("DrawBuffers"));
    }

    TEST(NodeRendererPool_OutlivesItsLastQueuedRenderer)
    {
        QuadTreeNodeRenderer* queued = new QuadTreeNodeRenderer();
        REQUIRE CHECK(queued != nullptr);
        // Taken after the allocation, so it includes the queued renderer and must fall by exactly
        // one when that is deleted.
        const size_t live = QuadTreeNodeRenderer::GetLiveCount();
        // Shut-down while a renderer is still queued: no new ones, and the
        // queued one is still freed into live memory.
        QuadTreeNodeRenderer::StaticDestroy();
        // After shut-down the new expression yields null instead of an object, so code that
        // creates node renderers has to check the result.
        CHECK(new QuadTreeNodeRenderer() == nullptr);
        delete queued;
        CHECK_EQUAL(live - 1, QuadTreeNodeRenderer::GetLiveCount());
        // The pool is static and shared with the other tests, so it has to be brought back before
        // this one ends.
        QuadTreeNodeRenderer::StaticInitialize();
        QuadTreeNodeRenderer* next = new QuadTreeNodeRenderer();
        CHECK(next != nullptr);
        delete next;
    }

    TEST_FIXTURE(NodeRendererFixture, NodeRenderer_OfADestroyedTerrainRendererDrawsNothing)
    {
        std::unique_ptr<TerrainRenderer> gone(new TerrainRenderer(0, PPtr<TerrainData>(&data), Vector3f(0, 0, 0)));
        Submit(*gone, 2, 0.0f);
        const std::vector<QuadTreeNodeRenderer*> queued = Queued();
        REQUIRE CHECK_EQUAL(1u, queued.size());
        // The queue outlives the terrain renderer here. The queued renderer must then report null
        // and leave its draw early, before it makes a buffer or touches its node.
        gone.reset();
        CHECK(queued[0]->GetTerrainRenderer() == nullptr);
        queued[0]->Render(0, channels);
        CHECK_EQUAL(0u, device.CountOf("DrawBuffers"));
        CHECK_EQUAL(0u, device.CountOf("CreateVertexBuffer"));
    }

    TEST_FIXTURE(TerrainRendererFixture, MaximumLOD_BoundsTheCutOfPendingErrors)
    {
        TerrainData& data = Data(true);
        TerrainRenderer renderer(0, PPtr<TerrainData>(&data), Vector3f(0, 0, 0));
        REQUIRE CHECK_EQUAL(2, renderer.GetLevels());
        CHECK_EQUAL(21u, renderer.GetNodes().size());
        CHECK_EQUAL(2, renderer.Root().level);
        // Values outside the range of levels act like the nearest end: -1 gives the same cut as 0,
        // and 7 the same as 2, the root alone. One renderer serves every case, so a new selection
        // must not depend on the previous cut.
        struct Case
        {
            int maxLOD;
            std::vector<int> rendered;
        } cases[] = {{-1, {16, 0, 0}}, {0, {16, 0, 0}}, {1, {0, 4, 0}}, {2, {0, 0, 1}}, {7, {0, 0, 1}}};
        for (const Case& c : cases)
        {
            renderer.SelectLevels(Vector3f(1000, 1000, 1000), 1.0f, c.maxLOD, 0.0f);
            CHECK(RenderedPerLevel(renderer) == c.rendered);
        }
    }

    TEST_FIXTURE(TerrainRendererFixture, CameraInsideAPatch_RefinesItAndTransitionsStayOneLevel)
    {
        TerrainData& data = Data(false);
        TerrainRenderer renderer(0, PPtr<TerrainData>(&data), Vector3f(0, 0, 0));
        // Flat ground has no error: only a patch holding the camera refines.
        const Vector3f inside = renderer.GetNode(0, 0, 0)->worldBounds.GetCenter();
        // The root and the level-1 patch at (0, 0) hold the camera and split, while the other
        // three level-1 patches, (1, 1) among them, are drawn whole.
        renderer.SelectLevels(inside, 100.0f, 0, 0.0f);
        CHECK_EQUAL(int(QuadTreeNode::kRendered), renderer.GetNode(0, 0, 0)->state);
        CHECK_EQUAL(int(QuadTreeNode::kRendered), renderer.GetNode(1, 1, 1)->state);
        renderer.RenderStep2();
        CHECK_EQUAL(0, SteepTransitions(renderer));
        // A single terrain: its outer edges are never stitched.
        CHECK_EQUAL(15, renderer.CalculateEdgeMask(*renderer.GetNode(0, 0, 0)));
        // (1, 0, 0) stitches its right edge, where the coarser (1, 0, 1) draws,
        // and keeps its left one beside the finest patch.
        const int mask = renderer.CalculateEdgeMask(*renderer.GetNode(1, 0, 0));
        // A clear bit marks a stitched edge; bit 1 is the left side and bit 2 the right. The right
        // neighbour (2, 0, 0) is hidden under (1, 0, 1), one level coarser, so bit 2 is cleared.
        CHECK_EQUAL(0, mask & 2);
        CHECK_EQUAL(1, mask & 1);
    }

    TEST_FIXTURE(TerrainRendererFixture, BaseMapDistance_ExactlyAtItDrawsTheBaseMap)
    {
        TerrainData& data = Data(false);
        TerrainRenderer renderer(0, PPtr<TerrainData>(&data), Vector3f(0, 0, 0));
        const AABB& bounds = renderer.Root().worldBounds;
        // The camera is 10 units outside the low x face and centred on the other two axes, so its
        // distance to the box is exactly 10.
        const Vector3f camera(bounds.GetMin().x - 10.0f, bounds.GetCenter().y, bounds.GetCenter().z);
        struct Case
        {
            // The comparison is strict: a patch 10 units away is far at a distance of 10 and near
            // at 10.5.
            float distance;
            bool nearBy;
        } cases[] = {{10.0f, false}, {10.5f, true}, {std::numeric_limits<float>::max(), true}, {0.0f, false}};
        for (const Case& c : cases)
        {
            renderer.SelectLevels(camera, 1.0f, 2, c.distance);
            REQUIRE CHECK_EQUAL(int(QuadTreeNode::kRendered), renderer.Root().state);
            CHECK_EQUAL(c.nearBy, (renderer.Root().flags & QuadTreeNode::kNear) != 0);
        }
    }

    TEST_FIXTURE(TerrainRendererFixture, SideBySideTerrains_StitchAndSplitAPatchTwoLevelsCoarser)
    {
        // With the same camera and maxLOD, the pending errors take the left terrain down to its 16
        // finest patches while the flat right one stays a single root, two levels coarser along
        // the shared border.
        TerrainData& fine = Data(true);
        TerrainData& coarse = Data(false);
        TerrainRenderer left(0, PPtr<TerrainData>(&fine), Vector3f(0, 0, 0));
        TerrainRenderer right(0, PPtr<TerrainData>(&coarse), Vector3f(64, 0, 0));
        left.SetNeighbors(nullptr, nullptr, &right, nullptr);
        right.SetNeighbors(&left, nullptr, nullptr, nullptr);
        left.SelectLevels(Vector3f(1000, 1000, 1000), 1.0f, 0, 0.0f);
        right.SelectLevels(Vector3f(1000, 1000, 1000), 1.0f, 0, 0.0f);
        REQUIRE CHECK_EQUAL(int(QuadTreeNode::kRendered), right.Root().state);

        // Both terrains select their levels before either runs this step, because it compares a
        // terrain's patches with the neighbour's current states.
        left.RenderStep2();
        right.RenderStep2();
        // The right terrain's root splits: its halves now sit one level
        // coarser than the left terrain's border patches.
        CHECK_EQUAL(int(QuadTreeNode::kSplit), right.Root().state);
        CHECK(RenderedPerLevel(right) == std::vector<int>({0, 4, 0}));
        CHECK_EQUAL(0, SteepTransitions(left));
        CHECK_EQUAL(0, SteepTransitions(right));
        // The left border patch stitches its right edge only; the right
        // terrain's patch sees finer patches on its left.
        CHECK_EQUAL(1 | 4 | 8, left.CalculateEdgeMask(*left.GetNode(3, 1, 0)));
        // The finer side does the stitching. A patch beside finer ones keeps its full edge, so the
        // mask stays 15.
        CHECK_EQUAL(15, right.CalculateEdgeMask(*right.GetNode(0, 0, 1)));
        CHECK_EQUAL(15, left.CalculateEdgeMask(*left.GetNode(2, 1, 0)));
    }

    TEST_FIXTURE(TerrainRendererFixture, NodeLookup_CrossesOneNeighbourAndNoFurther)
    {
        TerrainData& data = Data(false);
        TerrainRenderer a(0, PPtr<TerrainData>(&data), Vector3f(0, 0, 0));
        TerrainRenderer b(0, PPtr<TerrainData>(&data), Vector3f(64, 0, 0));
        a.SetNeighbors(nullptr, nullptr, &b, nullptr);
        TerrainRenderer* owner = nullptr;
        // Columns of a run from 0 to 3, so column 4 is one step past its right edge and becomes
        // column 0 of b, in the same row.
        QuadTreeNode* found = a.GetNodeAndRenderer(4, 2, 0, owner);
        REQUIRE CHECK(found != nullptr);
        CHECK(owner == &b);
        CHECK_EQUAL(0, found->x);
        CHECK_EQUAL(2, found->y);
        // Column 5 is two steps past the edge and is not found, although b has a patch there. The
        // next three fail for want of a left neighbour, a level above the root's 2 and a level
        // below 0.
        CHECK(a.GetNode(5, 2, 0) == nullptr);
        CHECK(a.GetNode(-1, 2, 0) == nullptr);
        CHECK(a.GetNode(0, 0, 3) == nullptr);
        CHECK(a.GetNode(0, 0, -1) == nullptr);
    }

    // The corner vertex is one point of the world on all four terrains: each
    // reads the same samples around it, the diagonal terrain's included.
    TEST_FIXTURE(CornerFixture, CornerNormals_ReachTheDiagonalNeighbour_AndAgreeOnAllFourTerrains)
    {
        // The four calls name the same world point (64, 64): on a, patch 3 and vertex 16 give
        // sample 3 * 16 + 16 = 64 on each axis, and on d it is sample 0.
        const Vector3f a = PatchNormal(0, 3, 3, 16, 16);
        const Vector3f b = PatchNormal(1, 0, 3, 0, 16);
        const Vector3f c = PatchNormal(2, 3, 0, 16, 0);
        const Vector3f d = PatchNormal(3, 0, 0, 0, 0);
        // The raised sample tilts the corner away from it, towards -X and -Z.
        CHECK(d.y < 0.999f && d.x < 0.0f && d.z < 0.0f);
        for (const Vector3f& other : {a, b, c})
        {
            CHECK_CLOSE(d.x, other.x, 1e-5f);
            CHECK_CLOSE(d.y, other.y, 1e-5f);
            CHECK_CLOSE(d.z, other.z, 1e-5f);
        }
    }

    // Drawing a node, hiding it and drawing it again.
    TEST_FIXTURE(PatchBufferFixture, PatchBuffers_ArePooledAndIndexListsSharedPerMask)
    {
        QuadTreeNode* node = renderer.GetNode(1, 2, 0);
        REQUIRE CHECK(node != nullptr);

        // No cull runs in this test, so the mask that RenderStep2 and RenderStep3 would settle is
        // set by hand.
        node->edgeMask = 15;
        renderer.PrepareNodeBuffers(*node);
        CHECK(node->vertexBuffer != nullptr);
        CHECK_EQUAL(289u, node->vertexCount);
        CHECK_EQUAL(32u, node->vertexStride);
        CHECK_EQUAL(1536u, node->indexCount);
        GfxBuffer* vertices = node->vertexBuffer;
        GfxBuffer* fullEdges = node->indexBuffer;

        // Hidden, then drawn again: the pooled buffer comes back, refilled.
        renderer.RemoveMesh(*node);
        CHECK(node->vertexBuffer == nullptr);
        CHECK_EQUAL(1u, renderer.GetPooledVertexBufferCount());
        renderer.PrepareNodeBuffers(*node);
        CHECK(node->vertexBuffer == vertices);
        CHECK_EQUAL(0u, renderer.GetPooledVertexBufferCount());
        CHECK_EQUAL(1u, device.CountOf("CreateVertexBuffer"));
        // Vertices twice, the shared list once.
        CHECK_EQUAL(3u, device.CountOf("UpdateBuffer"));

        // A new mask swaps the shared list only.
        node->edgeMask = 0;
        // The flag goes along with the new mask so that the index list is chosen again. The
        // vertices are not marked and must stay as they are.
        node->flags |= QuadTreeNode::kIndicesDirty;
        renderer.PrepareNodeBuffers(*node);
        CHECK(node->vertexBuffer == vertices);
        CHECK(node->indexBuffer != fullEdges);
        // A stitched edge joins its 16 border segments into 8 and loses 8 triangles. Four such
        // edges drop 4 * 8 * 3 = 96 indices: 1536 - 96 = 1440.
        CHECK_EQUAL(1440u, node->indexCount);
        unsigned int count = 0;
        // The list for mask 15 is kept although no node uses it now, so asking again returns the
        // same buffer and the creation count stays at two.
        CHECK(renderer.GetPatchIndexBuffer(15, &count) == fullEdges);
        CHECK_EQUAL(1536u, count);
        CHECK_EQUAL(2u, device.CountOf("CreateIndexBuffer"));

        // Dirty vertices give the buffer back and take one again.
        node->flags |= QuadTreeNode::kVerticesDirty;
        // The old buffer goes to the pool before a new one is requested, so the node gets the same
        // one back and nothing is created.
        renderer.PrepareNodeBuffers(*node);
        CHECK(node->vertexBuffer == vertices);
        CHECK_EQUAL(1u, device.CountOf("CreateVertexBuffer"));
        CHECK_EQUAL(0, node->flags & (QuadTreeNode::kVerticesDirty | QuadTreeNode::kIndicesDirty));
    }

    TEST_FIXTURE(PatchBufferFixture, UnloadFromGfxDevice_EmptiesThePoolAndDrawingRefillsIt)
    {
        QuadTreeNode* drawn = renderer.GetNode(0, 0, 0);
        QuadTreeNode* hidden = renderer.GetNode(3, 3, 0);
        REQUIRE CHECK(drawn != nullptr && hidden != nullptr);
        drawn->edgeMask = 15;
        hidden->edgeMask = 15;
        renderer.PrepareNodeBuffers(*drawn);
        renderer.PrepareNodeBuffers(*hidden);
        renderer.RemoveMesh(*hidden);
        REQUIRE CHECK_EQUAL(1u, renderer.GetPooledVertexBufferCount());

        renderer.UnloadFromGfxDevice();
        CHECK_EQUAL(0u, renderer.GetPooledVertexBufferCount());
        // Two vertex buffers, one held by the drawn node and one in the pool, and the single index
        // list both nodes shared.
        CHECK_EQUAL(3u, device.CountOf("DeleteBuffer"));
        for (const QuadTreeNode& node : renderer.GetNodes())
        {
            CHECK(node.vertexBuffer == nullptr && node.indexBuffer == nullptr);
            // 6 is the two dirty bits together. They are set on every node, drawn before or not,
            // so that the next draw fills its buffers afresh.
            CHECK_EQUAL(QuadTreeNode::kVerticesDirty | QuadTreeNode::kIndicesDirty, int(node.flags & 6));
        }

        renderer.PrepareNodeBuffers(*drawn);
        CHECK(drawn->vertexBuffer != nullptr && drawn->indexBuffer != nullptr);
        // Two vertex buffers from before the unload and one after it. The index list is likewise
        // made a second time, as the shared lists were deleted too.
        CHECK_EQUAL(3u, device.CountOf("CreateVertexBuffer"));
        CHECK_EQUAL(2u, device.CountOf("CreateIndexBuffer"));
    }

    TEST_FIXTURE(TerrainRendererFixture, RemoveMesh_WithoutAVertexBufferOnlyClearsTheDirtyFlags)
    {
        TerrainData& data = Data(false);
        TerrainRenderer renderer(0, PPtr<TerrainData>(&data), Vector3f(0.0f, 0.0f, 0.0f));
        QuadTreeNode* node = renderer.GetNode(0, 0, 0);
        REQUIRE CHECK(node != nullptr);
        node->flags = QuadTreeNode::kNear | QuadTreeNode::kVerticesDirty | QuadTreeNode::kIndicesDirty;
        // With no vertex buffer there is nothing to give back, so the pool must stay empty and not
        // gain a null entry. kNear belongs to level selection and has to survive.
        renderer.RemoveMesh(*node);
        CHECK_EQUAL(int(QuadTreeNode::kNear), int(node->flags));
        CHECK_EQUAL(0u, renderer.GetPooledVertexBufferCount());
    }
}
