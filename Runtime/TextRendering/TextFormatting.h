#pragma once
// Rich-text markup: tags in angle brackets become an ordered list of format
// changes; the tags stay in the string (each keeps its character slot) and
// the layout applies the changes through a stack of formats.
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include <cstdint>
#include <string>
#include <vector>

namespace TextRenderingPrivate
{
    enum TextFormatFlags
    {
        kFormatBold = 0x0001,
        kFormatItalic = 0x0002,
        kFormatColor = 0x0004,
        kFormatSize = 0x0008,
        kFormatMaterial = 0x0010,
        kFormatImage = 0x0020,
        kFormatPop = 0x8000
    };

    // Tag numbers, in matching order; 6 to 9 are quad parameters only.
    enum FormattingTag
    {
        kTagBold,
        kTagItalic,
        kTagColor,
        kTagSize,
        kTagMaterial,
        kTagQuad,
        kTagX,
        kTagY,
        kTagWidth,
        kTagHeight,
        kFormattingTagCount
    };
    extern const char* const kFormattingTagStrings[kFormattingTagCount];

    struct TextFormatChange
    {
        std::int32_t startPosition = 0;
        std::int32_t skipCharacters = 0;
        ColorRGBA32 color = ColorRGBA32(255, 255, 255, 255);
        std::int32_t size = 0;
        std::int32_t material = 0;
        Rectf imageRect = Rectf(0.0F, 0.0F, 1.0F, 1.0F);
        std::uint16_t flags = 0;
    };

    struct TextFormat
    {
        std::int32_t style = 0;
        ColorRGBA32 color = ColorRGBA32(255, 255, 255, 255);
        std::int32_t size = 0;
        std::int32_t material = 0;
        Rectf imageRect = Rectf(0.0F, 0.0F, 1.0F, 1.0F);
    };

    class FormatStack : public std::vector<TextFormat>
    {
    public:
        const TextFormat& Current() const { return back(); }
        void PushFormat(const TextFormatChange& change);
    };

    typedef std::uint16_t TextUnit;

    // Appends the changes of the text in text order; clears the whole list
    // when the markup does not nest.
    void GetFormatString(const TextUnit* text, int length, std::vector<TextFormatChange>& changes);
    // The tag starting at pos (0..9), or -1; on success pos is right after its name.
    int GetTag(const TextUnit* text, int length, int& pos, bool& isClosing);
    // '=' and a value at pos; pos is left on the character that ended it.
    std::string GetParameter(const TextUnit* text, int length, int& pos, bool stopAtSpace);
    // A quad parameter name at pos followed by '='; pos moves to the '='.
    int GetImageTag(const TextUnit* text, int length, int& pos);
    void ParseImageParameters(const TextUnit* text, int length, int& pos, TextFormatChange& change);
    bool ValidateFormat(const std::vector<TextFormatChange>& changes);
}
