/*
 * Draws queued mesh nodes from the rendering data kept in the queue, without needing the Mesh
 * object. Drawing only reads that data, while the clean-up callback gives its references back, so
 * clean-up has to come after the node's last draw.
 */
#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/DrawUtil.h"
#include "Runtime/Graphics/Mesh/MeshBuffers.h"
#include "Runtime/Graphics/Mesh/MeshRenderingData.h"
#include "Runtime/Graphics/Mesh/SharedMeshData.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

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
        // Counted on the mesh data the node holds, the same data the range is taken from below.
        const uint32_t subMeshCount = uint32_t(data->meshData->m_SubMeshes.size());
        if (subMeshCount == 0)
            return;
        GfxDevice& device = *GetGfxDevice();
        const uint32_t subMesh = ClampSubMeshIndex(subMeshIndex, subMeshCount);
        const DrawBuffersRange range = data->meshData->GetSubMeshDrawBuffersRange(subMesh, device.IsTessellationActive());
        // Matrix and properties are set ahead of the vertex test, so a node with an empty range
        // still leaves them on the device.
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
        // Nodes without rendering data hold no references here and are passed over.
        if (MeshRenderingData* data = queue.GetCustomData<MeshRenderingData>(node))
            data->Release();
    }
}
