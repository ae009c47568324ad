/*
 * Generates three closed light-volume meshes and hands their serialized bytes to a resource
 * writer. The shape functions only list triangle corners, in whatever winding is convenient;
 * FlatMesh then orients each triangle, gives it its own vertices and normals and, for the sphere
 * shapes, scales the whole so that it encloses the unit sphere. AddBuiltinLightMeshes passes each
 * result through a temporary Mesh to get its stored form.
 */
#include "Runtime/Camera/testing/BuiltinLightMeshes.h"
#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Serialize/testing/BuiltinResourceWriter.h"
#include "Runtime/Serialize/testing/StreamedStoredForm.h"
#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
    // Triangles (three corners each) into flat-shaded geometry, each turned
    // to face away from the inside point; with enclosingUnitSphere scaled so
    // that the nearest face plane lies one unit from the origin.
    LightMeshGeometry FlatMesh(const std::vector<Vector3f>& corners, const Vector3f& inside, bool enclosingUnitSphere)
    {
        // Dividing by 1 leaves the corners as given, which is what the pyramid needs.
        float nearestPlane = 1.0F;
        if (enclosingUnitSphere)
        {
            nearestPlane = 1e9F;
            for (size_t i = 0; i + 2 < corners.size(); i += 3)
            {
                // A plane's distance from the origin is the dot product of its unit normal with
                // any point on it, so one corner is enough.
                const Vector3f n = Normalize(Cross(corners[i + 1] - corners[i], corners[i + 2] - corners[i]));
                nearestPlane = std::min(nearestPlane, std::fabs(Dot(n, corners[i])));
            }
        }
        LightMeshGeometry mesh;
        for (size_t i = 0; i + 2 < corners.size(); i += 3)
        {
            // Corners on the unit sphere have faces that cut inside it. The icosahedron's lie
            // about 0.795 from the origin, so its corners move out to about 1.258 and its faces
            // just touch the sphere.
            const Vector3f a = corners[i] / nearestPlane;
            Vector3f b = corners[i + 1] / nearestPlane, c = corners[i + 2] / nearestPlane;
            Vector3f n = Cross(b - a, c - a);
            // A front face turns its cross product towards the viewer.
            if (Dot(n, (a + b + c) / 3.0F - inside) < 0.0F)
            {
                // Swapping two corners reverses the winding and thereby the cross product, so n is
                // negated to match.
                std::swap(b, c);
                n = -n;
            }
            for (const Vector3f& p : {a, b, c})
            {
                // Corners are not shared, since each face needs its own normal, and the indices
                // simply count up. They are 16-bit, which limits a mesh to 65536 corners; the
                // icosphere uses 240.
                mesh.indices.push_back(uint16_t(mesh.positions.size()));
                mesh.positions.push_back(p);
                mesh.normals.push_back(Normalize(n));
            }
        }
        return mesh;
    }

    std::vector<Vector3f> IcosahedronTriangles()
    {
        const float phi = (1.0F + std::sqrt(5.0F)) * 0.5F;
        std::vector<Vector3f> v;
        // Four sign pairs with three axis orders give the 12 corners.
        for (float a : {-1.0F, 1.0F})
            for (float b : {-phi, phi})
            {
                v.push_back(Vector3f(0, a, b));
                v.push_back(Vector3f(a, b, 0));
                v.push_back(Vector3f(b, 0, a));
            }
        // Edges are 2 long; every triple of mutual neighbours is a face.
        auto neighbours = [&](size_t i, size_t j) { return std::fabs(Magnitude(v[i] - v[j]) - 2.0F) < 0.01F; };
        std::vector<Vector3f> triangles;
        // Keeping i < j < k finds each of the 20 faces once. The winding this yields is arbitrary
        // and is put right in FlatMesh.
        for (size_t i = 0; i < v.size(); ++i)
            for (size_t j = i + 1; j < v.size(); ++j)
                for (size_t k = j + 1; k < v.size(); ++k)
                    if (neighbours(i, j) && neighbours(j, k) && neighbours(i, k))
                        for (size_t corner : {i, j, k})
                            triangles.push_back(Normalize(v[corner]));
        return triangles;
    }
}

LightMeshGeometry IcosahedronLightMesh()
{
    return FlatMesh(IcosahedronTriangles(), Vector3f(0, 0, 0), true);
}

LightMeshGeometry IcosphereLightMesh()
{
    const std::vector<Vector3f> coarse = IcosahedronTriangles();
    std::vector<Vector3f> fine;
    for (size_t i = 0; i + 2 < coarse.size(); i += 3)
    {
        const Vector3f a = coarse[i], b = coarse[i + 1], c = coarse[i + 2];
        // The edge midpoints are pushed out to the unit sphere; left on the flat face, they would
        // add triangles without making the shape rounder.
        const Vector3f ab = Normalize(a + b), bc = Normalize(b + c), ca = Normalize(c + a);
        // Three corner triangles and the middle one: each coarse face becomes four, so 20 become
        // 80.
        for (const Vector3f& p : {a, ab, ca, ab, b, bc, ca, bc, c, ab, bc, ca})
            fine.push_back(p);
    }
    return FlatMesh(fine, Vector3f(0, 0, 0), true);
}

LightMeshGeometry PyramidLightMesh()
{
    const Vector3f apex(0, 0, 0);
    const Vector3f base[4] = {Vector3f(-1, -1, 1), Vector3f(1, -1, 1), Vector3f(1, 1, 1), Vector3f(-1, 1, 1)};
    std::vector<Vector3f> triangles;
    // The modulo closes the ring: the last side joins base[3] to base[0].
    for (int i = 0; i < 4; ++i)
        for (const Vector3f& p : {apex, base[i], base[(i + 1) % 4]})
            triangles.push_back(p);
    for (const Vector3f& p : {base[0], base[1], base[2], base[0], base[2], base[3]})
        triangles.push_back(p);
    // The inside point must lie strictly within the pyramid. The origin would not do: it is the
    // apex and lies on all four side planes, so the facing test there would give zero.
    return FlatMesh(triangles, Vector3f(0, 0, 0.75F), false);
}

void FillLightMesh(Mesh& mesh, const LightMeshGeometry& geometry)
{
    mesh.SetVertices(geometry.positions.data(), geometry.positions.size());
    mesh.SetNormals(geometry.normals.data(), geometry.normals.size());
    mesh.SetIndices(geometry.indices.data(), uint32_t(geometry.indices.size()), 0, kPrimitiveTriangles);
}

void AddBuiltinLightMeshes(BuiltinResourceWriter& writer)
{
    const std::pair<const char*, LightMeshGeometry> meshes[] = {
        {"icosahedron.fbx", IcosahedronLightMesh()}, {"icosphere.fbx", IcosphereLightMesh()}, {"pyramid.fbx", PyramidLightMesh()}};
    for (const auto& entry : meshes)
    {
        // A mesh without a row in the built-in table is skipped silently.
        const BuiltinResourceManager::TableRow* row = BuiltinResourceManager::FindBuiltinTableRow(Mesh::kClassID, entry.first);
        if (row == nullptr)
            continue;
        Mesh* mesh = CreateObjectFromCode<Mesh>();
        mesh->SetName(entry.first);
        FillLightMesh(*mesh, entry.second);
        // The bytes are taken before the mesh is destroyed, and the writer gets a vector of its
        // own, so nothing refers to the temporary mesh afterwards.
        const dynamic_array<std::uint8_t> bytes = WriteStoredForm<false>(*mesh);
        DestroySingleObject(mesh);
        writer.SetObjectBytes(row->fileID, int16_t(Mesh::kClassID), std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    }
}
