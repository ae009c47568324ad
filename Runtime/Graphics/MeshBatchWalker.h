/*
 * Walks a list of instances from front to back and issues their draws, merging neighbours where
 * the rules allow. Run reads an instance and hands it to StaticRun when its static batch index is
 * nonzero, otherwise to DynamicRun; each extends the run as far as it can, draws it and returns
 * the index of the first instance it did not take, where Run goes on. Only consecutive instances
 * merge, so the order of the list decides how well they batch. Static and single draws go through
 * the source, dynamic batches straight to the device.
 */
#pragma once
// The walk that splits a list of batch instances into static-batch runs,
// dynamic batches and single draws. Instances are read through a source, so
// renderer-based and render-node-based batching share one set of rules.
//
// A source provides:
//   typedef ... Item;                        what one instance gives the walk
//   Item Read(size_t i) const;               instance i of the batch data
//   const SubMesh* GetSubMesh(const Item&) const;  null: nothing to draw
//   bool GetBuffers(const Item&, uint32_t channels, MeshBuffers&) const;  without extra streams
//   bool IsMesh(const Item&) const;          may join a static run
//   bool JoinsDynamicRun(const Item&) const; may join a dynamic batch after the first
//   uint32_t GetChannels(const Item&) const;
//   VertexChannelsLayout GetLayout(const Item&) const;
//   bool HasIndexData(const Item&) const;
//   bool HasExtraStreams(const Item&) const;
//   int GetStaticBatchIndex(const Item&) const;
//   void SetFirstProperties() const;
//   void DrawStaticRun(size_t start, size_t count, const MeshBuffers&) const;
//   void DrawSingly(size_t start, size_t end) const;
//   void DrawReadInstance(size_t i, const Item&, const MeshBuffers&) const;  instance i alone, from what the walk
//                                            read of it (its buffers without extra streams)
//   bool GetDynamicGeometry(const Item&, VertexBufferData&, const uint16_t*& indices) const;  false: skip
//   void KeepAliveForDevice(const Item&) const;   the device holds the geometry until it consumed the batch
#include "Runtime/GfxDevice/BatchRendering.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/BatchRenderer.h"
#include "Runtime/Graphics/Mesh/MeshBuffers.h"
#include "Runtime/Graphics/Mesh/SubMesh.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Graphics/Mesh/TransformVertex.h"
#include "Runtime/Graphics/Mesh/VertexBufferData.h"
#include "Runtime/Graphics/Mesh/VertexDataConversion.h"
#include "Runtime/Profiler/GPUProfiler.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Shaders/GraphicsCaps.h"

// Keeps references to the source, the data, the channel assigns and the profile, so these must
// outlive the walker. The instance list must not change during Run, because a dynamic batch reads
// its instances twice: once to find the end of the run and once to draw.
template <class Source>
class MeshBatchWalker
{
public:
    typedef typename Source::Item Item;

    MeshBatchWalker(const Source& source, const RenderMultipleMeshData& data, const ChannelAssigns& assigns,
                    ProfilerInformation& dynamicBatchProfile)
        : m_Source(source), m_Data(data), m_Assigns(assigns), m_Device(*GetGfxDevice()),
          m_ChannelSet(BuildBatchChannelSet(assigns.GetSourceMap())), m_ChannelCount(CountChannels(m_ChannelSet)),
          m_DynamicBatchProfile(dynamicBatchProfile)
    {
    }

    uint32_t GetChannelSet() const { return m_ChannelSet; }

    void Run()
    {
        const size_t count = m_Data.instanceCount;
        if (count == 0)
            return;
        // Called once and before the first draw, even if every instance then turns out to have
        // nothing to draw.
        m_Source.SetFirstProperties();
        size_t i = 0;
        while (i < count)
        {
            const Item item = m_Source.Read(i);
            const SubMesh* subMesh = m_Source.GetSubMesh(item);
            MeshBuffers buffers;
            // An instance without a sub-mesh or buffers is passed over here. Inside a run the same
            // condition ends the run instead, so the instances on either side of it are never
            // merged.
            if (subMesh == nullptr || !m_Source.GetBuffers(item, m_ChannelSet, buffers))
            {
                ++i;
                continue;
            }
            // Both functions return at least i + 1, which is what makes the loop end.
            if (m_Source.GetStaticBatchIndex(item) != 0)
                i = StaticRun(i, item, *subMesh, buffers);
            else
                i = DynamicRun(i, item, *subMesh, buffers);
        }
    }

private:
    // Extends the run while the next instance shares the first one's static batch index, topology,
    // index buffer and relevant channels. The instance that breaks the run is read again by Run as
    // the start of the next one.
    size_t StaticRun(size_t start, const Item& first, const SubMesh& firstSub, const MeshBuffers& buffers)
    {
        const GfxPrimitiveType topology = firstSub.topology;
        const uint32_t firstMask = m_Source.GetChannels(first);
        // The last argument is true for the first instance of a run and false for those that join
        // it; DynamicRun counts its indices in the same way.
        uint32_t demand = BatchIndexDemand(firstSub.indexCount, topology, true);
        size_t end = start + 1;
        for (; end < m_Data.instanceCount; ++end)
        {
            const Item next = m_Source.Read(end);
            const SubMesh* nextSub = m_Source.GetSubMesh(next);
            if (nextSub == nullptr || !m_Source.IsMesh(next) ||
                m_Source.GetStaticBatchIndex(next) != m_Source.GetStaticBatchIndex(first) ||
                nextSub->topology != topology)
                break;
            MeshBuffers nextBuffers;
            // The whole run is drawn with the first instance's buffers, so a different index
            // buffer has to end it.
            if (!m_Source.GetBuffers(next, m_ChannelSet, nextBuffers) || nextBuffers.indexBuffer != buffers.indexBuffer)
                break;
            // The exclusive or leaves the channels only one of the two has, and the mask drops
            // those outside the channel set. With masks 0111 and 1111 and a set of 0011 the
            // difference 1000 is masked to 0, and the instance joins.
            if (((m_Source.GetChannels(next) ^ firstMask) & m_ChannelSet) != 0)
                break;
            // Asked before the demand is added, so an instance that does not fit starts the next
            // run.
            if (!StaticRunHasRoom(demand, nextSub->indexCount, topology))
                break;
            demand += BatchIndexDemand(nextSub->indexCount, topology, false);
        }
        // Each instance that joined has the same index buffer as the first, so if that one is
        // null, all are, and the run is drawn one by one.
        if (buffers.indexBuffer != nullptr)
            m_Source.DrawStaticRun(start, end - start, buffers);
        else
            m_Source.DrawSingly(start, end);
        return end;
    }

    // Gathers what CanDynamicBatch judges the first instance by. Later instances are not put
    // through it; the loop in DynamicRun tests them against the limits and against the first.
    bool CanStartDynamic(const BatchInstanceData& instance, const Item& item, const SubMesh& subMesh,
                         const MeshBuffers& buffers) const
    {
        DynamicBatchCandidate candidate;
        candidate.vertexCount = subMesh.vertexCount;
        candidate.indexDemand = BatchIndexDemand(subMesh.indexCount, subMesh.topology, true);
        candidate.channelCount = m_ChannelCount;
        candidate.topology = subMesh.topology;
        candidate.hasIndexBuffer = buffers.indexBuffer != nullptr;
        candidate.hasIndexData = m_Source.HasIndexData(item);
        candidate.hasExtraStreams = m_Source.HasExtraStreams(item);
        candidate.oddNegativeScale = (instance.transformType & kTransformOddNegativeScale) != 0;
        return m_Data.allowDynamicBatching && CanDynamicBatch(candidate);
    }

    // Takes one instance when the first cannot be batched, otherwise as many followers as fit. The
    // first one fixes the topology, channel mask and layout which the rest must match.
    size_t DynamicRun(size_t start, const Item& first, const SubMesh& firstSub, const MeshBuffers& buffers)
    {
        if (!CanStartDynamic(m_Data.instances[start], first, firstSub, buffers))
        {
            m_Source.DrawReadInstance(start, first, buffers);
            return start + 1;
        }
        const GfxPrimitiveType topology = firstSub.topology;
        const uint32_t batchMask = m_Source.GetChannels(first) & m_ChannelSet;
        const VertexChannelsLayout layout = m_Source.GetLayout(first);
        uint32_t vertexTotal = firstSub.vertexCount;
        uint32_t indexTotal = BatchIndexDemand(firstSub.indexCount, topology, true);

        size_t end = start + 1;
        for (; end < m_Data.instanceCount; ++end)
        {
            const BatchInstanceData& instance = m_Data.instances[end];
            // An odd number of negative scales mirrors a mesh and reverses its winding. This needs
            // only the instance data, so it is tested before the source is read.
            if ((instance.transformType & kTransformOddNegativeScale) != 0)
                break;
            const Item next = m_Source.Read(end);
            const SubMesh* sub = m_Source.GetSubMesh(next);
            if (sub == nullptr || !m_Source.JoinsDynamicRun(next) || m_Source.HasExtraStreams(next) ||
                m_Source.GetStaticBatchIndex(next) != 0 || !m_Source.HasIndexData(next))
                break;
            // Limits for a single mesh. The product grows with the channels in use: 200 vertices
            // with 3 channels count as 600.
            if (sub->topology != topology || sub->vertexCount > kDynamicBatchMaxVerticesPerMesh ||
                sub->vertexCount * uint32_t(m_ChannelCount) > kDynamicBatchMaxVertexChannelProduct)
                break;
            const uint32_t nextDemand = BatchIndexDemand(sub->indexCount, topology, false);
            // Limits for the batch as a whole, tested before the totals grow. The index sum is
            // taken in 64 bits because in 32 bits a huge demand could wrap round to a small number
            // and pass.
            if (vertexTotal + sub->vertexCount > kDynamicBatchMaxVertices ||
                uint64_t(indexTotal) + nextDemand > kDynamicBatchMaxIndices)
                break;
            MeshBuffers nextBuffers;
            if (!m_Source.GetBuffers(next, m_ChannelSet, nextBuffers) || nextBuffers.indexBuffer == nullptr)
                break;
            // Vertices of the batch share one stream format, built from the first instance's
            // layout, so the others must supply the same channels of the set in matching color and
            // texture coordinate formats.
            if (!SameColorAndTexCoordLayout(m_Source.GetLayout(next), layout) ||
                (m_Source.GetChannels(next) & m_ChannelSet) != batchMask)
                break;
            vertexTotal += sub->vertexCount;
            indexTotal += nextDemand;
        }

        // Nothing to draw, yet the instances count as handled, so Run moves past them.
        if (indexTotal == 0 || vertexTotal == 0)
            return end;
        // A run of one gains nothing from being copied into a batch and is drawn from the item and
        // buffers already read.
        if (end - start == 1)
            m_Source.DrawReadInstance(start, first, buffers);
        else
            DrawDynamicBatch(start, end, batchMask, layout, vertexTotal, indexTotal, topology);
        return end;
    }

    // Compares format and dimension of color and texture coordinates only, and only for channels
    // in the set; a difference in a channel the shader assigns do not ask for does not split a
    // batch.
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

    // Turns missing channels into flags asking for default values. Only normal, color, the first
    // texture coordinates and tangent have such a flag; other bits are ignored.
    static GfxTransformVerticesFlags MissingChannelFlags(uint32_t missing)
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
        PROFILER_AUTO(m_DynamicBatchProfile);
        const uint32_t used = m_Assigns.GetSourceMap();
        // Channels the shader reads, the batch lacks and the device's mask names: used 0111, batch
        // 0011 and a device mask of 1111 leave 0100.
        const uint32_t missing = used & ~batchMask & uint32_t(GetGraphicsCaps().defaultStreamChannelMask);
        const GfxTransformVerticesFlags defaults = MissingChannelFlags(missing);
        const bool usesNormals = (used & (1u << kShaderChannelNormal)) != 0;
        bool begun = false;
        for (size_t i = start; i < end; ++i)
        {
            const BatchInstanceData& instance = m_Data.instances[i];
            const Item item = m_Source.Read(i);
            const SubMesh* sub = m_Source.GetSubMesh(item);
            VertexBufferData vertices;
            const uint16_t* indices = nullptr;
            // Skipped instances were still counted in vertexTotal and indexTotal, so those are
            // upper bounds for what is submitted.
            if (sub == nullptr || sub->vertexCount == 0 || !m_Source.GetDynamicGeometry(item, vertices, indices))
                continue;
            // Begun only at the first instance that has geometry, so a run in which all are
            // skipped never opens a batch.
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
            // Starts from the defaults for each instance, so the normal flag of one does not carry
            // over to the next.
            GfxTransformVerticesFlags flags = defaults;
            // Under uneven scale normals need the inverse transpose to stay perpendicular:
            // stretched by (2, 1, 1), a normal along (1, 1, 0) must turn to (0.5, 1, 0), not (2,
            // 1, 0).
            if ((instance.transformType & kTransformNonUniformScale) != 0 && usesNormals)
                flags |= kTransformVerticesNormalInvertTranspose;
            m_Device.DynamicBatchMesh(instance.xform, vertices, sub->firstVertex, sub->vertexCount, indices,
                                      sub->indexCount, flags);
            m_Source.KeepAliveForDevice(item);
        }
        // Keeps the end paired with the begin above.
        if (begun)
        {
            m_Device.EndDynamicBatching(kTransformNoScale);
            gpu_time_sample();
        }
    }

    const Source& m_Source;
    const RenderMultipleMeshData& m_Data;
    const ChannelAssigns& m_Assigns;
    GfxDevice& m_Device;
    const uint32_t m_ChannelSet;
    // Computed from m_ChannelSet in the constructor. Members are initialized in the order of
    // declaration, so this one must stay below it.
    const int m_ChannelCount;
    ProfilerInformation& m_DynamicBatchProfile;
};
