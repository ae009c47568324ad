/*
 * Exercises mesh cooking both directly through ExtractDataFromMesh and through PhysicsModule, the
 * way other code reaches it. The tests build small meshes by hand, often from a table of cases,
 * and compare welded arrays, cooked bytes, logged text or the layer's finished mesh with results
 * worked out in advance. Logged errors are read back through a capture opened just before the call
 * under test. One further test covers texture coordinates at a point of a triangle.
 */
#include <UnitTest++/UnitTest++.h>
#include "Platform/PhysicsSdk/PhysicsSdk.h"
#include "Runtime/Dynamics/ColliderTestFixture.h"
#include "Runtime/Dynamics/CookingTestMeshes.h"
#include "Runtime/Dynamics/MeshCooking.h"
#include "Runtime/Dynamics/PhysicsModule.h"
#include "Runtime/Dynamics/PhysicsQuery.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Serialize/PersistentManagerTestFixture.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <cstring>
#include <string>
#include <vector>

namespace
{
    // Supplies a cube mesh, a measure of triangle winding and the module under test. Layer meshes
    // that a test creates are not tracked here, so each test releases its own.
    struct CookingFixture : ColliderTestFixture
    {
        Mesh& NewCube()
        {
            Mesh& mesh = *NewTestObject<Mesh>(true);
            // The error tests look for this exact name in the logged text, so a change here has to
            // be made there too.
            mesh.SetName("Crate");
            FillUnitCube(mesh);
            return mesh;
        }

        // Positive when the triangles of the cooked mesh face away from its centre.
        static float Outwardness(const physicssdk::TriangleMesh& mesh)
        {
            float sum = 0.0F;
            const physicssdk::Vec3* v = mesh.getVertices();
            const uint32_t* t = mesh.getTriangles();
            for (uint32_t i = 0; i < mesh.getNbTriangles(); ++i)
            {
                Vector3f a(v[t[3 * i]].x, v[t[3 * i]].y, v[t[3 * i]].z), b(v[t[3 * i + 1]].x, v[t[3 * i + 1]].y, v[t[3 * i + 1]].z),
                    c(v[t[3 * i + 2]].x, v[t[3 * i + 2]].y, v[t[3 * i + 2]].z);
                // The cross product is the triangle's normal and a + b + c points from the origin
                // to its middle, so the measure needs a mesh centred on the origin. For (1,0,0),
                // (0,1,0), (0,0,1) both are (1,1,1) and the term is 3; with two corners swapped it
                // is -3.
                sum += Dot(Cross(b - a, c - a), a + b + c);
            }
            return sum;
        }

        // A member of the derived struct, so it is built after the base fixture and destroyed
        // before it.
        PhysicsModule module;
    };

    // A manager of the test's own, for meshes that come from a file; it
    // destroys what the test made when it goes.
    struct LoadedMeshFixture : CookingFixture
    {
        // Built after the module and destroyed before it, so objects that this manager destroys go
        // while the module still exists.
        PersistentManagerFixture files;
    };
}

SUITE(MeshCookingTests)
{
    // A cube with separate corners per face has 6 * 4 = 24 vertices at 8 distinct places, and 12
    // triangles with 36 indices. Welding lowers only the number of positions; the remap keeps one
    // entry per original vertex.
    TEST_FIXTURE(CookingFixture, Extraction_WeldsTheCubeToEightPositionsWithARemapOfEveryVertex)
    {
        Mesh& cube = NewCube();
        dynamic_array<Vector3f> positions;
        dynamic_array<uint32_t> indices, remap;
        // REQUIRE ends the test when the check fails, since the lines below index into the arrays.
        REQUIRE CHECK(ExtractDataFromMesh(cube, positions, indices, remap));
        CHECK_EQUAL(8u, positions.size());
        CHECK_EQUAL(24u, remap.size());
        CHECK_EQUAL(36u, indices.size());
        dynamic_array<Vector3f> original(24, kMemTempAlloc);
        cube.ExtractVertexArray(original.data());
        // Follows every original vertex through the remap to its welded position. Right array
        // sizes alone would not reveal a remap that leads to the wrong corner.
        for (uint32_t i = 0; i < 24; ++i)
            CHECK(positions[remap[i]] == original[i]);
        // Shows that the triangles were renumbered: in the mesh's own numbering the indices run up
        // to 23.
        for (uint32_t index : indices)
            CHECK(index < 8u);
    }

    // A mesh whose vertices repeat positions is extracted, and cooks to the
    // same bytes, as the mesh that holds each position once: the weld keeps
    // the first of equal positions in order, and 0 equals -0.
    TEST_FIXTURE(CookingFixture, Cooking_WeldedMeshesCookAsTheirUniquePositions)
    {
        // -0.0F compares equal to 0.0F although its bits differ, so `negativeZero` has to weld
        // onto `a`.
        const Vector3f a(0, 0, 0), b(1, 0, 0), c(0, 1, 0), d(1, 1, 1), e(0, 0, 1), negativeZero(-0.0F, 0, -0.0F);
        struct SubMesh
        {
            GfxPrimitiveType topology;
            std::vector<uint32_t> indices;
        };
        struct Shape
        {
            std::vector<Vector3f> positions;
            std::vector<SubMesh> subMeshes;
        };
        // `unique` is the weld's expected result written by hand: the distinct positions in order
        // of first use, and the triangles in that numbering.
        struct Case
        {
            const char* name;
            Shape mesh;
            Shape unique;
        };
        // In the first case the vertices a, b, c, b, d, c map to 0, 1, 2, 1, 3, 2, which turns the
        // indices 0 to 5 into exactly that list. With the signed zero the map is 0, 1, 2, 0, 2, 3.
        // The strip 4, 3, 5 is a single triangle and becomes 1, 3, 2 after the list of the first
        // sub-mesh. The unused repeat adds a fifth vertex that no triangle touches, and the last
        // case must pass through unchanged.
        const Case cases[] = {
            {"quad of six vertices", {{a, b, c, b, d, c}, {{kPrimitiveTriangles, {0, 1, 2, 3, 4, 5}}}},
             {{a, b, c, d}, {{kPrimitiveTriangles, {0, 1, 2, 1, 3, 2}}}}},
            {"signed zero", {{a, b, c, negativeZero, c, e}, {{kPrimitiveTriangles, {0, 1, 2, 3, 4, 5}}}},
             {{a, b, c, e}, {{kPrimitiveTriangles, {0, 1, 2, 0, 2, 3}}}}},
            {"strip sharing a list's corners", {{a, b, c, d, b, c}, {{kPrimitiveTriangles, {0, 1, 2}}, {kPrimitiveTriangleStrip, {4, 3, 5}}}},
             {{a, b, c, d}, {{kPrimitiveTriangles, {0, 1, 2, 1, 3, 2}}}}},
            {"unused repeat", {{a, b, c, d, a}, {{kPrimitiveTriangles, {0, 1, 2, 1, 3, 2}}}},
             {{a, b, c, d}, {{kPrimitiveTriangles, {0, 1, 2, 1, 3, 2}}}}},
            {"nothing repeats", {{a, b, c, d}, {{kPrimitiveTriangles, {0, 1, 2, 1, 3, 2}}}},
             {{a, b, c, d}, {{kPrimitiveTriangles, {0, 1, 2, 1, 3, 2}}}}},
        };
        auto make = [this](const Shape& shape) -> Mesh& {
            Mesh& mesh = *NewTestObject<Mesh>(true);
            mesh.SetVertices(shape.positions.data(), uint32_t(shape.positions.size()));
            // The count is set first because SetIndices below addresses sub-meshes by number.
            mesh.SetSubMeshCount(uint32_t(shape.subMeshes.size()), false);
            for (uint32_t s = 0; s < shape.subMeshes.size(); ++s)
                mesh.SetIndices(shape.subMeshes[s].indices.data(), uint32_t(shape.subMeshes[s].indices.size()), s,
                                shape.subMeshes[s].topology);
            return mesh;
        };
        for (const Case& k : cases)
        {
            Mesh& repeated = make(k.mesh);
            Mesh& unique = make(k.unique);
            // The same pair goes through both cookers, as the hull is made from the points alone
            // and the triangle mesh from points and indices.
            for (bool convex : {false, true})
            {
                std::vector<unsigned char> fromRepeated, fromUnique;
                REQUIRE CHECK(module.BakeNxMeshStreamFromNorvoMesh(&repeated, convex, false, fromRepeated));
                REQUIRE CHECK(module.BakeNxMeshStreamFromNorvoMesh(&unique, convex, false, fromUnique));
                // The two strings always differ, so this check fails whenever it is reached. Its
                // purpose is the report, which names the case and the cooker, such as "signed
                // zero: convex differ".
                if (fromRepeated != fromUnique)
                    CHECK_EQUAL(std::string(k.name) + ": the same bytes", std::string(k.name) + (convex ? ": convex" : ": triangles") + " differ");
            }
            // What cloth and the colliders read: each position once, in order.
            dynamic_array<Vector3f> positions;
            dynamic_array<uint32_t> triangles, remap;
            REQUIRE CHECK(ExtractDataFromMesh(repeated, positions, triangles, remap));
            CHECK_EQUAL(k.unique.positions.size(), positions.size());
            // The remap is as long as the repeated mesh's vertex list, not the welded one: 5
            // entries for the unused repeat against 4 positions.
            CHECK_EQUAL(k.mesh.positions.size(), remap.size());
            // With differing counts the check above has already failed, and the loop is skipped so
            // that it does not read past the shorter array.
            if (positions.size() == k.unique.positions.size())
                for (size_t p = 0; p < positions.size(); ++p)
                    CHECK(positions[p] == k.unique.positions[p]);
            // Extraction returns one list for the whole mesh, so the expected triangles are the
            // sub-meshes' lists joined in order.
            std::vector<uint32_t> expected;
            for (const SubMesh& sub : k.unique.subMeshes)
                expected.insert(expected.end(), sub.indices.begin(), sub.indices.end());
            CHECK(std::vector<uint32_t>(triangles.begin(), triangles.end()) == expected);
            // The cast is right only because `convex` is false in this call.
            auto* cooked = static_cast<physicssdk::TriangleMesh*>(module.CreateNxMeshFromNorvoMesh(&repeated, false, Matrix4x4f::identity, 0));
            REQUIRE CHECK(cooked != nullptr);
            // Follows the weld through to the finished object: the layer's mesh has as many
            // vertices as there are distinct positions, 4 in these cases.
            CHECK_EQUAL(uint32_t(k.unique.positions.size()), cooked->getNbVertices());
            module.ReleaseNxTriangleMesh(cooked);
        }
    }

    // The faulty indices go into sub-mesh 1, after the cube's own sub-mesh, so the number in the
    // message shows that the failing one is named and not simply the first.
    TEST_FIXTURE(CookingFixture, Extraction_RefusesSubMeshesThatAreNotTriangles)
    {
        struct Case
        {
            GfxPrimitiveType topology;
            uint32_t count;
            const char* expected;
            // Quads alone come with the import settings hint, so its absence is checked for lines
            // as well.
            bool keepQuadsHint;
        } cases[] = {
            {kPrimitiveQuads, 4, "Submesh 1 uses unsupported primitive type \"Quads\". Please use either \"TriangleStrip\" or \"Triangles\".", true},
            {kPrimitiveLines, 2, "Submesh 1 uses unsupported primitive type \"Lines\". Please use either \"TriangleStrip\" or \"Triangles\".", false},
        };
        for (const Case& c : cases)
        {
            Mesh& cube = NewCube();
            cube.SetSubMeshCount(2, false);
            const uint32_t indices[4] = {0, 1, 2, 3};
            // Only the first `count` entries are used: four make one quad and two make one line.
            cube.SetIndices(indices, c.count, 1, c.topology);
            dynamic_array<Vector3f> positions;
            dynamic_array<uint32_t> triangles, remap;
            // A new capture for each case, so text logged for an earlier topology cannot satisfy
            // the checks of a later one.
            logtest::LogCapture capture;
            CHECK(!ExtractDataFromMesh(cube, positions, triangles, remap));
            std::string text = capture.Text();
            CHECK(text.find(std::string("Failed to extract collision data: ") + c.expected) != std::string::npos);
            CHECK_EQUAL(c.keepQuadsHint, text.find("\"Keep Quads\"") != std::string::npos);
            CHECK(text.find("Mesh name \"Crate\"") != std::string::npos);
            // The same mesh taken through the full chain: the refused extraction has to come out
            // as a null mesh.
            CHECK(module.CreateNxMeshFromNorvoMesh(&cube, false, Matrix4x4f::identity, 0) == nullptr);
        }
    }

    // The error names where the mesh comes from: the file it was loaded from
    // (none for a mesh made at run time) and its name, joined by spaces.
    TEST_FIXTURE(LoadedMeshFixture, Extraction_ErrorNamesTheMeshAssetPath)
    {
        // Ties an instance ID to a path and file ID. MeshLocationDetail looks the path up by the
        // mesh's instance ID, so the mesh has to be produced under this very number.
        const int fromFile = files.manager.GetInstanceIDFromPathAndFileID("sharedassets1.assets", 7);
        Mesh& loaded = *static_cast<Mesh*>(
            Object::Produce(Mesh::kClassID, fromFile, kMemBaseObject, kObjectCreationMainThread));
        loaded.Reset();
        loaded.SetName("Crate");
        FillUnitCube(loaded);
        Mesh& made = *NewTestObject<Mesh>(false);
        made.SetName("Crate");
        FillUnitCube(made);
        struct Case
        {
            Mesh* mesh;
            const char* path;
        };
        // Both meshes share a name and a fault and differ only in origin, so the path is the one
        // part of the text that changes.
        const Case cases[] = {{&made, ""}, {&loaded, "sharedassets1.assets"}};
        for (const Case& c : cases)
        {
            c.mesh->SetSubMeshCount(2, false);
            const uint32_t indices[2] = {0, 1};
            c.mesh->SetIndices(indices, 2, 1, kPrimitiveLines);
            dynamic_array<Vector3f> positions;
            dynamic_array<uint32_t> triangles, remap;
            logtest::LogCapture capture;
            CHECK(!ExtractDataFromMesh(*c.mesh, positions, triangles, remap));
            // Starts with the end of the primitive type message, so the check also covers the
            // join: a single space and no owner text before the asset path.
            const std::string expected =
                std::string("Please use either \"TriangleStrip\" or \"Triangles\". Mesh asset path \"") + c.path +
                "\" Mesh name \"Crate\"";
            CHECK(capture.Text().find(expected) != std::string::npos);
        }
    }

    // A filter's own copy of its mesh is named by where the filter sits, before the asset path and the name.
    TEST_FIXTURE(CookingFixture, Extraction_ErrorOfAPerObjectMeshNamesItsOwnersPath)
    {
        // Arm is made a child of Crane so that the expected path has two levels, "Crane/Arm".
        Norvo::GameObject& crane = NewObject("Crane", Vector3f::zero, nullptr, nullptr);
        Norvo::GameObject& arm = NewObject("Arm", Vector3f::zero, &crane, "MeshFilter", nullptr);
        MeshFilter& filter = Get<MeshFilter>(arm);
        Mesh& shared = NewCube();
        filter.SetSharedMesh(PPtr<Object>(&shared));
        Mesh* own = Mesh::GetInstantiatedMesh(&shared, filter);
        // The copy has to be a different object from the shared cube, for only the copy belongs to
        // the filter and is reported with an owner.
        REQUIRE CHECK(own != nullptr && own != &shared);
        own->SetSubMeshCount(2, false);
        const uint32_t indices[2] = {0, 1};
        own->SetIndices(indices, 2, 1, kPrimitiveLines);
        dynamic_array<Vector3f> positions;
        dynamic_array<uint32_t> triangles, remap;
        logtest::LogCapture capture;
        CHECK(!ExtractDataFromMesh(*own, positions, triangles, remap));
        // The owner part is followed by ", " and the asset path by a space. The path is empty
        // because the copy was made at run time, and the name is read from the copy rather than
        // assumed to equal the cube's.
        const std::string expected = std::string("Please use either \"TriangleStrip\" or \"Triangles\". Scene hierarchy path \"Crane/Arm\", "
                                                 "Mesh asset path \"\" Mesh name \"") + own->GetName() + "\"";
        CHECK(capture.Text().find(expected) != std::string::npos);
        // Destroys the copy but never the shared cube, should both turn out to be the same object.
        if (own->GetInstanceID() != shared.GetInstanceID())
            DestroySingleObject(own);
    }

    TEST_FIXTURE(CookingFixture, CookedStreams_RoundTripAndForeignBytesMakeNothing)
    {
        Mesh& cube = NewCube();
        std::vector<unsigned char> bytes;
        REQUIRE CHECK(module.BakeNxMeshStreamFromNorvoMesh(&cube, false, false, bytes));
        // The stream begins with these four characters, so a change to the start of the format
        // shows up here.
        CHECK_EQUAL(0, std::memcmp(bytes.data(), "NPM1", 4));
        auto* mesh = static_cast<physicssdk::TriangleMesh*>(module.CreateNxMeshFromNxStream(false, bytes.data(), bytes.size()));
        REQUIRE CHECK(mesh != nullptr);
        CHECK_EQUAL(8u, mesh->getNbVertices());
        // The cube's 36 indices make 12 triangles, and none is lost on the way through the stream.
        CHECK_EQUAL(12u, mesh->getNbTriangles());
        module.ReleaseNxTriangleMesh(mesh);

        std::vector<unsigned char> hull;
        REQUIRE CHECK(module.BakeNxMeshStreamFromNorvoMesh(&cube, true, false, hull));
        auto* convex = static_cast<physicssdk::ConvexMesh*>(module.CreateNxMeshFromNxStream(true, hull.data(), hull.size()));
        REQUIRE CHECK(convex != nullptr);
        // All eight corners of a cube lie on its convex hull, so the hull keeps every welded
        // position.
        CHECK_EQUAL(8u, convex->getNbVertices());
        module.ReleaseNxConvexMesh(convex);

        logtest::LogCapture quiet;
        const unsigned char foreign[] = {'N', 'X', 'S', 1, 'M', 'E', 'S', 'H', 0, 0, 0, 3, 0, 0, 0, 0};
        // Sixteen bytes that the cooker did not write have to give null instead of a mesh.
        CHECK(module.CreateNxMeshFromNxStream(false, foreign, sizeof(foreign)) == nullptr);
        // Half of a good stream still begins correctly, so this case needs the layer to notice the
        // missing remainder.
        CHECK(module.CreateNxMeshFromNxStream(false, bytes.data(), bytes.size() / 2) == nullptr);
        // No bytes at all: CreateMeshFromStream answers null for this before it calls the layer.
        CHECK(module.CreateNxMeshFromNxStream(true, nullptr, 0) == nullptr);
    }

    TEST_FIXTURE(CookingFixture, MirroredBakes_FlipTheWindingOnlyForAnOddNumberOfNegativeAxes)
    {
        Mesh& cube = NewCube();
        Matrix4x4f mirrored = Matrix4x4f::identity;
        // Negates x, so (1, 0, 0) goes to (-1, 0, 0) and the cube becomes its mirror image with
        // the winding reversed.
        mirrored.Get(0, 0) = -1.0F;
        struct Case
        {
            int transformType;
            // Type 0 leaves the cube as it is. Type 4 | 2 = 6 carries the odd bit, so the cooker
            // flips the mirrored triangles back outward. Type 2 uses the same mirrored matrix
            // without that bit and stays inside out, which shows that the flip follows the type
            // and not the matrix.
            bool outward;
        } cases[] = {{0, true}, {4 | 2, true}, {2, false}};
        for (const Case& c : cases)
        {
            auto* mesh = static_cast<physicssdk::TriangleMesh*>(
                module.CreateNxMeshFromNorvoMesh(&cube, false, c.transformType == 0 ? Matrix4x4f::identity : mirrored, c.transformType));
            REQUIRE CHECK(mesh != nullptr);
            // Only the sign is compared, since the size of the sum depends on the size of the
            // mesh.
            CHECK_EQUAL(c.outward, Outwardness(*mesh) > 0.0F);
            module.ReleaseNxTriangleMesh(mesh);
        }
    }

    TEST_FIXTURE(CookingFixture, MeshTexcoords_MixTheTrianglesCoordinatesOrGiveZero)
    {
        Mesh& quad = *NewTestObject<Mesh>(true);
        const Vector3f positions[4] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(1, 1, 0), Vector3f(0, 1, 0)};
        const Vector2f uvs[4] = {Vector2f(0, 0), Vector2f(1, 0), Vector2f(1, 1), Vector2f(0, 1)};
        // Two triangles share the diagonal from corner 0 to corner 2, so faces 0 and 1 are valid
        // and 2 is the first beyond the end.
        const uint32_t indices[6] = {0, 1, 2, 0, 2, 3};
        quad.SetVertices(positions, 4);
        quad.SetIndices(indices, 6, 0, kPrimitiveTriangles);
        // Asked before any coordinates are set: a mesh without them gives zero.
        CHECK(CalculateMeshTexcoord(quad, 0, Vector2f(0.25F, 0.5F), 0) == Vector2f(0, 0));
        quad.SetUv(0, uvs, 4);
        struct Case
        {
            // The largest value is tried as well as 2 because 3 * face + 3 wraps round to 0 in 32
            // bits, so a bound computed that way would let it through.
            uint32_t face;
            // x and y weigh the triangle's second and third corners, and the first gets the rest.
            // On face 0, (1, 0) is corner 1 itself, while (0.5, 0.5) lies halfway between (1, 0)
            // and (1, 1), at (1, 0.5).
            Vector2f barycentric;
            // The fallback to the first channel holds for 1; a channel of 7 gives zero instead.
            int channel;
            Vector2f expected;
        } cases[] = {
            // Triangle 1 is (0, 2, 3): 0.25 of corner 2 and 0.5 of corner 3.
            {1, Vector2f(0.25F, 0.5F), 0, Vector2f(0.25F, 0.75F)},
            {0, Vector2f(1.0F, 0.0F), 0, Vector2f(1.0F, 0.0F)},
            // A missing second channel falls back to the first.
            {0, Vector2f(0.5F, 0.5F), 1, Vector2f(1.0F, 0.5F)},
            {2, Vector2f(0.5F, 0.5F), 0, Vector2f(0.0F, 0.0F)},
            {0xFFFFFFFFu, Vector2f(0.5F, 0.5F), 0, Vector2f(0.0F, 0.0F)},
            {0, Vector2f(0.5F, 0.5F), 7, Vector2f(0.0F, 0.0F)},
        };
        for (const Case& c : cases)
        {
            Vector2f got = CalculateMeshTexcoord(quad, c.face, c.barycentric, c.channel);
            // Compared with a tolerance because the expected values are weighted sums of floats.
            CHECK_CLOSE(c.expected.x, got.x, 1e-6F);
            CHECK_CLOSE(c.expected.y, got.y, 1e-6F);
        }
    }
}
