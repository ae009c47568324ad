/*
 * Builds fonts for tests in three ways: by filling a live Font's tables directly, by writing a
 * StoredFontV4 out as bytes, and by reading an OldFont record into a Font. The byte path keeps its
 * state in one growing buffer and appends each value at the end, so the order of the Put calls is
 * the file layout. Padding is measured from the start of that buffer.
 */
#include "Runtime/TextRendering/testing/FontTestBuilder.h"

#include "Runtime/Serialize/testing/ReadStoredFormSafely.h"
#include <cstring>

namespace FontTestBuilder
{
    namespace
    {
        struct FontByteWriter
        {
            dynamic_array<std::uint8_t> bytes{kMemTempAlloc};

            // T decides how many bytes are written, so changing a field's type in StoredFontV4
            // changes the layout. Sizes are cast to int32_t because a size_t would take eight
            // bytes on a 64-bit build.
            template<class T>
            void Put(T value)
            {
                std::uint8_t raw[sizeof(T)];
                std::memcpy(raw, &value, sizeof(T));
                for (std::uint8_t b : raw)
                    bytes.push_back(b);
            }
            void Align()
            {
                while (bytes.size() % 4 != 0)
                    bytes.push_back(0);
            }
            // "Stored" gives a 4-byte length of 6, six characters and two zeros, 12 bytes in all;
            // the length does not count the padding.
            void PutString(const std::string& text)
            {
                Put(std::int32_t(text.size()));
                for (char c : text)
                    bytes.push_back(std::uint8_t(c));
                Align();
            }
            void PutRect(const Rectf& r)
            {
                Put(r.x);
                Put(r.y);
                Put(r.width);
                Put(r.height);
            }
            void PutNullPointer()
            {
                Put(std::int32_t(0));
                Put(std::int64_t(0));
            }
        };
    }

    void FillFixtureFont(Font& font)
    {
        font.m_FontSize = 10;
        font.m_LineSpacing = 10.0F;
        font.m_Ascent = 8.0F;
        font.m_CharacterRects.clear();
        Font::CharacterInfo space;
        space.index = ' ';
        space.advance = 5.0F;
        font.m_CharacterRects.push_back(space);
        // The range also spans the six codes 91 to 96 between 'Z' and 'a'; skipping them leaves 52
        // letters, stored after the space in ascending code order.
        for (unsigned code = 'A'; code <= 'z'; ++code)
        {
            if (code > 'Z' && code < 'a')
                continue;
            Font::CharacterInfo glyph;
            glyph.index = code;
            glyph.advance = 10.0F;
            glyph.vert = Rectf(0.0F, 0.0F, 10.0F, -10.0F);
            glyph.uv = Rectf(float(code) / 256.0F, 0.0F, 0.03125F, 0.5F);
            font.m_CharacterRects.push_back(glyph);
        }
        font.m_KerningValues.clear();
        font.m_KerningValues.push_back(std::make_pair(Font::KerningPair('A', 'V'), -2.0F));
        font.CacheRects();
    }

    dynamic_array<std::uint8_t> WriteStoredFont(const StoredFontV4& font)
    {
        FontByteWriter w;
        w.PutString(font.name);
        w.Put(font.asciiStartOffset);
        w.Put(font.tracking);
        w.Put(font.lineSpacing);
        w.Put(font.characterSpacing);
        w.Put(font.characterPadding);
        w.Put(font.convertCase);
        w.PutNullPointer();
        w.Put(std::int32_t(font.glyphs.size()));
        for (const StoredGlyph& glyph : font.glyphs)
        {
            w.Put(glyph.index);
            w.PutRect(glyph.uv);
            w.PutRect(glyph.vert);
            w.Put(glyph.advance);
            // One byte at offset 40 of the glyph record, which Align then rounds up to 44.
            w.Put(std::uint8_t(glyph.flipped ? 1 : 0));
            w.Align();
        }
        w.PutNullPointer();
        w.Put(std::int32_t(font.kerning.size()));
        for (const auto& pair : font.kerning)
        {
            w.Put(pair.first.first);
            w.Put(pair.first.second);
            w.Put(pair.second);
        }
        w.Put(font.pixelScale);
        w.Align();
        w.Put(std::int32_t(font.fontData.size()));
        for (std::uint8_t b : font.fontData)
            w.bytes.push_back(b);
        w.Align();
        w.Put(font.fontSize);
        w.Put(font.ascent);
        w.Put(font.defaultStyle);
        w.Put(std::int32_t(font.fontNames.size()));
        for (const std::string& name : font.fontNames)
            w.PutString(name);
        // The count goes first and that many 12-byte null references follow; a count of 0 writes
        // none.
        w.Put(font.fallbackCount);
        for (int i = 0; i < font.fallbackCount; ++i)
            w.PutNullPointer();
        w.Align();
        w.Put(font.renderingMode);
        return w.bytes;
    }

    void ReadOldFont(OldFont& stored, Font& font)
    {
        ReadStoredFormSafely(stored, "Font", font);
    }
}
