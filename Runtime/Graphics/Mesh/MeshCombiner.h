#pragma once
// Building one mesh out of many placed meshes: for scripts in one call, for
// static batching as a vertex pass and an index pass.
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <cstdint>

class Mesh;

struct CombineInstance
{
    Mesh* mesh = nullptr;
    // Same vertex count as mesh; each channel it has replaces the mesh's.
    Mesh* additionalVertexStreams = nullptr;
    int subMeshIndex = 0;
    Matrix4x4f transform = Matrix4x4f::identity;
    // (scale x, scale y, offset x, offset y) for UV set 1, and for UV set 2.
    Vector4f lightmapScaleOffset = Vector4f(1, 1, 0, 0);
    Vector4f realtimeLightmapScaleOffset = Vector4f(1, 1, 0, 0);
    // First vertex of this instance in the combined mesh (static batching).
    uint32_t vertexOffset = 0;
};

typedef dynamic_array<CombineInstance> CombineInstances;

// Checks the input; errors leave the target untouched, warnings skip one instance.
void CombineMeshes(const CombineInstances& instances, Mesh& target, bool mergeSubMeshes, bool useMatrices);
// Both refuse, with an error and the target untouched, a result that 16-bit
// indices cannot address.
bool CombineMeshVerticesForStaticBatching(const CombineInstances& instances, const char* name, Mesh& target, bool useMatrices);
bool CombineMeshIndicesForStaticBatching(const CombineInstances& instances, Mesh& target, bool mergeSubMeshes,
                                         bool useInstanceVertexOffsets);
// One instance's triangle indices shifted by its offset; the running offset
// grows by its vertex count. False when a shifted index passes 65535.
bool ExtractMeshIndices(dynamic_array<uint32_t>& scratch, const CombineInstance& instance, bool useInstanceVertexOffset,
                        uint32_t& runningVertexOffset, dynamic_array<uint16_t>& destination);
