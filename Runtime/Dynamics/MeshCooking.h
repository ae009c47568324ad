#pragma once
// Collision data of an engine mesh: welded positions and a triangle list
// extracted from it, cooked into the physics layer's stream, and the
// layer's meshes made from that stream. Reached through IPhysics; may run
// on the loading thread (all parameters are by value, nothing shared).
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class Mesh;
namespace physicssdk
{
    class ConvexMesh;
    class TriangleMesh;
}

// Where a mesh's collision error comes from: the owner's description, then
// `Mesh asset path "<file the mesh was loaded from>" Mesh name "<name>"`,
// each part joined only when both sides hold something. A mesh made at run
// time has an empty path.
std::string MeshLocationDetail(const std::string& owner, const Mesh& mesh);
// a + separator + b, or whichever is not empty.
std::string JoinMessageParts(const std::string& a, const char* separator, const std::string& b);

// Positions welded bit-for-bit (first occurrence kept, order kept), every
// triangle of every sub-mesh (strips as lists) through the weld, and for
// each mesh vertex its welded index. False, logged with the mesh as
// context, for a sub-mesh that is not triangles or a strip, an index beyond
// the vertices or a partial triangle; false without a message for a mesh
// without vertices.
bool ExtractDataFromMesh(const Mesh& mesh, dynamic_array<Vector3f>& positions, dynamic_array<uint32_t>& indices,
                         dynamic_array<uint32_t>& remap);

// Cooks the mesh, its positions through the matrix's 3x3 part unless the
// transform type is 0 (bit 4, an odd number of negative axes, flips the
// triangles), into `bytes`.
bool CookMeshStream(const Mesh& mesh, bool convex, const Matrix4x4f& matrix, int transformType, std::vector<unsigned char>& bytes);
// The layer's mesh of a cooked stream; null for bytes it did not write.
void* CreateMeshFromStream(bool convex, const void* bytes, size_t size);
// Cook and create: a triangle mesh or a convex mesh the caller releases; null on failure.
void* CreateMeshFromNorvoMesh(Mesh* mesh, bool convex, const Matrix4x4f& matrix, int transformType);
void ReleaseCookedTriangleMesh(void* mesh);
void ReleaseCookedConvexMesh(void* mesh);
// A height field from the layer's description record; null when it is invalid.
void* CreateCookedHeightField(const void* description);
void ReleaseCookedHeightField(void* field);
