/*
 * Declares the layout pass that writes one string's quads into a vertex array lent by the caller.
 * Construction fixes the text, font and options; Setup runs first, ProcessString then walks the
 * characters, and the getters and GetBounds are read last. The private insert, wrap and alignment
 * steps share the pen, the line and word marks and the vertex write pointer, so they depend on the
 * order in which characters are processed. Results are indexed by character slot, and slot n owns
 * vertices 4n to 4n + 3.
 */
#pragma once
// Lays one UTF-16 string out with one font: markup, one quad per character
// slot, kerning, tabs, line breaks and word wrap, alignment, pixel snapping,
// cursor positions, line records and the block's bounds. Short-lived: set
// up, process, read, destroy.
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/TextRendering/TextFormatting.h"
#include "Runtime/UI/UIVertex.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <cstdint>
#include <vector>

namespace TextRenderingPrivate
{
    class Font;
    class TextMeshGenerator;

    enum TextAnchor
    {
        // Three columns per row: value % 3 gives the column and value / 3 the row, so kLowerCenter
        // is 7, column 1 of row 2.
        kUpperLeft, kUpperCenter, kUpperRight,
        kMiddleLeft, kMiddleCenter, kMiddleRight,
        kLowerLeft, kLowerCenter, kLowerRight,
        kAnyAnchor
    };
    enum TextAlignment { kLeft, kCenter, kRight, kAutoAlignment };
    // The values combine as bits: bold 1 | italic 2 gives 3.
    enum FontStyle { kStyleNormal = 0, kStyleBold = 1, kStyleItalic = 2, kStyleBoldAndItalic = 3 };
    // One entry per real anchor, 0 to 8. kAnyAnchor is 9 and lies past the end, so it must not be
    // used as an index.
    extern const int kTextAnchorToAlignment[9];

    struct UILineInfo
    {
        // Index of a character slot, not of a visible glyph: in "ab\ncd" the second line starts at
        // 3, because the line feed keeps slot 2.
        std::int32_t firstChar;
        std::int32_t height;
        float top;
    };
    static_assert(sizeof(UILineInfo) == 12, "scripts read line records as raw memory");

    // Most characters whose quads 16-bit indices can address (4 n + 4 < 65536).
    const int kMaxTextCharacters = 16382;

    class NativeTextGenerator
    {
    public:
        typedef dynamic_array<UI::UIVertex> Vertices;

        // The array behind vertices bounds the text as well as receiving it. It needs four
        // vertices per character and four for a closing quad; with 12 vertices, two characters are
        // laid out however long the text is.
        NativeTextGenerator(const TextUnit* text, int length, Font* font, ColorRGBA32 color, int fontSize, float scaleFactor,
                            Vector2f extents, bool richText, int fontStyle, float lineSpacing, int alignment, int tabSize,
                            bool pixelCorrect, float pixelScale, float sizeFactor, bool convertVertexColors,
                            bool keepOverflowingLines, bool useGlyphExtents, Vertices* vertices);

        bool Setup();
        // False does not mean there is no output: the quads, cursors and lines laid out before the
        // stop stay readable.
        bool ProcessString();
        Rectf GetBounds() const;
        void SetMeshData(TextMeshGenerator& generator);

        // Needs no generator. A null cursorPositions moves the vertices alone.
        static void OffsetCharacters(Vector2f offset, UI::UIVertex* vertices, Vector2f* cursorPositions, int count);

        // Results.
        int GetVertexCount() const { return int(m_VertexWrite - m_VertexBase); }
        const dynamic_array<Vector2f>& GetCursorPositions() const { return m_CursorPositions; }
        const dynamic_array<float>& GetAdvances() const { return m_Advances; }
        const dynamic_array<UILineInfo>& GetLines() const { return m_Lines; }
        // The index is not checked and must lie in 0 to 7.
        const dynamic_array<std::uint16_t>& GetMaterialIndices(int material) const { return m_MaterialIndices[material]; }
        // Material 0's index list over a block the caller owns (count units).
        void LendMaterialZeroIndices(std::uint16_t* block, size_t count);
        // One more than the highest material index in use, so a string that uses only material 2
        // reports 3.
        int GetMaterialCount() const { return m_MaterialCount; }
        int GetCharCount() const { return m_CharCount; }
        const Vector3f& GetPen() const { return m_Pen; }
        float GetExtraLineSpacing() const { return m_ExtraLineSpacing; }
        float GetMaxLineWidth() const { return m_MaxLineWidth; }
        float GetBaseLineHeight() const { return m_BaseLineHeight; }
        float GetLineHeight() const { return m_LineHeight; }
        int GetFontSizePixels() const { return m_FontSizePixels; }
        int GetTabWidth() const { return m_TabWidth; }
        float Snap(float value) const;

    private:
        bool ProcessFormatForPosition();
        void WriteDegenerateQuad();
        bool InsertImage(const TextFormatChange& change);
        bool InsertCharacter(TextUnit ch);
        void InsertSpace();
        bool InsertTab();
        bool InsertLineBreak();
        bool WordWrap();
        void CutAt(int index);
        void FixLineHorizontalOffset(int first, int last, int end);
        void MoveQuadsDown(int first, int last, float lineHeight);
        float LineHeightForSize(int size) const;
        float AscentFor(float lineHeight) const;
        ColorRGBA32 VertexColor(ColorRGBA32 color, bool honourFlag) const;
        void AppendQuadIndices(int material);
        // Does no range check; index 3 gives the address of vertex 12.
        UI::UIVertex* Quad(int index) { return m_VertexBase + 4 * index; }

        // A vector of its own, so the caller's text buffer may go once the constructor has
        // returned.
        std::vector<TextUnit> m_Text;
        Font* m_Font;
        ColorRGBA32 m_Color;
        int m_NominalFontSize;
        float m_ScaleFactor;
        Vector2f m_Extents;
        bool m_RichText;
        int m_FontStyle;
        float m_LineSpacingFactor;
        int m_Alignment;
        int m_TabSize;
        bool m_PixelCorrect;
        float m_LayoutPixelScale;
        float m_SizeFactor;
        bool m_ConvertVertexColors;
        bool m_KeepOverflowingLines;
        bool m_UseGlyphExtents;
        // Not owned: the caller's array has to outlive the generator.
        Vertices* m_Vertices;
        int m_FontSizePixels;

        std::vector<TextFormatChange> m_FormatChanges;
        dynamic_array<std::uint16_t> m_MaterialIndices[8];
        int m_MaterialCount = 1;
        FormatStack m_FormatStack;
        dynamic_array<Vector2f> m_CursorPositions;
        dynamic_array<float> m_Advances;
        dynamic_array<float> m_CharLineHeights;
        dynamic_array<UILineInfo> m_Lines;
        int m_CharCount = 0;
        int m_CharIndex = 0;
        size_t m_FormatIndex = 0;
        // -1 stands for no previous character, as 0 could be a real code unit.
        int m_PrevChar = -1;
        int m_LineStart = 0, m_WordStart = 0, m_LastWordEnd = 0;
        int m_PendingWhitespace = 0;
        Vector3f m_Pen;
        float m_LineWidth = 0, m_WordWidth = 0, m_WordStartX = 0, m_MaxLineWidth = 0;
        float m_BaseLineHeight = 0, m_LineHeight = 0, m_ExtraLineSpacing = 0;
        // Line height of the current format's size, kept as formats change.
        float m_FormatLineHeight = 0;
        int m_TabWidth = 0;
        bool m_Fits = true;
        bool m_SwizzleColors = false;
        // GetVertexCount is the distance from m_VertexBase to this pointer, so the two must stay
        // within the same array; while both are null the count is 0.
        UI::UIVertex* m_VertexWrite = nullptr;
        UI::UIVertex* m_VertexBase = nullptr;
    };
}
