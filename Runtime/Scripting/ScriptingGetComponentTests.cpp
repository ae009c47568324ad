/*
 * Checks the component search on a small tree of game objects that the fixture builds anew for
 * each test. Results are turned into text such as "ChildA.DerivedTaggedBehaviour", so one string
 * comparison covers which components were found, on which object and in which order. Most tests
 * call the native entry points directly through Find. The null type test goes through a managed
 * probe class instead, because the exception has to be raised beneath managed code that can catch
 * it.
 */
#include "Runtime/Scripting/ScriptingGetComponent.h"

#include "Runtime/Mono/ScriptFrameFixture.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Testing/NativeTestReporter.h"

#include <UnitTest++/UnitTest++.h>

#include <mono/metadata/class.h>
#include <mono/metadata/loader.h>
#include <mono/metadata/object.h>

#include <string>

using namespace scriptframetest;

namespace
{
    // The native side of the probe's Search method: all matches on the object alone, in a new
    // array. The type is passed on unchecked, which lets a null reach the entry point's own test.
    MonoObject* SearchWithType(MonoObject* gameObject, MonoObject* type)
    {
        ScriptingGetComponentsArgs args = {static_cast<Norvo::GameObject*>(Scripting::GetCachedPtrFromScriptingWrapper(gameObject)),
                                           type, nullptr, false, false, true, 0, false};
        return ScriptingGetComponentsOfTypeFromGameObject(args);
    }

    // The runtime copies the raw field into value, so T must have the field's size: int for _size
    // and _version, a pointer for _items.
    template<class T>
    T FieldOf(MonoObject* object, const char* name)
    {
        T value{};
        mono_field_get_value(object, mono_class_get_field_from_name(mono_object_get_class(object), name), &value);
        return value;
    }

    // "<game object>.<class>" of a found component.
    std::string NameOf(MonoObject* wrapper)
    {
        // Covers both a first-only search that found nothing and an array element without a
        // wrapper.
        if (wrapper == nullptr)
            return "null";
        Norvo::Component* component = static_cast<Norvo::Component*>(Scripting::GetCachedPtrFromScriptingWrapper(wrapper));
        // Script components all share one class ID, so they are named by their script class;
        // engine components are named by their native class.
        std::string klass = component->GetClassID() == MonoBehaviour::kClassID
                                ? static_cast<MonoBehaviour*>(component)->GetScriptClassName()
                                : std::string(Object::ClassIDToString(component->GetClassID()));
        return std::string(component->GetGameObjectPtr()->GetName()) + "." + klass;
    }

    // The count is separate from the array's length, so a test can look at the leading slots
    // alone. No elements give an empty string, while one null element gives "null".
    std::string Names(MonoArray* array, uint32_t count)
    {
        std::string names;
        for (uint32_t i = 0; i < count; ++i)
            names += (i == 0 ? "" : " ") + NameOf(Scripting::GetScriptingArrayObjectElementNoRefImpl(array, i));
        return names;
    }

    std::string Names(MonoObject* array)
    {
        MonoArray* items = reinterpret_cast<MonoArray*>(array);
        return Names(items, scripting_array_length(items));
    }

    // Root, with a missing-script component
    //   ChildA            DerivedTaggedBehaviour
    //     GrandA          TaggedBehaviour
    //   ChildOff (off)    TaggedBehaviour
    //     GrandOff        TaggedBehaviour
    //   ChildB            EnumerableBehaviour
    struct LookupFixture : ScriptFrameFixture
    {
        // The order in which children are attached to Root, ChildA then ChildOff then ChildB, is
        // the order the expected strings rely on. ChildOff is the only object created with its
        // flag off; GrandOff has its own flag on and is inactive only through its parent.
        LookupFixture()
            : root(Make("Root")), childA(Make("ChildA", true, &root)), grandA(Make("GrandA", true, &childA)),
              childOff(Make("ChildOff", false, &root)), grandOff(Make("GrandOff", true, &childOff)), childB(Make("ChildB", true, &root))
        {
            // Binds the managed method to the function above; this must happen before a test
            // invokes the probe.
            mono_add_internal_call("ComponentLookupProbe::Search", reinterpret_cast<const void*>(&SearchWithType));
            AddScript(root, "TaggedBehaviour");
            // Produced without assigning a script, so it has the MonoBehaviour class ID but no
            // managed class. It is added after Root's TaggedBehaviour and therefore shows up as
            // the trailing "null" in engine class searches.
            MonoBehaviour* missing =
                static_cast<MonoBehaviour*>(Object::Produce(MonoBehaviour::kClassID, 0, kMemBaseObject, kObjectCreationMainThread));
            missing->Reset();
            root.AddComponentInternal(missing);
            AddScript(childA, "DerivedTaggedBehaviour");
            AddScript(grandA, "TaggedBehaviour");
            AddScript(childOff, "TaggedBehaviour");
            AddScript(grandOff, "TaggedBehaviour");
            AddScript(childB, "EnumerableBehaviour");
        }

        // The three type helpers differ in where they look: the game's scripts, the engine
        // assembly and the core library.
        static MonoObject* GameType(const char* name) { return scripting_class_get_object(scriptmanagertest::GameClass("", name)); }
        static MonoObject* EngineType(const char* name)
        {
            return scripting_class_get_object(scripting_class_from_name(GetEngineAssemblyImage(), "NorvoEngine", name));
        }
        static MonoObject* CorlibType(const char* nameSpace, const char* name)
        {
            return scripting_class_get_object(scripting_class_from_name(scripting_get_corlib(), nameSpace, name));
        }

        // By default the result is a new array with Component elements; a list or the searched
        // type as element class has to be asked for.
        static MonoObject* Find(Norvo::GameObject& start, MonoObject* type, bool recursive, bool onlyFirst, bool includeInactive,
                                int direction, MonoObject* list = nullptr, bool useSearchType = false)
        {
            ScriptingGetComponentsArgs args = {&start, type, list, recursive, onlyFirst, includeInactive, direction, useSearchType};
            return ScriptingGetComponentsOfTypeFromGameObject(args);
        }

        // Members are initialised in this order, not in that of the initialiser list, so each
        // parent must be declared before its children.
        Norvo::GameObject& root;
        Norvo::GameObject& childA;
        Norvo::GameObject& grandA;
        Norvo::GameObject& childOff;
        Norvo::GameObject& grandOff;
        Norvo::GameObject& childB;
    };
}

SUITE(ScriptingGetComponentTests)
{
    // Each case runs twice, collecting all matches and stopping at the first, so both template
    // instances of a walk are held to the same row.
    TEST_FIXTURE(LookupFixture, Walks_ChildrenAndParents_WithAndWithoutInactive)
    {
        MonoObject* tagged = GameType("TaggedBehaviour");
        struct Case
        {
            Norvo::GameObject* start;
            bool recursive;
            bool includeInactive;
            int direction;
            const char* all;
            const char* first;
        };
        // Five objects carry a matching script. From Root without inactive objects, ChildOff is
        // skipped and takes GrandOff with it, which leaves three names. GrandA comes before
        // ChildOff because a child's subtree is finished before the next child starts.
        const Case cases[] = {
            {&root, true, false, 0, "Root.TaggedBehaviour ChildA.DerivedTaggedBehaviour GrandA.TaggedBehaviour", "Root.TaggedBehaviour"},
            {&root, true, true, 0,
             "Root.TaggedBehaviour ChildA.DerivedTaggedBehaviour GrandA.TaggedBehaviour ChildOff.TaggedBehaviour GrandOff.TaggedBehaviour",
             "Root.TaggedBehaviour"},
            // An inactive start still gives its own; a child with its own flag on is searched.
            {&childOff, true, false, 0, "ChildOff.TaggedBehaviour GrandOff.TaggedBehaviour", "ChildOff.TaggedBehaviour"},
            {&childB, true, true, 0, "", "null"},
            // Inactive objects are passed over, their active ancestors searched.
            {&grandOff, true, false, 1, "Root.TaggedBehaviour", "Root.TaggedBehaviour"},
            {&grandOff, true, true, 1, "GrandOff.TaggedBehaviour ChildOff.TaggedBehaviour Root.TaggedBehaviour", "GrandOff.TaggedBehaviour"},
            {&grandA, true, false, 1, "GrandA.TaggedBehaviour ChildA.DerivedTaggedBehaviour Root.TaggedBehaviour", "GrandA.TaggedBehaviour"},
            // Alone, activity is not tested.
            {&childOff, false, false, 0, "ChildOff.TaggedBehaviour", "ChildOff.TaggedBehaviour"},
            // Any other direction finds nothing.
            {&root, false, true, 2, "", "null"},
            {&root, true, true, 2, "", "null"},
        };
        // A failed CHECK_EQUAL is reported and the loop goes on, so one run shows every case that
        // differs.
        for (const Case& test : cases)
        {
            CHECK_EQUAL(test.all, Names(Find(*test.start, tagged, test.recursive, false, test.includeInactive, test.direction)));
            CHECK_EQUAL(test.first, NameOf(Find(*test.start, tagged, test.recursive, true, test.includeInactive, test.direction)));
        }
    }

    TEST_FIXTURE(LookupFixture, CompareKinds_EngineScriptAndInterfaceTypes)
    {
        struct Case
        {
            MonoObject* type;
            const char* found;
        };
        // These searches look at Root alone, which holds a Transform, a TaggedBehaviour and the
        // component with the missing script, in that order. A trailing "null" therefore means that
        // the missing script matched by class ID.
        const Case cases[] = {
            // Sealed engine class: exact class ID, missing scripts included
            // (a script component without instance has no wrapper: null).
            {EngineType("MonoBehaviour"), "Root.TaggedBehaviour null"},
            // Engine class: itself or derived.
            {EngineType("Behaviour"), "Root.TaggedBehaviour null"},
            {EngineType("Component"), "Root.Transform Root.TaggedBehaviour null"},
            // Script class: derived script classes too, never a missing script.
            {GameType("TaggedBehaviour"), "Root.TaggedBehaviour"},
            {GameType("CoroutineHost"), ""},
        };
        // Not recursive, so the direction and the inactive setting do not influence these results.
        for (const Case& test : cases)
            CHECK_EQUAL(test.found, Names(Find(root, test.type, false, false, true, 0)));

        // Interfaces: script components and engine components whose managed
        // class implements them.
        CHECK_EQUAL("Root.Transform ChildA.Transform GrandA.Transform ChildB.Transform ChildB.EnumerableBehaviour",
                    Names(Find(root, CorlibType("System.Collections", "IEnumerable"), true, false, false, 0)));
        // Same walk with an interface from the game's scripts: no Transform matches now, and
        // ChildOff and GrandOff are left out as inactive.
        CHECK_EQUAL("Root.TaggedBehaviour ChildA.DerivedTaggedBehaviour GrandA.TaggedBehaviour",
                    Names(Find(root, GameType("ITagged"), true, false, false, 0)));
    }

    TEST_FIXTURE(LookupFixture, ResultArrays_ElementClassAndEmptyResults)
    {
        // No object in the tree carries this script, so even a search that includes inactive
        // objects comes back empty.
        MonoObject* none = Find(root, GameType("CoroutineHost"), true, false, true, 0);
        // Ends the test on failure, since the next lines read the array.
        REQUIRE CHECK(none != nullptr);
        CHECK_EQUAL(0u, scripting_array_length(reinterpret_cast<MonoArray*>(none)));
        // Compares the class of the array itself, one-dimensional with Component elements, because
        // an empty array has no element to inspect.
        CHECK(scripting_object_get_class(none) == scripting_array_class_get(GetCoreScriptingClasses().component, 1));
        // The last argument asks for the searched type as element class, so the array is a
        // TaggedBehaviour array.
        MonoObject* typed = Find(root, GameType("TaggedBehaviour"), false, false, true, 0, nullptr, true);
        CHECK(scripting_object_get_class(typed) == scripting_array_class_get(scriptmanagertest::GameClass("", "TaggedBehaviour"), 1));
    }

    TEST_FIXTURE(LookupFixture, ResultList_KeepsALargeEnoughArray_ReplacesASmallOne)
    {
        ScriptingInvocation newList(scriptmanagertest::GameClass("", "ComponentLookupProbe"), "NewList");
        // Asks for a capacity of 8, which leaves room for the first search and too little for the
        // second.
        newList.arguments.AddInt(8);
        MonoObject* list = newList.Invoke();
        MonoArray* items = FieldOf<MonoArray*>(list, "_items");
        // Read before the searches, so the later checks count increments and do not depend on the
        // number a new list starts with.
        const int version = FieldOf<int>(list, "_version");
        // The loop below writes eight slots, so the test must not go on with a shorter array.
        REQUIRE CHECK_EQUAL(8u, scripting_array_length(items));
        // Stale entries beyond the results are cleared.
        for (uint32_t i = 0; i < 8; ++i)
            Scripting::SetScriptingArrayObjectElementImpl(items, i, list);

        // With a list given, success is reported as null and the results are read from the list's
        // fields.
        CHECK(Find(root, GameType("TaggedBehaviour"), true, false, false, 0, list) == nullptr);
        CHECK(FieldOf<MonoArray*>(list, "_items") == items);
        CHECK_EQUAL(3, FieldOf<int>(list, "_size"));
        CHECK_EQUAL(version + 1, FieldOf<int>(list, "_version"));
        // Three results fill slots 0 to 2; the five nulls show that the remaining stale entries
        // were cleared.
        CHECK_EQUAL("Root.TaggedBehaviour ChildA.DerivedTaggedBehaviour GrandA.TaggedBehaviour null null null null null", Names(items, 8));

        // Twelve matches exceed the eight slots, which forces a new array.
        Norvo::GameObject& crowd = Make("Crowd");
        for (int i = 0; i < 12; ++i)
            AddScript(crowd, "TaggedBehaviour");
        Find(crowd, GameType("TaggedBehaviour"), false, false, true, 0, list);
        MonoArray* grown = FieldOf<MonoArray*>(list, "_items");
        CHECK(grown != items);
        // Exactly the number of results: the spare room kept while collecting does not carry over
        // to the list.
        CHECK_EQUAL(12u, scripting_array_length(grown));
        CHECK_EQUAL(12, FieldOf<int>(list, "_size"));
        // One step for each of the two fills.
        CHECK_EQUAL(version + 2, FieldOf<int>(list, "_version"));

        // An empty result still has to empty the list: the size drops to 0 and the slots of the
        // existing array are cleared, of which the first is checked.
        Find(root, GameType("CoroutineHost"), true, false, true, 0, list);
        CHECK_EQUAL(0, FieldOf<int>(list, "_size"));
        CHECK_EQUAL("null", Names(grown, 1));
    }

    TEST_FIXTURE(LookupFixture, FastPath_EngineTypesByClassID_ScriptTypesThroughTheSearch)
    {
        CHECK_EQUAL("Root.Transform", NameOf(ScriptingGetComponentsOfTypeFromGameObjectFastPath(&root, EngineType("Transform"))));
        // Behaviour is matched through a derived class, and the first such component on Root is
        // its script.
        CHECK_EQUAL("Root.TaggedBehaviour", NameOf(ScriptingGetComponentsOfTypeFromGameObjectFastPath(&root, EngineType("Behaviour"))));
        // A script type has no engine class ID of its own to query by, so this takes the general
        // search, which also accepts the derived script class.
        CHECK_EQUAL("ChildA.DerivedTaggedBehaviour",
                    NameOf(ScriptingGetComponentsOfTypeFromGameObjectFastPath(&childA, GameType("TaggedBehaviour"))));
        // An engine type that is absent gives null and raises nothing.
        CHECK_EQUAL("null", NameOf(ScriptingGetComponentsOfTypeFromGameObjectFastPath(&childA, EngineType("Camera"))));
    }

    TEST_FIXTURE(LookupFixture, NullType_RaisesArgumentException)
    {
        // Invoked through managed code, which catches the exception and returns it as text.
        ScriptingInvocation search(scriptmanagertest::GameClass("", "ComponentLookupProbe"), "SearchWithNullType");
        search.arguments.AddObject(Scripting::ScriptingWrapperFor(&root));
        MonoObject* message = search.Invoke();
        // The text holds the exception's type and then the message passed by the native code, so
        // both are checked at once.
        CHECK_EQUAL("System.ArgumentException: Type cannot be null.", scripting_cpp_string_for(reinterpret_cast<MonoString*>(message)));
    }
}
