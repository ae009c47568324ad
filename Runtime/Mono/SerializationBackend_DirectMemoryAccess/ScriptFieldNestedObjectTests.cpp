/*
 * Checks nested script objects, structs, arrays and lists inside a script instance: their exact
 * bytes, which objects are reused or created, and their type trees. Further cases cover cycles
 * that run into the depth limit, by-name reading with changed field types, remap queues and
 * damaged counts. NestedFields is laid out as inner, pair, pairs, inners, holders, and the word
 * lists below follow that order.
 */
#include "Runtime/Mono/SerializationBackend_DirectMemoryAccess/CachedSerializationData.h"
#include "Runtime/Mono/SerializationBackend_DirectMemoryAccess/ScriptFieldTestFixture.h"
#include "Runtime/Testing/NativeTestReporter.h"

#include <UnitTest++/UnitTest++.h>

#include <mono/metadata/appdomain.h>
#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include <string>

using namespace scriptfieldtest;

namespace
{
    const char* const kDepthMessage = "Serialization depth limit exceeded at 'CycleB'.";

    // Fetches the command queue a cache holds for one signature. The depth-limit flag is a
    // required in-out argument that starts as false on each call; its result is dropped because
    // the callers look only at the queue.
    const SerializationCommandArray* Queue(MonoScriptCache* cache, TransferRequestSignature signature)
    {
        bool depthLimitReported = false;
        return FindCommandsInCache(cache, signature, depthLimitReported);
    }

    // Has to match the managed Pair in field order and size, two ints in 8 bytes, because the
    // tests copy fields and index array elements through it.
    struct PairValue
    {
        int x;
        int y;
    };
}

SUITE(ScriptFieldNestedObjectTests)
{
    TEST_FIXTURE(ScriptFieldFixture, NullNestedField_IsWrittenAsANewDefaultObjectThatItKeeps)
    {
        MonoObject* instance = New("NestedFields");
        // inner (a = 7, label), pair, then three empty collections.
        CHECK(Write(instance) == Words({7, 0, 0, 0, 0, 0, 0}));
        // Unlike the temporary wrappers of native values, the default object made for a null
        // nested field is stored, so the instance has changed after a write.
        MonoObject* inner = GetReference(instance, "inner");
        REQUIRE CHECK(inner != nullptr);
        CHECK_EQUAL(7, Get<int>(inner, "a"));
        // This field takes no part in serialization: it adds no words and gets no object.
        CHECK(GetReference(instance, "skipped") == nullptr);
    }

    TEST_FIXTURE(ScriptFieldFixture, Reading_FillsTheExistingObjectAndStructsInPlace)
    {
        MonoObject* instance = New("NestedFields");
        MonoObject* inner = New("Inner");
        SetReference(instance, "inner", inner);
        // Both arrays are made with the counts used in the stored data, 2 pairs and 1 holder,
        // since an equal count is what lets reading keep the array.
        MonoArray* pairs = mono_array_new(mono_domain_get(), Class("Pair"), 2);
        SetReference(instance, "pairs", pairs);
        MonoArray* holders = mono_array_new(mono_domain_get(), Class("PairHolder"), 1);
        SetReference(instance, "holders", holders);
        // In order: inner is a = 3 and a label of length 1, "q" padded to a word; pair is 4, 5;
        // pairs has 2 elements, (10, 11) and (12, 13); inners is empty; holders has 1 element, 20,
        // 21, 22.
        const Bytes stored = Concat({Words({3, 1}), {'q', 0, 0, 0}, Words({4, 5, 2, 10, 11, 12, 13, 0, 1, 20, 21, 22})});
        Read(instance, stored);

        CHECK(GetReference(instance, "inner") == inner);
        CHECK_EQUAL(3, Get<int>(inner, "a"));
        CHECK_EQUAL("q", StringOf(GetReference(inner, "label")));
        PairValue pair{};
        mono_field_get_value(instance, Field(instance, "pair"), &pair);
        CHECK_EQUAL(4, pair.x);
        CHECK_EQUAL(5, pair.y);
        CHECK(reinterpret_cast<MonoArray*>(GetReference(instance, "pairs")) == pairs);
        CHECK_EQUAL(12, mono_array_get(pairs, PairValue, 1).x);
        CHECK_EQUAL(13, mono_array_get(pairs, PairValue, 1).y);
        // A struct inside a struct element, addressed in place.
        CHECK(reinterpret_cast<MonoArray*>(GetReference(instance, "holders")) == holders);
        // The second argument is the element size: a holder is three ints, 3 * 4 = 12 bytes, with
        // the inner struct's ints lying directly among them.
        const int* holder = reinterpret_cast<const int*>(mono_array_addr_with_size(holders, 12, 0));
        CHECK_EQUAL(20, holder[0]);
        CHECK_EQUAL(21, holder[1]);
        CHECK_EQUAL(22, holder[2]);
        // And back to the same bytes.
        CHECK(Write(instance) == stored);
    }

    TEST_FIXTURE(ScriptFieldFixture, ListOfNulls_IsWrittenWithItsCountAndFilledWithNewObjects)
    {
        MonoObject* instance = New("NestedFields");
        Call(instance, "MakeThreeNullInners");
        const Bytes bytes = Write(instance);
        // After inner (7, 0), pair (0, 0) and the empty pairs come the count 3 and three default
        // objects of (7, 0) each, then the empty holders: 13 words.
        CHECK(bytes == Words({7, 0, 0, 0, 0, 3, 7, 0, 7, 0, 7, 0, 0}));
        MonoObject* list = GetReference(instance, "inners");
        MonoArray* items = reinterpret_cast<MonoArray*>(GetReference(list, "_items"));
        // The objects made for the null elements were also stored in the list's backing array.
        for (int i = 0; i < 3; ++i)
            CHECK(mono_array_get(items, MonoObject*, i) != nullptr);

        // Another stored count gives a new array of new objects.
        MonoObject* first = mono_array_get(items, MonoObject*, 0);
        // The sixth word now gives the list one element, and the 9 after it becomes that element's
        // a.
        Read(instance, Words({7, 0, 0, 0, 0, 1, 9, 0, 0}));
        // The list object itself is kept: its _items is replaced and its _size goes from 3 to 1.
        MonoArray* replaced = reinterpret_cast<MonoArray*>(GetReference(list, "_items"));
        CHECK(replaced != items);
        CHECK_EQUAL(1, Get<int>(list, "_size"));
        MonoObject* element = mono_array_get(replaced, MonoObject*, 0);
        // Elements are not carried over from the old array, even where an index exists in both.
        CHECK(element != first);
        CHECK_EQUAL(9, Get<int>(element, "a"));
    }

    TEST_FIXTURE(ScriptFieldFixture, CompositionCycle_IsCutAtTheDepthLimitWithOneMessage)
    {
        // CycleA and CycleB alternate at depths 1 to 8; in CycleB at 8 the class field
        // is dropped and only the int is left: one int per depth.
        ExpectLogMessageTriggeredByTest(LogType_Error, kDepthMessage);
        MonoObject* instance = New("CycleRoot");
        // CycleA falls on odd depths and CycleB on even ones, so the limit at depth 8 is met in
        // CycleB, the class named in kDepthMessage.
        CHECK(Write(instance) == Words({0, 0, 0, 0, 0, 0, 0, 0}));

        // The cache logs once for all its queues.
        ExpectLogMessageTriggeredByTest(LogType_Error, kDepthMessage);
        CHECK(Write(instance, Cache("CycleRoot")) == Words({0, 0, 0, 0, 0, 0, 0, 0}));
    }

    TEST_FIXTURE(ScriptFieldFixture, ListNestedInItself_IsReportedOncePerCacheBuild)
    {
        ExpectLogMessageTriggeredByTest(LogType_Error, "Serialization depth limit exceeded at 'ListCycleNode'.");
        MonoObject* instance = New("ListCycleRoot");
        // The bytes do not matter here; the case rests on the one expected message while the cache
        // builds its queues.
        Write(instance, Cache("ListCycleRoot"));
    }

    TEST_FIXTURE(ScriptFieldFixture, NestedTypeTrees_NameTheClassAndGenericMonoElements)
    {
        TypeTree tree(kMemTempAlloc);
        Tree(New("NestedFields"), tree);
        TypeTreeIterator inner = Child(tree.Root(), "inner");
        CHECK_EQUAL("Inner", std::string(inner.Type().c_str()));
        CHECK_EQUAL("int", std::string(Child(inner, "a").Type().c_str()));
        CHECK_EQUAL("string", std::string(Child(inner, "label").Type().c_str()));
        TypeTreeIterator inners = Child(tree.Root(), "inners");
        // The list's own node carries the element class's name, while the element node below it is
        // the generic one.
        CHECK_EQUAL("Inner", std::string(inners.Type().c_str()));
        TypeTreeIterator data = Child(Child(inners, "Array"), "data");
        CHECK_EQUAL("Generic Mono", std::string(data.Type().c_str()));
        CHECK_EQUAL("int", std::string(Child(data, "a").Type().c_str()));
        CHECK(Child(tree.Root(), "skipped").IsNull());
    }

    TEST_FIXTURE(ScriptFieldFixture, NestedData_IsReadByName)
    {
        MonoObject* stored = New("NestedFields");
        Call(stored, "MakeThreeNullInners");
        // Run for its side effect: this write puts an object into the null inner field, which the
        // next line needs.
        Write(stored);
        // 5 differs from the constructor's 7, so finding it in the target shows that it was read
        // and not defaulted.
        Set<int>(GetReference(stored, "inner"), "a", 5);
        MonoObject* target = New("NestedFields");
        SafeRead(target, stored);
        CHECK_EQUAL(5, Get<int>(GetReference(target, "inner"), "a"));
        MonoObject* list = GetReference(target, "inners");
        REQUIRE CHECK(list != nullptr);
        CHECK_EQUAL(3, Get<int>(list, "_size"));
    }

    // Data of an older build whose numbers were ints, read into this build's
    // floats: each field inside a nested object, a struct, a list of objects
    // and an array of structs is converted, and a list of native values read
    // into an array keeps its values.
    TEST_FIXTURE(ScriptFieldFixture, ChangedFieldTypes_InsideNestedObjectsAndCollections_AreConverted)
    {
        MonoObject* stored = New("IntNest");
        Call(stored, "Fill");
        MonoObject* target = New("FloatNest");
        SafeRead(target, stored);
        // The target's own Describe method turns its nested values into one string, so a single
        // comparison covers all the converted places.
        MonoMethod* describe = mono_class_get_method_from_name(mono_object_get_class(target), "Describe", 0);
        REQUIRE CHECK(describe != nullptr);
        CHECK_EQUAL("5 1:1,4 6 1:7 1:8", StringOf(mono_runtime_invoke(describe, target, nullptr, nullptr)));
    }

    TEST_FIXTURE(ScriptFieldFixture, RemapQueue_KeepsOnlyBlocksThatCarryReferences)
    {
        // NestedFields has nested objects, a struct and collections but no object reference in
        // them, so no block is kept and the queue is empty.
        CHECK_EQUAL(0u, Queue(Cache("NestedFields"), TransferRequestSignature{kTransferKindRemap, true})->size());
        // The nested block and its one reference; nothing for the plain class.
        CHECK_EQUAL(2u, Queue(Cache("ReferenceNest"), TransferRequestSignature{kTransferKindRemap, true})->size());
    }

    TEST_FIXTURE(ScriptFieldFixture, DamagedNestedCount_IsRefusedAndLeavesTheList)
    {
        MonoObject* instance = New("NestedFields");
        Call(instance, "MakeThreeNullInners");
        MonoObject* list = GetReference(instance, "inners");
        MonoObject* items = GetReference(list, "_items");
        ExpectLogMessageTriggeredByTest(LogType_Error, "corrupted");
        // The first five words are sound: inner, pair and an empty pairs. The sixth is the count
        // of inners, which claims 2147483647 elements with two words left.
        Read(instance, Words({7, 0, 0, 0, 0, 0x7FFFFFFF, 1, 2}));
        // Both the backing array and the size have to stay as they were, since a new size over the
        // old array would leave the list inconsistent.
        CHECK(GetReference(list, "_items") == items);
        CHECK_EQUAL(3, Get<int>(list, "_size"));
    }
}
