#include <UnitTest++/UnitTest++.h>
#include "Runtime/GfxDevice/testing/GfxDeviceRecording.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainRenderer.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include <limits>
#include <vector>

namespace
{
    // Maps of 65 samples: two levels above the finest, 16 + 4 + 1 patches.
    struct TerrainRendererFixture : TestFixtureBase
    {
        TerrainData& Data(bool pendingErrors)
        {
            TerrainData& data = *NewTestObject<TerrainData>(true);
            Heightmap& map = data.GetHeightmap();
            map.SetResolution(65);
            map.SetSize(Vector3f(64.0f, 10.0f, 64.0f));
            // Delayed edits leave every patch's error pending (+infinity).
            if (pendingErrors)
            {
                std::vector<float> heights(65 * 65, 0.25f);
                map.SetHeights(0, 0, 65, 65, heights.data(), true);
            }
            return data;
        }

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
                    if (n == nullptr || n->state != QuadTreeNode::kHidden)
                        continue;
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
        GfxDeviceRecording device;
        ScopedGfxDeviceForTests scope{&device, &device};
        TerrainData& data = Data(false);
        TerrainRenderer renderer{0, PPtr<TerrainData>(&data), Vector3f(0.0f, 0.0f, 0.0f)};
    };
}

SUITE(TerrainRendererTests)
{
    TEST_FIXTURE(TerrainRendererFixture, MaximumLOD_BoundsTheCutOfPendingErrors)
    {
        TerrainData& data = Data(true);
        TerrainRenderer renderer(0, PPtr<TerrainData>(&data), Vector3f(0, 0, 0));
        REQUIRE CHECK_EQUAL(2, renderer.GetLevels());
        CHECK_EQUAL(21u, renderer.GetNodes().size());
        CHECK_EQUAL(2, renderer.Root().level);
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
        CHECK_EQUAL(0, mask & 2);
        CHECK_EQUAL(1, mask & 1);
    }

    TEST_FIXTURE(TerrainRendererFixture, BaseMapDistance_ExactlyAtItDrawsTheBaseMap)
    {
        TerrainData& data = Data(false);
        TerrainRenderer renderer(0, PPtr<TerrainData>(&data), Vector3f(0, 0, 0));
        const AABB& bounds = renderer.Root().worldBounds;
        const Vector3f camera(bounds.GetMin().x - 10.0f, bounds.GetCenter().y, bounds.GetCenter().z);
        struct Case
        {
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
        TerrainData& fine = Data(true);
        TerrainData& coarse = Data(false);
        TerrainRenderer left(0, PPtr<TerrainData>(&fine), Vector3f(0, 0, 0));
        TerrainRenderer right(0, PPtr<TerrainData>(&coarse), Vector3f(64, 0, 0));
        left.SetNeighbors(nullptr, nullptr, &right, nullptr);
        right.SetNeighbors(&left, nullptr, nullptr, nullptr);
        left.SelectLevels(Vector3f(1000, 1000, 1000), 1.0f, 0, 0.0f);
        right.SelectLevels(Vector3f(1000, 1000, 1000), 1.0f, 0, 0.0f);
        REQUIRE CHECK_EQUAL(int(QuadTreeNode::kRendered), right.Root().state);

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
        QuadTreeNode* found = a.GetNodeAndRenderer(4, 2, 0, owner);
        REQUIRE CHECK(found != nullptr);
        CHECK(owner == &b);
        CHECK_EQUAL(0, found->x);
        CHECK_EQUAL(2, found->y);
        CHECK(a.GetNode(5, 2, 0) == nullptr);
        CHECK(a.GetNode(-1, 2, 0) == nullptr);
        CHECK(a.GetNode(0, 0, 3) == nullptr);
        CHECK(a.GetNode(0, 0, -1) == nullptr);
    }

    // Drawing a node, hiding it and drawing it again.
    TEST_FIXTURE(PatchBufferFixture, PatchBuffers_ArePooledAndIndexListsSharedPerMask)
    {
        QuadTreeNode* node = renderer.GetNode(1, 2, 0);
        REQUIRE CHECK(node != nullptr);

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
        node->flags |= QuadTreeNode::kIndicesDirty;
        renderer.PrepareNodeBuffers(*node);
        CHECK(node->vertexBuffer == vertices);
        CHECK(node->indexBuffer != fullEdges);
        CHECK_EQUAL(1440u, node->indexCount);
        unsigned int count = 0;
        CHECK(renderer.GetPatchIndexBuffer(15, &count) == fullEdges);
        CHECK_EQUAL(1536u, count);
        CHECK_EQUAL(2u, device.CountOf("CreateIndexBuffer"));

        // Dirty vertices give the buffer back and take one again.
        node->flags |= QuadTreeNode::kVerticesDirty;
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
        CHECK_EQUAL(3u, device.CountOf("DeleteBuffer"));
        for (const QuadTreeNode& node : renderer.GetNodes())
        {
            CHECK(node.vertexBuffer == nullptr && node.indexBuffer == nullptr);
            CHECK_EQUAL(QuadTreeNode::kVerticesDirty | QuadTreeNode::kIndicesDirty, int(node.flags & 6));
        }

        renderer.PrepareNodeBuffers(*drawn);
        CHECK(drawn->vertexBuffer != nullptr && drawn->indexBuffer != nullptr);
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
        renderer.RemoveMesh(*node);
        CHECK_EQUAL(int(QuadTreeNode::kNear), int(node->flags));
        CHECK_EQUAL(0u, renderer.GetPooledVertexBufferCount());
    }
}
