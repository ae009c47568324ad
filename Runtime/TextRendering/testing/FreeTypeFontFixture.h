#pragma once
// A dynamic font over Liberation Sans, with the system font folders, the
// user's home, fontconfig and the preferences pointed at empty temporary
// folders so no test sees the machine's own fonts or settings.
#include "Runtime/TextRendering/DynamicFontData.h"
#include "Runtime/TextRendering/TextTestFixture.h"
#include "Runtime/TextRendering/testing/TestSystemFonts.h"
#include "Runtime/Utilities/FileVFS.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <filesystem>
#include <string>

struct FreeTypeFontFixture : TextFixture, TestSystemFonts
{
    static constexpr const char* kRegularPath = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
    static constexpr const char* kBoldPath = "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf";
    // Chinese, Japanese and Korean ideographs: fonts-wqy-microhei, which the
    // project's dependencies install.
    static constexpr const char* kCJKPath = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

    FreeTypeFontFixture()
    {
        dynamicFont = NewTestObject<TextRenderingPrivate::Font>(true);
        dynamicFont->m_ConvertCase = TextRenderingPrivate::Font::kDynamicFont;
        dynamicFont->m_FontSize = 16;
    }

    // Embeds a font file as the dynamic font's data and loads its faces.
    void Embed(TextRenderingPrivate::Font& target, const char* path)
    {
        ReadBufferFromFile(target.m_FontData, path);
        target.SetupDynamicFont();
    }

    // Puts a copy of a font file at a path below the fake system root.
    void InstallSystemFont(const char* source, const std::string& relative)
    {
        const std::filesystem::path destination = std::filesystem::path(systemRoot.Path()) / relative;
        std::filesystem::create_directories(destination.parent_path());
        std::filesystem::copy_file(source, destination);
    }

    struct Glyph
    {
        const std::uint8_t* image = nullptr;
        unsigned int width = 0, rows = 0, pitch = 0;
        Rectf vert;
        float advance = -1.0F;
        dynamic_array<std::uint8_t> pixels{kMemTempAlloc};
    };
    void Render(Glyph& glyph, unsigned int character, int size, unsigned int style = 0, float scale = 1.0F)
    {
        glyph.image = dynamicFont->GetCharacterBitmap(glyph.width, glyph.rows, glyph.pitch, glyph.vert, glyph.advance, character,
                                                      size, scale, style, glyph.pixels);
    }

    logtest::ScopedConfigHome configHome;
    TextRenderingPrivate::Font* dynamicFont;
};
