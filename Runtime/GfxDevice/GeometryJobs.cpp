/*
 * Maps buffer space for CPU geometry jobs, starts the jobs, and later waits for them and closes
 * the writes. A task slot, found by the index of the instruction's fence, carries the job fence
 * and what must be closed from scheduling to PutGeometryJobFence. One path writes to buffers named
 * by each instruction; the other packs a whole group into a single dynamic chunk, using offsets
 * from ComputeGeometryChunkLayout. EndGeometryJobFrame puts the slots once more, which closes
 * groups that were not put earlier.
 */
#include "Runtime/GfxDevice/GeometryJobs.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Jobs/JobBatchDispatcher.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Profiler/Profiler.h"
#include <numeric>

ProfilerInformation gScheduleGeometryJobs("ScheduleGeometryJobs", kGroupRender);
ProfilerInformation gPutGeometryJobFence("PutGeometryJobFence", kGroupRender);
ProfilerInformation gPutAllGeometryJobFence("PutAllGeometryJobFence", kGroupRender);

namespace
{
    // Jobs of a dynamic-buffer group kept on the stack before the heap.
    const uint32_t kStackJobs = 124;

    uint64_t RoundUp(uint64_t value, uint64_t multiple)
    {
        // Works for any multiple, not just powers of two: 36 rounded up to 16 gives 48. Zero is
        // let through to avoid dividing by it.
        return multiple == 0 ? value : (value + multiple - 1) / multiple * multiple;
    }
}

// Packs the jobs one after another, each starting at a multiple of its own stride, and measures
// the chunk in units of the common stride. Strides 12 and 16 with 3 and 2 vertices give a common
// stride of 48, offsets 0 and 48, an end of 80 bytes and so 2 chunk vertices.
GeometryChunkLayout ComputeGeometryChunkLayout(const GeometryJobInstruction* instructions, uint32_t count,
                                               uint64_t* blockOffsets)
{
    GeometryChunkLayout layout;
    // Zero strides write no vertex bytes and take no part in the common
    // stride; 64 bits keep the multiple from wrapping.
    uint64_t stride = 0;
    uint64_t end = 0;
    uint64_t indices = 0;
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint64_t jobStride = instructions[i].vertexStride;
        if (jobStride != 0)
            stride = stride == 0 ? jobStride : std::lcm(stride, jobStride);
        if (stride > UINT32_MAX)
            layout.valid = false;
        const uint64_t start = RoundUp(end, jobStride);
        blockOffsets[i] = start;
        end = start + jobStride * instructions[i].vertexCount;
        indices += instructions[i].indexCount;
    }
    // Rounds up so that the last, partly filled unit is still part of the chunk.
    const uint64_t vertices = stride == 0 ? 0 : (end + stride - 1) / stride;
    if (stride == 0 || stride > UINT32_MAX || vertices > UINT32_MAX || indices > UINT32_MAX)
        layout.valid = false;
    if (layout.valid)
    {
        layout.stride = uint32_t(stride);
        layout.vertexCount = uint32_t(vertices);
        layout.indexCount = uint32_t(indices);
    }
    return layout;
}

GeometryJobTasks::GeometryJobTasks() : m_Tasks(kMemGfxDevice) {}

// Grows the slot array on demand. Growing can move the slots, so a reference returned earlier must
// not be used after another call.
GeometryJobTask& GeometryJobTasks::TaskFor(UniqueSmallID fence)
{
    const size_t index = fence.GetIndex();
    if (index >= m_Tasks.size())
    {
        // At least doubling keeps repeated growth rare: index 128 in an array of 128 slots gives
        // 256.
        const size_t grown = std::max(index + 1, m_Tasks.size() * 2);
        m_Tasks.resize_initialized(grown, GeometryJobTask());
    }
    return m_Tasks[index];
}

void GeometryJobTasks::ScheduleGeometryJobs(GfxDevice& device, GeometryJobFunc jobFunction,
                                            const GeometryJobInstruction* instructions, uint32_t count,
                                            bool /*buffersAreProxies: the client device hands real buffers*/)
{
    PROFILER_AUTO(gScheduleGeometryJobs);
    JobBatchDispatcher dispatcher(kNormalJobPriority, kJobsPerBatch);
    if (m_Tasks.capacity() < kMinTaskCapacity)
        m_Tasks.reserve(kMinTaskCapacity);
    for (uint32_t i = 0; i < count; ++i)
    {
        const GeometryJobInstruction& instruction = instructions[i];
        // Fetched anew for each instruction, since the call may move the array.
        GeometryJobTask& task = TaskFor(instruction.fence);
        GeometryJobData* data = instruction.data;
        void* vertexData = nullptr;
        void* indexData = nullptr;
        if (instruction.vertexBuffer != nullptr)
        {
            vertexData = device.BeginBufferWrite(instruction.vertexBuffer, instruction.vertexOffset, instruction.vertexSize);
            // Only a write that really began is noted, because PutGeometryJobFence ends whatever
            // is noted here.
            if (vertexData != nullptr)
            {
                task.vertexBuffer = instruction.vertexBuffer;
                task.vertexBytes = instruction.vertexSize;
            }
        }
        if (instruction.indexBuffer != nullptr)
        {
            indexData = device.BeginBufferWrite(instruction.indexBuffer, instruction.indexOffset, instruction.indexSize);
            if (indexData != nullptr)
            {
                task.indexBuffer = instruction.indexBuffer;
                task.indexBytes = instruction.indexSize;
            }
        }
        // The job is scheduled even when mapping failed. Its pointers are then null while the
        // amounts keep the requested sizes, so the job function has to test the pointers.
        if (data != nullptr)
        {
            data->vertexData = vertexData;
            data->indexData = indexData;
            data->vertexAmount = instruction.vertexSize;
            data->indexAmount = instruction.indexSize;
        }
        // The fields of data must be complete by this point, as the job reads them on another
        // thread.
        dispatcher.ScheduleJobDependsInternal(task.fence, reinterpret_cast<JobFunc>(jobFunction), data,
                                              instruction.dependency);
    }
    dispatcher.KickJobs();
}

void GeometryJobTasks::ScheduleDynamicVBOGeometryJobs(GfxDevice& device, GeometryJobFunc jobFunction,
                                                      GeometryJobInstruction* instructions, uint32_t count,
                                                      GfxPrimitiveType topology, DynamicVBOChunkHandle* handle)
{
    PROFILER_AUTO(gScheduleGeometryJobs);
    if (count == 0 || handle == nullptr)
        return;
    if (m_Tasks.capacity() < kMinTaskCapacity)
        m_Tasks.reserve(kMinTaskCapacity);

    Job stackJobs[kStackJobs];
    uint64_t stackOffsets[kStackJobs];
    // Groups of up to 124 jobs need no allocation; a larger one takes both arrays from the
    // temporary allocator and frees them at the end.
    const bool onHeap = count > kStackJobs;
    Job* jobs = onHeap ? static_cast<Job*>(NORVO_MALLOC(kMemTempAlloc, sizeof(Job) * count)) : stackJobs;
    uint64_t* offsets = onHeap ? static_cast<uint64_t*>(NORVO_MALLOC(kMemTempAlloc, sizeof(uint64_t) * count))
                               : stackOffsets;

    const GeometryChunkLayout layout = ComputeGeometryChunkLayout(instructions, count, offsets);
    if (layout.valid && (layout.vertexCount != 0 || layout.indexCount != 0))
    {
        DynamicVBO& vbo = device.GetDynamicVBO();
        // A handle that is still valid is used again; otherwise a new one is allocated before the
        // chunk is requested.
        if (!vbo.IsHandleValid(*handle))
            *handle = vbo.AllocateHandle();
        vbo.GetChunk(layout.stride, layout.vertexCount, layout.indexCount, topology, handle);
    }
    else
    {
        // Clears pointers left from an earlier use of the handle, so that the jobs below get null
        // instead of old memory.
        handle->vbPtr = handle->ibPtr = nullptr;
    }
    m_CurrentChunk = *handle;

    // The whole group waits on one fence, the one in the slot of the first instruction; putting
    // another instruction's slot would not wait for it.
    GeometryJobTask& task = TaskFor(instructions[0].fence);
    uint8_t* const vertexBase = static_cast<uint8_t*>(handle->vbPtr);
    uint16_t* const indexBase = static_cast<uint16_t*>(handle->ibPtr);
    const bool granted = vertexBase != nullptr || indexBase != nullptr;
    // The counts also mark the slot as holding a chunk, so they are set only when memory was
    // granted.
    if (granted)
    {
        task.chunkVertexCount = layout.vertexCount;
        task.chunkIndexCount = layout.indexCount;
        task.chunk = *handle;
    }

    // Indices are packed without gaps: with counts 6 and 12, the second job writes from index 6
    // on.
    uint64_t indicesBefore = 0;
    for (uint32_t i = 0; i < count; ++i)
    {
        const GeometryJobInstruction& instruction = instructions[i];
        GeometryJobData* data = instruction.data;
        if (data != nullptr)
        {
            // A job without vertices gets null instead of an address that belongs to its
            // neighbour.
            data->vertexData = granted && vertexBase != nullptr && instruction.vertexCount != 0
                                   ? vertexBase + offsets[i] : nullptr;
            data->indexData = granted && indexBase != nullptr && instruction.indexCount != 0
                                  ? indexBase + indicesBefore : nullptr;
            data->vertexAmount = instruction.vertexCount;
            data->indexAmount = instruction.indexCount;
        }
        indicesBefore += instruction.indexCount;
        jobs[i].function = reinterpret_cast<JobFunc>(jobFunction);
        jobs[i].userData = data;
    }
    ScheduleDifferentJobsConcurrent(task.fence, jobs, int(count), kNormalJobPriority);

    if (onHeap)
    {
        NORVO_FREE(kMemTempAlloc, jobs);
        NORVO_FREE(kMemTempAlloc, offsets);
    }
}

void GeometryJobTasks::PutGeometryJobFence(GfxDevice& device, uint32_t slotIndex)
{
    if (slotIndex >= m_Tasks.size())
        return;
    PROFILER_AUTO(gPutGeometryJobFence);
    GeometryJobTask& task = m_Tasks[slotIndex];
    // The jobs write into the mapped memory, so they must finish before a write is ended or a
    // chunk released.
    SyncFence(task.fence);
    if (task.vertexBuffer != nullptr || task.indexBuffer != nullptr)
    {
        if (task.vertexBuffer != nullptr)
            device.EndBufferWrite(task.vertexBuffer, task.vertexBytes);
        if (task.indexBuffer != nullptr)
            device.EndBufferWrite(task.indexBuffer, task.indexBytes);
        // Clearing the pointers lets the same slot be put again, as happens at the end of the
        // frame, without ending a write twice.
        task.vertexBuffer = task.indexBuffer = nullptr;
    }
    else if (task.chunkVertexCount != 0 || task.chunkIndexCount != 0)
    {
        DynamicVBO& vbo = device.GetDynamicVBO();
        if (vbo.IsHandleValid(task.chunk))
            vbo.ReleaseChunk(task.chunk, task.chunkVertexCount, task.chunkIndexCount);
        // A later group may have become the current chunk in the meantime, so it is forgotten only
        // when both id and frame match this slot.
        if (m_CurrentChunk.chunkID == task.chunk.chunkID && m_CurrentChunk.frame == task.chunk.frame)
            m_CurrentChunk = DynamicVBOChunkHandle();
        task.chunk = DynamicVBOChunkHandle();
        task.chunkVertexCount = task.chunkIndexCount = 0;
    }
}

void GeometryJobTasks::EndGeometryJobFrame(GfxDevice& device)
{
    PROFILER_AUTO(gPutAllGeometryJobFence);
    // Slots put before have nothing left to close, so going through them again only syncs their
    // fence.
    for (size_t slot = 0; slot < m_Tasks.size(); ++slot)
        PutGeometryJobFence(device, uint32_t(slot));
}

// Reads the amounts from data, so these must be filled in before sorting; missing data counts as
// 0. Equal amounts compare false both ways, as std::sort requires.
bool GeometryJobTasks::CompareJobs(const GeometryJobInstruction& a, const GeometryJobInstruction& b)
{
    const uint32_t aAmount = a.data != nullptr ? a.data->vertexAmount : 0;
    const uint32_t bAmount = b.data != nullptr ? b.data->vertexAmount : 0;
    return bAmount < aAmount;
}
