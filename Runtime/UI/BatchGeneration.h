#pragma once
// Cutting one canvas's sorted renderables into batches (one per run of a
// material) and sub-batches (one draw call per run of texture, clipping and
// vertex budget), with one geometry entry per renderable for the geometry
// job: where its vertices and indices go and which colour multiplier they
// get. Runs on a job worker; the canvas reads the result after the fence.
#include "Runtime/UI/UIBatchRecords.h"
#include <cstdint>

namespace UI
{
    enum { kMaxSubBatchVertices = 0xFFFF };

    struct ProcessedUIInfo
    {
        int32_t totalVertices = 0;
        int32_t totalIndices = 0;
        int32_t geometryCount = 0;
        MinMaxAABB bounds;
        bool linearColorSpace = false;
        ColorRGBAf canvasColor;
        TransformGeometryInstruction* geometry = nullptr;
    };

    // Appends the batches of the n sorted renderables to out, writes n
    // geometry entries and sets out's bounds.
    void PrepareBatchess(Batches& out, const RenderableUIInstruction* sorted, TransformGeometryInstruction* geometry, int n,
                         ColorRGBAf canvasColor);
    // One batch from first on; returns the renderables it took.
    int PrepareBatch(const RenderableUIInstruction* first, const RenderableUIInstruction* end, Batches& out,
                     ProcessedUIInfo& info);
    // The next sub-batch from first on; returns the renderables it took.
    int PrepareSubBatch(const RenderableUIInstruction* first, const RenderableUIInstruction* end, Batches& out,
                        ProcessedUIInfo& info);
    void CreateTransformGeometryInstruction(const RenderableUIInstruction& renderable, ProcessedUIInfo& info,
                                            uint32_t baseVertex);
    void CreateNullTransformGeometryInstruction(const RenderableUIInstruction& renderable, ProcessedUIInfo& info);

    // The colour multiplier of one renderable under a canvas colour.
    ColorRGBAf ComputeColorMultiplier(const ColorRGBAf& canvasColor, const ColorRGBAf& color, float inheritedAlpha,
                                      bool linearColorSpace);

    // The property names of the sub-batch sheets, registered on first use
    // on the main thread, before any job reads them.
    void RegisterUIBatchPropertyNames();
}
