#include "Runtime/Mono/SerializationBackend_DirectMemoryAccess/ScriptFieldTestFixture.h"

#include <UnitTest++/UnitTest++.h>

#include <mono/metadata/appdomain.h>

using namespace scriptfieldtest;

namespace
{
    void SetVersionOfMask(TypeTree& tree, int version)
    {
        TypeTreeIterator mask = Child(tree.Root(), "mask");
        tree.GetNode(mask.GetPosition()).m_Version = std::uint16_t(version);
    }
}

SUITE(ScriptFieldSafeReadTests)
{
    TEST_FIXTURE(ScriptFieldFixture, StoredTypesOfOtherFields_AreConvertedOrKept)
    {
        MonoObject* storedInt = New("IntField");
        Set<int>(storedInt, "value", 3);
        MonoObject* toFloat = New("FloatField");
        SafeRead(toFloat, storedInt);
        CHECK_EQUAL(3.0F, Get<float>(toFloat, "value"));

        // No converter from "float" to "int": the field keeps its value.
        MonoObject* storedFloat = New("FloatField");
        Set<float>(storedFloat, "value", 2.5F);
        MonoObject* toInt = New("IntField");
        Set<int>(toInt, "value", 9);
        SafeRead(toInt, storedFloat);
        CHECK_EQUAL(9, Get<int>(toInt, "value"));

        // Math values are matched member by member.
        MonoObject* storedVector2 = New("Vector2Field");
        const float two[2] = {1, 2};
        mono_field_set_value(storedVector2, Field(storedVector2, "value"), const_cast<float*>(two));
        MonoObject* toVector3 = New("Vector3Field");
        float three[3] = {7, 8, 9};
        mono_field_set_value(toVector3, Field(toVector3, "value"), three);
        SafeRead(toVector3, storedVector2);
        mono_field_get_value(toVector3, Field(toVector3, "value"), three);
        const float expected[3] = {1, 2, 9};
        CHECK_ARRAY_EQUAL(expected, three, 3);
    }

    TEST_FIXTURE(ScriptFieldFixture, AbsentFields_KeepTheirValues)
    {
        MonoObject* stored = New("NoFields");
        MonoObject* text = New("StringField");
        SafeRead(text, stored);
        CHECK(GetReference(text, "text") == nullptr);

        MonoObject* array = New("IntArrayField");
        SafeRead(array, stored);
        CHECK(GetReference(array, "values") == nullptr);

        MonoObject* number = New("IntField");
        Set<int>(number, "value", 12);
        SafeRead(number, stored);
        CHECK_EQUAL(12, Get<int>(number, "value"));

        // A list made for the absent field has its constructor's empty
        // backing array, so it is stored with count 0.
        MonoObject* list = New("IntListField");
        SafeRead(list, stored);
        MonoObject* made = GetReference(list, "values");
        REQUIRE CHECK(made != nullptr);
        CHECK_EQUAL(0, Get<int>(made, "_size"));
    }

    TEST_FIXTURE(ScriptFieldFixture, Arrays_AreReadByNameWithElementConversion)
    {
        MonoObject* stored = New("ShortArrayField");
        MonoArray* shorts = mono_array_new(mono_domain_get(), mono_get_int16_class(), 3);
        mono_array_set(shorts, short, 0, 1);
        mono_array_set(shorts, short, 1, -2);
        mono_array_set(shorts, short, 2, 300);
        SetReference(stored, "values", shorts);
        MonoObject* target = New("IntArrayField");
        SafeRead(target, stored);
        CHECK(IntsOf(reinterpret_cast<MonoArray*>(GetReference(target, "values"))) == (std::vector<int>{1, -2, 300}));

        MonoObject* same = New("IntArrayField");
        SetReference(same, "values", IntArray({4, 5}));
        MonoArray* existing = IntArray({0, 0});
        SetReference(target, "values", existing);
        SafeRead(target, same);
        CHECK(reinterpret_cast<MonoArray*>(GetReference(target, "values")) == existing);
        CHECK(IntsOf(existing) == (std::vector<int>{4, 5}));
    }

    TEST_FIXTURE(ScriptFieldFixture, StringsAndStringArrays_AreReadByName)
    {
        MonoObject* stored = New("StringArrayField");
        MonoArray* texts = mono_array_new(mono_domain_get(), mono_get_string_class(), 2);
        mono_array_setref(texts, 0, mono_string_new(mono_domain_get(), "one"));
        SetReference(stored, "values", texts);
        MonoObject* target = New("StringArrayField");
        SafeRead(target, stored);
        MonoArray* read = reinterpret_cast<MonoArray*>(GetReference(target, "values"));
        REQUIRE CHECK(read != nullptr && mono_array_length(read) == 2);
        CHECK_EQUAL("one", StringOf(mono_array_get(read, MonoObject*, 0)));
        CHECK_EQUAL("", StringOf(mono_array_get(read, MonoObject*, 1)));

        MonoObject* storedText = New("StringField");
        SetReference(storedText, "text", mono_string_new(mono_domain_get(), "abc"));
        MonoObject* targetText = New("StringField");
        SafeRead(targetText, storedText);
        CHECK_EQUAL("abc", StringOf(GetReference(targetText, "text")));
    }

    TEST_FIXTURE(ScriptFieldFixture, LayerMaskOfVersionOne_GainsTheHighBits)
    {
        struct MaskCase
        {
            std::uint32_t stored;
            int version;
            std::uint32_t expected;
        };
        const MaskCase cases[] = {
            {0x20, 1, 0xFFFF0020u},
            {0x10, 1, 0x10},
            {0x20, 2, 0x20},
        };
        for (const MaskCase& c : cases)
        {
            MonoObject* stored = New("LayerMaskField");
            Set<std::uint32_t>(stored, "mask", c.stored);
            MonoObject* target = New("LayerMaskField");
            if (c.version == 1)
                SafeRead(target, stored, false, [](TypeTree& tree) { SetVersionOfMask(tree, 1); });
            else
                SafeRead(target, stored);
            CHECK_EQUAL(c.expected, Get<std::uint32_t>(target, "mask"));
        }
    }

    TEST_FIXTURE(ScriptFieldFixture, SwappedData_KeepsColourBytesOnlyWhenTheyWereRead)
    {
        MonoObject* stored = New("SwappedFields");
        const std::uint8_t colour[4] = {1, 2, 3, 4};
        mono_field_set_value(stored, Field(stored, "color"), const_cast<std::uint8_t*>(colour));
        Set<std::uint32_t>(stored, "word", 0x11223344);
        MonoObject* target = New("SwappedFields");
        SafeRead(target, stored, true);
        std::uint8_t read[4];
        mono_field_get_value(target, Field(target, "color"), read);
        // The test reversed every stored word: the colour keeps that order.
        const std::uint8_t storedOrder[4] = {4, 3, 2, 1};
        CHECK_ARRAY_EQUAL(storedOrder, read, 4);
        CHECK_EQUAL(0x11223344u, Get<std::uint32_t>(target, "word"));

        // A stored Color has no "rgba": the kept colour is not reversed.
        MonoObject* floats = New("ColorAsFloats");
        MonoObject* kept = New("SwappedFields");
        mono_field_set_value(kept, Field(kept, "color"), const_cast<std::uint8_t*>(colour));
        SafeRead(kept, floats, true);
        mono_field_get_value(kept, Field(kept, "color"), read);
        CHECK_ARRAY_EQUAL(colour, read, 4);
    }
}
