#include "Runtime/Scripting/ScriptingUtility.h"

#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingTestRuntime.h"
#include "Runtime/Testing/NativeTestReporter.h"

#include <UnitTest++/UnitTest++.h>
#include <mono/metadata/appdomain.h>
#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include <string>

using scriptingtest::StartTestRuntime;

namespace
{
    int s_SentinelAfterRaise = 0;

    // The native side of Probe.RaiseFromNative.
    void RaiseFromNative(int which)
    {
        static const std::string longMessage(6000, 'x');
        static int notNull = 0;
        switch (which)
        {
            case 0: Scripting::RaiseArgumentException("%s", longMessage.c_str());
            case 1: Scripting::RaiseIfNull(static_cast<const void*>(nullptr)); break;
            case 2: Scripting::RaiseIfNull(&notNull); return;
            case 3: Scripting::RaiseNullExceptionObject(nullptr);
            case 4: Scripting::RaiseMonoException("engine says %d", 7);
            case 5: Scripting::RaiseSecurityException("not allowed");
            case 6: Scripting::RaiseArgumentNullException("target");
            case 7: Scripting::RaiseOutOfRangeException("index %d", 3);
            case 8: Scripting::RaiseManagedException("System.IO", "IOException", "disk %s", "gone");
        }
        s_SentinelAfterRaise = which;
    }

    std::string CatchRaise(int which)
    {
        void* arguments[1] = {&which};
        MonoObject* exception = nullptr;
        return MonoStringToCpp(reinterpret_cast<MonoString*>(scriptingtest::CallProbe("Probe", "CatchRaise", arguments, &exception)));
    }

    MonoObject* NewEngineObject()
    {
        MonoClass* objectClass = mono_class_from_name(StartTestRuntime().engineImage, "NorvoEngine", "Object");
        return mono_object_new(mono_domain_get(), objectClass);
    }
}

SUITE(ScriptingUtilityTests)
{
    TEST(Raise_ReachesTheManagedCallerWithClassAndMessage)
    {
        StartTestRuntime();
        scriptingtest::EngineAssemblyScope engine;
        scripting_add_internal_call("NorvoEngine.Probe::RaiseFromNative", reinterpret_cast<const void*>(RaiseFromNative));
        struct Case
        {
            int which;
            std::string expected;
        };
        const Case cases[] = {
            {0, "System.ArgumentException|" + std::string(5119, 'x')},
            {1, "System.NullReferenceException|(null)"},
            {2, "returned"},
            {3, "System.NullReferenceException|"},
            {4, "NorvoEngine.NorvoException|engine says 7"},
            {5, "System.Security.SecurityException|not allowed"},
            {7, "System.IndexOutOfRangeException|index 3"},
            {8, "System.IO.IOException|disk gone"},
        };
        for (const Case& c : cases)
        {
            s_SentinelAfterRaise = -1;
            CHECK_EQUAL(c.expected, CatchRaise(c.which));
            CHECK_EQUAL(-1, s_SentinelAfterRaise);
        }
        std::string argumentNull = CatchRaise(6);
        CHECK_EQUAL(0u, argumentNull.find("System.ArgumentNullException|"));
        CHECK(argumentNull.find("target") != std::string::npos);
    }

    TEST(WrapperFields_ResolvedByNameFromTheEngineAssembly)
    {
        StartTestRuntime();
        scriptingtest::EngineAssemblyScope engine;
        MonoClass* objectClass = GetCoreScriptingClasses().object;
        REQUIRE CHECK(objectClass != nullptr);
        CHECK_EQUAL(2 * sizeof(void*), scripting_field_get_offset(scripting_class_get_field_from_name(objectClass, "m_InstanceID")));

        MonoObject* wrapper = NewEngineObject();
        int marker = 0;
        SetReferenceDataOnScriptingWrapper(wrapper, NorvoEngineObjectMemoryLayout{1234, &marker});
        CHECK_EQUAL(1234, Scripting::GetInstanceIDFromScriptingWrapper(wrapper));
        CHECK(Scripting::GetCachedPtrFromScriptingWrapper(wrapper) == &marker);
        // The managed side reads the same field.
        MonoObject* exception = nullptr;
        MonoObject* id = mono_runtime_invoke(mono_class_get_method_from_name(objectClass, "GetInstanceID", 0), wrapper, nullptr, &exception);
        CHECK_EQUAL(1234, *static_cast<int*>(mono_object_unbox(id)));
        CHECK_EQUAL(0, Scripting::GetInstanceIDFromScriptingWrapper(nullptr));
    }

    TEST(WrapperLayout_AClassWithoutTheFieldsIsRefused)
    {
        StartTestRuntime();
        ExpectLogMessageTriggeredByTest(LogType_Error, "does not start with the fields m_InstanceID and m_CachedPtr");
        CHECK(!Scripting::ResolveScriptingWrapperLayout(scriptingtest::ProbeClass("NorvoEngine", "Probe2")));
        // The layout read before stays in force.
        scriptingtest::EngineAssemblyScope engine;
        MonoObject* wrapper = NewEngineObject();
        Scripting::SetInstanceIDOnScriptingWrapper(wrapper, 5);
        CHECK_EQUAL(5, Scripting::GetInstanceIDFromScriptingWrapper(wrapper));
    }

    TEST(ReferenceArrays_StoreAndReadElements)
    {
        StartTestRuntime();
        MonoArray* strings = scripting_array_new(mono_get_string_class(), sizeof(void*), 3);
        Scripting::SetScriptingArrayStringElementImpl(strings, 2, MonoStringNew("two"));
        Scripting::SetScriptingArrayObjectElementImpl(strings, 0, reinterpret_cast<MonoObject*>(MonoStringNew("zero")));
        // Collections move objects: the elements must follow.
        scripting_gc_collect(scripting_gc_maxgeneration());
        CHECK_EQUAL("zero", MonoStringToCpp(Scripting::GetScriptingArrayStringElementNoRefImpl(strings, 0)));
        CHECK(Scripting::GetScriptingArrayObjectElementNoRefImpl(strings, 1) == nullptr);
        CHECK_EQUAL("two", MonoStringToCpp(*Scripting::GetScriptingArrayStringElementImpl(strings, 2)));
        CHECK(Scripting::GetScriptingArrayStringStartImpl(strings) + 2 == Scripting::GetScriptingArrayStringElementImpl(strings, 2));
    }
}
