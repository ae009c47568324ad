/*
 * Checks how managed objects turn into JSON text and back, mostly by exact text and by reading the
 * fields directly through Mono. A test makes an object of a named test class, sets fields where it
 * needs to, and passes it through JSONFixture's helpers to JSONUtility; the cache test drives a
 * JSONWrite itself. Reading comes in two forms: over an existing object, which shows what a
 * missing member leaves alone, and into a new one, which shows what the constructor supplies.
 * Expected log messages are announced before the call that produces them.
 */
#include "Runtime/JSONSerialize/JSONScriptingObjectTransfer.h"
#include "Runtime/JSONSerialize/JSONUtility.h"
#include "Runtime/JSONSerialize/JSONWrite.h"
#include "Runtime/Mono/SerializationBackend_DirectMemoryAccess/CachedSerializationData.h"
#include "Runtime/Mono/SerializationBackend_DirectMemoryAccess/ScriptFieldTestFixture.h"
#include "Runtime/Testing/NativeTestReporter.h"

#include <UnitTest++/UnitTest++.h>

#include <mono/metadata/appdomain.h>
#include <mono/metadata/object.h>

#include <cstdio>
#include <cstring>
#include <string>

using namespace scriptfieldtest;

namespace
{
    // Puts std::string and plain C strings in front of JSONUtility, so that tests can compare
    // texts with CHECK_EQUAL and leave out the error text when they don't need it.
    struct JSONFixture : ScriptFieldFixture
    {
        std::string Write(MonoObject* object, bool pretty = false)
        {
            NorvoStr text;
            JSONUtility::SerializeObject(object, text, pretty);
            // The size is passed along, so a NUL inside the output would reach the comparison
            // instead of cutting the text short.
            return std::string(text.c_str(), text.size());
        }

        // Over a copy: the reader overwrites its text.
        bool Overwrite(MonoObject* object, const char* json, std::string* error = nullptr)
        {
            NorvoStr text(json);
            NorvoStr message;
            const bool accepted = JSONUtility::DeserializeObjectOverwriting(text, object, message);
            // The message is handed over on success as well as on failure, so a caller's earlier
            // text never survives the call.
            if (error != nullptr)
                *error = message.c_str();
            return accepted;
        }

        // Makes a new object of the class and fills it from a copy of the text. The result is null
        // when the text is rejected, so tests check it before they touch a field.
        MonoObject* Read(const char* className, const char* json, std::string* error = nullptr)
        {
            NorvoStr text(json);
            NorvoStr message;
            MonoObject* object = JSONUtility::DeserializeObject(text, Class(className), message);
            // The handle is pinned: the tests keep plain MonoObject pointers, and the collector
            // must neither free nor move the object under them. A rejected text has no object and
            // gets no handle.
            if (object != nullptr)
                handles.push_back(mono_gchandle_new(object, true));
            if (error != nullptr)
                *error = message.c_str();
            return object;
        }
    };

    // Adds a recorder for style callbacks. As a member of the derived fixture it is built after
    // the base, so Class() can already be called, and it is destroyed before the base.
    struct JSONStyleFixture : JSONFixture
    {
        RecordingStyleScope styles{Class("RecordingStyle")};
    };

    // Native twin of the managed struct in JsonStructField. Mono copies the field's raw bytes to
    // and from it, so the types and order of its members must match the managed ones.
    struct Point
    {
        int x;
        int y;
    };

    // Reads a managed bool array as raw bytes, so a stored value other than 0 or 1 would show. A
    // null array gives an empty vector, so the result can't tell null from empty.
    std::vector<std::uint8_t> BytesOf(MonoArray* array)
    {
        std::vector<std::uint8_t> values;
        for (size_t i = 0; array != nullptr && i < mono_array_length(array); ++i)
            values.push_back(mono_array_get(array, std::uint8_t, i));
        return values;
    }
}

namespace JSONScriptObjectTestsDetail
{
    // A text's units in hex, for a message that shows a NUL or a non-ASCII unit.
    std::string UnitsOf(const std::u16string& text)
    {
        std::string units;
        // Room for a space, four hex digits and the NUL: six characters, as a 16-bit unit never
        // needs more than four digits.
        char digits[8];
        for (char16_t unit : text)
        {
            // Each unit becomes a space and four digits, so "a", NUL, "b" gives " 0061 0000 0062".
            std::snprintf(digits, sizeof(digits), " %04x", unsigned(unit));
            units += digits;
        }
        return units;
    }
}

SUITE(JSONScriptObjectTests)
{
    TEST_FIXTURE(JSONFixture, PlainFields_RoundTripCompactAndPretty)
    {
        MonoObject* object = New("JsonBasic");
        CHECK_EQUAL("{\"intField\":5,\"stringField\":\"Hello\"}", Write(object));
        const std::string pretty = Write(object, true);
        CHECK_EQUAL("{\n    \"intField\": 5,\n    \"stringField\": \"Hello\"\n}", pretty);

        MonoObject* target = New("JsonBasic");
        // Clears both fields first. The constructor already sets 5 and "Hello", so without this
        // the checks below would pass even if the read did nothing.
        Set<int>(target, "intField", 0);
        SetReference(target, "stringField", nullptr);
        CHECK(Overwrite(target, pretty.c_str()));
        CHECK_EQUAL(5, Get<int>(target, "intField"));
        CHECK_EQUAL("Hello", StringOf(GetReference(target, "stringField")));
        // Members without a matching field are skipped, whatever their type. Names match by exact
        // case: "IntField" doesn't reach intField, which stays 8 and not 9.
        MonoObject* read = Read("JsonBasic", "{\"intField\":8,\"stringField\":\"Yo\",\"unknown\":[1],\"IntField\":9}");
        // REQUIRE ends the test when the check fails, which keeps a null object out of the field
        // reads below.
        REQUIRE CHECK(read != nullptr);
        CHECK_EQUAL(8, Get<int>(read, "intField"));
        CHECK_EQUAL("Yo", StringOf(GetReference(read, "stringField")));
    }

    // The field's text before the read against the member read over it: the
    // result holds the member's text exactly, whatever the field held.
    TEST_FIXTURE(JSONFixture, StringFields_HoldTheMembersTextAfterOverwriting)
    {
        struct Case
        {
            const char16_t* before;
            // The length is given apart from the text because one of the rows has a NUL in the
            // middle, where a search for the end would stop too early.
            size_t beforeLength;
            const char* json;
            std::u16string expected;
        };
        // The rows aim at a read that might keep the old string when it looks equal. "Hellp"
        // differs in the last unit only, "Hell" is a prefix and "Hello!" is longer. With "a", NUL,
        // "c" against "a", NUL, "b", a comparison that ended at the NUL would wrongly keep the old
        // text. A null field given "" must end up with an empty string, and a text without the
        // member leaves "Hello" in place.
        const Case cases[] = {
            {u"Hello", 5, "{\"stringField\":\"Hello\"}", u"Hello"},
            {u"Hellp", 5, "{\"stringField\":\"Hello\"}", u"Hello"},
            {u"Hell", 4, "{\"stringField\":\"Hello\"}", u"Hello"},
            {u"Hello!", 6, "{\"stringField\":\"Hello\"}", u"Hello"},
            {nullptr, 0, "{\"stringField\":\"\"}", u""},
            {u"", 0, "{\"stringField\":\"\"}", u""},
            {u"", 0, "{\"stringField\":\"x\"}", u"x"},
            // Two units of the same values as the two bytes of one non-ASCII
            // character, and two others.
            {u"\u00c3\u00a9", 2, "{\"stringField\":\"\u00e9\"}", u"\u00e9"},
            {u"ab", 2, "{\"stringField\":\"\u00e9\"}", u"\u00e9"},
            {u"\u00e9", 1, "{\"stringField\":\"\u00e9\"}", u"\u00e9"},
            {u"a\0c", 3, "{\"stringField\":\"a\\u0000b\"}", std::u16string(u"a\0b", 3)},
            {u"Hello", 5, "{\"intField\":1}", u"Hello"},
        };
        for (const Case& entry : cases)
        {
            MonoObject* target = New("JsonBasic");
            MonoString* before = entry.before == nullptr
                                     ? nullptr
                                     : mono_string_new_utf16(mono_domain_get(),
                                                             reinterpret_cast<const mono_unichar2*>(entry.before),
                                                             int32_t(entry.beforeLength));
            SetReference(target, "stringField", reinterpret_cast<MonoObject*>(before));
            CHECK(Overwrite(target, entry.json));
            MonoString* after = reinterpret_cast<MonoString*>(GetReference(target, "stringField"));
            REQUIRE CHECK(after != nullptr);
            const std::u16string text(reinterpret_cast<const char16_t*>(mono_string_chars(after)),
                                      size_t(mono_string_length(after)));
            // The JSON in front is the same on both sides and doesn't affect the result; it only
            // tells which row failed. The hex units keep NULs and non-ASCII text readable in the
            // message.
            CHECK_EQUAL(entry.json + JSONScriptObjectTestsDetail::UnitsOf(entry.expected),
                        entry.json + JSONScriptObjectTestsDetail::UnitsOf(text));
        }
    }

    // A string field writes its text up to the first NUL, escaped; a null
    // field writes "".
    TEST_FIXTURE(JSONFixture, StringFields_WriteTheirTextEscaped)
    {
        struct Case
        {
            const char16_t* text;
            size_t length;
            const char* expected;
        };
        const Case cases[] = {
            {nullptr, 0, "{\"intField\":5,\"stringField\":\"\"}"},
            {u"", 0, "{\"intField\":5,\"stringField\":\"\"}"},
            {u"a\0b", 3, "{\"intField\":5,\"stringField\":\"a\"}"},
            {u"q\"\\\n\t/", 6, "{\"intField\":5,\"stringField\":\"q\\\"\\\\\\n\\t/\"}"},
            {u"\u00e9\u4e2d", 2, "{\"intField\":5,\"stringField\":\"\u00e9\u4e2d\"}"},
        };
        for (const Case& entry : cases)
        {
            MonoObject* object = New("JsonBasic");
            MonoString* text = entry.text == nullptr
                                   ? nullptr
                                   : mono_string_new_utf16(mono_domain_get(),
                                                           reinterpret_cast<const mono_unichar2*>(entry.text),
                                                           int32_t(entry.length));
            SetReference(object, "stringField", reinterpret_cast<MonoObject*>(text));
            CHECK_EQUAL(entry.expected, Write(object));
        }
    }

    TEST_FIXTURE(JSONFixture, BaseClassFields_ComeFirst)
    {
        CHECK_EQUAL("{\"x\":1,\"a\":2,\"b\":3}", Write(New("JsonDerived")));
    }

    TEST_FIXTURE(JSONFixture, SerializationCallbacks_AreCalledOnceEach)
    {
        MonoObject* object = New("JsonCallbacks");
        // The two counters are not part of the text, so the read further down can't overwrite them
        // and they count nothing but the callbacks.
        CHECK_EQUAL("{\"value\":1}", Write(object));
        CHECK_EQUAL(1, Get<int>(object, "before"));
        CHECK_EQUAL(0, Get<int>(object, "after"));
        CHECK(Overwrite(object, "{\"value\":2}"));
        // Writing raised "before" to 1 and reading must leave it there, as reading raises only
        // "after".
        CHECK_EQUAL(1, Get<int>(object, "before"));
        CHECK_EQUAL(1, Get<int>(object, "after"));
        CHECK_EQUAL(2, Get<int>(object, "value"));
    }

    TEST_FIXTURE(JSONFixture, FieldKinds_TakeTheirForms)
    {
        // A char is written as its number, not as a one-letter string: 65 is 'A'.
        CHECK_EQUAL("{\"letter\":65}", Write(New("JsonCharField")));
        CHECK_EQUAL("{\"kept\":1}", Write(New("JsonArrayOfArrays")));
        const std::string holdsEmpty = Write(New("JsonHoldsEmpty"));
        // A nested class without fields writes no member; its array is empty.
        CHECK_EQUAL("{\"empties\":[],\"n\":1}", holdsEmpty);

        ExpectLogMessageTriggeredByTest(LogType_Error, "Unsupported enum type 'JsonShortEnum.Wide' used for field 'value' in class 'JsonShortEnum'");
        const std::string shortEnum = Write(New("JsonShortEnum"));
        // Only the member behind the refused enum is looked for: one unsupported field must not
        // stop the fields after it, and this test leaves open what is written in the enum's place.
        CHECK(shortEnum.find("\"after\":4") != std::string::npos);
    }

    TEST_FIXTURE(JSONFixture, NullFields_AreWrittenWithDefaults)
    {
        MonoObject* object = New("JsonNullFields");
        // Writing changes the object here. The null "inner" appears with its class's defaults, and
        // the object made for that stays in the field, while the null string, array and list are
        // written as empty and remain null.
        CHECK_EQUAL("{\"text\":\"\",\"inner\":{\"x\":7,\"s\":\"in\"},\"ints\":[],\"list\":[]}", Write(object));
        CHECK(GetReference(object, "text") == nullptr);
        CHECK(GetReference(object, "inner") != nullptr);
        CHECK(GetReference(object, "ints") == nullptr);
        CHECK(GetReference(object, "list") == nullptr);
    }

    TEST_FIXTURE(JSONFixture, NullFields_MissingMembersOnReading)
    {
        MonoObject* object = New("JsonNullFields");
        CHECK(Overwrite(object, "{}"));
        CHECK(GetReference(object, "text") == nullptr);
        CHECK(GetReference(object, "ints") == nullptr);
        // The nested object is made before its member is looked up, and a
        // null list field always ends up holding a list.
        CHECK(GetReference(object, "inner") != nullptr);
        // Reading differs from writing in this: after a write, a null list is still null.
        CHECK(GetReference(object, "list") != nullptr);
    }

    TEST_FIXTURE(JSONFixture, IntArrays_AreReusedOnlyWhenTheLengthMatches)
    {
        MonoObject* object = New("JsonArrays");
        // The method returns the array it works with, so comparing pointers after the read shows
        // whether the field still holds the same array or a new one.
        MonoArray* three = reinterpret_cast<MonoArray*>(mono_runtime_invoke(mono_class_get_method_from_name(Class("JsonArrays"), "ThreeInts", 0), object, nullptr, nullptr));
        CHECK(Overwrite(object, "{\"ints\":[1,2,3]}"));
        CHECK(reinterpret_cast<MonoArray*>(GetReference(object, "ints")) == three);
        CHECK(IntsOf(three) == std::vector<int>({1, 2, 3}));

        MonoArray* two = reinterpret_cast<MonoArray*>(mono_runtime_invoke(mono_class_get_method_from_name(Class("JsonArrays"), "TwoInts", 0), object, nullptr, nullptr));
        // Three values don't fit the two-element array, and a managed array can't change its
        // length, so the field gets a new one.
        CHECK(Overwrite(object, "{\"ints\":[1,2,3]}"));
        MonoArray* replaced = reinterpret_cast<MonoArray*>(GetReference(object, "ints"));
        CHECK(replaced != two);
        CHECK(IntsOf(replaced) == std::vector<int>({1, 2, 3}));

        // A JSON null doesn't clear the field: it ends up with an empty array, not a null
        // reference.
        CHECK(Overwrite(object, "{\"ints\":null}"));
        REQUIRE CHECK(GetReference(object, "ints") != nullptr);
        CHECK(IntsOf(reinterpret_cast<MonoArray*>(GetReference(object, "ints"))).empty());

        SetReference(object, "ints", IntArray({4, 5}));
        ExpectLogMessageTriggeredByTest(LogType_Error, "Unexpected node type.");
        // A number where an array belongs is logged, yet the read still returns true. The old {4,
        // 5} is lost and an empty array takes its place; arrays of objects behave differently, as
        // NestedObjectArrays_FollowTheJSONLength shows.
        CHECK(Overwrite(object, "{\"ints\":5}"));
        REQUIRE CHECK(GetReference(object, "ints") != nullptr);
        CHECK(IntsOf(reinterpret_cast<MonoArray*>(GetReference(object, "ints"))).empty());
    }

    TEST_FIXTURE(JSONFixture, ListsKeepTheirBackingArrayForTheSameCount)
    {
        MonoObject* object = New("JsonArrays");
        Call(object, "ListOfTwoInEight");
        CHECK(Overwrite(object, "{\"list\":[1,2]}"));
        CHECK_EQUAL(8, CallInt(object, "Capacity"));
        // Three elements would fit into the capacity of 8, but reuse depends on the count being
        // equal. Going from 2 to 3 elements replaces the backing array with one of exactly 3.
        CHECK(Overwrite(object, "{\"list\":[1,2,3]}"));
        CHECK_EQUAL(3, CallInt(object, "Capacity"));
        CHECK(Write(object).find("\"list\":[1,2,3]") != std::string::npos);
    }

    TEST_FIXTURE(JSONFixture, BoolArrays_AreNumbers)
    {
        MonoObject* object = New("JsonArrays");
        CHECK(Overwrite(object, "{\"flags\":[1,0,\"1\"]}"));
        CHECK(BytesOf(reinterpret_cast<MonoArray*>(GetReference(object, "flags"))) == std::vector<std::uint8_t>({1, 0, 1}));
        CHECK(Write(object).find("\"flags\":[1,0,1]") != std::string::npos);
        // Elements are read as numbers, and the JSON words true and false are not numbers, so both
        // become 0. A single bool field is different: Numbers_KeepTheirPrecision reads one from
        // "TRUE" and writes it as true.
        CHECK(Overwrite(object, "{\"flags\":[true,false]}"));
        CHECK(BytesOf(reinterpret_cast<MonoArray*>(GetReference(object, "flags"))) == std::vector<std::uint8_t>({0, 0}));
    }

    TEST_FIXTURE(JSONFixture, StringArrays_WriteNullElementsAsEmptyText)
    {
        MonoObject* object = New("JsonArrays");
        CHECK(Overwrite(object, "{\"texts\":[\"a\",\"b\"]}"));
        MonoArray* texts = reinterpret_cast<MonoArray*>(GetReference(object, "texts"));
        REQUIRE CHECK(texts != nullptr && mono_array_length(texts) == 2);
        // The element is cleared after the read, since reading text has just filled it. The store
        // goes through mono_array_setref so that the collector learns of the changed reference.
        mono_array_setref(texts, 1, nullptr);
        CHECK(Write(object).find("\"texts\":[\"a\",\"\"]") != std::string::npos);
    }

    TEST_FIXTURE(JSONFixture, Numbers_KeepTheirPrecision)
    {
        MonoObject* object = New("JsonNumbers");
        // 9007199254740993 is 2^53 + 1, which a double can't hold, so a detour through double
        // would give ...992. Integers too large for their field keep their low bits: 300 - 256 =
        // 44 and 70000 - 65536 = 4464, while -1 becomes 65535 or 4294967295 in the unsigned
        // fields.
        CHECK(Overwrite(object, "{\"big\":9007199254740993,\"ubig\":18446744073709551615,\"f\":0.1,\"d\":0.1,\"u8\":300,"
                                "\"s8\":-1,\"s16\":70000,\"u16\":-1,\"u32\":-1,\"flag\":\"TRUE\"}"));
        CHECK_EQUAL(9007199254740993LL, Get<long long>(object, "big"));
        CHECK_EQUAL(18446744073709551615ULL, Get<unsigned long long>(object, "ubig"));
        CHECK_EQUAL(44, int(Get<std::uint8_t>(object, "u8")));
        CHECK_EQUAL(-1, int(Get<std::int8_t>(object, "s8")));
        CHECK_EQUAL(4464, int(Get<std::int16_t>(object, "s16")));
        CHECK_EQUAL(65535, int(Get<std::uint16_t>(object, "u16")));
        CHECK_EQUAL(4294967295u, Get<std::uint32_t>(object, "u32"));
        CHECK_EQUAL(true, Get<bool>(object, "flag"));
        // The float 0.1 is written with the digits of its value widened to double, hence
        // 0.10000000149011612, while the double prints as 0.1.
        CHECK_EQUAL("{\"big\":9007199254740993,\"ubig\":18446744073709551615,\"f\":0.10000000149011612,\"d\":0.1,\"u8\":44,"
                    "\"s8\":-1,\"s16\":4464,\"u16\":65535,\"u32\":4294967295,\"flag\":true}",
                    Write(object));
    }

    TEST_FIXTURE(JSONFixture, MathValues_TakeTheirJSONForms)
    {
        MonoObject* object = New("JsonMath");
        const std::string text = Write(object);
        CHECK(text.find("\"v3\":{\"x\":1.0,\"y\":2.0,\"z\":3.0}") != std::string::npos);
        CHECK(text.find("\"rect\":{\"serializedVersion\":\"2\",\"x\":0.0,\"y\":0.0,\"width\":1.0,\"height\":1.0}") != std::string::npos);
        CHECK(text.find("\"c32\":{\"r\":255,\"g\":0,\"b\":0,\"a\":255}") != std::string::npos);
        CHECK(text.find("\"mask\":{\"serializedVersion\":\"2\",\"m_Bits\":0}") != std::string::npos);
        CHECK(text.find("\"colors\":[{\"r\":255,\"g\":0,\"b\":0,\"a\":255},{\"r\":255,\"g\":0,\"b\":0,\"a\":255}]") != std::string::npos);
        CHECK(text.find("\"bounds\":{\"m_Center\":{\"x\":0.0,\"y\":0.0,\"z\":0.0},\"m_Extent\":{") != std::string::npos);

        // Each value names just some of its members, and the rest must keep what they held: v3
        // goes from (1, 2, 3) to (1, 5, 3). The 300 wraps to 44 in its byte.
        CHECK(Overwrite(object, "{\"v3\":{\"y\":5},\"c32\":{\"r\":300},\"mask\":{\"m_Bits\":33},\"m\":{\"e01\":7}}"));
        // mono_field_get_value copies the whole struct, so the buffer must have room for all of
        // it: three floats here, four bytes for c32 and sixteen floats for the matrix.
        float v3[3];
        mono_field_get_value(object, Field(object, "v3"), v3);
        CHECK_EQUAL(1.0F, v3[0]);
        CHECK_EQUAL(5.0F, v3[1]);
        CHECK_EQUAL(3.0F, v3[2]);
        std::uint8_t c32[4];
        mono_field_get_value(object, Field(object, "c32"), c32);
        CHECK_EQUAL(44, int(c32[0]));
        CHECK_EQUAL(255, int(c32[3]));
        // 33 is 0x21 and fills the low half. This text carries no serializedVersion, unlike the
        // written form, and the upper sixteen bits come out set.
        CHECK_EQUAL(0xFFFF0021u, Get<std::uint32_t>(object, "mask"));
        float matrix[16];
        mono_field_get_value(object, Field(object, "m"), matrix);
        // The matrix lies in memory column by column, so row 0, column 1 is at index 1 * 4 + 0 =
        // 4.
        CHECK_EQUAL(7.0F, matrix[4]);
        // Everything written reads back to the same text.
        MonoObject* copy = Read("JsonMath", Write(object).c_str());
        REQUIRE CHECK(copy != nullptr);
        CHECK_EQUAL(Write(object), Write(copy));
    }

    TEST_FIXTURE(JSONFixture, StructFields_AreFilledInPlace)
    {
        MonoObject* object = New("JsonStructField");
        Point point{3, 4};
        mono_field_set_value(object, Field(object, "point"), &point);
        // Only y is named. The 3 in x shows that the struct is filled where it stands and not
        // reset first.
        CHECK(Overwrite(object, "{\"point\":{\"y\":9}}"));
        mono_field_get_value(object, Field(object, "point"), &point);
        CHECK_EQUAL(3, point.x);
        CHECK_EQUAL(9, point.y);
        CHECK_EQUAL("{\"point\":{\"x\":3,\"y\":9}}", Write(object));
    }

    TEST_FIXTURE(JSONFixture, NestedObjectArrays_FollowTheJSONLength)
    {
        MonoObject* object = New("JsonNested");
        // Both elements are null, as a new array of a reference type starts out. The read has to
        // make the objects as well as a longer array.
        MonoArray* two = mono_array_new(mono_domain_get(), Class("JsonInner"), 2);
        SetReference(object, "inners", two);
        CHECK(Overwrite(object, "{\"inners\":[{\"x\":1},{\"x\":2},{\"x\":3}]}"));
        MonoArray* three = reinterpret_cast<MonoArray*>(GetReference(object, "inners"));
        REQUIRE CHECK(three != nullptr && mono_array_length(three) == 3);
        CHECK(three != two);
        CHECK_EQUAL(3, Get<int>(mono_array_get(three, MonoObject*, 2), "x"));
        // The text has no "s", so "in" can only come from the constructor that ran for the new
        // element.
        CHECK_EQUAL("in", StringOf(GetReference(mono_array_get(three, MonoObject*, 2), "s")));

        // A null element is written with the class's defaults and replaced.
        mono_array_setref(three, 1, nullptr);
        CHECK(Write(object).find("\"inners\":[{\"x\":1,\"s\":\"in\"},{\"x\":7,\"s\":\"in\"},{\"x\":3,\"s\":\"in\"}]") != std::string::npos);
        CHECK(mono_array_get(three, MonoObject*, 1) != nullptr);

        CHECK(Overwrite(object, "{\"inners\":[]}"));
        CHECK_EQUAL(0u, mono_array_length(reinterpret_cast<MonoArray*>(GetReference(object, "inners"))));
        SetReference(object, "inners", two);
        CHECK(Overwrite(object, "{\"inners\":null}"));
        CHECK_EQUAL(0u, mono_array_length(reinterpret_cast<MonoArray*>(GetReference(object, "inners"))));
        ExpectLogMessageTriggeredByTest(LogType_Error, "Unexpected node type.");
        SetReference(object, "inners", two);
        // Here the wrong kind of value leaves the old array in place, whereas an int array is
        // replaced by an empty one. Both log the error and return true.
        CHECK(Overwrite(object, "{\"inners\":7}"));
        CHECK(reinterpret_cast<MonoArray*>(GetReference(object, "inners")) == two);
    }

    TEST_FIXTURE(JSONFixture, References_UseInstanceIDs)
    {
        MonoObject* object = New("JsonReference");
        CHECK_EQUAL("{\"target\":{\"m_FileID\":0,\"m_PathID\":0},\"targets\":[]}", Write(object));
        // A reference may leave out m_PathID or be an empty object; it then reads as null here but
        // still counts as an element, so the array has two.
        CHECK(Overwrite(object, "{\"target\":{\"m_FileID\":0},\"targets\":[{\"m_FileID\":0},{}]}"));
        CHECK(GetReference(object, "target") == nullptr);
        MonoArray* targets = reinterpret_cast<MonoArray*>(GetReference(object, "targets"));
        REQUIRE CHECK(targets != nullptr);
        CHECK_EQUAL(2u, mono_array_length(targets));
    }

    TEST_FIXTURE(JSONFixture, NativeValues_ReadIntoFreshDefaults)
    {
        MonoObject* object = New("JsonNativeValues");
        const std::string text = Write(object);
        CHECK(text.find("\"offset\":{\"m_Left\":0,\"m_Right\":0,\"m_Top\":0,\"m_Bottom\":0}") != std::string::npos);
        CHECK(text.find("\"curve\":{\"serializedVersion\":\"2\",\"m_Curve\":[]") != std::string::npos);
        CHECK(text.find("\"gradient\":{\"key0\":{\"r\":255,\"g\":255,\"b\":255,\"a\":255}") != std::string::npos);
        // A null field is written with the default value and stays null.
        CHECK(GetReference(object, "offset") == nullptr);

        // The field is null before this read. The new value starts from defaults, so the three
        // sides that are not named are 0.
        CHECK(Overwrite(object, "{\"offset\":{\"m_Left\":4}}"));
        MonoObject* offset = GetReference(object, "offset");
        REQUIRE CHECK(offset != nullptr);
        CHECK(Write(object).find("\"offset\":{\"m_Left\":4,\"m_Right\":0,\"m_Top\":0,\"m_Bottom\":0}") != std::string::npos);
        // The missing slopes become 0, and the whole numbers 1 and 2 come back as 1.0 and 2.0
        // because the fields are floats.
        CHECK(Overwrite(object, "{\"curve\":{\"m_Curve\":[{\"time\":1,\"value\":2}]}}"));
        CHECK(Write(object).find("\"m_Curve\":[{\"time\":1.0,\"value\":2.0,\"inSlope\":0.0,\"outSlope\":0.0}]") != std::string::npos);
    }

    TEST_FIXTURE(JSONFixture, RejectedTexts_ChangeNothing)
    {
        struct Case
        {
            const char* text;
            const char* error;
        };
        // Two stages can refuse a text. Malformed text gets the parser's message behind "JSON
        // parse error: ", while well-formed text whose root is not an object gets a message
        // without that prefix.
        const Case cases[] = {
            {"", "JSON parse error: The document is empty."},
            {"{", "JSON parse error: Missing a name for object member."},
            {"{}x", "JSON parse error: The document root must not follow by other values."},
            {"{\"intField\":1,}", "JSON parse error: Missing a name for object member."},
            {"[]", "JSON must represent an object type."},
            {"5", "JSON must represent an object type."},
            {"\"s\"", "JSON must represent an object type."},
            {"null", "JSON must represent an object type."},
            {"true", "JSON must represent an object type."},
        };
        // One object serves all the rows, so a change left behind by any rejected text would show
        // in the intField check.
        MonoObject* object = New("JsonBasic");
        for (const Case& c : cases)
        {
            std::string error;
            CHECK(Read("JsonBasic", c.text, &error) == nullptr);
            CHECK_EQUAL(c.error, error);
            error.clear();
            CHECK(!Overwrite(object, c.text, &error));
            CHECK_EQUAL(c.error, error);
            CHECK_EQUAL(5, Get<int>(object, "intField"));
        }
        // A code that has no message of its own gets this general text.
        CHECK_EQUAL("Unknown error.", std::string(JSONUtility::ParseErrorMessage(18)));
    }

    TEST_FIXTURE(JSONFixture, EmptyObject_KeepsTheConstructorsValues)
    {
        MonoObject* object = New("JsonBasic");
        // 42 differs from the constructor's 5, which separates the two ways of reading:
        // overwriting leaves 42 alone, while a new object starts from 5 and "Hello".
        Set<int>(object, "intField", 42);
        CHECK(Overwrite(object, "{}"));
        CHECK_EQUAL(42, Get<int>(object, "intField"));
        MonoObject* read = Read("JsonBasic", "{}");
        REQUIRE CHECK(read != nullptr);
        CHECK_EQUAL(5, Get<int>(read, "intField"));
        CHECK_EQUAL("Hello", StringOf(GetReference(read, "stringField")));
    }

    TEST_FIXTURE(JSONFixture, ThrowingConstructor_IsLoggedAndTheObjectFilled)
    {
        ExpectLogMessageTriggeredByTest(LogType_Log, "InvalidOperationException: refused");
        // A managed object is allocated before its constructor runs, so it exists even though the
        // constructor threw. The exception ends up in the log, and the read goes on to fill the
        // fields.
        MonoObject* read = Read("JsonThrowingConstructor", "{\"later\":6}");
        REQUIRE CHECK(read != nullptr);
        CHECK_EQUAL(6, Get<int>(read, "later"));
    }

    TEST_FIXTURE(JSONFixture, DeeplyNestedText_IsAParseErrorOrRejected)
    {
        std::string error;
        // The brackets are never closed, so this must come back as a parse error and not exhaust
        // the stack. Only the prefix is checked, which leaves the exact message open.
        CHECK(Read("JsonBasic", std::string(100000, '[').c_str(), &error) == nullptr);
        CHECK(error.find("JSON parse error: ") == 0);
        const std::string closed = std::string(100000, '[') + std::string(100000, ']');
        // With the brackets closed the text is valid JSON. The parser has to get through all
        // 100000 levels, and the text is refused only because its root is an array.
        CHECK(Read("JsonBasic", closed.c_str(), &error) == nullptr);
        CHECK_EQUAL("JSON must represent an object type.", error);
    }

    TEST_FIXTURE(JSONFixture, CompositionCycles_StopAtTheDepthLimit)
    {
        ExpectLogMessageTriggeredByTest(LogType_Error, "Serialization depth limit exceeded at 'JsonCycle'.");
        const std::string cycle = Write(New("JsonCycle"));
        CHECK(cycle.find("{\"depth\":0,\"children\":[]") == 0);

        // The expected text stops before the end of the class name, so the test doesn't pin which
        // of the JsonLoop classes the limit is met at.
        ExpectLogMessageTriggeredByTest(LogType_Error, "Serialization depth limit exceeded at 'JsonLoop");
        MonoObject* loop = New("JsonLoopA");
        const std::string written = Write(loop);
        // Eight levels of objects, then the fields that are not objects.
        size_t depth = 0;
        // Counts opening braces, nested or side by side, so 9 stands for the objects in the whole
        // text and not strictly for its depth.
        for (char c : written)
            depth += c == '{' ? 1 : 0;
        CHECK_EQUAL(9u, depth);
        // Each queue build reports it again.
        ExpectLogMessageTriggeredByTest(LogType_Error, "Serialization depth limit exceeded at 'JsonLoop");
        CHECK(Overwrite(loop, written.c_str()));
    }

    TEST_FIXTURE(JSONFixture, NullObject_WritesNothing)
    {
        NorvoStr text("kept");
        // A null object leaves the output as it was: it is neither emptied nor set to "null" or
        // "{}".
        JSONUtility::SerializeObject(nullptr, text, false);
        CHECK_EQUAL("kept", text);
    }

    TEST_FIXTURE(JSONFixture, CacheBuilder_AddsTheJSONQueues)
    {
        // The builder is registered before the cache is fetched and stays so for both lookups,
        // since the JSON queues come from it.
        RegisterJSONSerializationCacheBuilder();
        MonoScriptCache* cache = Cache("JsonBasic");
        bool depthLimitReported = false;
        const SerializationCommandArray* reading = FindCommandsInCache(cache, TransferRequestSignature{kTransferKindJSONRead, false}, depthLimitReported);
        const SerializationCommandArray* writing = FindCommandsInCache(cache, TransferRequestSignature{kTransferKindJSONWrite, false}, depthLimitReported);
        // Comes before the REQUIRE on purpose: a failed REQUIRE leaves the test at once, and the
        // builder would stay registered for the tests that follow.
        UnregisterJSONSerializationCacheBuilder();
        REQUIRE CHECK(reading != nullptr && writing != nullptr);
        // One command for each of the two fields, intField and stringField.
        CHECK_EQUAL(2u, reading->size());

        JSONWrite writer(kInstrCopyingObject);
        MonoObject* object = New("JsonBasic");
        // Runs the writer directly with the cache from above. The builder is no longer registered,
        // yet the text equals what JSONUtility writes in compact form.
        TransferScriptingObject(writer, object, Class("JsonBasic"), cache);
        NorvoStr text;
        writer.OutputToString(text);
        CHECK_EQUAL("{\"intField\":5,\"stringField\":\"Hello\"}", text);
    }

    TEST_FIXTURE(JSONStyleFixture, Styles_RunTheirAfterDeserializeStepOncePerRead)
    {
        MonoObject* object = New("StyleFields");
        // Empties the log, so steps recorded while the object was made don't mix with those of the
        // read.
        styles.TakeLog();
        CHECK(Overwrite(object, "{\"style\":{\"m_Font\":{\"instanceID\":3},\"m_FontSize\":12},\"styles\":[{},{}]}"));
        // One entry for "style" and one for each of the two elements of "styles", even though
        // those are empty objects.
        CHECK_EQUAL("after after after ", styles.TakeLog());
        REQUIRE CHECK(GetReference(object, "style") != nullptr);
        const std::string text = Write(object);
        CHECK(text.find("\"m_Font\":{\"instanceID\":3},\"m_FontSize\":12,") != std::string::npos);
        CHECK(text.find("\"m_Normal\":{\"m_Background\":{\"instanceID\":0},\"m_TextColor\":{") != std::string::npos);
        // A member that is missing leaves the style alone.
        CHECK(Overwrite(object, "{}"));
        // The log was last emptied before the Write above, so this also shows that writing records
        // no step.
        CHECK_EQUAL("", styles.TakeLog());
    }
}
