/*
 * Pins the contract of the GUID text functions: nibble order, accepted input, hyphen grouping, the
 * bits Init sets, and the sort order of the text forms. The conversion tests share one sample
 * value, and the expected strings are spelled out in full, so a change to the text layout fails
 * here before it can disagree with text written earlier.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Utilities/NorvoGUID.h"
#include <cstring>
#include <string>

namespace
{
    // Gives CHECK_EQUAL a std::string, built with its size so that a stray zero byte would show up
    // as a difference.
    std::string GuidText(const core::string& s) { return std::string(s.c_str(), s.size()); }

    // The last two words hold one set nibble at opposite ends: 0x0000000F prints as "f0000000" and
    // 0xF0000000 as "0000000f", so swapped nibbles or swapped words change the text.
    const NorvoGUID kSample(0x12345678u, 0x9ABCDEF0u, 0x0000000Fu, 0xF0000000u);
}

SUITE(NorvoGUIDTests)
{
    TEST(ToString_WritesEachWordLowestNibbleFirst)
    {
        CHECK_EQUAL("876543210fedcba9f00000000000000f", GuidText(GUIDToString(kSample)));
        CHECK_EQUAL("00000000000000000000000000000000", GuidText(GUIDToString(NorvoGUID())));
    }

    TEST(StringToGUID_RoundTripsBothCases)
    {
        CHECK(kSample == StringToGUID(GUIDToString(kSample)));
        CHECK(kSample == StringToGUID(core::string("876543210FEDCBA9F00000000000000F")));
    }

    TEST(StringToGUID_AnythingButExactly32HexDigits_GivesZero)
    {
        const std::string good = "876543210fedcba9f00000000000000f";
        // One digit short, one too many, a bad digit first, last and in the middle, and no text.
        // The byte 0x80 is negative where char is signed, which a digit lookup has to cope with.
        const std::string bad[] = {
            good.substr(0, 31), good + "0", "g" + good.substr(1), good.substr(0, 31) + "-",
            good.substr(0, 16) + "\x80" + good.substr(17), "",
        };
        for (const std::string& text : bad)
            CHECK(StringToGUID(text.c_str(), text.size()) == NorvoGUID());
        // A null text gives zero even when the length is the right one.
        CHECK(StringToGUID(nullptr, 32) == NorvoGUID());
    }

    TEST(WithHyphens_Groups8_4_4_4_12)
    {
        std::string text = GuidText(GUIDToStringWithHyphens(kSample));
        CHECK_EQUAL("87654321-0fed-cba9-f000-00000000000f", text);
        CHECK_EQUAL(36u, text.size());
    }

    TEST(Init_GivesDistinctVersion4GUIDs)
    {
        NorvoGUID a, b;
        a.Init();
        b.Init();
        CHECK(a.IsValid());
        CHECK(!(a == b));
        for (const NorvoGUID& guid : {a, b})
        {
            // The version and variant are checked by byte position in memory, not by word: the
            // high nibble of byte 6 is 4, and the top two bits of byte 8 are 10.
            uint8_t bytes[16];
            std::memcpy(bytes, guid.data, 16);
            CHECK_EQUAL(0x40, bytes[6] & 0xF0);
            CHECK_EQUAL(0x80, bytes[8] & 0xC0);
        }
    }

    // The text order is not the numeric order: low nibbles come first.
    TEST(CompareGUIDStringLess_FollowsTheText)
    {
        NorvoGUID lowNibbleSet(0x00000001u, 0, 0, 0);   // "10000000..."
        NorvoGUID highNibbleSet(0x00000010u, 0, 0, 0);  // "01000000..."
        CHECK(CompareGUIDStringLess(highNibbleSet, lowNibbleSet));
        CHECK(!CompareGUIDStringLess(lowNibbleSet, highNibbleSet));
        CHECK(lowNibbleSet < highNibbleSet);
        CHECK(!CompareGUIDStringLess(kSample, kSample));
    }
}
