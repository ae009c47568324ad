/*
 * Checks the argument list against a running Mono runtime: values come back as they were added, a
 * method's parameters decide whether a list fits, and surplus arguments are cut off. Probe classes
 * and methods are looked up by name, so StartTestRuntime has to run before a test's first lookup
 * or managed allocation.
 */
#include "Runtime/Scripting/Backend/ScriptingArguments.h"

#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/ScriptingTestRuntime.h"

#include <UnitTest++/UnitTest++.h>
#include <mono/metadata/appdomain.h>
#include <mono/metadata/object.h>

using scriptingtest::ProbeClass;
using scriptingtest::StartTestRuntime;

namespace
{
    ScriptingMethodMono ProbeStatic(const char* name)
    {
        // Passing -1 accepts any parameter count, so the tests name a method without repeating its
        // signature.
        return scripting_class_get_method_from_name(ProbeClass("NorvoEngine", "Probe"), name, -1);
    }

    // Allocates without running a constructor, which is enough here because only the object's
    // class is compared.
    MonoObject* NewProbeObject(const char* className)
    {
        return mono_object_new(mono_domain_get(), ProbeClass("NorvoEngine", className));
    }
}

SUITE(ScriptingArgumentsTests)
{
    TEST(Values_ReadBackAsAddedWithTheirKinds)
    {
        StartTestRuntime();
        ScriptingArguments arguments;
        // One local serves as the pointer payload and as the struct's storage, so both address
        // checks below expect the same place.
        int value = 0;
        arguments.AddBoolean(true);
        arguments.AddInt(-3);
        arguments.AddFloat(2.5f);
        arguments.AddEnum(4);
        arguments.AddInt64(1ll << 40);
        arguments.AddIntPtr(&value);
        arguments.AddString("text");
        arguments.AddObject(nullptr);
        arguments.AddStruct(&value);
        arguments.AddArray(nullptr);
        arguments.AddInt(11);  // an eleventh is dropped
        // Stops the test if the count is wrong, as the loop below reads ten kinds by index.
        REQUIRE CHECK_EQUAL(10, arguments.GetCount());
        // Listed in the order of the Add calls above, which is not the numeric order of the enum.
        const int kinds[] = {0, 1, 2, 7, 8, 9, 3, 4, 5, 6};
        for (int i = 0; i < 10; ++i)
            CHECK_EQUAL(kinds[i], arguments.GetTypeAt(i));
        CHECK(arguments.GetBooleanAt(0));
        CHECK_EQUAL(-3, arguments.GetIntAt(1));
        CHECK_EQUAL(2.5f, arguments.GetFloatAt(2));
        // This value does not fit in 32 bits, so a slot that kept only an int would fail here.
        CHECK_EQUAL(1ll << 40, arguments.GetInt64At(4));
        CHECK(arguments.GetIntPtrAt(5) == &value);
        CHECK_EQUAL("text", MonoStringToCpp(arguments.GetStringAt(6)));
        // Value kinds point at their own slots; a struct at the caller's value.
        CHECK(*static_cast<int*>(arguments.InMonoFormat()[1]) == -3);
        CHECK(arguments.InMonoFormat()[8] == &value);
    }

    TEST(CheckAgainstMethod_CountAndObjectClassesDecide)
    {
        StartTestRuntime();
        struct Case
        {
            const char* method;
            int argumentKinds; // 0 ints, 1 object of objectClass, 2 null object, 3 boxed ints
            const char* objectClass;
            int count;
            bool expected;
        };
        const Case cases[] = {
            {"Add", 0, nullptr, 2, true},
            {"Add", 0, nullptr, 1, false},
            {"Add", 0, nullptr, 3, false},
            {"Describe", 1, "Probe2", 1, true},
            {"Describe", 1, "Unrelated", 1, false},
            {"Describe", 2, nullptr, 1, true},   // null fits a reference parameter
            {"Describe", 0, nullptr, 1, true},   // non-object kinds are not compared
            {"IsNull", 1, "Unrelated", 1, true},
            // A value parameter reads its value where the argument points:
            // a boxed value there would be read as the value's bytes.
            {"Add", 3, nullptr, 2, false},
            {"Add", 2, nullptr, 2, false},
        };
        for (const Case& c : cases)
        {
            // Each row needs a fresh list, or the arguments of earlier rows would add to its
            // count.
            ScriptingArguments arguments;
            for (int i = 0; i < c.count; ++i)
            {
                // Boxing copies i, so each boxed object keeps its own number after the loop moves
                // on.
                if (c.argumentKinds == 0)
                    arguments.AddInt(i);
                else if (c.argumentKinds == 3)
                    arguments.AddObject(mono_value_box(mono_domain_get(), mono_get_int32_class(), &i));
                else
                    arguments.AddObject(c.argumentKinds == 1 ? NewProbeObject(c.objectClass) : nullptr);
            }
            CHECK_EQUAL(c.expected, arguments.CheckArgumentsAgainstMethod(ProbeStatic(c.method)));
        }
    }

    TEST(Adjust_DropsArgumentsBeyondTheParameters)
    {
        StartTestRuntime();
        ScriptingArguments arguments;
        arguments.AddObject(nullptr);
        arguments.AddInt(5);
        // Two arguments against one parameter fail on the count alone, before a kind is looked at.
        CHECK(!arguments.CheckArgumentsAgainstMethod(ProbeStatic("IsNull")));
        CHECK_EQUAL(1, arguments.AdjustArgumentsToMatchMethod(ProbeStatic("IsNull")));
        CHECK_EQUAL(1, arguments.GetCount());
        CHECK(arguments.CheckArgumentsAgainstMethod(ProbeStatic("IsNull")));
        // Add has two parameters and the list holds one argument: the call returns 2 but pads
        // nothing, so the count stays 1.
        CHECK_EQUAL(2, arguments.AdjustArgumentsToMatchMethod(ProbeStatic("Add")));
        CHECK_EQUAL(1, arguments.GetCount());
    }
}
