/*
 * Merges the indices of several meshes into one 16-bit index list and decides which meshes may
 * join a batch. Triangle strips are joined by repeating indices, which adds triangles without
 * area, and are padded to an even length so that the next strip keeps its winding. The counting
 * functions must agree with, or stay above, what the writing functions produce, because the
 * writers do no bounds checks.
 */
#include "Runtime/GfxDevice/BatchRendering.h"
#include <cstring>

// Constant initialisation means no start-up code runs for this slot that could overwrite a hook
// installed earlier by another static constructor.
constinit HookSlot<TransformVerticesFunc> gTransformVerticesHook;

namespace
{
    bool Stitches(size_t vertexOffset, bool triangleStrip, size_t indicesWritten)
    {
        return triangleStrip && vertexOffset != 0 && indicesWritten != 0;
    }
}

// Must mirror TransformIndices exactly. A strip of 5 joined to earlier indices takes 5 + 2 + 1 =
// 8.
size_t TransformedIndexCount(size_t count, size_t vertexOffset, bool triangleStrip, size_t indicesWritten)
{
    if (count == 0)
        return 0;
    size_t written = count;
    if (Stitches(vertexOffset, triangleStrip, indicesWritten))
        written += 2;
    if (triangleStrip && (count & 1) != 0)
        ++written;
    return written;
}

size_t TransformIndices(uint16_t* destination, const void* source, size_t sourceByteOffset, size_t count,
                        size_t firstVertex, size_t vertexOffset, bool triangleStrip, size_t indicesWritten)
{
    if (count == 0)
        return 0;
    // Unsigned wrap-around makes a downward shift work: moving first vertex 100 to 20 gives 65456,
    // and index 105 + 65456 wraps to 25.
    const uint16_t delta = uint16_t(vertexOffset - firstVertex);
    uint16_t input[1];
    const uint8_t* start = static_cast<const uint8_t*>(source) + sourceByteOffset;
    uint16_t* out = destination;
    if (Stitches(vertexOffset, triangleStrip, indicesWritten))
    {
        // Copying bytes allows a source offset that is not aligned for 16-bit reads.
        memcpy(input, start, sizeof(uint16_t));
        // Reads the index before destination, so when joining, destination must point just past
        // the indices already written.
        out[0] = destination[-1];
        out[1] = uint16_t(input[0] + delta);
        out += 2;
    }
    for (size_t i = 0; i < count; ++i)
    {
        memcpy(input, start + i * sizeof(uint16_t), sizeof(uint16_t));
        *out++ = uint16_t(input[0] + delta);
    }
    if (triangleStrip && (count & 1) != 0)
    {
        *out = out[-1];
        ++out;
    }
    return size_t(out - destination);
}

// Copies indices unchanged, without rebasing. The buffers must not overlap, and destination needs
// room for up to sourceCount + 3 more entries.
size_t AppendMeshIndices(uint16_t* destination, size_t count, const uint16_t* source, size_t sourceCount,
                         bool triangleStrip)
{
    if (triangleStrip && count != 0 && sourceCount != 0)
    {
        destination[count] = destination[count - 1];
        destination[count + 1] = source[0];
        count += 2;
    }
    memcpy(destination + count, source, sourceCount * sizeof(uint16_t));
    count += sourceCount;
    if (triangleStrip && (sourceCount & 1) != 0)
    {
        destination[count] = destination[count - 1];
        ++count;
    }
    return count;
}

uint32_t BuildBatchChannelSet(uint32_t sourceChannelMask)
{
    const uint32_t kRangeBits = 0x7Cu;  // colour and texture coordinates 0 to 3
    const uint32_t used = sourceChannelMask & kRangeBits;
    // The bit scans below are undefined for zero.
    if (used == 0)
        return sourceChannelMask;
    const int lowest = __builtin_ctz(used);
    const int highest = 31 - __builtin_clz(used);
    uint32_t filled = 0;
    // Fills gaps between the lowest and highest used channel: mask 0x25 uses bits 2 and 5 of the
    // range, so bits 3 and 4 are added, giving 0x3D.
    for (int bit = lowest; bit <= highest; ++bit)
        filled |= 1u << bit;
    return sourceChannelMask | filled;
}

int CountChannels(uint32_t channelMask)
{
    return __builtin_popcount(channelMask);
}

uint32_t BatchIndexDemand(uint32_t indexCount, GfxPrimitiveType topology, bool firstOfBatch)
{
    if (topology != kPrimitiveTriangleStrip)
        return indexCount;
    // Upper bound for a strip: one index for even length, plus two for the join unless it comes
    // first.
    return indexCount + (firstOfBatch ? 1 : 3);
}

bool StaticRunHasRoom(uint32_t demandSoFar, uint32_t indexCount, GfxPrimitiveType topology)
{
    // Counts the mesh as a later one, so a strip is charged 3 extra even when demandSoFar is zero.
    const uint64_t total = uint64_t(demandSoFar) + BatchIndexDemand(indexCount, topology, false);
    return total <= kDynamicBatchMaxIndices;
}

bool CanDynamicBatch(const DynamicBatchCandidate& mesh)
{
    // Widening before the multiplication keeps a huge product from wrapping below the limit.
    return mesh.hasIndexBuffer && mesh.hasIndexData && mesh.vertexCount <= kDynamicBatchMaxVerticesPerMesh &&
           uint64_t(mesh.vertexCount) * uint64_t(mesh.channelCount) <= kDynamicBatchMaxVertexChannelProduct &&
           !mesh.hasExtraStreams && mesh.topology != kPrimitiveLineStrip &&
           mesh.indexDemand <= kDynamicBatchMaxFirstMeshIndices && !mesh.oddNegativeScale;
}
