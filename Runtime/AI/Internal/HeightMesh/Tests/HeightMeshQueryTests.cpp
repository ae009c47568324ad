/*
 * Covers the height query and the tree builder with small hand-made meshes and a fake terrain
 * manager. Square supplies most of the geometry, the two fixtures set probe offset and half size,
 * and tests register lists with a query and compare the height it writes. The lists have to
 * outlive the queries on them, because the query keeps pointers into them. The terrain fixture
 * also replaces the global terrain manager and puts the old one back at the end. Further tests
 * check node layout, round trips through the stored form and lookups running beside object
 * creation.
 */
#include "Runtime/AI/Internal/HeightMesh/HeightMeshBVTree.h"
#include "Runtime/AI/Internal/HeightMesh/HeightMeshQuery.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Interfaces/ITerrainManager.h"
#include "Runtime/Serialize/testing/StreamedStoredForm.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"

#include <UnitTest++/UnitTest++.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

namespace
{
    // A text asset: an object any thread can make.
    const ClassIDType kPlainAssetClassID = 49;

    // Two triangles over [x0, x1] x [z0, z1]; heights rise along x when a slope is given.
    HeightMeshData Square(float y, float x0 = 0, float z0 = 0, float x1 = 4, float z1 = 4, float slope = 0)
    {
        // Nodes stay empty, so a query scans such a mesh flat unless a test calls BuildBVTree.
        HeightMeshData mesh;
        mesh.m_Vertices.push_back(Vector3f(x0, y, z0));
        mesh.m_Vertices.push_back(Vector3f(x0, y, z1));
        mesh.m_Vertices.push_back(Vector3f(x1, y + slope * (x1 - x0), z1));
        mesh.m_Vertices.push_back(Vector3f(x1, y + slope * (x1 - x0), z0));
        for (int32_t i : {0, 1, 2, 0, 2, 3})
            mesh.m_Indices.push_back(i);
        // A negative slope makes the x1 side the lower one, so top and bottom are taken with max
        // and min to keep the box's half height from going negative.
        const float top = y + std::max(0.0F, slope * (x1 - x0));
        const float bottom = y + std::min(0.0F, slope * (x1 - x0));
        // Centre and half extents: with y = 1.5 and the default corners this is centre (2, 1.5, 2)
        // with half sizes (2, 0, 2).
        mesh.m_Bounds = AABB(Vector3f((x0 + x1) / 2, (top + bottom) / 2, (z0 + z1) / 2),
                             Vector3f((x1 - x0) / 2, (top - bottom) / 2, (z1 - z0) / 2));
        return mesh;
    }

    // A flat terrain at a fixed height under one terrain data object.
    class PlaneTerrains : public ITerrainManager
    {
    public:
        void CullAllTerrains(const Camera&, SceneCullingParameters&) override {}
        void CollectTreeRenderers(const Camera&, CullResults&) override {}
        bool GetInterpolatedHeight(const Object* terrainData, const Vector3f& terrainPosition, const Vector3f& position,
                                   float& height) const override
        {
            if (terrainData != data || position.x < terrainPosition.x || position.x > terrainPosition.x + 10.0F)
                return false;
            height = terrainPosition.y + level;
            return true;
        }
        const Object* data = nullptr;
        float level = 1.0F;
    };

    // Registers nothing by itself: it fills one terrain record at the origin and installs the
    // plane manager, and each test adds the lists it needs. With offset 1 the probe stands one
    // unit above the position.
    struct TerrainFixture : TestFixtureBase
    {
        // The old manager is read before SetITerrainManager replaces it, so the destructor can
        // restore it.
        TerrainFixture() : previous(GetITerrainManager())
        {
            terrainObject = NewTestObject<NamedObject>(true);
            terrains.data = terrainObject;
            SetITerrainManager(&terrains);
            HeightmapData record;
            record.position = Vector3f(0, 0, 0);
            record.terrainData = PPtr<Object>(terrainObject);
            heightmaps.push_back(record);
            query.Init(1.0F, 0.1F);
        }
        ~TerrainFixture() { SetITerrainManager(previous); }

        ITerrainManager* previous;
        NamedObject* terrainObject = nullptr;
        PlaneTerrains terrains;
        dynamic_array<HeightmapData> heightmaps{kMemAI};
        dynamic_array<HeightMeshData> meshes{kMemAI};
        HeightMeshQuery query;
    };

    template<class T>
    void ReadBack(T& out, dynamic_array<std::uint8_t>& bytes)
    {
        MemoryCacheReader source(bytes);
        StreamedBinaryRead<false> reader;
        CachedReader& cache = reader.Init(kNoTransferInstructionFlags, kMemTempAlloc);
        cache.InitRead(source, 0, bytes.size());
        out.Transfer(reader);
        cache.End();
    }

    struct MeshFixture
    {
        // A position at height 2 is probed at 2.5, over a square reaching 0.1 to each side in x
        // and z.
        MeshFixture() { query.Init(0.5F, 0.1F); }
        dynamic_array<HeightMeshData> meshes{kMemAI};
        HeightMeshQuery query;
    };
}

SUITE(HeightMeshQueryTests)
{
    TEST(Init_KeepsTheHalfSizeAboveAThousandth)
    {
        HeightMeshQuery query;
        // Each pair is input and expected half size: zero and NaN both give 0.001, while 0.25
        // passes unchanged.
        const float cases[][2] = {{0.0F, 0.001F}, {std::numeric_limits<float>::quiet_NaN(), 0.001F}, {0.25F, 0.25F}};
        for (const auto& c : cases)
        {
            query.Init(0.3F, c[0]);
            CHECK_EQUAL(c[1], query.GetQueryHalfSize());
            CHECK_EQUAL(0.3F, query.GetProbeOffset());
        }
    }

    TEST_FIXTURE(MeshFixture, NothingRegistered_LeavesThePosition)
    {
        float position[3] = {1, 5, 1};
        CHECK(!query.SetPositionHeight(position));
        CHECK_EQUAL(5.0F, position[1]);
        // Empty lists register nothing.
        dynamic_array<HeightmapData> none(kMemAI);
        // Both lists exist but are empty, which takes the same early return as null pointers.
        query.AddHeightData(1, &meshes, &none);
        CHECK(!query.HasHeightData());
    }

    TEST_FIXTURE(MeshFixture, Surfaces_StrictlyBelowTheProbeSnap)
    {
        struct Case
        {
            float surface, position;
            bool found;
            float result;
        };
        const Case cases[] = {
            {1.0F, 2.0F, true, 1.0F}, // below
            {2.3F, 2.0F, true, 2.3F}, // lifted onto a surface within the probe offset
            {2.5F, 2.0F, false, 2.0F}, // exactly at the probe: refused
            {3.0F, 2.0F, false, 2.0F}, // above the probe
        };
        for (const Case& c : cases)
        {
            // The entry from the previous pass still points into this list; adding under key 7
            // again replaces it before the next query.
            meshes.clear();
            meshes.push_back(Square(c.surface));
            query.AddHeightData(7, &meshes, nullptr);
            float position[3] = {1, c.position, 1};
            CHECK_EQUAL(c.found, query.SetPositionHeight(position));
            CHECK_EQUAL(c.result, position[1]);
        }
    }

    TEST_FIXTURE(MeshFixture, Triangles_CountOnlyWhereTheyMeetTheQuerySquare)
    {
        // A slope rising 1 per unit of x from x = 1.05: the probe at x = 1
        // sees its part up to x = 1.1, height 0.05.
        meshes.push_back(Square(0.0F, 1.05F, 0, 4, 4, 1.0F));
        // High but wholly outside the square.
        meshes.push_back(Square(1.5F, 2, 0, 4, 4));
        // The second square is the higher one at 1.5, so a result of 0.05 shows that it was left
        // out by its distance in x.
        query.AddHeightData(1, &meshes, nullptr);
        float height = 0;
        const float probe[3] = {1, 2, 1};
        REQUIRE CHECK(query.GetGeometryHeight(probe, &height));
        CHECK_CLOSE(0.05F, height, 1e-5F);
        const float away[3] = {0.5F, 2, 1};
        CHECK(!query.GetGeometryHeight(away, &height));
        CHECK_EQUAL(2.0F, height);
    }

    TEST_FIXTURE(MeshFixture, BrokenMeshes_AreSkippedAndTheOthersStay)
    {
        // The broken meshes all lie at 1.8, below the probe and above the intact one at 1.2, so
        // accepting a single one would change the result.
        HeightMeshData pastVertices = Square(1.8F);
        pastVertices.m_Indices[4] = 4;
        HeightMeshData negative = Square(1.8F);
        negative.m_Indices[0] = -1;
        HeightMeshData escape = Square(1.8F);
        dynamic_array<HeightMeshBVNode> nodes(kMemAI);
        // One triangle per leaf gives a root and two leaves.
        BuildBVTree(escape.m_Vertices, escape.m_Indices, escape.m_Nodes, 1);
        REQUIRE CHECK_EQUAL(3, (int)escape.m_Nodes.size());
        // From node 0 a skip of 3 would land on index 3, just past the three nodes.
        escape.m_Nodes[0].i = -3;
        HeightMeshData leafRange = Square(1.8F);
        BuildBVTree(leafRange.m_Vertices, leafRange.m_Indices, leafRange.m_Nodes, 1);
        // This leaf starts at triangle 1, so five triangles would end at 6 in a mesh of two.
        leafRange.m_Nodes[2].n = 5;
        meshes.push_back(pastVertices);
        meshes.push_back(negative);
        meshes.push_back(escape);
        meshes.push_back(leafRange);
        meshes.push_back(Square(1.2F));
        query.AddHeightData(3, &meshes, nullptr);
        float position[3] = {1, 2, 1};
        REQUIRE CHECK(query.SetPositionHeight(position));
        CHECK_EQUAL(1.2F, position[1]);
        query.RemoveHeightData(3);
        CHECK(!query.HasHeightData());
    }

    TEST_FIXTURE(MeshFixture, BoundingVolumeWalk_AgreesWithTheFlatScan)
    {
        // A 6 x 6 field of cells with heights varying per cell.
        HeightMeshData flat;
        for (int i = 0; i < 6; ++i)
        {
            for (int j = 0; j < 6; ++j)
            {
                // The remainder runs from 0 to 4, so heights lie between 0 and 0.4, which is what
                // the bounds set below enclose.
                const HeightMeshData cell = Square(0.1F * (float)((i * 7 + j * 3) % 5), (float)i, (float)j, i + 1.0F, j + 1.0F);
                // Cell indices start at 0, so they are shifted by the vertices already there: the
                // second cell's 0, 1, 2 become 4, 5, 6.
                const int32_t base = (int32_t)flat.m_Vertices.size();
                for (const Vector3f& v : cell.m_Vertices)
                    flat.m_Vertices.push_back(v);
                for (int32_t index : cell.m_Indices)
                    flat.m_Indices.push_back(base + index);
            }
        }
        flat.m_Bounds = AABB(Vector3f(3, 0.2F, 3), Vector3f(3, 0.2F, 3));
        // A separate copy, because BuildBVTree reorders the indices; flat keeps its order and has
        // no nodes, which selects the plain scan.
        HeightMeshData tree = flat;
        REQUIRE CHECK(BuildBVTree(tree.m_Vertices, tree.m_Indices, tree.m_Nodes, 4));
        CHECK(tree.m_Nodes.size() > 1);
        dynamic_array<HeightMeshData> flatList(kMemAI), treeList(kMemAI);
        flatList.push_back(flat);
        treeList.push_back(tree);
        HeightMeshQuery flatQuery, treeQuery;
        flatQuery.Init(0.5F, 0.2F);
        treeQuery.Init(0.5F, 0.2F);
        flatQuery.AddHeightData(1, &flatList, nullptr);
        treeQuery.AddHeightData(1, &treeList, nullptr);
        // Steps that do not divide the cell size place the 0.4 wide square at varying spots, often
        // across cell borders where several heights compete.
        for (float x = 0.05F; x < 6.0F; x += 0.37F)
        {
            for (float z = 0.05F; z < 6.0F; z += 0.41F)
            {
                float a[3] = {x, 0.3F, z}, b[3] = {x, 0.3F, z};
                CHECK_EQUAL(flatQuery.SetPositionHeight(a), treeQuery.SetPositionHeight(b));
                CHECK_EQUAL(a[1], b[1]);
            }
        }
    }

    TEST_FIXTURE(TerrainFixture, TerrainAndGeometry_TheHigherWinsTerrainOnATie)
    {
        struct Case
        {
            float geometry;
            float expected;
        };
        // Terrain at 1.0, probe at 2.0.
        const Case cases[] = {{1.0F, 1.0F}, {1.2F, 1.2F}, {0.8F, 1.0F}};
        for (const Case& c : cases)
        {
            meshes.clear();
            meshes.push_back(Square(c.geometry));
            query.AddHeightData(5, &meshes, &heightmaps);
            float position[3] = {1, 1, 1};
            REQUIRE CHECK(query.SetPositionHeight(position));
            CHECK_EQUAL(c.expected, position[1]);
        }
        float terrainHeight = 0;
        const float probe[3] = {1, 2, 1};
        CHECK(query.GetTerrainHeight(probe, &terrainHeight));
        CHECK_EQUAL(1.0F, terrainHeight);
        // Outside the terrain: nothing.
        const float outside[3] = {20, 2, 1};
        // x = 20 is past the plane's end at 10, and a miss writes the probe height, 2.
        CHECK(!query.GetTerrainHeight(outside, &terrainHeight));
        CHECK_EQUAL(2.0F, terrainHeight);
    }

    TEST_FIXTURE(TerrainFixture, TerrainWithoutManager_FindsNothing)
    {
        query.AddHeightData(5, nullptr, &heightmaps);
        // The record stays registered, so the query gets as far as the manager check; the
        // fixture's destructor puts the old manager back.
        SetITerrainManager(nullptr);
        float position[3] = {1, 1.5F, 1};
        CHECK(!query.SetPositionHeight(position));
        CHECK_EQUAL(1.5F, position[1]);
    }

    TEST_FIXTURE(TerrainFixture, TerrainLookups_OnWorkersWhileAnotherThreadEntersObjects)
    {
        // Registered before the threads start, as the map must not change while they read it.
        query.AddHeightData(5, nullptr, &heightmaps);
        // Objects entering the table grow it, which moves its buckets; the
        // workers' lookups must not read the old ones.
        std::atomic<bool> done{false};
        std::atomic<int> wrong{0};
        std::vector<std::thread> workers;
        for (int w = 0; w < 3; ++w)
            workers.emplace_back([&] {
                const float probe[3] = {1, 2, 1};
                // Lookups repeat until done is set, which happens only after the loader has made
                // its last object.
                while (!done.load())
                {
                    float height = 0.0F;
                    if (!query.GetTerrainHeight(probe, &height) || height != 1.0F)
                        ++wrong;
                }
            });
        std::vector<Object*> made;
        std::thread loader([&] {
            for (int i = 0; i < 40000; ++i)
                made.push_back(Object::Produce(kPlainAssetClassID, 0, kMemBaseObject, kObjectCreationMainThread));
        });
        // Loader first, then the flag, then the workers: waiting for the workers before setting
        // done would never return. The objects are destroyed once no lookup is running.
        loader.join();
        done = true;
        for (std::thread& worker : workers)
            worker.join();
        for (Object* object : made)
            DestroySingleObject(object);
        CHECK_EQUAL(0, wrong.load());
    }

    TEST(Records_TransferTheirFields)
    {
        HeightMeshData mesh = Square(1.5F);
        // Building the tree may reorder the indices and makes three nodes, so the index read back
        // is compared with the mesh rather than a literal.
        BuildBVTree(mesh.m_Vertices, mesh.m_Indices, mesh.m_Nodes, 1);
        dynamic_array<std::uint8_t> bytes = WriteStoredForm<false>(mesh);
        HeightMeshData read;
        ReadBack(read, bytes);
        REQUIRE CHECK_EQUAL(4, (int)read.m_Vertices.size());
        CHECK_EQUAL(1.5F, read.m_Vertices[2].y);
        REQUIRE CHECK_EQUAL(6, (int)read.m_Indices.size());
        CHECK_EQUAL(mesh.m_Indices[5], read.m_Indices[5]);
        CHECK_EQUAL(2.0F, read.m_Bounds.GetCenter().x);
        REQUIRE CHECK_EQUAL(3, (int)read.m_Nodes.size());
        CHECK_EQUAL(-2, read.m_Nodes[0].i);
        CHECK_EQUAL(1, read.m_Nodes[2].n);
        CHECK_EQUAL(4.0F, read.m_Nodes[0].max.x);

        HeightmapData terrain;
        terrain.position = Vector3f(1, 2, 3);
        // terrainData was not set and is read back as instance ID 0.
        dynamic_array<std::uint8_t> terrainBytes = WriteStoredForm<false>(terrain);
        HeightmapData terrainRead;
        ReadBack(terrainRead, terrainBytes);
        CHECK_EQUAL(2.0F, terrainRead.position.y);
        CHECK_EQUAL(0, terrainRead.terrainData.GetInstanceID());
    }

    TEST(Subdivide_SplitsAtTheMedianDepthFirst)
    {
        // Five point-like triangles along x.
        dynamic_array<Vector3f> vertices(kMemAI);
        dynamic_array<int32_t> indices(kMemAI);
        for (int t = 0; t < 5; ++t)
        {
            for (int v = 0; v < 3; ++v)
            {
                indices.push_back((int32_t)vertices.size());
                // Triangle 0 lies at x = 4 and triangle 4 at x = 0, so the builder has to reverse
                // them. The spread in z is only 0.2, which keeps x the split axis.
                vertices.push_back(Vector3f((float)(4 - t), 0, v * 0.1F));
            }
        }
        dynamic_array<HeightMeshBVNode> nodes(kMemAI);
        REQUIRE CHECK(BuildBVTree(vertices, indices, nodes, 2));
        REQUIRE CHECK_EQUAL(5, (int)nodes.size());
        // Five triangles split into 2 and 3; the first half is a leaf at slot 0, the second splits
        // again into 1 and 2 at slots 2 and 3. The root skips 4 nodes and the inner one 2.
        const int32_t expectedI[5] = {-4, 0, -2, 2, 3};
        const int32_t leafN[5] = {0, 2, 0, 1, 2};
        for (int k = 0; k < 5; ++k)
        {
            CHECK_EQUAL(expectedI[k], nodes[k].i);
            if (nodes[k].i >= 0)
                CHECK_EQUAL(leafN[k], nodes[k].n);
        }
        // Leaves hold triangles in ascending x: the first leaf the two smallest.
        CHECK_EQUAL(0.0F, vertices[(size_t)indices[0]].x);
        CHECK_EQUAL(4.0F, vertices[(size_t)indices[12]].x);
        CHECK_EQUAL(0.0F, nodes[0].min.x);
        CHECK_EQUAL(4.0F, nodes[0].max.x);
    }

    TEST(SplitAxis_TheLongestWithTiesTowardsX)
    {
        struct Case
        {
            Vector3f extents;
            int axis;
        };
        // For 1, 2, 2 the z extent only equals y and so loses; for 2, 2, 2 neither strict test
        // passes and x remains.
        const Case cases[] = {{{2, 2, 1}, 0}, {{1, 2, 2}, 1}, {{1, 1, 2}, 2}, {{2, 2, 2}, 0}};
        for (const Case& c : cases)
            CHECK_EQUAL(c.axis, HeightMeshSplitAxis(c.extents));
    }

    TEST(BuildBVTree_RefusesIndicesPastTheVertices)
    {
        dynamic_array<Vector3f> vertices(kMemAI);
        vertices.push_back(Vector3f(0, 0, 0));
        dynamic_array<int32_t> indices(kMemAI);
        for (int32_t i : {0, 0, 3})
            indices.push_back(i);
        dynamic_array<HeightMeshBVNode> nodes(kMemAI);
        // One vertex makes 0 the only valid index, so the 3 is refused and nodes stays empty.
        CHECK(!BuildBVTree(vertices, indices, nodes, 2));
        CHECK_EQUAL(0, (int)nodes.size());
    }
}
