/*
 * Writes the primitive meshes to a resource file, loads them back through BuiltinResourceManager
 * and compares their bounds with the expected sizes, then checks winding and normals on the
 * generated geometry itself. The steps build on each other: the file is written and the resource
 * path remapped to it before the resources are initialized, and the lookups come last.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/testing/BuiltinPrimitiveMeshes.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Serialize/PersistentManagerTestFixture.h"
#include "Runtime/Serialize/testing/BuiltinResourceWriter.h"
#include <cmath>
#include <string>

SUITE(BuiltinPrimitiveMeshesTests)
{
    // What CreatePrimitive's objects are: one unit across (the capsule and
    // cylinder two high, the plane ten a side), centred, every face's front
    // outward, each corner's normal on its face's side.
    TEST_FIXTURE(PersistentManagerFixture, Primitives_LoadWithTheirSizes_FacingOutward)
    {
        const std::string path = folder / "norvo default resources";
        BuiltinResourceWriter writer;
        AddBuiltinPrimitiveMeshes(writer);
        // REQUIRE ends the test when its check fails, since the lookups below need the file.
        REQUIRE CHECK(writer.WriteToFile(path));
        manager.SetPathRemap(BuiltinResourceManager::kResourcePath, path);
        BuiltinResourceManager resources;
        resources.InitializeResources();
        // Extents are half-sizes: 1.0 in y stands for a height of two, and 0.0 marks the axis
        // along which a flat shape has no depth.
        const struct { const char* name; Vector3f extents; } rows[] = {
            {"Cube.fbx", Vector3f(0.5F, 0.5F, 0.5F)},     {"New-Sphere.fbx", Vector3f(0.5F, 0.5F, 0.5F)},
            {"New-Capsule.fbx", Vector3f(0.5F, 1.0F, 0.5F)}, {"New-Cylinder.fbx", Vector3f(0.5F, 1.0F, 0.5F)},
            {"New-Plane.fbx", Vector3f(5.0F, 0.0F, 5.0F)},   {"Quad.fbx", Vector3f(0.5F, 0.5F, 0.0F)},
        };
        for (const auto& row : rows)
        {
            // The cast gives null for an object of another type too, and REQUIRE stops before the
            // pointer is used.
            Mesh* mesh = dynamic_cast<Mesh*>(resources.GetResource(Mesh::kClassID, row.name));
            REQUIRE CHECK(mesh != nullptr);
            const AABB bounds = mesh->GetLocalAABB();
            CHECK_CLOSE(0.0F, Magnitude(bounds.GetCenter()), 1e-4F);
            CHECK_CLOSE(row.extents.x, bounds.GetExtent().x, 1e-4F);
            CHECK_CLOSE(row.extents.y, bounds.GetExtent().y, 1e-4F);
            CHECK_CLOSE(row.extents.z, bounds.GetExtent().z, 1e-4F);
        }
        // The older rows hold their successors' shapes.
        const std::pair<const char*, const char*> olderRows[] = {{"Sphere.fbx", "New-Sphere.fbx"},
                                                                 {"Capsule.fbx", "New-Capsule.fbx"},
                                                                 {"Cylinder.fbx", "New-Cylinder.fbx"},
                                                                 {"Plane.fbx", "New-Plane.fbx"}};
        for (const auto& [older, successor] : olderRows)
        {
            Mesh* mesh = dynamic_cast<Mesh*>(resources.GetResource(Mesh::kClassID, older));
            Mesh* successorMesh = dynamic_cast<Mesh*>(resources.GetResource(Mesh::kClassID, successor));
            REQUIRE CHECK(mesh != nullptr && successorMesh != nullptr);
            CHECK_EQUAL(successorMesh->GetVertexCount(), mesh->GetVertexCount());
            // Compares only the length of the extents, not each axis; for the sphere that is
            // sqrt(3 * 0.25), about 0.866.
            CHECK_CLOSE(Magnitude(successorMesh->GetLocalAABB().GetExtent()),
                        Magnitude(mesh->GetLocalAABB().GetExtent()), 1e-4F);
        }
        for (const auto& [name, geometry] : BuiltinPrimitiveMeshes())
        {
            int inward = 0, degenerate = 0;
            // Writing i + 2 on the left avoids the unsigned wrap that size() - 2 would give for an
            // empty list.
            for (size_t i = 0; i + 2 < geometry.indices.size(); i += 3)
            {
                const uint16_t a = geometry.indices[i], b = geometry.indices[i + 1], c = geometry.indices[i + 2];
                const Vector3f n = Cross(geometry.positions[b] - geometry.positions[a], geometry.positions[c] - geometry.positions[a]);
                // The comparison adds 1 or 0. A triangle of exactly zero area also counts as
                // inward below, because its dot product is 0.
                degenerate += Magnitude(n) < 1e-6F;
                inward += Dot(n, geometry.normals[a] + geometry.normals[b] + geometry.normals[c]) <= 0.0F;
            }
            // Comparing strings makes a failure show the primitive's name and the number of bad
            // triangles.
            CHECK_EQUAL(name + ": 0 inward", name + ": " + std::to_string(inward) + " inward");
            CHECK_EQUAL(name + ": 0 degenerate", name + ": " + std::to_string(degenerate) + " degenerate");
            CHECK(geometry.normals.size() == geometry.positions.size() && geometry.uvs.size() == geometry.positions.size());
        }
    }
}
