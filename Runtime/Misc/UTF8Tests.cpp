/*
 * Pins down the UTF-8, UTF-16 and UTF-32 conversions, the two validity tests and the repair
 * function. Tables give the exact output for legal, cut-off and illegal input. Tests of the core
 * converters also check where the cursors stop, which the convenience forms hide. One test
 * round-trips the Basic Multilingual Plane through all three encodings, and another maps sparse
 * memory to use lengths beyond 32 bits without needing that much RAM. Helpers in the unnamed
 * namespace hold the byte and unit containers and the mapping.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Misc/UTF8.h"
#include "Runtime/Testing/TestSkip.h"
#include <sys/mman.h>
#include <cstdint>
#include <string>
#include <vector>

namespace
{
    typedef std::vector<UTF8> Bytes;
    typedef std::vector<UTF16> Units16;
    typedef std::vector<UTF32> Units32;

    std::string AsText(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

    // Runs the core converter on a buffer that is always large enough, so a result other than
    // kConversionOK comes from the source. consumed is the number of units the source cursor
    // moved, and the returned bytes are cut to what was written.
    Bytes FromUTF16(const Units16& units, ConversionFlags flags, ConversionResult& result, size_t& consumed)
    {
        Bytes bytes(4 * units.size() + 1);
        const UTF16* source = units.data();
        UTF8* target = bytes.data();
        result = ConvertUTF16toUTF8(&source, source + units.size(), &target, target + bytes.size(), flags);
        consumed = size_t(source - units.data());
        bytes.resize(size_t(target - bytes.data()));
        return bytes;
    }

    // Address space that only the pages written to ever occupy, so that a text
    // over 2 GB costs a page or two of memory.
    class SparseRegion
    {
    public:
        // Reserves address space without committing memory; Linux supplies a zero-filled page on
        // first touch. Base() is null when the mapping fails, so callers must test it before
        // writing.
        explicit SparseRegion(size_t bytes) : m_Size(bytes)
        {
            void* address = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
            // mmap reports failure with MAP_FAILED, which is not a null pointer, so it is
            // translated here for the null tests in the destructor and in the callers.
            m_Base = address == MAP_FAILED ? nullptr : static_cast<char*>(address);
        }
        ~SparseRegion()
        {
            if (m_Base != nullptr)
                munmap(m_Base, m_Size);
        }
        // The object owns its mapping; a copy would unmap the same range a second time.
        SparseRegion(const SparseRegion&) = delete;
        SparseRegion& operator=(const SparseRegion&) = delete;
        char* Base() const { return m_Base; }

    private:
        char* m_Base;
        size_t m_Size;
    };
}

SUITE(UTF8Tests)
{
    // Runs the same bytes through the buffer and the array forms for both targets. They must agree
    // on legality, and the two targets differ only above U+FFFF, where UTF-16 has 0xFFFD and
    // UTF-32 the real value.
    TEST(FromUTF8_ConvenienceForms)
    {
        struct Case { Bytes bytes; bool legal; Units16 utf16; Units32 utf32; };
        const Case cases[] = {
            {{'A', 'b'}, true, {'A', 'b'}, {'A', 'b'}},
            {{0xC3, 0xA9}, true, {0xE9}, {0xE9}},
            {{0xE2, 0x82, 0xAC}, true, {0x20AC}, {0x20AC}},
            {{0xEF, 0xBF, 0xBF}, true, {0xFFFF}, {0xFFFF}},
            // Above U+FFFF: no surrogate pairs in UTF-16, the replacement character instead.
            {{0xF0, 0x9F, 0x98, 0x80}, true, {0xFFFD}, {0x1F600}},
            {{0xF4, 0x8F, 0xBF, 0xBF}, true, {0xFFFD}, {0x10FFFF}},
            // An incomplete last sequence is dropped silently.
            {{'a', 0xE2, 0x82}, true, {'a'}, {'a'}},
            {{'a', 'b', 0xF0, 0x9F, 0x98}, true, {'a', 'b'}, {'a', 'b'}},
            // Illegal anywhere: nothing at all.
            {{0xE0, 0x80, 0x80}, false, {}, {}},             // over-long
            {{'a', 0xED, 0xA0, 0x80}, false, {}, {}},        // surrogate
            {{0xC0, 0x80, 'a'}, false, {}, {}},              // over-long two bytes
            {{0xF4, 0x90, 0x80, 0x80}, false, {}, {}},       // above U+10FFFF
            {{0xF8, 0x88, 0x80, 0x80, 0x80, 'a'}, false, {}, {}},  // five-byte form
            {{0x80, 'a'}, false, {}, {}},                    // stray trailing byte
            {{0xC3, 'a', 'b'}, false, {}, {}},               // lead without trailing byte
        };
        for (const Case& c : cases)
        {
            const std::string text = AsText(c.bytes);
            // Eight units suffice because the longest case has six bytes and no byte yields more
            // than one unit.
            UTF16 units[8] = {};
            // Starts at a value no conversion returns, so a call that left the length alone would
            // be noticed.
            std::ptrdiff_t length = -1;
            CHECK_EQUAL(c.legal, ConvertUTF8toUTF16(text.data(), int(text.size()), units, length));
            CHECK(c.utf16 == Units16(units, units + length));

            dynamic_array<UTF16> array16;
            CHECK_EQUAL(c.legal, ConvertUTF8toUTF16(text, array16));
            CHECK(c.utf16 == Units16(array16.begin(), array16.end()));

            UTF32 units32[8] = {};
            CHECK_EQUAL(c.legal, ConvertUTF8toUTF32(text.data(), int(text.size()), units32, length));
            CHECK(c.utf32 == Units32(units32, units32 + length));

            dynamic_array<UTF32> array32;
            CHECK_EQUAL(c.legal, ConvertUTF8toUTF32(text, array32));
            CHECK(c.utf32 == Units32(array32.begin(), array32.end()));
        }
    }

    // An early stop must leave the source on the lead byte of the refused character and keep what
    // was converted before it. In the three cases that begin with 'a' and stop early, that means
    // one byte consumed and one unit written.
    TEST(FromUTF8_CoreConverterStopsOnTheLeadByte)
    {
        struct Case { Bytes bytes; size_t room; ConversionResult result; size_t consumed; size_t written; };
        // room is the number of units offered. With room 1 the 'a' fills the target, so the
        // complete C3 A9 after it gives kTargetExhausted with the source at 1.
        const Case cases[] = {
            {{'a', 0xC3, 0xA9}, 8, kConversionOK, 3, 2},
            {{'a', 0xC3, 0xA9}, 1, kTargetExhausted, 1, 1},
            {{'a', 0xE2, 0x82}, 8, kSourceExhausted, 1, 1},
            {{'a', 0xED, 0xA0, 0x80, 'b'}, 8, kSourceIllegal, 1, 1},
            {{0xFC, 0x80}, 8, kSourceExhausted, 0, 0},  // announced length decides before the form
        };
        for (const Case& c : cases)
        {
            // Both modes are expected to give identical results, as surrogates in UTF-8 are
            // refused either way.
            for (ConversionFlags flags : {kStrictConversion, kLenientConversion})
            {
                UTF16 units[8];
                const UTF8* source = c.bytes.data();
                UTF16* target = units;
                CHECK_EQUAL(int(c.result), int(ConvertUTF8toUTF16(&source, source + c.bytes.size(), &target, units + c.room, flags)));
                CHECK_EQUAL(c.consumed, size_t(source - c.bytes.data()));
                CHECK_EQUAL(c.written, size_t(target - units));
            }
        }
    }

    TEST(FromUTF16_SurrogatesInBothModes)
    {
        struct Case { Units16 units; ConversionFlags flags; ConversionResult result; size_t consumed; Bytes bytes; };
        // In strict mode a lone surrogate is not consumed: {'a', 0xDE00} stops at 1 with only 'a'
        // written. In lenient mode 0xDE00 goes out as ED B8 80, which the UTF-8 decoders here
        // would refuse to read back.
        const Case cases[] = {
            {{0xD83D, 0xDE00}, kStrictConversion, kConversionOK, 2, {0xF0, 0x9F, 0x98, 0x80}},
            {{'a', 0xE9, 0x20AC, 0xFFFF}, kStrictConversion, kConversionOK, 4, {'a', 0xC3, 0xA9, 0xE2, 0x82, 0xAC, 0xEF, 0xBF, 0xBF}},
            {{0xDE00}, kLenientConversion, kConversionOK, 1, {0xED, 0xB8, 0x80}},
            {{'a', 0xDE00}, kStrictConversion, kSourceIllegal, 1, {'a'}},
            {{0xD83D, 'A'}, kLenientConversion, kConversionOK, 2, {0xED, 0xA0, 0xBD, 'A'}},
            {{0xD83D, 'A'}, kStrictConversion, kSourceIllegal, 0, {}},
            // A high surrogate ending the input is written by itself in both modes.
            {{'a', 0xD83D}, kStrictConversion, kConversionOK, 2, {'a', 0xED, 0xA0, 0xBD}},
            {{'a', 0xD83D}, kLenientConversion, kConversionOK, 2, {'a', 0xED, 0xA0, 0xBD}},
        };
        for (const Case& c : cases)
        {
            ConversionResult result;
            size_t consumed;
            const Bytes bytes = FromUTF16(c.units, c.flags, result, consumed);
            CHECK_EQUAL(int(c.result), int(result));
            CHECK_EQUAL(c.consumed, consumed);
            CHECK(c.bytes == bytes);
        }

        // A pair that does not fit stops on its first unit.
        const UTF16 pair[] = {'a', 0xD83D, 0xDE00};
        // 'a' takes one of the four bytes, leaving three for a pair that needs four. Both of its
        // units have been read by then, so the source must be moved back to index 1, and no part
        // of the pair may be written.
        UTF8 bytes[4];
        const UTF16* source = pair;
        UTF8* target = bytes;
        CHECK_EQUAL(int(kTargetExhausted), int(ConvertUTF16toUTF8(&source, pair + 3, &target, bytes + 4, kStrictConversion)));
        CHECK_EQUAL(1, source - pair);
        CHECK_EQUAL(1, target - bytes);
    }

    TEST(FromUTF32_EncodesUpTo0x1FFFFF)
    {
        struct Case { UTF32 unit; Bytes bytes; };
        // The values sit on both sides of the points where the encoded length changes. 0x110000 is
        // past the Unicode range but still fits four bytes and is written as it is; 0x200000 is
        // the first to become EF BF BD.
        const Case cases[] = {
            {0x7F, {0x7F}},
            {0x80, {0xC2, 0x80}},
            {0x7FF, {0xDF, 0xBF}},
            {0x800, {0xE0, 0xA0, 0x80}},
            {0xD800, {0xED, 0xA0, 0x80}},
            {0x10000, {0xF0, 0x90, 0x80, 0x80}},
            {0x110000, {0xF4, 0x90, 0x80, 0x80}},
            {0x1FFFFF, {0xF7, 0xBF, 0xBF, 0xBF}},
            {0x200000, {0xEF, 0xBF, 0xBD}},
            {0xFFFFFFFF, {0xEF, 0xBF, 0xBD}},
        };
        for (const Case& c : cases)
        {
            // Exactly the 4 * count bytes the function requires for one unit.
            char bytes[4];
            std::ptrdiff_t length = 0;
            CHECK(ConvertUTF32toUTF8(&c.unit, 1, bytes, length));
            CHECK(c.bytes == Bytes(bytes, bytes + length));
        }

        // The 'a' leaves three bytes free and 0x10000 needs four, so the source stays on the
        // second unit.
        const UTF32 two[] = {'a', 0x10000};
        UTF8 room[4];
        const UTF32* source = two;
        UTF8* target = room;
        CHECK_EQUAL(int(kTargetExhausted), int(ConvertUTF32toUTF8(&source, two + 2, &target, room + 4, kStrictConversion)));
        CHECK_EQUAL(1, source - two);
    }

    TEST(EveryBMPCharacter_RoundTripsThroughAllThreeForms)
    {
        dynamic_array<UTF32> codePoints(kMemTempAlloc);
        // Surrogates are left out because the UTF-8 decoder refuses them and the whole conversion
        // would then fail. Stopping at 0xFFFF keeps to characters that UTF-16 holds in one unit,
        // so 63487 code points must give 63487 units.
        for (UTF32 c = 1; c <= 0xFFFF; ++c)
            if (c < 0xD800 || c > 0xDFFF)
                codePoints.push_back(c);
        std::string utf8;
        CHECK(ConvertUTF32toUTF8(codePoints, utf8));
        CHECK(IsStringValidUTF8(utf8.data(), int(utf8.size())));

        dynamic_array<UTF16> utf16;
        CHECK(ConvertUTF8toUTF16(utf8, utf16));
        CHECK_EQUAL(codePoints.size(), utf16.size());
        // A failed CHECK_EQUAL does not end the test, so the sizes are compared again here to keep
        // the loop from indexing past the shorter array. One flag also gives one failure instead
        // of thousands.
        bool same = utf16.size() == codePoints.size();
        for (size_t i = 0; same && i < utf16.size(); ++i)
            same = utf16[i] == codePoints[i];
        CHECK(same);

        std::string back;
        CHECK(ConvertUTF16toUTF8(utf16, back));
        CHECK(utf8 == back);
    }

    TEST(IsStringValidUTF8_Cases)
    {
        struct Case { Bytes bytes; bool valid; };
        // The over-long cases are the largest values below the limit: E0 9F BF is 0x7FF and F0 8F
        // BF BF is 0xFFFF, each one short of what its length requires. E2 28 A1 fails on its
        // second byte.
        const Case cases[] = {
            {{}, true},
            {{'a', 'b'}, true},
            {{0xC3, 0xA9}, true},
            {{0xF0, 0x9F, 0x98, 0x80}, true},
            {{0xED, 0xA0, 0x80}, true},        // surrogates pass this test
            {{0xF4, 0x90, 0x80, 0x80}, true},  // and so do values above U+10FFFF
            {{0xC0, 0x80}, false},             // over-long forms do not
            {{0xE0, 0x9F, 0xBF}, false},
            {{0xF0, 0x8F, 0xBF, 0xBF}, false},
            {{0x80}, false},
            {{0xF8, 0x88, 0x80, 0x80, 0x80}, false},
            {{'a', 0xC3}, false},
            {{0xE2, 0x28, 0xA1}, false},
        };
        for (const Case& c : cases)
        {
            const std::string text = AsText(c.bytes);
            CHECK_EQUAL(c.valid, IsStringValidUTF8(text.data(), int(text.size())));
        }
        // The byte is illegal, so these pass only if it is not looked at when the length is 0 or
        // negative.
        CHECK(IsStringValidUTF8("\x80", 0));
        CHECK(IsStringValidUTF8("\x80", -1));
    }

    // 'A' then an illegal byte, with a length past 2 GB: a length cut to 32
    // bits reads as empty (2^31 + 1) or as the 'A' alone (2^32 + 1) and
    // passes the text as valid.
    TEST(LengthsOver2GB_ReachTheIllegalByte)
    {
        const std::ptrdiff_t lengths[] = {(std::ptrdiff_t(1) << 31) + 1, (std::ptrdiff_t(1) << 32) + 1};
        for (std::ptrdiff_t length : lengths)
        {
            SparseRegion text{size_t(length)};
            // One region serves both conversions, so it is sized for the wider unit: about 8 GB of
            // address space for the first length and 16 GB for the second. Only the unit for 'A'
            // is written before the conversion stops.
            SparseRegion units{size_t(length) * sizeof(UTF32)};
            // The next lines write through the pointers, so a failed mapping has to be caught
            // first.
            NORVO_SKIP_TEST_UNLESS(text.Base() != nullptr && units.Base() != nullptr,
                                   "this machine refuses address space without backing");
            text.Base()[0] = 'A';
            // 0xFF announces five trailing bytes, and the length leaves room for them, so the
            // converters reach the form test and report illegal input. Near the end of the input
            // the same byte would count as a cut-off sequence and be dropped.
            text.Base()[1] = char(0xFF);

            CHECK(!IsStringValidUTF8(text.Base(), length));
            std::ptrdiff_t written = -1;
            CHECK(!ConvertUTF8toUTF16(text.Base(), length, reinterpret_cast<UTF16*>(units.Base()), written));
            CHECK_EQUAL(0, written);
            // Reset so that the 0 left by the first conversion cannot satisfy the check on the
            // second.
            written = -1;
            CHECK(!ConvertUTF8toUTF32(text.Base(), length, reinterpret_cast<UTF32*>(units.Base()), written));
            CHECK_EQUAL(0, written);
        }
    }

    // A malformed byte gets a replacement of its own, so the number of replacements equals the
    // number of bad bytes: the surrogate ED A0 80 gives three, not one.
    TEST(MalformedBytes_ReadAsReplacements_WellFormedTextStays)
    {
        struct Case
        {
            const char* name;
            std::string bytes;
            bool wellFormed;
            std::string text;
        };
        const std::string r = "\xEF\xBF\xBD";
        // The literal "a\x80" "b" is split because a hex escape takes in as many hex digits as
        // follow, and b is one.
        const Case cases[] = {
            {"ASCII", "-datafolder", true, "-datafolder"},
            {"empty", "", true, ""},
            {"two to four bytes", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xB2", true,
             "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xB2"},
            {"Latin-1 byte", "caf\xE9", false, "caf" + r},
            {"lone continuation byte", "a\x80" "b", false, "a" + r + "b"},
            {"0xFF", "\xFF", false, r},
            {"stray bytes", "u8\xFF\xFE\xC3(bad", false, "u8" + r + r + r + "(bad"},
            {"cut at the end", "a\xE2\x82", false, "a" + r + r},
            {"cut before the next character", "\xF0\x9F\x8E-x", false, r + r + r + "-x"},
            {"over-long slash", "\xC0\xAF", false, r + r},
            {"over-long three bytes", "\xE0\x80\xAF", false, r + r + r},
            {"surrogate", "\xED\xA0\x80", false, r + r + r},
            {"past U+10FFFF", "\xF4\x90\x80\x80", false, r + r + r + r},
        };
        for (const Case& c : cases)
        {
            // The case's name leads each value, so a failure names it.
            const std::string name = std::string(c.name) + ": ";
            CHECK_EQUAL(name + (c.wellFormed ? "well formed" : "malformed"),
                        name + (IsWellFormedUTF8(c.bytes) ? "well formed" : "malformed"));
            CHECK_EQUAL(name + c.text, name + ReplaceMalformedUTF8(c.bytes));
            // Whatever the input was, the repaired text must pass the strict test, so replacing
            // malformed bytes must not leave or create a bad sequence.
            CHECK_EQUAL(name + "well formed",
                        name + (IsWellFormedUTF8(ReplaceMalformedUTF8(c.bytes)) ? "well formed" : "malformed"));
        }
    }
}
