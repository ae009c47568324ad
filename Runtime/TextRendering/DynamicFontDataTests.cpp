/*
 * Takes a dynamic font from a font file to finished glyph pixels and checks the outcome against
 * known metrics, a second rendering or FreeType's own output. A typical test embeds a file into
 * the fixture's font, which opens the faces and records the family name, then renders a character
 * into a Glyph holding image, size, quad and advance. Others query the face lookup directly or
 * install fonts under a temporary system root. Several render in a deliberate order, because the
 * open face, a reused pixel buffer, the cached anti-aliasing threshold and the remembered glyph
 * numbers all outlive a single glyph.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/TextRendering/DynamicFontData.h"

#include "Platform/Foundation/PreferencesStore.h"
#include "Runtime/TextRendering/GetFontsManager.h"
#include "Runtime/TextRendering/testing/FreeTypeFontFixture.h"
#include "Runtime/TextRendering/testing/FreeTypeGlyphOracle.h"
#include <algorithm>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

using namespace TextRenderingPrivate;

namespace
{
    // True when no pixel lies strictly between 0 and 255. It also holds for an empty buffer and
    // for an all-zero one, so callers check separately that an image exists and that some pixel is
    // set.
    bool DynamicGlyphIsTwoLevel(const dynamic_array<std::uint8_t>& pixels)
    {
        return std::all_of(pixels.begin(), pixels.end(), [](std::uint8_t v) { return v == 0 || v == 255; });
    }
}

SUITE(DynamicFontDataTests)
{
    TEST_FIXTURE(FreeTypeFontFixture, EmbeddedFace_PutsFamilyFirstAndFillsMetrics)
    {
        // A name is present before loading, so the test can tell a family name put in front from
        // one appended or one that replaces the list.
        dynamicFont->m_FontNames.push_back(NorvoStr("Custom"));
        Embed(*dynamicFont, kRegularPath);
        // REQUIRE ends the test when its check fails, which keeps the next line from indexing a
        // list that came out empty.
        REQUIRE CHECK_EQUAL(2u, dynamicFont->m_FontNames.size());
        CHECK_EQUAL("Liberation Sans", std::string(dynamicFont->m_FontNames[0].c_str()));
        // Liberation Sans: ascender 1854, line height 2355 of 2048 units.
        CHECK_CLOSE(16.0F * 1854.0F / 2048.0F, dynamicFont->m_Ascent, 0.01F);
        // Font units scale by size over units per em: 16 * 2355 / 2048 is about 18.40, and the
        // ascent above is about 14.48. The tolerance of 0.01 rejects metrics rounded to whole
        // pixels.
        CHECK_CLOSE(16.0F * 2355.0F / 2048.0F, dynamicFont->m_LineSpacing, 0.01F);
    }

    // A font whose one file is bold must still answer requests for its plain style, or text in the
    // default style would find no face. No system font is installed here, so the faces come from
    // the embedded file.
    TEST_FIXTURE(FreeTypeFontFixture, EmbeddedBoldFace_IsFoundUnderBoldAndPlain)
    {
        Embed(*dynamicFont, kBoldPath);
        DynamicFontData& data = *dynamicFont->m_DynamicFontData;
        FT_Face bold = data.GetFaceForFontRef(FontRef("Liberation Sans", kFontStyleBold), dynamicFont->m_FallbackFonts);
        FT_Face plain = data.GetFaceForFontRef(FontRef("Liberation Sans", 0), dynamicFont->m_FallbackFonts);
        CHECK(bold != nullptr);
        CHECK(plain != nullptr);
        // The plain entry is a face of its own and not a second reference to the bold one.
        CHECK(bold != plain);
        // A style that was not registered gives null; the lookup by reference does not settle for
        // the nearest style.
        CHECK(data.GetFaceForFontRef(FontRef("Liberation Sans", kFontStyleItalic), dynamicFont->m_FallbackFonts) == nullptr);
    }

    // A batch destroys a font in two steps: this thread's clean-up, then the
    // destructor on the batch-delete thread. FreeType allows no two threads in
    // one library at once, so the faces close in the first step.
    TEST_FIXTURE(FreeTypeFontFixture, BatchDestroyedFont_ClosesItsFacesOnTheMainThreadStep)
    {
        // Destroyed by hand through the two steps below, so the test can look at the font between
        // them.
        TextRenderingPrivate::Font* unloaded = NewTestObject<TextRenderingPrivate::Font>(false);
        unloaded->m_ConvertCase = TextRenderingPrivate::Font::kDynamicFont;
        unloaded->m_FontSize = 16;
        Embed(*unloaded, kRegularPath);
        REQUIRE CHECK(unloaded->m_DynamicFontData->HasFaces());
        {
            // The lock is held for the first step alone; the scope ends before the second step
            // runs.
            ObjectCreationLock lock;
            delete_object_internal_step1(unloaded);
        }
        // Must be read between the steps: the font data object still exists but has already given
        // up its faces. After the second step the font is gone and this pointer may not be
        // followed.
        CHECK(!unloaded->m_DynamicFontData->HasFaces());
        delete_object_internal_step2(unloaded);
    }

    // Data that FreeType cannot open is reported in the log and leaves the font usable as an
    // object, with nothing to draw.
    TEST_FIXTURE(FreeTypeFontFixture, BadEmbeddedData_LogsAndLoadsNoFace)
    {
        const std::uint8_t junk[] = {1, 2, 3, 4, 5, 6, 7, 8};
        dynamicFont->m_FontData.assign(junk, junk + sizeof(junk));
        dynamicFont->m_FontNames.push_back(NorvoStr("Nothing Here"));
        // The capture has to exist before the set-up call, since that call writes the message
        // looked for.
        logtest::LogCapture log;
        dynamicFont->SetupDynamicFont();
        CHECK(log.Text().find("Failed to load font from memory") != std::string::npos);
        // A failed load puts no family name in front, so the single name given above is still
        // alone.
        CHECK_EQUAL(1u, dynamicFont->m_FontNames.size());
        Glyph glyph;
        Render(glyph, 'H', 16);
        CHECK(glyph.image == nullptr);
        // An advance of -1 marks a character for which no face was found. A space also has no
        // image, but its advance is positive, so the image alone cannot tell the two apart.
        CHECK_EQUAL(-1.0F, glyph.advance);
    }

    // Bold is synthesized by widening only when the face found is not bold already; applied to a
    // bold file too, it would thicken the glyph twice.
    TEST_FIXTURE(FreeTypeFontFixture, SyntheticBold_WidensRegularFaceOnly)
    {
        struct Case
        {
            const char* path;
            float expectedRatio;
        };
        // With the tolerance of 0.04 the regular file must widen by 1.21 to 1.29 and the bold file
        // stay within 0.96 to 1.04. At size 64 a rounding error of one pixel in a width of 40
        // moves the ratio by 0.025, which still fits.
        const Case cases[] = {{kRegularPath, 1.25F}, {kBoldPath, 1.0F}};
        for (const Case& c : cases)
        {
            TextRenderingPrivate::Font* font = NewTestObject<TextRenderingPrivate::Font>(true);
            font->m_ConvertCase = TextRenderingPrivate::Font::kDynamicFont;
            font->m_FontSize = 64;
            Embed(*font, c.path);
            // Render takes no font argument and draws with the fixture's current one, so the new
            // font has to be put there first.
            dynamicFont = font;
            Glyph plain, bold;
            Render(plain, 'H', 64);
            Render(bold, 'H', 64, kFontStyleBold);
            REQUIRE CHECK(plain.image != nullptr && bold.image != nullptr);
            CHECK_CLOSE(c.expectedRatio, float(bold.width) / float(plain.width), 0.04F);
            // Emboldening acts across the glyph only; extra rows would change the height of a bold
            // line.
            CHECK_EQUAL(plain.rows, bold.rows);
        }
    }

    // The face keeps the size and the synthetic slant and emboldening of the
    // glyph before; each glyph gets its own whichever came before it.
    TEST_FIXTURE(FreeTypeFontFixture, SyntheticStyles_FollowEachGlyphAsStylesAndSizesAlternate)
    {
        Embed(*dynamicFont, kRegularPath);
        struct Visit
        {
            unsigned int style;
            int size;
        };
        const unsigned int kBoldItalic = kFontStyleBold | kFontStyleItalic;
        // Twelve visits cover the eight pairs of four styles and two sizes, and four pairs come
        // twice with other settings in between. Plain at 32, for example, is drawn first, then
        // after bold, and later after italic at 24.
        const Visit visits[] = {{0, 32},
                                {kFontStyleBold, 32},
                                {0, 32},
                                {kFontStyleItalic, 32},
                                {kBoldItalic, 32},
                                {0, 24},
                                {kFontStyleBold, 24},
                                {kFontStyleBold, 32},
                                {kFontStyleItalic, 24},
                                {0, 32},
                                {kBoldItalic, 24},
                                {0, 24}};
        std::vector<std::pair<Visit, std::vector<std::uint8_t>>> firstSeen;
        std::vector<std::uint8_t> plain32;
        for (const Visit& v : visits)
        {
            Glyph glyph;
            Render(glyph, 'H', v.size, v.style);
            REQUIRE CHECK(glyph.image != nullptr);
            std::vector<std::uint8_t> pixels(glyph.pixels.begin(), glyph.pixels.end());
            // The width joins the pixels so that equal bytes in another shape count as different:
            // six bytes may be 2 by 3 or 3 by 2. At these sizes it fits in one byte.
            pixels.push_back(std::uint8_t(glyph.width));
            auto seen = std::find_if(firstSeen.begin(), firstSeen.end(), [&](const auto& entry) {
                return entry.first.style == v.style && entry.first.size == v.size;
            });
            // The first drawing of a pair becomes its reference; a later one must match it
            // exactly, which fails if the face kept the slant, weight or size of the glyph before.
            if (seen != firstSeen.end())
                CHECK(seen->second == pixels);
            else
                firstSeen.emplace_back(v, pixels);
            if (v.style == 0 && v.size == 32 && plain32.empty())
                plain32 = pixels;
        }
        // Every style drew differently from the plain glyph at its size.
        for (const auto& entry : firstSeen)
        {
            // The saved plain glyph is at size 32, so the styled entries at 24 are left out: they
            // would differ by size alone and prove nothing.
            if (entry.first.size == 32 && entry.first.style != 0)
                CHECK(entry.second != plain32);
        }
    }

    // Mode 0 gives grey levels, mode 2 gives pure black and white, and mode 3 chooses by comparing
    // the size with the anti-aliasing threshold preference.
    TEST_FIXTURE(FreeTypeFontFixture, RenderingModes_PickMonochromeOrAntiAliased)
    {
        Embed(*dynamicFont, kRegularPath);
        struct Case
        {
            int mode;
            int size;
            long long threshold; // -1: preference not set
            bool twoLevel;
        };
        // In mode 3, sizes up to the threshold are two-level. With the preference unset, 4 is
        // two-level and 5 is grey, so the default is 4; with it set to 8, size 5 turns two-level
        // while 9 stays grey.
        const Case cases[] = {{0, 12, -1, false}, {2, 12, -1, true}, {3, 4, -1, true},
                              {3, 5, -1, false}, {3, 5, 8, true},    {3, 9, 8, false}};
        for (const Case& c : cases)
        {
            PreferencesStore store("Apple Global Domain");
            if (c.threshold >= 0)
                store.SetInteger("AppleAntiAliasingThreshold", c.threshold);
            else
                store.DeleteKey("AppleAntiAliasingThreshold");
            // The threshold is cached after it is read. Without this reset, a later case would be
            // judged by the preference of an earlier one.
            ResetDynamicFontStateForTests();
            dynamicFont->m_FontRenderingMode = c.mode;
            Glyph glyph;
            Render(glyph, 'S', c.size);
            REQUIRE CHECK(glyph.image != nullptr);
            CHECK_EQUAL(c.twoLevel, DynamicGlyphIsTwoLevel(glyph.pixels));
            // A blank bitmap would pass the two-level test as well, so at least one fully set
            // pixel is required.
            if (c.twoLevel)
                CHECK(std::count(glyph.pixels.begin(), glyph.pixels.end(), std::uint8_t(255)) > 0);
        }
    }

    // Every anti-aliased glyph is FreeType's own rendering byte for byte,
    // placed where FreeType places it and advancing as far: small and large,
    // styled, hinted, and rendered into pixels a larger glyph filled before.
    TEST_FIXTURE(FreeTypeFontFixture, GreyGlyphs_AreFreeTypesOwnRenderings)
    {
        struct Case
        {
            const char* path;
            unsigned int character;
            int size;
            unsigned int style;
            int mode; // 0 unhinted, 1 hinted
        };
        const unsigned int kBoldItalic = kFontStyleBold | kFontStyleItalic;
        const Case cases[] = {
            {kRegularPath, 'g', 16, 0, 0},
            {kRegularPath, 'W', 5, 0, 0},
            {kRegularPath, '.', 1, 0, 0},
            {kRegularPath, '@', 200, 0, 0},
            {kRegularPath, 'Q', 24, kFontStyleBold, 0},
            {kRegularPath, 'f', 24, kFontStyleItalic, 0},
            {kRegularPath, 'k', 13, kBoldItalic, 0},
            {kRegularPath, 'a', 12, 0, 1},
            {kRegularPath, 'M', 31, kBoldItalic, 1},
            {kRegularPath, '|', 40, 0, 0}, // taller than wide by far
            {kRegularPath, '-', 40, 0, 0}, // wider than tall
            {kCJKPath, 0x4E2D, 18, 0, 0},
            {kCJKPath, 0x9F8D, 48, kFontStyleItalic, 1},
        };
        const char* embedded = nullptr;
        // Declared outside the loop so that each case renders into the same pixel buffer, with
        // whatever the previous rendering left in it.
        Glyph glyph;
        for (const Case& c : cases)
        {
            // A new font is made when the path changes; neighbouring cases with the same path
            // share one face and so also test what it carries over from glyph to glyph. The null
            // start forces a font for the first case.
            if (embedded != c.path)
            {
                dynamicFont = NewTestObject<TextRenderingPrivate::Font>(true);
                dynamicFont->m_ConvertCase = TextRenderingPrivate::Font::kDynamicFont;
                dynamicFont->m_FontSize = 16;
                Embed(*dynamicFont, c.path);
                embedded = c.path;
            }
            dynamicFont->m_FontRenderingMode = c.mode;
            // The pixels hold a large glyph's coverage before each rendering.
            Render(glyph, '#', 120);
            Render(glyph, c.character, c.size, c.style);
            freetypeoracle::OracleStyle style;
            style.bold = (c.style & kFontStyleBold) != 0;
            style.italic = (c.style & kFontStyleItalic) != 0;
            // The reference must load the glyph as the mode does: mode 1 with FreeType's default
            // hinting, mode 0 with hinting off. A mismatch would change outlines and could change
            // advances.
            style.loadFlags = c.mode == 1 ? FT_LOAD_DEFAULT : FT_LOAD_NO_HINTING;
            freetypeoracle::OracleGlyph expected;
            REQUIRE CHECK(freetypeoracle::RenderWithFreeType(c.path, c.character, c.size, expected, 0, style) &&
                          glyph.image != nullptr);
            CHECK_EQUAL(unsigned(expected.width), glyph.width);
            CHECK_EQUAL(unsigned(expected.rows), glyph.rows);
            // Rows lie next to each other without padding, which is what lets the last check
            // compare the whole image as one run of bytes.
            CHECK_EQUAL(unsigned(expected.width), glyph.pitch);
            CHECK_EQUAL(float(expected.left), glyph.vert.x);
            CHECK_EQUAL(float(expected.top), glyph.vert.y);
            CHECK_EQUAL(float(expected.advance), glyph.advance);
            // std::equal is given no end for the image, so it reads as many bytes as the reference
            // holds. Equal sizes have to be established first.
            REQUIRE CHECK_EQUAL(expected.coverage.size(), size_t(glyph.width) * glyph.rows);
            CHECK(std::equal(expected.coverage.begin(), expected.coverage.end(), glyph.image));
        }
    }

    TEST_FIXTURE(FreeTypeFontFixture, UnknownRenderingMode_LogsAndDrawsAsModeZero)
    {
        Embed(*dynamicFont, kRegularPath);
        Glyph reference, unknown;
        // Drawn before the mode changes, to give the pixels that the unknown mode must reproduce.
        Render(reference, 'g', 16);
        dynamicFont->m_FontRenderingMode = 7;
        logtest::LogCapture log;
        Render(unknown, 'g', 16);
        CHECK(log.Text().find("Unknown font rendering mode.") != std::string::npos);
        REQUIRE CHECK_EQUAL(reference.pixels.size(), unknown.pixels.size());
        CHECK(std::equal(reference.pixels.begin(), reference.pixels.end(), unknown.pixels.begin()));
    }

    // Covers what layout relies on: a space has width to advance but no bitmap, and a raster scale
    // changes the pixels without moving the text.
    TEST_FIXTURE(FreeTypeFontFixture, Glyph_QuadAdvanceAndScale)
    {
        Embed(*dynamicFont, kRegularPath);
        Glyph space;
        Render(space, ' ', 16);
        CHECK(space.image == nullptr);
        CHECK_EQUAL(0u, space.width);
        CHECK_EQUAL(0u, space.rows);
        CHECK(space.advance > 0.0F);

        // With a scale of 2 a glyph of 12 rows must have at least 23; the one row of slack allows
        // for rounding at the edges of the outline.
        Glyph normal, doubled;
        Render(normal, 'H', 16);
        Render(doubled, 'H', 16, 0, 2.0F);
        REQUIRE CHECK(normal.image != nullptr && doubled.image != nullptr);
        // The raster doubles; the quad and advance stay in point units.
        CHECK(doubled.rows >= 2 * normal.rows - 1);
        // The finer raster can land on half units, such as 23 rows standing for 11.5 beside a
        // plain 12, hence a tolerance just above one half.
        CHECK_CLOSE(normal.vert.height, doubled.vert.height, 0.6F);
        // The quad's height is negative; code that places glyphs must keep the sign.
        CHECK(normal.vert.height < 0.0F);
        // Compared exactly: any difference here would shift the following text whenever the scale
        // changes.
        CHECK_EQUAL(normal.advance, doubled.advance);

        // The question is put to the class and not to a font: a tab is refused as a character to
        // draw, while a space is accepted although it has no pixels.
        CHECK(!Font::HasCharacterDynamic(9));
        CHECK(Font::HasCharacterDynamic(32));
    }

    // Callers may hold one glyph while rendering the next, so converted black and white pixels
    // must live in the glyph's own buffer and not in one shared between renders.
    TEST_FIXTURE(FreeTypeFontFixture, ConvertedGlyph_StaysValidAfterTheNextRender)
    {
        Embed(*dynamicFont, kRegularPath);
        dynamicFont->m_FontRenderingMode = 2;
        Glyph first, second, again;
        Render(first, 'W', 16);
        Render(second, 'o', 16);
        // The same letter drawn a second time serves as the reference. Had drawing 'o' overwritten
        // the first buffer, the first and third would no longer agree.
        Render(again, 'W', 16);
        REQUIRE CHECK(first.image != nullptr && second.image != nullptr);
        REQUIRE CHECK_EQUAL(again.pixels.size(), first.pixels.size());
        CHECK(std::equal(first.pixels.begin(), first.pixels.end(), again.pixels.begin()));
        CHECK(first.image != second.image);
    }

    TEST_FIXTURE(FreeTypeFontFixture, SystemFonts_AreScannedAndFoundByName)
    {
        InstallSystemFont(kRegularPath, "usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf");
        InstallSystemFont(kBoldPath, "usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf");
        // A file with a font's extension but no font in it; the scan must pass over it and still
        // list the two real ones.
        logtest::WriteText(systemRoot / "usr/share/fonts/broken.ttf", "not a font");

        std::vector<std::string> names;
        Font::GetOSFontNames(names);
        // The regular face is listed by its family alone, the bold one with its style appended.
        // The comparison also fixes the order and rules out any extra name.
        const std::vector<std::string> expected{"Liberation Sans", "Liberation Sans Bold"};
        CHECK(names == expected);

        // A styled name that no family carries is split into family and style.
        dynamicFont->m_FontNames.push_back(NorvoStr("Liberation Sans Bold"));
        // Plain style is requested, yet the bold face must come back: the style comes from the
        // name here, not from the argument.
        FT_Face face = dynamicFont->m_DynamicFontData->GetFaceForCharacter(dynamicFont->m_FontNames,
                                                                           dynamicFont->m_FallbackFonts, 0, 'A');
        REQUIRE CHECK(face != nullptr);
        CHECK_EQUAL(std::string("Bold"), std::string(face->style_name));
        // Metrics take the plain names only: nothing resolves, nothing changes.
        dynamicFont->SetupDynamicFont();
        CHECK_EQUAL(0.0F, dynamicFont->m_Ascent);
        // The plain name stands second in the list, so the metrics search has to go on past a
        // first name that gives it nothing.
        dynamicFont->m_FontNames.push_back(NorvoStr("Liberation Sans"));
        dynamicFont->SetupDynamicFont();
        CHECK_CLOSE(16.0F * 1854.0F / 2048.0F, dynamicFont->m_Ascent, 0.01F);
    }

    // A code point the game's Latin font lacks is drawn from the system font
    // fontconfig names for it, once one is installed; one the font has stays
    // its own.
    TEST_FIXTURE(FreeTypeFontFixture, MissingCodePoint_IsDrawnFromTheSystemFontFontconfigNames)
    {
        const unsigned int kMiddle = 0x4E2D;
        for (bool installed : {false, true})
        {
            // Each pass builds its own fixture with its own system root and font, so the pass with
            // the font installed does not inherit the failed search of the pass without it.
            FreeTypeFontFixture fixture;
            if (installed)
                fixture.InstallSystemFont(kCJKPath, "usr/share/fonts/truetype/wqy/wqy-microhei.ttc");
            fixture.Embed(*fixture.dynamicFont, kRegularPath);
            Glyph latin;
            fixture.Render(latin, 'H', 16);
            CHECK(latin.image != nullptr);
            Glyph cjk;
            fixture.Render(cjk, kMiddle, 16);
            TextRenderingPrivate::SystemFontFile chosen;
            // The fallback search is asked directly as well, to learn which file and face index
            // the rendering should have used.
            const bool found = TextRenderingPrivate::FindSystemFallbackFont(kMiddle, chosen);
            CHECK_EQUAL(installed, found);
            CHECK_EQUAL(installed, cjk.image != nullptr);
            // Leaves when there is no system glyph to compare. It also stops after a failed check
            // above, before the missing image would be read.
            if (!installed || !found || cjk.image == nullptr)
                continue;
            CHECK_EQUAL(fixture.systemRoot.Path() + "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", chosen.path);
            freetypeoracle::OracleGlyph oracle;
            // The file is a collection holding several faces, so the reference needs the chosen
            // face index as well as the path.
            REQUIRE CHECK(
                freetypeoracle::RenderWithFreeType(chosen.path.c_str(), kMiddle, 16, oracle, chosen.faceIndex));
            REQUIRE CHECK_EQUAL(unsigned(oracle.width), cjk.width);
            REQUIRE CHECK_EQUAL(unsigned(oracle.rows), cjk.rows);
            int differing = 0;
            // The glyph's rows are stepped by its pitch and the reference's by its width, so
            // padding at the end of a row would not count as a difference.
            for (int row = 0; row < oracle.rows; ++row)
                for (int column = 0; column < oracle.width; ++column)
                    differing += cjk.image[size_t(row) * cjk.pitch + size_t(column)] !=
                                         oracle.coverage[size_t(row) * size_t(oracle.width) + size_t(column)]
                                     ? 1
                                     : 0;
            CHECK_EQUAL(0, differing);
        }
    }

    // Nothing is embedded in the font under test; it has a name and a fallback. The glyph can
    // appear because that name matches the family the fallback font loaded.
    TEST_FIXTURE(FreeTypeFontFixture, FallbackFont_LendsItsLoadedFaces)
    {
        TextRenderingPrivate::Font* other = NewTestObject<TextRenderingPrivate::Font>(true);
        other->m_ConvertCase = TextRenderingPrivate::Font::kDynamicFont;
        other->m_FontSize = 16;
        Embed(*other, kRegularPath);
        dynamicFont->m_FontNames.push_back(NorvoStr("Liberation Sans"));
        dynamicFont->m_FallbackFonts.push_back(PPtr<TextRenderingPrivate::Font>(other));
        Glyph glyph;
        Render(glyph, 'H', 16);
        CHECK(glyph.image != nullptr);
    }

    // Glyphs come from the face the font's first name found last; faces
    // loaded again (over the old ones, or after closing them) draw the next
    // glyph from the new file. Each face's glyph numbers are remembered, so
    // a file whose numbers differ (the ideograph font's, for Cyrillic and
    // the euro sign) shows a number kept past its face: the new face often
    // takes the closed one's memory.
    TEST_FIXTURE(FreeTypeFontFixture, FacesLoadedAgain_DrawTheNextGlyphFromTheNewFile)
    {
        for (const char* nextFile : {kBoldPath, kCJKPath})
        {
            TextRenderingPrivate::Font* nextOnly = NewTestObject<TextRenderingPrivate::Font>(true);
            nextOnly->m_ConvertCase = TextRenderingPrivate::Font::kDynamicFont;
            nextOnly->m_FontSize = 16;
            Embed(*nextOnly, nextFile);
            for (const bool closeFirst : {false, true})
            {
                for (const unsigned int character : {unsigned('W'), 0x416u, 0x20ACu})
                {
                    // Taken from a font that has loaded nothing but the next file, so no earlier
                    // face or glyph number can have touched it.
                    Glyph expected;
                    expected.image = nextOnly->GetCharacterBitmap(expected.width, expected.rows, expected.pitch,
                                                                  expected.vert, expected.advance, character, 16, 1.0F,
                                                                  0, expected.pixels);

                    // Returns the font to a known start, as the round before left the next file's
                    // face and name behind. The names are cleared too, so that the regular family
                    // becomes the first name again.
                    dynamicFont->m_DynamicFontData->CloseFaces();
                    dynamicFont->m_FontNames.clear();
                    Embed(*dynamicFont, kRegularPath);
                    Glyph regular;
                    // Besides giving pixels to compare, this render fills the glyph number cache,
                    // without which the checks for zero below would prove nothing.
                    Render(regular, character, 16);
                    if (expected.image != nullptr && regular.image != nullptr)
                    {
                        // If both files drew this character alike, the final comparison could not
                        // show which face was used, so such a case fails here.
                        REQUIRE CHECK(
                            regular.pixels.size() != expected.pixels.size() ||
                            !std::equal(regular.pixels.begin(), regular.pixels.end(), expected.pixels.begin()));
                    }

                    // The glyph numbers go with the faces, whether the new
                    // face takes the old one's memory or not.
                    CHECK(dynamicFont->m_DynamicFontData->GlyphIndicesKeptForTests() != 0);
                    // Closing must empty the cache by itself; when this is skipped, the load below
                    // replaces the open faces and has to empty it instead.
                    if (closeFirst)
                    {
                        dynamicFont->m_DynamicFontData->CloseFaces();
                        CHECK_EQUAL(0u, dynamicFont->m_DynamicFontData->GlyphIndicesKeptForTests());
                    }
                    ReadBufferFromFile(dynamicFont->m_FontData, nextFile);
                    dynamicFont->m_DynamicFontData->LoadEmbeddedFaces(
                        dynamicFont->m_FontData.data(), dynamicFont->m_FontData.size(), dynamicFont->m_FontNames);
                    CHECK_EQUAL(0u, dynamicFont->m_DynamicFontData->GlyphIndicesKeptForTests());
                    Glyph again;
                    Render(again, character, 16);
                    // A file may lack the character, in which case neither rendering has an image.
                    // Equality is what counts, not that something was drawn.
                    CHECK_EQUAL(expected.image != nullptr, again.image != nullptr);
                    CHECK_EQUAL(expected.width, again.width);
                    CHECK_EQUAL(expected.rows, again.rows);
                    REQUIRE CHECK_EQUAL(expected.pixels.size(), again.pixels.size());
                    CHECK(std::equal(expected.pixels.begin(), expected.pixels.end(), again.pixels.begin()));
                }
            }
        }
    }
}
