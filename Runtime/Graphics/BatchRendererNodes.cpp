// Batched drawing of mesh render nodes: the renderer variant's walk over
// static runs, dynamic batches and single draws, with every instance read
// through its node's rendering data instead of its renderer or mesh.
#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/GfxDevice/BatchRendering.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/BatchRenderer.h"
#include "Runtime/Graphics/DrawUtil.h"
#include "Runtime/Graphics/MeshBatchWalker.h"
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

    // What one instance's node gives the walk; invalid without a node or
    // rendering data.
    struct NodeInstance
    {
        // The node can be set while data is null, namely when its custom data is missing. A valid
        // instance can still have a null subMesh if its mesh has no sub-meshes, so the two need
        // separate tests.
        const RenderNode* node = nullptr;
        const MeshRenderingData* data = nullptr;
        const SubMesh* subMesh = nullptr;
        uint32_t subMeshIndex = 0;

        // Must hold before the mesh accessors below are used, because they dereference data and
        // meshData without a test of their own.
        bool IsValid() const { return data != nullptr && data->meshData != nullptr; }
        const SharedMeshData& Mesh() const { return *data->meshData; }
        uint32_t Channels() const { return Mesh().m_VertexData.GetChannelMask(); }
        bool HasIndexData() const { return !Mesh().m_IndexBuffer.empty(); }
        bool HasExtraStreams() const { return data->extraMeshRenderingData != nullptr; }
        int StaticBatchIndex() const { return node->staticBatchIndex; }
    };

    // Turns an instance's node index into pointers to what that node draws. It stops at the first
    // thing that is missing and returns what it has so far, so callers judge the result by IsValid
    // and subMesh.
    NodeInstance ReadNode(const RenderNodeQueue& queue, const BatchInstanceData& instance)
    {
        NodeInstance result;
        // The index is signed, so negative values are refused before the cast and the comparison
        // with the node count. Such an instance comes back with a null node.
        if (instance.nodeIndex < 0 || size_t(instance.nodeIndex) >= queue.GetNodeCount())
            return result;
        result.node = &queue.GetNode(size_t(instance.nodeIndex));
        result.data = queue.GetCustomData<MeshRenderingData>(*result.node);
        if (!result.IsValid())
            return result;
        const uint32_t count = uint32_t(result.Mesh().m_SubMeshes.size());
        // Clamping needs at least one sub-mesh. With none, subMesh stays null and the static draw
        // leaves the instance out.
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
        // Works on a local copy, since the node's rendering data is const and its extra streams
        // are still needed when the node draws singly.
        MeshRenderingData plain = data;
        plain.extraMeshData = nullptr;
        plain.extraMeshRenderingData = nullptr;
        return plain.ExtractMeshBuffers(channels, buffers);
    }

    // Describes the vertex data without copying the vertices: channels and streams are copied, but
    // buffer points into the mesh's own memory. The result is therefore usable only while that
    // data stays alive and unchanged.
    void FillVertexBufferData(const VertexData& data, VertexBufferData& out)
    {
        memcpy(out.channels, data.GetChannels(), sizeof(out.channels));
        memcpy(static_cast<void*>(out.streams), data.GetStreams(), sizeof(out.streams));
        out.buffer = data.GetDataPtr();
        // Without a data pointer the size is reported as 0, so that it never promises bytes that
        // cannot be read. The vertex count is passed on regardless.
        out.bufferSize = data.GetDataPtr() != nullptr ? data.GetDataSize() : 0;
        out.vertexCount = data.GetVertexCount();
    }

    // Instances read through their render nodes.
    class NodeBatchSource
    {
    public:
        typedef NodeInstance Item;

        // Stores references to the queue, the instance data and the assigns, so all three must
        // outlive the source.
        NodeBatchSource(const RenderNodeQueue& queue, const RenderMultipleMeshData& data, const ChannelAssigns& assigns,
                        bool sharedProperties)
            : m_Queue(queue), m_Data(data), m_Assigns(assigns), m_Device(*GetGfxDevice()),
              m_SharedProperties(sharedProperties)
        {
        }

        Item Read(size_t i) const { return ReadNode(m_Queue, m_Data.instances[i]); }
        // Null for an invalid item too. This is the test to make first, because the methods below
        // that take an item dereference its node or data unchecked.
        const SubMesh* GetSubMesh(const Item& item) const { return item.IsValid() ? item.subMesh : nullptr; }
        bool GetBuffers(const Item& item, uint32_t channels, MeshBuffers& buffers) const
        {
            return BuffersWithoutExtra(*item.data, channels, buffers);
        }
        bool IsMesh(const Item& item) const { return item.node->type == RenderNode::kTypeMesh; }
        // Nodes of other types stay out of dynamic runs, even if they have rendering data that
        // could be read.
        bool JoinsDynamicRun(const Item& item) const { return IsMesh(item); }
        uint32_t GetChannels(const Item& item) const { return item.Channels(); }
        VertexChannelsLayout GetLayout(const Item& item) const { return item.Mesh().m_VertexData.GetChannelsLayout(); }
        bool HasIndexData(const Item& item) const { return item.HasIndexData(); }
        bool HasExtraStreams(const Item& item) const { return item.HasExtraStreams(); }
        int GetStaticBatchIndex(const Item& item) const { return item.StaticBatchIndex(); }

        // Needs only the node, not its rendering data, so the sheet is set even when the first
        // instance has nothing to draw. Nothing is remembered, since DrawSingly hands over each
        // node's own sheet.
        void SetFirstProperties() const
        {
            const Item first = Read(0);
            if (first.node != nullptr && first.node->customProperties != nullptr)
                HandProperties(*first.node->customProperties);
        }

        // Moves the instance pointer to the run's start, so that index 0 in the callee is the
        // run's first instance, whose node supplies the matrix.
        void DrawStaticRun(size_t start, size_t count, const MeshBuffers& buffers) const
        {
            RenderStaticBatchCmdDrawRanges(m_Queue, buffers, m_Data.instances + start, count, m_Assigns);
        }

        // Each instance through its node's own properties and draw callback.
        void DrawSingly(size_t start, size_t end) const
        {
            for (size_t i = start; i < end; ++i)
            {
                const BatchInstanceData& instance = m_Data.instances[i];
                const NodeInstance node = ReadNode(m_Queue, instance);
                // Both the rendering data and a callback are needed. A node that lacks either is
                // passed over, and the loop goes on with the next.
                if (!node.IsValid() || node.node->drawCallback == nullptr)
                    continue;
                // The sheet has to reach the device before the callback, which is what issues the
                // draw.
                if (node.node->customProperties != nullptr)
                    HandProperties(*node.node->customProperties);
                // The callback gets the instance's sub-mesh index as it was given, not the clamped
                // one that ReadNode worked out.
                node.node->drawCallback(m_Queue, uint32_t(instance.nodeIndex), m_Assigns, instance.subsetIndex);
            }
        }

        // A node draws through its own callback, which reads its buffers.
        void DrawReadInstance(size_t i, const Item&, const MeshBuffers&) const { DrawSingly(i, i + 1); }

        // The item must be valid and have a sub-mesh. The vertices are described only after the
        // indices have proved usable, so a false result leaves that output as it was.
        bool GetDynamicGeometry(const Item& item, VertexBufferData& vertices, const uint16_t*& indices) const
        {
            SharedMeshData& mesh = *item.data->meshData;
            // None when the sub-mesh's first index lies outside the buffer.
            indices = mesh.GetSubMeshIndices(*item.subMesh);
            if (indices == nullptr || mesh.GetReadableIndexCount(*item.subMesh) == 0)
                return false;
            FillVertexBufferData(mesh.m_VertexData, vertices);
            return true;
        }

        void KeepAliveForDevice(const Item& item) const
        {
            SharedMeshData& mesh = *item.data->meshData;
            // The device's release drops one reference, so one is added first. Without it the
            // device would give up a reference that the mesh's owner still counts on.
            mesh.AddRef();
            m_Device.ReleaseSharedMeshData(&mesh);
        }

    private:
        // The one place where the caller's choice between shared and copied properties is applied,
        // for the first sheet as well as for each single draw.
        void HandProperties(const ShaderPropertySheet& properties) const
        {
            if (m_SharedProperties)
                m_Device.SetShaderPropertiesShared(properties);
            else
                m_Device.SetShaderPropertiesCopied(properties);
        }

        const RenderNodeQueue& m_Queue;
        const RenderMultipleMeshData& m_Data;
        const ChannelAssigns& m_Assigns;
        GfxDevice& m_Device;
        const bool m_SharedProperties;
    };
}

// Same walk as the renderer overload, with its own profiler marker for the dynamic batches.
// Everything borrowed here lasts until Run returns.
void RenderMultipleMeshes(const RenderNodeQueue& queue, const RenderMultipleMeshData& data, const ChannelAssigns& assigns,
                          bool sharedProperties)
{
    const NodeBatchSource source(queue, data, assigns, sharedProperties);
    MeshBatchWalker<NodeBatchSource>(source, data, assigns, gBatchCmdDrawDynamic).Run();
}

void RenderStaticBatchCmdDrawRanges(const RenderNodeQueue& queue, const MeshBuffers& buffers,
                                    const BatchInstanceData* instances, size_t count, const ChannelAssigns& assigns)
{
    PROFILER_AUTO(gBatchCmdDrawStatic);
    // The first instance's node must exist because its matrix is used for the whole draw. If its
    // index is out of range, the run is not drawn at all.
    if (count == 0 || instances[0].nodeIndex < 0 || size_t(instances[0].nodeIndex) >= queue.GetNodeCount())
        return;
    GfxDevice& device = *GetGfxDevice();
    // Takes the matrix from the node, not from the instance's xform as the renderer variant does.
    // It applies to every range, so all nodes of the run must share one space.
    device.SetWorldMatrixAndType(queue.GetNode(size_t(instances[0].nodeIndex)).worldMatrix, kTransformNoScale);
    const bool tessellation = device.IsTessellationActive();

    // Starts empty with room for count, because unreadable instances are left out: of four
    // instances with one invalid, three ranges are drawn.
    dynamic_array<DrawBuffersRange> ranges(kMemTempAlloc);
    ranges.reserve(count);
    for (size_t i = 0; i < count; ++i)
    {
        const NodeInstance node = ReadNode(queue, instances[i]);
        if (!node.IsValid() || node.subMesh == nullptr)
            continue;
        ranges.push_back(node.Mesh().GetSubMeshDrawBuffersRange(node.subMeshIndex, tessellation));
    }
    // Reached with no ranges when every instance was skipped; the device is then not asked to
    // draw.
    if (ranges.empty())
        return;
    device.DrawBuffers(buffers.indexBuffer, buffers.vertexStreams, int(buffers.vertexStreamCount), ranges.data(),
                       int(ranges.size()), buffers.vertexDecl, assigns);
}
