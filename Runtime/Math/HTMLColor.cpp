/*
 * Turns a colour string into a ColorRGBA32, either by decoding the hex digits after "#" or by
 * searching a fixed name table. TryParseHtmlColor is the entry point and picks the branch from the
 * first character. Hex text is checked for length and digits before it is decoded, and the short
 * forms are widened first so that one decoding step serves every form.
 */
#include "Runtime/Math/HTMLColor.h"
#include "Runtime/Utilities/HexDigits.h"
#include "Runtime/Utilities/Word.h"
#include <cstring>

const char* const kFormattingHTMLColorStrings[kFormattingHTMLColorCount] = {
    "red", "cyan", "blue", "darkblue", "lightblue", "purple", "yellow", "lime", "fuchsia", "white", "silver",
    "grey", "black", "orange", "brown", "maroon", "green", "olive", "navy", "teal", "aqua", "magenta",
};

// Entry i is the colour of name i, so the two arrays must be edited together. "cyan" at index 1
// and "aqua" at index 20 share one value.
const ColorRGBA32 kFormattingHTMLColorValues[kFormattingHTMLColorCount] = {
    ColorRGBA32(0xff, 0x00, 0x00, 0xff), ColorRGBA32(0x00, 0xff, 0xff, 0xff), ColorRGBA32(0x00, 0x00, 0xff, 0xff),
    ColorRGBA32(0x00, 0x00, 0xa0, 0xff), ColorRGBA32(0xad, 0xd8, 0xe6, 0xff), ColorRGBA32(0x80, 0x00, 0x80, 0xff),
    ColorRGBA32(0xff, 0xff, 0x00, 0xff), ColorRGBA32(0x00, 0xff, 0x00, 0xff), ColorRGBA32(0xff, 0x00, 0xff, 0xff),
    ColorRGBA32(0xff, 0xff, 0xff, 0xff), ColorRGBA32(0xc0, 0xc0, 0xc0, 0xff), ColorRGBA32(0x80, 0x80, 0x80, 0xff),
    ColorRGBA32(0x00, 0x00, 0x00, 0xff), ColorRGBA32(0xff, 0xa5, 0x00, 0xff), ColorRGBA32(0xa5, 0x2a, 0x2a, 0xff),
    ColorRGBA32(0x80, 0x00, 0x00, 0xff), ColorRGBA32(0x00, 0x80, 0x00, 0xff), ColorRGBA32(0x80, 0x80, 0x00, 0xff),
    ColorRGBA32(0x00, 0x00, 0x80, 0xff), ColorRGBA32(0x00, 0x80, 0x80, 0xff), ColorRGBA32(0x00, 0xff, 0xff, 0xff),
    ColorRGBA32(0xff, 0x00, 0xff, 0xff),
};

namespace
{
    bool FindNamedColor(const char* name, ColorRGBA32& out)
    {
        for (int i = 0; i < kFormattingHTMLColorCount; ++i)
        {
            if (StrICmp(name, kFormattingHTMLColorStrings[i]) == 0)
            {
                out = kFormattingHTMLColorValues[i];
                return true;
            }
        }
        return false;
    }

    bool AreHexDigits(const char* digits)
    {
        for (; *digits != '\0'; ++digits)
        {
            if (HexDigitValue(*digits) < 0)
                return false;
        }
        return true;
    }
}

bool TryParseHtmlColor(const char* text, ColorRGBA32& out)
{
    // Written first so that the failing returns below leave white behind; FindNamedColor writes
    // out only on a match.
    out = ColorRGBA32(255, 255, 255, 255);
    if (text == nullptr)
        return false;
    if (text[0] != '#')
        return FindNamedColor(text, out);

    const size_t length = std::strlen(text);
    // AreHexDigits accepts an empty run, so a lone "#" passes here and is turned down by the
    // length test below.
    if (length > 9 || !AreHexDigits(text + 1))
        return false;

    const char* digits = text + 1;
    char doubled[8];
    if (length == 4 || length == 5)
    {
        // The short forms write each digit twice: "#1234" is "#11223344".
        for (size_t i = 0; i + 1 < length; ++i)
            doubled[2 * i] = doubled[2 * i + 1] = digits[i];
        digits = doubled;
    }
    else if (length != 7 && length != 9)
        return false;

    const size_t byteCount = (length == 4 || length == 7) ? 3 : 4;
    // Alpha starts opaque for the forms without it: "#f00" becomes the digits "ff0000", three
    // bytes are decoded and the 255 stays.
    uint8_t bytes[4] = {0, 0, 0, 255};
    HexStringToBytes(digits, byteCount, bytes);
    out = ColorRGBA32(bytes[0], bytes[1], bytes[2], bytes[3]);
    return true;
}
