/*
 * Checks the markup parser by the number, positions, flags and values of the changes it returns,
 * and the format stack by pushing changes built by hand. The parser tests go through one helper
 * that starts from an empty list. The stack test does not use the parser, so a failure there
 * points at PushFormat.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/TextRendering/TextFormatting.h"
#include <string>
#include <vector>

using namespace TextRenderingPrivate;

namespace
{
    std::vector<TextFormatChange> ParseMarkup(const std::string& text)
    {
        // Each char becomes one unit, so for these ASCII strings positions and lengths match the
        // literal.
        const std::vector<TextUnit> units(text.begin(), text.end());
        std::vector<TextFormatChange> changes;
        GetFormatString(units.data(), int(units.size()), changes);
        return changes;
    }
}

SUITE(TextFormattingTests)
{
    TEST(GetFormatString_ValidAndInvalidMarkup)
    {
        struct Case
        {
            const char* text;
            size_t changes;
        };
        // Opening and closing entries both count, so one span gives 2, and so does a quad from its
        // single tag. Zero covers refused markup as well as text in which no tag was found.
        const Case cases[] = {
            {"<B>bold</b>", 2},
            {"<b><i>x</i></b>", 4},
            {"<b><i>x</b></i>", 0},                  // spans must nest
            {"<color=red>a <b>b</b>", 0},            // one unclosed span shows every tag
            {"a</b>", 0},                            // closing without opening
            {"<x=1>a</x>", 0},                       // quad parameters are no tags
            {"<size =20>a</size>", 0},               // a space before '=' is no tag: the closing one is unmatched
            {"<size =20>a", 0},
            {"<bold>a", 0},
            {"<quad size=20 width=2 height=1>", 2},
            {"<quad size=20></quad>", 0},            // a quad closes itself
        };
        for (const Case& c : cases)
        {
            const std::vector<TextFormatChange> changes = ParseMarkup(c.text);
            CHECK_EQUAL(c.changes, changes.size());
            // CHECK_EQUAL reports the counts but not the input, and the loop goes on after a
            // failure.
            if (c.changes != changes.size())
                printf("markup case: %s\n", c.text);
        }
    }

    TEST(GetFormatString_QuadOpensAndClosesAtOnePosition)
    {
        const std::vector<TextFormatChange> changes = ParseMarkup("a<quad size=20 width=2 height=1>b");
        // REQUIRE ends the test on failure, so the indexing below does not run on a short list.
        REQUIRE CHECK_EQUAL(2u, changes.size());
        CHECK_EQUAL(1, changes[0].startPosition);
        // kFormatImage (0x20) plus kFormatSize (0x08), the latter added by the size parameter.
        CHECK_EQUAL(0x0028, changes[0].flags);
        CHECK_EQUAL(31, changes[0].skipCharacters);
        CHECK_EQUAL(0x8028, changes[1].flags);
        CHECK_EQUAL(0, changes[1].skipCharacters);
        CHECK_EQUAL(1, changes[1].startPosition);
        CHECK_EQUAL(20, changes[0].size);
        CHECK(changes[0].imageRect == Rectf(0, 0, 2, 1));
    }

    TEST(GetFormatString_ParametersQuotesAndUnterminatedTags)
    {
        std::vector<TextFormatChange> quoted = ParseMarkup("<color=\"#ff0000\">a</color>");
        REQUIRE CHECK_EQUAL(2u, quoted.size());
        CHECK(quoted[0].color.r == 255 && quoted[0].color.g == 0 && quoted[0].color.b == 0);
        // Two quotes are below the three characters needed for stripping, so the colour parser
        // receives them and white remains.
        std::vector<TextFormatChange> twoQuotes = ParseMarkup("<color=\"\">a</color>");
        REQUIRE CHECK_EQUAL(2u, twoQuotes.size());
        CHECK(twoQuotes[0].color.r == 255 && twoQuotes[0].color.g == 255 && twoQuotes[0].color.b == 255);
        std::vector<TextFormatChange> sized = ParseMarkup("<size=abc>a</size>");
        REQUIRE CHECK_EQUAL(2u, sized.size());
        // The bad number still opens a size span; NativeTextGenerator::Setup turns a size of 0
        // into the default size.
        CHECK_EQUAL(0, sized[0].size);
        CHECK_EQUAL(0x0008, sized[0].flags);
        // A quad without '>' spans to the last character.
        std::vector<TextFormatChange> open = ParseMarkup("ab<quad size=5");
        REQUIRE CHECK_EQUAL(2u, open.size());
        // The tag starts at 2 and the text has 14 characters: 13 - 2 + 1 = 12.
        CHECK_EQUAL(12, open[0].skipCharacters);
    }

    TEST(FormatStack_PushesChangedCopiesAndPopsToTheBase)
    {
        FormatStack stack;
        TextFormat base;
        base.size = 10;
        stack.push_back(base);
        TextFormatChange bold;
        bold.flags = kFormatBold | kFormatSize;
        bold.size = 20;
        stack.PushFormat(bold);
        CHECK_EQUAL(1, stack.Current().style);
        CHECK_EQUAL(20, stack.Current().size);
        TextFormatChange close;
        // These flags differ from the ones pushed; PushFormat does not compare them, as matching
        // is left to ValidateFormat.
        close.flags = kFormatPop | kFormatBold;
        stack.PushFormat(close);
        // This second close meets the base format alone and must leave it there.
        stack.PushFormat(close);
        REQUIRE CHECK_EQUAL(1u, stack.size());
        CHECK_EQUAL(10, stack.Current().size);
    }
}
