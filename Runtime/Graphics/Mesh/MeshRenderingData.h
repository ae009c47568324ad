#pragma once
// The custom data of a mesh render node: counted references to the mesh's
// thread-shared data and device buffers (and those of an optional
// additional-streams mesh), so the node draws on any thread after the
// renderer or the mesh is gone.
#include <cstdint>

class GfxBuffer;
class Mesh;
class SharedMeshData;
class SharedMeshRenderingData;
struct MeshBuffers;

struct MeshRenderingData
{
    SharedMeshData* meshData;
    SharedMeshData* extraMeshData;
    SharedMeshRenderingData* meshRenderingData;
    SharedMeshRenderingData* extraMeshRenderingData;
    int32_t rendererInstanceID;
    // Replaces the mesh's stream 0 buffer when drawing (a skinned vertex
    // buffer); null for plain meshes.
    GfxBuffer* stream0Override;

    // Takes one reference on each shared record it stores.
    void Init(Mesh& mesh, Mesh* extraMesh, int rendererInstanceID, GfxBuffer* stream0Override);
    // Gives back every reference held and clears the pointers.
    void Release();

    // The buffers and declaration of a draw reading channelMask; false (and
    // empty buffers) without device data or vertices.
    bool ExtractMeshBuffers(uint32_t channelMask, MeshBuffers& buffers) const;
};
