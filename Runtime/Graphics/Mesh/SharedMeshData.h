#pragma once
// The CPU data of a mesh, shared by reference count between the mesh and the
// render commands and jobs that read it. The mesh copies it before a change
// while anybody else holds it.
#include "Runtime/GfxDevice/GfxDeviceObjects.h"
#include "Runtime/Graphics/Mesh/SkinMeshInfo.h"
#include "Runtime/Graphics/Mesh/SubMesh.h"
#include "Runtime/Graphics/Mesh/VertexData.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Threads/AtomicOps.h"
#include "Runtime/Utilities/dynamic_array.h"

static_assert(sizeof(BoneInfluence) == 32, "a four-bone influence is 32 bytes");
static_assert(sizeof(BoneInfluence2) == 16, "a two-bone influence is 16 bytes");

// Bind poses, bone weights and the reduced weight sets derived from them.
struct MeshSkinningData
{
    MeshSkinningData() : bindPose(kMemGeometry), skin(kMemGeometry), skin2(kMemGeometry), skin1(kMemGeometry) {}

    // Null without weights and for counts other than 1, 2 and 4; a reduced set
    // is built on first use.
    const void* GetSkinInfluence(int bonesPerVertex);
    void ClearReducedSets()
    {
        skin2.clear_and_free();
        skin1.clear_and_free();
    }

    dynamic_array<Matrix4x4f> bindPose;
    dynamic_array<BoneInfluence> skin;
    dynamic_array<BoneInfluence2> skin2;
    dynamic_array<int> skin1;
};

class SharedMeshData
{
public:
    SharedMeshData();
    // A deep copy with a count of 1.
    explicit SharedMeshData(const SharedMeshData& source);
    virtual ~SharedMeshData() = default;
    SharedMeshData& operator=(const SharedMeshData&) = delete;

    void AddRef() { AtomicIncrement(&m_RefCount); }
    // The thread that drops the last reference destroys the data.
    void Release();
    int GetRefCount() const { return __atomic_load_n(&m_RefCount, __ATOMIC_ACQUIRE); }

    const uint16_t* GetIndices() const { return reinterpret_cast<const uint16_t*>(m_IndexBuffer.data()); }
    uint16_t* GetIndices() { return reinterpret_cast<uint16_t*>(m_IndexBuffer.data()); }
    // The sub-mesh's indices, or null when its slice is not inside the buffer.
    const uint16_t* GetSubMeshIndices(const SubMesh& subMesh) const;
    uint32_t GetReadableIndexCount(const SubMesh& subMesh) const
    {
        return subMesh.GetReadableIndexCount(m_IndexBuffer.size());
    }
    // The sub-mesh as drawn: quads (or, converting strips, strips) draw the
    // triangles kept beside them; a slice outside a non-empty index buffer
    // draws nothing.
    DrawBuffersRange GetSubMeshDrawBuffersRange(uint32_t subMesh, bool convertStrips) const;

    VertexData m_VertexData;
    dynamic_array<uint8_t> m_IndexBuffer;
    dynamic_array<SubMesh> m_SubMeshes;
    MeshSkinningData m_Skinning;

private:
    volatile int m_RefCount = 1;
};
