/*
 * Runs the generator on short texts with the fixture's font and compares sizes, counts and
 * positions with worked-out values. The first test reads the list of trial sizes to follow the
 * best-fit search step by step; the others check the buffers and the placement by anchor and
 * pivot. The first test also changes the font in place, making it dynamic for the search and
 * static afterwards.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/TextRendering/ScriptingTextGenerator.h"
#include "Runtime/TextRendering/TextTestFixture.h"
#include "Runtime/Utilities/LogTestHelpers.h"

using namespace TextRenderingPrivate;

namespace
{
    struct ScriptGeneratorFixture : TextFixture
    {
        ScriptingTextGenerator generator;

        // The defaults put the origin at the box's top-left corner, so the expected values need no
        // pivot shift. Sizing the rectangle to the text stays off, so the rectangle is the box.
        void Generate(const char* text, int fontSize, float scale, bool bestFit, int minSize, int maxSize, Vector2f extents,
                      int anchor = kUpperLeft, Vector2f pivot = Vector2f(0, 1), int vertical = kVerticalTruncate,
                      int horizontal = kHorizontalWrap)
        {
            generator.GetStringRenderInfo(text, font, ColorRGBA32(255, 255, 255, 255), fontSize, scale, 1.0F, 0, false, bestFit,
                                          minSize, maxSize, vertical, horizontal, false, anchor, extents, pivot, false, false,
                                          false);
        }
    };
}

SUITE(ScriptingTextGeneratorTests)
{
    TEST_FIXTURE(ScriptGeneratorFixture, BestFit_SearchesTheLargestSizeThatFits)
    {
        // A 16-pixel line height fits 16.5 high; 17 does not.
        font->m_ConvertCase = Font::kDynamicFont; // honour sizes
        font->m_FontNames.push_back(NorvoStr("Fixture"));
        struct Case
        {
            float boxHeight;
            int vertical, horizontal;
            int used;
            std::vector<int> trials;
        };
        // In the first row 20 fails, 15 fits, 17 fails and 16 fits, and 16 is laid out once more
        // when the bounds meet.
        const Case cases[] = {
            {16.5F, kVerticalTruncate, kHorizontalWrap, 16, {20, 15, 17, 16, 16}},
            // Nothing fits: the minimum, laid out last.
            {5.0F, kVerticalTruncate, kHorizontalWrap, 10, {20, 15, 12, 11, 10}},
            // Both directions overflow: one run at the nominal size.
            {5.0F, kVerticalOverflow, kHorizontalOverflow, 20, {20}},
        };
        for (const Case& c : cases)
        {
            Generate("a", 20, 1.0F, true, 10, 20, Vector2f(1000, c.boxHeight), kUpperLeft, Vector2f(0, 1), c.vertical,
                     c.horizontal);
            CHECK(generator.populated);
            CHECK_EQUAL(c.used, generator.fontSizeUsed);
            // Stops on a wrong count, so the loop does not read past the end of trialSizes.
            REQUIRE CHECK_EQUAL(c.trials.size(), generator.trialSizes.size());
            for (size_t i = 0; i < c.trials.size(); ++i)
                CHECK_EQUAL(c.trials[i], generator.trialSizes[i]);
        }

        logtest::LogCapture log; // a static font answers other sizes at its own, with a message
        font->m_ConvertCase = 0;
        // 300 at scale 2 asks for 600 pixels, which is cut to the maximum of 500.
        Generate("a", 300, 2.0F, false, 0, 0, Vector2f(10000, 10000));
        CHECK_EQUAL(500, generator.trialSizes[0]);
    }

    TEST_FIXTURE(ScriptGeneratorFixture, Output_FourVerticesPerUnitPlusOneQuadInScriptSpace)
    {
        Generate("abc", 0, 1.0F, false, 0, 0, Vector2f(200, 100));
        CHECK(generator.populated);
        // Three units and the one extra quad make 4 * 3 + 4 vertices.
        CHECK_EQUAL(16, generator.vertexCount);
        CHECK_EQUAL(16u, generator.verts.size());
        CHECK_EQUAL(4u, generator.chars.size());
        REQUIRE CHECK_EQUAL(1u, generator.lines.size());
        // Pivot (0, 1), upper left: the origin is the rectangle's top-left, y up.
        CHECK_EQUAL(0.0F, generator.lines[0].top);
        CHECK(generator.chars[1].cursorPosition == Vector2f(10, 0));
        CHECK_EQUAL(-10.0F, generator.verts[2].position.y);
        CHECK(generator.verts[0].normal == Vector3f(0, 0, -1));

        // With the pivot in the middle, the top edge is half the height above the origin and the
        // left edge half the width to its left. The checks allow a tolerance because the offset is
        // worked out in floats.
        Generate("abc", 0, 1.0F, false, 0, 0, Vector2f(200, 100), kUpperLeft, Vector2f(0.5F, 0.5F));
        CHECK_CLOSE(generator.rectHeight / 2, generator.lines[0].top, 1e-3F);
        CHECK_CLOSE(-generator.rectWidth / 2, generator.chars[0].cursorPosition.x, 1e-3F);
    }

    TEST_FIXTURE(ScriptGeneratorFixture, BoxBelowOneLine_NoVerticesAndUpperRowPlacement)
    {
        // Five high is less than one line, so the lower anchor is placed as an upper one and no
        // vertices are left, yet the call still counts as populated.
        Generate("abc", 0, 1.0F, false, 0, 0, Vector2f(200, 5), kLowerCenter);
        CHECK(generator.populated);
        CHECK(generator.lines.empty());
        CHECK_EQUAL(0, generator.vertexCount);
        CHECK(generator.verts.empty());
        REQUIRE CHECK(!generator.chars.empty());
        // Column centre, row upper.
        CHECK_EQUAL(100.0F, generator.chars[0].cursorPosition.x);
        CHECK_EQUAL(0.0F, generator.chars[0].cursorPosition.y);

        // A fresh generator stays unpopulated when the font is null.
        ScriptingTextGenerator unused;
        unused.GetStringRenderInfo("a", nullptr, ColorRGBA32(), 0, 1, 1, 0, false, false, 0, 0, 0, 0, false, 0, Vector2f(1, 1),
                                   Vector2f(0, 0), false, false, false);
        CHECK(!unused.populated);
    }
}
