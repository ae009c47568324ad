/*
 * Declares a cache whose entries are reached through a static lookup that takes the text and its
 * full set of layout settings. Matches takes the same settings as Get, except that the font
 * arrives as an ID. The placement and cursor queries are const and take the target rectangle as an
 * argument, so one entry can serve the same text in several places.
 */
#pragma once
// The cache of laid-out text: each entry keeps the settings it was made
// from, a mesh of its glyph quads, its bounds and cursor positions. Users
// ask for their text every frame; entries unused for 6 rendered frames are
// dropped by the per-frame collection.
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/TextRendering/TextFormatting.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <vector>

class Mesh;

namespace TextRenderingPrivate
{
    class Font;

    class TextMeshGenerator
    {
    public:
        enum { kFramesBeforeCollection = 6 };

        // The returned pointer belongs to the cache, and GarbageCollect or Flush can drop the
        // entry behind it, so ask again rather than keep it. A setting added here also has to
        // reach Matches, or requests that differ in it would share an entry.
        static TextMeshGenerator* Get(const TextUnit* text, int length, Font* font, int anchor, int alignment, float wrapWidth,
                                      float tabSize, float lineSpacing, bool richText, bool pixelCorrect, ColorRGBA32 color,
                                      float pixelScale, int fontSize, int fontStyle);
        static void GarbageCollect();
        static void Flush();
        static size_t GetCachedCount();

        TextMeshGenerator(const TextUnit* text, int length, Font* font, int anchor, int alignment, float wrapWidth,
                          float tabSize, float lineSpacing, bool richText, bool pixelCorrect, ColorRGBA32 color,
                          float pixelScale, int fontSize, int fontStyle);
        ~TextMeshGenerator();
        // An entry holds a raw mesh pointer; a member-wise copy would leave two entries pointing
        // at one mesh.
        TextMeshGenerator(const TextMeshGenerator&) = delete;
        TextMeshGenerator& operator=(const TextMeshGenerator&) = delete;

        void Generate();

        Vector2f GetTextOffset(const Rectf& rect) const;
        Vector2f GetCursorPosition(const Rectf& rect, int index) const;
        int GetCursorIndexAtPosition(const Rectf& rect, const Vector2f& point) const;

        Mesh* GetMesh() const { return m_Mesh; }
        const Rectf& GetBounds() const { return m_Bounds; }
        float GetTextWidth() const { return m_Bounds.width; }
        float GetTextHeight() const { return m_Bounds.height; }
        int GetFontSize() const { return m_FontSize; }
        int GetAnchor() const { return m_Anchor; }
        int GetLastUsedFrame() const { return m_LastUsedFrame; }
        const dynamic_array<Vector2f>& GetCursorPositions() const { return m_CursorPositions; }

    private:
        friend class NativeTextGenerator;
        bool Matches(const TextUnit* text, int length, int fontID, int anchor, int alignment, float wrapWidth, float tabSize,
                     float lineSpacing, bool richText, bool pixelCorrect, ColorRGBA32 color, float pixelScale, int fontSize,
                     int fontStyle) const;
        Font* ResolveFont() const;

        Mesh* m_Mesh = nullptr;
        // Kept as an ID, so an entry holds no font address that could outlive the font.
        int m_FontID;
        Rectf m_Bounds;
        int m_Anchor;
        bool m_PixelCorrect;
        float m_WrapWidth;
        int m_Alignment;
        float m_LineSpacing;
        float m_TabSize;
        bool m_RichText;
        int m_FontSize;
        float m_PixelScale;
        int m_FontStyle;
        ColorRGBA32 m_Color;
        // The entry's own copy of the units, so a caller's buffer may go away once Get returns.
        std::vector<TextUnit> m_Text;
        dynamic_array<Vector2f> m_CursorPositions;
        int m_LastUsedFrame = 0;
    };
}
