/*
 * Checks that FromUTF8 keeps well-formed bytes and turns the rest into an empty string, and that
 * Length counts UTF-16 units rather than bytes or characters.
 */
#include <UnitTest++/UnitTest++.h>
#include "Platform/Foundation/PlatformString.h"

SUITE(PlatformStringTests)
{
    TEST(FromUTF8_KeepsValidTextAndEmptiesTheRest)
    {
        struct Case { const char* bytes; bool valid; };
        const Case cases[] = {
            {"plain", true}, {"caf\xC3\xA9", true}, {"\xE2\x82\xAC", true}, {"\xF0\x9F\x98\x80", true},
            {"\xF4\x8F\xBF\xBF", true},
            {"\xC3", false},             // cut short
            {"\xC0\xAF", false},         // overlong '/'
            {"\xE0\x80\xAF", false},     // overlong '/'
            {"\xED\xA0\x80", false},     // surrogate
            {"\xF4\x90\x80\x80", false}, // past U+10FFFF
            {"\x80", false}, {"\xFF", false}, {"a\xE2\x82", false}};
        for (const Case& c : cases)
        {
            const PlatformString text = PlatformString::FromUTF8(c.bytes);
            // The expected text is the whole input or nothing, so a repaired or partly kept string
            // fails too.
            CHECK_EQUAL(c.valid ? std::string(c.bytes) : std::string(), text.UTF8());
        }
        CHECK(PlatformString::FromUTF8(nullptr).IsEmpty());
        // Bytes after an embedded terminator are part of the text.
        CHECK_EQUAL(3u, PlatformString::FromUTF8("a\0b", 3).UTF8().size());
    }

    TEST(Length_CountsUTF16Units)
    {
        CHECK_EQUAL(0u, PlatformString().Length());
        // Five bytes, of which A9 is a continuation byte and adds no unit.
        CHECK_EQUAL(4u, PlatformString::FromUTF8("caf\xC3\xA9").Length());
        // The lead byte F0 counts twice, and its three continuation bytes add nothing.
        CHECK_EQUAL(2u, PlatformString::FromUTF8("\xF0\x9F\x98\x80").Length());
        CHECK_EQUAL(1u, PlatformString::FromUTF8("\xE2\x82\xAC").Length());
    }
}
