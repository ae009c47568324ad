#pragma once
// The job chain that turns one canvas's instructions into batches and device
// geometry: split the instructions into renderables in parallel ranges and
// combine them, sort them for batching, build the batches and geometry
// entries, and write vertices and indices straight into the canvas's mapped
// device buffers. The canvas completes the batches' fence and hands the
// geometry-job fence back before it reads the batches again.
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/GeometryJobs.h"
#include "Runtime/Jobs/BlockRangeJob.h"
#include "Runtime/UI/UIBatchRecords.h"
#include <cstdint>

namespace UI
{
    struct UIInstruction;

    enum
    {
        kUIVertexChannelMask = 0x9F,
        kUIVertexStride = 60,
        kMaxSplitRanges = 16,
        kInstructionsPerSplitRange = 1024,
        kMaxRenderablesPerInstruction = 8
    };

    struct UIJobSharedData
    {
        int32_t renderableCount;
        RenderableUIInstruction* renderables;
        RenderableUIInstruction* sortedRenderables;
        TransformGeometryInstruction* geometry;
        // The three blocks above belong to the canvas's batches, which keep
        // them for the next scheduling; otherwise the chain frees them.
        bool blocksKeptByBatches;
    };

    struct PreprocessUIInstructionsData
    {
        BlockRange ranges[kMaxSplitRanges];
        // Each range's first slot: the slots of the instructions before it,
        // one per renderable an instruction can make.
        int32_t slotStarts[kMaxSplitRanges];
        int32_t rangeCounts[kMaxSplitRanges];
        int32_t rangeCount;
        bool rejectEmptyRects;
        UIJobSharedData* shared;
        const UIInstruction* instructions;
    };

    struct SortingJobData
    {
        UIJobSharedData* shared;
    };

    struct PrepareBatchesJobData
    {
        ColorRGBA32 canvasColor;
        UIJobSharedData* shared;
        Batches* batches;
    };

    // The device fills the head (mapped pointers and byte sizes).
    struct UIGeometryJobData : GeometryJobData
    {
        JobFence prepareFence;
        UIJobSharedData* shared;
        bool linearColorSpace;
        bool vertexColorsBGRA;
    };

    // A block of job memory, as every job of the chain frees what it is
    // handed when it ends.
    template<class T>
    T* AllocateJobBlock(size_t count)
    {
        return static_cast<T*>(NORVO_MALLOC_ALIGNED(kMemTempJobAlloc, sizeof(T) * (count == 0 ? 1 : count), 16));
    }

    // Resets and sizes the output, then schedules the chain; nothing is
    // scheduled when count or either total is 0.
    void ScheduleUIJobsForInstructions(Batches& batches, uint32_t count, const UIInstruction* instructions, float alpha,
                                       uint32_t vertexTotal, uint32_t indexTotal, bool rejectEmptyRects);
    // Makes the vertex declaration and buffers; buffers only grow.
    void PrepareOutput(Batches& batches, uint32_t vertexTotal, uint32_t indexTotal);

    void GenerateRenderableUIInstruction(PreprocessUIInstructionsData* data, unsigned range);
    void GenerateRenderableUIInstructionCombineJob(PreprocessUIInstructionsData* data);
    void SortForBatchingJob(SortingJobData* data);
    void PrepareBatchesJob(PrepareBatchesJobData* data);
    void UIGeometryJob(UIGeometryJobData* data);
    // Fills one renderable and decides whether it is drawn; the combine job
    // takes a drawn one's reference on its mesh data.
    void Populate(RenderableUIInstruction& out, const UIInstruction& in, int subMesh, bool rejectEmptyRects);

    // The vertex colour rule of the geometry job, one vertex.
    ColorRGBA32 MultiplyVertexColor(ColorRGBA32 source, const ColorRGBAf& multiply, bool linearColorSpace, bool bgra);
}
