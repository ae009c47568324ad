/*
 * Runs the batch generator on small hand-built lists of renderables and checks the batches, draw
 * ranges, geometry entries and property sheets that come out. The batching cases build inputs with
 * Renderable and pass them to Generate, which sizes the geometry array and calls PrepareBatchess.
 * Batches persists inside Generated, so tests that generate again clear the batch list and the
 * used count between runs. ColorSpaceScope fixes the shared colour space for the length of a test.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Shaders/ShaderImpl/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/UI/BatchGeneration.h"
#include <cmath>
#include <vector>

using namespace UI;

namespace
{
    float FloatOf(const ShaderPropertySheet& sheet, Prismal::FastPropertyName name)
    {
        return sheet.GetFloatValue(sheet.FindFloatOffset(name));
    }
    Vector4f VectorOf(const ShaderPropertySheet& sheet, Prismal::FastPropertyName name)
    {
        return sheet.GetVectorValue(sheet.FindVectorOffset(name));
    }

    // Restores the cached colour space the test found.
    struct ColorSpaceScope
    {
        // The old value is read in the initialiser, before the body replaces it; the destructor
        // puts it back even when a test is left early.
        explicit ColorSpaceScope(ColorSpace space) : saved(GetCachedActiveColorSpace()) { SetActiveColorSpaceForTests(space); }
        ~ColorSpaceScope() { SetActiveColorSpaceForTests(saved); }
        ColorSpace saved;
    };

    // Renderables made here share one bounds box and keep the default clipping and alpha settings,
    // so a test varies just what it is about.
    RenderableUIInstruction Renderable(int material, uint32_t texture, uint32_t vertices, uint32_t indices)
    {
        RenderableUIInstruction r;
        r.material.SetInstanceID(material);
        r.texture = TextureID(texture);
        r.subMesh.vertexCount = vertices;
        r.subMesh.indexCount = indices;
        r.worldBounds = MinMaxAABB(Vector3f(0, 0, 0), Vector3f(1, 1, 0));
        return r;
    }

    struct Generated
    {
        Batches batches;
        std::vector<TransformGeometryInstruction> geometry;
    };

    void Generate(Generated& out, const std::vector<RenderableUIInstruction>& sorted,
                  ColorRGBAf canvasColor = ColorRGBAf(1, 1, 1, 1))
    {
        // PrepareBatchess writes one entry per renderable, so the array is sized to match, and
        // fresh entries replace those of an earlier run. The batches are not cleared here.
        out.geometry.assign(sorted.size(), TransformGeometryInstruction());
        PrepareBatchess(out.batches, sorted.data(), out.geometry.data(), int(sorted.size()), canvasColor);
    }
}

SUITE(BatchGeneratorTests)
{
    TEST(PrepareBatchess_PerformsLinearColorSpaceConversion)
    {
        ColorSpaceScope linear(kColorSpaceLinear);
        Batches batches;
        RenderableUIInstruction instruction;
        TransformGeometryInstruction transformInstruction;
        // 45/255 is an exact byte step, so the byte rounding leaves it alone, and the sRGB curve
        // gives ((0.17647 + 0.055) / 1.055)^2.4, about 0.02624. The default renderable contributes
        // a factor of 1.
        const float grey = 45.0F / 255.0F;
        PrepareBatchess(batches, &instruction, &transformInstruction, 1, ColorRGBAf(grey, grey, grey, 1.0F));
        const ColorRGBAf darkGrayLinear(0.026241222F, 0.026241222F, 0.026241222F, 1.0F);
        CHECK(darkGrayLinear.Equals(transformInstruction.colorMultiply));
    }

    TEST(ColorMultiplier_Table)
    {
        struct Case
        {
            ColorRGBAf canvas, element;
            float inheritedAlpha;
            bool linear;
            ColorRGBAf expected;
        };
        // Worked numbers: the first alpha is int(0.5 * 255 + 0.5) = 128 steps, the second 0.5 *
        // 0.5 = 0.25. 2 to the power 2.2 is about 4.595. In the last row 3 clamps to 1 and -1 to 0
        // before the factor 0.5.
        const Case cases[] = {
            // Canvas alpha handed over as a byte.
            {ColorRGBAf(1, 1, 1, 0.5F), ColorRGBAf(1, 1, 1, 1), 1.0F, false, ColorRGBAf(1, 1, 1, 128.0F / 255.0F)},
            // Alpha is never converted; inherited alpha multiplies in.
            {ColorRGBAf(1, 1, 1, 1), ColorRGBAf(1, 1, 1, 0.5F), 0.5F, true, ColorRGBAf(1, 1, 1, 0.25F)},
            // Above 1 in linear space: a plain 2.2 power; exactly 1 stays 1.
            {ColorRGBAf(1, 1, 1, 1), ColorRGBAf(2, 1, 0, 1), 1.0F, true, ColorRGBAf(std::pow(2.0F, 2.2F), 1, 0, 1)},
            // Canvas components above 1 count as 1, below 0 as 0.
            {ColorRGBAf(3, -1, 1, 1), ColorRGBAf(0.5F, 0.5F, 0.5F, 1), 1.0F, false, ColorRGBAf(0.5F, 0, 0.5F, 1)},
        };
        for (const Case& c : cases)
        {
            const ColorRGBAf got = ComputeColorMultiplier(c.canvas, c.element, c.inheritedAlpha, c.linear);
            CHECK_CLOSE(c.expected.r, got.r, 1e-6F);
            CHECK_CLOSE(c.expected.g, got.g, 1e-6F);
            CHECK_CLOSE(c.expected.b, got.b, 1e-6F);
            CHECK_CLOSE(c.expected.a, got.a, 1e-6F);
        }
    }

    TEST(TwoLargeRenderables_OneBatchTwoSubBatches_SecondStartsAtTheFirstsEnd)
    {
        ColorSpaceScope gamma(kColorSpaceGamma);
        Generated out;
        // Each fits the limit of 65535 alone, but 80000 vertices together do not; material and
        // texture match, so the vertex budget is the sole reason for the split.
        Generate(out, {Renderable(5, 1, 40000, 60000), Renderable(5, 1, 40000, 60000)});
        REQUIRE CHECK_EQUAL(1u, out.batches.batches.size());
        CHECK_EQUAL(2, out.batches.batches[0].subBatchCount);
        REQUIRE CHECK_EQUAL(2, out.batches.usedSubBatchCount);
        const DrawBuffersRange& second = out.batches.subBatches[1].drawRange;
        CHECK_EQUAL(40000u, second.baseVertex);
        CHECK_EQUAL(2u * 60000u, second.firstIndexByte);
        CHECK_EQUAL(40000u, second.vertexCount);
        CHECK_EQUAL(60000u, second.indexCount);
        CHECK_EQUAL(40000u, out.geometry[1].baseVertex);
    }

    TEST(TextureChange_NewSubBatch_MaterialChange_NewBatch_Placeholder_OwnBatch)
    {
        ColorSpaceScope gamma(kColorSpaceGamma);
        RenderableUIInstruction placeholder;
        placeholder.isCanvasInjectionIndex = true;
        Generated out;
        // Expected cuts: the two with material 5 form one batch, split by texture; 6 is the next;
        // the placeholder stands alone; the last 6 makes the fourth.
        Generate(out, {Renderable(5, 1, 4, 6), Renderable(5, 2, 4, 6), Renderable(6, 2, 4, 6), placeholder,
                       Renderable(6, 2, 4, 6)});
        REQUIRE CHECK_EQUAL(4u, out.batches.batches.size());
        CHECK_EQUAL(2, out.batches.batches[0].subBatchCount);
        CHECK_EQUAL(1, out.batches.batches[1].subBatchCount);
        CHECK(out.batches.batches[2].isCanvasInjection);
        CHECK_EQUAL(0, out.batches.batches[2].subBatchCount);
        CHECK(!out.geometry[3].valid);
        // The same material after a placeholder still starts a new batch.
        CHECK_EQUAL(6, out.batches.batches[3].material.GetInstanceID());
        // The sub-batches before it are two for material 5 and one for 6; the placeholder used
        // none. They hold 3 * 4 = 12 vertices, which is the base vertex checked below.
        CHECK_EQUAL(3, out.batches.batches[3].firstSubBatch);
        CHECK_EQUAL(4, out.batches.usedSubBatchCount);
        CHECK_EQUAL(12u, out.batches.subBatches[3].drawRange.baseVertex);
    }

    TEST(SubBatchSheet_CarriesTextureAlphaAddAndClipRect)
    {
        ColorSpaceScope gamma(kColorSpaceGamma);
        RenderableUIInstruction clipped = Renderable(5, 7, 4, 6);
        clipped.rectClipping = true;
        clipped.clipRect = Rectf(1, 2, 3, 4);
        clipped.textureIsAlpha8 = true;
        Generated out;
        // Material and texture are equal, so the split comes from the clipping and alpha-only
        // flags.
        Generate(out, {Renderable(5, 7, 4, 6), clipped});
        REQUIRE CHECK_EQUAL(2, out.batches.usedSubBatchCount);
        Prismal::FastPropertyName clipRect, useClipRect, sampleAdd;
        clipRect.Init("_ClipRect");
        useClipRect.Init("_UseClipRect");
        sampleAdd.Init("_TextureSampleAdd");
        ShaderPropertySheet& plain = *out.batches.subBatches[0].properties;
        ShaderPropertySheet& clip = *out.batches.subBatches[1].properties;
        CHECK_EQUAL(0.0F, FloatOf(plain, useClipRect));
        CHECK(std::isinf(VectorOf(plain, clipRect).x) && VectorOf(plain, clipRect).x < 0);
        CHECK_EQUAL(1.0F, FloatOf(clip, useClipRect));
        CHECK(VectorOf(clip, clipRect) == Vector4f(1, 2, 4, 6));
        CHECK(VectorOf(clip, sampleAdd) == Vector4f(1, 1, 1, 0));

        // A second generation reuses the records and their sheets.
        ShaderPropertySheet* kept = out.batches.subBatches[0].properties;
        out.batches.batches.clear();
        out.batches.usedSubBatchCount = 0;
        Generate(out, {clipped});
        CHECK(out.batches.subBatches[0].properties == kept);
        // The same sheet read 0 after the first run, so this shows that refilling overwrites the
        // old value.
        CHECK_EQUAL(1.0F, FloatOf(*kept, useClipRect));
    }

    TEST(SheetARenderThreadStillDraws_IsLeftToIt_AndTheOneItLetGoIsTakenAgain)
    {
        ColorSpaceScope gamma(kColorSpaceGamma);
        Generated out;
        const std::vector<RenderableUIInstruction> sorted = {Renderable(5, 7, 4, 6)};
        // Rewinds the used count but leaves subBatches alone, because the sheets and spares under
        // test live in those records.
        auto generateAgain = [&] {
            out.batches.batches.clear();
            out.batches.usedSubBatchCount = 0;
            Generate(out, sorted);
            return out.batches.subBatches[0].properties;
        };
        Generate(out, sorted);
        ShaderPropertySheet* first = out.batches.subBatches[0].properties;

        // The render thread draws frame one while frame two is made.
        first->AddRef();
        // With a count of 2 on first and no spare yet, the generator has to create a sheet; first
        // becomes the spare.
        ShaderPropertySheet* second = generateAgain();
        CHECK(second != first);

        // A render thread a frame behind: each frame takes the sheet it let go.
        for (int frame = 0; frame < 4; ++frame)
        {
            ShaderPropertySheet* drawing = out.batches.subBatches[0].properties;
            ShaderPropertySheet* drawn = out.batches.subBatches[0].spare;
            // Releasing before generating brings the spare's count back to 1, which lets it be
            // taken; the extra reference on the current sheet forces the swap.
            drawn->Release();
            drawing->AddRef();
            CHECK(generateAgain() == drawn);
        }

        // Two frames behind, both held: a third sheet, the older held one
        // left to the thread.
        ShaderPropertySheet* held = out.batches.subBatches[0].properties;
        held->AddRef();
        // After four swaps second is current and first is the spare, both with a count of 2.
        // Neither can be refilled, so the record drops its reference to first and creates a sheet.
        ShaderPropertySheet* third = generateAgain();
        CHECK(third != first && third != second);
        CHECK(out.batches.subBatches[0].spare == held);
        // The render thread lets go of both.
        first->Release();
        held->Release();
    }

    TEST(RenderableBeyondSixteenBitReach_IsLeftOut_AndTheWalkGoesOn)
    {
        ColorSpaceScope gamma(kColorSpaceGamma);
        Generated out;
        // 70000 exceeds 65535, so the first entry is marked invalid and adds nothing to the
        // totals. The second therefore starts at vertex 0, and both stay in one batch since the
        // material is the same.
        Generate(out, {Renderable(5, 1, 70000, 6), Renderable(5, 1, 4, 6)});
        REQUIRE CHECK_EQUAL(1u, out.batches.batches.size());
        CHECK(!out.geometry[0].valid);
        CHECK(out.geometry[1].valid);
        CHECK_EQUAL(0u, out.geometry[1].baseVertex);
        CHECK_EQUAL(4u, out.batches.subBatches[0].drawRange.vertexCount);
    }
}
