#pragma once
// The text module's side of the engine: the text rendering interface the
// immediate-mode GUI reaches text through, the per-frame collection of
// cached text meshes, and the ties of the text caches to scene loads and
// to the graphics device's resources.
#include "Runtime/Interfaces/ITextRendering.h"

namespace TextRenderingPrivate
{
    class TextRenderingModule final : public TextRendering::ITextRendering
    {
    public:
        TextMeshGenerator* TMGenGet(const UTF16String& text, Font* font, int anchor, int alignment, float wrapWidth,
                                    float tabSize, float lineSpacing, bool richText, bool pixelCorrect, ColorRGBA32 color,
                                    float pixelScale, int fontSize, int fontStyle) const override;
        Vector2f TMGenGetCursorPosition(TextMeshGenerator* generator, const Rectf& rect, int index) const override;
        int TMGenGetCursorIndexAtPosition(TextMeshGenerator* generator, const Rectf& rect,
                                          const Vector2f& position) const override;
        void TMGenFlush() const override;
        int FontGetNumCharactersThatFitWithinWidth(Font* font, const UTF16String& text, float width, int size,
                                                   std::uint32_t style) const override;
    };

    // Installs the interface, the loop slot and the load and device
    // callbacks (each callback once, however often the module starts).
    void InitializeTextRenderingModule();
    // Frees the interface (null afterwards) and empties the mesh cache; the
    // slot and callbacks stay.
    void CleanupTextRenderingModule();
}
