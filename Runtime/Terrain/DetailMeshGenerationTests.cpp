/*
 * Tests how the detail layers of a terrain patch become one mesh per render mode: how many
 * instances a cell yields, where they stand, how they are coloured, lit and bounded, and what
 * happens at the vertex limit. A test sets prototypes, writes coverage into cells and calls Build,
 * which goes through DetailDatabase::BuildMesh. A layer draws through the prototype at the same
 * index, so the two are set up together. Results are checked by copying the vertex arrays back out
 * of the mesh.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/testing/ShaderAssetTestFixture.h"
#include "Runtime/Terrain/DetailTestFixture.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
    // Materials go into the inherited owned list, while prefabs and built meshes go into the two
    // lists declared here, which this destructor empties of their objects.
    struct DetailMeshFixture : detailtest::DetailTestFixture
    {
        // Two patches a side of 16 x 16 cells.
        DetailMeshFixture() : DetailTestFixture(32, 16), details(database) {}
        // This body runs before the base destructor, so the meshes and prefabs go first, while the
        // inherited database and owned objects still exist.
        ~DetailMeshFixture() override
        {
            for (Mesh* mesh : meshes)
                DestroySingleObject(mesh);
            for (Norvo::GameObject* gameObject : gameObjects)
                DestroyObjectHighLevel(gameObject);
        }

        // A prefab whose mesh has the given vertex and index counts (a fan
        // over a ring, normals along +x), drawn in the given mode.
        DetailPrototype MeshPrototype(int vertexCount, int indexCount, int mode)
        {
            // The prefab needs both components: preparation takes the material from the renderer
            // and the mesh from the filter, and gives up on a prefab that lacks either.
            Norvo::GameObject& gameObject = CreateGameObject("DetailMeshPrefab", "MeshRenderer", "MeshFilter", nullptr);
            gameObjects.push_back(&gameObject);
            Shader* shader = Make(shadertest::ShaderText("DetailMeshShader", "SubShader { " + shadertest::PassWith("") + " }"));
            Norvo::Material* material = Norvo::Material::CreateMaterial(*shader, 0, false);
            owned.push_back(material);
            Renderer* renderer = dynamic_cast<Renderer*>(gameObject.QueryComponentImplementation(Renderer::kClassID));
            // Exactly one material, because a prefab with any other number is refused and its
            // prototype would draw nothing.
            renderer->SetMaterialCount(1);
            renderer->SetMaterial(PPtr<Norvo::Material>(material), 0);
            std::vector<Vector3f> vertices, normals;
            std::vector<Vector2f> uvs;
            for (int i = 0; i < vertexCount; ++i)
            {
                // The vertices go round a circle of radius 0.5 with heights alternating between 0
                // and 1. With 6 vertices the step is 60 degrees, and vertex 1 lies at height 1.
                const float angle = float(i) * 6.2831853f / float(vertexCount);
                vertices.push_back(Vector3f(std::cos(angle) * 0.5f, float(i % 2), std::sin(angle) * 0.5f));
                normals.push_back(Vector3f(1.0f, 0.0f, 0.0f));
                uvs.push_back(Vector2f(0.5f, 0.5f));
            }
            std::vector<uint16_t> indices;
            // The indices wrap at the vertex count, so the two counts can be chosen apart: 600
            // vertices with 3 indices give the single triangle 0, 1, 2. vertexCount must not be
            // zero when indices are asked for, and must fit 16 bits.
            for (int i = 0; i < indexCount; ++i)
                indices.push_back(uint16_t(i % vertexCount));
            Mesh* mesh = NewTestObject<Mesh>(true);
            mesh->SetVertices(vertices.data(), vertices.size());
            mesh->SetNormals(normals.data(), normals.size());
            mesh->SetUv(0, uvs.data(), uvs.size());
            mesh->SetIndices(indices.data(), uint32_t(indices.size()), 0, kPrimitiveTriangles);
            dynamic_cast<MeshFilter*>(gameObject.QueryComponentImplementation(MeshFilter::kClassID))->SetSharedMesh(PPtr<Object>(mesh));
            DetailPrototype prototype;
            prototype.prototype = &gameObject;
            // Selects the prefab branch of the refresh; without it the prototype would be treated
            // as a textured quad and, having no texture, be emptied.
            prototype.usePrototypeMesh = 1;
            prototype.renderMode = mode;
            return prototype;
        }

        // Every cell of patch (0, 0).
        void CoverPatch(int layer, int value)
        {
            // One value per cell, 16 * 16 = 256 in all, which is the whole of patch (0, 0) and no
            // cell of its neighbours.
            std::vector<int> values(16 * 16, value);
            details.SetLayer(0, 0, 16, 16, layer, values.data());
        }

        Mesh* Build(int patchX, int patchY, int mode, float density)
        {
            // A patch without instances for the mode gives null. That is passed on to the test but
            // not recorded, so the destructor's list holds real meshes alone.
            Mesh* mesh = details.BuildMesh(patchX, patchY, data.GetHeightmap().GetSize(), mode, density);
            if (mesh != nullptr)
                meshes.push_back(mesh);
            return mesh;
        }

        static std::vector<Vector3f> Positions(const Mesh& mesh)
        {
            // The extract calls fill a buffer supplied by the caller, so it has to be sized to the
            // vertex count first.
            std::vector<Vector3f> out(mesh.GetVertexCount());
            mesh.ExtractVertexArray(out.data());
            return out;
        }

        static std::vector<Vector2f> Uvs(const Mesh& mesh, int set)
        {
            std::vector<Vector2f> out(mesh.GetVertexCount());
            // Writes two floats per vertex, which matches the layout of a Vector2f. Set 0 is the
            // texture, while the tests read set 1 as the instance's place on the terrain, from 0
            // to 1 on each axis.
            mesh.ExtractUvArray(set, reinterpret_cast<float*>(out.data()), 2);
            return out;
        }

        static size_t IndexCount(const Mesh& mesh)
        {
            dynamic_array<uint32_t> indices(kMemTempAlloc);
            mesh.GetTriangles(indices);
            return indices.size();
        }

        // Refers to the database of the base fixture, so changes made through the inherited
        // helpers show up here at once.
        DetailDatabase& details;
        std::vector<Norvo::GameObject*> gameObjects;
        std::vector<Mesh*> meshes;
    };
}

SUITE(DetailMeshGenerationTests)
{
    TEST_FIXTURE(DetailMeshFixture, BuildMesh_CellCountFollowsCoverageDensityAndTheCellsDither)
    {
        struct Case
        {
            int x, y, coverage;
            float density;
            int instances; // 0: no mesh
        } cases[] = {
            {0, 0, 10, 1.0f, 10}, {5, 3, 1, 1.0f, 1}, {0, 0, 10, 0.0f, 0}, {7, 7, 255, 0.0f, 0},
            // At half density 3 gives 1 or 2 by the cell's threshold: 1/64
            // at (0, 0), 49/64 at (0, 1).
            {0, 0, 3, 0.5f, 1}, {0, 1, 3, 0.5f, 2},
        };
        // Set once for all cases: the prototype stays the same and each case changes just the
        // coverage and density.
        Set({Grass(kDetailMeshGrass)});
        for (const Case& c : cases)
        {
            // Clears the cell covered by the previous case; otherwise its instances would be added
            // to this case's count.
            CoverPatch(0, 0);
            Cover(c.x, c.y, 0, c.coverage);
            Mesh* mesh = Build(0, 0, kDetailMeshGrass, c.density);
            if (c.instances == 0)
            {
                // Density 0 removes even full coverage of 255, and a patch with no instances
                // yields no mesh rather than an empty one.
                CHECK(mesh == nullptr);
                continue;
            }
            REQUIRE CHECK(mesh != nullptr);
            // A grass quad has 4 vertices and 6 indices, so 10 instances give 40 and 60. The
            // dithered cases agree with adding the threshold and cutting off the fraction: 3 * 0.5
            // = 1.5, plus 1/64 is 1.52 and gives 1, plus 49/64 is 2.27 and gives 2.
            CHECK_EQUAL(uint32_t(4 * c.instances), mesh->GetVertexCount());
            CHECK_EQUAL(size_t(6 * c.instances), IndexCount(*mesh));
            CHECK_EQUAL(61, mesh->GetHideFlags());
            CHECK(mesh->GetInstanceID() != 0);
        }
    }

    TEST_FIXTURE(DetailMeshFixture, BuildMesh_GrassQuadsBelongToTheirOwnModeOnly)
    {
        Set({Grass(kDetailMeshGrass)});
        Cover(2, 2, 0, 10);
        Mesh* grass = Build(0, 0, kDetailMeshGrass, 1.0f);
        REQUIRE CHECK(grass != nullptr);
        CHECK_EQUAL(40u, grass->GetVertexCount());
        CHECK_EQUAL(60u, IndexCount(*grass));
        // The same patch asked for in another mode has no matching layer, so the result is null
        // although the cell is covered.
        CHECK(Build(0, 0, kDetailBillboard, 1.0f) == nullptr);
        CHECK(Build(0, 0, kDetailMeshLit, 1.0f) == nullptr);
        // The other patch holds nothing; a patch off the map neither.
        CHECK(Build(1, 0, kDetailMeshGrass, 1.0f) == nullptr);
        // Patches are numbered 0 and 1 along each side, so 2 and -1 are the nearest positions
        // outside at either end.
        CHECK(Build(2, 0, kDetailMeshGrass, 1.0f) == nullptr);
        CHECK(Build(-1, 0, kDetailMeshGrass, 1.0f) == nullptr);
    }

    TEST_FIXTURE(DetailMeshFixture, BuildMesh_PlacesInstancesInTheirCellOnTheGround_SameEveryBuild)
    {
        // A slope along x, so the ground height differs in every cell.
        std::vector<float> heights(33 * 33);
        for (int y = 0; y < 33; ++y)
            for (int x = 0; x < 33; ++x)
                heights[size_t(y * 33 + x)] = float(x) / 32.0f;
        data.GetHeightmap().SetHeights(0, 0, 33, 33, heights.data(), false);
        Set({Grass(kDetailMeshGrass), Grass(kDetailMeshLit)});
        // Patch (1, 0), cell (3, 5): detail cell (19, 5) of 32.
        Cover(19, 5, 0, 4);
        // A second layer in the same cell but in another mode gives the build in between something
        // of its own to place.
        Cover(19, 5, 1, 2);
        Mesh* first = Build(1, 0, kDetailMeshGrass, 1.0f);
        REQUIRE CHECK(first != nullptr);
        const std::vector<Vector3f> positions = Positions(*first);
        // Set 1 repeats the instance's place on its four vertices, which lets each vertex be
        // checked against the cell and the ground below it.
        const std::vector<Vector2f> place = Uvs(*first, 1);
        REQUIRE CHECK_EQUAL(16u, positions.size());
        for (size_t v = 0; v < positions.size(); ++v)
        {
            // Cell 19 of 32 spans 0.59375 to 0.625. The range is that of the whole terrain and not
            // of the patch, where the same cell would be number 3.
            CHECK(place[v].x >= 19.0f / 32.0f && place[v].x <= 20.0f / 32.0f);
            CHECK(place[v].y >= 5.0f / 32.0f && place[v].y <= 6.0f / 32.0f);
            // Quad roots (corners 0 and 3) stand on the ground under the
            // instance's place.
            if (v % 4 == 0 || v % 4 == 3)
                CHECK_CLOSE(data.GetHeightmap().GetInterpolatedHeight(place[v].x, place[v].y), positions[v].y, 1e-4f);
        }
        // Building other meshes of the database in between changes nothing.
        CHECK(Build(1, 0, kDetailMeshLit, 1.0f) != nullptr);
        Mesh* second = Build(1, 0, kDetailMeshGrass, 1.0f);
        REQUIRE CHECK(second != nullptr);
        const std::vector<Vector3f> again = Positions(*second);
        REQUIRE CHECK_EQUAL(positions.size(), again.size());
        // Compared without a tolerance: placement has to repeat bit for bit. Random state carried
        // over from the other layer's build would move the instances and fail here.
        CHECK(std::equal(positions.begin(), positions.end(), again.begin()));
        CHECK(first->GetLocalAABB().GetCenter() == second->GetLocalAABB().GetCenter());
    }

    TEST_FIXTURE(DetailMeshFixture, GenerateMesh_TintsPrototypeColoursByTheNoiseBlend)
    {
        DetailPrototype grass = Grass(kDetailMeshGrass);
        // Equal ends: the tint does not depend on the noise.
        grass.healthyColor = grass.dryColor = ColorRGBAf(0.5f, 0.25f, 1.0f, 1.0f);
        Set({grass});
        Cover(0, 0, 0, 1);
        Mesh* mesh = Build(0, 0, kDetailMeshGrass, 1.0f);
        REQUIRE CHECK(mesh != nullptr);
        std::vector<ColorRGBA32> colors(mesh->GetVertexCount());
        mesh->ExtractColorArray(colors.data());
        // Tint bytes (128, 64, 255, 255) over the quad's roots (160, 160,
        // 160, 0) and tips (255, 255, 255, 255): byte * (tint + 1) >> 8.
        CHECK(colors[0] == ColorRGBA32(80, 40, 160, 0));
        // Worked through for the tips: 255 * 129 >> 8 = 128, 255 * 65 >> 8 = 64 and 255 * 256 >> 8
        // = 255. For the roots, 160 * 129 >> 8 = 80 and 160 * 65 >> 8 = 40, while their alpha of 0
        // stays 0.
        CHECK(colors[1] == ColorRGBA32(128, 64, 255, 255));
    }

    TEST_FIXTURE(DetailMeshFixture, GenerateMesh_NormalsFollowTheGroundForGrassAndTheRotationForLitMeshes)
    {
        // The ground rises along the terrain's second axis, from 0 to 0.5, so its normal leans
        // along z and differs from straight up.
        std::vector<float> heights(33 * 33);
        for (int y = 0; y < 33; ++y)
            for (int x = 0; x < 33; ++x)
                heights[size_t(y * 33 + x)] = float(y) / 64.0f;
        data.GetHeightmap().SetHeights(0, 0, 33, 33, heights.data(), false);
        // Both prefabs carry normals along +x. A grass mesh that kept them would show y = 0 and
        // could not match the ground's normal.
        Set({MeshPrototype(6, 6, kDetailMeshGrass), MeshPrototype(6, 6, kDetailMeshLit)});
        Cover(4, 4, 0, 1);
        Cover(4, 4, 1, 1);
        for (int mode : {int(kDetailMeshGrass), int(kDetailMeshLit)})
        {
            Mesh* mesh = Build(0, 0, mode, 1.0f);
            REQUIRE CHECK(mesh != nullptr);
            std::vector<Vector3f> normals(mesh->GetVertexCount());
            mesh->ExtractNormalArray(normals.data());
            const std::vector<Vector2f> place = Uvs(*mesh, 1);
            for (size_t v = 0; v < normals.size(); ++v)
            {
                if (mode == kDetailMeshGrass)
                {
                    const Vector3f ground = data.GetHeightmap().GetInterpolatedNormal(place[v].x, place[v].y);
                    CHECK_CLOSE(ground.y, normals[v].y, 1e-5f);
                    CHECK_CLOSE(ground.z, normals[v].z, 1e-5f);
                }
                else
                {
                    // +x turned about the vertical axis: level, unit length.
                    CHECK_CLOSE(0.0f, normals[v].y, 1e-5f);
                    // Turning +x about the vertical keeps its length and leaves y at 0, whatever
                    // the angle, so the check needs no knowledge of the random rotation.
                    CHECK_CLOSE(1.0f, Magnitude(normals[v]), 1e-5f);
                }
            }
        }
    }

    TEST_FIXTURE(DetailMeshFixture, Billboards_SpreadByTangentsAndLiftTheBoxByTheirSize)
    {
        DetailPrototype billboard = Grass(kDetailBillboard);
        // Equal limits fix the height at 2, which gives exact corner and box values. The width
        // stays random between 1 and 1.5.
        billboard.minHeight = billboard.maxHeight = 2.0f;
        billboard.minWidth = 1.0f;
        billboard.maxWidth = 1.5f;
        Set({billboard});
        Cover(1, 1, 0, 3);
        // The second cell lies well away from the first, so the base points span a real box in x
        // and z.
        Cover(9, 12, 0, 2);
        Mesh* mesh = Build(0, 0, kDetailBillboard, 1.0f);
        REQUIRE CHECK(mesh != nullptr);
        CHECK_EQUAL(159u, mesh->GetAvailableChannels());
        const std::vector<Vector3f> positions = Positions(*mesh);
        std::vector<Vector4f> tangents(positions.size());
        mesh->ExtractTangentArray(tangents.data());
        // Starts from the first vertex rather than from zero, which might lie outside the
        // instances and stretch the box.
        Vector3f low = positions[0], high = positions[0];
        float widest = 0.0f;
        for (size_t v = 0; v < positions.size(); ++v)
        {
            low = Vector3f(std::min(low.x, positions[v].x), std::min(low.y, positions[v].y), std::min(low.z, positions[v].z));
            high = Vector3f(std::max(high.x, positions[v].x), std::max(high.y, positions[v].y), std::max(high.z, positions[v].z));
            // All four corners of an instance share its base point.
            CHECK(positions[v] == positions[v - v % 4]);
            // The tangent's x is the signed sideways offset of a corner, so its largest size is
            // half the width of the widest billboard, at most 1.5 / 2 = 0.75.
            widest = std::max(widest, std::abs(tangents[v].x));
        }
        // Corners (-w, 0), (-w, 2), (w, 2), (w, 0).
        CHECK(tangents[0].x < 0.0f && tangents[0].y == 0.0f);
        // The tangent's y is the corner's height above the base point: 2 for the two top corners
        // and 0 for the two at the root.
        CHECK(tangents[1].x < 0.0f && tangents[1].y == 2.0f);
        CHECK(tangents[2].x > 0.0f && tangents[2].y == 2.0f);
        CHECK(tangents[3].x > 0.0f && tangents[3].y == 0.0f);
        CHECK(widest <= 0.75f);

        // This box covers the base points alone, since the vertices do not carry the spread.
        // Bounds taken from them would be too small to hold the billboards as drawn.
        const Vector3f baseCentre = (low + high) * 0.5f, baseExtent = (high - low) * 0.5f;
        const AABB& box = mesh->GetLocalAABB();
        CHECK_CLOSE(baseCentre.x, box.GetCenter().x, 1e-4f);
        // Centre and extent both grow by half the height of 2, so the bottom of the box stays put
        // and the top rises by 2.
        CHECK_CLOSE(baseCentre.y + 1.0f, box.GetCenter().y, 1e-4f);
        CHECK_CLOSE(baseCentre.z, box.GetCenter().z, 1e-4f);
        // Sideways the box grows by 2 on each side, as much as the billboards are high and more
        // than their half width of 0.75.
        CHECK_CLOSE(baseExtent.x + 2.0f, box.GetExtent().x, 1e-4f);
        CHECK_CLOSE(baseExtent.y + 1.0f, box.GetExtent().y, 1e-4f);
        CHECK_CLOSE(baseExtent.z + 2.0f, box.GetExtent().z, 1e-4f);
    }

    TEST_FIXTURE(DetailMeshFixture, VertexLimit_WarnsAndKeepsWhatFitsIn16BitIndices)
    {
        Set({MeshPrototype(300, 300, kDetailMeshLit)});
        // Asks for 256 * 255 = 65280 instances of 300 vertices each, far more than 16-bit indices
        // can address.
        CoverPatch(0, 255);
        // Begins after the set-up, so the count below is about the build's own messages.
        logtest::LogCapture log;
        Mesh* mesh = Build(0, 0, kDetailMeshLit, 1.0f);
        REQUIRE CHECK(mesh != nullptr);
        // 65000 div 300 = 216 instances.
        CHECK_EQUAL(64800u, mesh->GetVertexCount());
        // Whole instances are dropped, never parts: 216 * 300 = 64800 vertices fit into 65000, and
        // a 217th would make 65100.
        CHECK_EQUAL(size_t(216 * 300), IndexCount(*mesh));
        CHECK_EQUAL(1u, log.Count());
        CHECK(log.Text().find("exceeding the limit (65k)") != std::string::npos);
    }

    TEST_FIXTURE(DetailMeshFixture, VertexLimit_GenerationNeverPassesTheCountedTotals)
    {
        // At half density the count cuts the 600-vertex layer's one cell to
        // 108 instances, which generates only 54 of them; the quads after
        // it then find room for thousands where 50 were counted (and their
        // indices, 6 per 4 vertices, outgrow the count by far).
        Set({MeshPrototype(600, 3, kDetailMeshLit), Grass(kDetailMeshLit)});
        // At half density the cell asks for 127 instances, but 65000 / 600 allows 108. Those take
        // 64800 vertices in the count and leave 200, or 50 quads. Generating 54 takes 32400 and
        // leaves 32600, room for 8150 quads.
        Cover(0, 0, 0, 255);
        CoverPatch(1, 255);
        logtest::LogCapture log;
        int vertexCount = 0, indexCount = 0;
        // Runs the count by itself to learn the totals that the build has to stay within. The last
        // output is compared with the number of indices, not of triangles.
        details.ComputeVertexAndTriangleCount(details.GetPatches()[0], kDetailMeshLit, 0.5f, vertexCount, indexCount);
        // The direct count may have logged its own warnings, which must not be mixed with those of
        // the build.
        log.Clear();
        Mesh* mesh = Build(0, 0, kDetailMeshLit, 0.5f);
        REQUIRE CHECK(mesh != nullptr);
        // The counted totals are the bound, not merely the general limit: a mesh below 65000
        // vertices still fails here if it outgrows the count.
        CHECK(int(mesh->GetVertexCount()) <= vertexCount);
        CHECK(int(IndexCount(*mesh)) <= indexCount);
        CHECK(vertexCount <= DetailDatabase::kMaxPatchVertices);
        // One warning per layer that did not fit.
        CHECK_EQUAL(2u, log.Count());
    }

    TEST_FIXTURE(DetailMeshFixture, LayersNamingNoPrototype_BuildNothing)
    {
        Set({Grass(kDetailMeshGrass), Grass(kDetailMeshGrass)});
        Cover(0, 0, 1, 5);
        CHECK(Build(0, 0, kDetailMeshGrass, 1.0f) != nullptr);
        // Replacing the prototypes leaves the coverage of layer 1 in place, now without a
        // prototype at index 1. The build has to pass over that layer instead of reading beyond
        // the list.
        Set({Grass(kDetailMeshGrass)});
        CHECK(Build(0, 0, kDetailMeshGrass, 1.0f) == nullptr);
    }
}
