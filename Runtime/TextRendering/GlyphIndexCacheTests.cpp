#include <UnitTest++/UnitTest++.h>
#include "Runtime/TextRendering/DynamicFontData.h"
#include "Runtime/TextRendering/GlyphIndexCache.h"
#include "Runtime/TextRendering/testing/FreeTypeFontFixture.h"
#include <cstdint>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

using TextRenderingPrivate::GlyphIndexCache;

namespace GlyphIndexCacheTestsDetail
{
    struct OpenFace
    {
        explicit OpenFace(const char* path)
        {
            if (FT_New_Face(TextRenderingPrivate::GetFreeTypeLibrary(), path, 0, &face) != 0)
                face = nullptr;
        }
        ~OpenFace()
        {
            if (face != nullptr)
                FT_Done_Face(face);
        }
        FT_Face face = nullptr;
    };
}

SUITE(GlyphIndexCacheTests)
{
    using namespace GlyphIndexCacheTestsDetail;

    // Every answer is the face's own, asked in an order that meets each way
    // an entry could answer for another: two faces whose numbers differ,
    // codes that share an entry, codes a face has no glyph for, and asks
    // again after a clear.
    TEST(Answers_AreTheFacesOwnWhateverWasAskedBefore)
    {
        const OpenFace latin(FreeTypeFontFixture::kRegularPath);
        const OpenFace ideographs(FreeTypeFontFixture::kCJKPath);
        REQUIRE CHECK(latin.face != nullptr && ideographs.face != nullptr);
        REQUIRE CHECK(FT_Get_Char_Index(latin.face, 0x416) != FT_Get_Char_Index(ideographs.face, 0x416));

        struct Ask
        {
            FT_Face face;
            unsigned int code;
        };
        const std::vector<Ask> asks{
            {latin.face, 0x416},       {ideographs.face, 0x416},    {latin.face, 0x416},
            {latin.face, 'A'},         {latin.face, 'A' + 256},     {latin.face, 'A'},    // one entry for both codes
            {latin.face, 0x4E2D},      {ideographs.face, 0x4E2D},   {latin.face, 0x4E2D}, // no glyph, then one
            {latin.face, 0},           {ideographs.face, 0x10FFFF}, {latin.face, 'g'},
            {ideographs.face, 0x20AC}, {latin.face, 0x20AC},        {latin.face, 'g' + 512},
        };
        GlyphIndexCache cache;
        for (int round = 0; round < 2; ++round)
        {
            for (const Ask& ask : asks)
                CHECK_EQUAL(unsigned(FT_Get_Char_Index(ask.face, ask.code)), cache.Get(ask.face, ask.code));
            cache.Clear();
        }
    }
}
