/*
 * Checks the script backend's functions against a running Mono runtime, with small managed probe
 * classes as the material. Each test calls StartTestRuntime before anything else, looks up its
 * probe classes by name and compares what the scripting_ functions answer with fixed expectations,
 * in places reading the result back through Mono's own API as an independent witness. The liveness
 * tests share managed statics: one fills them and clears them again, and the next expects to find
 * none of those objects. REQUIRE guards the handles that later lines would pass on unchecked,
 * ending the test at once when one is missing.
 */
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/ScriptingTestRuntime.h"

#include "Runtime/Testing/NativeTestReporter.h"

#include <UnitTest++/UnitTest++.h>
#include <mono/metadata/appdomain.h>
#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include <cstring>
#include <vector>

using namespace ScriptingMethodFiltering;
using scriptingtest::ProbeClass;
using scriptingtest::StartTestRuntime;

namespace
{
    MonoClass* SearchClass(const char* name) { return ProbeClass("ProbeSearch", name); }

    // What the found method returns when invoked on a fresh instance (or statically).
    int InvokeFound(MonoClass* klass, const ScriptingMethodMono& method)
    {
        // A static method is invoked with a null target. For an instance method mono_object_new
        // only allocates and runs no constructor, so the probe methods may not depend on one.
        MonoObject* target = method.isInstance ? mono_object_new(mono_domain_get(), klass) : nullptr;
        int unused = 0;
        // Mono takes a value-type argument as the address of the value, and reads only as many
        // entries as the method has parameters. One int slot therefore serves the overloads with
        // one int parameter and those with none.
        void* arguments[1] = {&unused};
        MonoObject* exception = nullptr;
        MonoObject* result = mono_runtime_invoke(method.monoMethod, target, arguments, &exception);
        // A void method gives a null result and so ends as -1, just like one that threw. The
        // unboxing assumes that any other result is an int.
        return result != nullptr && exception == nullptr ? *static_cast<int*>(mono_object_unbox(result)) : -1;
    }
}

SUITE(ScriptingBackendApiTests)
{
    // Runs one search for "Foo" per table row and checks which overload came back: by its
    // declaring class, by whether it is an instance method, and by the number it returns when run.
    TEST(MethodSearch_FollowsFiltersBaseClassesAndSkipsOpenGenerics)
    {
        StartTestRuntime();
        struct Case
        {
            const char* klass;
            int argumentCount;
            int filter;
            const char* declaringClass;  // null: nothing found
            bool isInstance;
            int result;                  // what the method returns; 0 for void
        };
        // The InstanceFirst rows show how count and filter interact. Its instance Foo returns 1
        // and takes a parameter, its static Foo returns 2 and takes none. With -1 and no filter
        // the instance one wins; a count of 0, or static-only with no-parameters, gives the static
        // one; instance-only with no-parameters rules out both and finds nothing.
        const Case cases[] = {
            {"Derived", -1, kFilterNone, "Base", true, 0},
            {"Derived", -1, kFilterOwnClassOnly, nullptr, false, 0},
            {"GenericFirst", -1, kFilterNone, "GenericFirst", true, 2},
            {"PlainFirst", -1, kFilterNone, "PlainFirst", true, 2},
            {"InstanceFirst", -1, kFilterNone, "InstanceFirst", true, 1},
            {"InstanceFirst", -1, kFilterStaticOnly | kFilterNoParameters, "InstanceFirst", false, 2},
            {"InstanceFirst", -1, kFilterInstanceOnly, "InstanceFirst", true, 1},
            {"InstanceFirst", -1, kFilterInstanceOnly | kFilterNoParameters, nullptr, false, 0},
            {"InstanceFirst", 0, kFilterNone, "InstanceFirst", false, 2},
            {"InstanceFirst", 2, kFilterNone, nullptr, false, 0},
            {"OnlyStaticWithParameter", -1, kFilterStaticOnly | kFilterNoParameters, nullptr, false, 0},
            {"OnlyStaticWithParameter", 1, kFilterStaticOnly, "OnlyStaticWithParameter", false, 0},
        };
        for (const Case& c : cases)
        {
            MonoClass* klass = SearchClass(c.klass);
            REQUIRE CHECK(klass != nullptr);
            ScriptingMethodMono found = scripting_class_get_method_from_name_filter(klass, "Foo", c.argumentCount, c.filter);
            if (c.declaringClass == nullptr)
            {
                CHECK(found.IsNull());
                continue;
            }
            REQUIRE CHECK(!found.IsNull());
            // The class compared is the one that declares the method, not the one searched: the
            // first row searches Derived and must answer Base. UnitTest++ compares C strings by
            // content, so the two pointers may differ.
            CHECK_EQUAL(c.declaringClass, mono_class_get_name(scripting_method_get_class(found)));
            CHECK_EQUAL(c.isInstance, scripting_method_is_instance(found));
            // Rows with 0 are not invoked, because InvokeFound would answer -1 for a void method.
            if (c.result != 0)
                CHECK_EQUAL(c.result, InvokeFound(klass, found));
        }
        // A name found nowhere, base classes included, gives the null method.
        CHECK(scripting_class_get_method_from_name(SearchClass("Derived"), "Missing", -1).IsNull());
    }

    // With one parameter only index 0 is valid. Index 1 tests the upper bound exactly and -1 the
    // lower one, where a comparison made on unsigned values alone or signed values alone could go
    // wrong.
    TEST(NthArgumentType_IsNullOutsideTheParameters)
    {
        StartTestRuntime();
        ScriptingMethodMono foo = scripting_class_get_method_from_name(SearchClass("OnlyStaticWithParameter"), "Foo", 1);
        REQUIRE CHECK(!foo.IsNull());
        CHECK_EQUAL(1, scripting_method_get_argument_count(foo));
        CHECK(scripting_method_get_nth_argumenttype(foo, 0) != nullptr);
        // The code is the element type number of the CLI metadata format, so it is the same for
        // every runtime that reads that format.
        CHECK_EQUAL(8, scripting_type_get_type(scripting_method_get_nth_argumenttype(foo, 0)));  // int
        CHECK(scripting_method_get_nth_argumenttype(foo, 1) == nullptr);
        CHECK(scripting_method_get_nth_argumenttype(foo, -1) == nullptr);
    }

    TEST(ClassKinds_AbstractInterfaceGenericAndInflated)
    {
        StartTestRuntime();
        // An inflated class such as Generic<int> has no definition of its own to find by name, so
        // it is reached through the type of a field declared with it.
        MonoClassField* field = scripting_class_get_field_from_name(SearchClass("HoldsInflated"), "field");
        REQUIRE CHECK(field != nullptr);
        MonoClass* inflated = scripting_class_from_type(scripting_field_get_type(field));
        struct Case
        {
            const char* name;
            MonoClass* klass;
            bool isAbstract, isInterface, isGeneric, isInflated;
        };
        // An interface counts as abstract too, since metadata flags it so; code that wants
        // abstract classes only must ask both questions. Generic and inflated exclude each other
        // here: the open definition is generic, its instantiation over int is inflated.
        const Case cases[] = {
            {"Abstract", SearchClass("Abstract"), true, false, false, false},
            {"IThing", SearchClass("IThing"), true, true, false, false},
            {"Generic`1", SearchClass("Generic`1"), false, false, true, false},
            {"Generic<int>", inflated, false, false, false, true},
            {"Sealed", SearchClass("Sealed"), false, false, false, false},
        };
        for (const Case& c : cases)
        {
            REQUIRE CHECK(c.klass != nullptr);
            CHECK_EQUAL(c.isAbstract, scripting_class_is_abstract(c.klass));
            CHECK_EQUAL(c.isInterface, scripting_class_is_interface(c.klass));
            CHECK_EQUAL(c.isGeneric, scripting_class_is_generic(c.klass));
            CHECK_EQUAL(c.isInflated, scripting_class_is_inflated(c.klass));
        }
    }

    TEST(ClassInformation_ReadsBackOnlyWhatWasStored)
    {
        StartTestRuntime();
        MonoObject* unset = scripting_class_get_object(SearchClass("Abstract"));
        // Neither value is a default, so the checks below show that a failed read leaves both
        // outputs untouched.
        int classID = -7;
        bool isSealed = true;
        CHECK(!scripting_get_norvoclassinformation_from_systemtypeinstance(unset, classID, isSealed));
        CHECK_EQUAL(-7, classID);
        CHECK(isSealed);

        // Class ID 0 must read back as stored information, not as absent. (1 << 29) - 1 is
        // 536870911, 29 set bits, and together with the sealed flag it shows that neither value
        // spills into the other.
        const struct { int classID; bool isSealed; } cases[] = {{114, false}, {0, true}, {(1 << 29) - 1, true}};
        for (const auto& c : cases)
        {
            // Every pass writes to the same class, so the second and third also prove that a new
            // store replaces the earlier one. Abstract, read above as unset, is never written
            // here.
            scripting_class_set_norvoclassinformation(SearchClass("Sealed"), c.classID, c.isSealed);
            CHECK(scripting_get_norvoclassinformation_from_systemtypeinstance(scripting_class_get_object(SearchClass("Sealed")), classID,
                                                                              isSealed));
            CHECK_EQUAL(c.classID, classID);
            CHECK_EQUAL(c.isSealed, isSealed);
        }
        CHECK(scripting_class_from_systemtypeinstance(nullptr) == nullptr);
        CHECK(scripting_class_get_object(nullptr) == nullptr);
    }

    TEST(Enumerations_AppendOwnMembersAfterWhatTheVectorHolds)
    {
        StartTestRuntime();
        // The one entry present beforehand shows that the call appends and does not clear the
        // vector.
        std::vector<ScriptingMethodMono> methods(1, ScriptingMethodMono::Null);
        scripting_class_get_methods(SearchClass("Derived"), methods);
        REQUIRE CHECK_EQUAL(2u, methods.size());  // the kept entry, then the constructor only: Foo is inherited
        CHECK(methods[0].IsNull());
        CHECK_EQUAL(".ctor", scripting_method_get_name(methods[1]));

        std::vector<MonoClassField*> fields(1, nullptr);
        scripting_class_get_fields(SearchClass("List`1"), fields);
        // One kept entry plus the two fields the class declares; the first declared must come
        // directly after the kept one.
        REQUIRE CHECK_EQUAL(3u, fields.size());
        CHECK(fields[0] == nullptr);
        CHECK_EQUAL("items", scripting_field_get_name(fields[1]));
    }

    TEST(Arrays_LengthsElementsAndNull)
    {
        StartTestRuntime();
        CHECK_EQUAL(0u, scripting_array_length_safe(nullptr));
        // Three elements of 4 bytes each, the size of an int.
        MonoArray* array = scripting_array_new(mono_get_int32_class(), 4, 3);
        CHECK_EQUAL(3u, scripting_array_length(array));
        *static_cast<int*>(scripting_array_element_ptr(array, 2, 4)) = 99;
        // Written through the backend's pointer and read through Mono's own accessor, so a wrong
        // header offset or stride would show. Index 2 lies 8 bytes past the first element.
        CHECK_EQUAL(99, mono_array_get(array, int, 2));
        MonoArray* grid = scripting_array_new_2d(mono_get_int32_class(), 4, 2, 5);
        // The length counts the elements of all dimensions: 2 * 5 = 10 here, and 2 * 3 * 4 = 24
        // for the cube below.
        CHECK_EQUAL(10u, scripting_array_length(grid));
        CHECK_EQUAL(2, mono_class_get_rank(mono_object_get_class(reinterpret_cast<MonoObject*>(grid))));
        MonoArray* cube = scripting_array_new_3d(mono_get_int32_class(), 4, 2, 3, 4);
        CHECK_EQUAL(24u, scripting_array_length(cube));
    }

    TEST(Liveness_FindsFilterObjectsFromStaticsAndRootsInBatches)
    {
        StartTestRuntime();
        MonoObject* exception = nullptr;
        int count = 5;
        void* arguments[1] = {&count};
        scriptingtest::CallProbe("LivenessRoots", "Fill", arguments, &exception);
        REQUIRE CHECK(exception == nullptr);

        struct Found
        {
            int total = 0;
            int largestBatch = 0;
        };
        // The lambda captures nothing, so that it converts to the plain callback pointer; its
        // totals travel through the user data pointer instead.
        auto collect = [](MonoObject**, int n, void* user) {
            Found& found = *static_cast<Found*>(user);
            found.total += n;
            if (n > found.largestBatch)
                found.largestBatch = n;
        };
        MonoClass* marker = ProbeClass("NorvoEngine", "LivenessMarker");

        Found fromStatics;
        // With at most 2 objects per call, five markers need at least three calls, for example 2,
        // 2 and 1. The totals are read only after the walk has ended.
        NorvoLivenessState* walk = scripting_liveness_calculation_begin(marker, 2, collect, &fromStatics, nullptr, nullptr);
        scripting_liveness_calculation_from_statics(walk);
        scripting_liveness_calculation_end(walk);
        CHECK_EQUAL(5, fromStatics.total);
        CHECK_EQUAL(2, fromStatics.largestBatch);

        MonoClassField* held = mono_class_get_field_from_name(ProbeClass("NorvoEngine", "LivenessRoots"), "held");
        MonoObject* first = nullptr;
        mono_field_static_get_value(mono_class_vtable(mono_domain_get(), ProbeClass("NorvoEngine", "LivenessRoots")), held, &first);
        Found fromRoot;
        // The same five must be reached from the object in the static field held, this time
        // without a walk over the statics.
        walk = scripting_liveness_calculation_begin(marker, 100, collect, &fromRoot, nullptr, nullptr);
        scripting_liveness_calculation_from_root(first, walk);
        scripting_liveness_calculation_end(walk);
        CHECK_EQUAL(5, fromRoot.total);

        // The next test walks the statics for the same marker class and expects none, so these
        // objects must not stay reachable.
        scriptingtest::CallProbe("LivenessRoots", "Clear", nullptr, &exception);
    }

    // A class whose vtable exists but whose static constructor has not run
    // has nothing in its thread statics; reading them must not run it.
    TEST(Liveness_ReadingThreadStaticsRunsNoStaticConstructor)
    {
        StartTestRuntime();
        MonoClass* owner = ProbeClass("NorvoEngine", "LivenessThreadStaticOwner");
        // Asking for the vtable creates it but leaves the static constructor for the first real
        // use, which is the state this test needs.
        REQUIRE CHECK(mono_class_vtable(mono_domain_get(), owner) != nullptr);
        int found = 0;
        auto count = [](MonoObject**, int n, void* user) { *static_cast<int*>(user) += n; };
        NorvoLivenessState* walk = scripting_liveness_calculation_begin(ProbeClass("NorvoEngine", "LivenessMarker"),
                                                                        100, count, &found, nullptr, nullptr);
        scripting_liveness_calculation_from_statics(walk);
        scripting_liveness_calculation_end(walk);
        CHECK_EQUAL(0, found);

        MonoClass* roots = ProbeClass("NorvoEngine", "LivenessRoots");
        MonoClassField* constructed = mono_class_get_field_from_name(roots, "threadStaticOwnerConstructed");
        // Starts as 1 so that a read which writes nothing fails the check. The flag lives in
        // LivenessRoots, so reading it does not touch the owner class.
        mono_bool ran = 1;
        mono_field_static_get_value(mono_class_vtable(mono_domain_get(), roots), constructed, &ran);
        CHECK(!ran);
    }

    TEST(ObjectInit_AThrowingConstructorIsLoggedNotRaised)
    {
        StartTestRuntime();
        scriptingtest::EngineAssemblyScope engine;
        MonoObject* object = scripting_object_new(ProbeClass("NorvoEngine", "ThrowingConstructor"));
        // The expectation is set before the call that logs the message. The second call below
        // takes the other route, where the exception is handed to the caller.
        ExpectLogMessageTriggeredByTest(LogType_Log, "InvalidOperationException: constructor failed");
        scripting_object_init(object);
        MonoException* exception = nullptr;
        scripting_object_invoke_default_constructor(object, &exception);
        CHECK(exception != nullptr);
    }
}
