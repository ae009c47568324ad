/*
 * Gathers what a mesh draw needs from counted references instead of from the renderer. Init takes
 * the references, ExtractMeshBuffers may then turn them into buffers and a vertex declaration, and
 * Release gives them back. The streams are laid out in a fixed order: the mesh's own, then the
 * extra mesh's, then defaults for channels neither has.
 */
#include "Runtime/Graphics/Mesh/MeshRenderingData.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshBuffers.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"

namespace
{
    // Streams in order while their buffer is set; the fifth never fits.
    int AppendStreams(MeshBuffers& buffers, const SharedMeshRenderingData& rendering)
    {
        int appended = 0;
        for (int s = 0; s < SharedMeshRenderingData::kMaxStreams; ++s)
        {
            const VertexStreamSource stream = rendering.GetVertexStream(s);
            if (stream.buffer == nullptr || buffers.vertexStreamCount >= MeshBuffers::kMaxStreams)
                break;
            buffers.vertexStreams[buffers.vertexStreamCount++] = stream;
            ++appended;
        }
        return appended;
    }
}

void MeshRenderingData::Init(Mesh& mesh, Mesh* extraMesh, int instanceID, GfxBuffer* override0)
{
    // The pointers are overwritten without a release, so a struct that still holds references
    // needs Release first.
    meshData = mesh.AcquireSharedMeshData();
    meshRenderingData = mesh.AcquireSharedMeshRenderingData();
    if (extraMesh != nullptr)
    {
        extraMeshData = extraMesh->AcquireSharedMeshData();
        extraMeshRenderingData = extraMesh->AcquireSharedMeshRenderingData();
    }
    else
    {
        // The struct has no initializers; Release and ExtractMeshBuffers both test these pointers,
        // so they must not stay undefined.
        extraMeshData = nullptr;
        extraMeshRenderingData = nullptr;
    }
    rendererInstanceID = instanceID;
    stream0Override = override0;
}

void MeshRenderingData::Release()
{
    if (meshData != nullptr)
        meshData->Release();
    if (extraMeshData != nullptr)
        extraMeshData->Release();
    if (meshRenderingData != nullptr)
        meshRenderingData->Release();
    if (extraMeshRenderingData != nullptr)
        extraMeshRenderingData->Release();
    // Cleared so that a second Release does nothing. stream0Override is not counted and stays as
    // it is.
    meshData = nullptr;
    extraMeshData = nullptr;
    meshRenderingData = nullptr;
    extraMeshRenderingData = nullptr;
}

bool MeshRenderingData::ExtractMeshBuffers(uint32_t channelMask, MeshBuffers& buffers) const
{
    const MeshVertexFormat* format = meshRenderingData != nullptr ? meshRenderingData->GetVertexFormat() : nullptr;
    if (format == nullptr || meshData == nullptr || meshData->m_VertexData.GetVertexCount() == 0)
    {
        buffers = MeshBuffers();
        return false;
    }
    buffers = MeshBuffers();
    buffers.indexBuffer = meshRenderingData->GetIndexBuffer();
    AppendStreams(buffers, *meshRenderingData);
    if (stream0Override != nullptr)
    {
        // Swaps only the buffer of slot 0. This has to come before the extra streams: with no
        // stream of the mesh's own, the count of 1 keeps them from taking that slot.
        buffers.vertexStreams[0].buffer = stream0Override;
        if (buffers.vertexStreamCount == 0)
            buffers.vertexStreamCount = 1;
    }

    uint32_t available = meshData->m_VertexData.GetChannelMask();
    const MeshVertexFormat* extraFormat = nullptr;
    // The extra format and channels count only if at least one stream was appended; otherwise the
    // declaration would describe streams that are not bound.
    if (extraMeshRenderingData != nullptr && AppendStreams(buffers, *extraMeshRenderingData) != 0)
    {
        extraFormat = extraMeshRenderingData->GetVertexFormat();
        if (extraMeshData != nullptr)
            available |= extraMeshData->m_VertexData.GetChannelMask();
    }
    if (GfxDevice* device = GetUncheckedGfxDevice())
        AddDefaultStreamsToMeshBuffers(*device, buffers, meshData->m_VertexData.GetVertexCount(), channelMask, available);
    buffers.vertexDecl = const_cast<MeshVertexFormat*>(format)->GetVertexDeclaration(channelMask, extraFormat);
    return buffers.indexBuffer != nullptr || buffers.vertexStreamCount != 0;
}
