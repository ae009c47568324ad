// Caching 600 glyphs (200 characters at 3 sizes) into a fresh dynamic-font
// atlas on the null device, against FreeType's own load and render loop of
// the same glyphs from the same face.
#include "Benchmarks/BenchLine.h"
#include "Benchmarks/RoundComparison.h"
#include "Runtime/BaseClasses/ClassRegistration/ObjectModelStartup.h"
#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/testing/BuiltinFontResources.h"
#include "Runtime/TextRendering/TextFormatting.h"
#include "Runtime/Utilities/FileVFS.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include <cstdint>
#include <cstdio>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

using TextRenderingPrivate::Font;

namespace
{
    const int kGlyphBenchSizes[] = {12, 16, 24};
    const int kGlyphBenchCharacters = 200;
}

int main()
{
    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
    InitializeObjectModel();
    GfxDeviceNull device;
    ScopedGfxDeviceForTests scope(&device, &device);
    // Set once the scope has put the null device in place. The limit of 4096 leaves ample room
    // above the 1024 × 1024 atlas that each round asks for.
    GetGraphicsCaps().maxTextureSize = 4096;

    dynamic_array<std::uint8_t> data(kMemTempAlloc);
    // Without the font file the run prints a skip line and still exits with 0, so a missing
    // resource does not count as a failure.
    if (!ReadBufferFromFile(data, GetBuiltinFontSourcePath()))
    {
        PrintBenchSkipped("glyph-atlas", "no %s", GetBuiltinFontSourcePath());
        return 0;
    }

    FT_Library library = nullptr;
    FT_Init_FreeType(&library);
    FT_Face face = nullptr;
    // FreeType reads from this memory without copying it, so `data` must stay alive and unmoved
    // until FT_Done_Face.
    FT_New_Memory_Face(library, data.data(), FT_Long(data.size()), 0, &face);

    // The first characters from '!' on that the face draws.
    std::vector<std::uint16_t> text;
    // The bound of 0x10000 keeps each code within the 16 bits it is stored in. A face that maps
    // fewer than 200 characters simply gives a shorter text, which both sides then share.
    for (unsigned int code = 33; text.size() < size_t(kGlyphBenchCharacters) && code < 0x10000; ++code)
    {
        // Index 0 is FreeType's answer for a character the face has no glyph for.
        if (FT_Get_Char_Index(face, code) != 0)
            text.push_back(std::uint16_t(code));
    }

    Font* font = CreateObjectFromCode<Font>(kAwakeCreatedByCode);
    Texture2D* texture = CreateObjectFromCode<Texture2D>(kAwakeCreatedByCode);
    font->m_ConvertCase = Font::kDynamicFont;
    font->m_FontSize = 16;
    font->m_FontData = data;
    font->m_Texture = texture;
    // Called last, once the mode, size, font bytes and texture it sets up from are in place.
    font->SetupDynamicFont();

    volatile size_t sink = 0;
    const std::vector<TextRenderingPrivate::TextFormatChange> noChanges;
    BenchCandidate ours{[&] {
        // Each pass resets the atlas first. Otherwise later passes would find the glyphs already
        // cached and time lookups instead of rendering.
        font->SetTexSizeForTests(1024, 1024);
        font->ResetCachedTexture();
        for (int size : kGlyphBenchSizes)
            font->CacheFontForText(text.data(), int(text.size()), size, 1.0F, 0, noChanges);
        sink = sink + font->m_CharacterRects.size();
    }};
    BenchCandidate peer{[&] {
        for (int size : kGlyphBenchSizes)
        {
            // Sizes are in 1/64 point and 72 dpi makes a point one pixel, so 12 is passed as 768
            // and gives 12 pixels. The width of 0 means the same as the height.
            FT_Set_Char_Size(face, 0, size * 64, 72, 72);
            for (std::uint16_t code : text)
            {
                // Rendering works on the glyph slot that the load has just filled, so it runs only
                // if the load succeeded.
                if (FT_Load_Glyph(face, FT_Get_Char_Index(face, code), FT_LOAD_NO_HINTING) == 0 &&
                    FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) == 0)
                    sink = sink + face->glyph->bitmap.rows;
            }
        }
    }};
    MeasureRounds(15, ours, peer);
    ReportRounds("glyph-atlas-600", ours, "freetype", peer);

    // Teardown goes from user to used: the font before its texture, and the face before the
    // library, because FT_Done_FreeType also frees any face still open.
    DestroySingleObject(font);
    DestroySingleObject(texture);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return 0;
}
