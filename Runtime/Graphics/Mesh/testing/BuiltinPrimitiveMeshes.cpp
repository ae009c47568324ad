/*
 * Builds the geometry of six primitive shapes in memory, then stores them as serialized Mesh
 * objects under rows of the built-in resource table. The shape builders append to a
 * PrimitiveMeshGeometry through AddVertex and AddTriangle, which keep the vertex arrays parallel
 * and settle the winding from the normals, so a builder may list a triangle's corners in either
 * order. AddBuiltinPrimitiveMeshes takes the named shapes, fills a temporary Mesh from each and
 * hands its bytes to the writer. Indices are 16 bits wide, so one geometry must stay within 65536
 * vertices.
 */
#include "Runtime/Graphics/Mesh/testing/BuiltinPrimitiveMeshes.h"
#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Serialize/testing/BuiltinResourceWriter.h"
#include "Runtime/Serialize/testing/StreamedStoredForm.h"
#include <cmath>
#include <utility>

namespace
{
    const float kPi = 3.14159265358979F;
    // Round surfaces: segments round the axis, rings from pole to pole.
    const int kSegments = 24;
    // Must stay even: ring kRings / 2 = 8 then lies on the equator, where AddRoundBody splits a
    // capsule. Likewise kSegments divides by four, so segments 0, 6, 12 and 18 touch the X and Z
    // axes and the bounds reach the full radius.
    const int kRings = 16;

    // Appends to all three arrays together, so one index serves position, normal and texture
    // coordinates. The first vertex returns 0.
    uint16_t AddVertex(PrimitiveMeshGeometry& mesh, const Vector3f& position, const Vector3f& normal, const Vector2f& uv)
    {
        mesh.positions.push_back(position);
        mesh.normals.push_back(normal);
        mesh.uvs.push_back(uv);
        return uint16_t(mesh.positions.size() - 1);
    }

    // The triangle a, b, c turned so that its cross product (a front face's
    // side) points along the normal its corners carry.
    void AddTriangle(PrimitiveMeshGeometry& mesh, uint16_t a, uint16_t b, uint16_t c)
    {
        // The reference stays valid because nothing in this function grows positions.
        const Vector3f& pa = mesh.positions[a];
        const Vector3f n = Cross(mesh.positions[b] - pa, mesh.positions[c] - pa);
        // A negative dot product means the corners run the wrong way round, and swapping b and c
        // reverses them. Zero, as from a triangle without area, keeps the order given.
        if (Dot(n, mesh.normals[a] + mesh.normals[b] + mesh.normals[c]) < 0.0F)
            std::swap(b, c);
        mesh.indices.insert(mesh.indices.end(), {a, b, c});
    }

    // A flat square grid of cells by cells: centre, the two axes of its plane
    // (half-sizes), the normal.
    void AddGrid(PrimitiveMeshGeometry& mesh, const Vector3f& centre, const Vector3f& u, const Vector3f& v,
                 const Vector3f& normal, int cells)
    {
        // Counting from the vertices already present lets several grids share one geometry, as the
        // six faces of Cube do.
        const uint16_t first = uint16_t(mesh.positions.size());
        for (int j = 0; j <= cells; ++j)
            for (int i = 0; i <= cells; ++i)
            {
                // 2s - 1 runs from -1 to 1, so the grid reaches u to either side of the centre:
                // with ten cells and u = 5 along X, i = 3 gives 5 * (0.6 - 1) = -2. cells must be
                // at least 1, or this divides by zero.
                const float s = float(i) / float(cells), t = float(j) / float(cells);
                AddVertex(mesh, centre + u * (2.0F * s - 1.0F) + v * (2.0F * t - 1.0F), normal, Vector2f(s, t));
            }
        for (int j = 0; j < cells; ++j)
            for (int i = 0; i < cells; ++i)
            {
                // A row holds cells + 1 vertices, so c is a's neighbour along v, while b and d
                // follow a and c along u. Both triangles share the diagonal from a to d.
                const uint16_t a = uint16_t(first + j * (cells + 1) + i), b = uint16_t(a + 1);
                const uint16_t c = uint16_t(a + cells + 1), d = uint16_t(c + 1);
                AddTriangle(mesh, a, b, d);
                AddTriangle(mesh, a, d, c);
            }
    }

    PrimitiveMeshGeometry Cube()
    {
        PrimitiveMeshGeometry mesh;
        const Vector3f axes[3] = {Vector3f(0.5F, 0, 0), Vector3f(0, 0.5F, 0), Vector3f(0, 0, 0.5F)};
        for (int axis = 0; axis < 3; ++axis)
            for (float side : {1.0F, -1.0F})
            {
                // The axes are half a unit long, so doubling one gives a unit normal.
                const Vector3f normal = axes[axis] * (2.0F * side);
                // The face's plane is spanned by the other two axes, wrapping round: for axis 2
                // they are 0 and 1. Each face has its own four vertices because a cube corner
                // needs three different normals, 24 vertices in all.
                AddGrid(mesh, axes[axis] * side, axes[(axis + 1) % 3], axes[(axis + 2) % 3], normal, 1);
            }
        return mesh;
    }

    // The round part between two heights, its rings' radius and height and
    // normal given by the latitude: a sphere's (the cylinder part zero high)
    // or a capsule's caps pulled apart by the cylinder between them.
    void AddRoundBody(PrimitiveMeshGeometry& mesh, float radius, float halfCylinder)
    {
        const uint16_t first = uint16_t(mesh.positions.size());
        // One ring more at the equator when the caps are pulled apart.
        const int rings = halfCylinder > 0.0F ? kRings + 1 : kRings;
        for (int ring = 0; ring <= rings; ++ring)
        {
            // In a capsule rings 0 to 8 form the lower cap and 9 to 17 the upper, ring 9 repeating
            // the latitude of ring 8. Both have the full radius and level normals, so the band of
            // quads between them is the cylinder's wall.
            const int latitudeRing = halfCylinder > 0.0F && ring > kRings / 2 ? ring - 1 : ring;
            // Runs from -pi/2 at the lower pole to pi/2 at the upper: latitude ring 4 gives pi *
            // (0.25 - 0.5) = -pi/4.
            const float latitude = kPi * (float(latitudeRing) / float(kRings) - 0.5F);
            const float shift = halfCylinder > 0.0F ? (ring > kRings / 2 ? halfCylinder : -halfCylinder) : 0.0F;
            for (int segment = 0; segment <= kSegments; ++segment)
            {
                // The last segment repeats the first one's place but has u = 1 instead of 0;
                // sharing the vertex would squeeze the whole texture backwards into the closing
                // quad.
                const float longitude = 2.0F * kPi * float(segment) / float(kSegments);
                const Vector3f normal(std::cos(latitude) * std::cos(longitude), std::sin(latitude),
                                      std::cos(latitude) * std::sin(longitude));
                AddVertex(mesh, normal * radius + Vector3f(0, shift, 0), normal,
                          Vector2f(float(segment) / float(kSegments), float(ring) / float(rings)));
            }
        }
        for (int ring = 0; ring < rings; ++ring)
            for (int segment = 0; segment < kSegments; ++segment)
            {
                const uint16_t a = uint16_t(first + ring * (kSegments + 1) + segment), b = uint16_t(a + 1);
                const uint16_t c = uint16_t(a + kSegments + 1), d = uint16_t(c + 1);
                // The poles' rings are points: one triangle of each pair is empty.
                if (ring != 0)
                    AddTriangle(mesh, a, b, d);
                // At ring 0 it is a and b that meet in the pole, at the last ring c and d. A
                // sphere so gets 24 * (2 * 16 - 2) = 720 triangles.
                if (ring != rings - 1)
                    AddTriangle(mesh, a, d, c);
            }
    }

    PrimitiveMeshGeometry Cylinder()
    {
        PrimitiveMeshGeometry mesh;
        const uint16_t first = uint16_t(mesh.positions.size());
        for (int segment = 0; segment <= kSegments; ++segment)
        {
            const float longitude = 2.0F * kPi * float(segment) / float(kSegments);
            const Vector3f normal(std::cos(longitude), 0, std::sin(longitude));
            for (float y : {-1.0F, 1.0F})
                AddVertex(mesh, normal * 0.5F + Vector3f(0, y, 0), normal,
                          Vector2f(float(segment) / float(kSegments), (y + 1.0F) * 0.5F));
        }
        for (int segment = 0; segment < kSegments; ++segment)
        {
            // The wall's vertices come in pairs, bottom then top: a and b are one upright edge, c
            // and d the next. Segment 23 uses vertices 46 to 49.
            const uint16_t a = uint16_t(first + 2 * segment), b = uint16_t(a + 1), c = uint16_t(a + 2), d = uint16_t(a + 3);
            AddTriangle(mesh, a, c, d);
            AddTriangle(mesh, a, d, b);
        }
        // The caps cannot reuse the wall's rim, whose normals point sideways.
        for (float y : {-1.0F, 1.0F})
        {
            const Vector3f normal(0, y, 0);
            const uint16_t centre = AddVertex(mesh, Vector3f(0, y, 0), normal, Vector2f(0.5F, 0.5F));
            for (int segment = 0; segment < kSegments; ++segment)
            {
                const float a0 = 2.0F * kPi * float(segment) / float(kSegments);
                const float a1 = 2.0F * kPi * float(segment + 1) / float(kSegments);
                const uint16_t p = AddVertex(mesh, Vector3f(0.5F * std::cos(a0), y, 0.5F * std::sin(a0)), normal,
                                             Vector2f(0.5F + 0.5F * std::cos(a0), 0.5F + 0.5F * std::sin(a0)));
                const uint16_t q = AddVertex(mesh, Vector3f(0.5F * std::cos(a1), y, 0.5F * std::sin(a1)), normal,
                                             Vector2f(0.5F + 0.5F * std::cos(a1), 0.5F + 0.5F * std::sin(a1)));
                // The order centre, p, q faces down, so AddTriangle keeps it for the cap at y = -1
                // and swaps it for the one at y = 1.
                AddTriangle(mesh, centre, p, q);
            }
        }
        return mesh;
    }
}

std::vector<std::pair<std::string, PrimitiveMeshGeometry>> BuiltinPrimitiveMeshes()
{
    PrimitiveMeshGeometry sphere, capsule, plane, quad;
    AddRoundBody(sphere, 0.5F, 0.0F);
    // Radius 0.5 on top of a half cylinder of 0.5 puts the poles at y = -1 and y = 1.
    AddRoundBody(capsule, 0.5F, 0.5F);
    AddGrid(plane, Vector3f(0, 0, 0), Vector3f(5.0F, 0, 0), Vector3f(0, 0, 5.0F), Vector3f(0, 1, 0), 10);
    AddGrid(quad, Vector3f(0, 0, 0), Vector3f(0.5F, 0, 0), Vector3f(0, 0.5F, 0), Vector3f(0, 0, -1), 1);
    return {{"Cube.fbx", Cube()},         {"New-Sphere.fbx", sphere}, {"New-Capsule.fbx", capsule},
            {"New-Cylinder.fbx", Cylinder()}, {"New-Plane.fbx", plane}, {"Quad.fbx", quad}};
}

void FillPrimitiveMesh(Mesh& mesh, const PrimitiveMeshGeometry& geometry)
{
    mesh.SetVertices(geometry.positions.data(), geometry.positions.size());
    mesh.SetNormals(geometry.normals.data(), geometry.normals.size());
    mesh.SetUv(0, geometry.uvs.data(), geometry.uvs.size());
    mesh.SetIndices(geometry.indices.data(), uint32_t(geometry.indices.size()), 0, kPrimitiveTriangles);
    // Comes after SetVertices because the bounds follow from the positions.
    mesh.RecalculateBounds();
}

void AddBuiltinPrimitiveMeshes(BuiltinResourceWriter& writer)
{
    // The rows of the older primitives hold the same shapes as their
    // successors.
    const std::pair<const char*, const char*> kOlderRows[] = {{"Sphere.fbx", "New-Sphere.fbx"},
                                                              {"Capsule.fbx", "New-Capsule.fbx"},
                                                              {"Cylinder.fbx", "New-Cylinder.fbx"},
                                                              {"Plane.fbx", "New-Plane.fbx"}};
    for (const auto& [name, geometry] : BuiltinPrimitiveMeshes())
    {
        std::vector<std::string> rowNames = {name};
        for (const auto& [older, successor] : kOlderRows)
            if (name == successor)
                rowNames.push_back(older);
        for (const std::string& rowName : rowNames)
        {
            // Looked up before a mesh is created, so a name the table lacks is skipped with
            // nothing to destroy.
            const BuiltinResourceManager::TableRow* row = BuiltinResourceManager::FindBuiltinTableRow(Mesh::kClassID,
                                                                                                      rowName.c_str());
            if (row == nullptr)
                continue;
            Mesh* mesh = CreateObjectFromCode<Mesh>();
            mesh->SetName(rowName.c_str());
            FillPrimitiveMesh(*mesh, geometry);
            // Each row gets an object of its own, serialized under the row's name; the bytes must
            // be taken before the mesh is destroyed.
            const dynamic_array<std::uint8_t> bytes = WriteStoredForm<false>(*mesh);
            DestroySingleObject(mesh);
            writer.SetObjectBytes(row->fileID, int16_t(Mesh::kClassID),
                                  std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
        }
    }
}
