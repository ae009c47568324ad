#include <UnitTest++/UnitTest++.h>
#include "Runtime/Core/Containers/String.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Utilities/Word.h"
#include <climits>
#include <clocale>
#include <cctype>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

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
        const struct
        {
            const char* text;
            bool whole;
            int value;
        } kWholeNumbers[] = {{"640", true, 640},
                             {"-1", true, -1},
                             {"+7", true, 7},
                             {"2147483647", true, INT_MAX},
                             {"-2147483648", true, INT_MIN},
                             {"2147483648", false, 0},
                             {"600.5", false, 0},
                             {"abc", false, 0},
                             {"12px", false, 0},
                             {" 7", false, 0},
                             {"", false, 0},
                             {"-", false, 0},
                             {"99999999999999999999", false, 0}};
        for (const auto& number : kWholeNumbers)
        {
            int value = 12345;
            CHECK_EQUAL(number.whole, ParseWholeNumber(number.text, value));
            CHECK_EQUAL(number.whole ? number.value : 12345, value);
        }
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

    TEST(Word_HexStringToBytes_Works_With_Any_Casing)
    {
        const unsigned char expected[4] = {0xAA, 0xBB, 0xCC, 0xDD};
        for (const char* text : {"AABBCCDD", "aabbccdd", "AabBCCdd"})
        {
            const std::string hex(text);
            unsigned char bytes[4] = {};
            HexStringToBytes(hex.c_str(), 4, bytes);
            CHECK_ARRAY_EQUAL(expected, bytes, 4);
        }

        unsigned char all[256];
        for (int i = 0; i < 256; ++i)
            all[i] = (unsigned char)i;
        const std::string hex = BytesToHexString(all, sizeof(all));
        CHECK_EQUAL("000102", hex.substr(0, 6));
        CHECK_EQUAL("9fa0", hex.substr(2 * 0x9f, 4));
        CHECK_EQUAL("feff", hex.substr(2 * 0xfe));
        unsigned char back[256] = {};
        HexStringToBytes(hex.c_str(), sizeof(back), back);
        CHECK_ARRAY_EQUAL(all, back, 256);
    }

    TEST(Word_ReplaceString)
    {
        struct Case { const char* text; const char* search; const char* replacement; size_t start; const char* expected; };
        const Case cases[] = {
            {"foo bar foo", "foo", "x", 0, "x bar x"},
            {"foo bar foo", "", "", 0, "foo bar foo"},
            {"foo bar foo", "", "x", 0, "foo bar foo"},
            {"aaa", "a", "aa", 0, "aaaaaa"},      // inserted text is not searched again
            {"aaaa", "aa", "b", 0, "bb"},         // left to right, no overlap
            {"foo bar foo", "foo", "x", 1, "foo bar x"},
            {"abc", "abcd", "x", 0, "abc"},
        };
        for (const Case& c : cases)
        {
            std::string text(c.text);
            replace_string(text, c.search, c.replacement, c.start);
            CHECK_EQUAL(c.expected, text);
        }
    }

    TEST(Word_Trim)
    {
        struct Case { const char* text; const char* chars; const char* expected; };
        const Case cases[] = {
            {"   \tspaces in front\n", " \t", "spaces in front\n"},
            {"spaces behind   \t  \t\t", " \t", "spaces behind"},
            {"\t\t\t\tspaces at both ends   \t  \t\t", " \t", "spaces at both ends"},
            {"", " \t", ""},
            {"\t\t\t   \t  \t", " \t", ""},
            {"\n\n Custom Whitespace\r\n", "\r\n", " Custom Whitespace"},
            {"x", " \t", "x"},
            {" in  side ", " ", "in  side"},
        };
        for (const Case& c : cases)
        {
            CHECK_EQUAL(c.expected, Trim(c.text, c.chars));
            CHECK_EQUAL(c.expected, TrimChars(c.text, c.chars));
        }
        CHECK_EQUAL("default set", Trim(" \tdefault set\t "));
    }

    TEST(Word_Split)
    {
        struct Case { const char* single; const char* several; std::vector<std::string> fields; };
        const Case cases[] = {
            {"Normal;string;split", "Normal;string/split", {"Normal", "string", "split"}},
            {"Adjacent;;separators", "Adjacent/;separators", {"Adjacent", "separators"}},
            {"NoSeparators", "NoSeparators", {"NoSeparators"}},
            {"EndWithSeparator;", "EndWithSeparator;/", {"EndWithSeparator"}},
            {";StartWithSeparator", ";StartWithSeparator", {"StartWithSeparator"}},
            {";", ";", {}},
            {"", "", {}},
        };
        for (const Case& c : cases)
        {
            std::vector<std::string> single, several;
            Split(c.single, ';', single);
            Split(c.several, ";/", several);
            CHECK(c.fields == single);
            CHECK(c.fields == several);
        }

        struct LimitCase { const char* text; int maxParts; std::vector<std::string> fields; };
        const LimitCase limited[] = {
            {"a;;b;c", 2, {"a", ";b;c"}},   // the last field keeps its separators, even a leading one
            {"a;b;c", 3, {"a", "b", "c"}},
            {"a;b;c;d", 3, {"a", "b", "c;d"}},
            {";a;b", 1, {";a;b"}},
            {"", 1, {}},
            {"a;b", -1, {"a", "b"}},
        };
        for (const LimitCase& c : limited)
        {
            std::vector<std::string> fields;
            Split(c.text, ';', fields, c.maxParts);
            CHECK(c.fields == fields);
        }

        std::vector<std::string> appended{"kept"};
        Split("x;y", ';', appended);
        CHECK(std::vector<std::string>({"kept", "x", "y"}) == appended);
    }

    TEST(Word_GetNumericVersion)
    {
        struct Case { const char* text; std::uint32_t expected; };
        const Case cases[] = {
            {"5.3.1v1", 0x05318001},  {"5.3.1V1", 0x05318001}, {"4.6.1p2", 0x0461A002},  {"5.3.0b12", 0x05306012},
            {"10.1.2a3", 0x10124003}, {"5", 0x05008000},       {"5.0.0.a1", 0x05000491}, {"19.1.0f1", 0x19108001},
            {"5.3.1r123", 0x05318123}, {"5.3.1f1234", 0x05318123}, {"5.6.0d1", 0x05602001}, {"5.6.0x1", 0x05600001},
            {"5.", 0x05008000},       {"5.1.", 0x05108000},    {"5.1", 0x05108000},      {"5.1.2", 0x05128000},
            {"5.1.2f", 0x05128000},   {"", 0},
        };
        for (const Case& c : cases)
        {
            CHECK_EQUAL(c.expected, GetNumericVersion(c.text));
            CHECK_EQUAL(c.expected, GetNumericVersion(std::string(c.text)));
        }
        // Packed numbers order like the versions they stand for.
        CHECK(GetNumericVersion("5.3.0b12") < GetNumericVersion("5.3.0f1"));
        CHECK(GetNumericVersion("5.3.1v1") < GetNumericVersion("5.3.1p1"));
        CHECK(GetNumericVersion("9.9.9p9") < GetNumericVersion("10.0.0a1"));
    }

    struct EscapeCase { std::string plain; std::string escaped; };

    // Texts written out in C notation; each has its exact length.
    const EscapeCase kEscapeCases[] = {
        {"", ""},
        {"abc", "abc"},
        {"abc\\a", "abc\\\\a"},
        {"\na\n", "\\na\\n"},
        {"\ra\r", "\\ra\\r"},
        {"\\", "\\\\"},
        {"\n", "\\n"},
        {"\r", "\\r"},
        {"\\aaa\\b\nn\n", "\\\\aaa\\\\b\\nn\\n"},
    };

    TEST(Word_DecodeStringWithNewlines_Works)
    {
        for (const EscapeCase& c : kEscapeCases)
        {
            std::string text = c.escaped;
            DecodeStringWithNewlines(text);
            CHECK_EQUAL(c.plain, text);
        }

        struct Case { std::string input; std::string expected; };
        const Case cases[] = {
            {"abc\\", "abc\\"},             // a final lone backslash stays
            {"\na\n", "\na\n"},              // real line feeds stay
            {"ab\\qc", "abqc"},              // an unknown escape loses its backslash
            {std::string("a\\\0b", 4), std::string("a\\\0b", 4)},
        };
        for (const Case& c : cases)
        {
            std::string text = c.input;
            DecodeStringWithNewlines(text);
            CHECK_EQUAL(c.expected, text);
        }
    }

    TEST(Word_EncodeStringWithNewlines_Works)
    {
        for (const EscapeCase& c : kEscapeCases)
        {
            std::string text = c.plain;
            EncodeStringWithNewlines(text);
            CHECK_EQUAL(c.escaped, text);
            DecodeStringWithNewlines(text);
            CHECK_EQUAL(c.plain, text);
        }

        // Only the text before an embedded zero byte is escaped.
        std::string withZero("a\n\0\n", 4);
        EncodeStringWithNewlines(withZero);
        CHECK_EQUAL(std::string("a\\n\0\n", 5), withZero);
    }

    TEST(Word_XORCrypt_Works)
    {
        const char text[] = "Hello world";
        unsigned char scrambled[12];
        char restored[12];
        XORCrypt("fomip", 5, text, 12, scrambled);
        CHECK(memcmp(text, scrambled, 12) != 0);
        XORCrypt("fomip", 5, scrambled, 12, restored);
        CHECK_EQUAL("Hello world", restored);

        // In place, with the position added to the key byte.
        unsigned char bytes[5] = {'h', 'e', 'l', 'l', 'o'};
        const unsigned char expected[5] = {0x03, 0x03, 0x17, 0x02, 0x06};
        XORCrypt("key", 3, bytes, 5, bytes);
        CHECK_ARRAY_EQUAL(expected, bytes, 5);
    }

    TEST(Word_XOREncryptToHexString_Works)
    {
        std::string hex;
        XOREncryptToHexString("fomip", "Hello world", hex);
        CHECK_EQUAL(22u, hex.size());
        std::string plain;
        XORDecryptFromHexString("fomip", hex, plain);
        CHECK_EQUAL("Hello world", plain);

        XOREncryptToHexString("key", "hello", hex);
        CHECK_EQUAL("0303170206", hex);
        XORDecryptFromHexString("key", "0303170206", plain);
        CHECK_EQUAL("hello", plain);
        XORDecryptFromHexString("key", "03031702067", plain);  // a final odd digit is ignored
        CHECK_EQUAL("hello", plain);

        // Longer than the stack scratch buffer: the temporary comes from the heap.
        const std::string longText(5000, 'z');
        XOREncryptToHexString("key", longText, hex);
        CHECK_EQUAL(10000u, hex.size());
        XORDecryptFromHexString("key", hex, plain);
        CHECK(longText == plain);
    }

    TEST(Word_XOR_EmptyKeyIsRefused)
    {
        ExpectLogMessageTriggeredByTest(LogType_Error, "XOR scrambling needs a key of at least one byte");
        ExpectLogMessageTriggeredByTest(LogType_Error, "XOR scrambling needs a key of at least one byte");
        ExpectLogMessageTriggeredByTest(LogType_Error, "XOR scrambling needs a key of at least one byte");
        std::string out = "old";
        XOREncryptToHexString("", "hello", out);
        CHECK_EQUAL("", out);
        out = "old";
        XORDecryptFromHexString("", "0303", out);
        CHECK_EQUAL("", out);
        unsigned char data[2] = {1, 2};
        XORCrypt("", 0, data, 2, data);
        CHECK_EQUAL(1, data[0]);
    }
}
