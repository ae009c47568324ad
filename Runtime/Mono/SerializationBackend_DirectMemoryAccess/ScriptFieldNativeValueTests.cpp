/*
 * Checks script fields whose managed wrappers hold native curves, rect offsets and gradients. The
 * cases write and read the NativeValueFields class, comparing exact words as well as wrapper
 * identity, because reading should reuse a wrapper that holds a value and replace one that does
 * not. Type trees, a missing curve field and damaged counts are covered too. The data order is
 * curve, offset, offset array, gradient list.
 */
#include "Runtime/IMGUI/RectOffset.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Mono/SerializationBackend_DirectMemoryAccess/NativeValueWrappers.h"
#include "Runtime/Mono/SerializationBackend_DirectMemoryAccess/ScriptFieldTestFixture.h"
#include "Runtime/Testing/NativeTestReporter.h"

#include <UnitTest++/UnitTest++.h>

#include <mono/metadata/appdomain.h>

#include <cstring>

using namespace scriptfieldtest;

namespace
{
    // The slot is untyped, so the cast is right only for a RectOffset wrapper; the result is null
    // when the wrapper or its value is absent.
    RectOffset* OffsetOf(MonoObject* wrapper)
    {
        return static_cast<RectOffset*>(NativeValueOfWrapper(wrapper));
    }

    AnimationCurveTpl<float>* CurveOf(MonoObject* wrapper)
    {
        return static_cast<AnimationCurveTpl<float>*>(NativeValueOfWrapper(wrapper));
    }

    // curve: no keys, both wraps 2, rotation order 4; offset: four zeros.
    Bytes DefaultCurveAndOffset()
    {
        return Words({0, 2, 2, 4, 0, 0, 0, 0});
    }

    // Renames the node in the stored type tree, so that a reader matching by name no longer finds
    // the rotation order although its bytes are still there.
    void RenameRotationOrder(TypeTree& tree)
    {
        TypeTreeIterator curve = Child(tree.Root(), "curve");
        tree.AssignNameString(Child(curve, "m_RotationOrder"), "m_Renamed");
    }
}

SUITE(ScriptFieldNativeValueTests)
{
    TEST_FIXTURE(ScriptFieldFixture, NullFields_WriteAFreshWrappersValueAndStayNull)
    {
        MonoObject* instance = New("NativeValueFields");
        // Then an empty offset array and an empty gradient list.
        CHECK(Write(instance) == Concat({DefaultCurveAndOffset(), Words({0, 0})}));
        // The defaults come from a temporary wrapper that is not stored: writing must leave both
        // fields null.
        CHECK(GetReference(instance, "curve") == nullptr);
        CHECK(GetReference(instance, "offset") == nullptr);
    }

    TEST_FIXTURE(ScriptFieldFixture, RectOffsetArray_WritesNullAsZerosAndReadsIntoWrappers)
    {
        MonoObject* instance = New("NativeValueFields");
        // The element class is taken from the field's own type, so the array is sure to fit the
        // field.
        MonoClass* wrapperClass = mono_class_get_element_class(mono_class_from_mono_type(mono_field_get_type(Field(instance, "offsets"))));
        // Only slot 0 gets a wrapper below; slot 1 stays null to cover the missing element.
        MonoArray* offsets = mono_array_new(mono_domain_get(), wrapperClass, 2);
        MonoObject* first = mono_object_new(mono_domain_get(), wrapperClass);
        mono_runtime_object_init(first);
        *OffsetOf(first) = RectOffset{1, 2, 3, 4};
        mono_array_setref(offsets, 0, first);
        SetReference(instance, "offsets", offsets);

        const Bytes bytes = Write(instance);
        // The count 2, four words for the first offset and four zeros for the null element make 9
        // words, or 9 * 4 = 36 bytes.
        const Bytes expectedOffsets = Words({2, 1, 2, 3, 4, 0, 0, 0, 0});
        CHECK_EQUAL(36u, expectedOffsets.size());
        CHECK(bytes == Concat({DefaultCurveAndOffset(), expectedOffsets, Words({0})}));
        // Writing zeros for a null element must not put a wrapper into the array.
        CHECK(mono_array_get(offsets, MonoObject*, 1) == nullptr);

        *OffsetOf(first) = RectOffset{};
        // The first offset was cleared just before, so the 3 found in top below can only come from
        // the stored bytes.
        Read(instance, bytes);
        // The stored count equals the array's length 2, so the array and its first wrapper are
        // kept. The null slot has no wrapper to fill and gets a new one, holding zeros.
        CHECK(reinterpret_cast<MonoArray*>(GetReference(instance, "offsets")) == offsets);
        CHECK(mono_array_get(offsets, MonoObject*, 0) == first);
        CHECK_EQUAL(3, OffsetOf(first)->top);
        MonoObject* second = mono_array_get(offsets, MonoObject*, 1);
        REQUIRE CHECK(second != nullptr && OffsetOf(second) != nullptr);
        CHECK_EQUAL(0, OffsetOf(second)->left + OffsetOf(second)->bottom);
    }

    TEST_FIXTURE(ScriptFieldFixture, Reading_KeepsHeldWrappersAndReplacesUnconstructedOnes)
    {
        MonoObject* instance = New("NativeValueFields");
        // The curve has no keys, wraps 2 and 2, and rotation order 3; the offset is 5, 6, 7, 8, so
        // bottom is 8. The last two words are the empty array and list.
        Read(instance, Concat({Words({0, 2, 2, 3, 5, 6, 7, 8}), Words({0, 0})}));
        MonoObject* offset = GetReference(instance, "offset");
        REQUIRE CHECK(offset != nullptr);
        CHECK_EQUAL(8, OffsetOf(offset)->bottom);
        CHECK_EQUAL(3, int(CurveOf(GetReference(instance, "curve"))->GetRotationOrder()));

        Read(instance, Concat({DefaultCurveAndOffset(), Words({0, 0})}));
        // The second read changes the value behind the same wrapper: bottom goes from 8 to 0 while
        // the reference stays.
        CHECK(GetReference(instance, "offset") == offset);
        CHECK_EQUAL(0, OffsetOf(offset)->bottom);

        // A wrapper made without its constructor holds no value: absent.
        MonoClass* wrapperClass = mono_object_get_class(offset);
        MonoObject* unconstructed = mono_object_new(mono_domain_get(), wrapperClass);
        SetReference(instance, "offset", unconstructed);
        // The empty wrapper is written like a null field, as four zeros.
        CHECK(Write(instance) == Concat({DefaultCurveAndOffset(), Words({0, 0})}));
        Read(instance, Concat({Words({0, 2, 2, 4, 1, 1, 1, 1}), Words({0, 0})}));
        MonoObject* replaced = GetReference(instance, "offset");
        // With no native value to read into, the field gets a constructed wrapper in place of the
        // old one.
        CHECK(replaced != unconstructed);
        CHECK_EQUAL(1, OffsetOf(replaced)->right);
    }

    TEST_FIXTURE(ScriptFieldFixture, CurveWithoutRotationOrder_ReadsTheDefault)
    {
        MonoObject* stored = New("NativeValueFields");
        Write(stored);
        MonoObject* target = New("NativeValueFields");
        // Rotation order 1 differs from the default 4. If the by-name read below left an unmatched
        // field untouched, the last check would still see 1.
        Read(target, Concat({Words({0, 2, 2, 1}), Words({0, 0, 0, 0, 0, 0})}));
        CHECK_EQUAL(1, int(CurveOf(GetReference(target, "curve"))->GetRotationOrder()));
        SafeRead(target, stored, false, &RenameRotationOrder);
        CHECK_EQUAL(4, int(CurveOf(GetReference(target, "curve"))->GetRotationOrder()));
    }

    TEST_FIXTURE(ScriptFieldFixture, NativeValueTypeTrees_AreTheNativeForms)
    {
        TypeTree tree(kMemTempAlloc);
        Tree(New("NativeValueFields"), tree);
        TypeTreeIterator curve = Child(tree.Root(), "curve");
        CHECK_EQUAL("AnimationCurve", std::string(curve.Type().c_str()));
        CHECK_EQUAL(2, curve->m_Version);
        TypeTreeIterator offset = Child(tree.Root(), "offset");
        CHECK_EQUAL("RectOffset", std::string(offset.Type().c_str()));
        CHECK_EQUAL("int", std::string(Child(offset, "m_Bottom").Type().c_str()));
        // An array of native values is declared as a "vector" whose elements carry the native type
        // name, not the generic one used for script classes.
        TypeTreeIterator offsets = Child(tree.Root(), "offsets");
        CHECK_EQUAL("vector", std::string(offsets.Type().c_str()));
        CHECK_EQUAL("RectOffset", std::string(Child(Child(offsets, "Array"), "data").Type().c_str()));
        CHECK_EQUAL("GradientNEW", std::string(Child(Child(Child(tree.Root(), "gradients"), "Array"), "data").Type().c_str()));
    }

    TEST_FIXTURE(ScriptFieldFixture, DamagedCounts_LeaveCurvesAndArrays)
    {
        MonoObject* instance = New("NativeValueFields");
        // Rotation order 2 is stored first because it is not the default, so the check after the
        // damaged read can tell a kept curve from a reset one.
        Read(instance, Concat({Words({0, 2, 2, 2}), Words({0, 0, 0, 0, 0, 0})}));
        MonoObject* curve = GetReference(instance, "curve");
        ExpectLogMessageTriggeredByTest(LogType_Error, "corrupted");
        // The first word is the key count: 2147483647 keys are claimed with only two words behind
        // it. The read has to keep both the wrapper and its old value.
        Read(instance, Words({0x7FFFFFFF, 2, 2}));
        CHECK(GetReference(instance, "curve") == curve);
        CHECK_EQUAL(2, int(CurveOf(curve)->GetRotationOrder()));

        MonoObject* other = New("NativeValueFields");
        ExpectLogMessageTriggeredByTest(LogType_Error, "corrupted");
        // The curve and offset are intact here and the damage sits in the offset array's count.
        // The field was null and has to stay null, with no partly filled array stored.
        Read(other, Concat({DefaultCurveAndOffset(), Words({0x7FFFFFFF, 1, 2})}));
        CHECK(GetReference(other, "offsets") == nullptr);
    }
}
