#pragma once
// CPU geometry jobs: renderers describe the work and the buffer space it
// writes; the device maps that space, runs the jobs on the job system and,
// when the renderer puts the group's fence, waits and closes the writes.
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/Mesh/DynamicVBO.h"
#include "Runtime/Jobs/JobTypes.h"
#include "Runtime/Utilities/UniqueIDGenerator.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <cstdint>

class GfxBuffer;
class GfxDevice;

// The device fills these four fields before the job runs; the caller's own
// data follows them.
struct GeometryJobData
{
    void* vertexData = nullptr;
    void* indexData = nullptr;
    // Buffer jobs: byte sizes of the ranges. Dynamic-buffer jobs: counts.
    uint32_t vertexAmount = 0;
    uint32_t indexAmount = 0;
};

struct GeometryJobInstruction
{
    UniqueSmallID fence;
    GeometryJobData* data = nullptr;
    // Buffer jobs start after it.
    JobFence dependency{};
    // Dynamic-buffer jobs.
    uint32_t vertexStride = 0;
    uint32_t vertexCount = 0;
    uint32_t indexCount = 0;
    // Buffer jobs.
    GfxBuffer* vertexBuffer = nullptr;
    uint32_t vertexOffset = 0;
    uint32_t vertexSize = 0;
    GfxBuffer* indexBuffer = nullptr;
    uint32_t indexOffset = 0;
    uint32_t indexSize = 0;
};

typedef void (*GeometryJobFunc)(GeometryJobData* data);

struct GeometryJobTask
{
    GfxBuffer* vertexBuffer = nullptr;
    GfxBuffer* indexBuffer = nullptr;
    size_t vertexBytes = 0;
    size_t indexBytes = 0;
    JobFence fence{};
    uint32_t chunkVertexCount = 0;
    uint32_t chunkIndexCount = 0;
    // The group's own chunk: a later group's scheduling does not replace it.
    DynamicVBOChunkHandle chunk;
};

// Where each job of a dynamic-buffer group writes inside the shared chunk.
struct GeometryChunkLayout
{
    uint32_t stride = 0;
    uint32_t vertexCount = 0;
    uint32_t indexCount = 0;
    // False when no chunk can be asked for: no vertex stride, or sizes
    // beyond 32 bits.
    bool valid = true;
};
// Fills blockOffsets (count entries) with each job's vertex byte offset.
GeometryChunkLayout ComputeGeometryChunkLayout(const GeometryJobInstruction* instructions, uint32_t count,
                                               uint64_t* blockOffsets);

class GeometryJobTasks
{
public:
    enum { kMinTaskCapacity = 128, kJobsPerBatch = 64 };

    GeometryJobTasks();

    void ScheduleGeometryJobs(GfxDevice& device, GeometryJobFunc jobFunction, const GeometryJobInstruction* instructions,
                              uint32_t count, bool buffersAreProxies);
    void ScheduleDynamicVBOGeometryJobs(GfxDevice& device, GeometryJobFunc jobFunction,
                                        GeometryJobInstruction* instructions, uint32_t count,
                                        GfxPrimitiveType topology, DynamicVBOChunkHandle* handle);
    void PutGeometryJobFence(GfxDevice& device, uint32_t slotIndex);
    void EndGeometryJobFrame(GfxDevice& device);

    // Orders the jobs with the most vertex data first.
    static bool CompareJobs(const GeometryJobInstruction& a, const GeometryJobInstruction& b);

    size_t GetTaskCount() const { return m_Tasks.size(); }
    const GeometryJobTask& GetTask(size_t index) const { return m_Tasks[index]; }
    const DynamicVBOChunkHandle& GetCurrentChunk() const { return m_CurrentChunk; }

private:
    GeometryJobTask& TaskFor(UniqueSmallID fence);

    dynamic_array<GeometryJobTask> m_Tasks;
    DynamicVBOChunkHandle m_CurrentChunk;
};
