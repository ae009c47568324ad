// Batched drawing of mesh render nodes: the renderer variant's walk over
// static runs, dynamic batches and single draws, with every instance read
// through its node's rendering data instead of its renderer or mesh.
#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/GfxDevice/BatchRendering.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/BatchRenderer.h"
#include "Runtime/Graphics/DrawUtil.h"
#include "Runtime/Graphics/Mesh/MeshBuffers.h"
#include "Runtime/Graphics/Mesh/MeshRenderingData.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Graphics/Mesh/SharedMeshData.h"
#include "Runtime/Graphics/Mesh/TransformVertex.h"
#include "Runtime/Graphics/Mesh/VertexBufferData.h"
#include "Runtime/Graphics/Mesh/VertexDataConversion.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include <cstring>

namespace
{
    ProfilerInformation gBatchCmdDrawStatic("Batch.CmdDrawStatic", kGroupRender);
    ProfilerInformation gBatchCmdDrawDynamic("Batch.CmdDrawDynamic", kGroupRender);

    bool TessellationActive(const GfxDevice& device)
    {
        return device.IsShaderActive(kShaderHull) || device.IsShaderActive(kShaderDomain);
    }

    // What one instance's node gives the walk; invalid without a node or
    // rendering data.
    struct NodeInstance
    {
        const RenderNode* node = nullptr;
        const MeshRenderingData* data = nullptr;
        const SubMesh* subMesh = nullptr;
        uint32_t subMeshIndex = 0;

        bool IsValid() const { return data != nullptr && data->meshData != nullptr; }
        const SharedMeshData& Mesh() const { return *data->meshData; }
        uint32_t Channels() const { return Mesh().m_VertexData.GetChannelMask(); }
        bool HasIndexData() const { return !Mesh().m_IndexBuffer.empty(); }
        bool HasExtraStreams() const { return data->extraMeshRenderingData != nullptr; }
        int StaticBatchIndex() const { return node->staticBatchIndex; }
    };

    NodeInstance ReadNode(const RenderNodeQueue& queue, const BatchInstanceData& instance)
    {
        NodeInstance result;
        if (instance.nodeIndex < 0 || size_t(instance.nodeIndex) >= queue.GetNodeCount())
            return result;
        result.node = &queue.GetNode(size_t(instance.nodeIndex));
        result.data = queue.GetCustomData<MeshRenderingData>(*result.node);
        if (!result.IsValid())
            return result;
        const uint32_t count = uint32_t(result.Mesh().m_SubMeshes.size());
        if (count != 0)
        {
            result.subMeshIndex = DrawUtil::ClampSubMeshIndex(instance.subsetIndex, count);
            result.subMesh = &result.Mesh().m_SubMeshes[result.subMeshIndex];
        }
        return result;
    }

    // The buffers of a node without extra streams (static runs and batches ignore them).
    bool BuffersWithoutExtra(const MeshRenderingData& data, uint32_t channels, MeshBuffers& buffers)
    {
        MeshRenderingData plain = data;
        plain.extraMeshData = nullptr;
        plain.extraMeshRenderingData = nullptr;
        return plain.ExtractMeshBuffers(channels, buffers);
    }

    DrawBuffersRange NodeSubMeshRange(const SharedMeshData& data, uint32_t subMesh, bool tessellation)
    {
        const SubMesh& sub = data.m_SubMeshes[subMesh];
        DrawBuffersRange range;
        memcpy(static_cast<void*>(&range), &sub, sizeof(range));
        if ((!tessellation && sub.topology == kPrimitiveQuads) || (tessellation && sub.topology == kPrimitiveTriangleStrip))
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

    void FillVertexBufferData(const VertexData& data, VertexBufferData& out)
    {
        memcpy(out.channels, data.GetChannels(), sizeof(out.channels));
        memcpy(static_cast<void*>(out.streams), data.GetStreams(), sizeof(out.streams));
        out.buffer = data.GetDataPtr();
        out.bufferSize = data.GetDataPtr() != nullptr ? data.GetDataSize() : 0;
        out.vertexCount = data.GetVertexCount();
    }

    class NodeBatcher
    {
    public:
        NodeBatcher(const RenderNodeQueue& queue, const RenderMultipleMeshData& data, const ChannelAssigns& assigns,
                    bool sharedProperties)
            : m_Queue(queue), m_Data(data), m_Assigns(assigns), m_Device(*GetGfxDevice()),
              m_ChannelSet(BuildBatchChannelSet(assigns.GetSourceMap())), m_ChannelCount(CountChannels(m_ChannelSet)),
              m_SharedProperties(sharedProperties)
        {
        }

        void Run()
        {
            const size_t count = m_Data.instanceCount;
            if (count == 0)
                return;
            const NodeInstance first = ReadNode(m_Queue, m_Data.instances[0]);
            if (first.node != nullptr && first.node->customProperties != nullptr)
                HandProperties(*first.node->customProperties);

            size_t i = 0;
            while (i < count)
            {
                const NodeInstance instance = ReadNode(m_Queue, m_Data.instances[i]);
                MeshBuffers buffers;
                if (!instance.IsValid() || instance.subMesh == nullptr ||
                    !BuffersWithoutExtra(*instance.data, m_ChannelSet, buffers))
                {
                    ++i;
                    continue;
                }
                if (instance.StaticBatchIndex() != 0)
                    i = StaticRun(i, instance, buffers);
                else
                    i = DynamicRun(i, instance, buffers);
            }
        }

    private:
        void HandProperties(const ShaderPropertySheet& properties)
        {
            if (m_SharedProperties)
                m_Device.SetShaderPropertiesShared(properties);
            else
                m_Device.SetShaderPropertiesCopied(properties);
        }

        size_t StaticRun(size_t start, const NodeInstance& first, const MeshBuffers& buffers)
        {
            const GfxPrimitiveType topology = first.subMesh->topology;
            const uint32_t firstMask = first.Channels();
            uint32_t demand = BatchIndexDemand(first.subMesh->indexCount, topology, true);
            size_t end = start + 1;
            for (; end < m_Data.instanceCount; ++end)
            {
                const NodeInstance next = ReadNode(m_Queue, m_Data.instances[end]);
                if (!next.IsValid() || next.node->type != RenderNode::kTypeMesh ||
                    next.StaticBatchIndex() != first.StaticBatchIndex() || next.subMesh == nullptr ||
                    next.subMesh->topology != topology)
                    break;
                MeshBuffers nextBuffers;
                if (!BuffersWithoutExtra(*next.data, m_ChannelSet, nextBuffers) || nextBuffers.indexBuffer != buffers.indexBuffer)
                    break;
                if (((next.Channels() ^ firstMask) & m_ChannelSet) != 0)
                    break;
                if (!StaticRunHasRoom(demand, next.subMesh->indexCount, topology))
                    break;
                demand += BatchIndexDemand(next.subMesh->indexCount, topology, false);
            }
            if (buffers.indexBuffer != nullptr)
                RenderStaticBatchCmdDrawRanges(m_Queue, buffers, m_Data.instances + start, end - start, m_Assigns);
            else
                DrawSingly(start, end);
            return end;
        }

        bool CanStartDynamic(const BatchInstanceData& instance, const NodeInstance& node, const MeshBuffers& buffers) const
        {
            DynamicBatchCandidate candidate;
            candidate.vertexCount = node.subMesh->vertexCount;
            candidate.indexDemand = BatchIndexDemand(node.subMesh->indexCount, node.subMesh->topology, true);
            candidate.channelCount = m_ChannelCount;
            candidate.topology = node.subMesh->topology;
            candidate.hasIndexBuffer = buffers.indexBuffer != nullptr;
            candidate.hasIndexData = node.HasIndexData();
            candidate.hasExtraStreams = node.HasExtraStreams();
            candidate.oddNegativeScale = (instance.transformType & kTransformOddNegativeScale) != 0;
            return m_Data.allowDynamicBatching && CanDynamicBatch(candidate);
        }

        bool SameColorAndTexCoordLayout(const VertexChannelsLayout& a, const VertexChannelsLayout& b) const
        {
            for (int c = kShaderChannelColor; c <= kShaderChannelTexCoord3; ++c)
            {
                if ((m_ChannelSet & (1u << c)) == 0)
                    continue;
                if (a.channels[c].format != b.channels[c].format || a.channels[c].dimension != b.channels[c].dimension)
                    return false;
            }
            return true;
        }

        size_t DynamicRun(size_t start, const NodeInstance& first, const MeshBuffers& buffers)
        {
            if (!CanStartDynamic(m_Data.instances[start], first, buffers))
            {
                DrawSingly(start, start + 1);
                return start + 1;
            }
            const GfxPrimitiveType topology = first.subMesh->topology;
            const uint32_t batchMask = first.Channels() & m_ChannelSet;
            const VertexChannelsLayout layout = first.Mesh().m_VertexData.GetChannelsLayout();
            uint32_t vertexTotal = first.subMesh->vertexCount;
            uint32_t indexTotal = BatchIndexDemand(first.subMesh->indexCount, topology, true);

            size_t end = start + 1;
            for (; end < m_Data.instanceCount; ++end)
            {
                const BatchInstanceData& instance = m_Data.instances[end];
                const NodeInstance next = ReadNode(m_Queue, instance);
                if ((instance.transformType & kTransformOddNegativeScale) != 0 || !next.IsValid() ||
                    next.node->type != RenderNode::kTypeMesh || next.HasExtraStreams() || next.StaticBatchIndex() != 0 || !next.HasIndexData() || next.subMesh == nullptr)
                    break;
                const SubMesh& sub = *next.subMesh;
                if (sub.topology != topology || sub.vertexCount > kDynamicBatchMaxVerticesPerMesh ||
                    sub.vertexCount * uint32_t(m_ChannelCount) > kDynamicBatchMaxVertexChannelProduct)
                    break;
                const uint32_t nextDemand = BatchIndexDemand(sub.indexCount, topology, false);
                if (vertexTotal + sub.vertexCount > kDynamicBatchMaxVertices ||
                    uint64_t(indexTotal) + nextDemand > kDynamicBatchMaxIndices)
                    break;
                MeshBuffers nextBuffers;
                if (!BuffersWithoutExtra(*next.data, m_ChannelSet, nextBuffers) || nextBuffers.indexBuffer == nullptr)
                    break;
                if (!SameColorAndTexCoordLayout(next.Mesh().m_VertexData.GetChannelsLayout(), layout) ||
                    (next.Channels() & m_ChannelSet) != batchMask)
                    break;
                vertexTotal += sub.vertexCount;
                indexTotal += nextDemand;
            }

            if (indexTotal == 0 || vertexTotal == 0)
                return end;
            if (end - start == 1)
                DrawSingly(start, end);
            else
                DrawDynamicBatch(start, end, batchMask, layout, vertexTotal, indexTotal, topology);
            return end;
        }

        // Each instance through its node's own properties and draw callback.
        void DrawSingly(size_t start, size_t end)
        {
            for (size_t i = start; i < end; ++i)
            {
                const BatchInstanceData& instance = m_Data.instances[i];
                const NodeInstance node = ReadNode(m_Queue, instance);
                if (!node.IsValid() || node.node->drawCallback == nullptr)
                    continue;
                if (node.node->customProperties != nullptr)
                    HandProperties(*node.node->customProperties);
                node.node->drawCallback(m_Queue, uint32_t(instance.nodeIndex), m_Assigns, instance.subsetIndex);
            }
        }

        GfxTransformVerticesFlags MissingChannelFlags(uint32_t missing) const
        {
            GfxTransformVerticesFlags flags = 0;
            if (missing & (1u << kShaderChannelNormal))
                flags |= kTransformVerticesDefaultNormal;
            if (missing & (1u << kShaderChannelColor))
                flags |= kTransformVerticesDefaultColor;
            if (missing & (1u << kShaderChannelTexCoord0))
                flags |= kTransformVerticesDefaultTexCoord;
            if (missing & (1u << kShaderChannelTangent))
                flags |= kTransformVerticesDefaultTangent;
            return flags;
        }

        void DrawDynamicBatch(size_t start, size_t end, uint32_t batchMask, const VertexChannelsLayout& layout,
                              uint32_t vertexTotal, uint32_t indexTotal, GfxPrimitiveType topology)
        {
            PROFILER_AUTO(gBatchCmdDrawDynamic);
            const uint32_t used = m_Assigns.GetSourceMap();
            const uint32_t missing = used & ~batchMask & uint32_t(GetGraphicsCaps().defaultStreamChannelMask);
            const GfxTransformVerticesFlags defaults = MissingChannelFlags(missing);
            const bool usesNormals = (used & (1u << kShaderChannelNormal)) != 0;
            bool begun = false;
            for (size_t i = start; i < end; ++i)
            {
                const BatchInstanceData& instance = m_Data.instances[i];
                const NodeInstance node = ReadNode(m_Queue, instance);
                if (!node.IsValid() || node.subMesh == nullptr)
                    continue;
                SharedMeshData& mesh = *node.data->meshData;
                const SubMesh& sub = *node.subMesh;
                // None when the sub-mesh's first index lies outside the buffer.
                const uint16_t* indices = mesh.GetSubMeshIndices(sub);
                if (indices == nullptr || sub.vertexCount == 0 || mesh.GetReadableIndexCount(sub) == 0)
                    continue;
                VertexBufferData vertices;
                FillVertexBufferData(mesh.m_VertexData, vertices);
                if (!begun)
                {
                    VertexChannelsInfo channelInfo;
                    const uint32_t stride = BuildSingleStreamChannelInfo(batchMask, layout, missing,
                                                                         VertexLayouts::kVertexChannelsDefault,
                                                                         channelInfo.channels);
                    MeshVertexFormat* format = GetMeshVertexFormatManager().GetMeshVertexFormat(channelInfo);
                    VertexDeclaration* declaration = format != nullptr ? format->GetVertexDeclaration(used, nullptr) : nullptr;
                    m_Device.BeginDynamicBatching(m_Assigns, batchMask, stride, declaration, vertexTotal, indexTotal, topology);
                    begun = true;
                }
                GfxTransformVerticesFlags flags = defaults;
                if ((instance.transformType & kTransformNonUniformScale) != 0 && usesNormals)
                    flags |= kTransformVerticesNormalInvertTranspose;
                m_Device.DynamicBatchMesh(instance.xform, vertices, sub.firstVertex, sub.vertexCount, indices, sub.indexCount,
                                          flags);
                // The device's reference keeps the memory alive until a threaded device consumed the batch.
                mesh.AddRef();
                m_Device.ReleaseSharedMeshData(&mesh);
            }
            if (begun)
                m_Device.EndDynamicBatching(kTransformNoScale);
        }

        const RenderNodeQueue& m_Queue;
        const RenderMultipleMeshData& m_Data;
        const ChannelAssigns& m_Assigns;
        GfxDevice& m_Device;
        const uint32_t m_ChannelSet;
        const int m_ChannelCount;
        const bool m_SharedProperties;
    };
}

void RenderMultipleMeshes(const RenderNodeQueue& queue, const RenderMultipleMeshData& data, const ChannelAssigns& assigns,
                          bool sharedProperties)
{
    NodeBatcher(queue, data, assigns, sharedProperties).Run();
}

void RenderStaticBatchCmdDrawRanges(const RenderNodeQueue& queue, const MeshBuffers& buffers,
                                    const BatchInstanceData* instances, size_t count, const ChannelAssigns& assigns)
{
    PROFILER_AUTO(gBatchCmdDrawStatic);
    if (count == 0 || instances[0].nodeIndex < 0 || size_t(instances[0].nodeIndex) >= queue.GetNodeCount())
        return;
    GfxDevice& device = *GetGfxDevice();
    device.SetWorldMatrixAndType(queue.GetNode(size_t(instances[0].nodeIndex)).worldMatrix, kTransformNoScale);
    const bool tessellation = TessellationActive(device);

    dynamic_array<DrawBuffersRange> ranges(kMemTempAlloc);
    ranges.reserve(count);
    for (size_t i = 0; i < count; ++i)
    {
        const NodeInstance node = ReadNode(queue, instances[i]);
        if (!node.IsValid() || node.subMesh == nullptr)
            continue;
        ranges.push_back(NodeSubMeshRange(node.Mesh(), node.subMeshIndex, tessellation));
    }
    if (ranges.empty())
        return;
    device.DrawBuffers(buffers.indexBuffer, buffers.vertexStreams, int(buffers.vertexStreamCount), ranges.data(),
                       int(ranges.size()), buffers.vertexDecl, assigns);
}
