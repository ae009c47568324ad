#pragma once
// FreeType's own grey bitmap of one glyph of a font file at a pixel size,
// unhinted unless asked: what drawn text is compared against; and the
// dynamic font that draws that text.
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/Utilities/FileVFS.h"
#include <ft2build.h>
#include FT_FREETYPE_H
#include <cstdint>
#include <vector>

namespace freetypeoracle
{
    struct OracleGlyph
    {
        int width = 0, rows = 0;
        // Where FreeType places the bitmap, and the advance in whole
        // pixels, rounded half up.
        int left = 0, top = 0;
        long advance = 0;
        // Row 0 is the glyph's top.
        std::vector<std::uint8_t> coverage;
    };

    // The transform the synthetic styles set (a wider x for bold, a slant
    // for italic) and the load flags.
    struct OracleStyle
    {
        bool bold = false;
        bool italic = false;
        FT_Int32 loadFlags = FT_LOAD_NO_HINTING;
    };

    inline bool RenderWithFreeType(const char* fontPath, unsigned int character, int size, OracleGlyph& glyph,
                                   int faceIndex = 0, const OracleStyle& style = OracleStyle())
    {
        FT_Library library = nullptr;
        if (FT_Init_FreeType(&library) != 0)
            return false;
        FT_Face face = nullptr;
        bool ok = FT_New_Face(library, fontPath, faceIndex, &face) == 0;
        if (ok && (style.bold || style.italic))
        {
            FT_Matrix matrix{style.bold ? 0x14000 : 0x10000, style.italic ? 0x4000 : 0, 0, 0x10000};
            FT_Set_Transform(face, &matrix, nullptr);
        }
        ok = ok && FT_Set_Char_Size(face, 0, FT_F26Dot6(size * 64), 72, 72) == 0 &&
             FT_Load_Char(face, character, style.loadFlags) == 0 &&
             FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) == 0;
        if (ok)
        {
            const FT_Bitmap& bitmap = face->glyph->bitmap;
            glyph.width = int(bitmap.width);
            glyph.rows = int(bitmap.rows);
            glyph.left = face->glyph->bitmap_left;
            glyph.top = face->glyph->bitmap_top;
            glyph.advance = (face->glyph->metrics.horiAdvance + 32) >> 6;
            glyph.coverage.resize(size_t(glyph.width) * size_t(glyph.rows));
            for (int y = 0; y < glyph.rows; ++y)
                for (int x = 0; x < glyph.width; ++x)
                    glyph.coverage[size_t(y) * glyph.width + x] = bitmap.buffer[y * bitmap.pitch + x];
        }
        if (face != nullptr)
            FT_Done_Face(face);
        FT_Done_FreeType(library);
        return ok;
    }

    // Makes `font` a dynamic font over a font file at a size, its glyphs
    // cached in `atlas`. Texels one to one with pixels: nearest sampling
    // reads each glyph texel as it was uploaded (bilinear reads come out
    // smeared by about half a texel on the software renderer).
    inline bool SetupDynamicFontWithNearestAtlas(TextRenderingPrivate::Font& font, Texture2D& atlas, const char* fontPath, int size)
    {
        font.m_ConvertCase = TextRenderingPrivate::Font::kDynamicFont;
        font.m_FontSize = size;
        if (!ReadBufferFromFile(font.m_FontData, fontPath))
            return false;
        font.SetupDynamicFont();
        font.m_Texture = &atlas;
        if (!font.ResetCachedTexture())
            return false;
        atlas.SetFilterMode(kTexFilterNearest);
        return true;
    }
}
