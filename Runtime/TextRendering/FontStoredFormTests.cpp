#include <UnitTest++/UnitTest++.h>
#include "Runtime/Serialize/ObjectTransferUtility.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacheReader.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/TextRendering/TextTestFixture.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TypeTree.h"
#include <cstring>
#include <string>

using TextRenderingPrivate::Font;
using namespace FontTestBuilder;

namespace
{
    void ReadFontBytes(const dynamic_array<std::uint8_t>& bytes, Font& font)
    {
        MemoryCacheReader source(bytes);
        StreamedBinaryRead<false> read;
        read.Init(kNoTransferInstructionFlags, kMemTempAlloc).InitRead(source, 0, bytes.size());
        font.Transfer(read);
        read.GetCachedReader().End();
    }

    std::string FontTreeText(Font& font, TypeTree& tree)
    {
        ProxyTransfer proxy(tree, kNoTransferInstructionFlags, &font, int(sizeof(Font)));
        proxy.BeginTransfer("Base", "Font", reinterpret_cast<char*>(&font), kNoTransferFlags);
        font.Transfer(proxy);
        proxy.EndTransfer();
        std::string text;
        tree.Root().DebugPrint(text);
        return text;
    }

    TypeTreeIterator FontField(const TypeTreeIterator& root, const char* name)
    {
        for (TypeTreeIterator child = root.Children(); !child.IsNull(); child = child.Next())
            if (std::string(child.Name().c_str()) == name)
                return child;
        return TypeTreeIterator();
    }
}

SUITE(FontStoredFormTests)
{
    TEST_FIXTURE(TextFixture, StaticFont_FileLayoutReadsAndWritesBackByteForByte)
    {
        StoredFontV4 stored;
        stored.fontSize = 12.9F;
        StoredGlyph glyph;
        glyph.index = 65;
        glyph.uv = Rectf(0.25F, 0.5F, 0.125F, 0.25F);
        glyph.vert = Rectf(1, -2, 8, -9);
        glyph.advance = 9.0F;
        glyph.flipped = true;
        stored.glyphs.push_back(glyph);
        stored.kerning.push_back(std::make_pair(std::make_pair(std::uint16_t(65), std::uint16_t(86)), -1.5F));
        const dynamic_array<std::uint8_t> bytes = WriteStoredFont(stored);

        Font* loaded = NewTestObject<Font>(true);
        ReadFontBytes(bytes, *loaded);
        CHECK_EQUAL(12, loaded->m_FontSize);
        REQUIRE CHECK_EQUAL(1u, loaded->m_CharacterRects.size());
        const Font::CharacterInfo& info = loaded->m_CharacterRects[0];
        CHECK_EQUAL(65u, info.index);
        CHECK(info.uv == glyph.uv && info.vert == glyph.vert && info.flipped);
        CHECK_EQUAL(9.0F, info.advance);
        CHECK_EQUAL(0, info.size + int(info.style) + info.lastUsedInFrame);
        REQUIRE CHECK_EQUAL(1u, loaded->m_KerningValues.size());
        CHECK_EQUAL(-1.5F, loaded->m_KerningValues[0].second);

        // Written back, 12 is stored as 12.0; everything else is as read.
        dynamic_array<std::uint8_t> again(kMemTempAlloc);
        WriteTypeToVector(*loaded, &again, kNoTransferInstructionFlags);
        stored.fontSize = 12.0F;
        const dynamic_array<std::uint8_t> expected = WriteStoredFont(stored);
        REQUIRE CHECK_EQUAL(expected.size(), again.size());
        CHECK(std::memcmp(expected.data(), again.data(), expected.size()) == 0);
    }

    TEST_FIXTURE(TextFixture, DynamicFont_RoundTripKeepsNamesDataAndDropsGlyphs)
    {
        StoredFontV4 stored;
        stored.convertCase = Font::kDynamicFont;
        stored.glyphs.resize(3);
        stored.fontData = {1, 2, 3, 4, 5};
        stored.fontNames = {"Liberation Sans", "Arial"};
        stored.fallbackCount = 2;
        stored.fontSize = 14.0F;
        stored.ascent = 11.5F;
        Font* loaded = NewTestObject<Font>(true);
        ReadFontBytes(WriteStoredFont(stored), *loaded);
        CHECK(loaded->IsDynamic());
        CHECK(loaded->m_CharacterRects.empty());
        CHECK_EQUAL(5u, loaded->m_FontData.size());
        REQUIRE CHECK_EQUAL(2u, loaded->m_FontNames.size());
        CHECK_EQUAL(std::string("Liberation Sans"), std::string(loaded->m_FontNames[0].c_str()));
        CHECK_EQUAL(2u, loaded->m_FallbackFonts.size());
        CHECK_EQUAL(14, loaded->m_FontSize);
        CHECK_EQUAL(11.5F, loaded->m_Ascent);

        // A rendered glyph list is never stored.
        loaded->m_CharacterRects.resize(4);
        dynamic_array<std::uint8_t> again(kMemTempAlloc);
        WriteTypeToVector(*loaded, &again, kNoTransferInstructionFlags);
        stored.glyphs.clear();
        const dynamic_array<std::uint8_t> expected = WriteStoredFont(stored);
        REQUIRE CHECK_EQUAL(expected.size(), again.size());
        CHECK(std::memcmp(expected.data(), again.data(), expected.size()) == 0);
    }

    TEST_FIXTURE(TextFixture, VersionOne_LineSpacingGainsOneAndAdvanceIsQuadWidth)
    {
        OldFont stored;
        stored.version = 1;
        stored.lineSpacing = 14.0F;
        OldGlyphV1 glyph;
        glyph.vert = Rectf(0, 0, 7, -7);
        glyph.width = 3.0F;
        stored.glyphs.push_back(glyph);
        Font* loaded = NewTestObject<Font>(true);
        ReadOldFont(stored, *loaded);
        CHECK_EQUAL(15.0F, loaded->m_LineSpacing);
        REQUIRE CHECK_EQUAL(1u, loaded->m_CharacterRects.size());
        CHECK_EQUAL(7.0F, loaded->m_CharacterRects[0].advance);
    }

    TEST_FIXTURE(TextFixture, VersionThreeGridFont_CellsBecomeGlyphs)
    {
        OldFont stored;
        stored.version = 3;
        stored.asciiStartOffset = 32;
        stored.gridFont = true;
        stored.countX = 16;
        stored.countY = 8;
        stored.perCharacterKerning = {{65, 0.25F}, {65, 0.5F}, {20, 9.0F}};
        Font* loaded = NewTestObject<Font>(true);
        ReadOldFont(stored, *loaded);
        CHECK_EQUAL(-16.0F, loaded->m_PixelScale);
        REQUIRE CHECK_EQUAL(128u, loaded->m_CharacterRects.size());
        const Font::CharacterInfo& g33 = loaded->m_CharacterRects[33];
        CHECK_EQUAL(33u, g33.index);
        CHECK_EQUAL(0.5F, g33.advance);
        CHECK_CLOSE(0.0625F, g33.uv.x, 1e-6F);
        CHECK_CLOSE(0.625F, g33.uv.y, 1e-6F);
        CHECK_CLOSE(0.0625F, g33.uv.width, 1e-6F);
        CHECK_CLOSE(0.125F, g33.uv.height, 1e-6F);
        const Font::CharacterInfo& g0 = loaded->m_CharacterRects[0];
        CHECK_EQUAL(1.0F, g0.advance);
        CHECK(g0.uv == Rectf(0.0F, 0.875F, 0.0625F, 0.125F));
        CHECK(g0.vert == Rectf(0, 0, 1, -1));
    }

    TEST_FIXTURE(TextFixture, VersionThreeGridFont_CellCountsOutsideTheCodeRangeMakeNoGlyphs)
    {
        struct Case
        {
            bool grid;
            std::int32_t cx, cy;
            float pixelScale;
            size_t logs;
        };
        // 65536 cells fit; 2^31 x 4 would overflow 32 bits; negatives make no cells.
        const Case cases[] = {{false, 16, 8, 0.1F, 0}, {true, 0, 8, -0.0F, 0}, {true, -4, -4, 4.0F, 0},
                              {true, 65536, 2, -65536.0F, 1}, {true, 0x40000000, 4, -1073741824.0F, 1}};
        for (const Case& c : cases)
        {
            OldFont stored;
            stored.version = 3;
            stored.gridFont = c.grid;
            stored.countX = c.cx;
            stored.countY = c.cy;
            Font* loaded = NewTestObject<Font>(true);
            logtest::LogCapture log;
            ReadOldFont(stored, *loaded);
            CHECK(loaded->m_CharacterRects.empty());
            CHECK_EQUAL(c.pixelScale, loaded->m_PixelScale);
            CHECK_EQUAL(c.logs, log.Count());
        }
        OldFont full;
        full.version = 3;
        full.gridFont = true;
        full.countX = 256;
        full.countY = 256;
        Font* loaded = NewTestObject<Font>(true);
        ReadOldFont(full, *loaded);
        CHECK_EQUAL(65536u, loaded->m_CharacterRects.size());
    }

    TEST_FIXTURE(TextFixture, TypeTree_SameForBothKindsWithVersionsAndHiddenFields)
    {
        Font* dynamic = NewTestObject<Font>(true);
        dynamic->m_ConvertCase = Font::kDynamicFont;
        TypeTree staticTree(kMemTempAlloc), dynamicTree(kMemTempAlloc);
        const std::string staticText = FontTreeText(*font, staticTree);
        CHECK_EQUAL(staticText, FontTreeText(*dynamic, dynamicTree));
        const TypeTreeIterator root = staticTree.Root();
        CHECK_EQUAL(4, int(root->m_Version));
        struct Case
        {
            const char* field;
            const char* type;
            bool hidden;
        };
        const Case cases[] = {{"m_AsciiStartOffset", "int", false}, {"m_CharacterRects", "vector", false},
                              {"m_Texture", "PPtr<Texture>", true}, {"m_KerningValues", "map", true},
                              {"m_FontSize", "float", true}, {"m_DefaultStyle", "unsigned int", true},
                              {"m_FontRenderingMode", "int", false}};
        for (const Case& c : cases)
        {
            const TypeTreeIterator field = FontField(root, c.field);
            REQUIRE CHECK(!field.IsNull());
            CHECK_EQUAL(std::string(c.type), std::string(field.Type().c_str()));
            CHECK_EQUAL(c.hidden, (field->m_MetaFlag & kMetaHidden) != 0);
        }
        CHECK(staticText.find("CharacterInfo") != std::string::npos);
    }

    TEST_FIXTURE(TextFixture, DamagedGlyphCount_ReadsNoMoreThanTheBytesHold)
    {
        StoredFontV4 stored;
        stored.glyphs.resize(2);
        dynamic_array<std::uint8_t> bytes = WriteStoredFont(stored);
        // The glyph count follows the name (4 + 8 bytes), six words and the material pointer (12 bytes).
        const size_t countAt = 12 + 6 * 4 + 12;
        std::int32_t count = 0;
        std::memcpy(&count, bytes.data() + countAt, 4);
        REQUIRE CHECK_EQUAL(2, count);
        const std::int32_t huge = 0x10000000;
        std::memcpy(bytes.data() + countAt, &huge, 4);
        Font* loaded = NewTestObject<Font>(true);
        logtest::LogCapture log;
        ReadFontBytes(bytes, *loaded);
        CHECK(loaded->m_CharacterRects.size() * 44 <= bytes.size());
    }
}
