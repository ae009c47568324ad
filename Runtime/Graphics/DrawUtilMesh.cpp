/*
 * Draws meshes on the current device, from the mesh's own buffers or, for text on two renderers,
 * from a copy in the dynamic geometry buffer. DrawMeshRaw and DrawSubMeshIfIndexed fetch the
 * buffers for the channels' sources and both end in DrawMeshBuffersRaw, which picks the sub-mesh
 * and issues the draw. The DrawMesh overloads wrap such draws in a change of view and world matrix
 * that is undone afterwards. The camera view arrives through a hook slot, so nothing here depends
 * on a camera type.
 */
#include "Runtime/Graphics/DrawUtil.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Mesh/DynamicVBO.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Graphics/Mesh/VertexDataConversion.h"
#include <cstring>
#include "Runtime/Profiler/GPUProfiler.h"
#include "Runtime/Profiler/Profiler.h"

namespace
{
    ProfilerInformation gMeshDrawVBO("Mesh.DrawVBO", kGroupRender);
    ProfilerInformation gTextDynamicChunk("TextRendering.RenderMeshWithDynamicChunk", kGroupRender);

    // Passes 0 as the renderer instance ID, since neither DrawMesh nor DrawTextMeshRaw is given
    // one.
    void DrawSubMeshIfIndexed(const ChannelAssigns& channels, Mesh& mesh, int subMeshIndex)
    {
        MeshBuffers buffers;
        if (mesh.GetMeshBuffers(buffers, channels.GetSourceMap()) && buffers.indexBuffer != nullptr)
            DrawUtil::DrawMeshBuffersRaw(buffers, mesh, channels, subMeshIndex, 0);
    }

    void DrawMeshWithMatrix(const ChannelAssigns& channels, Mesh& mesh, const Matrix4x4f& matrix, TransformType type,
                            int subMeshIndex)
    {
        GfxDevice& device = *GetGfxDevice();
        // Both matrices are copied before either setter runs. A reference could follow the
        // device's change, and the restore at the end would then put back the wrong matrix.
        const Matrix4x4f savedView = device.GetViewMatrix();
        const Matrix4x4f savedWorld = device.GetWorldMatrix();
        Matrix4x4f worldToCamera;
        const DrawUtil::CurrentCameraViewFunc currentCameraView = DrawUtil::gCurrentCameraViewHook.Get();
        // worldToCamera counts only when the hook returns true. Without a hook or a current camera
        // the device's view stays in use.
        if (currentCameraView != nullptr && currentCameraView(worldToCamera))
            device.SetViewMatrix(worldToCamera);
        device.SetWorldMatrixAndType(matrix, type);

        // Only -1 means all sub-meshes. Another negative index goes through the clamp: -2 of 3
        // sub-meshes is 4294967294 unsigned and draws sub-mesh 2.
        if (subMeshIndex == -1)
        {
            const uint32_t count = mesh.GetSubMeshCount();
            for (uint32_t i = 0; i < count; ++i)
                DrawSubMeshIfIndexed(channels, mesh, int(i));
        }
        else
        {
            DrawSubMeshIfIndexed(channels, mesh, subMeshIndex);
        }

        device.SetViewMatrix(savedView);
        device.SetWorldMatrix(savedWorld);
    }
}

namespace DrawUtil
{
    void DrawMeshBuffersRaw(const MeshBuffers& buffers, Mesh& mesh, const ChannelAssigns& channels, int subMeshIndex,
                            int rendererInstanceID)
    {
        PROFILER_AUTO_OBJECT(gMeshDrawVBO, &mesh);
        GfxDevice& device = *GetGfxDevice();
        const uint32_t subMeshCount = mesh.GetSubMeshCount();
        const uint32_t subMesh = ClampSubMeshIndex(subMeshIndex, subMeshCount);
        // Reports the sub-mesh after clamping, so a request for 7 of 3 is announced as 2.
        device.SetNextDrawCallInfo(rendererInstanceID, mesh.GetInstanceID(), int(subMesh));
        // A mesh without sub-meshes has no range to draw.
        if (subMeshCount == 0)
            return;
        // The range depends on whether tessellation is active, so it is looked up at each draw.
        const DrawBuffersRange range = mesh.GetSubMeshDrawBuffersRange(subMesh, device.IsTessellationActive());
        if (range.vertexCount == 0)
            return;
        device.DrawBuffers(buffers.indexBuffer, buffers.vertexStreams, int(buffers.vertexStreamCount), &range, 1,
                           buffers.vertexDecl, channels);
        // Taken while the marker opened at the top is still in scope, so the draw's GPU time is
        // charged to it.
        gpu_time_sample();
    }

    // additionalStreamsMesh takes part only in fetching the buffers. The sub-mesh range and the
    // reported instance ID still come from mesh.
    void DrawMeshRaw(const ChannelAssigns& channels, Mesh& mesh, int subMeshIndex, int rendererInstanceID,
                     Mesh* additionalStreamsMesh)
    {
        MeshBuffers buffers;
        if (!mesh.GetMeshBuffers(buffers, channels.GetSourceMap(), additionalStreamsMesh) || buffers.indexBuffer == nullptr)
            return;
        DrawMeshBuffersRaw(buffers, mesh, channels, subMeshIndex, rendererInstanceID);
    }

    void DrawTextMeshRaw(const ChannelAssigns& channels, Mesh& mesh, uint32_t channelMask)
    {
        GfxDevice& device = *GetGfxDevice();
        const GfxDeviceRenderer renderer = device.GetRenderer();
        if (renderer != kGfxRendererOpenGL && renderer != kGfxRendererD3D12)
        {
            DrawSubMeshIfIndexed(channels, mesh, 0);
            return;
        }

        PROFILER_AUTO(gTextDynamicChunk);
        const SharedMeshData& data = mesh.GetSharedMeshData();
        const uint32_t vertexSize = CalculateVertexSize(channelMask, VertexLayouts::kVertexChannelsDefault, nullptr);
        const uint32_t vertexCount = mesh.GetVertexCount();
        // Multiplied in 64 bits: 52 bytes times 100 million vertices is 5.2 billion, which would
        // wrap to about 905 million in 32 bits and could pass the size test below.
        const uint64_t vertexBytes = uint64_t(vertexSize) * vertexCount;
        // Two bytes an index, so a quad's 6 indices take 12 bytes.
        const size_t indexCount = data.m_IndexBuffer.size() / 2;
        const uint8_t* vertices = data.m_VertexData.GetDataPtr();
        if (vertices == nullptr || vertexBytes > data.m_VertexData.GetDataSize() || indexCount > UINT32_MAX)
            return;

        DynamicVBO& vbo = device.GetDynamicVBO();
        DynamicVBOChunkHandle chunk;
        if (!vbo.GetChunk(vertexSize, vertexCount, uint32_t(indexCount), kPrimitiveTriangles, &chunk))
            return;
        memcpy(chunk.vbPtr, vertices, size_t(vertexBytes));
        if (indexCount != 0 && chunk.ibPtr != nullptr)
            memcpy(chunk.ibPtr, data.GetIndices(), indexCount * 2);
        // Writing ends here, with the counts really used; the chunk is drawn only after its
        // release.
        vbo.ReleaseChunk(chunk, vertexCount, uint32_t(indexCount));
        MeshVertexFormat* format = GetMeshVertexFormatManager().GetDefault(channelMask);
        vbo.DrawChunk(chunk, channels, channelMask,
                      format != nullptr ? format->GetVertexDeclaration(channelMask, nullptr) : nullptr, nullptr);
        gpu_time_sample();
    }

    void DrawMesh(const ChannelAssigns& channels, Mesh& mesh, const Vector3f& position, const Quaternionf& rotation,
                  int subMeshIndex)
    {
        Matrix4x4f matrix;
        matrix.SetTR(position, rotation);
        DrawMeshWithMatrix(channels, mesh, matrix, kTransformNoScale, subMeshIndex);
    }

    void DrawMesh(const ChannelAssigns& channels, Mesh& mesh, const Matrix4x4f& matrix, int subMeshIndex)
    {
        DrawMeshWithMatrix(channels, mesh, matrix, kTransformUniformScale, subMeshIndex);
    }

    // constinit has the slot initialised before any dynamic initialiser runs, so start-up code in
    // another source file can install a hook whatever the order.
    constinit HookSlot<CurrentCameraViewFunc> gCurrentCameraViewHook;
}
