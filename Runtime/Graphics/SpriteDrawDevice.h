#pragma once
// Test support: a recording device that keeps the bytes of the dynamic
// chunk each draw reads (the chunk's vertex write comes first, its index
// write second when the draw is indexed) and, for draws without indices, the
// vertices the draw's range covers in the bound vertex buffer.
#include "Runtime/GfxDevice/GeometryJobs.h"
#include "Runtime/GfxDevice/testing/GfxDeviceRecording.h"
#include <cstring>
#include <vector>

class SpriteDrawDevice : public GfxDeviceRecording
{
public:
    struct Draw
    {
        DrawBuffersRange range;
        std::vector<uint8_t> vertexBytes;
        std::vector<uint16_t> indices;
        // Draws without indices: the range's vertices, stride bytes each.
        std::vector<uint8_t> rangeVertexBytes;
    };

    void* BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size) override
    {
        void* memory = GfxDeviceRecording::BeginBufferWrite(buffer, offset, size);
        writes.push_back({static_cast<uint8_t*>(memory), size});
        return memory;
    }
    void DrawBuffers(GfxBuffer* indexBuf, const VertexStreamSource* vertexStreams, int vertexStreamCount,
                     const DrawBuffersRange* drawRanges, int drawRangeCount, VertexDeclaration* vertexDecl,
                     const ChannelAssigns& channels) override
    {
        // The chunk's vertex write comes first, its index write (if indexed) second.
        Draw draw{drawRanges[0], {}, {}, {}};
        const size_t needed = indexBuf != nullptr ? 2 : 1;
        if (writes.size() >= needed && writes[0].memory != nullptr)
            draw.vertexBytes.assign(writes[0].memory, writes[0].memory + writes[0].size);
        if (indexBuf != nullptr && writes.size() >= 2 && writes[1].memory != nullptr)
        {
            draw.indices.resize(writes[1].size / 2);
            memcpy(draw.indices.data(), writes[1].memory, draw.indices.size() * 2);
        }
        if (indexBuf == nullptr && vertexStreamCount > 0 && vertexStreams[0].buffer != nullptr)
        {
            GfxBuffer* buffer = vertexStreams[0].buffer;
            const size_t stride = vertexStreams[0].stride;
            const size_t first = size_t(drawRanges[0].firstVertex) * stride;
            const size_t bytes = size_t(drawRanges[0].vertexCount) * stride;
            const size_t size = buffer->GetBufferSize();
            // The heap buffer itself, read without recording a write.
            const uint8_t* memory = static_cast<const uint8_t*>(GfxDeviceNull::BeginBufferWrite(buffer, 0, size));
            if (memory != nullptr && first <= size && bytes <= size - first)
                draw.rangeVertexBytes.assign(memory + first, memory + first + bytes);
        }
        writes.clear();
        draws.push_back(draw);
        GfxDeviceRecording::DrawBuffers(indexBuf, vertexStreams, vertexStreamCount, drawRanges, drawRangeCount, vertexDecl, channels);
    }

    // The vertex count of each job of every dynamic-buffer group.
    void ScheduleDynamicVBOGeometryJobsInternal(GeometryJobFunc jobFunc, GeometryJobInstruction* instructions, uint32_t instructionCount,
                                                GfxPrimitiveType topology, DynamicVBOChunkHandle* handles) override
    {
        std::vector<uint32_t> counts;
        for (uint32_t i = 0; i < instructionCount; ++i)
            counts.push_back(instructions[i].vertexCount);
        jobGroups.push_back(counts);
        GfxDeviceRecording::ScheduleDynamicVBOGeometryJobsInternal(jobFunc, instructions, instructionCount, topology, handles);
    }

    struct Write
    {
        uint8_t* memory;
        size_t size;
    };
    std::vector<Write> writes;
    std::vector<Draw> draws;
    std::vector<std::vector<uint32_t> > jobGroups;
};
