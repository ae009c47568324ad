/*
 * Tests internal calls from the managed side, the capacity of the module callback list and the
 * string wrapper that internal calls receive. The runtime tests start the test runtime first and
 * then reach managed code through a Probe class. The module list is shared with the rest of the
 * program, so its test puts the count back.
 */
#include "Runtime/Export/RegisterAllInternalCalls.h"

#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingTestRuntime.h"
#include "Runtime/Testing/NativeTestReporter.h"

#include <UnitTest++/UnitTest++.h>
#include <mono/metadata/object.h>

#include <string>

using scriptingtest::CallProbe;
using scriptingtest::StartTestRuntime;

namespace
{
    int Twice(int value) { return value * 2; }
    void NoRegistration() {}

    // An exception is reported as -1, which differs from the 42 and 7 expected below, so a call
    // that does not resolve fails the check.
    int CallInt(const char* method)
    {
        MonoObject* exception = nullptr;
        MonoObject* result = CallProbe("Probe", method, nullptr, &exception);
        return exception == nullptr ? MonoObjectToInt(result) : -1;
    }
}

SUITE(RegisterAllInternalCallsTests)
{
    TEST(InternalCalls_ResolveFromBindingsAndFromTheModuleList)
    {
        StartTestRuntime();
        scripting_add_internal_call("NorvoEngine.Probe::Twice", reinterpret_cast<const void*>(Twice));
        CHECK_EQUAL(42, CallInt("CallTwice"));
        // Registered at start-up through the module list.
        CHECK_EQUAL(7, CallInt("CallModuleValue"));
    }

    TEST(ModuleList_HoldsSixtyFourCallbacks)
    {
        CallbackArray<InternalCallRegistrationFunc>& list = GetModuleICallRegistrations();
        // Start-up may have left callbacks in the list, so the test fills up from this count and
        // later removes its own additions down to it.
        uint32_t before = list.GetNumRegistered();
        while (list.GetNumRegistered() < 64)
            list.Register(NoRegistration);
        // The expected error is announced before the call that triggers it; the count then has to
        // stay at 64.
        ExpectLogMessageTriggeredByTest(LogType_Error, "Callback registration failed. Increase kMaxCallback.");
        list.Register(NoRegistration);
        CHECK_EQUAL(64u, list.GetNumRegistered());
        while (list.GetNumRegistered() > before)
            list.Unregister(NoRegistration);
    }

    TEST(ICallString_NullEmptyAndEmbeddedNul)
    {
        StartTestRuntime();
        ICallString none(nullptr);
        CHECK(none.IsNull());
        CHECK_EQUAL("", none.AsUTF8());

        int count = 3;
        void* arguments[1] = {&count};
        MonoObject* exception = nullptr;
        ICallString withNul(CallProbe("Probe", "WithNul", arguments, &exception));
        // The length counts the whole managed string, while both conversions to text stop at the
        // embedded NUL after three letters.
        CHECK_EQUAL(5, withNul.Length());
        CHECK_EQUAL("aaa", withNul.AsUTF8());
        CHECK_EQUAL('a', withNul.GetRawCharBuffer()[0]);
        std::string converted = withNul;
        CHECK_EQUAL("aaa", converted);

        // Clearing leaves the wrapper holding an empty string object, which is different from
        // holding null.
        MonoString* cleared = withNul.Clear();
        CHECK(cleared == withNul.GetScriptingString());
        CHECK(!withNul.IsNull());
        CHECK_EQUAL(0, withNul.Length());
    }
}
