#pragma once
// The built-in meshes GameObject.CreatePrimitive hands its objects, generated
// for the sample games' built-in resources: "Cube.fbx" (one unit a side),
// "New-Sphere.fbx" (one unit across), "New-Capsule.fbx" and
// "New-Cylinder.fbx" (one unit across, two high), "New-Plane.fbx" (ten
// units a side, facing up, ten by ten quads) and "Quad.fbx" (one unit a side
// in the XY plane, facing -Z), each centred on its origin, with normals and
// texture coordinates, front faces outward. The older rows "Sphere.fbx",
// "Capsule.fbx", "Cylinder.fbx" and "Plane.fbx" are written with the same
// shapes.
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include <cstdint>
#include <string>
#include <vector>

class BuiltinResourceWriter;
class Mesh;

struct PrimitiveMeshGeometry
{
    std::vector<Vector3f> positions;
    std::vector<Vector3f> normals;
    std::vector<Vector2f> uvs;
    std::vector<uint16_t> indices;
};

// The primitives by their built-in names, in the order above.
std::vector<std::pair<std::string, PrimitiveMeshGeometry>> BuiltinPrimitiveMeshes();

// The geometry into a mesh's vertices, normals, first texture coordinates
// and one triangle sub-mesh, its bounds recalculated.
void FillPrimitiveMesh(Mesh& mesh, const PrimitiveMeshGeometry& geometry);

// Supplies the stored meshes to the writer's rows.
void AddBuiltinPrimitiveMeshes(BuiltinResourceWriter& writer);
