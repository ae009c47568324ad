/*
 * Checks TryParseHtmlColor against tables of good and bad strings, and checks the two colour
 * arrays through the parser. The cases compare both the return value and the colour written to
 * out, since a failed parse also has a defined result. The suite shares one white constant for
 * those failures.
 */
#include "Runtime/Math/HTMLColor.h"

#include <UnitTest++/UnitTest++.h>

#include <string>

SUITE(HTMLColorTests)
{
const ColorRGBA32 kWhite(255, 255, 255, 255);

TEST(TryParseHtmlColor_HexForms_GiveTheirBytes)
{
    struct Case
    {
        const char* text;
        ColorRGBA32 expected;
    };
    const Case cases[] = {
        {"#fff", ColorRGBA32(255, 255, 255, 255)},
        {"#f00", ColorRGBA32(255, 0, 0, 255)},
        {"#1234", ColorRGBA32(0x11, 0x22, 0x33, 0x44)},
        {"#a1B2c3", ColorRGBA32(0xA1, 0xB2, 0xC3, 255)},
        {"#FF000080", ColorRGBA32(255, 0, 0, 128)},
        {"#00000000", ColorRGBA32(0, 0, 0, 0)},
    };
    for (const Case& c : cases)
    {
        // The starting value matches no expected colour, so a parse that returned true without
        // writing out would still fail the comparison.
        ColorRGBA32 out(1, 2, 3, 4);
        CHECK(TryParseHtmlColor(c.text, out));
        CHECK(c.expected == out);
    }
}

TEST(TryParseHtmlColor_BadText_FailsWithOpaqueWhite)
{
    // The wrong lengths surround the accepted 4, 5, 7 and 9. "#fff\n" has an accepted length of 5
    // and fails on its last character instead; "gray" fails because the table has only "grey".
    const char* const texts[] = {
        "#", "#1", "#12", "#12345", "#1234567", "#1234567890", "#GG0000", "#12 456", "#ff00ff0g",
        "gray", "", "red ", "#fff\n",
    };
    for (const char* text : texts)
    {
        ColorRGBA32 out(1, 2, 3, 4);
        CHECK(!TryParseHtmlColor(text, out));
        CHECK(kWhite == out);
    }
    ColorRGBA32 out(1, 2, 3, 4);
    CHECK(!TryParseHtmlColor(nullptr, out));
    CHECK(kWhite == out);
}

TEST(TryParseHtmlColor_Names_IgnoreLetterCase)
{
    struct Case
    {
        const char* text;
        ColorRGBA32 expected;
    };
    const Case cases[] = {
        {"red", ColorRGBA32(255, 0, 0, 255)},
        {"RED", ColorRGBA32(255, 0, 0, 255)},
        {"GrEy", ColorRGBA32(0x80, 0x80, 0x80, 255)},
        {"LightBlue", ColorRGBA32(0xad, 0xd8, 0xe6, 255)},
        {"black", ColorRGBA32(0, 0, 0, 255)},
    };
    for (const Case& c : cases)
    {
        ColorRGBA32 out;
        CHECK(TryParseHtmlColor(c.text, out));
        CHECK(c.expected == out);
    }
}

TEST(NamedColors_EveryTableEntryParses_AndAliasesAgree)
{
    // The search returns the first match, so a name entered twice with different values would fail
    // here at its second index.
    for (int i = 0; i < kFormattingHTMLColorCount; ++i)
    {
        ColorRGBA32 out;
        CHECK(TryParseHtmlColor(kFormattingHTMLColorStrings[i], out));
        CHECK(kFormattingHTMLColorValues[i] == out);
    }
    ColorRGBA32 aqua, cyan, fuchsia, magenta;
    CHECK(TryParseHtmlColor("aqua", aqua) && TryParseHtmlColor("cyan", cyan));
    CHECK(aqua == cyan);
    CHECK(TryParseHtmlColor("fuchsia", fuchsia) && TryParseHtmlColor("magenta", magenta));
    CHECK(fuchsia == magenta);
}
}
