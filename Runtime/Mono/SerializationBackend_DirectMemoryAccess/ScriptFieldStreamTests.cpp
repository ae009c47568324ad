#include "Runtime/Mono/SerializationBackend_DirectMemoryAccess/ScriptFieldTestFixture.h"
#include "Runtime/Testing/NativeTestReporter.h"

#include <UnitTest++/UnitTest++.h>

#include <mono/metadata/appdomain.h>

#include <cstring>

using namespace scriptfieldtest;

namespace
{
    struct Case
    {
        const char* className;
        void (*prepare)(MonoObject*);
        std::vector<std::uint8_t> expected;
    };
}

SUITE(ScriptFieldStreamTests)
{
    TEST_FIXTURE(ScriptFieldFixture, SingleFields_WriteTheirStreamLayout)
    {
        const Case cases[] = {
            {"BoolThenInt", [](MonoObject* o) { Set<std::uint8_t>(o, "flag", 1); Set<int>(o, "number", 0x04030201); },
             {0x01, 0, 0, 0, 0x01, 0x02, 0x03, 0x04}},
            {"TwoBools", [](MonoObject* o) { Set<std::uint8_t>(o, "first", 1); Set<std::uint8_t>(o, "second", 1); },
             {1, 0, 0, 0, 1, 0, 0, 0}},
            {"CharField", [](MonoObject* o) { Set<std::uint16_t>(o, "letter", 0x00E9); }, {0xE9, 0x00, 0, 0}},
            {"ByteEnumField", [](MonoObject* o) { Set<std::uint8_t>(o, "value", 1); }, {1, 0, 0, 0}},
            {"StringField", [](MonoObject* o) { SetReference(o, "text", mono_string_new(mono_domain_get(), "abc")); },
             {3, 0, 0, 0, 'a', 'b', 'c', 0}},
            {"StringField", [](MonoObject* o) { SetReference(o, "text", mono_string_new(mono_domain_get(), "")); }, {0, 0, 0, 0}},
            {"StringField", [](MonoObject*) {}, {0, 0, 0, 0}},
            {"IntArrayField", [](MonoObject* o) { SetReference(o, "values", IntArray({1, 2, 3})); }, Words({3, 1, 2, 3})},
            {"IntArrayField", [](MonoObject*) {}, {0, 0, 0, 0}},
            {"IntListField", [](MonoObject* o) { Call(o, "MakeThreeOfEight"); }, Words({3, 1, 2, 3})},
        };
        for (const Case& c : cases)
        {
            MonoObject* instance = New(c.className);
            c.prepare(instance);
            CHECK(Write(instance) == c.expected);
        }
    }

    TEST_FIXTURE(ScriptFieldFixture, BoolArray_IsPaddedAfterItsBytes)
    {
        MonoObject* instance = New("BoolArrayField");
        MonoArray* array = mono_array_new(mono_domain_get(), mono_get_boolean_class(), 1);
        mono_array_set(array, std::uint8_t, 0, 1);
        SetReference(instance, "values", array);
        CHECK(Write(instance) == (Bytes{1, 0, 0, 0, 1, 0, 0, 0}));
    }

    TEST_FIXTURE(ScriptFieldFixture, StringArray_AlignsEveryElementAndWritesNullEmpty)
    {
        MonoObject* instance = New("StringArrayField");
        MonoArray* array = mono_array_new(mono_domain_get(), mono_get_string_class(), 3);
        mono_array_setref(array, 0, mono_string_new(mono_domain_get(), "a"));
        mono_array_setref(array, 2, mono_string_new(mono_domain_get(), "bc"));
        SetReference(instance, "values", array);
        const Bytes expected = Words({3, 1, 0x61, 0, 2, 0x6362});
        CHECK(Write(instance) == expected);

        MonoObject* copy = New("StringArrayField");
        Read(copy, expected);
        MonoArray* read = reinterpret_cast<MonoArray*>(GetReference(copy, "values"));
        REQUIRE CHECK(read != nullptr && mono_array_length(read) == 3);
        CHECK_EQUAL("a", StringOf(mono_array_get(read, MonoObject*, 0)));
        CHECK_EQUAL("", StringOf(mono_array_get(read, MonoObject*, 1)));
        CHECK_EQUAL("bc", StringOf(mono_array_get(read, MonoObject*, 2)));
    }

    TEST_FIXTURE(ScriptFieldFixture, EmptyAndNullStrings_ReadBackAsNewEmptyStrings)
    {
        MonoObject* instance = New("StringField");
        SetReference(instance, "text", mono_string_new(mono_domain_get(), "before"));
        Read(instance, {0, 0, 0, 0});
        MonoObject* first = GetReference(instance, "text");
        CHECK_EQUAL("", StringOf(first));
        Read(instance, {0, 0, 0, 0});
        CHECK(GetReference(instance, "text") != first);
        Read(instance, {3, 0, 0, 0, 'x', 0, 'z', 0});
        CHECK_EQUAL("x", StringOf(GetReference(instance, "text")));
    }

    TEST_FIXTURE(ScriptFieldFixture, ListRead_KeepsListAndArrayForTheSameCountOnly)
    {
        MonoObject* instance = New("IntListField");
        Call(instance, "MakeThreeOfEight");
        MonoObject* list = GetReference(instance, "values");
        MonoObject* items = GetReference(list, "_items");

        Read(instance, Words({3, 7, 8, 9}));
        CHECK(GetReference(instance, "values") == list);
        CHECK(GetReference(list, "_items") == items);
        CHECK_EQUAL(8, CallInt(instance, "Capacity"));
        CHECK_EQUAL(3, Get<int>(list, "_size"));

        Read(instance, Words({5, 1, 2, 3, 4, 5}));
        CHECK(GetReference(instance, "values") == list);
        CHECK(GetReference(list, "_items") != items);
        CHECK_EQUAL(5, CallInt(instance, "Capacity"));
        CHECK_EQUAL(5, Get<int>(list, "_size"));
        CHECK(IntsOf(reinterpret_cast<MonoArray*>(GetReference(list, "_items"))) == (std::vector<int>{1, 2, 3, 4, 5}));
    }

    TEST_FIXTURE(ScriptFieldFixture, NullCollections_ReadIntoNewObjects)
    {
        MonoObject* array = New("IntArrayField");
        Read(array, {0, 0, 0, 0});
        MonoArray* read = reinterpret_cast<MonoArray*>(GetReference(array, "values"));
        CHECK(read != nullptr && mono_array_length(read) == 0);

        MonoObject* list = New("StringListField");
        Read(list, Concat({Words({2, 1}), {'q', 0, 0, 0}, Words({0})}));
        MonoObject* made = GetReference(list, "values");
        REQUIRE CHECK(made != nullptr);
        CHECK_EQUAL(2, Get<int>(made, "_size"));
    }

    TEST_FIXTURE(ScriptFieldFixture, ArrayOfSameCount_IsOverwrittenInPlace)
    {
        MonoObject* instance = New("IntArrayField");
        MonoArray* array = IntArray({9, 9, 9});
        SetReference(instance, "values", array);
        Read(instance, Words({3, 4, 5, 6}));
        CHECK(reinterpret_cast<MonoArray*>(GetReference(instance, "values")) == array);
        CHECK(IntsOf(array) == (std::vector<int>{4, 5, 6}));
    }

    TEST_FIXTURE(ScriptFieldFixture, ArrayOfAnotherClass_IsReplacedNotReused)
    {
        // The runtime lets an int[] field hold a uint[]: its class is not
        // exactly the element class's array, so reading makes a new int[].
        MonoObject* instance = New("IntArrayField");
        MonoArray* other = mono_array_new(mono_domain_get(), mono_get_uint32_class(), 2);
        SetReference(instance, "values", other);
        Read(instance, Words({2, 4, 5}));
        MonoArray* read = reinterpret_cast<MonoArray*>(GetReference(instance, "values"));
        CHECK(read != other);
        CHECK(mono_object_get_class(reinterpret_cast<MonoObject*>(read)) == mono_array_class_get(mono_get_int32_class(), 1));
        CHECK(IntsOf(read) == (std::vector<int>{4, 5}));
    }

    TEST_FIXTURE(ScriptFieldFixture, ListAndArray_ReadEachOthersData)
    {
        MonoObject* list = New("IntListField");
        Call(list, "MakeThreeOfEight");
        MonoObject* array = New("IntArrayField");
        Read(array, Write(list));
        CHECK(IntsOf(reinterpret_cast<MonoArray*>(GetReference(array, "values"))) == (std::vector<int>{1, 2, 3}));

        MonoObject* other = New("IntListField");
        Read(other, Write(array));
        MonoObject* made = GetReference(other, "values");
        REQUIRE CHECK(made != nullptr);
        CHECK_EQUAL(3, Get<int>(made, "_size"));
    }

    TEST_FIXTURE(ScriptFieldFixture, Matrix_IsWrittenRowByRow)
    {
        MonoObject* instance = New("MatrixField");
        // Position 4 in memory is row 0, column 1.
        float matrix[16] = {};
        matrix[4] = 1.0F;
        mono_field_set_value(instance, Field(instance, "matrix"), matrix);
        const Bytes bytes = Write(instance);
        CHECK_EQUAL(64u, bytes.size());
        if (bytes.size() != 64)
            return;
        float second;
        std::memcpy(&second, bytes.data() + 4, 4);
        CHECK_EQUAL(1.0F, second);
        for (size_t i = 0; i < 16; ++i)
        {
            float value;
            std::memcpy(&value, bytes.data() + 4 * i, 4);
            CHECK_EQUAL(i == 1 ? 1.0F : 0.0F, value);
        }
        MonoObject* copy = New("MatrixField");
        Read(copy, bytes);
        float read[16] = {};
        mono_field_get_value(copy, Field(copy, "matrix"), read);
        CHECK_ARRAY_EQUAL(matrix, read, 16);
    }

    TEST_FIXTURE(ScriptFieldFixture, MathAndWideValues_RoundTrip)
    {
        MonoObject* instance = New("MathFields");
        float v3[3] = {1, 2, 3};
        mono_field_set_value(instance, Field(instance, "v3"), v3);
        float bounds[6] = {1, 2, 3, 4, 5, 6};
        mono_field_set_value(instance, Field(instance, "bounds"), bounds);
        Set<long long>(instance, "big", 0x0102030405060708LL);
        Set<double>(instance, "precise", 2.5);
        Set<short>(instance, "small", -2);
        Set<signed char>(instance, "tiny", -3);
        const Bytes bytes = Write(instance);
        // v2 8, v3 12, v4 16, rect 16, rotation 16, bounds 24, color 16,
        // big 8, precise 8, small 2 + 2, tiny 1 + 3.
        CHECK_EQUAL(132u, bytes.size());

        MonoObject* copy = New("MathFields");
        Read(copy, bytes);
        float readBounds[6] = {};
        mono_field_get_value(copy, Field(copy, "bounds"), readBounds);
        CHECK_ARRAY_EQUAL(bounds, readBounds, 6);
        CHECK_EQUAL(0x0102030405060708LL, Get<long long>(copy, "big"));
        CHECK_EQUAL(2.5, Get<double>(copy, "precise"));
        CHECK_EQUAL(-2, Get<short>(copy, "small"));
        CHECK_EQUAL(-3, Get<signed char>(copy, "tiny"));
    }

    TEST_FIXTURE(ScriptFieldFixture, SwappedData_ReversesWordsButKeepsColourBytes)
    {
        MonoObject* stored = New("SwappedFields");
        const std::uint8_t colour[4] = {1, 2, 3, 4};
        mono_field_set_value(stored, Field(stored, "color"), const_cast<std::uint8_t*>(colour));
        Set<std::uint32_t>(stored, "word", 0x11223344);
        Set<std::uint32_t>(stored, "mask", 0x00000020);
        Bytes bytes = Write(stored);
        for (size_t i = 0; i < bytes.size(); i += 4)
            std::swap(bytes[i], bytes[i + 3]), std::swap(bytes[i + 1], bytes[i + 2]);

        MonoObject* read = New("SwappedFields");
        ReadSwapped(read, bytes);
        std::uint8_t readColour[4];
        mono_field_get_value(read, Field(read, "color"), readColour);
        const std::uint8_t storedOrder[4] = {4, 3, 2, 1};
        CHECK_ARRAY_EQUAL(storedOrder, readColour, 4);
        CHECK_EQUAL(0x11223344u, Get<std::uint32_t>(read, "word"));
        CHECK_EQUAL(0x20u, Get<std::uint32_t>(read, "mask"));
    }

    TEST_FIXTURE(ScriptFieldFixture, SwappedArrays_ReverseEachElement)
    {
        MonoObject* stored = New("IntArrayField");
        SetReference(stored, "values", IntArray({0x01020304, 5}));
        Bytes bytes = Write(stored);
        for (size_t i = 0; i < bytes.size(); i += 4)
            std::swap(bytes[i], bytes[i + 3]), std::swap(bytes[i + 1], bytes[i + 2]);
        MonoObject* read = New("IntArrayField");
        ReadSwapped(read, bytes);
        CHECK(IntsOf(reinterpret_cast<MonoArray*>(GetReference(read, "values"))) == (std::vector<int>{0x01020304, 5}));
        // Built for each call: a second read gives the same.
        ReadSwapped(read, bytes);
        CHECK(IntsOf(reinterpret_cast<MonoArray*>(GetReference(read, "values"))) == (std::vector<int>{0x01020304, 5}));
    }

    TEST_FIXTURE(ScriptFieldFixture, DamagedCounts_AreRefusedAndLeaveTheField)
    {
        // A count the 8 bytes after it cannot hold, and a negative one.
        struct DamagedCase
        {
            const char* className;
            const char* fieldName;
            std::uint32_t count;
        };
        const DamagedCase cases[] = {
            {"IntArrayField", "values", 0x7FFFFFFF},
            {"IntArrayField", "values", 0xFFFFFFFF},
            {"IntListField", "values", 0x7FFFFFFF},
            {"StringArrayField", "values", 0x7FFFFFFF},
            {"StringField", "text", 0x7FFFFFFF},
        };
        for (const DamagedCase& c : cases)
        {
            MonoObject* instance = New(c.className);
            if (std::strcmp(c.className, "IntListField") == 0)
                Call(instance, "MakeThreeOfEight");
            else if (std::strcmp(c.className, "StringField") == 0)
                SetReference(instance, c.fieldName, mono_string_new(mono_domain_get(), "kept"));
            else if (std::strcmp(c.className, "StringArrayField") == 0)
                SetReference(instance, c.fieldName, mono_array_new(mono_domain_get(), mono_get_string_class(), 1));
            else
                SetReference(instance, c.fieldName, IntArray({4}));
            MonoObject* before = GetReference(instance, c.fieldName);
            MonoObject* beforeItems = std::strcmp(c.className, "IntListField") == 0 ? GetReference(before, "_items") : nullptr;

            ExpectLogMessageTriggeredByTest(LogType_Error, "corrupted");
            Read(instance, Words({c.count, 1, 2}));
            CHECK(GetReference(instance, c.fieldName) == before);
            if (beforeItems != nullptr)
            {
                CHECK(GetReference(before, "_items") == beforeItems);
                CHECK_EQUAL(3, Get<int>(before, "_size"));
            }
        }
    }
}
