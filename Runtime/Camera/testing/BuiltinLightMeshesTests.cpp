/*
 * Checks the generated light meshes twice: first as raw geometry, for triangle count, facing and
 * tight enclosure, then after a round trip through a written resource file. EnclosureAround
 * measures the triangles independently of the generator, going by index order alone.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Camera/testing/BuiltinLightMeshes.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Serialize/PersistentManagerTestFixture.h"
#include "Runtime/Serialize/testing/BuiltinResourceWriter.h"
#include <algorithm>
#include <cmath>
#include <string>

namespace
{
    // The nearest distance of the triangles' planes from the point, and
    // whether every triangle faces away from it.
    struct Enclosure
    {
        float nearestPlane = 1e9F;
        bool outward = true;
    };

    // Distances are signed, so a triangle wound the wrong way gives a negative one and clears
    // outward. The stored normals are not looked at.
    Enclosure EnclosureAround(const LightMeshGeometry& mesh, const Vector3f& inside)
    {
        Enclosure result;
        for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3)
        {
            const Vector3f a = mesh.positions[mesh.indices[i]], b = mesh.positions[mesh.indices[i + 1]],
                           c = mesh.positions[mesh.indices[i + 2]];
            const Vector3f n = Normalize(Cross(b - a, c - a));
            const float distance = Dot(n, a - inside);
            result.outward = result.outward && distance > 0.0F;
            result.nearestPlane = std::min(result.nearestPlane, distance);
        }
        return result;
    }
}

SUITE(BuiltinLightMeshesTests)
{
    // The volumes must hold everything their light reaches: the unit sphere,
    // and the spot's square pyramid out to z = 1.
    TEST(LightMeshes_HoldTheirLightsReach_FacingOutward)
    {
        // The counts follow from the construction: 20 icosahedron faces, 20 * 4 after one
        // subdivision, and four sides plus two base triangles for the pyramid. Its inside point
        // sits on the axis, clear of every face.
        const struct { LightMeshGeometry mesh; size_t triangles; Vector3f inside; bool unitSphere; } rows[] = {
            {IcosahedronLightMesh(), 20, Vector3f(0, 0, 0), true},
            {IcosphereLightMesh(), 80, Vector3f(0, 0, 0), true},
            {PyramidLightMesh(), 6, Vector3f(0, 0, 0.75F), false},
        };
        for (const auto& row : rows)
        {
            CHECK_EQUAL(row.triangles * 3, row.mesh.indices.size());
            const Enclosure enclosure = EnclosureAround(row.mesh, row.inside);
            CHECK(enclosure.outward);
            // Tight around the sphere: the nearest face touches it.
            if (row.unitSphere)
                CHECK_CLOSE(1.0F, enclosure.nearestPlane, 1e-5F);
        }
        // The pyramid's base is the spot's square at unit distance.
        float farthestZ = 0.0F, widest = 0.0F;
        for (const Vector3f& p : PyramidLightMesh().positions)
        {
            farthestZ = std::max(farthestZ, p.z);
            widest = std::max({widest, std::fabs(p.x), std::fabs(p.y)});
        }
        // Exact comparison works here because the pyramid's corners are only ever divided by 1.
        CHECK_EQUAL(1.0F, farthestZ);
        CHECK_EQUAL(1.0F, widest);
    }

    TEST_FIXTURE(PersistentManagerFixture, WrittenBuiltins_LoadAsMeshesWithTheirTriangles)
    {
        const std::string path = folder / "norvo default resources";
        BuiltinResourceWriter writer;
        AddBuiltinLightMeshes(writer);
        // The file has to exist, and the built-in path has to be remapped to it, before the
        // resource manager initializes and looks resources up. REQUIRE ends the test here if
        // writing fails.
        REQUIRE CHECK(writer.WriteToFile(path));
        manager.SetPathRemap(BuiltinResourceManager::kResourcePath, path);
        BuiltinResourceManager resources;
        resources.InitializeResources();
        // Three vertices per triangle, as flat shading shares none: 20 * 3, 80 * 3 and 6 * 3.
        const struct { const char* name; uint32_t vertices; } rows[] = {
            {"icosahedron.fbx", 60}, {"icosphere.fbx", 240}, {"pyramid.fbx", 18}};
        for (const auto& row : rows)
        {
            Mesh* mesh = dynamic_cast<Mesh*>(resources.GetResource(Mesh::kClassID, row.name));
            // REQUIRE stops the test on a missing or wrongly typed resource, before the pointer is
            // used below.
            REQUIRE CHECK(mesh != nullptr);
            CHECK_EQUAL(std::string(row.name), std::string(mesh->GetName()));
            CHECK_EQUAL(row.vertices, mesh->GetVertexCount());
        }
    }
}
