/*
 * Checks the JSON writer and reader against exact texts, values and error codes. ReadField and
 * WriteField put a single value under the member "v", and the small record types send their fields
 * through one Transfer method that both directions share. Round-trip tests write with JSONWrite,
 * take the text from OutputToString and feed it to a JSONRead, so a difference on either side
 * shows. Many fields start from a value unlike the expected one, which tells a field that was set
 * to 0 from one that was left alone. Some tests also measure kMemTempAlloc before and after a
 * document's life.
 */
#include <UnitTest++/UnitTest++.h>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/JSONSerialize/JSONRead.h"
#include "Runtime/JSONSerialize/JSONWrite.h"
#include "Runtime/Serialize/SerializationCaching/CachedWriter.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacheReader.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacheWriter.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include "Runtime/Utilities/NorvoStr.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{
    // Reads member v into a copy of initial. A missing member, a skipped field or a text that does
    // not parse gives initial back, so callers pick one that differs from the expected result
    // where that matters.
    template<class T>
    T ReadField(const char* json, T initial, TransferMetaFlags flags = kNoTransferFlags)
    {
        JSONRead reader(json, kNoTransferInstructionFlags, kMemTempAlloc, false);
        T value = initial;
        reader.Transfer(value, "v", flags);
        return value;
    }

    // The writer's root is an object, so the result is the value wrapped as {"v":...}, or {} when
    // the flags skip the field.
    template<class T>
    NorvoStr WriteField(T value, TransferMetaFlags flags = kNoTransferFlags, bool pretty = false)
    {
        JSONWrite writer;
        writer.Transfer(value, "v", flags);
        NorvoStr text;
        writer.OutputToString(text, pretty);
        return text;
    }

    // The -1 defaults mark fields that a read did not reach. The order x, y, z in Transfer matters
    // when the JSON holds an array, since members are then taken by position.
    struct Pair
    {
        int x = -1;
        int y = -1;
        int z = -1;
        static const char* GetTypeString() { return "Pair"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(x, "x");
            transfer.Transfer(y, "y");
            transfer.Transfer(z, "z");
        }
    };

    // A saved game's numbers: fields, arrays and a nested record of both.
    template<class T>
    struct Balance
    {
        T coins = 0;
        std::vector<T> history;
        static const char* GetTypeString() { return "Balance"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(coins, "coins");
            transfer.Transfer(history, "history");
        }
    };

    template<class T>
    struct Save
    {
        T rate = 0;
        Balance<T> balance;
        std::vector<Balance<T>> towns;
        static const char* GetTypeString() { return "Save"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(rate, "rate");
            transfer.Transfer(balance, "balance");
            transfer.Transfer(towns, "towns");
        }
    };

    // The same value, NaN for NaN.
    template<class T>
    bool SameValue(T a, T b)
    {
        // NaN is unequal to itself, so it needs its own test. The sign bits are compared because
        // 0.0 == -0.0 is true.
        return std::isnan(a) ? std::isnan(b) : a == b && std::signbit(a) == std::signbit(b);
    }

    // Every place of a save holds the value; written, read back, compared
    // place by place; false names the first place that differs.
    template<class T>
    std::string SaveRoundTrip(T value, bool pretty, NorvoStr& text)
    {
        Save<T> save;
        save.rate = value;
        save.balance.coins = value;
        // The value stands between two plain numbers, so a word such as NaN has to end correctly
        // for the 2 after it to be read.
        save.balance.history = {T(1), value, T(2)};
        save.towns.resize(2);
        save.towns[1].coins = value;
        save.towns[1].history = {value};
        JSONWrite writer;
        writer.Transfer(save, "save");
        writer.OutputToString(text, pretty);
        JSONRead reader(text.c_str(), kNoTransferInstructionFlags, kMemTempAlloc, false);
        Save<T> read;
        reader.Transfer(read, "save");
        if (!SameValue(read.rate, value))
            return "rate";
        if (!SameValue(read.balance.coins, value))
            return "balance.coins";
        if (read.balance.history.size() != 3 || !SameValue(read.balance.history[1], value) ||
            read.balance.history[2] != T(2))
            return "balance.history";
        if (read.towns.size() != 2 || !SameValue(read.towns[1].coins, value) || read.towns[1].history.size() != 1 ||
            !SameValue(read.towns[1].history[0], value))
            return "towns";
        return "";
    }

    struct Versioned
    {
        int value = 0;
        int versionSeen = 0;
        static const char* GetTypeString() { return "Versioned"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            // The version is set ahead of the fields, and the writer puts it out as the first
            // member.
            transfer.SetVersion(2);
            transfer.Transfer(value, "value");
            // The requires test lets one Transfer serve both directions: the version is read only
            // from a transfer type that has GetDataVersion.
            if constexpr (requires { transfer.GetDataVersion(); })
                versionSeen = transfer.GetDataVersion();
        }
    };

    struct Empty
    {
        static const char* GetTypeString() { return "Empty"; }
        template<class TransferFunction>
        void Transfer(TransferFunction&)
        {
        }
    };
}

SUITE(JSONBackEndTests)
{
    TEST(Read_IntegerFields_KeepTheLowBitsOfAnyNumber)
    {
        // 300 is 256 + 44, and a byte keeps the low eight bits: 44.
        CHECK_EQUAL(44, int(ReadField<std::uint8_t>("{\"v\":300}", 0)));
        CHECK_EQUAL(4294967295u, ReadField<unsigned int>("{\"v\":-1}", 0));
        CHECK_EQUAL(3, ReadField<int>("{\"v\":3.9}", 0));
        CHECK_EQUAL(-3, ReadField<int>("{\"v\":-3.9}", 0));
        // 1e20 is beyond 64 bits and becomes the smallest 64-bit integer, whose low 32 bits are 0.
        // The 7 is overwritten.
        CHECK_EQUAL(0, ReadField<int>("{\"v\":1e20}", 7));
        // Too large for an int, so it is truncated to 64 bits and cut to 32: 3000000000 -
        // 4294967296 = -1294967296.
        CHECK_EQUAL(-1294967296, ReadField<int>("{\"v\":3000000000}", 0));
        // Text is read as atol reads it: the leading space is skipped and reading stops at the x.
        CHECK_EQUAL(-2, int(ReadField<std::int16_t>("{\"v\":\" -2xyz\"}", 0)));
        // A member that exists but holds no number sets the field to 0; the 9 does not survive.
        CHECK_EQUAL(0, ReadField<int>("{\"v\":\"abc\"}", 9));
        CHECK_EQUAL(0, ReadField<int>("{\"v\":true}", 9));
        CHECK_EQUAL(0, ReadField<int>("{\"v\":{}}", 9));
        CHECK_EQUAL(0, ReadField<int>("{\"v\":[1]}", 9));
    }

    TEST(Read_FloatsAndBools_ConvertByKind)
    {
        // Numbers in text are read without an exponent: reading stops at the e and gives 1.
        CHECK_EQUAL(1.0F, ReadField<float>("{\"v\":\"1e5\"}", 0.0F));
        CHECK_EQUAL(-2.5F, ReadField<float>("{\"v\":\"-2.5\"}", 0.0F));
        CHECK_EQUAL(0.0F, ReadField<float>("{\"v\":false}", 3.0F));
        CHECK_EQUAL(0.25, ReadField<double>("{\"v\":0.25}", 0.0));
        CHECK_EQUAL(7.0, ReadField<double>("{\"v\":7}", 0.0));
        // The one text for true is the word itself, in upper or lower case; other text is false.
        CHECK_EQUAL(true, ReadField<bool>("{\"v\":\"TRUE\"}", false));
        CHECK_EQUAL(false, ReadField<bool>("{\"v\":\"yes\"}", true));
        CHECK_EQUAL(true, ReadField<bool>("{\"v\":0.5}", false));
        CHECK_EQUAL(false, ReadField<bool>("{\"v\":0}", true));
        CHECK_EQUAL(false, ReadField<bool>("{\"v\":null}", true));
    }

    TEST(Read_Text_PrintsNumbersByTheirKind)
    {
        // A number with a fraction prints with six decimals, as %f does.
        CHECK_EQUAL("1.234500", ReadField<NorvoStr>("{\"v\":1.2345}", NorvoStr()));
        // These three need the unsigned 32-bit, the signed 64-bit and the unsigned 64-bit print in
        // turn; a wrong choice would change the sign or lose digits.
        CHECK_EQUAL("4294967295", ReadField<NorvoStr>("{\"v\":4294967295}", NorvoStr()));
        CHECK_EQUAL("-9000000000", ReadField<NorvoStr>("{\"v\":-9000000000}", NorvoStr()));
        CHECK_EQUAL("18446744073709551615", ReadField<NorvoStr>("{\"v\":18446744073709551615}", NorvoStr()));
        // An array has no text form and empties the field; "old" is not kept.
        CHECK_EQUAL("", ReadField<NorvoStr>("{\"v\":[\"a\"]}", NorvoStr("old")));
        // Five bytes are compared by count, because the zero byte in the middle would end a C
        // string after aaa.
        CHECK_EQUAL(std::string(3, 'a').append(1, '\0').append("b"),
                    std::string(ReadField<NorvoStr>("{\"v\":\"aaa\\u0000b\"}", NorvoStr()).c_str(), 5));
        // The largest double prints in full.
        CHECK_EQUAL(316u, ReadField<NorvoStr>("{\"v\":1.7976931348623157e308}", NorvoStr()).size());
    }

    TEST(Read_SixtyFourBitIntegers_AreExact)
    {
        // This is 2^53 + 1, which a double cannot hold; a detour through double would give
        // 9007199254740992.
        CHECK_EQUAL(9007199254740993LL, ReadField<long long>("{\"v\":9007199254740993}", 0));
        CHECK_EQUAL(18446744073709551615ULL, ReadField<unsigned long long>("{\"v\":18446744073709551615}", 0));
        // An unsigned value above the signed range keeps its bit pattern.
        CHECK_EQUAL(-1LL, ReadField<long long>("{\"v\":18446744073709551615}", 0));
        // The digits are the value's bytes in memory order. The first pair, 01, is the lowest byte
        // on a little-endian host, so the number reads backwards: 0x0807060504030201.
        CHECK_EQUAL(0x0807060504030201LL, ReadField<long long>("{\"v\":\"0102030405060708\"}", 0, kMetaJSONHexInt64));
        CHECK_EQUAL(0x0807060504030201LL, ReadField<long long>("{\"v\":\"0102030405060708\"}", 0, kMetaJSONHexInt64));
        CHECK_EQUAL(0xABLL, ReadField<long long>("{\"v\":\"Ab00000000000000\"}", 0, kMetaJSONHexInt64));
        // Text that is not sixteen digits leaves the field.
        CHECK_EQUAL(5LL, ReadField<long long>("{\"v\":\"01\"}", 5, kMetaJSONHexInt64));
    }

    TEST(Write_Values_TakeTheirJSONForms)
    {
        // A float is written with the digits of the double it widens to, hence more of them than
        // 0.1 has.
        CHECK_EQUAL("{\"v\":0.10000000149011612}", WriteField(0.1F));
        // A whole double keeps a .0, which tells it from an integer in the text.
        CHECK_EQUAL("{\"v\":1.0}", WriteField(1.0));
        CHECK_EQUAL("{\"v\":4503599627370496.0}", WriteField(4503599627370496.0));
        CHECK_EQUAL("{\"v\":0.0}", WriteField(-0.0));
        CHECK_EQUAL("{\"v\":1e-7}", WriteField(1e-7));
        CHECK_EQUAL("{\"v\":0.000001}", WriteField(1e-6));
        CHECK_EQUAL("{\"v\":1e25}", WriteField(1e25));
        CHECK_EQUAL(1.9342813113834067e25, ReadField<double>(WriteField(1.9342813113834067e25).c_str(), 0.0));
        // NaN and the infinities are written as bare words, which strict JSON does not have; the
        // reader is set to accept them.
        CHECK_EQUAL("{\"v\":NaN}", WriteField(std::numeric_limits<float>::quiet_NaN()));
        CHECK_EQUAL("{\"v\":-Infinity}", WriteField(-std::numeric_limits<double>::infinity()));
        CHECK_EQUAL("{\"v\":-9007199254740993}", WriteField(-9007199254740993LL));
        CHECK_EQUAL("{\"v\":18446744073709551615}", WriteField(18446744073709551615ULL));
        CHECK_EQUAL("{\"v\":\"0102030405060708\"}", WriteField(0x0807060504030201LL, kMetaJSONHexInt64));
        CHECK_EQUAL("{\"v\":255}", WriteField(std::uint8_t(255)));
        CHECK_EQUAL("{\"v\":-128}", WriteField(std::int8_t(-128)));
        CHECK_EQUAL("{\"v\":\"q\\\"\\\\\\n\\u001F\\u0001\"}", WriteField(NorvoStr("q\"\\\n\x1f\x01")));
    }

    // NaN and the infinities, of floats and doubles, in fields, arrays and
    // nested records, compact and pretty: written as their words and read
    // back as they were, not as 0.
    TEST(NonFiniteValues_ReadBackAsTheyWereWrittenEverywhereInASave)
    {
        const struct
        {
            double value;
            const char* word;
        } cases[] = {
            {std::numeric_limits<double>::quiet_NaN(), "NaN"},
            {std::numeric_limits<double>::infinity(), "Infinity"},
            {-std::numeric_limits<double>::infinity(), "-Infinity"},
        };
        for (const auto& c : cases)
        {
            for (bool pretty : {false, true})
            {
                NorvoStr text;
                CHECK_EQUAL("", SaveRoundTrip<float>(float(c.value), pretty, text));
                // The colon is part of the search, so Infinity is not found inside -Infinity; the
                // pretty layout puts a space after it.
                CHECK(std::string(text.c_str()).find(std::string(":") + (pretty ? " " : "") + c.word) !=
                      std::string::npos);
                CHECK_EQUAL("", SaveRoundTrip<double>(c.value, pretty, text));
                CHECK_EQUAL(std::string("{\"v\":") + c.word + "}", WriteField(c.value).c_str());
            }
        }
    }

    // The words the reader takes for them, into float and double fields and
    // arrays; a word it does not know is no number and fails the parse.
    TEST(NonFiniteWords_ReadIntoFloatsAndDoubles)
    {
        const double inf = std::numeric_limits<double>::infinity();
        const struct
        {
            const char* json;
            double expected;
        } cases[] = {
            {"{\"v\":NaN}", std::numeric_limits<double>::quiet_NaN()},
            {"{\"v\":Infinity}", inf},
            {"{\"v\":-Infinity}", -inf},
            {"{\"v\":Inf}", inf},
            {"{\"v\":-Inf}", -inf},
        };
        for (const auto& c : cases)
        {
            // Starting from 1 tells a word that was read from a text that failed to parse.
            CHECK(SameValue(c.expected, ReadField<double>(c.json, 1.0)));
            CHECK(SameValue(float(c.expected), ReadField<float>(c.json, 1.0F)));
        }
        CHECK(SameValue(-inf, ReadField<std::vector<double>>("{\"v\":[1.5,-Infinity]}", {})[1]));
        // The words are case-sensitive. Lowercase nan fails the whole parse, and with no members
        // to find the field keeps its 1.
        CHECK_EQUAL(1.0, ReadField<double>("{\"v\":nan}", 1.0));
        JSONRead reader("{\"v\":Nope}", kNoTransferInstructionFlags, kMemTempAlloc, false);
        CHECK(reader.GetParseErrorCode() != 0);
    }

    TEST(SkippedField_IsNeitherReadNorWritten)
    {
        CHECK_EQUAL("{}", WriteField(5, kMetaJSONSkip));
        JSONRead reader("{\"v\":1}", kNoTransferInstructionFlags, kMemTempAlloc, false);
        int value = 9;
        reader.Transfer(value, "v", kMetaJSONSkip);
        CHECK_EQUAL(9, value);
        CHECK(!reader.DidReadLastProperty());
    }

    TEST(MissingMember_LeavesTheField)
    {
        JSONRead reader("{\"a\":1}", kNoTransferInstructionFlags, kMemTempAlloc, false);
        int value = 9;
        // Names are compared by case, so A does not match a. A miss does not disturb the reader,
        // and the next transfer finds its member.
        reader.Transfer(value, "A");
        CHECK_EQUAL(9, value);
        CHECK(!reader.DidReadLastProperty());
        reader.Transfer(value, "a");
        CHECK_EQUAL(1, value);
        CHECK(reader.DidReadLastProperty());
    }

    // Names of one length that differ only in their first byte, only after
    // it, or by case, the empty name and prefixes: each finds its own member.
    TEST(MemberNames_MatchWholeNamesExactly)
    {
        const char* json = "{\"\":1,\"bb\":7,\"ab\":2,\"ba\":3,\"abd\":5,\"abc\":4,\"A\":6}";
        struct Case
        {
            const char* name;
            bool found;
            int value;
        };
        // The missing names are prefixes of members, a member with one byte more, another case and
        // a last byte that differs. Their value stays at the 0 set before the transfer.
        const Case cases[] = {{"", true, 1},    {"ab", true, 2},    {"ba", true, 3},  {"bb", true, 7},
                              {"abc", true, 4}, {"abd", true, 5},   {"A", true, 6},   {"a", false, 0},
                              {"b", false, 0},  {"abcd", false, 0}, {"aB", false, 0}, {"abe", false, 0}};
        for (const Case& c : cases)
        {
            JSONRead reader(json, kNoTransferInstructionFlags, kMemTempAlloc, false);
            int value = 0;
            reader.Transfer(value, c.name);
            CHECK_EQUAL(c.found, reader.DidReadLastProperty());
            CHECK_EQUAL(c.value, value);
        }
    }

    TEST(CompoundFromArray_TakesMembersByPosition)
    {
        // x takes element 0 and y element 1. Nothing is left for z, so it stays at -1.
        JSONRead reader("{\"p\":[1,2]}", kNoTransferInstructionFlags, kMemTempAlloc, false);
        Pair pair;
        reader.Transfer(pair, "p");
        CHECK_EQUAL(1, pair.x);
        CHECK_EQUAL(2, pair.y);
        CHECK_EQUAL(-1, pair.z);
    }

    TEST(Versions_AreWrittenFirstAndFoundOnReading)
    {
        JSONWrite writer;
        Versioned written;
        written.value = 4;
        writer.Transfer(written, "w");
        NorvoStr text;
        writer.OutputToString(text);
        // The version stands ahead of the fields and is written as text, "2", not as a number.
        CHECK_EQUAL("{\"w\":{\"serializedVersion\":\"2\",\"value\":4}}", text);

        JSONRead reader(text.c_str(), kNoTransferInstructionFlags, kMemTempAlloc, false);
        Versioned read;
        reader.Transfer(read, "w");
        CHECK_EQUAL(4, read.value);
        CHECK_EQUAL(2, read.versionSeen);

        // Data without a version member counts as version 1, not as the 2 that Transfer sets.
        JSONRead unversioned("{\"w\":{\"value\":3}}", kNoTransferInstructionFlags, kMemTempAlloc, false);
        Versioned old;
        unversioned.Transfer(old, "w");
        CHECK_EQUAL(1, old.versionSeen);
    }

    TEST(DuplicateNames_AreWrittenTwiceAndReadFromTheFirst)
    {
        JSONWrite writer;
        int first = 1;
        int second = 2;
        writer.Transfer(first, "n");
        writer.Transfer(second, "n");
        NorvoStr text;
        writer.OutputToString(text);
        CHECK_EQUAL("{\"n\":1,\"n\":2}", text);

        JSONRead reader(text.c_str(), kNoTransferInstructionFlags, kMemTempAlloc, false);
        int a = 0;
        int b = 0;
        // Each read searches from the first member, so the second transfer gets 1 again and does
        // not move on to the 2.
        reader.Transfer(a, "n");
        reader.Transfer(b, "n");
        CHECK_EQUAL(1, a);
        CHECK_EQUAL(1, b);
    }

    TEST(Pretty_IndentsByFourSpaces)
    {
        JSONWrite empty;
        NorvoStr text;
        empty.OutputToString(text, true);
        CHECK_EQUAL("{}", text);

        JSONWrite writer;
        Pair pair;
        std::vector<int> values{1, 2};
        std::vector<int> none;
        writer.Transfer(pair, "p");
        writer.Transfer(values, "a");
        writer.Transfer(none, "e");
        // The same string is passed again, and its earlier {} must be gone: output replaces the
        // text.
        writer.OutputToString(text, true);
        CHECK_EQUAL("{\n    \"p\": {\n        \"x\": -1,\n        \"y\": -1,\n        \"z\": -1\n    },\n    \"a\": [\n        1,\n        2\n"
                    "    ],\n    \"e\": []\n}",
                    text);
    }

    TEST(CompoundWithoutMembers_WritesNoMember)
    {
        JSONWrite writer;
        Empty empty;
        std::vector<Empty> empties(2);
        writer.Transfer(empty, "e");
        writer.Transfer(empties, "list");
        NorvoStr text;
        writer.OutputToString(text);
        // A compound with no members is left out along with its name. As elements they are left
        // out too, so two of them give an empty array, not [{},{}].
        CHECK_EQUAL("{\"list\":[]}", text);
    }

    TEST(ArrayMemberOfAnotherKind_IsReportedAndLeavesTheContainer)
    {
        // Made before the read, so the error that the read logs is captured.
        logtest::LogCapture capture;
        JSONRead reader("{\"v\":5}", kNoTransferInstructionFlags, kMemTempAlloc, false);
        std::vector<int> values{7, 8};
        reader.Transfer(values, "v");
        CHECK_EQUAL(2u, values.size());
        CHECK(capture.Text().find("Unexpected node type.") != std::string::npos);
    }

    TEST(Containers_NullEmptiesAnArrayReplacesAnyOtherKindIsReported)
    {
        struct Case
        {
            const char* text;
            size_t size;
            bool reported;
        };
        // Size 1 means that the starting entry {9,9} is still there. The third row has three pairs
        // but two distinct keys, so two entries are expected.
        const Case cases[] = {{"{\"v\":null}", 0, false},
                              {"{\"v\":[]}", 0, false},
                              {"{\"v\":[{\"first\":3,\"second\":4},{\"first\":1,\"second\":2},{\"first\":3,\"second\":5}]}", 2, false},
                              {"{\"v\":5}", 1, true},
                              {"{\"v\":\"x\"}", 1, true},
                              {"{\"v\":{}}", 1, true}};
        for (const Case& c : cases)
        {
            logtest::LogCapture capture;
            JSONRead reader(c.text, kNoTransferInstructionFlags, kMemTempAlloc, false);
            std::map<int, int> map{{9, 9}};
            reader.Transfer(map, "v");
            CHECK_EQUAL(c.size, map.size());
            CHECK_EQUAL(c.reported, capture.Text().find("Unexpected node type.") != std::string::npos);
            if (c.size == 2)
            {
                // Key 3 comes with 4 and then with 5; the first pair wins.
                CHECK_EQUAL(4, map[3]);
                CHECK_EQUAL(2, map[1]);
            }
        }
        const Case setCases[] = {{"{\"v\":null}", 0, false}, {"{\"v\":[3,1,3]}", 2, false}, {"{\"v\":true}", 1, true}};
        for (const Case& c : setCases)
        {
            logtest::LogCapture capture;
            JSONRead reader(c.text, kNoTransferInstructionFlags, kMemTempAlloc, false);
            std::set<int> set{9};
            reader.Transfer(set, "v");
            CHECK_EQUAL(c.size, set.size());
            CHECK_EQUAL(c.reported, capture.Text().find("Unexpected node type.") != std::string::npos);
            CHECK_EQUAL(c.size == 1, set.count(9) == 1);
        }
    }

    TEST(ParseErrors_KeepRapidJSONCodes)
    {
        struct Case
        {
            const char* text;
            int code;
        };
        // The numbers are RapidJSON's parse error codes, passed on unchanged: 1 for an empty text,
        // 2 for anything after the root, 5 for a missing colon. A comment after the root counts as
        // extra text, so it gives 2 as well.
        const Case cases[] = {{"", 1}, {"{", 4}, {"{}x", 2}, {"{\"a\" 1}", 5}, {"{\"a\":1,}", 4}, {"[1 2]", 7},
                              {"{\"a\":\"\\x\"}", 10}, {"{\"a\":\"abc", 11}, {"{\"a\":1.}", 14}, {"{\"a\":1e}", 15},
                              {"{\"a\":tru}", 3}, {"{\"a\":1}// c", 2}};
        for (const Case& c : cases)
        {
            JSONRead reader(c.text, kNoTransferInstructionFlags, kMemTempAlloc, false);
            CHECK_EQUAL(c.code, reader.GetParseErrorCode());
            // A text that did not parse finds nothing.
            int value = 3;
            reader.Transfer(value, "a");
            CHECK_EQUAL(3, value);
        }
    }

    TEST(DeepNesting_NeitherParseNorTearDownExhaustsTheStack)
    {
        // A parser or destructor that recursed once per level would need 100000 nested calls.
        const size_t depth = 100000;
        std::string open(depth, '[');
        JSONRead unclosed(open.c_str(), kNoTransferInstructionFlags, kMemTempAlloc, false);
        CHECK(unclosed.GetParseErrorCode() != 0);

        std::string closed = open + std::string(depth, ']');
        JSONRead copied(closed.c_str(), kNoTransferInstructionFlags, kMemTempAlloc, false);
        CHECK_EQUAL(0, copied.GetParseErrorCode());
        CHECK(!copied.RootIsObject());
        // Parsed last, because parsing in place may change the text that the copying reader also
        // uses.
        JSONRead inSitu(&closed[0], kNoTransferInstructionFlags, kMemTempAlloc, true);
        CHECK_EQUAL(0, inSitu.GetParseErrorCode());

        std::string objects;
        for (size_t i = 0; i < depth; ++i)
            objects += "{\"a\":";
        objects += "1" + std::string(depth, '}');
        JSONRead nested(objects.c_str(), kNoTransferInstructionFlags, kMemTempAlloc, false);
        CHECK_EQUAL(0, nested.GetParseErrorCode());
    }

    TEST(MixedDepthDocuments_AreFreedCompletely)
    {
        // A long chain whose every level also holds a side branch deeper than
        // a destructor is allowed to recurse, beside wide shallow members.
        std::string branch;
        // Seventy rounds of an object holding an array make 140 levels in one branch.
        for (int i = 0; i < 70; ++i)
            branch += "{\"b\":[";
        branch += "1";
        for (int i = 0; i < 70; ++i)
            branch += "]}";
        struct Case
        {
            int levels;
            bool inSitu;
        };
        // The last case chains 3000 levels through the next members, each level with its own
        // branch of 140.
        const Case cases[] = {{1, false}, {40, true}, {3000, false}};
        for (const Case& c : cases)
        {
            std::string text;
            for (int i = 0; i < c.levels; ++i)
                text += "{\"side\":" + branch + ",\"wide\":[[1],[2],{\"x\":[3]}],\"next\":";
            text += "[]" + std::string(c.levels, '}');
            // Taken after the text is built and before the reader exists; the inner block then
            // destroys the reader before the second measurement.
            const size_t before = GetMemoryManager().GetAllocatedMemory(kMemTempAlloc);
            {
                JSONRead reader(&text[0], kNoTransferInstructionFlags, kMemTempAlloc, c.inSitu);
                CHECK_EQUAL(0, reader.GetParseErrorCode());
                // Shows that the document really lives under this label; otherwise the comparison
                // after the block would prove nothing.
                CHECK(GetMemoryManager().GetAllocatedMemory(kMemTempAlloc) > before);
            }
            CHECK_EQUAL(before, GetMemoryManager().GetAllocatedMemory(kMemTempAlloc));
        }
    }

    TEST(Writer_FreesItsDocumentCompletely)
    {
        // From no member to more values than one block of the document's
        // pool holds, with a printed text in between.
        for (int members : {0, 1, 20000})
        {
            const size_t before = GetMemoryManager().GetAllocatedMemory(kMemTempAlloc);
            {
                JSONWrite writer;
                std::vector<std::string> texts(static_cast<size_t>(members));
                for (int i = 0; i < members; ++i)
                {
                    texts[size_t(i)] = "text number " + std::to_string(i);
                    writer.Transfer(texts[size_t(i)], "member");
                }
                NorvoStr out;
                writer.OutputToString(out);
                // The shortest entry, "member":"text number 0", has 24 characters, so 20 for each
                // is a lower bound.
                CHECK(out.size() >= size_t(members) * 20);
            }
            CHECK_EQUAL(before, GetMemoryManager().GetAllocatedMemory(kMemTempAlloc));
        }
    }

    TEST(InSituParse_ReadsTheSameValues)
    {
        // Parsing in place needs a text it can write to, since the escape \t becomes a single tab
        // there. The text must outlive the reader.
        std::string text = "{\"s\":\"a\\tb\",\"n\":2}";
        JSONRead reader(&text[0], kNoTransferInstructionFlags, kMemTempAlloc, true);
        NorvoStr s;
        int n = 0;
        reader.Transfer(s, "s");
        reader.Transfer(n, "n");
        CHECK_EQUAL("a\tb", s);
        CHECK_EQUAL(2, n);
    }

    TEST(MetaGroups_NestMembers)
    {
        JSONWrite writer;
        int value = 6;
        writer.BeginMetaGroup("group");
        writer.Transfer(value, "v");
        writer.EndMetaGroup();
        NorvoStr text;
        writer.OutputToString(text);
        CHECK_EQUAL("{\"group\":{\"v\":6}}", text);

        JSONRead reader(text.c_str(), kNoTransferInstructionFlags, kMemTempAlloc, false);
        int read = 0;
        reader.BeginMetaGroup("group");
        reader.Transfer(read, "v");
        reader.EndMetaGroup();
        CHECK_EQUAL(6, read);
        // After EndMetaGroup the root is current again, so group itself is found. It is an object,
        // which an int reads as 0.
        reader.Transfer(read, "group");
        CHECK_EQUAL(0, read);
    }

    TEST(CachedStreams_CarryTheCompactText)
    {
        JSONWrite writer;
        int value = 12;
        writer.Transfer(value, "v");
        dynamic_array<std::uint8_t> bytes(kMemTempAlloc);
        {
            MemoryCacheWriter sink(bytes);
            CachedWriter cached;
            cached.InitWrite(sink);
            writer.OutputToCachedWriter(&cached);
            cached.CompleteWriting();
        }
        // The stream holds the text's characters alone, without a terminating null.
        CHECK_EQUAL("{\"v\":12}", std::string(bytes.begin(), bytes.end()));

        // A range of a stream: here the object without its neighbours.
        const std::string framed = "xx{\"v\":34}yy";
        dynamic_array<std::uint8_t> stream(kMemTempAlloc);
        stream.assign(reinterpret_cast<const std::uint8_t*>(framed.data()), reinterpret_cast<const std::uint8_t*>(framed.data()) + framed.size());
        MemoryCacheReader source(stream);
        // The second number is an end position, not a length: the range runs from 2 up to 10 in a
        // stream of 12 bytes.
        JSONRead reader(&source, 2, framed.size() - 2, kNoTransferInstructionFlags);
        int read = 0;
        reader.Transfer(read, "v");
        CHECK_EQUAL(34, read);
        // An end of 17 in a stream of 12 bytes is refused as a whole and reads as an empty text,
        // hence code 1.
        JSONRead outside(&source, 2, framed.size() + 5, kNoTransferInstructionFlags);
        CHECK_EQUAL(1, outside.GetParseErrorCode());
    }
}
