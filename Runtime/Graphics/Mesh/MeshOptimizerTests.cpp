/*
 * Tests the reordering kernels on small hand-made lists, then the mesh-level functions on real
 * meshes. The kernel tests compare exact output orders and cache counters, so they pin down
 * tie-breaking and eviction as well as the set of triangles. The mesh tests set vertices, indices,
 * weights or blend shapes, run the reordering and read the mesh back. Values such as a distinct x
 * offset or bone index serve as tags that show which old vertex ended up where.
 */
#include <UnitTest++/UnitTest++.h>

#include <vector>
#include "Runtime/Graphics/Mesh/MeshOptimizer.h"
#include "Runtime/Graphics/Mesh/MeshTestFixture.h"
#include "Runtime/Testing/NativeTestReporter.h"

namespace
{
    // Takes either kind of optimiser and picks the call by which method the type has. The hit and
    // miss counters belong to the optimizer object and are not reset here, so a test that checks
    // them needs a fresh object.
    template<typename Optimizer>
    std::vector<uint32_t> Reorder(Optimizer& optimizer, const std::vector<uint32_t>& src, uint32_t vertexCount)
    {
        // Static, so the pointer left in the optimizer stays valid after the return. The entries
        // are shared by all calls with the same optimizer type, hence the reset to -1 each time.
        static int entries[16];
        for (int& e : entries)
            e = -1;
        optimizer.cacheEntries = entries;
        std::vector<uint32_t> dst(src.size(), 0);
        if constexpr (requires { optimizer.OptimizeTriangles(nullptr, 0u, nullptr, 0u); })
            optimizer.OptimizeTriangles(dst.data(), vertexCount, src.data(), uint32_t(src.size() / 3));
        else
            optimizer.DeOptimizeTriangles(dst.data(), vertexCount, src.data(), uint32_t(src.size() / 3));
        return dst;
    }

    dynamic_array<uint32_t> ListOf(std::initializer_list<uint32_t> values)
    {
        dynamic_array<uint32_t> list(kMemTempAlloc);
        for (uint32_t v : values)
            list.push_back(v);
        return list;
    }

    // dx tags the entry, so that it can be recognised after sorting has moved it.
    BlendShapeVertex ShapeVertex(uint32_t index, float dx)
    {
        return {{dx, 0, 0}, {0, 0, 0}, {0, 0, 0}, index};
    }
}

namespace
{
    // A mesh built from triangles and loose vertices, with one blend shape.
    class Fixture : public MeshFixture
    {
    public:
        Fixture() : m_Mesh(NewMesh()) { m_Mesh->SetSubMeshCount(1, true); }

        // Adds three new vertices each time, even for equal positions, so triangles never share an
        // index. The indices are 16 bits wide. Nothing reaches m_Mesh until the test hands the
        // arrays over.
        void AddTriangle(const Vector3f& a, const Vector3f& b, const Vector3f& c)
        {
            const uint16_t n = uint16_t(m_Vertices.size());
            m_Vertices.push_back(a);
            m_Vertices.push_back(b);
            m_Vertices.push_back(c);
            m_Indices.push_back(n);
            m_Indices.push_back(uint16_t(n + 1));
            m_Indices.push_back(uint16_t(n + 2));
        }
        void AddBlendShapeVertex(const Vector3f& position, int index)
        {
            // The first call opens the shape and later calls extend it, so the fixture has at most
            // one shape, covering all entries.
            if (m_BlendShapes.shapes.empty())
                m_BlendShapes.shapes.push_back(BlendShape{uint32_t(m_BlendShapes.vertices.size()), 0, false, false});
            BlendShapeVertex vertex = {{position.x, position.y, position.z}, {0, 0, 0}, {0, 0, 0}, uint32_t(index)};
            m_BlendShapes.vertices.push_back(vertex);
            ++m_BlendShapes.shapes.back().vertexCount;
        }

        Mesh* m_Mesh;
        dynamic_array<Vector3f> m_Vertices{kMemDynamicArray};
        dynamic_array<uint16_t> m_Indices{kMemDynamicArray};
        BlendShapeData m_BlendShapes;
    };
}


SUITE(MeshOptimizerTests)
{
    TEST(OneTriangle_IsEmittedUnchanged_ByBoth)
    {
        std::vector<uint32_t> tri = {2, 0, 1};
        VertexCacheOptimizer<unsigned int, 16> optimizer;
        VertexCacheDeOptimizer<unsigned int, 16> deOptimizer;
        CHECK(Reorder(optimizer, tri, 3) == tri);
        CHECK(Reorder(deOptimizer, tri, 3) == tri);
        // The cache starts empty, so all three corners miss.
        CHECK_EQUAL(3, optimizer.misses);
        CHECK_EQUAL(0, optimizer.hits);
    }

    TEST(Ties_GoToTheLowestTriangle_ForTheOptimiser_AndTheHighest_ForTheDeOptimiser)
    {
        // After the first triangle every other one shares exactly one vertex.
        std::vector<uint32_t> src = {0, 1, 2, 0, 3, 4, 1, 5, 6, 2, 7, 8};
        VertexCacheOptimizer<unsigned int, 16> optimizer;
        // With 0, 1 and 2 cached, the other three triangles each score 2, and the strict
        // comparison keeps the lowest. Each brings one hit and two misses: 3 hits and 9 misses in
        // all. Only 9 vertices exist, so none leaves the 16 entries.
        CHECK(Reorder(optimizer, src, 9) == src);
        CHECK_EQUAL(3, optimizer.hits);
        CHECK_EQUAL(12, optimizer.hits + optimizer.misses);

        VertexCacheDeOptimizer<unsigned int, 16> deOptimizer;
        std::vector<uint32_t> deOptimised = Reorder(deOptimizer, src, 9);
        // Triangle 0 still comes first, because a score of 1 ends the scan at once. After that the
        // remaining triangles tie at 2 and are taken from the back.
        CHECK((deOptimised == std::vector<uint32_t>{0, 1, 2, 2, 7, 8, 1, 5, 6, 0, 3, 4}));
        CHECK_EQUAL(12, deOptimizer.hits + deOptimizer.misses);
    }

    TEST(CacheEviction_ClearsTheLeavingVertex)
    {
        // The de-optimiser takes uncached triangles in order: after 18 distinct
        // vertices 0 and 1 have left, and 0 entering pushes 2 out.
        std::vector<uint32_t> src;
        for (uint32_t v = 0; v < 18; ++v)
            src.push_back(v);
        // The seventh triangle finds 2 to 17 in the cache and scores 2 for its corner 2. By the
        // time that corner is inserted it has been evicted too, so all 21 insertions miss. A flag
        // left set for an evicted vertex would show up as a hit.
        src.insert(src.end(), {0, 1, 2});
        VertexCacheDeOptimizer<unsigned int, 16> deOptimizer;
        CHECK(Reorder(deOptimizer, src, 18) == src);
        CHECK_EQUAL(21, deOptimizer.misses);
        CHECK_EQUAL(0, deOptimizer.hits);
    }

    TEST(ReorderKernels_RemoveUnusedVertices_AndTheirShapeEntries)
    {
        // Four vertices, one triangle uses 2, 0, 3; vertex 1 and its shape entry go.
        SubMeshTriangles submeshes;
        submeshes.push_back(ListOf({2, 0, 3}));
        dynamic_array<uint32_t> oldToNew(kMemTempAlloc), newToOld(kMemTempAlloc);
        // Gives oldToNew {1, kNoVertex, 0, 2} and newToOld {2, 0, 3}.
        CHECK(ReorderVertexIndices(submeshes, 4, oldToNew, newToOld));
        CHECK_EQUAL(3u, newToOld.size());
        CHECK_EQUAL(2u, newToOld[0]);
        CHECK_EQUAL(0u, newToOld[1]);
        CHECK_EQUAL(3u, newToOld[2]);
        CHECK_EQUAL(0u, submeshes[0][0]);
        CHECK_EQUAL(2u, submeshes[0][2]);

        dynamic_array<BoneInfluence> influences(kMemTempAlloc);
        // The bone index equals the old vertex number, so the checks below read as new slot to old
        // vertex.
        for (int v = 0; v < 4; ++v)
            influences.push_back({{1, 0, 0, 0}, {v, 0, 0, 0}});
        RemapBoneInfluences(influences, newToOld);
        CHECK_EQUAL(3u, influences.size());
        CHECK_EQUAL(2, influences[0].boneIndex[0]);
        CHECK_EQUAL(3, influences[2].boneIndex[0]);

        dynamic_array<BlendShapeVertex> vertices(kMemTempAlloc);
        dynamic_array<BlendShape> shapes(kMemTempAlloc);
        vertices.push_back(ShapeVertex(1, 1));
        vertices.push_back(ShapeVertex(3, 2));
        vertices.push_back(ShapeVertex(0, 3));
        vertices.push_back(ShapeVertex(2, 4));
        // The first shape owns only the entry for vertex 1 and becomes empty; the second must then
        // move its start from 1 to 0.
        shapes.push_back({0, 1, false, false});
        shapes.push_back({1, 3, false, false});
        RemapBlendShapeVertices(vertices, shapes, oldToNew);
        CHECK_EQUAL(0u, shapes[0].vertexCount);
        CHECK_EQUAL(0u, shapes[1].firstVertex);
        CHECK_EQUAL(3u, shapes[1].vertexCount);
        CHECK_EQUAL(3u, vertices.size());
        // Sorted by new number: old 2 -> 0, old 0 -> 1, old 3 -> 2.
        CHECK_EQUAL(4.0F, vertices[0].vertex[0]);
        CHECK_EQUAL(3.0F, vertices[1].vertex[0]);
        CHECK_EQUAL(2.0F, vertices[2].vertex[0]);
    }

    TEST(ReorderVertexIndices_NumbersAcrossSubmeshes_AndDropsAllWithoutSubmeshes)
    {
        SubMeshTriangles none;
        dynamic_array<uint32_t> oldToNew(kMemTempAlloc), newToOld(kMemTempAlloc);
        // Without lists no vertex is used, which counts as success with an empty newToOld.
        CHECK(ReorderVertexIndices(none, 5, oldToNew, newToOld));
        CHECK_EQUAL(0u, newToOld.size());

        SubMeshTriangles two;
        two.push_back(ListOf({4, 1, 2}));
        two.push_back(ListOf({2, 3, 4}));
        // Reuses the maps of the call before, which also checks that they are rebuilt and not
        // appended to.
        CHECK(ReorderVertexIndices(two, 5, oldToNew, newToOld));
        CHECK_EQUAL(4u, newToOld.size());
        CHECK_EQUAL(2u, two[1][0]);  // shared vertex 2 keeps its first number
        CHECK_EQUAL(3u, two[1][1]);
        CHECK_EQUAL(0u, two[1][2]);
        CHECK_EQUAL(kNoVertex, oldToNew[0]);
    }

    TEST(IndexBeyondTheVertexCount_IsReported_AndNothingChanges)
    {
        SubMeshTriangles submeshes;
        submeshes.push_back(ListOf({0, 1, 2}));
        // The bad index sits in the last place of the second list, so a kernel that checked while
        // rewriting would already have changed the first list.
        submeshes.push_back(ListOf({2, 1, 7}));
        dynamic_array<uint32_t> oldToNew(kMemTempAlloc), newToOld(kMemTempAlloc);
        // One message for each of the three failing calls below.
        for (int pass = 0; pass < 3; ++pass)
            ExpectLogMessageTriggeredByTest(LogType_Error, "Mesh index out of range: the mesh is left unchanged");
        CHECK(!ReorderVertexIndices(submeshes, 4, oldToNew, newToOld));
        CHECK(!OptimizeIndexLists(submeshes, 4));
        CHECK(!DeOptimizeIndexLists(submeshes, 4));
        CHECK_EQUAL(0u, submeshes[0][0]);
        CHECK_EQUAL(7u, submeshes[1][2]);
        // The range check fails before the maps are touched, so newToOld is still empty.
        CHECK_EQUAL(0u, newToOld.size());

        // A blend-shape index beyond the old count counts as dropped.
        dynamic_array<BlendShapeVertex> vertices(kMemTempAlloc);
        dynamic_array<BlendShape> shapes(kMemTempAlloc);
        vertices.push_back(ShapeVertex(9, 1));
        shapes.push_back({0, 1, false, false});
        // Covers old vertices 0 to 2 only; the entry for vertex 9 lies beyond the map.
        oldToNew.resize_initialized(3, 0u);
        RemapBlendShapeVertices(vertices, shapes, oldToNew);
        CHECK_EQUAL(0u, vertices.size());
        CHECK_EQUAL(0u, shapes[0].vertexCount);
    }

    TEST(IndexLists_KeepLengthAndTriangles_DroppingARestOfIndices)
    {
        SubMeshTriangles submeshes;
        submeshes.push_back(ListOf({0, 1, 2, 5, 6, 7, 2, 1, 3, 4}));
        CHECK(OptimizeIndexLists(submeshes, 8));
        dynamic_array<uint32_t>& list = submeshes[0];
        CHECK_EQUAL(10u, list.size());
        // After {0, 1, 2}, triangle {2, 1, 3} scores 3 against 1 for {5, 6, 7} and moves ahead of
        // it. The tenth index, 4, belongs to no triangle and its place ends as 0.
        const uint32_t expected[] = {0, 1, 2, 2, 1, 3, 5, 6, 7, 0};
        CHECK_ARRAY_EQUAL(expected, list.data(), 10);
    }

    TEST_FIXTURE(Fixture, OptimizeReorderVertexBuffer_RemovesUnusedVertices)
    {
        // Three vertices at one position: they must survive as three, since reordering drops
        // unused vertices but does not merge equal ones.
        AddTriangle(Vector3f::one, Vector3f::one, Vector3f::one);
        m_Vertices.push_back(Vector3f::zero);
        // The only shape entry names vertex 3, which no triangle uses, so it must go together with
        // that vertex.
        AddBlendShapeVertex(Vector3f::zero, 3);
        m_Mesh->SetVertices(m_Vertices.data(), m_Vertices.size());
        m_Mesh->SetIndices(m_Indices.data(), uint32_t(m_Indices.size()), 0, kPrimitiveTriangles);
        m_Mesh->SwapBlendShapeData(m_BlendShapes);
        CHECK(m_Mesh->GetVertexCount() == 4);
        CHECK(m_Mesh->GetBlendShapeData().vertices.size() == 1);

        OptimizeReorderVertexBuffer(*m_Mesh);
        CHECK(m_Mesh->GetVertexCount() == 3);
        CHECK(m_Mesh->GetBlendShapeData().vertices.size() == 0);
    }

    TEST_FIXTURE(Fixture, MeshReordering_RenumbersByFirstUse_AndCarriesWeightsAlong)
    {
        const Vector3f positions[5] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(2, 0, 0), Vector3f(3, 0, 0), Vector3f(4, 0, 0)};
        m_Mesh->SetVertices(positions, 5);
        // Vertex 1 is left out and must disappear. The quad is read as triangles {4, 2, 0} and {4,
        // 0, 3}, so first use numbers 4, 2, 0, 3 as 0, 1, 2, 3.
        const uint32_t quads[4] = {4, 2, 0, 3};
        m_Mesh->SetIndices(quads, 4, 0, kPrimitiveQuads);
        BoneInfluence weights[5] = {};
        for (int i = 0; i < 5; ++i)
            weights[i].boneIndex[0] = 10 + i;
        m_Mesh->SetBoneWeights(weights, 5);
        // A second holder of the data forces the reordering to work on its own copy; the checks on
        // held below prove that the original was not altered.
        SharedMeshData* held = m_Mesh->AcquireSharedMeshData();

        OptimizeReorderVertexBuffer(*m_Mesh);
        CHECK_EQUAL(4u, m_Mesh->GetVertexCount());
        CHECK_EQUAL(int(kPrimitiveTriangles), int(m_Mesh->GetSubMesh(0).topology));
        CHECK(std::vector<uint32_t>({0, 1, 2, 0, 2, 3}) == IndicesOf(*m_Mesh, 0));
        CHECK_EQUAL(4.0F, PositionsOf(*m_Mesh)[0].x);
        CHECK_EQUAL(3.0F, PositionsOf(*m_Mesh)[3].x);
        // Weights follow their vertices: new vertex 0 was old 4 with bone 14, new vertex 3 was old
        // 3 with bone 13.
        CHECK_EQUAL(14, m_Mesh->GetBoneWeights()[0].boneIndex[0]);
        CHECK_EQUAL(13, m_Mesh->GetBoneWeights()[3].boneIndex[0]);
        // The other holder keeps the old numbering.
        CHECK_EQUAL(5u, held->m_VertexData.GetVertexCount());
        CHECK_EQUAL(10, held->m_Skinning.skin[0].boneIndex[0]);
        held->Release();

        OptimizeIndexBuffers(*m_Mesh);
        // Only the length is checked: both triangles must survive, in whichever order.
        CHECK_EQUAL(6u, uint32_t(IndicesOf(*m_Mesh, 0).size()));
        DeOptimizeIndexBuffers(*m_Mesh);
        CHECK_EQUAL(6u, uint32_t(IndicesOf(*m_Mesh, 0).size()));
    }

    // Each sub-mesh's bounds are those of its own vertices once they are
    // renumbered: the first sub-mesh here uses the last vertices.
    TEST_FIXTURE(Fixture, MeshReordering_KeepsEachSubMeshsBoundsOnItsVertices)
    {
        const Vector3f positions[6] = {Vector3f(0, 0, 0),  Vector3f(2, 0, 0),  Vector3f(0, 2, 0),
                                       Vector3f(10, 0, 0), Vector3f(12, 0, 0), Vector3f(10, 4, 0)};
        m_Mesh->SetVertices(positions, 6);
        m_Mesh->SetSubMeshCount(2, true);
        // Sub-mesh 0 uses the far vertices, so 3, 4, 5 become 0, 1, 2 and the near ones become 3,
        // 4, 5. Were the indices stored before the vertices moved, sub-mesh 0 would be measured on
        // the near triangle.
        const uint32_t far[3] = {3, 4, 5}, near[3] = {0, 1, 2};
        m_Mesh->SetIndices(far, 3, 0, kPrimitiveTriangles);
        m_Mesh->SetIndices(near, 3, 1, kPrimitiveTriangles);

        OptimizeReorderVertexBuffer(*m_Mesh);
        CHECK(std::vector<uint32_t>({0, 1, 2}) == IndicesOf(*m_Mesh, 0));
        CHECK(std::vector<uint32_t>({3, 4, 5}) == IndicesOf(*m_Mesh, 1));
        // The far triangle spans x 10 to 12 and y 0 to 4, giving centre (11, 2) and half size (1,
        // 2).
        CHECK(Vector3f(11, 2, 0) == m_Mesh->GetSubMesh(0).localAABB.GetCenter());
        CHECK(Vector3f(1, 2, 0) == m_Mesh->GetSubMesh(0).localAABB.GetExtent());
        CHECK(Vector3f(1, 1, 0) == m_Mesh->GetSubMesh(1).localAABB.GetCenter());
        CHECK(Vector3f(1, 1, 0) == m_Mesh->GetSubMesh(1).localAABB.GetExtent());

        // Unused vertices go: both sub-meshes end on the three that remain.
        Mesh* shared = NewMesh();
        shared->SetVertices(positions, 6);
        shared->SetSubMeshCount(2, true);
        shared->SetIndices(far, 3, 0, kPrimitiveTriangles);
        shared->SetIndices(far, 3, 1, kPrimitiveTriangles);
        OptimizeReorderVertexBuffer(*shared);
        CHECK_EQUAL(3u, shared->GetVertexCount());
        for (uint32_t s = 0; s < 2; ++s)
        {
            CHECK(std::vector<uint32_t>({0, 1, 2}) == IndicesOf(*shared, s));
            CHECK(Vector3f(11, 2, 0) == shared->GetSubMesh(s).localAABB.GetCenter());
        }
    }
}
