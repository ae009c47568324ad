#pragma once
// The interface through which the engine core and the immediate-mode GUI
// reach text meshes and fonts. Null while the module is absent; callers skip
// it then.
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include <cstdint>

class UTF16String;
namespace TextRenderingPrivate
{
    class Font;
    class TextMeshGenerator;
}

namespace TextRendering
{
    // Slots in this order; each forwards to the text mesh cache or the font.
    class ITextRendering
    {
    public:
        // The cached layout of the text; a null font is the default font.
        virtual TextRenderingPrivate::TextMeshGenerator* TMGenGet(const UTF16String& text, TextRenderingPrivate::Font* font,
                                                                  int anchor, int alignment, float wrapWidth, float tabSize,
                                                                  float lineSpacing, bool richText, bool pixelCorrect,
                                                                  ColorRGBA32 color, float pixelScale, int fontSize,
                                                                  int fontStyle) const = 0;
        virtual Vector2f TMGenGetCursorPosition(TextRenderingPrivate::TextMeshGenerator* generator, const Rectf& rect,
                                                int index) const = 0;
        virtual int TMGenGetCursorIndexAtPosition(TextRenderingPrivate::TextMeshGenerator* generator, const Rectf& rect,
                                                  const Vector2f& position) const = 0;
        // Empties the text-mesh generator cache.
        virtual void TMGenFlush() const = 0;
        virtual int FontGetNumCharactersThatFitWithinWidth(TextRenderingPrivate::Font* font, const UTF16String& text,
                                                           float width, int size, std::uint32_t style) const = 0;

    protected:
        // Owners delete the implementation, never through the interface.
        ~ITextRendering() = default;
    };

    ITextRendering* GetITextRendering();
    void SetITextRendering(ITextRendering* instance);
}
