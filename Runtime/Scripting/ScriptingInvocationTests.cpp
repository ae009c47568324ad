#include "Runtime/Scripting/ScriptingInvocation.h"

#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/ScriptingTestRuntime.h"
#include "Runtime/Testing/NativeTestReporter.h"

#include <UnitTest++/UnitTest++.h>
#include <mono/metadata/appdomain.h>
#include <mono/metadata/object.h>

using scriptingtest::ProbeClass;
using scriptingtest::StartTestRuntime;

namespace
{
    MonoClass* Probe() { return ProbeClass("NorvoEngine", "Probe"); }
    MonoObject* NewInstance() { return mono_object_new(mono_domain_get(), ProbeClass("NorvoEngine", "Instance")); }
}

SUITE(ScriptingInvocationTests)
{
    TEST(Check_LogsWhyACallCannotBeMade)
    {
        StartTestRuntime();
        MonoObject* instance = NewInstance();
        ScriptingMethodMono seven = scripting_class_get_method_from_name(mono_object_get_class(instance), "Seven", 0);
        struct Case
        {
            ScriptingInvocation* invocation;
            const char* error;  // null: the call can be made
        };
        ScriptingInvocation missing(instance, "NoSuchMethod");
        ScriptingInvocation noTarget(seven);
        noTarget.errorContextInstanceID = 42;
        ScriptingInvocation staticWithTarget(instance, scripting_class_get_method_from_name(Probe(), "CallTwice", 0));
        ScriptingInvocation good(instance, seven);
        const Case cases[] = {
            {&missing, "Failed to call function because it was null"},
            {&noTarget, "Failed to call instance function Seven because the no object was provided"},
            {&staticWithTarget, "Failed to call static function CallTwice because an object was provided"},
            {&good, nullptr},
        };
        for (const Case& c : cases)
        {
            if (c.error != nullptr)
                ExpectLogMessageTriggeredByTest(LogType_Error, c.error);
            CHECK_EQUAL(c.error == nullptr, c.invocation->Check());
        }
        CHECK_EQUAL(7, MonoObjectToInt(good.InvokeChecked()));
        ExpectLogMessageTriggeredByTest(LogType_Error, "Failed to call function because it was null");
        CHECK(missing.InvokeChecked() == nullptr);
    }

    TEST(Invoke_PassesArgumentsAndUnboxesResults)
    {
        StartTestRuntime();
        ScriptingInvocation add(Probe(), "Add");
        add.arguments.AddInt(2);
        add.arguments.AddInt(40);
        MonoException* exception = nullptr;
        CHECK(add.Check());
        CHECK_EQUAL(42, add.Invoke<int>(&exception, false));
        CHECK(exception == nullptr);

        ScriptingInvocation isNull(Probe(), "IsNull");
        isNull.arguments.AddObject(nullptr);
        CHECK(isNull.Invoke<bool>(&exception, false));

        ScriptingInvocationNoArgs seven(NewInstance(), scripting_class_get_method_from_name(ProbeClass("NorvoEngine", "Instance"), "Seven", 0));
        CHECK_EQUAL(7, MonoObjectToInt(seven.Invoke()));
    }

    TEST(Invoke_AThrowingMethodKeepsAndLogsItsException)
    {
        StartTestRuntime();
        scriptingtest::EngineAssemblyScope engine;
        ExpectLogMessageTriggeredByTest(LogType_Log, "InvalidOperationException: no number");
        ScriptingInvocation throwing(Probe(), "ThrowingInt");
        MonoException* exception = nullptr;
        CHECK_EQUAL(0, throwing.Invoke<int>(&exception, false));
        CHECK(exception != nullptr);
        CHECK(throwing.lastException == exception);

        // Quiet: kept, not logged; a later good call leaves lastException.
        ScriptingInvocation quiet(Probe(), "ThrowingInt");
        quiet.logExceptions = false;
        CHECK(quiet.Invoke<MonoObject*>(&exception, false) == nullptr);
        CHECK(exception != nullptr);
        MonoException* kept = quiet.lastException;
        quiet.method = scripting_class_get_method_from_name(Probe(), "CallModuleValue", 0);
        CHECK_EQUAL(7, MonoObjectToInt(quiet.Invoke(&exception)));
        CHECK(exception == nullptr);
        CHECK(quiet.lastException == kept);
        quiet.SetDefaults();
        CHECK(quiet.lastException == nullptr);
        CHECK(quiet.method.IsNull());
    }

    TEST(CallStaticMonoMethod_ReportsWhatIsMissing)
    {
        StartTestRuntime();
        scriptingtest::EngineAssemblyScope engine;
        ExpectLogMessageTriggeredByTest(LogType_Error, "Couldn't call method Init because the class NoSuchClass or method couldn't be found.");
        CHECK(CallStaticMonoMethod("NoSuchClass", "Init", nullptr) == nullptr);
        ExpectLogMessageTriggeredByTest(LogType_Error, "Couldn't call method Missing in class Probe because it wasn't found.");
        CHECK(CallStaticMonoMethod(Probe(), "Missing", nullptr) == nullptr);
        ExpectLogMessageTriggeredByTest(LogType_Error, "Couldn't call method M because the class C couldn't be found.");
        MonoException* exception = nullptr;
        CHECK(CallStaticMonoMethod("C", "N", "M", nullptr, &exception) == nullptr);

        CHECK_EQUAL(7, MonoObjectToInt(CallStaticMonoMethod(Probe(), "CallModuleValue", nullptr)));
        MonoObject* trace = CallStaticMonoMethod("StackTraceUtility", "ExtractStackTrace", nullptr);
        CHECK(trace != nullptr);
    }
}
