/*
 * Turns a text and a box into placed vertices, character records and line records. Sizes are
 * scaled to pixels, then the layout runs once, or several times in a binary search when best fit
 * is on. Each run writes into the same vertex array, so the last run has to be the one kept. The
 * anchor and pivot then give one offset, which is added to the positions while y is turned from
 * down to up. The populated flag is set last, so look at it before reading the other results.
 */
#include "Runtime/TextRendering/ScriptingTextGenerator.h"

#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/TextIntegerConversion.h"
#include "Runtime/Utilities/TextUtil.h"
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <memory>

namespace TextRenderingPrivate
{
    namespace
    {
        UI::UIVertex DefaultScriptVertex()
        {
            UI::UIVertex vertex;
            vertex.position = Vector3f(0, 0, 0);
            vertex.normal = Vector3f(0, 0, -1);
            vertex.color = ColorRGBA32(255, 255, 255, 255);
            vertex.uv0 = Vector2f(0, 0);
            vertex.uv1 = Vector2f(0, 0);
            vertex.tangent = Vector4f(1, 0, 0, -1);
            return vertex;
        }

        int ScaledPixelSize(int size, float scaleFactor)
        {
            const float scaled = std::floor(float(size) * scaleFactor);
            // Sizes are rounded down, so 13 at scale 1.5 gives 19. The negated test also sends NaN
            // to the maximum, ahead of the conversion to int.
            if (!(scaled < float(Font::kMaxFontSize)))
                return Font::kMaxFontSize;
            return TruncateTextFloatToInt(scaled);
        }

        float ScriptTextWidth(const NativeTextGenerator& run, int alignment)
        {
            const float widest = run.Snap(run.GetMaxLineWidth());
            switch (alignment)
            {
                case kRight: return std::fabs(widest);
                case kLeft:
                case kCenter: return widest;
                default: return 0.0F;
            }
        }
    }

    ScriptingTextGenerator::ScriptingTextGenerator() : verts(kMemDynamicArray), chars(kMemDynamicArray), lines(kMemDynamicArray) {}

    void ScriptingTextGenerator::InitVerts(int length)
    {
        // Four vertices per unit plus one spare quad: length 3 gives 16, and a negative length
        // counts as zero and gives 4.
        verts.resize_initialized(size_t(4) * size_t(std::max(length, 0)) + 4, DefaultScriptVertex());
    }

    void ScriptingTextGenerator::InitCharAndLineInfo(int lineCount, int charCount)
    {
        // The new records are not initialised; the caller has to write each one.
        lines.resize_uninitialized(size_t(std::max(lineCount, 0)));
        chars.resize_uninitialized(size_t(std::max(charCount, 0)));
    }

    void ScriptingTextGenerator::GetStringRenderInfo(const char* utf8Text, Font* font, ColorRGBA32 color, int fontSize,
                                                     float scaleFactor, float lineSpacing, int fontStyle, bool richText,
                                                     bool resizeForBestFit, int minSize, int maxSize, int verticalOverflow,
                                                     int horizontalOverflow, bool sizeRectToText, int anchor, Vector2f extents,
                                                     Vector2f pivot, bool convertVertexColors, bool keepOverflowingLines,
                                                     bool useGlyphExtents)
    {
        populated = false;
        trialSizes.clear();
        // Without a font the call ends with populated false, and the other results may still be
        // those of an earlier call.
        if (font == nullptr)
            return;
        maxSize = std::max(maxSize, minSize);
        const int alignment = anchor >= 0 && anchor <= 8 ? kTextAnchorToAlignment[anchor] : kLeft;
        // The small slack keeps text exactly as large as the box from failing by a rounding error;
        // it also ends up in rectWidth and rectHeight.
        const float bx = extents.x * scaleFactor + 0.0001F, by = extents.y * scaleFactor + 0.0001F;
        const bool overflowV = verticalOverflow == kVerticalOverflow, overflowH = horizontalOverflow == kHorizontalOverflow;
        const float heightLimit = overflowV ? FLT_MAX : by;
        const float wrapWidth = overflowH ? FLT_MAX : bx;

        const int size = ScaledPixelSize(fontSize, scaleFactor);
        int lo = ScaledPixelSize(minSize, scaleFactor), hi = ScaledPixelSize(maxSize, scaleFactor);
        // With overflow allowed both ways there is no limit to fit, so the search is skipped.
        const bool bestFit = resizeForBestFit && !(overflowV && overflowH);
        const int startSize = bestFit ? std::min(std::max(size, lo), hi) : size;

        const char* text = utf8Text != nullptr ? utf8Text : "";
        UTF16String units(text);
        const int byteLength = int(std::strlen(text));

        std::unique_ptr<NativeTextGenerator> run;
        auto layout = [&](int nominal, float sizeFactor) {
            InitVerts(std::max(byteLength, units.length));
            run.reset(new NativeTextGenerator(units.text, units.length, font, color, nominal, scaleFactor,
                                              Vector2f(wrapWidth, heightLimit), richText, fontStyle, lineSpacing, alignment, 4,
                                              true, 1.0F, sizeFactor, convertVertexColors, keepOverflowingLines,
                                              useGlyphExtents, &verts));
            trialSizes.push_back(run->GetFontSizePixels());
            return run->Setup() && run->ProcessString();
        };

        int trial = startSize;
        if (!bestFit)
        {
            layout(startSize, 1.0F);
        }
        else
        {
            // The answer stays between lo and hi. For 10 to 20, with 16 the largest that fits, the
            // trials are 20, 15, 17, 16 and 16. The break comes after a layout, so the last run
            // has the chosen size, even when nothing fits and that is the minimum.
            for (;;)
            {
                // Trials keep the starting size as nominal and scale it, 15 of 20 being 0.75; a
                // start of zero is laid out unscaled, which avoids dividing by zero.
                const bool fits = startSize != 0 ? layout(startSize, float(trial) / float(startSize)) : layout(0, 1.0F);
                if (hi <= lo)
                    break;
                if (fits)
                    lo = trial;
                else
                    hi = trial - 1;
                // Rounds up: with lo 15 and hi 16, rounding down would give 15 again and the loop
                // would not end.
                trial = lo + (hi - lo + 1) / 2;
            }
        }
        fontSizeUsed = trial;

        const NativeTextGenerator& result = *run;
        const float textWidth = ScriptTextWidth(result, alignment);
        const float textHeight = result.GetPen().y - result.Snap(result.GetExtraLineSpacing());
        rectWidth = overflowH && sizeRectToText ? textWidth : bx;
        rectHeight = overflowV && sizeRectToText ? textHeight : by;

        int placedAnchor = anchor;
        // In a box lower than one line the text keeps its column but uses the upper row, so anchor
        // 7 becomes 1.
        if (heightLimit < result.GetLineHeight() && anchor >= 3 && anchor <= 8)
            placedAnchor = anchor % 3;
        float ox = 0.0F, oy = 0.0F;
        if (placedAnchor >= 0 && placedAnchor <= 8)
        {
            const int column = placedAnchor % 3, row = placedAnchor / 3;
            ox = column == 0 ? 0.0F : column == 1 ? std::floor(rectWidth * 0.5F + 0.5F) : std::floor(rectWidth + 0.5F);
            oy = row == 0 ? 0.0F
                          : row == 1 ? std::floor((rectHeight - textHeight) * 0.5F + 0.5F) : std::floor(rectHeight - textHeight + 0.5F);
        }
        // Moves the origin from the top-left corner to the pivot: (0, 1) changes nothing, and
        // (0.5, 0.5) on 200 by 100 shifts by about -100 and -50.
        ox -= rectWidth * pivot.x;
        oy -= (1.0F - pivot.y) * rectHeight;

        const int written = result.GetVertexCount();
        for (int i = 0; i < written; ++i)
        {
            verts[i].position.x += ox;
            verts[i].position.y = -(verts[i].position.y + oy);
        }
        const dynamic_array<Vector2f>& cursors = result.GetCursorPositions();
        const dynamic_array<float>& advances = result.GetAdvances();
        const dynamic_array<UILineInfo>& runLines = result.GetLines();
        InitCharAndLineInfo(int(runLines.size()), int(cursors.size()));
        for (size_t i = 0; i < cursors.size(); ++i)
        {
            chars[i].cursorPosition = Vector2f(cursors[i].x + ox, -(cursors[i].y + oy));
            // There can be more cursors than advances; the extra ones get width zero.
            chars[i].width = i < advances.size() ? advances[i] : 0.0F;
        }
        for (size_t i = 0; i < runLines.size(); ++i)
        {
            lines[i] = runLines[i];
            lines[i].top = -(runLines[i].top + oy);
        }
        vertexCount = written;
        // Cuts off the quads the run did not use, which were neither moved nor flipped.
        verts.resize_uninitialized(size_t(written));
        populated = true;
    }
}
