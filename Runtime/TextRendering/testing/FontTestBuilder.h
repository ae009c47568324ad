#pragma once
// Test fonts. Stored forms are written byte by byte from the font's file
// layout (44-byte glyph records), sharing no code with the font's own
// transfer; old versions are records of their own, read by field name.
#include "Runtime/Math/Rect.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace FontTestBuilder
{
    using TextRenderingPrivate::Font;

    // Fills a static font for hand-computable layouts: size 10, line
    // spacing 10, space advance 5, 'A'..'Z' and 'a'..'z' advance 10 with a
    // 10 x 10 quad above the base line, and one kerning pair ('A', 'V') -2.
    void FillFixtureFont(Font& font);

    struct StoredGlyph
    {
        std::uint32_t index = 0;
        Rectf uv, vert;
        float advance = 0.0F;
        bool flipped = false;
    };

    struct StoredFontV4
    {
        std::string name = "Stored";
        std::int32_t asciiStartOffset = 0;
        float tracking = 1.0F, lineSpacing = 16.0F;
        std::int32_t characterSpacing = 1, characterPadding = 0, convertCase = 0;
        std::vector<StoredGlyph> glyphs;
        std::vector<std::pair<std::pair<std::uint16_t, std::uint16_t>, float>> kerning;
        float pixelScale = 0.1F;
        std::vector<std::uint8_t> fontData;
        float fontSize = 16.0F, ascent = 12.0F;
        std::uint32_t defaultStyle = 0;
        std::vector<std::string> fontNames;
        std::int32_t fallbackCount = 0;
        std::int32_t renderingMode = 0;
    };
    // The streamed form (little-endian, no file references).
    dynamic_array<std::uint8_t> WriteStoredFont(const StoredFontV4& font);

    // Older stored forms: written through a transfer with their own
    // version, then read into a font by field name.
    struct OldGlyphV1
    {
        std::uint32_t index = 0;
        Rectf uv, vert;
        float width = 3.0F;
        bool flipped = false;
        static const char* GetTypeString() { return "CharacterInfo"; }
        static bool MightContainPPtr() { return false; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.SetVersion(1);
            transfer.Transfer(index, "index");
            transfer.Transfer(uv, "uv");
            transfer.Transfer(vert, "vert");
            transfer.Transfer(width, "width");
            transfer.Transfer(flipped, "flipped");
            transfer.Align();
        }
    };

    struct OldFont
    {
        int version = 1;
        std::string name = "Old";
        std::int32_t asciiStartOffset = 0;
        float lineSpacing = 14.0F;
        std::int32_t convertCase = 0;
        std::vector<OldGlyphV1> glyphs;
        float pixelScale = 0.1F;
        bool gridFont = false;
        std::int32_t countX = 0, countY = 0;
        std::vector<std::pair<std::int32_t, float>> perCharacterKerning;
        float fontSize = 0.0F;

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.SetVersion(version);
            transfer.Transfer(name, "m_Name");
            transfer.Transfer(asciiStartOffset, "m_AsciiStartOffset");
            transfer.Transfer(lineSpacing, "m_LineSpacing");
            transfer.Transfer(convertCase, "m_ConvertCase");
            transfer.Transfer(glyphs, "m_CharacterRects");
            transfer.Transfer(pixelScale, "m_PixelScale");
            transfer.Transfer(gridFont, "m_GridFont");
            transfer.Align();
            if (gridFont)
            {
                transfer.Transfer(countX, "m_FontCountX");
                transfer.Transfer(countY, "m_FontCountY");
                transfer.Transfer(perCharacterKerning, "m_PerCharacterKerning");
            }
            transfer.Transfer(fontSize, "m_FontSize");
        }
    };
    void ReadOldFont(OldFont& stored, Font& font);
}
