/*
 * Checks the text layout by running short strings through NativeTextGenerator and comparing slots,
 * cursors, lines and vertices with exact numbers. The fixture's Run builds a generator, calls
 * Setup and then ProcessString, and keeps both results and the vertex array for the test to read.
 * Most expected values follow from the fixture font: the letters used advance 10, a space 5, and a
 * line is 10 high. Each Run replaces the previous generator, so a reference from an earlier Run is
 * no longer valid.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/TextRendering/TextGenerator.h"
#include "Runtime/TextRendering/TextTestFixture.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <cfloat>
#include <cmath>
#include <memory>

using namespace TextRenderingPrivate;

namespace
{
    // The defaults give the plainest layout: a wrap width of 0 means no wrapping, FLT_MAX no
    // height limit, and font size 0 yields the fixture's 10-unit lines. A test sets only what it
    // is about.
    struct LayoutOptions
    {
        int fontSize = 0;
        float wrapWidth = 0.0F;
        float heightLimit = FLT_MAX;
        bool richText = false;
        float lineSpacing = 1.0F;
        int alignment = kLeft;
        int tabSize = 4;
        bool keepOverflowing = false;
        float pixelScale = 1.0F;
        float sizeFactor = 1.0F;
        bool convertColors = true;
    };

    // Members are destroyed in reverse order, so the generator declared last goes before the
    // vertex array it points to.
    struct LayoutFixture : TextFixture
    {
        // Kept as fields because Run returns the generator and not its success. Tests expect false
        // from either step in some cases.
        bool setupResult = false;
        bool processResult = false;
        NativeTextGenerator::Vertices vertices{kMemTempAlloc};
        std::unique_ptr<NativeTextGenerator> layout;

        NativeTextGenerator& Run(const std::string& text, const LayoutOptions& o = LayoutOptions())
        {
            // A local that ends with Run while the generator lives on; this works because the
            // generator keeps its own text.
            const std::vector<std::uint16_t> units = Units(text);
            // One slot more than the text, for the closing quad: 5 characters need 24 vertices.
            vertices.resize_initialized(4 * (units.size() + 1), UI::UIVertex());
            layout.reset(new NativeTextGenerator(units.data(), int(units.size()), font, ColorRGBA32(1, 2, 3, 4), o.fontSize,
                                                 1.0F, Vector2f(o.wrapWidth, o.heightLimit), o.richText, 0, o.lineSpacing,
                                                 o.alignment, o.tabSize, true, o.pixelScale, o.sizeFactor, o.convertColors, o.keepOverflowing, false,
                                                 &vertices));
            // ProcessString runs even when Setup has failed, so a test can look at both results
            // after a single Run.
            setupResult = layout->Setup();
            processResult = layout->ProcessString();
            return *layout;
        }
        // True when all four corners coincide, so the quad covers no area. The slot must lie
        // within the current vertex array.
        bool Degenerate(int slot) const
        {
            const UI::UIVertex* q = vertices.data() + 4 * slot;
            return q[0].position == q[1].position && q[1].position == q[2].position && q[2].position == q[3].position;
        }
    };
}

SUITE(TextGeneratorTests)
{
    // The single quad, cursor and line belong to the closing slot. The block has no width but
    // keeps one line's height, 10.
    TEST_FIXTURE(LayoutFixture, EmptyString_OneDegenerateQuadOneCursorOneLine)
    {
        NativeTextGenerator& g = Run("");
        CHECK(setupResult && processResult);
        CHECK_EQUAL(4, g.GetVertexCount());
        CHECK(Degenerate(0));
        // REQUIRE ends the test when the size is wrong, so the indexing below cannot run past the
        // end.
        REQUIRE CHECK_EQUAL(1u, g.GetCursorPositions().size());
        CHECK(g.GetCursorPositions()[0] == Vector2f(0, 0));
        REQUIRE CHECK_EQUAL(1u, g.GetLines().size());
        CHECK_EQUAL(0, g.GetLines()[0].firstChar);
        CHECK_EQUAL(10, g.GetLines()[0].height);
        CHECK_EQUAL(0.0F, g.GetLines()[0].top);
        CHECK(g.GetBounds() == Rectf(0, 0, 0, 10));
    }

    // Slots are a 0, b 1, line feed 2, c 3, d 4 and the closing one 5, which makes 6 cursors and 6
    // * 4 = 24 vertices. The line feed's cursor stays at the end of the first line, x = 20.
    TEST_FIXTURE(LayoutFixture, LineFeed_StartsASecondLineAndKeepsItsSlot)
    {
        NativeTextGenerator& g = Run("ab\ncd");
        REQUIRE CHECK_EQUAL(2u, g.GetLines().size());
        CHECK_EQUAL(0, g.GetLines()[0].firstChar);
        CHECK_EQUAL(3, g.GetLines()[1].firstChar);
        CHECK_EQUAL(6u, g.GetCursorPositions().size());
        CHECK(g.GetCursorPositions()[2] == Vector2f(20, 0));
        CHECK(Degenerate(2));
        CHECK(g.GetCursorPositions()[4] == Vector2f(10, 10));
        CHECK_EQUAL(24, g.GetVertexCount());
        // The glyph quad: 10 wide, from the line top down.
        CHECK(vertices[12].position == Vector3f(0, 10, 0));
        // Vertex 14 is the third corner of slot 3 and lies diagonally opposite vertex 12.
        CHECK(vertices[14].position == Vector3f(10, 20, 0));
        CHECK(vertices[0].color == ColorRGBA32(1, 2, 3, 4));
    }

    TEST_FIXTURE(LayoutFixture, Tabs_StopAtMultiplesOfTabSizeSpaces)
    {
        struct Case
        {
            const char* text;
            int tabSize;
            float penAfter;
        };
        // A space is 5 wide, so tab size 4 puts stops every 20 units. "a\t" goes from 10 to 20,
        // while "aa\t" already stands on the stop at 20 and moves on to 40. With tab size 0 there
        // are no stops, and the expected position is 0 even after three letters.
        const Case cases[] = {{"\t", 4, 20}, {"\t\t", 4, 40}, {"\t\t\t", 4, 60}, {"aa\t", 4, 40}, {"a\t", 4, 20},
                              {"aaa\t", 0, 0}};
        for (const Case& c : cases)
        {
            LayoutOptions o;
            o.tabSize = c.tabSize;
            NativeTextGenerator& g = Run(c.text, o);
            const dynamic_array<Vector2f>& cursors = g.GetCursorPositions();
            // The last cursor is the closing slot's, which is where the pen stands after the final
            // tab.
            CHECK_EQUAL(c.penAfter, cursors[cursors.size() - 1].x);
        }
    }

    TEST_FIXTURE(LayoutFixture, LineSpacingAndFontSize_SetLineTopsAndBlockHeight)
    {
        LayoutOptions spaced;
        spaced.lineSpacing = 2.0F;
        NativeTextGenerator& g = Run("a\nb", spaced);
        REQUIRE CHECK_EQUAL(2u, g.GetLines().size());
        // The factor stretches the step between lines, 10 * 2 = 20, but not the last line, so the
        // block is 20 + 10 = 30 high.
        CHECK_EQUAL(20.0F, g.GetLines()[1].top);
        CHECK_EQUAL(30.0F, g.GetBounds().height);

        LayoutOptions huge;
        huge.fontSize = 600;
        logtest::LogCapture log; // a static font answers 600 at its own size, with a message
        NativeTextGenerator& big = Run("a", huge);
        // A requested size of 600 is expected to give a base line height of 500, not 600.
        CHECK_EQUAL(500.0F, big.GetBaseLineHeight());
        CHECK(log.Count() > 0);
    }

    // The size factor comes from canvas scales that stored files give: a font
    // size it makes no int can hold lays out as no size at all.
    TEST_FIXTURE(LayoutFixture, SizeFactorsNoIntHolds_LayOutAsNoSize)
    {
        logtest::LogCapture log; // the static font answers other sizes at its own, with a message
        LayoutOptions none;
        none.sizeFactor = 0.0F;
        // Copied out as a number, because the next Run destroys the generator it came from.
        const float noSize = Run("a", none).GetBaseLineHeight();
        // None of these can be converted to an int: NaN and infinity have no integer value, and
        // 1e20 is far beyond the range on either side. Such a conversion is undefined in C++, so
        // it has to be avoided before it happens.
        const float factors[] = {std::nanf(""), INFINITY, 1e20F, -1e20F};
        for (float factor : factors)
        {
            LayoutOptions o = none;
            o.sizeFactor = factor;
            CHECK_EQUAL(noSize, Run("a", o).GetBaseLineHeight());
        }
        // The counter-check: a factor that does fit must change the line height, or the equal
        // results above would prove nothing.
        LayoutOptions doubled = none;
        doubled.sizeFactor = 2.0F;
        CHECK(Run("a", doubled).GetBaseLineHeight() != noSize);
    }

    TEST_FIXTURE(LayoutFixture, Kerning_AppliesAcrossSpacesAndTags)
    {
        struct Case
        {
            const char* text;
            bool rich;
            int slot;
            float x;
        };
        // The pair A, V is drawn 2 closer: 10 - 2 = 8. Across a space it is 10 + 5 - 2 = 13. In
        // the tagged text V sits in slot 4, after A and the three characters of the tag, and still
        // lands at 8. "AA" has no pair and stays at 10.
        const Case cases[] = {{"AV", false, 1, 8}, {"A V", false, 2, 13}, {"A<b>V</b>", true, 4, 8}, {"AA", false, 1, 10}};
        logtest::LogCapture log; // bold asked of a static font is answered as normal, with a message
        for (const Case& c : cases)
        {
            LayoutOptions o;
            o.richText = c.rich;
            Run(c.text, o);
            CHECK_EQUAL(c.x, vertices[4 * c.slot].position.x);
        }
    }

    // Right-aligned lines end at x = 0 and extend into negative x. In the first line b starts at
    // -10 and advances 10; the second line is 30 wide, so the bounds start at -30.
    TEST_FIXTURE(LayoutFixture, RightAlignment_LinesEndAtZero)
    {
        LayoutOptions o;
        o.alignment = kRight;
        NativeTextGenerator& g = Run("ab\nabc", o);
        const dynamic_array<Vector2f>& c = g.GetCursorPositions();
        CHECK_EQUAL(0.0F, c[1].x + g.GetAdvances()[1]);
        CHECK_EQUAL(0.0F, c[5].x + g.GetAdvances()[5]);
        CHECK(g.GetBounds() == Rectf(-30, 0, 30, 20));
    }

    TEST_FIXTURE(LayoutFixture, Markup_TagCharactersKeepDegenerateSlots)
    {
        LayoutOptions o;
        o.richText = true;
        logtest::LogCapture log;
        NativeTextGenerator& g = Run("<b>a</b>", o);
        // Eight characters and the closing slot give 9 cursors and 9 * 4 = 36 vertices, although
        // only one glyph is visible.
        CHECK_EQUAL(9u, g.GetCursorPositions().size());
        CHECK_EQUAL(36, g.GetVertexCount());
        int degenerate = 0;
        // Stops at 8 to leave out the closing slot. Three characters of the opening tag and four
        // of the closing tag make the expected 7.
        for (int slot = 0; slot < 8; ++slot)
            degenerate += Degenerate(slot) ? 1 : 0;
        CHECK_EQUAL(7, degenerate);
        CHECK(!Degenerate(3));
        // Six indices are the two triangles of a single quad, so the degenerate slots are not
        // indexed.
        CHECK_EQUAL(6u, g.GetMaterialIndices(0).size());
    }

    TEST_FIXTURE(LayoutFixture, WordWrap_BreaksAtSpacesAndInsideOverlongWords)
    {
        LayoutOptions o;
        o.wrapWidth = 45.0F;
        // "aa bb" is 20 + 5 + 20 = 45 and just fits. The following space takes the line to 50
        // without causing a break, and "cc" moves down as slot 6.
        NativeTextGenerator& words = Run("aa bb cc", o);
        CHECK(processResult);
        REQUIRE CHECK_EQUAL(2u, words.GetLines().size());
        CHECK_EQUAL(6, words.GetLines()[1].firstChar);
        CHECK(words.GetCursorPositions()[6] == Vector2f(0, 10));
        // The trailing space counts in the widest line, not in alignment.
        CHECK_EQUAL(50.0F, words.GetMaxLineWidth());

        o.wrapWidth = 25.0F;
        // Two letters take 20 of the 25 units and a third would need 30, so the word is split
        // before slot 2. Splitting a word makes ProcessString return false, yet nothing is cut: 4
        // letters and the closing slot give 20 vertices.
        NativeTextGenerator& word = Run("aaaa", o);
        CHECK(!processResult);
        CHECK_EQUAL(20, word.GetVertexCount());
        REQUIRE CHECK_EQUAL(2u, word.GetLines().size());
        CHECK_EQUAL(2, word.GetLines()[1].firstChar);
        CHECK(word.GetCursorPositions()[3] == Vector2f(10, 10));
    }

    TEST_FIXTURE(LayoutFixture, HeightLimit_StopsLayoutAndCutsBack)
    {
        LayoutOptions low;
        // Less than one line of 10, so Setup already refuses.
        low.heightLimit = 9.0F;
        Run("a", low);
        CHECK(!setupResult);

        LayoutOptions one;
        // Room for the first line but not for the second, which would end at 20. What remains is
        // a, b and the line feed, with four quads in all.
        one.heightLimit = 15.0F;
        NativeTextGenerator& g = Run("ab\ncd\nef", one);
        CHECK(!processResult);
        CHECK_EQUAL(3u, g.GetCursorPositions().size());
        CHECK_EQUAL(16, g.GetVertexCount());
        // The same limit with overflow kept: the lines past it stay, so all three are reported.
        one.keepOverflowing = true;
        NativeTextGenerator& kept = Run("ab\ncd\nef", one);
        CHECK_EQUAL(3u, kept.GetLines().size());
    }

    TEST_FIXTURE(LayoutFixture, LongText_CutAtTheIndexLimitWithinTheVertexArray)
    {
        // At the limit, 4 * 16382 + 4 = 65532 vertices, whose highest index 65531 fits in 16 bits.
        // One more character would make 65536.
        const std::string text(kMaxTextCharacters + 100, 'a');
        logtest::LogCapture log;
        NativeTextGenerator& g = Run(text);
        CHECK(log.Text().find("String too long for TextMeshGenerator. Cutting off characters.") != std::string::npos);
        CHECK_EQUAL(kMaxTextCharacters, g.GetCharCount());
        CHECK_EQUAL(4 * kMaxTextCharacters + 4, g.GetVertexCount());

        // A vertex array smaller than the text bounds the slots.
        const std::vector<std::uint16_t> units = Units("abcdef");
        NativeTextGenerator::Vertices small(kMemTempAlloc);
        // Twelve vertices are three slots, one of them for the closing quad, so two of the six
        // characters remain.
        small.resize_initialized(12, UI::UIVertex());
        // Built by hand because Run always sizes the array to fit the text.
        NativeTextGenerator clipped(units.data(), int(units.size()), font, ColorRGBA32(), 0, 1.0F, Vector2f(0, FLT_MAX), false,
                                    0, 1.0F, kLeft, 4, true, 1.0F, 1.0F, true, false, false, &small);
        clipped.Setup();
        clipped.ProcessString();
        CHECK_EQUAL(2, clipped.GetCharCount());
        CHECK_EQUAL(12, clipped.GetVertexCount());
    }

    TEST_FIXTURE(LayoutFixture, Markup_ImageQuadsAndMaterialLimits)
    {
        LayoutOptions o;
        o.richText = true;
        // The image takes the tag's first slot. Size 20 is its height and the aspect 2 / 1 makes
        // it 20 * 2 = 40 wide; the line grows from 10 to 20 to hold it.
        NativeTextGenerator& g = Run("<quad size=20 width=2 height=1>", o);
        // Height 20 from the size, width from the rectangle's aspect; moved
        // down by the line's extra height once the line is done.
        CHECK(vertices[0].position == Vector3f(0, -8, 0));
        CHECK(vertices[2].position == Vector3f(40, 12, 0));
        CHECK(vertices[0].uv0 == Vector2f(0, 1));
        CHECK(vertices[2].uv0 == Vector2f(2, 0));
        CHECK_EQUAL(40.0F, g.GetAdvances()[0]);
        REQUIRE CHECK_EQUAL(1u, g.GetLines().size());
        CHECK_EQUAL(20, g.GetLines()[0].height);
        CHECK_EQUAL(6u, g.GetMaterialIndices(0).size());

        struct Case
        {
            const char* text;
            int materials;
            int indexedMaterial;
            size_t logs;
        };
        // Valid material indices are 0 to 7. Index 2 gives a count of 3 and puts the quad in list
        // 2; 9 and -1 each log once, and their glyph goes to material 0.
        const Case cases[] = {{"<material=2>a</material>", 3, 2, 0}, {"<material=9>a</material>", 1, 0, 1},
                              {"<material=-1>a</material>", 1, 0, 1}};
        for (const Case& c : cases)
        {
            // Created inside the loop so that each case counts only its own messages.
            logtest::LogCapture log;
            NativeTextGenerator& m = Run(c.text, o);
            CHECK_EQUAL(c.materials, m.GetMaterialCount());
            CHECK_EQUAL(6u, m.GetMaterialIndices(c.indexedMaterial).size());
            CHECK_EQUAL(c.logs, log.Count());
            if (c.logs != 0)
                CHECK(log.Text().find("Only 8 materials are allowed per TextMesh.") != std::string::npos);
        }
    }

    TEST_FIXTURE(LayoutFixture, PixelSnapping_DynamicFontEdgesAndLineTopsOnTheHalfPixelGrid)
    {
        font->m_ConvertCase = Font::kDynamicFont;
        font->m_FontNames.push_back(NorvoStr("Fixture"));
        // A dynamic font keeps its glyphs only while its atlas texture lives.
        font->m_Texture = NewTestObject<Texture2D>(true);
        for (Font::CharacterInfo& glyph : font->m_CharacterRects)
        {
            // The space keeps its advance of 5; only the other glyphs get off-grid values.
            if (glyph.index != ' ')
            {
                // None of these values is a multiple of 0.5, so unsnapped edges would fail the
                // checks below. The height is negative because glyph rectangles run downwards from
                // their top.
                glyph.vert = Rectf(0.3F, 0.2F, 9.7F, -9.65F);
                glyph.advance = 10.3F;
            }
        }
        font->m_Ascent = 7.3F;
        font->m_LineSpacing = 10.4F;
        // Must follow the changes to the glyph records, or the font would go on using what it had
        // cached before.
        font->CacheRects();
        LayoutOptions o;
        // Two pixels per unit, which makes the grid step 1 / 2 = 0.5.
        o.pixelScale = 2.0F;
        o.wrapWidth = 45.0F;
        NativeTextGenerator& g = Run("abc de fgh\nij", o);
        for (int i = 0; i < g.GetVertexCount(); ++i)
        {
            // Doubling a position on the grid gives a whole number: 10.5 becomes 21 and passes,
            // 10.3 becomes 20.6 and fails.
            CHECK_EQUAL(std::floor(vertices[i].position.x * 2.0F), vertices[i].position.x * 2.0F);
            CHECK_EQUAL(std::floor(vertices[i].position.y * 2.0F), vertices[i].position.y * 2.0F);
        }
        // The line feed alone would give two lines, so a third shows that wrapping took place and
        // wrapped lines are checked as well.
        REQUIRE CHECK(g.GetLines().size() >= 3u);
        for (const UILineInfo& line : g.GetLines())
            CHECK_EQUAL(std::floor(line.top * 2.0F), line.top * 2.0F);
    }

    TEST_FIXTURE(LayoutFixture, ExchangedColours_GlyphsFollowTheFlagImagesAlways)
    {
        GraphicsCaps& caps = GetGraphicsCaps();
        // The capability record is shared by the whole process, so the old value is put back at
        // the end to keep later tests unaffected. CHECK records a failure and carries on, so the
        // restore is still reached.
        const bool saved = caps.swizzleVertexColors;
        caps.swizzleVertexColors = true;
        struct Case
        {
            bool convert;
            ColorRGBA32 glyph;
        };
        // The exchange swaps red and blue and leaves green and alpha: 1, 2, 3, 4 becomes 3, 2, 1,
        // 4.
        const Case cases[] = {{true, ColorRGBA32(3, 2, 1, 4)}, {false, ColorRGBA32(1, 2, 3, 4)}};
        for (const Case& c : cases)
        {
            LayoutOptions o;
            o.richText = true;
            o.convertColors = c.convert;
            // The letter is slot 0 and the image slot 1, hence vertices 0 and 4 below.
            Run("a<quad size=10>", o);
            CHECK(vertices[0].color == c.glyph);
            CHECK(vertices[4].color == ColorRGBA32(3, 2, 1, 4)); // exchanged either way
        }
        caps.swizzleVertexColors = saved;
    }

    // Four vertices per character and, when given, one cursor position each
    // move; z and whatever lies past the count stay.
    TEST(OffsetCharacters_MovesTheCountedCharactersOnly)
    {
        using TextRenderingPrivate::NativeTextGenerator;
        for (bool withCursors : {true, false})
        {
            // Three characters' worth of data for a count of two; the third shows whether anything
            // past the count is touched.
            UI::UIVertex vertices[12] = {};
            Vector2f cursors[3];
            for (int i = 0; i < 12; ++i)
                vertices[i].position = Vector3f(float(i), float(-i), 2.0F);
            for (int i = 0; i < 3; ++i)
                cursors[i] = Vector2f(float(i), 1.0F);
            NativeTextGenerator::OffsetCharacters(Vector2f(10.0F, -0.5F), vertices, withCursors ? cursors : nullptr, 2);
            for (int i = 0; i < 12; ++i)
            {
                // Two characters of four vertices each, so vertices 0 to 7 move and 8 to 11 stay.
                const bool moved = i < 8;
                CHECK_EQUAL(float(i) + (moved ? 10.0F : 0.0F), vertices[i].position.x);
                CHECK_EQUAL(float(-i) + (moved ? -0.5F : 0.0F), vertices[i].position.y);
                CHECK_EQUAL(2.0F, vertices[i].position.z);
            }
            for (int i = 0; i < 3; ++i)
            {
                // In the pass with a null cursor pointer, the local array was never handed over
                // and must be unchanged.
                const bool moved = withCursors && i < 2;
                CHECK_EQUAL(float(i) + (moved ? 10.0F : 0.0F), cursors[i].x);
                CHECK_EQUAL(moved ? 0.5F : 1.0F, cursors[i].y);
            }
        }
    }
}
