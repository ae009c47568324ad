#include "Runtime/Graphics/Mesh/SharedMeshData.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include <cstring>

SharedMeshData::SharedMeshData() : m_IndexBuffer(kMemVertexData), m_SubMeshes(kMemGeometry)
{
}

SharedMeshData::SharedMeshData(const SharedMeshData& source)
    : m_VertexData(source.m_VertexData, source.m_VertexData.GetChannelMask()),
      m_IndexBuffer(source.m_IndexBuffer, kMemVertexData),
      m_SubMeshes(source.m_SubMeshes, kMemGeometry),
      m_Skinning(source.m_Skinning)
{
}

void SharedMeshData::Release()
{
    if (AtomicDecrement(&m_RefCount) == 0)
    {
        SharedMeshData* self = this;
        NORVO_DELETE(self, kMemVertexData);
    }
}

const uint16_t* SharedMeshData::GetSubMeshIndices(const SubMesh& subMesh) const
{
    if (m_IndexBuffer.empty() || !subMesh.IsInside(m_IndexBuffer.size()) || subMesh.firstByte >= m_IndexBuffer.size())
        return nullptr;
    return reinterpret_cast<const uint16_t*>(m_IndexBuffer.data() + subMesh.firstByte);
}

DrawBuffersRange SharedMeshData::GetSubMeshDrawBuffersRange(uint32_t subMesh, bool convertStrips) const
{
    const SubMesh& sub = m_SubMeshes[subMesh];
    DrawBuffersRange range;
    memcpy(static_cast<void*>(&range), &sub, sizeof(range));
    if ((!convertStrips && sub.topology == kPrimitiveQuads) || (convertStrips && sub.topology == kPrimitiveTriangleStrip))
    {
        range.topology = kPrimitiveTriangles;
        range.firstIndexByte = sub.triangleFirstByte;
        range.indexCount = sub.triangleIndexCount;
    }
    else if (!sub.IsInside(m_IndexBuffer.size()) && !m_IndexBuffer.empty())
    {
        range.indexCount = 0;
    }
    return range;
}

const void* MeshSkinningData::GetSkinInfluence(int bonesPerVertex)
{
    if (skin.empty())
        return nullptr;
    switch (bonesPerVertex)
    {
        case 4:
            return skin.data();
        case 2:
            if (skin2.empty())
            {
                skin2.resize_uninitialized(skin.size());
                for (size_t i = 0; i < skin.size(); ++i)
                {
                    const BoneInfluence& in = skin[i];
                    BoneInfluence2& out = skin2[i];
                    const float sum = in.weight[0] + in.weight[1];
                    // Two zero weights would divide by zero: the first bone takes all.
                    out.weight[0] = sum > 0.0F ? in.weight[0] / sum : 1.0F;
                    out.weight[1] = sum > 0.0F ? in.weight[1] / sum : 0.0F;
                    out.boneIndex[0] = in.boneIndex[0];
                    out.boneIndex[1] = in.boneIndex[1];
                }
            }
            return skin2.data();
        case 1:
            if (skin1.empty())
            {
                skin1.resize_uninitialized(skin.size());
                for (size_t i = 0; i < skin.size(); ++i)
                    skin1[i] = skin[i].boneIndex[0];
            }
            return skin1.data();
        default:
            return nullptr;
    }
}

namespace
{
    void ReleaseMeshData(SharedMeshData* data) { data->Release(); }
    void InstallMeshDataReleaser(void*)
    {
        gSharedMeshDataReleaserHook.Install(ReleaseMeshData);
    }
    void RemoveMeshDataReleaser(void*)
    {
        gSharedMeshDataReleaserHook.Install(nullptr);
    }

    // The devices hand the data of finished mesh uploads back through this.
    RegisterRuntimeInitializeAndCleanup gMeshDataReleaser(InstallMeshDataReleaser, RemoveMeshDataReleaser);
}
