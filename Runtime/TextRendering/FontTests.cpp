#include <UnitTest++/UnitTest++.h>
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/TextRendering/TextTestFixture.h"
#include "Runtime/Utilities/LogTestHelpers.h"

using TextRenderingPrivate::Font;

namespace
{
    int gRebuiltHookCalls = 0;
    void CountTextureRebuilt(Font&)
    {
        ++gRebuiltHookCalls;
    }
}

SUITE(FontTests)
{
    TEST_FIXTURE(TextFixture, Lookups_OverridesOnStaticFontLogOncePerCallAndAnswerAsOwnSize)
    {
        font->m_FontSize = 16;
        struct Case
        {
            int size;
            unsigned style;
            size_t logs;
        };
        const Case cases[] = {{16, 0, 0}, {0, 0, 0}, {12, 0, 1}, {0, 1, 1}, {600, 0, 1}};
        for (const Case& c : cases)
        {
            logtest::LogCapture log;
            CHECK_EQUAL(10.0F, font->GetCharacterAdvance('a', c.size, c.style));
            CHECK_EQUAL(c.logs, log.Count());
            if (c.logs != 0)
                CHECK(log.Text().find("Font size and style overrides are only supported for dynamic fonts.") != std::string::npos);
        }
    }

    TEST_FIXTURE(TextFixture, Lookups_StartOffsetCaseAndMissingGlyphs)
    {
        font->m_AsciiStartOffset = 32;
        font->m_CharacterRects.clear();
        Font::CharacterInfo first;
        first.index = 0;
        first.advance = 7.0F;
        font->m_CharacterRects.push_back(first);
        Font::CharacterInfo upperA;
        upperA.index = 'A' - 32;
        upperA.advance = 9.0F;
        font->m_CharacterRects.push_back(upperA);
        font->CacheRects();
        CHECK_EQUAL(0, font->GetGlyphNo(32));
        CHECK_EQUAL(7.0F, font->GetCharacterAdvance(32, 0, 0));
        // Below the offset the index wraps to the top of 32 bits and is missing.
        CHECK_EQUAL(-1, font->GetGlyphNo(31));
        CHECK_EQUAL(0.0F, font->GetCharacterAdvance(31, 0, 0));
        CHECK(!font->HasCharacterInTexture(31, 0, 0));
        CHECK(font->HasCharacterInTexture(32, 0, 0));

        font->m_ConvertCase = 1;
        CHECK_EQUAL(9.0F, font->GetCharacterAdvance('a', 0, 0));
        // Codes from 128 are not folded.
        CHECK_EQUAL(int(0xE1 - 32), font->GetGlyphNo(0xE1));
        CHECK_EQUAL(7.0F, font->GetTabWidth());
        font->m_AsciiStartOffset = 0;
        font->CacheRects();
        CHECK_EQUAL(0.0F, font->GetTabWidth());
    }

    TEST_FIXTURE(TextFixture, CacheRects_SortedTableKeepsFirstOfAKeyAndStampsUse)
    {
        Font::CharacterInfo wide;
        wide.index = 0x263A;
        wide.advance = 3.0F;
        font->m_CharacterRects.push_back(wide);
        wide.advance = 4.0F;
        font->m_CharacterRects.push_back(wide);
        font->CacheRects();
        CHECK_EQUAL(3.0F, font->GetCharacterAdvance(0x263A, 0, 0));
        AdvanceToFrame(3);
        CHECK(font->HasCharacterInTexture(0x263A, 0, 0));
        CHECK_EQUAL(3, font->GetUnicodeCharacterRects()[0].lastUsedInFrame);
    }

    TEST_FIXTURE(TextFixture, DynamicFont_EmptyNameListGetsArial)
    {
        Font* dynamic = NewTestObject<Font>(true);
        dynamic->m_ConvertCase = Font::kDynamicFont;
        logtest::LogCapture log;
        dynamic->AwakeFromLoad(kAwakeLoadedFromFile);
        CHECK(log.Text().find("Font does not contain font names!") != std::string::npos);
        REQUIRE CHECK_EQUAL(1u, dynamic->m_FontNames.size());
        CHECK_EQUAL(std::string("Arial"), std::string(dynamic->m_FontNames[0].c_str()));
    }

    TEST_FIXTURE(TextFixture, GridFontSizing_ColumnsOverTextureWidth)
    {
        Texture2D* texture = NewTestObject<Texture2D>(true);
        REQUIRE CHECK(texture->InitTexture(256, 128, kTexFormatAlpha8, 0));
        struct Case
        {
            bool withTexture;
            float scale;
        };
        const Case cases[] = {{true, 0.0625F}, {false, 1.0F}};
        for (const Case& c : cases)
        {
            Font* grid = NewTestObject<Font>(true);
            grid->m_PixelScale = -16.0F;
            grid->m_LineSpacing = 1.0F;
            if (c.withTexture)
                grid->m_Texture = texture;
            Font::CharacterInfo cell;
            cell.index = 1;
            cell.advance = 0.5F;
            grid->m_CharacterRects.push_back(cell);
            grid->AwakeFromLoad(kAwakeLoadedFromFile);
            CHECK_EQUAL(c.scale, grid->m_PixelScale);
            CHECK_EQUAL(1.0F / c.scale, grid->m_CharacterRects[0].vert.width);
            CHECK_EQUAL(-1.0F / c.scale, grid->m_CharacterRects[0].vert.height);
            CHECK_EQUAL(0.5F / c.scale, grid->m_CharacterRects[0].advance);
            CHECK_EQUAL(1.0F / c.scale, grid->m_LineSpacing);
        }
    }

    TEST_FIXTURE(TextFixture, Lookups_DynamicFontSizesUseTheSortedTable)
    {
        font->m_ConvertCase = Font::kDynamicFont;
        font->m_FontSize = 16;
        Font::CharacterInfo sized;
        sized.index = 'q';
        sized.size = 12;
        sized.advance = 6.0F;
        font->m_CharacterRects.push_back(sized);
        Font::CharacterInfo empty;
        empty.index = '!';
        empty.vert = Rectf(0, 0, 3, -3);
        font->m_CharacterRects.push_back(empty);
        font->CacheRects();
        logtest::LogCapture log;
        CHECK_EQUAL(10.0F, font->GetCharacterAdvance('a', 16, 0));
        CHECK_EQUAL(6.0F, font->GetCharacterAdvance('q', 12, 0));
        CHECK_EQUAL(0.0F, font->GetCharacterAdvance('a', 12, 0)); // rendered at the own size only
        CHECK(!font->HasCharacterInTexture('a', 12, 0));
        CHECK_EQUAL(0u, log.Count());
        // A slot with advance 0 counts as missing, yet shows its rectangles.
        CHECK(!font->HasCharacterInTexture('!', 0, 0));
        Rectf vert, uv;
        bool flipped = true;
        font->GetCharacterRenderInfo('!', vert, uv, flipped);
        CHECK(vert == Rectf(0, 0, 3, -3));
        CHECK(!flipped);
    }

    TEST_FIXTURE(TextFixture, AwakeFromLoad_DynamicFontTellsScriptsAndRebuildsMeshesByMode)
    {
        ScopedHook countRebuilds(TextRenderingPrivate::gFontTextureRebuiltHook, &CountTextureRebuilt);
        struct Case
        {
            AwakeFromLoadMode mode;
            int hookCalls;
            bool flushed;
        };
        const Case cases[] = {{kAwakeLoadedFromFile, 1, false}, {kAwakeDefault, 1, true}, {kAwakeCreatedByCode, 0, true}};
        for (const Case& c : cases)
        {
            Font* dynamic = NewTestObject<Font>(true);
            dynamic->m_ConvertCase = Font::kDynamicFont;
            dynamic->m_FontNames.push_back(NorvoStr("Sans"));
            const std::vector<std::uint16_t> units = Units("ab");
            TextRenderingPrivate::TextMeshGenerator::Get(units.data(), 2, font, 0, 0, 0, 4, 1, false, false,
                                                         ColorRGBA32(255, 255, 255, 255), 1, 0, 0);
            gRebuiltHookCalls = 0;
            dynamic->AwakeFromLoad(c.mode);
            CHECK_EQUAL(c.hookCalls, gRebuiltHookCalls);
            CHECK_EQUAL(c.flushed ? 0u : 1u, TextRenderingPrivate::TextMeshGenerator::GetCachedCount());
            TextRenderingPrivate::TextMeshGenerator::Flush();
        }
    }
}
