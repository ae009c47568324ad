#include "Runtime/Graphics/BatchRenderer.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/BatchRendering.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/DrawUtil.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Graphics/Mesh/TransformVertex.h"
#include "Runtime/Graphics/Mesh/VertexDataConversion.h"
#include "Runtime/Graphics/SharedSpriteRenderData.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include <cstring>

namespace
{
    ProfilerInformation gBatchDrawStatic("Batch.DrawStatic", kGroupRender);
    ProfilerInformation gBatchDrawDynamic("Batch.DrawDynamic", kGroupRender);

    BatchRendererInfoFunc gRendererInfo = nullptr;

    const uint32_t kColorAndTexCoordChannels = 0x7Cu; // bits 2 to 6

    // The instance's mesh source, or false when it has none to draw.
    bool ReadInstance(const BatchInstanceData& instance, BatchRendererInfo& info)
    {
        info = BatchRendererInfo();
        if (gRendererInfo == nullptr || instance.renderer == nullptr)
            return false;
        gRendererInfo(*instance.renderer, info);
        if (info.kind != kBatchRendererMesh && info.kind < kBatchRendererFirstIntermediate)
            return false;
        if (info.kind >= kBatchRendererFirstIntermediate)
        {
            info.additionalStreams = nullptr;
            info.staticBatchIndex = 0;
        }
        return info.mesh != nullptr;
    }

    // The sub-mesh batching reads; null when the mesh has none.
    const SubMesh* InstanceSubMesh(const Mesh& mesh, int subsetIndex)
    {
        const uint32_t count = mesh.GetSubMeshCount();
        if (count == 0)
            return nullptr;
        return &mesh.GetSubMesh(DrawUtil::ClampSubMeshIndex(subsetIndex, count));
    }

    bool HasIndexData(const Mesh& mesh) { return !mesh.GetSharedMeshData().m_IndexBuffer.empty(); }

    uint32_t PrimitiveCount(GfxPrimitiveType topology, uint32_t indexCount)
    {
        switch (topology)
        {
            case kPrimitiveTriangles: return indexCount / 3;
            case kPrimitiveTriangleStrip: return indexCount >= 2 ? indexCount - 2 : 0;
            case kPrimitiveQuads: return indexCount / 4;
            case kPrimitiveLines: return indexCount / 2;
            case kPrimitiveLineStrip: return indexCount >= 1 ? indexCount - 1 : 0;
            case kPrimitivePoints: return indexCount;
            default: return 0;
        }
    }

    class MeshBatcher
    {
    public:
        MeshBatcher(const RenderMultipleMeshData& data, const ChannelAssigns& assigns)
            : m_Data(data), m_Assigns(assigns), m_Device(*GetGfxDevice()),
              m_ChannelSet(BuildBatchChannelSet(assigns.GetSourceMap())), m_ChannelCount(CountChannels(m_ChannelSet))
        {
        }

        void Run(bool sharedProperties)
        {
            const BatchInstanceData* instances = m_Data.instances;
            const size_t count = m_Data.instanceCount;
            if (count == 0)
                return;
            BatchRendererInfo first;
            if (ReadInstance(instances[0], first) && first.customProperties != nullptr)
            {
                m_FirstProperties = first.customProperties;
                if (sharedProperties)
                    m_Device.SetShaderPropertiesShared(*first.customProperties);
                else
                    m_Device.SetShaderPropertiesCopied(*first.customProperties);
            }

            size_t i = 0;
            while (i < count)
            {
                BatchRendererInfo info;
                MeshBuffers buffers;
                const SubMesh* subMesh = nullptr;
                if (!ReadInstance(instances[i], info) ||
                    !info.mesh->GetMeshBuffers(buffers, m_ChannelSet, nullptr, false) ||
                    (subMesh = InstanceSubMesh(*info.mesh, instances[i].subsetIndex)) == nullptr)
                {
                    ++i;
                    continue;
                }
                if (info.staticBatchIndex != 0)
                    i = StaticRun(i, info, buffers, *subMesh);
                else
                    i = DynamicRun(i, info, buffers, *subMesh);
            }
        }

    private:
        size_t StaticRun(size_t start, const BatchRendererInfo& info, const MeshBuffers& buffers, const SubMesh& subMesh)
        {
            const BatchInstanceData* instances = m_Data.instances;
            const GfxPrimitiveType topology = subMesh.topology;
            const uint32_t firstMask = info.mesh->GetAvailableChannels();
            uint32_t demand = BatchIndexDemand(subMesh.indexCount, topology, true);
            size_t end = start + 1;
            for (; end < m_Data.instanceCount; ++end)
            {
                BatchRendererInfo next;
                if (!ReadInstance(instances[end], next) || next.kind != kBatchRendererMesh ||
                    next.staticBatchIndex != info.staticBatchIndex)
                    break;
                const SubMesh* nextSub = InstanceSubMesh(*next.mesh, instances[end].subsetIndex);
                if (nextSub == nullptr || nextSub->topology != topology)
                    break;
                MeshBuffers nextBuffers;
                if (!next.mesh->GetMeshBuffers(nextBuffers, m_ChannelSet, nullptr, false) ||
                    nextBuffers.indexBuffer != buffers.indexBuffer)
                    break;
                if (((next.mesh->GetAvailableChannels() ^ firstMask) & m_ChannelSet) != 0)
                    break;
                if (!StaticRunHasRoom(demand, nextSub->indexCount, topology))
                    break;
                demand += BatchIndexDemand(nextSub->indexCount, topology, false);
            }
            if (buffers.indexBuffer != nullptr)
                RenderStaticBatchDrawRanges(*info.mesh, buffers, instances + start, end - start, m_Assigns);
            else
                DrawSingly(start, end);
            return end;
        }

        bool CanStartDynamic(const BatchInstanceData& instance, const BatchRendererInfo& info,
                             const MeshBuffers& buffers, const SubMesh& subMesh) const
        {
            DynamicBatchCandidate candidate;
            candidate.vertexCount = subMesh.vertexCount;
            candidate.indexDemand = BatchIndexDemand(subMesh.indexCount, subMesh.topology, true);
            candidate.channelCount = m_ChannelCount;
            candidate.topology = subMesh.topology;
            candidate.hasIndexBuffer = buffers.indexBuffer != nullptr;
            candidate.hasIndexData = HasIndexData(*info.mesh);
            candidate.hasExtraStreams = info.additionalStreams != nullptr;
            candidate.oddNegativeScale = (instance.transformType & kTransformOddNegativeScale) != 0;
            return m_Data.allowDynamicBatching && CanDynamicBatch(candidate);
        }

        size_t DynamicRun(size_t start, const BatchRendererInfo& info, const MeshBuffers& buffers, const SubMesh& subMesh)
        {
            const BatchInstanceData* instances = m_Data.instances;
            if (!CanStartDynamic(instances[start], info, buffers, subMesh))
            {
                DrawSingly(start, start + 1);
                return start + 1;
            }
            const GfxPrimitiveType topology = subMesh.topology;
            const uint32_t batchMask = info.mesh->GetAvailableChannels() & m_ChannelSet;
            const VertexChannelsLayout layout = info.mesh->GetVertexData().GetChannelsLayout();
            uint32_t vertexTotal = subMesh.vertexCount;
            uint32_t indexTotal = BatchIndexDemand(subMesh.indexCount, topology, true);

            size_t end = start + 1;
            for (; end < m_Data.instanceCount; ++end)
            {
                const BatchInstanceData& instance = instances[end];
                BatchRendererInfo next;
                if ((instance.transformType & kTransformOddNegativeScale) != 0 || !ReadInstance(instance, next) ||
                    next.additionalStreams != nullptr || next.staticBatchIndex != 0 || !HasIndexData(*next.mesh))
                    break;
                const SubMesh* nextSub = InstanceSubMesh(*next.mesh, instance.subsetIndex);
                if (nextSub == nullptr || nextSub->topology != topology ||
                    nextSub->vertexCount > kDynamicBatchMaxVerticesPerMesh ||
                    nextSub->vertexCount * uint32_t(m_ChannelCount) > kDynamicBatchMaxVertexChannelProduct)
                    break;
                const uint32_t nextDemand = BatchIndexDemand(nextSub->indexCount, topology, false);
                if (vertexTotal + nextSub->vertexCount > kDynamicBatchMaxVertices ||
                    uint64_t(indexTotal) + nextDemand > kDynamicBatchMaxIndices)
                    break;
                MeshBuffers nextBuffers;
                if (!next.mesh->GetMeshBuffers(nextBuffers, m_ChannelSet, nullptr, false) ||
                    nextBuffers.indexBuffer == nullptr)
                    break;
                if (!SameColorAndTexCoordLayout(next.mesh->GetVertexData().GetChannelsLayout(), layout) ||
                    (next.mesh->GetAvailableChannels() & m_ChannelSet) != batchMask)
                    break;
                vertexTotal += nextSub->vertexCount;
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

        void DrawSingly(size_t start, size_t end)
        {
            for (size_t i = start; i < end; ++i)
            {
                const BatchInstanceData& instance = m_Data.instances[i];
                BatchRendererInfo info;
                MeshBuffers buffers;
                if (!ReadInstance(instance, info) ||
                    !info.mesh->GetMeshBuffers(buffers, m_ChannelSet, info.additionalStreams, false))
                    continue;
                if (m_FirstProperties != nullptr)
                    m_Device.SetShaderPropertiesCopied(*m_FirstProperties);
                m_Device.SetWorldMatrixAndType(instance.xform, instance.transformType);
                DrawUtil::DrawMeshBuffersRaw(buffers, *info.mesh, m_Assigns, instance.subsetIndex,
                                             info.kind == kBatchRendererMesh ? info.instanceID : 0);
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
            PROFILER_AUTO(gBatchDrawDynamic);
            const uint32_t used = m_Assigns.GetSourceMap();
            const uint32_t missing = used & ~batchMask & uint32_t(GetGraphicsCaps().defaultStreamChannelMask);
            const GfxTransformVerticesFlags defaults = MissingChannelFlags(missing);
            const bool usesNormals = (used & (1u << kShaderChannelNormal)) != 0;
            bool begun = false;
            for (size_t i = start; i < end; ++i)
            {
                const BatchInstanceData& instance = m_Data.instances[i];
                BatchRendererInfo info;
                if (!ReadInstance(instance, info))
                    continue;
                Mesh& mesh = *info.mesh;
                const SubMesh* subMesh = InstanceSubMesh(mesh, instance.subsetIndex);
                const uint16_t* indices = mesh.GetSubMeshBuffer16(DrawUtil::ClampSubMeshIndex(instance.subsetIndex, mesh.GetSubMeshCount()));
                if (subMesh == nullptr || indices == nullptr || subMesh->vertexCount == 0 ||
                    subMesh->GetReadableIndexCount(mesh.GetSharedMeshData().m_IndexBuffer.size()) == 0)
                    continue;
                VertexBufferData vertices;
                mesh.GetVertexBufferData(vertices);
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
                m_Device.DynamicBatchMesh(instance.xform, vertices, subMesh->firstVertex, subMesh->vertexCount, indices,
                                          subMesh->indexCount, flags);
                // Keeps the vertex and index memory alive until a threaded device consumed the batch.
                m_Device.ReleaseSharedMeshData(mesh.AcquireSharedMeshData());
            }
            if (begun)
                m_Device.EndDynamicBatching(kTransformNoScale);
        }

        const RenderMultipleMeshData& m_Data;
        const ChannelAssigns& m_Assigns;
        GfxDevice& m_Device;
        const uint32_t m_ChannelSet;
        const int m_ChannelCount;
        const ShaderPropertySheet* m_FirstProperties = nullptr;
    };
}

void SetBatchRendererInfoFunc(BatchRendererInfoFunc func)
{
    gRendererInfo = func;
}

BatchRendererInfoFunc GetBatchRendererInfoFunc()
{
    return gRendererInfo;
}

void RenderMultipleMeshes(const RenderMultipleMeshData& data, const ChannelAssigns& assigns, bool sharedProperties)
{
    MeshBatcher(data, assigns).Run(sharedProperties);
}

void RenderStaticBatchDrawRanges(Mesh& mesh, const MeshBuffers& buffers, const BatchInstanceData* instances,
                                 size_t count, const ChannelAssigns& assigns)
{
    PROFILER_AUTO_OBJECT(gBatchDrawStatic, &mesh);
    if (count == 0 || mesh.GetSubMeshCount() == 0)
        return;
    GfxDevice& device = *GetGfxDevice();
    device.SetWorldMatrixAndType(instances[0].xform, kTransformNoScale);
    const bool tessellation = device.IsShaderActive(kShaderHull) || device.IsShaderActive(kShaderDomain);

    dynamic_array<DrawBuffersRange> ranges(count, kMemTempAlloc);
    uint32_t primitives = 0, vertices = 0;
    for (size_t i = 0; i < count; ++i)
    {
        const uint32_t subMesh = DrawUtil::ClampSubMeshIndex(instances[i].subsetIndex, mesh.GetSubMeshCount());
        ranges[i] = mesh.GetSubMeshDrawBuffersRange(subMesh, tessellation);
        primitives += PrimitiveCount(ranges[i].topology, ranges[i].indexCount);
        vertices += ranges[i].vertexCount;
    }
    device.DrawBuffers(buffers.indexBuffer, buffers.vertexStreams, int(buffers.vertexStreamCount), ranges.data(),
                       int(count), buffers.vertexDecl, assigns);
    device.AddStaticBatchStats(primitives, vertices, uint32_t(count));
}

void TransformSprite(uint8_t*& vertexOut, uint16_t*& indexOut, uint32_t channels, const Matrix4x4f* matrix,
                     const SpriteVertex* vertices, uint32_t vertexCount, const uint16_t* indices, uint32_t indexCount,
                     ColorRGBA32 color, size_t indexOffset)
{
    static const Vector3f kSpriteNormal(0.0F, 0.0F, -1.0F);
    static const Vector4f kSpriteTangent(1.0F, 0.0F, 0.0F, -1.0F);
    const size_t stride = sizeof(SpriteVertex);
    // Constant channels repeat one value: a stride of 0.
    const StrideIterator<Vector3f> normals = (channels & (1u << kShaderChannelNormal)) ? StrideIterator<Vector3f>(&kSpriteNormal, 0)
                                                                                       : StrideIterator<Vector3f>();
    const StrideIterator<Vector4f> tangents = (channels & (1u << kShaderChannelTangent)) ? StrideIterator<Vector4f>(&kSpriteTangent, 0)
                                                                                         : StrideIterator<Vector4f>();
    if (vertices != nullptr && vertexCount != 0)
    {
        TransformVerticesStridedSeparatePointersREF(vertexOut, matrix != nullptr ? *matrix : Matrix4x4f::identity, vertexCount,
                                                    StrideIterator<Vector3f>(&vertices->pos, stride), normals,
                                                    StrideIterator<ColorRGBA32>(&color, 0), StrideIterator<Vector2f>(&vertices->uv, stride),
                                                    StrideIterator<Vector2f>(), tangents);
    }
    if (indices == nullptr || indexCount == 0)
        return;
    if (indexOffset == 0)
    {
        memcpy(indexOut, indices, indexCount * sizeof(uint16_t));
    }
    else
    {
        for (uint32_t i = 0; i < indexCount; ++i)
            indexOut[i] = uint16_t(indices[i] + indexOffset);
    }
    indexOut += indexCount;
}
