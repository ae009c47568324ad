#pragma once
// The native half of the scripts' text generator: lays text out in a box
// (optionally searching the largest size that fits), places it by anchor and
// pivot, and keeps vertices, character and line records in script space
// (y up) for scripts to read as raw memory.
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/TextRendering/TextGenerator.h"
#include "Runtime/UI/UIVertex.h"
#include "Runtime/Utilities/dynamic_array.h"

namespace TextRenderingPrivate
{
    struct UICharInfo
    {
        Vector2f cursorPosition;
        float width;
    };
    static_assert(sizeof(UICharInfo) == 12, "scripts read character records as raw memory");

    enum HorizontalWrapMode { kHorizontalWrap = 0, kHorizontalOverflow = 1 };
    enum VerticalWrapMode { kVerticalTruncate = 0, kVerticalOverflow = 1 };

    class ScriptingTextGenerator
    {
    public:
        ScriptingTextGenerator();

        void GetStringRenderInfo(const char* utf8Text, Font* font, ColorRGBA32 color, int fontSize, float scaleFactor,
                                 float lineSpacing, int fontStyle, bool richText, bool resizeForBestFit, int minSize,
                                 int maxSize, int verticalOverflow, int horizontalOverflow, bool sizeRectToText, int anchor,
                                 Vector2f extents, Vector2f pivot, bool convertVertexColors, bool keepOverflowingLines,
                                 bool useGlyphExtents);
        void InitVerts(int length);
        void InitCharAndLineInfo(int lineCount, int charCount);

        dynamic_array<UI::UIVertex> verts;
        dynamic_array<UICharInfo> chars;
        dynamic_array<UILineInfo> lines;
        bool populated = false;
        float rectWidth = 0.0F, rectHeight = 0.0F;
        int vertexCount = 0;
        int fontSizeUsed = 0;
        // Pixel sizes of each layout run, in order (best fit's search shows here).
        dynamic_array<int> trialSizes;
    };
}
