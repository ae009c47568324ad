/*
 * Checks the JSON writer and reader by comparing written text with fixed documents and by reading
 * those documents back into native values. Most write tests fill the fixture's writer and compare
 * its whole output, while read tests build a reader on a text and look members up by name. Further
 * tests cover null members, conversions between strings, numbers and booleans, doubles that must
 * survive a round trip bit for bit, and the output callback that collects printed text.
 */
#include <UnitTest++/UnitTest++.h>

#include "Platform/Foundation/testing/JSONRoundTripDoubles.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/JSONSerialize/JSONRead.h"
#include "Runtime/JSONSerialize/JSONWrite.h"
#include "Runtime/Utilities/NorvoStr.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <map>
#include <set>
#include <vector>

SUITE(JSONSerializeTests)
{
    // One Transfer serves both directions. The order of its calls is the order of the members in
    // the written text, so swapping x and y would break the write test but not the lookup by name.
    struct ComplexInnerType
    {
        // The zero defaults differ from the values in the test document, so a read that does
        // nothing cannot pass.
        int x = 0;
        int y = 0;
        static const char* GetTypeString() { return "ComplexInnerType"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(x, "x");
            transfer.Transfer(y, "y");
        }
    };

    // Puts an object before a plain number, so the tests also see that the current node returns to
    // the outer object: z must land beside inner and not within it.
    struct ComplexOuterType
    {
        ComplexInnerType inner;
        int z = 0;
        static const char* GetTypeString() { return "ComplexOuterType"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(inner, "inner");
            transfer.Transfer(z, "z");
        }
    };

    // The write tests compare these texts character for character, so spacing and member order
    // count: no blanks, and members in the order of the Transfer calls.
    const NorvoStr basicFieldsJson = "{\"intField\":5,\"stringField\":\"Hello\"}";
    const NorvoStr complexTypeJson = "{\"inner\":{\"x\":1,\"y\":2},\"z\":3}";
    const NorvoStr arrayJson = "{\"a\":1,\"b\":[1,2,3,4,5]}";
    // A map is an array of first/second pairs, even for integer keys, because JSON member names
    // can only be strings while a pair can hold a key of any type.
    const NorvoStr mapWithSimpleKeyJson = "{\"map\":[{\"first\":1,\"second\":\"one\"},{\"first\":2,\"second\":\"two\"}]}";
    // The key is an object itself: a default-constructed reference, which is written as instance
    // ID 0.
    const NorvoStr mapWithComplexKeyJson = "{\"map\":[{\"first\":{\"instanceID\":0},\"second\":\"one\"}]}";
    const NorvoStr setJson = "{\"set\":[1,2,3]}";
    const NorvoStr nullValuedField = "{\"nullField\":null}";

    // UnitTest++ builds a new fixture for each test, so no test sees members written by another.
    struct WriteFixture
    {
        JSONWrite writer{kNoTransferInstructionFlags};

        NorvoStr Output()
        {
            // False asks for compact text, the form the expected constants have.
            NorvoStr text;
            writer.OutputToString(text, false);
            return text;
        }
    };

    TEST_FIXTURE(WriteFixture, Transfer_BasicFields_CanWrite)
    {
        int intField = 5;
        NorvoStr stringField = "Hello";
        writer.Transfer(intField, "intField");
        writer.Transfer(stringField, "stringField");
        CHECK_EQUAL(basicFieldsJson, Output());
    }

    TEST(Transfer_BasicFields_CanRead)
    {
        JSONRead reader(basicFieldsJson.c_str(), kNoTransferInstructionFlags, kMemTempAlloc, false);
        int intField = 0;
        NorvoStr stringField;
        reader.Transfer(intField, "intField");
        reader.Transfer(stringField, "stringField");
        CHECK_EQUAL(5, intField);
        CHECK_EQUAL("Hello", stringField);
    }

    TEST_FIXTURE(WriteFixture, Transfer_ComplexType_CanWrite)
    {
        ComplexOuterType outer;
        outer.inner.x = 1;
        outer.inner.y = 2;
        outer.z = 3;
        // Transfer is called on the value and not through the writer with a name, so inner and z
        // become members of the root instead of a named object within it.
        outer.Transfer(writer);
        CHECK_EQUAL(complexTypeJson, Output());
    }

    TEST(Transfer_ComplexType_CanRead)
    {
        JSONRead reader(complexTypeJson.c_str(), kNoTransferInstructionFlags, kMemTempAlloc, false);
        ComplexOuterType outer;
        outer.Transfer(reader);
        CHECK_EQUAL(1, outer.inner.x);
        CHECK_EQUAL(2, outer.inner.y);
        CHECK_EQUAL(3, outer.z);
    }

    TEST_FIXTURE(WriteFixture, Transfer_Array_CanWrite)
    {
        dynamic_array<int> values(kMemDynamicArray);
        for (int i = 1; i <= 5; ++i)
            values.push_back(i);
        int a = 1;
        writer.Transfer(a, "a");
        writer.Transfer(values, "b");
        CHECK_EQUAL(arrayJson, Output());
    }

    TEST(Transfer_Array_CanRead)
    {
        JSONRead reader(arrayJson.c_str(), kNoTransferInstructionFlags, kMemTempAlloc, false);
        int a = 0;
        dynamic_array<int> values(kMemDynamicArray);
        reader.Transfer(a, "a");
        reader.Transfer(values, "b");
        CHECK_EQUAL(1, a);
        CHECK_EQUAL(5, values.size());
        // CHECK_EQUAL does not end the test when it fails, so the loop also stops at the real size
        // and a short read is not indexed past its end.
        for (int i = 0; i < 5 && size_t(i) < values.size(); ++i)
            CHECK_EQUAL(i + 1, values[size_t(i)]);
    }

    TEST_FIXTURE(WriteFixture, Transfer_MapWithSimpleKey_CanWrite)
    {
        std::map<int, NorvoStr> map;
        // std::map iterates in key order, so the pair for 1 comes first in the text whatever the
        // order of insertion.
        map[1] = "one";
        map[2] = "two";
        writer.Transfer(map, "map");
        CHECK_EQUAL(mapWithSimpleKeyJson, Output());
    }

    TEST(Transfer_MapWithSimpleKey_CanRead)
    {
        JSONRead reader(mapWithSimpleKeyJson.c_str(), kNoTransferInstructionFlags, kMemTempAlloc, false);
        std::map<int, NorvoStr> map;
        reader.Transfer(map, "map");
        // The size is checked before the lookups, because operator[] adds an entry for a key that
        // is missing.
        CHECK_EQUAL(2, map.size());
        CHECK_EQUAL("one", map[1]);
        CHECK_EQUAL("two", map[2]);
    }

    TEST_FIXTURE(WriteFixture, Transfer_MapWithComplexKey_CanWrite)
    {
        std::map<PPtr<Object>, NorvoStr> map;
        map[PPtr<Object>()] = "one";
        writer.Transfer(map, "map");
        CHECK_EQUAL(mapWithComplexKeyJson, Output());
    }

    TEST(Transfer_MapWithComplexKey_CanRead)
    {
        JSONRead reader(mapWithComplexKeyJson.c_str(), kNoTransferInstructionFlags, kMemTempAlloc, false);
        std::map<PPtr<Object>, NorvoStr> map;
        reader.Transfer(map, "map");
        CHECK_EQUAL(1, map.size());
        // The key read from ID 0 has to compare equal to a default reference; otherwise this
        // lookup would add a new entry with an empty text.
        CHECK_EQUAL("one", map[PPtr<Object>()]);
    }

    TEST_FIXTURE(WriteFixture, Transfer_Set_CanWrite)
    {
        // The set's ascending order fixes the text as 1, 2, 3.
        std::set<int> set;
        set.insert(1);
        set.insert(2);
        set.insert(3);
        writer.Transfer(set, "set");
        CHECK_EQUAL(setJson, Output());
    }

    TEST(Transfer_Set_CanRead)
    {
        JSONRead reader(setJson.c_str(), kNoTransferInstructionFlags, kMemTempAlloc, false);
        std::set<int> s;
        reader.Transfer(s, "set");
        CHECK_EQUAL(3, s.size());
        CHECK(s.find(1) != s.end());
        CHECK(s.find(2) != s.end());
        CHECK(s.find(3) != s.end());
    }

    TEST(Transfer_StringWithNullValue_CanRead)
    {
        JSONRead reader(nullValuedField.c_str(), kNoTransferInstructionFlags, kMemTempAlloc, false);
        // Starts with text so that null and a missing member can be told apart: null must clear it
        // to size 0, while an untouched string would still have size 4.
        NorvoStr text = "Test";
        reader.Transfer(text, "nullField");
        CHECK_EQUAL(0, text.size());
    }

    TEST(Transfer_FloatWithNullValue_CanRead)
    {
        JSONRead reader(nullValuedField.c_str(), kNoTransferInstructionFlags, kMemTempAlloc, false);
        // Starts away from zero, so the check proves that null resets the number and does not just
        // leave it.
        float value = 1.0F;
        reader.Transfer(value, "nullField");
        CHECK_EQUAL(0.0F, value);
    }

    TEST(Transfer_IntWithNullValue_CanRead)
    {
        JSONRead reader(nullValuedField.c_str(), kNoTransferInstructionFlags, kMemTempAlloc, false);
        int value = 1;
        reader.Transfer(value, "nullField");
        CHECK_EQUAL(0, value);
    }

    TEST(Transfer_ArrayWithNullValue_CanRead)
    {
        JSONRead reader(nullValuedField.c_str(), kNoTransferInstructionFlags, kMemTempAlloc, false);
        std::vector<int> values;
        // One element is there beforehand; null must empty the vector and not keep or add to it.
        values.push_back(1);
        reader.Transfer(values, "nullField");
        CHECK_EQUAL(0, values.size());
    }

    // A saved balance or time stamp must not creep at each save and load.
    TEST(Transfer_Doubles_ReadBackToTheSameBits)
    {
        for (double value : kJSONRoundTripDoubles)
        {
            JSONWrite writer(kNoTransferInstructionFlags);
            double written = value;
            writer.Transfer(written, "value");
            NorvoStr text;
            writer.OutputToString(text, false);
            JSONRead reader(text.c_str(), kNoTransferInstructionFlags, kMemTempAlloc, false);
            double read = 0.0;
            reader.Transfer(read, "value");
            // The bits are compared and not the values, because == also calls 0.0 and -0.0 equal
            // and would miss a lost sign.
            CHECK_EQUAL(JSONDoubleBits(value), JSONDoubleBits(read));
        }
    }

    TEST(Transfer_FloatEncoding_IntoString)
    {
        NorvoStr json = "{\"field\":1.2345}";
        JSONRead reader(json.c_str(), kNoTransferInstructionFlags, kMemTempAlloc, false);
        NorvoStr text;
        reader.Transfer(text, "field");
        // 1.2345 has no exact binary form, so the printed number may carry more digits; only the
        // first six characters are compared.
        CHECK_EQUAL("1.2345", text.substr(0, 6));
    }

    TEST(Transfer_IntEncoding_IntoString)
    {
        NorvoStr json = "{\"field\":1}";
        JSONRead reader(json.c_str(), kNoTransferInstructionFlags, kMemTempAlloc, false);
        NorvoStr text;
        reader.Transfer(text, "field");
        // An integer must become text without a fraction: "1" and not "1.0".
        CHECK_EQUAL("1", text);
    }

    TEST(Transfer_BoolEncoding_IntoString)
    {
        NorvoStr json = "{\"trueField\":true,\"falseField\":false}";
        JSONRead reader(json.c_str(), kNoTransferInstructionFlags, kMemTempAlloc, false);
        NorvoStr first;
        NorvoStr second;
        reader.Transfer(first, "trueField");
        reader.Transfer(second, "falseField");
        CHECK_EQUAL("true", first);
        CHECK_EQUAL("false", second);
    }

    TEST(Transfer_StringEncoding_IntoFloat)
    {
        NorvoStr json = "{\"field\":\"1.0\"}";
        JSONRead reader(json.c_str(), kNoTransferInstructionFlags, kMemTempAlloc, false);
        float value = 0.0F;
        reader.Transfer(value, "field");
        CHECK_EQUAL(1.0F, value);
    }

    TEST(Transfer_StringEncoding_IntoInt)
    {
        NorvoStr json = "{\"field\":\"1\"}";
        JSONRead reader(json.c_str(), kNoTransferInstructionFlags, kMemTempAlloc, false);
        int value = 0;
        reader.Transfer(value, "field");
        CHECK_EQUAL(1, value);
    }

    TEST(Transfer_StringEncoding_IntoBool)
    {
        NorvoStr json = "{\"trueField\":\"true\",\"falseField\":\"false\"}";
        JSONRead reader(json.c_str(), kNoTransferInstructionFlags, kMemTempAlloc, false);
        // Each start value is the opposite of the expected one, so both reads have to change their
        // variable.
        bool first = false;
        bool second = true;
        reader.Transfer(first, "trueField");
        reader.Transfer(second, "falseField");
        CHECK_EQUAL(true, first);
        CHECK_EQUAL(false, second);
    }

    TEST(Transfer_StringEncoding_IntoChar)
    {
        NorvoStr json = "{\"numEncoding\":1,\"strEncoding\":\"s\"}";
        JSONRead reader(json.c_str(), kNoTransferInstructionFlags, kMemTempAlloc, false);
        char first = 0;
        char second = 0;
        reader.Transfer(first, "numEncoding");
        reader.Transfer(second, "strEncoding");
        // The number gives the character with code 1, not the digit '1', whose code is 49; a
        // one-letter string gives its letter.
        CHECK_EQUAL(1, first);
        CHECK_EQUAL('s', second);
    }

    // Booleans are written as the bare JSON words, neither quoted nor as 1 and 0.
    TEST_FIXTURE(WriteFixture, Transfer_BoolValue_AsLiteral)
    {
        bool trueValue = true;
        bool falseValue = false;
        writer.Transfer(trueValue, "trueValue");
        writer.Transfer(falseValue, "falseValue");
        CHECK_EQUAL("{\"trueValue\":true,\"falseValue\":false}", Output());
    }

    // The printer's output callback: every call appends, none fails.
    TEST(StringOutputHandler_AppendsEachBlockToTheString)
    {
        // The opening bracket is there first, so a callback that replaced the text instead of
        // appending would show.
        std::string out = "[";
        // The zero byte in the middle checks that the given length, and not a NUL, ends the block.
        unsigned char first[] = {'a', 'b', 0, 'c'};
        unsigned char second[] = {'d'};
        CHECK_EQUAL(1, JSONRead::StringOutputHandler(&out, first, 4));
        CHECK_EQUAL(1, JSONRead::StringOutputHandler(&out, second, 1));
        // An empty block and a null target both count as success and leave the string alone.
        CHECK_EQUAL(1, JSONRead::StringOutputHandler(&out, second, 0));
        CHECK_EQUAL(1, JSONRead::StringOutputHandler(nullptr, second, 1));
        // The length 6 is 1 for the bracket, 4 for the first block and 1 for the second. It has to
        // be given, as the constructor would otherwise stop at the NUL after "[ab".
        CHECK_EQUAL(std::string("[ab\0cd", 6), out);
    }
}
