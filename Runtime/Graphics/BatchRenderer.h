#pragma once
// Draws several objects of one material pass with as few device draws as it
// can: static-batch members as one draw over many index ranges, small meshes
// transformed into one dynamic chunk, the rest one by one.
#include "Runtime/Core/Hook.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/TransformType.h"
#include <cstddef>
#include <cstdint>

class BaseRenderer;
class ChannelAssigns;
struct ColorRGBA32;
struct SpriteVertex;
struct VertexBufferData;
typedef uint32_t GfxTransformVerticesFlags;
class Mesh;
class ShaderPropertySheet;
struct MeshBuffers;
class RenderNodeQueue;
struct BatchRendererInfo;

struct BatchInstanceData
{
    Matrix4x4f xform;
    BaseRenderer* renderer = nullptr;
    // The renderer's batch info, read when the loop gathered its objects;
    // null reads it through the renderer when the batch draws.
    const BatchRendererInfo* rendererInfo = nullptr;
    int nodeIndex = 0;
    int subsetIndex = 0;
    TransformType transformType = kTransformNoScale;
};

struct RenderMultipleMeshData
{
    const BatchInstanceData* instances = nullptr;
    size_t instanceCount = 0;
    bool allowDynamicBatching = false;
};

// Renderer kinds as batching tells them apart.
enum
{
    kBatchRendererMesh = 1,
    // Kinds from here on are intermediate renderers.
    kBatchRendererFirstIntermediate = 10,
};

// What batching reads of an instance's renderer. Kinds 2 to 9 have no mesh
// here; intermediate renderers have no extra streams and no static batch.
struct BatchRendererInfo
{
    int kind = 0;
    Mesh* mesh = nullptr;
    Mesh* additionalStreams = nullptr;
    int staticBatchIndex = 0;
    int instanceID = 0;
    const ShaderPropertySheet* customProperties = nullptr;
};

// The renderer layer installs the reader; without one no instance is drawn.
typedef void (*BatchRendererInfoFunc)(BaseRenderer& renderer, BatchRendererInfo& out);
extern HookSlot<BatchRendererInfoFunc> gBatchRendererInfoHook;

void RenderMultipleMeshes(const RenderMultipleMeshData& data, const ChannelAssigns& assigns, bool sharedProperties);
// The batch callback of mesh render nodes: instances name their nodes.
void RenderMultipleMeshes(const RenderNodeQueue& queue, const RenderMultipleMeshData& data, const ChannelAssigns& assigns,
                          bool sharedProperties);
// One static-batch draw for instances that name their render nodes: the
// ranges come from the nodes' shared mesh data, no statistics are added.
void RenderStaticBatchCmdDrawRanges(const RenderNodeQueue& queue, const MeshBuffers& buffers,
                                    const BatchInstanceData* instances, size_t count, const ChannelAssigns& assigns);

// One draw over the sub-mesh ranges of instances that share mesh's buffers.
void RenderStaticBatchDrawRanges(Mesh& mesh, const MeshBuffers& buffers, const BatchInstanceData* instances,
                                 size_t count, const ChannelAssigns& assigns);

// Writes vertexCount batch vertices of source from firstVertex on: the
// position, normal (channels bit 1) and tangent (bit 7) of stream 0 through
// matrix, the colour and texture-coordinate channels of channels copied as
// one block, defaults as flags ask. The device's dynamic batching calls it
// (installed at start-up). Returns vertexCount.
uint32_t TransformVertices(uint8_t* destination, const Matrix4x4f& matrix, const VertexBufferData& source,
                           uint32_t firstVertex, uint32_t vertexCount, uint32_t channels, GfxTransformVerticesFlags flags);

// Writes one sprite into batch buffers in the default interleaved layout of
// channels: position (through matrix, unchanged when null), normal
// (0, 0, -1) and tangent (1, 0, 0, -1) when channels ask for them, colour
// and first texture coordinate; copies the indices plus indexOffset. Both
// pointers end behind what was written.
void TransformSprite(uint8_t*& vertexOut, uint16_t*& indexOut, uint32_t channels, const Matrix4x4f* matrix,
                     const SpriteVertex* vertices, uint32_t vertexCount, const uint16_t* indices, uint32_t indexCount,
                     ColorRGBA32 color, size_t indexOffset);
