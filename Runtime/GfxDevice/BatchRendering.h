#pragma once
// The index transforms and limits batching works with: the device's
// dynamic batching writes through them, and the batch renderer's walk over
// instances decides with them what may share one draw.
#include "Runtime/Core/Hook.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Math/Matrix4x4.h"
#include <cstddef>
#include <cstdint>

struct VertexBufferData;

enum
{
    kDynamicBatchMaxVerticesPerMesh = 300,
    kDynamicBatchMaxVertexChannelProduct = 900,
    kDynamicBatchMaxFirstMeshIndices = 31999,
    kDynamicBatchMaxIndices = 32000,
    kDynamicBatchMaxVertices = 65535,
};

// Re-bases count 16-bit indices read at source + sourceByteOffset from the
// mesh's numbering (firstVertex) to the batch's (vertexOffset). Strips are
// joined to what was written before by two repeated indices, but only when
// indices were written before (indicesWritten > 0): there is nothing to
// repeat otherwise. An odd strip gets its last index once more. Returns the
// number written.
size_t TransformIndices(uint16_t* destination, const void* source, size_t sourceByteOffset, size_t count,
                        size_t firstVertex, size_t vertexOffset, bool triangleStrip, size_t indicesWritten);
// The number TransformIndices writes for the same arguments.
size_t TransformedIndexCount(size_t count, size_t vertexOffset, bool triangleStrip, size_t indicesWritten);

// Appends source to destination[0, count) as AppendMeshIndices joins
// strips; returns the new count.
size_t AppendMeshIndices(uint16_t* destination, size_t count, const uint16_t* source, size_t sourceCount,
                         bool triangleStrip);

// The channels a batch carries: the used colour and texture-coordinate
// channels (bits 2 to 6) filled into one unbroken range.
uint32_t BuildBatchChannelSet(uint32_t sourceChannelMask);
int CountChannels(uint32_t channelMask);

// Indices a mesh asks of a batch: strips reserve room for joining (1 for
// the first mesh, 3 for each further one).
uint32_t BatchIndexDemand(uint32_t indexCount, GfxPrimitiveType topology, bool firstOfBatch);
// Whether a static run may take a mesh of indexCount indices after demand.
bool StaticRunHasRoom(uint32_t demandSoFar, uint32_t indexCount, GfxPrimitiveType topology);

// Whether one mesh may be dynamically batched at all.
struct DynamicBatchCandidate
{
    uint32_t vertexCount = 0;
    uint32_t indexDemand = 0;
    int channelCount = 0;
    GfxPrimitiveType topology = kPrimitiveTriangles;
    bool hasIndexBuffer = true;
    bool hasIndexData = true;
    bool hasExtraStreams = false;
    bool oddNegativeScale = false;
};
bool CanDynamicBatch(const DynamicBatchCandidate& mesh);

// Writes vertexCount transformed vertices of source into destination with
// the batch's channels; the vertex-data library installs the kernel. Until
// it does, batched vertices are written as zeros.
typedef uint32_t (*TransformVerticesFunc)(uint8_t* destination, const Matrix4x4f& matrix,
                                          const VertexBufferData& source, uint32_t firstVertex, uint32_t vertexCount,
                                          uint32_t channels, GfxTransformVerticesFlags flags);
extern HookSlot<TransformVerticesFunc> gTransformVerticesHook;
