#pragma once
// What the prepared tree records are made from: the material checks and the
// bounds of a LOD group whose objects were never awoken (a prefab's).
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Utilities/dynamic_array.h"

#include "Runtime/Terrain/TreeDatabase.h"

class LODGroup;
class MinMaxAABB;
class Mesh;
namespace Norvo
{
    class GameObject;
    class Material;
}

// One mesh that shows a prototype and where it sits in the tree's space.
struct TreeMeshRepresentation
{
    Mesh* mesh = nullptr;
    Matrix4x4f matrix;
};

// False, with a warning naming the prefab, for an empty list or one with a
// missing entry (warned once, at the first).
bool CheckMaterialsNotNull(const dynamic_array<PPtr<Norvo::Material> >& materials, PPtr<Norvo::GameObject> prefab);

// The bounds of every renderer of every level in the group's local space,
// worked out from the renderers' data; empty when none gives bounds.
void GetLODGroupAABBUnawaken(MinMaxAABB& out, LODGroup& group);

// Appends the meshes that show a prepared prototype, with their matrices: a
// mesh tree's mesh, or the mesh renderers of a LOD-group tree's last mesh
// level.
void GetTreePrototypeRepresentation(const TreeDatabase::Prototype& prototype, dynamic_array<TreeMeshRepresentation>& out);
