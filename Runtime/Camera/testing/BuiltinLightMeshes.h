#pragma once
// The built-in light meshes the deferred paths draw light volumes with,
// generated for tests and the sample game: "icosahedron.fbx" and
// "icosphere.fbx" (once subdivided) hold the unit sphere a point light's
// range scales; "pyramid.fbx" runs from its apex at the origin to the
// square (+-1, +-1, 1) a spot's range and angle scale. Flat-shaded
// triangles, front faces outward.
#include "Runtime/Math/Vector3.h"
#include <cstdint>
#include <vector>

class BuiltinResourceWriter;
class Mesh;

struct LightMeshGeometry
{
    std::vector<Vector3f> positions;
    std::vector<Vector3f> normals;
    std::vector<uint16_t> indices;
};

LightMeshGeometry IcosahedronLightMesh();
LightMeshGeometry IcosphereLightMesh();
LightMeshGeometry PyramidLightMesh();

// The geometry into a mesh's vertices, normals and one triangle sub-mesh.
void FillLightMesh(Mesh& mesh, const LightMeshGeometry& geometry);

// Supplies the three stored meshes to the writer's rows.
void AddBuiltinLightMeshes(BuiltinResourceWriter& writer);
