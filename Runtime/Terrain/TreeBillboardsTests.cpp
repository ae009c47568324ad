/*
 * Checks the billboard geometry, the quad order and the shader values against numbers worked out
 * by hand. The fixture makes a TerrainData, pushes instances straight into its tree database and
 * swaps the prepare hook for one that hands out given figures, so the prefab needs no mesh of its
 * own. The tests then call the free functions or a TreeBillboardBatch and read the meshes back
 * through small helpers. Prototypes must be set before a mesh is generated, and expected positions
 * rest on the terrain place and size the fixture chooses.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/IntermediateRenderers.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Math/ColorSpaceConversion.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Shaders/testing/ShaderAssetTestFixture.h"
#include "Runtime/Terrain/ImposterRenderTexture.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TreeBillboards.h"
#include "Runtime/Testing/NativeTestReporter.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
    // The billboard figures every prepared prototype gets, in order.
    struct Figure
    {
        // Unscaled measures, as WriteBillboardQuad reads them from the prototype; scale is
        // multiplied in there together with the instance's own width and height.
        float billboardWidth, boundsHeight, topHeight;
        Vector3f scale;
    };
    // Global because the hook is a plain function and has no fixture to reach. Prototypes fills it
    // before the hook can run.
    std::vector<Figure> gFigures;

    // Stands in for the measuring of a prefab and fills just the fields the billboards use. An
    // empty list leaves the record untouched, which also keeps the modulo below from dividing by
    // zero.
    void PrepareWithFigure(TreeDatabase::Prototype& record, Norvo::GameObject&, float, bool)
    {
        // Runs on across calls and tests and is wrapped by the list's size. The tests here pass
        // lists of one figure, for which the wrapped number is 0 whatever came before.
        static size_t next = 0;
        if (gFigures.empty())
            return;
        const Figure& figure = gFigures[next++ % gFigures.size()];
        record.type = kTreeTypeMesh;
        record.billboardWidth = figure.billboardWidth;
        record.boundsHeight = figure.boundsHeight;
        record.topHeight = figure.topHeight;
        record.scale = figure.scale;
    }

    struct BillboardFixture : shadertest::ShaderAssetFixture
    {
        BillboardFixture() : data(*NewTestObject<TerrainData>(true))
        {
            // A bare Transform is enough, as the figures come from the hook.
            prefab = &CreateGameObject("TreePrefab", "Transform", nullptr);
            inputs.trees = &data.GetTreeDatabase();
            // Place and size differ between the axes, so a mixed-up axis or a forgotten offset
            // shows: the normalised position (0.5, 0.2, 0.25) becomes (100 + 500, 5 + 10, 200 +
            // 250) = (600, 15, 450).
            inputs.terrainPosition = Vector3f(100.0f, 5.0f, 200.0f);
            inputs.terrainSize = Vector3f(1000.0f, 50.0f, 1000.0f);
        }
        ~BillboardFixture() override
        {
            // The terrain data is cleaned up while the prefab its prototypes refer to still
            // exists.
            data.MainThreadCleanup();
            DestroyObjectHighLevel(prefab);
        }

        void Prototypes(const std::vector<Figure>& figures)
        {
            // The figures and the hook must be in place before SetTreePrototypes, which is where
            // the records get prepared.
            gFigures = figures;
            gTreePreparePrototypeHook.Install(&PrepareWithFigure);
            dynamic_array<TreePrototype> prototypes(kMemTempAlloc);
            prototypes.resize_initialized(figures.size());
            for (TreePrototype& prototype : prototypes)
                prototype.prefab = prefab;
            data.GetTreeDatabase().SetTreePrototypes(prototypes);
        }

        // Instances straight into the list, as the renderer reads them.
        TreeInstance& Add(const Vector3f& position, int prototype = 0, float width = 1.0f, float height = 1.0f)
        {
            // White for both colours, so a test that does not care about colour gets a product of
            // white. Index and prototype are not checked, which lets a test add a tree with a
            // prototype that is not there.
            TreeInstance instance;
            instance.position = position;
            instance.widthScale = width;
            instance.heightScale = height;
            instance.color = ColorRGBA32(255, 255, 255, 255);
            instance.lightmapColor = ColorRGBA32(255, 255, 255, 255);
            instance.index = prototype;
            data.GetTreeDatabase().GetInstances().push_back(instance);
            // The reference points into the array and may dangle after the next Add, since
            // push_back can move the elements. Change the tree right away, as the colour test
            // does.
            return data.GetTreeDatabase().GetInstances().back();
        }

        // Instance indices in ascending order, so quad k belongs to tree k.
        std::vector<uint32_t> AllTrees() const
        {
            std::vector<uint32_t> all(data.GetTreeDatabase().GetInstances().size());
            for (size_t i = 0; i < all.size(); ++i)
                all[i] = uint32_t(i);
            return all;
        }

        Mesh& NewMesh()
        {
            Mesh* mesh = NewTestObject<Mesh>(true);
            return *mesh;
        }

        TerrainData& data;
        Norvo::GameObject* prefab = nullptr;
        TreeBillboardInputs inputs;
        // Takes the function that was installed before the test, because Prototypes replaces it
        // and nothing else in the fixture puts it back.
        ScopedHook<TreeDatabase::PreparePrototypeFunc> keepPrepare{gTreePreparePrototypeHook,
                                                                   gTreePreparePrototypeHook.Get()};
    };

    // Reads the channel as pairs of floats straight into the vector's storage. The guard is needed
    // because uvs[0] does not exist for a mesh without vertices.
    std::vector<Vector2f> Uvs(const Mesh& mesh, int channel)
    {
        std::vector<Vector2f> uvs(mesh.GetVertexCount());
        if (!uvs.empty())
            mesh.ExtractUvArray(channel, &uvs[0].x, 2);
        return uvs;
    }

    // A mesh without a submesh reads as having no indices, so the tests can compare with an empty
    // list whether or not a submesh was ever made.
    std::vector<uint32_t> Indices(const Mesh& mesh)
    {
        dynamic_array<uint32_t> indices(kMemTempAlloc);
        if (mesh.GetSubMeshCount() != 0)
            mesh.GetIndices(indices, 0);
        return std::vector<uint32_t>(indices.begin(), indices.end());
    }

    void CheckClose(const Vector3f& expected, const Vector3f& actual)
    {
        CHECK_CLOSE(expected.x, actual.x, 1e-4f);
        CHECK_CLOSE(expected.y, actual.y, 1e-4f);
        CHECK_CLOSE(expected.z, actual.z, 1e-4f);
    }
}

SUITE(TreeBillboardsTests)
{
    TEST_FIXTURE(BillboardFixture, Corners_FollowTheFigureTheScalesAndThePicture)
    {
        struct Case
        {
            Figure figure;
            float width, height;
            float half, textureHalf, bottom, top;
        };
        // The first figure is taller than wide: the figure is 10, so the picture's half is 5 while
        // the quad's half width stays 2, and there is no pad. The second is wider than tall:
        // figure 12, pad (12 - 10) / 2 = 1, which moves the bottom from -1 to -2 and the top from
        // 9 to 10.
        const Case cases[] = {
            {{4.0f, 10.0f, 9.0f, Vector3f(1.0f, 1.0f, 1.0f)}, 1.0f, 1.0f, 2.0f, 5.0f, -1.0f, 9.0f},
            {{12.0f, 10.0f, 9.0f, Vector3f(1.0f, 1.0f, 1.0f)}, 1.0f, 1.0f, 6.0f, 6.0f, -2.0f, 10.0f},
            // Prototype and instance scales multiply; the pad scales with the height only.
            {{12.0f, 10.0f, 9.0f, Vector3f(2.0f, 3.0f, 2.0f)}, 0.5f, 2.0f, 6.0f, 6.0f, -12.0f, 60.0f},
        };
        for (const Case& test : cases)
        {
            // Without this the tree numbered 0 would still be the first case's, with its scales.
            data.GetTreeDatabase().GetInstances().clear();
            Prototypes({test.figure});
            Add(Vector3f(0.5f, 0.2f, 0.25f), 0, test.width, test.height);
            // The inputs keep a pointer to this local, so it has to live until the mesh is
            // generated. Its x and width give the u values 0.25 and 0.25 + 0.5 = 0.75.
            const Rectf area(0.25f, 0.0f, 0.5f, 1.0f);
            inputs.imposterAreas = &area;
            inputs.imposterAreaCount = 1;
            Mesh& mesh = NewMesh();
            const uint32_t trees[] = {0};
            GenerateTreeBillboardMesh(mesh, inputs, trees, 1, false);

            REQUIRE CHECK_EQUAL(4u, mesh.GetVertexCount());
            // 29 is 16 + 8 + 4 + 1: four bits, one for each channel in kTreeBillboardChannels.
            CHECK_EQUAL(29u, mesh.GetAvailableChannels());
            Vector3f positions[4];
            mesh.ExtractVertexArray(positions);
            // The four corners share the tree's point; the size of the quad shows in the texture
            // coordinates alone.
            for (const Vector3f& p : positions)
                CheckClose(Vector3f(600.0f, 15.0f, 450.0f), p);
            const std::vector<Vector2f> uv0 = Uvs(mesh, 0), uv1 = Uvs(mesh, 1);
            const Vector2f expected0[4] = {{0.25f, -test.textureHalf}, {0.75f, -test.textureHalf}, {0.25f, test.textureHalf}, {0.75f, test.textureHalf}};
            const Vector2f expected1[4] = {{-test.half, test.bottom}, {test.half, test.bottom}, {-test.half, test.top}, {test.half, test.top}};
            for (int j = 0; j < 4; ++j)
            {
                CHECK_CLOSE(expected0[j].x, uv0[j].x, 1e-5f);
                CHECK_CLOSE(expected0[j].y, uv0[j].y, 1e-5f);
                CHECK_CLOSE(expected1[j].x, uv1[j].x, 1e-5f);
                CHECK_CLOSE(expected1[j].y, uv1[j].y, 1e-5f);
            }
            // Without indices nothing is drawn until an order is set.
            CHECK(Indices(mesh).empty());
        }
    }

    TEST_FIXTURE(BillboardFixture, Bounds_AreTheUnionOfTheTreesBoxesAndZeroForNone)
    {
        Prototypes({{4.0f, 10.0f, 9.0f, Vector3f(1.0f, 1.0f, 1.0f)}});
        Add(Vector3f(0.0f, 0.0f, 0.0f));
        Add(Vector3f(0.01f, 0.0f, 0.02f), 0, 2.0f, 2.0f);
        Mesh& mesh = NewMesh();
        const std::vector<uint32_t> trees = AllTrees();
        GenerateTreeBillboardMesh(mesh, inputs, trees.data(), trees.size(), true);
        // First: centre y 5 + 4, half height 5, half width 2 at (100, 200);
        // second at (110, 220), twice as large: y 5 + 8 +- 10, half width 4.
        const AABB& bounds = mesh.GetLocalAABB();
        // The lowest y, 3, comes from the second tree, since 13 - 10 lies below the first tree's
        // 4, while the lowest x and z come from the first. Neither box alone would pass.
        CheckClose(Vector3f(98.0f, 3.0f, 198.0f), bounds.GetMin());
        CheckClose(Vector3f(114.0f, 23.0f, 224.0f), bounds.GetMax());
        // The second quad repeats the pattern of the first with 4 added.
        const std::vector<uint32_t> expected = {0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7};
        CHECK(expected == Indices(mesh));

        Mesh& empty = NewMesh();
        // A null list is allowed with a count of 0, because no index is read then.
        GenerateTreeBillboardMesh(empty, inputs, nullptr, 0, true);
        CHECK_EQUAL(0u, empty.GetVertexCount());
        CheckClose(Vector3f(0.0f, 0.0f, 0.0f), empty.GetLocalAABB().GetCenter());
        CheckClose(Vector3f(0.0f, 0.0f, 0.0f), empty.GetLocalAABB().GetExtent());
        CHECK(Indices(empty).empty());
    }

    TEST_FIXTURE(BillboardFixture, Colour_IsTheInstanceTimesItsLightmapColourConvertedInLinearSpace)
    {
        struct Case
        {
            ColorRGBA32 color, lightmap;
            bool linear;
            ColorRGBA32 expected;
        };
        // Repeats the rounding of BillboardColorByte, so the converted channel can be compared as
        // an exact byte.
        const auto linearByte = [](float x) { return uint8_t(std::floor(GammaToLinearSpace(x) * 255.0f + 0.5f)); };
        // The first case varies the instance colour against a white lightmap, the second the
        // reverse, so each factor is seen on its own. The lightmap's alpha of 128 shows that alpha
        // is multiplied as well.
        const Case cases[] = {
            {ColorRGBA32(255, 128, 0, 255), ColorRGBA32(255, 255, 255, 255), false, ColorRGBA32(255, 128, 0, 255)},
            {ColorRGBA32(255, 255, 255, 255), ColorRGBA32(128, 64, 255, 128), false, ColorRGBA32(128, 64, 255, 128)},
            // Alpha stays as it is in linear space.
            {ColorRGBA32(255, 128, 0, 128), ColorRGBA32(255, 255, 255, 255), true,
             ColorRGBA32(255, linearByte(128.0f / 255.0f), 0, 128)},
        };
        Prototypes({{4.0f, 10.0f, 9.0f, Vector3f(1.0f, 1.0f, 1.0f)}});
        for (const Case& test : cases)
        {
            data.GetTreeDatabase().GetInstances().clear();
            TreeInstance& tree = Add(Vector3f(0.5f, 0.0f, 0.5f));
            tree.color = test.color;
            tree.lightmapColor = test.lightmap;
            inputs.linearColorSpace = test.linear;
            Mesh& mesh = NewMesh();
            const uint32_t trees[] = {0};
            GenerateTreeBillboardMesh(mesh, inputs, trees, 1, false);
            ColorRGBA32 colors[4];
            mesh.ExtractColorArray(colors);
            for (const ColorRGBA32& c : colors)
            {
                CHECK_EQUAL(int(test.expected.r), int(c.r));
                CHECK_EQUAL(int(test.expected.g), int(c.g));
                CHECK_EQUAL(int(test.expected.b), int(c.b));
                CHECK_EQUAL(int(test.expected.a), int(c.a));
            }
        }
    }

    // A tree whose index or prototype is not there folds to a point and
    // takes no part in the bounds.
    TEST_FIXTURE(BillboardFixture, MissingTreesAndPrototypes_GiveEmptyQuads)
    {
        Prototypes({{4.0f, 10.0f, 9.0f, Vector3f(1.0f, 1.0f, 1.0f)}});
        Add(Vector3f(0.0f, 0.0f, 0.0f));
        Add(Vector3f(0.5f, 0.0f, 0.5f), 7);
        Mesh& mesh = NewMesh();
        // Tree 1 exists but names prototype 7 of a single one, and 99 lies beyond the two
        // instances, so the two reasons for a folded quad are each met once.
        const uint32_t trees[] = {0, 1, 99};
        GenerateTreeBillboardMesh(mesh, inputs, trees, 3, true);
        REQUIRE CHECK_EQUAL(12u, mesh.GetVertexCount());
        const std::vector<Vector2f> uv1 = Uvs(mesh, 1);
        // Vertices 4 to 11 belong to the second and third quad.
        for (size_t v = 4; v < 12; ++v)
            CHECK_EQUAL(0.0f, uv1[v].x);
        // This is the box of tree 0 alone. Had tree 1 been counted at its own position, the
        // maximum x would lie beyond 600.
        CheckClose(Vector3f(98.0f, 4.0f, 198.0f), mesh.GetLocalAABB().GetMin());
        CheckClose(Vector3f(102.0f, 14.0f, 202.0f), mesh.GetLocalAABB().GetMax());
        // Three quads of six indices: folded quads keep their place, so quad numbers still match
        // the list.
        CHECK_EQUAL(18u, uint32_t(Indices(mesh).size()));
    }

    TEST(SortRegion_IsTheCamerasCellAroundTheLeaf)
    {
        // Centre and extent, so the leaf runs from 5 to 15 on each axis.
        const AABB leaf(Vector3f(10.0f, 0.0f, 10.0f), Vector3f(5.0f, 5.0f, 5.0f));
        struct Case
        {
            float x, z;
            int region;
        };
        const Case cases[] = {
            {5.0f, 16.0f, 0},  // x at the minimum counts as outside
            {10.0f, 16.0f, 1}, {16.0f, 16.0f, 2}, {0.0f, 10.0f, 3}, {10.0f, 10.0f, 4},
            {15.0f, 15.0f, 4}, // both maxima still inside
            {20.0f, 10.0f, 5}, {0.0f, 5.0f, 6},   {10.0f, 0.0f, 7}, {20.0f, -3.0f, 8},
        };
        // The camera's height of 100 is far above the leaf and must not change the region.
        for (const Case& test : cases)
            CHECK_EQUAL(test.region, TreeBillboardSortRegion(Vector3f(test.x, 100.0f, test.z), leaf));
        // Both corners and the middle of the table are compared, which pins the order of its rows
        // and columns to the region numbers.
        CheckClose(Vector3f(-1.0f, 0.0f, 1.0f), kTreeBillboardSortDirections[0]);
        CheckClose(Vector3f(0.0f, 0.0f, 0.0f), kTreeBillboardSortDirections[4]);
        CheckClose(Vector3f(1.0f, 0.0f, -1.0f), kTreeBillboardSortDirections[8]);
    }

    TEST_FIXTURE(BillboardFixture, SortedQuads_FarthestFromTheCameraFirst_AndInLeafOrderAbove)
    {
        Prototypes({{4.0f, 10.0f, 9.0f, Vector3f(1.0f, 1.0f, 1.0f)}});
        // The leaf's list visits the trees out of position order.
        Add(Vector3f(0.5f, 0.0f, 0.5f));
        Add(Vector3f(0.9f, 0.0f, 0.1f));
        Add(Vector3f(0.1f, 0.0f, 0.9f));
        Add(Vector3f(0.2f, 0.0f, 0.2f));
        // Quad 0 is tree 3, quad 1 tree 0, quad 2 tree 2 and quad 3 tree 1. The expected orders
        // hold quad numbers: in region 0 quad 3 comes first, which is tree 1 at (0.9, 0.1).
        const uint32_t leaf[] = {3, 0, 2, 1};
        struct Case
        {
            int region;
            std::vector<uint32_t> order;
        };
        const Case cases[] = {
            {4, {0, 1, 2, 3}},
            // Depths along the region's direction; equal ones keep leaf order.
            {0, {3, 0, 1, 2}}, // -x + z: 0, 0, 0.8, -0.8
            {5, {2, 0, 1, 3}}, // x: 0.2, 0.5, 0.1, 0.9
            {7, {2, 1, 0, 3}}, // -z: -0.2, -0.5, -0.9, -0.1
            {-1, {0, 1, 2, 3}},
        };
        for (const Case& test : cases)
        {
            dynamic_array<uint32_t> order(kMemTempAlloc);
            SortTreeBillboardQuads(data.GetTreeDatabase(), leaf, 4, test.region, order);
            // Region -1 must give list order, as it lies outside the direction table.
            CHECK(test.order == std::vector<uint32_t>(order.begin(), order.end()));
        }
    }

    TEST_FIXTURE(BillboardFixture, LeafBatch_IsOneHiddenMeshOrderedOnlyWhenAsked)
    {
        Prototypes({{4.0f, 10.0f, 9.0f, Vector3f(1.0f, 1.0f, 1.0f)}});
        Add(Vector3f(0.1f, 0.0f, 0.1f));
        Add(Vector3f(0.9f, 0.0f, 0.9f));
        const std::vector<uint32_t> trees = AllTrees();
        // The ID is kept instead of the pointer, because it can still be looked up after the batch
        // has destroyed the mesh.
        int meshID = 0;
        {
            // The inner block ends the batch's life, so that the destruction of its mesh can be
            // checked right after it.
            TreeBillboardBatch batch(false);
            batch.Build(inputs, trees.data(), trees.size());
            REQUIRE CHECK_EQUAL(1u, uint32_t(batch.GetMeshCount()));
            Mesh* mesh = batch.GetMesh(0);
            REQUIRE CHECK(mesh != nullptr);
            meshID = mesh->GetInstanceID();
            CHECK_EQUAL(std::string("tree billboard"), std::string(mesh->GetName()));
            // The value of TerrainTextures::kHideAndDontSave, which EnsureMeshes sets on a mesh it
            // makes.
            CHECK_EQUAL(61, mesh->GetHideFlags());
            CHECK((mesh->GetStateBits() & Mesh::kDynamic) == 0);
            CHECK_EQUAL(8u, mesh->GetVertexCount());
            // Build writes vertices without indices, so the batch draws nothing before its first
            // Order.
            CHECK(Indices(*mesh).empty());
            // Along (-1, 0, 1) both trees lie at depth 0: leaf order.
            batch.Order(inputs, 0);
            CHECK(std::vector<uint32_t>({0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7}) == Indices(*mesh));
            // Towards -z the tree at z 0.9 is farther and comes first.
            batch.Order(inputs, 7);
            // The second tree's corners 4 to 7 now lead, although its vertices have not moved. The
            // depths are -0.9 and -0.1, and the lower one is drawn first.
            CHECK(std::vector<uint32_t>({4, 5, 6, 6, 5, 7, 0, 1, 2, 2, 1, 3}) == Indices(*mesh));
            CHECK_EQUAL(2, batch.GetOrderCount());
            // The same ID after two orders shows that reordering a single mesh reuses it.
            CHECK_EQUAL(meshID, batch.GetMesh(0)->GetInstanceID());
        }
        CHECK(Object::IDToPointer(meshID) == nullptr);

        TreeBillboardBatch single(true);
        // Unlike Build, Write gives indices at once: two quads of six.
        single.Write(inputs, trees.data(), trees.size());
        REQUIRE CHECK(single.GetMesh(0) != nullptr);
        CHECK((single.GetMesh(0)->GetStateBits() & Mesh::kDynamic) != 0);
        CHECK_EQUAL(12u, uint32_t(Indices(*single.GetMesh(0)).size()));
    }

    // A mesh takes 65535 vertices: a longer list is cut into meshes, each
    // addressed in full, and drawing them in turn keeps the sorted order.
    TEST_FIXTURE(BillboardFixture, ListsBeyondOneMesh_AreCutAndKeepTheirOrderAcrossTheMeshes)
    {
        Prototypes({{4.0f, 10.0f, 9.0f, Vector3f(1.0f, 1.0f, 1.0f)}});
        // 16383 + 1000 = 17383 trees, which takes two meshes of 16383 and 1000 quads.
        const size_t count = TreeBillboardBatch::kMaxQuadsPerMesh + 1000;
        dynamic_array<TreeInstance>& instances = data.GetTreeDatabase().GetInstances();
        // 7919 is prime and does not divide 17383, so i * 7919 modulo the count visits each value
        // once in scattered order. The x positions are thus distinct and far from sorted in the
        // list.
        for (size_t i = 0; i < count; ++i)
            Add(Vector3f(float((i * 7919) % count) / float(count), 0.0f, 0.5f));
        const std::vector<uint32_t> trees = AllTrees();
        TreeBillboardBatch batch(false);
        batch.Build(inputs, trees.data(), trees.size());
        // Region 5 looks along +x, so the sorted order is ascending x and can be followed across
        // the meshes by one running value.
        batch.Order(inputs, 5);
        REQUIRE CHECK_EQUAL(2u, uint32_t(batch.GetMeshCount()));
        size_t quads = 0;
        // Lies below any position of the terrain, which starts at x 100, and is not reset between
        // pieces, so the step from one mesh to the next is checked too.
        float previous = -1.0f;
        bool ordered = true;
        for (size_t piece = 0; piece < batch.GetMeshCount(); ++piece)
        {
            Mesh* mesh = batch.GetMesh(piece);
            REQUIRE CHECK(mesh != nullptr);
            const uint32_t vertices = mesh->GetVertexCount();
            CHECK(vertices <= 65535u);
            const std::vector<uint32_t> indices = Indices(*mesh);
            // Each quad of the mesh is drawn, and the check below shows that corner numbers start
            // again at 0 in each mesh.
            CHECK_EQUAL(size_t(vertices) / 4 * 6, indices.size());
            CHECK(std::all_of(indices.begin(), indices.end(), [&](uint32_t index) { return index < vertices; }));
            std::vector<Vector3f> positions(vertices);
            mesh->ExtractVertexArray(positions.data());
            for (size_t k = 0; k < indices.size(); k += 6)
            {
                // The first corner stands for the whole quad, as its four corners share one
                // position.
                const float x = positions[indices[k]].x;
                ordered = ordered && x >= previous;
                previous = x;
            }
            quads += vertices / 4;
        }
        CHECK(ordered);
        CHECK_EQUAL(count, quads);
        CHECK_EQUAL(count, instances.size());

        // Drawn piece after piece with the sheet's values.
        Norvo::GameObject& cameraObject = CreateGameObject("Camera", "Transform", "Camera", nullptr);
        Camera& camera = *static_cast<Camera*>(cameraObject.QueryComponentImplementation(Camera::kClassID));
        ShaderPropertySheet sheet(kMemTempAlloc);
        WriteTreeBillboardProperties(sheet, Matrix4x4f::CreateIdentity(), 0.0f, 1.0f, Vector3f(0.0f, 0.0f, 0.0f), 900.0f);
        batch.Draw(nullptr, 5, camera, sheet);
        // The renderers are looked for in the camera's own list, or in the scene's when the camera
        // has none.
        IntermediateRenderers* list = GetCameraIntermediateRenderers(camera);
        if (list == nullptr)
            list = &GetSceneIntermediateRenderers();
        // One renderer for each mesh, in the order of the pieces; the sorted order across meshes
        // depends on that.
        REQUIRE CHECK_EQUAL(2u, uint32_t(list->GetRendererCount()));
        for (size_t piece = 0; piece < 2; ++piece)
        {
            const IntermediateRenderer& draw = *static_cast<IntermediateRenderer*>(list->GetSceneNodes()[piece].renderer);
            CHECK(draw.GetMesh() == batch.GetMesh(piece));
            CHECK_EQUAL(5, draw.GetLayer());
            CHECK(draw.GetShadowCastingMode() == kShadowCastingOn);
            REQUIRE CHECK(draw.GetCustomProperties() != nullptr);
            const int offset = draw.GetCustomProperties()->FindVectorOffset(Prismal::MakeFastPropertyName("_TreeBillboardDistances"));
            REQUIRE CHECK(offset >= 0);
            // The squared distance handed to WriteTreeBillboardProperties arrives in the x
            // component on both renderers.
            CHECK_EQUAL(900.0f, draw.GetCustomProperties()->GetVectorValue(offset).x);
        }
        // The list is emptied while the camera and the batch's meshes, which the renderers refer
        // to, still exist.
        list->Clear();
        DestroyObjectHighLevel(&cameraObject);
    }

    TEST(Properties_AreTheImposterAxesTheCameraAndTheDistance)
    {
        Matrix4x4f matrix = Matrix4x4f::CreateIdentity();
        // Get takes row, then column: the first column becomes (0, 0, -1) and the third (1, 0, 0),
        // a quarter turn about y. Reading rows instead of columns would give (0, 0, 1) for the
        // right axis and fail.
        matrix.Get(0, 0) = 0.0f, matrix.Get(2, 0) = -1.0f;
        matrix.Get(0, 2) = 1.0f, matrix.Get(2, 2) = 0.0f;
        ShaderPropertySheet sheet(kMemTempAlloc);
        // Must be gone afterwards; the count of 5 below would be 6 if the sheet were not cleared.
        sheet.SetFloat(Prismal::MakeFastPropertyName("_Stale"), 1.0f);
        WriteTreeBillboardProperties(sheet, matrix, 0.25f, 0.5f, Vector3f(1.0f, 2.0f, 3.0f), 400.0f);
        struct Case
        {
            const char* name;
            Vector4f value;
        };
        // Listed in the order the values are set, since the loop compares names by position too.
        // The fade factor 0.5 is expected in the up axis's w and the angle factor 0.25 in the
        // camera position's.
        const Case cases[] = {
            {"_TreeBillboardCameraRight", Vector4f(0.0f, 0.0f, -1.0f, 0.0f)},
            {"_TreeBillboardCameraUp", Vector4f(0.0f, 1.0f, 0.0f, 0.5f)},
            {"_TreeBillboardCameraFront", Vector4f(1.0f, 0.0f, 0.0f, 0.0f)},
            {"_TreeBillboardCameraPos", Vector4f(1.0f, 2.0f, 3.0f, 0.25f)},
            {"_TreeBillboardDistances", Vector4f(400.0f, 0.0f, 0.0f, 0.0f)},
        };
        CHECK_EQUAL(5, sheet.GetPropertyCount());
        for (int i = 0; i < 5; ++i)
        {
            const Case& test = cases[i];
            CHECK(sheet.GetPropertyName(i) == Prismal::MakeFastPropertyName(test.name));
            const int offset = sheet.FindVectorOffset(Prismal::MakeFastPropertyName(test.name));
            REQUIRE CHECK(offset >= 0);
            const Vector4f value = sheet.GetVectorValue(offset);
            CHECK(value == test.value);
        }
        // The hash stored by the writer must equal one computed afresh from the same contents.
        CHECK_EQUAL(sheet.GetHash(), sheet.ComputeHash());
    }

    TEST_FIXTURE(BillboardFixture, Properties_StayAsTheyWereWithAnInertImposter)
    {
        const bool supported = GetGraphicsCaps().supportsRenderTextures;
        // Switched off just while the imposter is constructed, then put back at once, so the
        // capability is not left changed for other tests.
        GetGraphicsCaps().supportsRenderTextures = false;
        ImposterRenderTexture imposter(data.GetTreeDatabase());
        GetGraphicsCaps().supportsRenderTextures = supported;
        ShaderPropertySheet sheet(kMemTempAlloc);
        sheet.SetFloat(Prismal::MakeFastPropertyName("_Kept"), 1.0f);
        UpdateTreeBillboardProperties(sheet, imposter, Vector3f(1.0f, 2.0f, 3.0f), 400.0f);
        // A sheet that had been cleared or written would hold no "_Kept" or more than one
        // property.
        CHECK_EQUAL(1, sheet.GetPropertyCount());
        CHECK(sheet.HasProperty(Prismal::MakeFastPropertyName("_Kept")));
    }
}
