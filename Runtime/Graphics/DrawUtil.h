#pragma once
// Free functions renderers draw through on the current device: meshes and
// sub-meshes, vertex-less procedural geometry and vertex colours.
#include "Runtime/Core/Hook.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include <cstdint>

class RenderNodeQueue;
class ChannelAssigns;
class Mesh;
class SpriteRenderData;
class SharedSpriteRenderData;
class ShaderPropertySheet;
struct MeshBuffers;

namespace DrawUtil
{
    // The sub-mesh a draw uses: index clamped to the last one compared
    // unsigned (negative indices pick the last), 0 without sub-meshes.
    uint32_t ClampSubMeshIndex(int subMeshIndex, uint32_t subMeshCount);

    // The one place a prepared mesh is drawn: one range of the clamped
    // sub-mesh, nothing when the range has no vertices.
    void DrawMeshBuffersRaw(const MeshBuffers& buffers, Mesh& mesh, const ChannelAssigns& channels, int subMeshIndex,
                            int rendererInstanceID);
    // Draws nothing when the mesh has no index buffer.
    void DrawMeshRaw(const ChannelAssigns& channels, Mesh& mesh, int subMeshIndex, int rendererInstanceID,
                     Mesh* additionalStreamsMesh = nullptr);
    // A text mesh on sub-mesh 0. The legacy OpenGL and Direct3D 12 devices
    // copy it into the dynamic geometry buffer instead, which needs the mesh's
    // vertices in the default layout of channelMask: a mesh holding fewer
    // bytes than that draws nothing.
    void DrawTextMeshRaw(const ChannelAssigns& channels, Mesh& mesh, uint32_t channelMask);
    // The draw callback of mesh render nodes: the node's matrix and custom
    // properties, then its sub-mesh (clamped) from the buffers its rendering
    // data holds. Nothing for a node without rendering data or buffers.
    void DrawMeshRawFromNodeQueue(const RenderNodeQueue& queue, uint32_t nodeIndex, const ChannelAssigns& channels,
                                  int subMeshIndex);
    // Their clean-up callback: gives back the references of the node's
    // rendering data.
    void CleanupDrawMeshRawFromNodeQueue(RenderNodeQueue& queue, uint32_t nodeIndex);

    // Draws outside the camera set-up with the current camera's view (if
    // any); sub-mesh -1 draws them all. View and world matrices are restored.
    void DrawMesh(const ChannelAssigns& channels, Mesh& mesh, const Vector3f& position, const Quaternionf& rotation,
                  int subMeshIndex);
    void DrawMesh(const ChannelAssigns& channels, Mesh& mesh, const Matrix4x4f& matrix, int subMeshIndex);

    // The current camera's world-to-camera matrix as DrawMesh reads it; the
    // camera layer installs it. Returns false when no camera is current.
    typedef bool (*CurrentCameraViewFunc)(Matrix4x4f& worldToCamera);
    extern HookSlot<CurrentCameraViewFunc> gCurrentCameraViewHook;

    void DrawProcedural(GfxPrimitiveType primitive, int vertexCount, int instanceCount);
    void DrawProceduralIndirect(GfxPrimitiveType primitive, ComputeBufferID argsBuffer, uint32_t argsOffset);

    // A sprite's mesh through the dynamic geometry buffer, positions as they
    // are, every vertex in colour. A mesh without indices, or a refused
    // chunk, draws nothing.
    void DrawSpriteRaw(const ChannelAssigns& channels, SpriteRenderData& sprite, const ColorRGBAf& color);
    // The same for a held mesh block, positions through matrix (as they are
    // when null), colour already in the device's byte order, and the
    // renderer's sheet (if any) handed to the device for the draw.
    void DrawSpriteGeometry(const ChannelAssigns& channels, const SharedSpriteRenderData& geometry, ColorRGBA32 deviceColor,
                            const Matrix4x4f* matrix, const ShaderPropertySheet* sharedProperties);
    // The colour as its four bytes in the device's memory order.
    ColorRGBA32 DeviceVertexColor(const ColorRGBAf& color);

    // A vertex colour as four bytes in the device's order: B, G, R, A when
    // bgra, else R, G, B, A. Negative (and NaN) channels give 0, above 1 give 255.
    uint32_t PackVertexColor(const ColorRGBAf& color, bool bgra);
}
