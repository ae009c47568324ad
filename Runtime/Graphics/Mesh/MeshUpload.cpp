/*
 * Moves a mesh's vertices and indices from their CPU copy into device buffers and gathers those
 * buffers for draws. Two change bits in m_StateBits steer it: CreateMesh writes what they mark and
 * then clears them. UploadMeshData runs it ahead of time, while GetMeshBuffers runs it when a draw
 * finds changes pending. Unloading sets both bits again, so that the next upload writes
 * everything. The buffers live in a reference-counted rendering record, which is cloned before a
 * write if someone else still holds it.
 */
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/GfxDevice/BatchRendering.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceReload.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include <cstring>

namespace
{
    // A lost context took every mesh's buffers with it: all drop their
    // buffer objects before any uploads again, from its CPU copy or its file.
    // A mesh that gave up its CPU copy and has no file has nothing to upload.
    void RecreateAllMeshResources()
    {
        dynamic_array<Object*> meshes(kMemTempAlloc);
        Object::FindObjectsOfType(Mesh::kClassID, meshes);
        for (Object* object : meshes)
            static_cast<Mesh*>(object)->UnloadFromGfxDevice();
        for (Object* object : meshes)
        {
            Mesh& mesh = *static_cast<Mesh*>(object);
            if (mesh.IsReadable() || mesh.GetVertexData().GetDataPtr() != nullptr || mesh.IsPersistent())
                mesh.ReloadToGfxDevice();
        }
    }

    void InstallMeshReloadHook(void*) { gRecreateMeshResourcesHook.Install(&RecreateAllMeshResources); }
    void RemoveMeshReloadHook(void*) { gRecreateMeshResourcesHook.Install(nullptr); }
    RegisterRuntimeInitializeAndCleanup gMeshReloadHook(InstallMeshReloadHook, RemoveMeshReloadHook);

    ProfilerInformation gMeshCreateVBO("Mesh.CreateVBO", kGroupRender);
    ProfilerInformation gMeshUploadMeshData("Mesh.UploadMeshData", kGroupLoading);

    // Indexed by GpuSkinSlot, as m_GpuSkinSourceBuffers is, so the order here must match it: four
    // bones, two bones, then one plain bone index.
    const int kGpuSkinElementSizes[3] = {sizeof(BoneInfluence), sizeof(BoneInfluence2), sizeof(int)};

    int GpuSkinSlot(int bonesPerVertex)
    {
        return bonesPerVertex == 4 ? 0 : bonesPerVertex == 2 ? 1 : 2;
    }

    VertexChannelsInfo ChannelsInfoOf(const VertexData& data)
    {
        VertexChannelsInfo info;
        memcpy(static_cast<void*>(info.channels), data.GetChannels(), sizeof(info.channels));
        return info;
    }

    // Appends behind the streams already counted in buffers, so the caller must have set
    // vertexStreamCount first. The walk ends at the first stream without a buffer; a stream behind
    // a gap is not reached.
    void AppendStreams(MeshBuffers& buffers, const SharedMeshRenderingData& rendering, int& appended)
    {
        for (int s = 0; s < SharedMeshRenderingData::kMaxStreams; ++s)
        {
            const VertexStreamSource stream = rendering.GetVertexStream(s);
            // Room for four streams only: the rest are left out.
            if (stream.buffer == nullptr || buffers.vertexStreamCount >= MeshBuffers::kMaxStreams)
                break;
            buffers.vertexStreams[buffers.vertexStreamCount++] = stream;
            ++appended;
        }
    }
}

// Gives the mesh a record of its own before a write. The clone refers to the same device buffers,
// so other holders keep drawing from the old record, and streams that are not rewritten need no
// new upload.
void Mesh::UnshareMeshRenderingData()
{
    if (m_SharedMeshRenderingData->GetRefCount() == 1)
        return;
    SharedMeshRenderingData* copy = m_SharedMeshRenderingData->CloneSharingBuffers();
    m_SharedMeshRenderingData->Release();
    m_SharedMeshRenderingData = copy;
}

void Mesh::CreateMesh()
{
    PROFILER_AUTO(gMeshCreateVBO);
    GfxDevice* device = GetUncheckedGfxDevice();
    // The change bits stay set, so a later call with a device still uploads.
    if (device == nullptr)
        return;
    // What the upload makes is the mesh's, also when a draw reaches it.
    ObjectAllocationRootScope root(*this);
    // The triangle conversion writes the sub-meshes: never into a record that
    // others read.
    if ((m_StateBits & kIndicesChanged) && (GetTopologyMask() & ((1u << kPrimitiveTriangleStrip) | (1u << kPrimitiveQuads))))
        UnshareMeshData();
    // Keeps the source memory alive for writes flagged kGfxUpdateBufferSourceStaysValid, which
    // pass pointers into this record. It is taken after UnshareMeshData, so that it is the record
    // the mesh ends up with.
    SharedMeshData* held = AcquireSharedMeshData();
    UnshareMeshRenderingData();
    SharedMeshRenderingData& rendering = *m_SharedMeshRenderingData;
    const GfxBufferMode mode = (m_StateBits & kDynamic) ? kGfxBufferModeDynamic : kGfxBufferModeImmutable;
    const GfxBufferLabel label = (m_StateBits & kInternal) ? kGfxBufferLabelInternal : kGfxBufferLabelDefault;
    const VertexData& vertices = held->m_VertexData;

    if (m_StateBits & kVerticesChanged)
    {
        // These buffers are sized by the vertex count and filled from the weights, so they do not
        // outlast a change of the vertices.
        DeleteGpuSkinSourceBuffers();
        for (int s = 0; s < kMaxVertexStreams; ++s)
        {
            const StreamInfo& stream = vertices.GetStream(s);
            // A stream that is unused, has no vertices or has lost its CPU data gives up its
            // buffer instead of keeping old contents.
            if (stream.channelMask != 0 && vertices.GetVertexCount() != 0 && vertices.GetDataPtr() != nullptr)
            {
                GfxBuffer* buffer = rendering.CreateVertexBuffer(s);
                if (buffer == nullptr)
                    continue;
                device->UpdateBuffer(buffer, mode, label, size_t(vertices.GetVertexCount()) * stream.stride,
                                     vertices.GetDataPtr() + stream.offset, kGfxUpdateBufferSourceStaysValid);
                device->SetBufferName(buffer, GetName());
                rendering.SetStride(s, stream.stride);
            }
            else
            {
                rendering.UnloadVertexStream(s);
            }
        }
        // Set even when no stream got a buffer. GetMeshBuffers takes a null format to mean that
        // there is nothing to draw yet.
        rendering.SetVertexFormat(GetMeshVertexFormatManager().GetMeshVertexFormat(ChannelsInfoOf(vertices)));
    }

    if (m_StateBits & kIndicesChanged)
    {
        // The size is in bytes: below 2 there is not even one 16-bit index.
        if (held->m_IndexBuffer.size() < 2)
        {
            rendering.UnloadIndexBuffer();
        }
        else if (GfxBuffer* buffer = rendering.CreateIndexBuffer())
        {
            const uint32_t mask = GetTopologyMask();
            if (mask & ((1u << kPrimitiveTriangleStrip) | (1u << kPrimitiveQuads)))
            {
                // The conversion lands behind the stored indices in a
                // temporary array, which the device must copy now.
                dynamic_array<uint16_t> indices(kMemTempAlloc);
                indices.assign(held->GetIndices(), held->GetIndices() + held->m_IndexBuffer.size() / 2);
                // The stored indices stay in front, so their byte offsets still hold. For two
                // quads, 8 indices (16 bytes) are followed by 12 converted ones, which makes 20
                // indices or 40 bytes, with the triangles starting at byte 16.
                ConvertSubMeshesToTriangles(held->m_SubMeshes, indices);
                device->UpdateBuffer(buffer, mode, label, indices.size() * 2, indices.data(), 0);
            }
            else
            {
                device->UpdateBuffer(buffer, mode, label, held->m_IndexBuffer.size(), held->m_IndexBuffer.data(),
                                     kGfxUpdateBufferSourceStaysValid);
            }
            device->SetBufferName(buffer, GetName());
        }
    }

    // The device drops this reference after the writes above have run.
    device->ReleaseSharedMeshData(held);
    m_StateBits &= ~(kVerticesChanged | kIndicesChanged);
    DeleteGpuSkinSourceBuffers();
}

void Mesh::UploadMeshData(bool markNoLongerReadable)
{
    PROFILER_AUTO(gMeshUploadMeshData);
    if (markNoLongerReadable)
        m_IsReadable = false;
    ClearSkinCache();
    UpdateVertexFormat();
    if (m_StateBits & (kVerticesChanged | kIndicesChanged))
        CreateMesh();
    // Skinned meshes keep their CPU copy even when scripts may no longer read it.
    if (m_IsReadable || !GetBoneWeights().empty())
        return;

    // Freeing must follow CreateMesh, which reads this data. Vertices and indices go separately,
    // each under its own keep flag; the vertex count and the sub-mesh records remain.
    SharedMeshData& data = Writable();
    if (!m_KeepVertices)
        data.m_VertexData.Deallocate();
    if (!m_KeepIndices)
        data.m_IndexBuffer.clear_and_free();
}

bool Mesh::GetMeshBuffers(MeshBuffers& buffers, uint32_t wantedChannels, const Mesh* additionalStreamsMesh, bool appendStreams)
{
    // A mesh that is neither readable nor keeps its vertices may have freed them. CreateMesh would
    // then find no data and unload the vertex streams that can still be drawn.
    if ((m_IsReadable || m_KeepVertices) && (m_StateBits & (kVerticesChanged | kIndicesChanged)))
        CreateMesh();
    const SharedMeshRenderingData& rendering = *m_SharedMeshRenderingData;
    if (rendering.GetVertexFormat() == nullptr || GetVertexCount() == 0)
    {
        buffers = MeshBuffers();
        return false;
    }
    uint32_t availableChannels = GetAvailableChannels();
    // When appending, the index buffer, earlier streams and declaration of the caller's record
    // stay as they are; only streams are added.
    if (!appendStreams)
    {
        buffers.indexBuffer = rendering.GetIndexBuffer();
        buffers.vertexStreamCount = 0;
    }
    int appended = 0;
    AppendStreams(buffers, rendering, appended);

    const MeshVertexFormat* extraFormat = nullptr;
    if (additionalStreamsMesh != nullptr)
    {
        // The additional mesh is not uploaded here. If it has no buffers yet, or no room is left,
        // its format stays out of the declaration too.
        int extra = 0;
        AppendStreams(buffers, *additionalStreamsMesh->m_SharedMeshRenderingData, extra);
        if (extra != 0)
        {
            extraFormat = additionalStreamsMesh->m_SharedMeshRenderingData->GetVertexFormat();
            availableChannels |= additionalStreamsMesh->GetAvailableChannels();
        }
    }
    // Default streams come last because the declaration numbers streams in the same order: the
    // mesh's own, the additional mesh's, then the defaults.
    if (!appendStreams)
    {
        if (GfxDevice* device = GetUncheckedGfxDevice())
            AddDefaultStreamsToMeshBuffers(*device, buffers, GetVertexCount(), wantedChannels, availableChannels);
        buffers.vertexDecl = rendering.GetVertexFormat()->GetVertexDeclaration(wantedChannels, extraFormat);
    }
    return buffers.indexBuffer != nullptr || buffers.vertexStreamCount != 0;
}

void Mesh::UnloadFromGfxDevice()
{
    if (m_SharedMeshRenderingData != nullptr)
        m_SharedMeshRenderingData->Unload();
    DeleteGpuSkinSourceBuffers();
    m_StateBits |= kVerticesChanged | kIndicesChanged;
}

void Mesh::ReloadToGfxDevice()
{
    m_StateBits |= kVerticesChanged | kIndicesChanged;
    // With a CPU copy the mesh is awakened again from memory; without one its data must be read
    // back from its file.
    if (m_IsReadable || GetVertexData().GetDataPtr() != nullptr)
        AwakeFromLoad(kAwakeDefault);
    else if (PersistentManager* manager = GetPersistentManagerPtr())
        manager->ReloadFromDisk(*this);
    SwizzleVertexColorsIfNeeded(true);
}

GfxBuffer* Mesh::QueryGpuSkinSourceBuffer(int bonesPerVertex)
{
    const void* weights = GetSkinInfluence(bonesPerVertex);
    if (weights == nullptr)
        return nullptr;
    MeshBuffers buffers;
    // Must run before the slot is looked at: a pending upload deletes the skin buffers, and a
    // pointer read earlier would then be stale.
    GetMeshBuffers(buffers, GetAvailableChannels());
    if (buffers.indexBuffer == nullptr)
        return nullptr;
    // A reference, so that the new buffer is stored for the next call. If creation fails the slot
    // stays null and the next call tries again.
    GfxBuffer*& slot = m_GpuSkinSourceBuffers[GpuSkinSlot(bonesPerVertex)];
    if (slot != nullptr)
        return slot;
    GfxDevice* device = GetUncheckedGfxDevice();
    if (device == nullptr)
        return nullptr;
    slot = device->CreateVertexBuffer();
    if (slot != nullptr)
        device->UpdateBuffer(slot, kGfxBufferModeImmutable, kGfxBufferLabelDefault,
                             size_t(kGpuSkinElementSizes[GpuSkinSlot(bonesPerVertex)]) * GetVertexCount(), weights, 0);
    return slot;
}

bool Mesh::IsSuitableSizeForDynamicBatching() const
{
    // The limit applies to each sub-mesh by itself, not to their sum; a mesh without sub-meshes
    // passes.
    for (const SubMesh& sub : m_SharedMeshData->m_SubMeshes)
        if (sub.vertexCount > kDynamicBatchMaxVerticesPerMesh)
            return false;
    return true;
}

void Mesh::GetVertexBufferData(VertexBufferData& out) const
{
    const VertexData& data = GetVertexData();
    memcpy(out.channels, data.GetChannels(), sizeof(out.channels));
    memcpy(static_cast<void*>(out.streams), data.GetStreams(), sizeof(out.streams));
    // Points at the mesh's own memory without copying it. After the CPU copy is freed this is null
    // and the size 0, while the vertex count is still reported.
    out.buffer = data.GetDataPtr();
    out.bufferSize = data.GetDataPtr() != nullptr ? data.GetDataSize() : 0;
    out.vertexCount = data.GetVertexCount();
}

int Mesh::GetPreferredTexCoordChannel(int channel) const
{
    if (channel < kShaderChannelTexCoord0)
        return -1;
    // Channels past the fourth set count as the fourth. Asked for TexCoord3 on a mesh with only
    // TexCoord0, the loop tries 3, 2, 1 and returns TexCoord0.
    const int last = std::min(channel - kShaderChannelTexCoord0, 3);
    for (int i = last; i >= 0; --i)
        if (GetVertexData().HasChannel(ShaderChannel(kShaderChannelTexCoord0 + i)))
            return kShaderChannelTexCoord0 + i;
    return -1;
}
