#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/DrawUtil.h"
#include "Runtime/Graphics/Mesh/MeshBuffers.h"
#include "Runtime/Graphics/Mesh/MeshRenderingData.h"
#include "Runtime/Graphics/Mesh/SharedMeshData.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include <cstring>

namespace
{
    // The range Mesh::GetSubMeshDrawBuffersRange gives, read from the shared
    // data the node keeps alive.
    DrawBuffersRange SubMeshRange(const SharedMeshData& data, uint32_t subMesh, bool convertStrips)
    {
        const SubMesh& sub = data.m_SubMeshes[subMesh];
        DrawBuffersRange range;
        memcpy(static_cast<void*>(&range), &sub, sizeof(range));
        if ((!convertStrips && sub.topology == kPrimitiveQuads) || (convertStrips && sub.topology == kPrimitiveTriangleStrip))
        {
            range.topology = kPrimitiveTriangles;
            range.firstIndexByte = sub.triangleFirstByte;
            range.indexCount = sub.triangleIndexCount;
        }
        else if (!sub.IsInside(data.m_IndexBuffer.size()) && !data.m_IndexBuffer.empty())
        {
            range.indexCount = 0;
        }
        return range;
    }
}

namespace DrawUtil
{
    void DrawMeshRawFromNodeQueue(const RenderNodeQueue& queue, uint32_t nodeIndex, const ChannelAssigns& channels,
                                  int subMeshIndex)
    {
        const RenderNode& node = queue.GetNode(nodeIndex);
        const MeshRenderingData* data = queue.GetCustomData<MeshRenderingData>(node);
        if (data == nullptr)
            return;
        MeshBuffers buffers;
        if (!data->ExtractMeshBuffers(channels.GetSourceMap(), buffers))
            return;
        const uint32_t subMeshCount = uint32_t(data->meshData->m_SubMeshes.size());
        if (subMeshCount == 0)
            return;
        GfxDevice& device = *GetGfxDevice();
        const uint32_t subMesh = ClampSubMeshIndex(subMeshIndex, subMeshCount);
        const DrawBuffersRange range = SubMeshRange(*data->meshData, subMesh, device.IsTessellationActive());
        device.SetWorldMatrixAndType(node.worldMatrix, TransformType(node.transformType));
        if (node.customProperties != nullptr)
            device.SetShaderPropertiesShared(*node.customProperties);
        if (range.vertexCount == 0)
            return;
        device.DrawBuffers(buffers.indexBuffer, buffers.vertexStreams, int(buffers.vertexStreamCount), &range, 1,
                           buffers.vertexDecl, channels);
    }

    void CleanupDrawMeshRawFromNodeQueue(RenderNodeQueue& queue, uint32_t nodeIndex)
    {
        RenderNode& node = queue.GetNode(nodeIndex);
        if (MeshRenderingData* data = queue.GetCustomData<MeshRenderingData>(node))
            data->Release();
    }
}
