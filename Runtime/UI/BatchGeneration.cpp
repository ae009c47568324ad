/*
 * Walks sorted UI renderables front to back and turns them into batches, sub-batches with draw
 * ranges and shader properties, and geometry entries. PrepareBatchess calls PrepareBatch, which
 * calls PrepareSubBatch; each callee returns how many renderables it took, and the caller advances
 * by that number. ProcessedUIInfo carries running totals through the walk, and a sub-batch's range
 * is the difference between those totals before and after it. Sub-batch records and their property
 * sheets stay in Batches between generations and are handed out again through usedSubBatchCount.
 */
#include "Runtime/UI/BatchGeneration.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Math/ColorSpaceConversion.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Shaders/ShaderImpl/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/UI/BatchSorting.h"
#include <cmath>
#include <limits>

namespace
{
    ProfilerInformation gCanvasPrepareBatches("Canvas.PrepareBatches", kGroupRender);

    struct BatchPropertyNames
    {
        BatchPropertyNames()
        {
            mainTex.Init("_MainTex");
            textureSampleAdd.Init("_TextureSampleAdd");
            useClipRect.Init("_UseClipRect");
            clipRect.Init("_ClipRect");
        }
        Prismal::FastPropertyName mainTex, textureSampleAdd, useClipRect, clipRect;
    };

    const BatchPropertyNames& GetBatchPropertyNames()
    {
        static const BatchPropertyNames names;
        return names;
    }

    // The canvas colour is handed over as bytes.
    float QuantizeToByte(float value)
    {
        // The upper clamp comes before the int conversion, so a very large component cannot
        // overflow it. Otherwise the value rounds to the nearest of 255 steps: 0.5 gives int(127.5
        // + 0.5) = 128, hence 128/255.
        if (value > 1.0F)
            return 1.0F;
        return float(int(std::max(value, 0.0F) * 255.0F + 0.5F)) / 255.0F;
    }

    // Whether e must start a new sub-batch after first (flatness aside).
    bool EndsSubBatch(const UI::RenderableUIInstruction& first, const UI::RenderableUIInstruction& e)
    {
        if (e.isCanvasInjectionIndex || e.material != first.material || e.rectClipping != first.rectClipping ||
            e.texture != first.texture || e.textureIsAlpha8 != first.textureIsAlpha8)
            return true;
        return first.rectClipping && UI::ClipRectsDiffer(first.clipRect, e.clipRect);
    }

    UI::SubBatch& TakeSubBatch(UI::Batches& out)
    {
        if (size_t(out.usedSubBatchCount) == out.subBatches.size())
        {
            UI::SubBatch record;
            record.properties = NORVO_NEW(ShaderPropertySheet, kMemShader)(kMemShader);
            out.subBatches.push_back(record);
        }
        UI::SubBatch& subBatch = out.subBatches[out.usedSubBatchCount++];
        // A render thread may still draw last frame's sheet: this frame's
        // values go into another, the one it drew the frame before when it
        // is done with that, so a render thread a frame behind makes no
        // sheet a frame.
        if (subBatch.properties->GetRefCount() != 1)
        {
            ShaderPropertySheet* drawn = subBatch.properties;
            // A count of 1 means this record holds the sheet alone, so it may be overwritten. If
            // the spare is still held elsewhere, the record gives up its own reference and the
            // other holder keeps that sheet alive.
            if (subBatch.spare != nullptr && subBatch.spare->GetRefCount() == 1)
                subBatch.properties = subBatch.spare;
            else
            {
                if (subBatch.spare != nullptr)
                    subBatch.spare->Release();
                subBatch.properties = NORVO_NEW(ShaderPropertySheet, kMemShader)(kMemShader);
            }
            subBatch.spare = drawn;
        }
        return subBatch;
    }

    // Sets the same four properties whichever case applies, since a reused sheet still holds the
    // values of its previous sub-batch.
    void FillSheet(ShaderPropertySheet& sheet, const UI::RenderableUIInstruction& first)
    {
        const BatchPropertyNames& names = GetBatchPropertyNames();
        const float infinity = std::numeric_limits<float>::infinity();
        sheet.ReservePropertyCount(4);
        sheet.SetTextureWithNoAuxiliaryProperties(names.mainTex, first.texture, kTexDim2D);
        sheet.SetVector(names.textureSampleAdd, first.textureIsAlpha8 ? Vector4f(1, 1, 1, 0) : Vector4f(0, 0, 0, 0));
        sheet.SetFloat(names.useClipRect, first.rectClipping ? 1.0F : 0.0F);
        const Rectf& r = first.clipRect;
        // The rectangle is passed as corners, not as a size: x 1, y 2, width 3, height 4 becomes
        // (1, 2, 4, 6).
        sheet.SetVector(names.clipRect, first.rectClipping ? Vector4f(r.x, r.y, r.x + r.width, r.y + r.height)
                                                           : Vector4f(-infinity, -infinity, infinity, infinity));
    }
}

namespace UI
{
    void RegisterUIBatchPropertyNames()
    {
        GetBatchPropertyNames();
    }

    // Only the canvas colour is rounded to bytes; the element's colour is used as given and may
    // exceed 1. Alpha is a plain product in both colour spaces. In linear space each factor is
    // converted before multiplying, because converting the gamma product can give a different
    // result.
    ColorRGBAf ComputeColorMultiplier(const ColorRGBAf& canvasColor, const ColorRGBAf& color, float inheritedAlpha,
                                      bool linearColorSpace)
    {
        const float r = QuantizeToByte(canvasColor.r), g = QuantizeToByte(canvasColor.g), b = QuantizeToByte(canvasColor.b);
        const float a = QuantizeToByte(canvasColor.a) * color.a * inheritedAlpha;
        if (linearColorSpace)
            return ColorRGBAf(GammaToLinearSpace(r) * GammaToLinearSpace(color.r),
                              GammaToLinearSpace(g) * GammaToLinearSpace(color.g),
                              GammaToLinearSpace(b) * GammaToLinearSpace(color.b), a);
        return ColorRGBAf(r * color.r, g * color.g, b * color.b, a);
    }

    // firstVertex and firstByte locate the source in the mesh, while baseVertex is the start of
    // the whole sub-batch in the output, equal for its members. Advancing the totals here is what
    // places the next sub-batch.
    void CreateTransformGeometryInstruction(const RenderableUIInstruction& e, ProcessedUIInfo& info, uint32_t baseVertex)
    {
        TransformGeometryInstruction& entry = info.geometry[info.geometryCount];
        entry.meshData = e.meshData;
        entry.firstVertex = e.subMesh.firstVertex;
        entry.vertexCount = e.subMesh.vertexCount;
        entry.firstByte = e.subMesh.firstByte;
        entry.indexCount = e.subMesh.indexCount;
        info.totalVertices += int32_t(entry.vertexCount);
        info.totalIndices += int32_t(entry.indexCount);
        entry.transform = e.transform;
        entry.baseVertex = baseVertex;
        entry.colorMultiply = ComputeColorMultiplier(info.canvasColor, e.color, e.inheritedAlpha, info.linearColorSpace);
        entry.valid = true;
        ++info.geometryCount;
    }

    // Keeps entry i matched to sorted renderable i when nothing is drawn for it. The totals stay
    // put, so it takes no room in the vertex or index output; the entry's other fields are left as
    // they were.
    void CreateNullTransformGeometryInstruction(const RenderableUIInstruction&, ProcessedUIInfo& info)
    {
        info.geometry[info.geometryCount].valid = false;
        ++info.geometryCount;
    }

    // first must not be end and must itself fit kMaxSubBatchVertices, which PrepareBatch ensures;
    // the loop then takes at least one renderable and the walk advances.
    int PrepareSubBatch(const RenderableUIInstruction* first, const RenderableUIInstruction* end, Batches& out,
                        ProcessedUIInfo& info)
    {
        SubBatch& subBatch = TakeSubBatch(out);
        FillSheet(*subBatch.properties, *first);
        DrawBuffersRange& range = subBatch.drawRange;
        range = DrawBuffersRange();
        range.topology = kPrimitiveTriangles;
        // Indices are two bytes wide, so 60000 indices already placed give byte 120000.
        range.firstIndexByte = uint32_t(info.totalIndices) * 2;
        range.baseVertex = uint32_t(info.totalVertices);
        range.firstVertex = 0;

        uint32_t sum = 0;
        const RenderableUIInstruction* e = first;
        for (; e != end; ++e)
        {
            if (e != first && EndsSubBatch(*first, *e))
                break;
            // Adding in 64 bits keeps the sum from wrapping past the limit. 40000 + 40000 = 80000
            // exceeds 65535, so the second renderable opens the next sub-batch.
            if (uint64_t(sum) + e->subMesh.vertexCount > kMaxSubBatchVertices)
                break;
            CreateTransformGeometryInstruction(*e, info, range.baseVertex);
            info.bounds.Encapsulate(e->worldBounds);
            sum += e->subMesh.vertexCount;
        }
        range.vertexCount = uint32_t(info.totalVertices) - range.baseVertex;
        range.indexCount = uint32_t(info.totalIndices) - range.firstIndexByte / 2;
        return int(e - first);
    }

    int PrepareBatch(const RenderableUIInstruction* first, const RenderableUIInstruction* end, Batches& out,
                     ProcessedUIInfo& info)
    {
        out.batches.push_back(Batch());
        Batch& batch = out.batches.back();
        if (first->isCanvasInjectionIndex)
        {
            batch.isCanvasInjection = true;
            CreateNullTransformGeometryInstruction(*first, info);
            return 1;
        }
        batch.firstSubBatch = out.usedSubBatchCount;
        batch.material = first->material;
        const RenderableUIInstruction* q = first;
        int subBatches = 0;
        do
        {
            // One renderable beyond a sub-batch's 16-bit reach would fit no
            // sub-batch: it is left out rather than stalling the walk.
            if (q->subMesh.vertexCount > kMaxSubBatchVertices)
            {
                CreateNullTransformGeometryInstruction(*q, info);
                ++q;
                // In a do-while this jumps to the loop condition, so the end and material tests
                // still run before q is read again.
                continue;
            }
            q += PrepareSubBatch(q, end, out, info);
            ++subBatches;
        } while (q != end && !q->isCanvasInjectionIndex && q->material == first->material);
        out.batches[out.batches.size() - 1].subBatchCount = subBatches;
        return int(q - first);
    }

    void PrepareBatchess(Batches& out, const RenderableUIInstruction* sorted, TransformGeometryInstruction* geometry, int n,
                         ColorRGBAf canvasColor)
    {
        PROFILER_AUTO(gCanvasPrepareBatches);
        ProcessedUIInfo info;
        info.linearColorSpace = GetActiveColorSpace() == kColorSpaceLinear;
        info.canvasColor = canvasColor;
        info.geometry = geometry;
        const RenderableUIInstruction* p = sorted;
        const RenderableUIInstruction* end = sorted + std::max(n, 0);
        while (p != end)
            p += PrepareBatch(p, end, out, info);
        // The bounds are replaced while batches are appended, so a caller reusing out clears the
        // batch list and resets usedSubBatchCount first.
        out.bounds = info.bounds;
    }
}
