/*
 * Hands runs of instances to a shared walker, which asks RendererBatchSource for each instance's
 * mesh, buffers and geometry and calls it back to draw. Static runs end in
 * RenderStaticBatchDrawRanges, single draws in DrawInstance. TransformVertices reaches the device
 * through a hook set at start-up, so it has no direct caller here, and TransformSprite writes
 * sprites into batch buffers on its own. The source keeps one piece of changing state, the first
 * instance's property sheet, so SetFirstProperties has to run before the single draws that rely on
 * it.
 */
#include "Runtime/Graphics/BatchRenderer.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/BatchRendering.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/DrawUtil.h"
#include "Runtime/Graphics/MeshBatchWalker.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Graphics/Mesh/TransformVertex.h"
#include "Runtime/Graphics/Mesh/VertexBufferData.h"
#include "Runtime/Graphics/Mesh/VertexData.h"
#include "Runtime/Graphics/Mesh/VertexDataConversion.h"
#include "Runtime/Graphics/SharedSpriteRenderData.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include <cstring>

namespace
{
    ProfilerInformation gBatchDrawStatic("Batch.DrawStatic", kGroupRender);
    ProfilerInformation gBatchDrawDynamic("Batch.DrawDynamic", kGroupRender);

    // The device writes batched vertices through this; without it they
    // would be zeros and batched objects would vanish.
    void InstallTransformVertices(void*)
    {
        gTransformVerticesHook.Install(TransformVertices);
    }
    // Clears the hook at cleanup, so the device is not left with a pointer to a function whose
    // runtime has gone.
    void RemoveTransformVertices(void*)
    {
        gTransformVerticesHook.Install(nullptr);
    }
    RegisterRuntimeInitializeAndCleanup gTransformVerticesInstall(InstallTransformVertices, RemoveTransformVertices);

    // A channel counts only when the caller asks for its bit and the source really stores it.
    // Dimension 0 marks a channel that is absent, whose offset and stream must not be used.
    bool HasChannel(const VertexBufferData& source, uint32_t channels, int channel)
    {
        return (channels & (1u << channel)) != 0 && source.channels[channel].dimension != 0;
    }

    // The instance's mesh source, or false when it has none to draw.
    bool ReadInstance(const BatchInstanceData& instance, BatchRendererInfo& info)
    {
        // Info gathered beforehand is copied, so the changes made further down stay local and
        // never reach the gathered record.
        if (instance.rendererInfo != nullptr)
            info = *instance.rendererInfo;
        else
        {
            // Resetting first means that fields the installed reader leaves alone hold their
            // defaults instead of the values of an earlier instance.
            info = BatchRendererInfo();
            const BatchRendererInfoFunc readInfo = gBatchRendererInfoHook.Get();
            if (readInfo == nullptr || instance.renderer == nullptr)
                return false;
            readInfo(*instance.renderer, info);
        }
        // Kind 1 passes, and so does everything from 10 up. The default kind 0 or a kind such as 5
        // stops here, even when a mesh pointer is set.
        if (info.kind != kBatchRendererMesh && info.kind < kBatchRendererFirstIntermediate)
            return false;
        if (info.kind >= kBatchRendererFirstIntermediate)
        {
            info.additionalStreams = nullptr;
            info.staticBatchIndex = 0;
        }
        return info.mesh != nullptr;
    }

    bool HasIndexData(const Mesh& mesh) { return !mesh.GetSharedMeshData().m_IndexBuffer.empty(); }

    // Used for statistics alone. Incomplete primitives are dropped: 7 triangle indices give 7 / 3
    // = 2.
    uint32_t PrimitiveCount(GfxPrimitiveType topology, uint32_t indexCount)
    {
        switch (topology)
        {
            case kPrimitiveTriangles: return indexCount / 3;
            // The strip cases test the count before subtracting because it is unsigned: one index
            // in a triangle strip would otherwise wrap to a huge number instead of 0.
            case kPrimitiveTriangleStrip: return indexCount >= 2 ? indexCount - 2 : 0;
            case kPrimitiveQuads: return indexCount / 4;
            case kPrimitiveLines: return indexCount / 2;
            case kPrimitiveLineStrip: return indexCount >= 1 ? indexCount - 1 : 0;
            case kPrimitivePoints: return indexCount;
            default: return 0;
        }
    }

    // Instances read through their renderers.
    class RendererBatchSource
    {
    public:
        // One instance as the walk sees it. A null subMesh means that nothing can be drawn, either
        // because the read failed or because the mesh has no sub-meshes. The pointer leads into
        // the mesh, so an item must not outlive it or a change to its sub-mesh list.
        struct Item
        {
            BatchRendererInfo info;
            const SubMesh* subMesh = nullptr;
            uint32_t subMeshIndex = 0;
        };

        // Keeps references to data and assigns, which must therefore live as long as the source.
        // The channel set is worked out once here, since the assigns are the same for every
        // instance of the call.
        RendererBatchSource(const RenderMultipleMeshData& data, const ChannelAssigns& assigns, bool sharedProperties)
            : m_Data(data), m_Assigns(assigns), m_Device(*GetGfxDevice()), m_SharedProperties(sharedProperties),
              m_ChannelSet(BuildBatchChannelSet(assigns.GetSourceMap()))
        {
        }

        Item Read(size_t i) const
        {
            Item item;
            // The order of the two tests matters: the mesh pointer is known to be non-null only
            // after ReadInstance has returned true.
            if (!ReadInstance(m_Data.instances[i], item.info) || item.info.mesh->GetSubMeshCount() == 0)
                return item;
            item.subMeshIndex = DrawUtil::ClampSubMeshIndex(m_Data.instances[i].subsetIndex, item.info.mesh->GetSubMeshCount());
            item.subMesh = &item.info.mesh->GetSubMesh(item.subMeshIndex);
            return item;
        }
        const SubMesh* GetSubMesh(const Item& item) const { return item.subMesh; }
        // Leaves out additional streams by passing null. An instance that has them needs its
        // buffers read again before it is drawn, which DrawReadInstance sees to.
        bool GetBuffers(const Item& item, uint32_t channels, MeshBuffers& buffers) const
        {
            return item.info.mesh->GetMeshBuffers(buffers, channels, nullptr, false);
        }
        bool IsMesh(const Item& item) const { return item.info.kind == kBatchRendererMesh; }
        // Intermediate renderers may join a dynamic run too, unlike in the node variant, which
        // accepts mesh nodes alone.
        bool JoinsDynamicRun(const Item&) const { return true; }
        uint32_t GetChannels(const Item& item) const { return item.info.mesh->GetAvailableChannels(); }
        VertexChannelsLayout GetLayout(const Item& item) const { return item.info.mesh->GetVertexData().GetChannelsLayout(); }
        bool HasIndexData(const Item& item) const { return ::HasIndexData(*item.info.mesh); }
        bool HasExtraStreams(const Item& item) const { return item.info.additionalStreams != nullptr; }
        int GetStaticBatchIndex(const Item& item) const { return item.info.staticBatchIndex; }

        // Sets the sheet of instance 0 on the device and remembers it for the later single draws.
        // Without a mesh or a sheet nothing is remembered, and DrawInstance then leaves the
        // device's properties alone.
        void SetFirstProperties() const
        {
            const Item first = Read(0);
            if (first.info.mesh == nullptr || first.info.customProperties == nullptr)
                return;
            m_FirstProperties = first.info.customProperties;
            if (m_SharedProperties)
                m_Device.SetShaderPropertiesShared(*m_FirstProperties);
            else
                m_Device.SetShaderPropertiesCopied(*m_FirstProperties);
        }

        // The first instance's mesh stands for the whole run, so the instances from start to start
        // + count must all draw from that mesh and these buffers.
        void DrawStaticRun(size_t start, size_t count, const MeshBuffers& buffers) const
        {
            const Item first = Read(start);
            RenderStaticBatchDrawRanges(*first.info.mesh, buffers, m_Data.instances + start, count, m_Assigns);
        }

        // Draws the half-open range from start to end, reading each instance afresh with its
        // additional streams. An instance that has no mesh or yields no buffers is skipped, and
        // the rest still draw.
        void DrawSingly(size_t start, size_t end) const
        {
            for (size_t i = start; i < end; ++i)
            {
                BatchRendererInfo info;
                MeshBuffers buffers;
                if (!ReadInstance(m_Data.instances[i], info) ||
                    !info.mesh->GetMeshBuffers(buffers, m_ChannelSet, info.additionalStreams, false))
                    continue;
                DrawInstance(i, info, buffers);
            }
        }

        // The walk read the buffers with the same channels: without extra
        // streams they are the ones a fresh read gives.
        void DrawReadInstance(size_t i, const Item& item, const MeshBuffers& buffers) const
        {
            if (item.info.additionalStreams != nullptr)
                DrawSingly(i, i + 1);
            else
                DrawInstance(i, item.info, buffers);
        }

        // Gives the CPU-side vertices and 16-bit indices that dynamic batching transforms and
        // copies. False means the sub-mesh has no such indices or none that lie inside the index
        // buffer, and vertices is then left untouched. The item must have a sub-mesh.
        bool GetDynamicGeometry(const Item& item, VertexBufferData& vertices, const uint16_t*& indices) const
        {
            Mesh& mesh = *item.info.mesh;
            indices = mesh.GetSubMeshBuffer16(item.subMeshIndex);
            if (indices == nullptr || item.subMesh->GetReadableIndexCount(mesh.GetSharedMeshData().m_IndexBuffer.size()) == 0)
                return false;
            mesh.GetVertexBufferData(vertices);
            return true;
        }

        // The reference acquired here is the one the device later gives back, so the caller must
        // not release it as well. It keeps the mesh data alive while the device may still read it.
        void KeepAliveForDevice(const Item& item) const
        {
            m_Device.ReleaseSharedMeshData(item.info.mesh->AcquireSharedMeshData());
        }

    private:
        void DrawInstance(size_t i, const BatchRendererInfo& info, const MeshBuffers& buffers) const
        {
            const BatchInstanceData& instance = m_Data.instances[i];
            // Sets the first instance's sheet again before every single draw, so the whole batch
            // uses that sheet and not each renderer's own. It goes by copy here even when the
            // first hand-over was shared.
            if (m_FirstProperties != nullptr)
                m_Device.SetShaderPropertiesCopied(*m_FirstProperties);
            m_Device.SetWorldMatrixAndType(instance.xform, instance.transformType);
            // Passes an instance ID for mesh renderers alone; intermediate ones pass 0.
            DrawUtil::DrawMeshBuffersRaw(buffers, *info.mesh, m_Assigns, instance.subsetIndex,
                                         info.kind == kBatchRendererMesh ? info.instanceID : 0);
        }

        const RenderMultipleMeshData& m_Data;
        const ChannelAssigns& m_Assigns;
        GfxDevice& m_Device;
        const bool m_SharedProperties;
        const uint32_t m_ChannelSet;
        // Mutable because the walker works on a const source, while SetFirstProperties still has
        // to record the sheet. The pointer is borrowed and must stay valid until the walk ends.
        mutable const ShaderPropertySheet* m_FirstProperties = nullptr;
    };
}

constinit HookSlot<BatchRendererInfoFunc> gBatchRendererInfoHook;

// Source and walker live on the stack and borrow data and assigns, which is enough because Run
// does the whole walk before this returns.
void RenderMultipleMeshes(const RenderMultipleMeshData& data, const ChannelAssigns& assigns, bool sharedProperties)
{
    const RendererBatchSource source(data, assigns, sharedProperties);
    MeshBatchWalker<RendererBatchSource>(source, data, assigns, gBatchDrawDynamic).Run();
}

void RenderStaticBatchDrawRanges(Mesh& mesh, const MeshBuffers& buffers, const BatchInstanceData* instances,
                                 size_t count, const ChannelAssigns& assigns)
{
    PROFILER_AUTO_OBJECT(gBatchDrawStatic, &mesh);
    // Without instances there is no first matrix to read, and without sub-meshes there is no valid
    // index to clamp to.
    if (count == 0 || mesh.GetSubMeshCount() == 0)
        return;
    GfxDevice& device = *GetGfxDevice();
    // One matrix serves the whole draw, so the vertices of every instance must already lie in the
    // space that the first instance's matrix maps from. The matrices of the others are not read.
    device.SetWorldMatrixAndType(instances[0].xform, kTransformNoScale);
    const bool tessellation = device.IsTessellationActive();

    // Sized to count up front and filled by index, since each instance gives exactly one range.
    // The node variant can skip instances and so appends instead.
    dynamic_array<DrawBuffersRange> ranges(count, kMemTempAlloc);
    uint32_t primitives = 0, vertices = 0;
    for (size_t i = 0; i < count; ++i)
    {
        const uint32_t subMesh = DrawUtil::ClampSubMeshIndex(instances[i].subsetIndex, mesh.GetSubMeshCount());
        ranges[i] = mesh.GetSubMeshDrawBuffersRange(subMesh, tessellation);
        // Summed over the ranges: two triangle lists of 36 and 6 indices add 12 + 2 = 14
        // primitives.
        primitives += PrimitiveCount(ranges[i].topology, ranges[i].indexCount);
        vertices += ranges[i].vertexCount;
    }
    device.DrawBuffers(buffers.indexBuffer, buffers.vertexStreams, int(buffers.vertexStreamCount), ranges.data(),
                       int(count), buffers.vertexDecl, assigns);
    device.AddStaticBatchStats(primitives, vertices, uint32_t(count));
}

// Normal and tangent are stepped with the position's pointer and stride, so they must share stream
// 0 with it. The destination must have room for vertexCount vertices of the requested layout.
uint32_t TransformVertices(uint8_t* destination, const Matrix4x4f& matrix, const VertexBufferData& source,
                           uint32_t firstVertex, uint32_t vertexCount, uint32_t channels, GfxTransformVerticesFlags flags)
{
    // Nothing is written without a source buffer, yet the count is still returned, so the result
    // does not tell whether vertices were produced.
    if (vertexCount == 0 || source.buffer == nullptr)
        return vertexCount;
    const StreamInfo& positionStream = source.streams[0];
    const int positionOffset = source.channels[kShaderChannelVertex].offset;
    // Address of the first position: with a stride of 24 and firstVertex 10 it lies 240 bytes past
    // the stream's start plus the position's own offset.
    const uint8_t* positions =
        source.buffer + positionStream.offset + size_t(firstVertex) * positionStream.stride + positionOffset;
    // Offsets are relative to the position: a position at 0 and a normal at 12 give 12. The value
    // -1 tells the transform that the channel is absent or was not asked for.
    const int normalOffset =
        HasChannel(source, channels, kShaderChannelNormal) ? source.channels[kShaderChannelNormal].offset - positionOffset : -1;
    const int tangentOffset =
        HasChannel(source, channels, kShaderChannelTangent) ? source.channels[kShaderChannelTangent].offset - positionOffset : -1;

    // Colour and texture coordinates lie together in one stream: one block.
    const uint8_t* block = nullptr;
    uint32_t blockStride = 0, blockSize = 0;
    // The first channel found fixes the start and stride, and later ones add only their size: a
    // 4-byte colour and an 8-byte coordinate make a 12-byte block. This holds only if the
    // requested channels lie back to back in this order, because gaps are not accounted for.
    for (int channel = kShaderChannelColor; channel <= kShaderChannelTexCoord3; ++channel)
    {
        if (!HasChannel(source, channels, channel))
            continue;
        const ChannelInfo& info = source.channels[channel];
        if (block == nullptr)
        {
            const StreamInfo& stream = source.streams[info.stream];
            block = source.buffer + stream.offset + info.offset + size_t(firstVertex) * stream.stride;
            blockStride = stream.stride;
        }
        blockSize += uint32_t(GetChannelSize(info));
    }
    if (blockSize == 0)
        block = nullptr;

    TransformVerticesStridedREF(destination, matrix, vertexCount, positions, normalOffset, tangentOffset,
                                positionStream.stride, block, blockStride, blockSize, flags);
    return vertexCount;
}

// Vertices and indices are handled separately: when one set is null or empty, its output pointer
// stays put and the other is still written.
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
        // The colour is a by-value parameter read through its address with stride 0, so every
        // vertex gets the same one. The empty iterator stands for a second texture coordinate,
        // which sprites do not have.
        TransformVerticesStridedSeparatePointersREF(vertexOut, matrix != nullptr ? *matrix : Matrix4x4f::identity, vertexCount,
                                                    StrideIterator<Vector3f>(&vertices->pos, stride), normals,
                                                    StrideIterator<ColorRGBA32>(&color, 0), StrideIterator<Vector2f>(&vertices->uv, stride),
                                                    StrideIterator<Vector2f>(), tangents);
    }
    if (indices == nullptr || indexCount == 0)
        return;
    // The offset moves a sprite's indices to where its vertices start in the batch: 0, 1, 2 with
    // an offset of 4 become 4, 5, 6. The sums must fit in 16 bits, since the cast drops anything
    // above 65535. An offset of 0 needs no arithmetic and is copied whole.
    if (indexOffset == 0)
    {
        memcpy(indexOut, indices, indexCount * sizeof(uint16_t));
    }
    else
    {
        for (uint32_t i = 0; i < indexCount; ++i)
            indexOut[i] = uint16_t(indices[i] + indexOffset);
    }
    // Moves past the indices written, so that the next sprite appended to the same buffer
    // continues from here.
    indexOut += indexCount;
}
