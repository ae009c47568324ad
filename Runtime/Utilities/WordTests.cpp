#include <UnitTest++/UnitTest++.h>
#include "Runtime/Core/Containers/String.h"
#include "Runtime/Utilities/Word.h"
#include <clocale>
#include <cctype>
#include <cmath>
#include <cstring>
#include <string>

namespace
{
    struct AffixCase { const char* text; const char* affix; bool exact; bool folded; };

    // Sign of a comparison result: only the sign is part of the contract.
    int Sign(int value) { return (value > 0) - (value < 0); }

    std::string FormatLengthOf(const char* format, ...) __attribute__((format(printf, 1, 2)));
    std::string FormatLengthOf(const char* format, ...)
    {
        va_list arguments;
        va_start(arguments, format);
        const int length = VFormatLength(format, arguments);
        va_end(arguments);
        return IntToString(length);
    }
}

SUITE(WordTests)
{
    TEST(BeginsWith_Works)
    {
        const AffixCase cases[] = {
            {"", "", true, true},        {"abc", "", true, true},      {"abc", "A", false, true},
            {"abc", "a", true, true},    {"abc", "aB", false, true},   {"ABc", "AB", true, true},
            {"abC", "abC", true, true},  {"abc", "abcd", false, false}, {"abc", "b", false, false},
            {"abc", "bc", false, false}, {"", "a", false, false},      {"\xC9t\xE9", "\xE9", false, false},
        };
        for (const AffixCase& c : cases)
        {
            CHECK_EQUAL(c.exact, BeginsWith(c.text, c.affix));
            CHECK_EQUAL(c.folded, BeginsWithCaseInsensitive(c.text, c.affix));
        }
    }

    TEST(Word_EndsWith)
    {
        const AffixCase cases[] = {
            {"", "", true, true},        {"abc", "", true, true},      {"abc", "C", false, true},
            {"abc", "c", true, true},    {"abc", "bC", false, true},   {"ABc", "Bc", true, true},
            {"abC", "abC", true, true},  {"abc", "abcd", false, false}, {"abc", "b", false, false},
            {"abc", "ab", false, false}, {"", "a", false, false},      {"\xE9t\xC9", "\xE9", false, false},
        };
        for (const AffixCase& c : cases)
        {
            CHECK_EQUAL(c.exact, EndsWith(c.text, c.affix));
            CHECK_EQUAL(c.folded, EndsWithCaseInsensitive(c.text, c.affix));
        }
    }

    TEST(StrCmp_StrICmp_StrNICmp_Work)
    {
        struct Case { const char* a; const char* b; int exact; int folded; };
        const Case cases[] = {
            {"", "", 0, 0},         {"ab", "", 1, 1},        {"ab", "de", -1, -1},     {"ab", "ade", -1, -1},
            {"abcd", "abCd", 1, 0}, {"ABcd", "abCd", -1, 0}, {"ABcd", "def", -1, -1},  {"ABcd", "abc", -1, 1},
            {"a\xE9", "a\x41", 1, 1},  // bytes compare as unsigned values
        };
        for (const Case& c : cases)
        {
            CHECK_EQUAL(c.exact, Sign(StrCmp(c.a, c.b)));
            CHECK_EQUAL(c.folded, Sign(StrICmp(c.a, c.b)));
        }

        struct CountedCase { const char* a; const char* b; size_t n; int expected; };
        const CountedCase counted[] = {
            {"", "", 0, 0},         {"", "", 10, 0},        {"ab", "", 10, 1},     {"ab", "de", 10, -1},
            {"ab", "ade", 1, 0},    {"ab", "abde", 1, 0},   {"ab", "ABde", 2, 0},  {"ab", "ABde", 3, -1},
            {"abc", "ABde", 3, -1}, {"abc", "ABCe", 3, 0},  {"abe", "ABde", 3, 1}, {"xyz", "abc", 0, 0},
        };
        for (const CountedCase& c : counted)
            CHECK_EQUAL(c.expected, Sign(StrNICmp(c.a, c.b, c.n)));
    }

    TEST(ToUpperLower_Works)
    {
        const std::string savedLocale = setlocale(LC_CTYPE, nullptr);
        setlocale(LC_CTYPE, "C");
        for (int i = 0; i < 256; ++i)
        {
            const char c = (char)i;
            CHECK_EQUAL(::tolower(i), (int)(unsigned char)ToLower(c));
            CHECK_EQUAL(::toupper(i), (int)(unsigned char)ToUpper(c));
        }
        setlocale(LC_CTYPE, savedLocale.c_str());
    }

    TEST(NumberText_PrintsPlainDecimal)
    {
        CHECK_EQUAL("123456", IntToString(123456));
        CHECK_EQUAL("-123456", IntToString(-123456));
        CHECK_EQUAL("-2147483648", IntToString(-2147483647 - 1));
        CHECK_EQUAL("4294967295", UnsignedIntToString(4294967295u));
        CHECK_EQUAL("1099511627776", Int64ToString(1099511627776LL));
        CHECK_EQUAL("-1099511627776", Int64ToString(-1099511627776LL));
        CHECK_EQUAL("1099511627776", UnsignedInt64ToString(1099511627776ULL));
        CHECK_EQUAL("18446744073709551615", UnsignedInt64ToString(18446744073709551615ULL));
        CHECK_EQUAL("0.500000", DoubleToString(0.5));
        CHECK_EQUAL("NaN", FloatToString(NAN));
        CHECK_EQUAL("Infinity", FloatToString(INFINITY));
        CHECK_EQUAL("-Infinity", FloatToString(-INFINITY));
        CHECK_EQUAL("1.50", FloatToString(1.5f, "%.2f"));

        CHECK_EQUAL(-42, StringToInt("-42abc"));
        CHECK_EQUAL(0, StringToInt("x"));
        CHECK_EQUAL(18446744073709551615ULL, StringToUInt64("18446744073709551615"));

        unsigned char digest[20];
        for (int i = 0; i < 20; ++i)
            digest[i] = (unsigned char)(i * 13 + 5);
        CHECK_EQUAL("05121f2c39465360", MD5ToString(digest).substr(0, 16));
        CHECK_EQUAL(32u, MD5ToString(digest).size());
        CHECK_EQUAL(40u, SHA1ToString(digest).size());
        CHECK_EQUAL("fc", SHA1ToString(digest).substr(38));
    }

    TEST(Word_IsStringNumber)
    {
        struct Case { const char* text; bool expected; };
        const Case cases[] = {
            {"-1", true},  {"+2", true},  {"2+", false},   {"a", false},    {"1b", false},  {"", false},
            {"-", false},  {"3.5", true}, {"3,5", true},   {".5", true},    {"1.2.3", false}, {"1,2.3", false},
            {"1/2", false}, {"+-1", false}, {"12345678901234567890", true},
        };
        for (const Case& c : cases)
        {
            CHECK_EQUAL(c.expected, IsStringNumber(c.text));
            CHECK_EQUAL(c.expected, IsStringNumber(std::string(c.text)));
        }
    }

    TEST(Word_SimpleStringToFloatWorks)
    {
        struct Case { const char* text; unsigned int bits; int length; };
        const Case cases[] = {
            {"0", 0x00000000, 1},       {"0.0", 0x00000000, 3},      {".0", 0x00000000, 2},
            {"12.05", 0x4140CCCD, 5},   {"-3.5", 0xC0600000, 4},     {"3.14", 0x4048F5C3, 4},
            {"-1024.500", 0xC4801000, 9}, {"7.", 0x40E00000, 2},     {"+2x", 0x40000000, 2},
            {"1e5", 0x3F800000, 1},     {"", 0x00000000, 0},         {"-", 0x80000000, 1},
        };
        for (const Case& c : cases)
        {
            int length = -1;
            const float value = SimpleStringToFloat(c.text, &length);
            unsigned int bits;
            memcpy(&bits, &value, sizeof(bits));
            CHECK_EQUAL(c.bits, bits);
            CHECK_EQUAL(c.length, length);
        }
        CHECK_EQUAL(2.5f, SimpleStringToFloat("2.5"));
    }

    TEST(Word_FormatOrdered)
    {
        CHECK_EQUAL("Hello world", FormatOrdered("Hello world", nullptr));
        CHECK_EQUAL("Hello {0} world", FormatOrdered("Hello {0} world", nullptr));
        CHECK_EQUAL("Hello {42} world", FormatOrdered("Hello {42} world", nullptr));
        CHECK_EQUAL("{{x}}", FormatOrdered("{{x}}", nullptr));
        CHECK_EQUAL("Hello world", FormatOrdered("Hello {0}", "world", nullptr));
        CHECK_EQUAL("life is life", FormatOrdered("{0} is {0}", "life", nullptr));
        CHECK_EQUAL("Hello world", FormatOrdered("Hello {10}", "unused", "world", nullptr));
        CHECK_EQUAL("Hello  world", FormatOrdered("Hello {4} world", "a", nullptr));
        CHECK_EQUAL("Hello world", FormatOrdered("{0} {1}", "Hello", "world", nullptr));
        CHECK_EQUAL("world Hello", FormatOrdered("{1} {0}", "Hello", "world", nullptr));
        CHECK_EQUAL("abcdefghij", FormatOrdered("{0}{1}{2}{3}{4}{5}{6}{7}{8}{9}", "a", "b", "c", "d", "e", "f", "g", "h",
                                                "i", "j", nullptr));
        CHECK_EQUAL("{Hello {world}} {0} foo bar", FormatOrdered("{{Hello {{world}}}} {{0}} {1} {0}", "bar", "foo", nullptr));
        // A single '}' is copied; an unclosed placeholder ends the text.
        CHECK_EQUAL("a}b", FormatOrdered("a}b", "x", nullptr));
        CHECK_EQUAL("abx", FormatOrdered("ab{0", "x", nullptr));
        CHECK_EQUAL("x", FormatOrdered("{}{0}", "x", nullptr));
    }

    TEST(Word_FormatOrdered_LongResultLeavesTheStackBuffer)
    {
        const std::string piece(1500, 'x');
        const std::string result = FormatOrdered("[{0}|{0}]", piece.c_str(), nullptr);
        CHECK_EQUAL(3003u, result.size());
        CHECK_EQUAL("[" + piece + "|" + piece + "]", result);
    }

    TEST(Format_CutsLongOutputAndFormatsOtherStringTypes)
    {
        CHECK_EQUAL("7 apples", Format("%d %s", 7, "apples"));
        const std::string longText(20000, 'y');
        CHECK_EQUAL(10239u, Format("%s", longText.c_str()).size());
        CHECK_EQUAL("20000", FormatLengthOf("%s", longText.c_str()));

        const core::string engine = FormatString<core::string>("%s-%d", "level", 3);
        CHECK_EQUAL("level-3", engine.c_str());
        CHECK(engine.owns_data());
        CHECK_EQUAL("0.25", FormatString<TempString>("%.2f", 0.25).c_str());
    }

    TEST(FormatBytes_SwitchesUnitsAtHalfOfTheNext)
    {
        struct Case { long long bytes; const char* expected; };
        const Case cases[] = {
            {-1, "Unknown"},
            {0, "0 B"},
            {511, "511 B"},
            {512, "0.5 KB"},
            {1536, "1.5 KB"},
            {524287, "512.0 KB"},
            {524288, "0.5 MB"},
            {536870911, "512.0 MB"},
            {536870912, "0.50 GB"},
            {3LL * 1024 * 1024 * 1024, "3.00 GB"},
        };
        for (const Case& c : cases)
            CHECK_EQUAL(c.expected, FormatBytes(c.bytes).c_str());
    }

    TEST(Append_And_ConcatWithSeparator)
    {
        CHECK_EQUAL("ab", Append("a", std::string("b")));
        CHECK_EQUAL("ab", Append("a", "b"));
        CHECK_EQUAL("ab", Append(std::string("a"), "b"));
        CHECK_EQUAL("a/b", ConcatWithSeparator("a", '/', "b").c_str());
        CHECK_EQUAL("b", ConcatWithSeparator("", '/', "b").c_str());
        CHECK_EQUAL("a", ConcatWithSeparator("a", '/', "").c_str());
        CHECK_EQUAL("", ConcatWithSeparator("", '/', "").c_str());
    }
}
