#pragma once
// FreeType's own grey bitmap of one glyph of a font file at a pixel size,
// unhinted: what drawn text is compared against.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <cstdint>
#include <vector>

namespace freetypeoracle
{
    struct OracleGlyph
    {
        int width = 0, rows = 0;
        // Row 0 is the glyph's top.
        std::vector<std::uint8_t> coverage;
    };

    inline bool RenderWithFreeType(const char* fontPath, unsigned int character, int size, OracleGlyph& glyph)
    {
        FT_Library library = nullptr;
        if (FT_Init_FreeType(&library) != 0)
            return false;
        FT_Face face = nullptr;
        bool ok = FT_New_Face(library, fontPath, 0, &face) == 0 && FT_Set_Char_Size(face, 0, FT_F26Dot6(size * 64), 72, 72) == 0 &&
                  FT_Load_Char(face, character, FT_LOAD_NO_HINTING) == 0 &&
                  FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) == 0;
        if (ok)
        {
            const FT_Bitmap& bitmap = face->glyph->bitmap;
            glyph.width = int(bitmap.width);
            glyph.rows = int(bitmap.rows);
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
}
