#include "Runtime/Mono/ScriptFrameFixture.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"

#include <UnitTest++/UnitTest++.h>

#include <mono/metadata/class.h>
#include <mono/metadata/loader.h>

#include <string>

using scriptframetest::ScriptFrameFixture;

namespace
{
    // The internal calls a class declares, and the first that has no native
    // function registered ("" when all resolve).
    int DeclaredInternalCalls(const char* className, std::string* unresolved)
    {
        MonoClass* klass = scripting_class_from_name(GetEngineAssemblyImage(), "NorvoEngine", className);
        if (klass == nullptr)
            return -1;
        int count = 0;
        void* iterator = nullptr;
        while (MonoMethod* method = mono_class_get_methods(klass, &iterator))
        {
            uint32_t implementation = 0;
            mono_method_get_flags(method, &implementation);
            if ((implementation & 0x1000) == 0)
                continue;
            ++count;
            if (mono_lookup_internal_call(method) == nullptr && unresolved->empty())
                *unresolved = mono_method_get_name(method);
        }
        return count;
    }
}

SUITE(RuntimeBindingsRegistrationTests)
{
    TEST_FIXTURE(ScriptFrameFixture, EveryDeclaredCallOfTheRuntimeClassesResolves)
    {
        struct Case
        {
            const char* className;
            int count;
        };
        const Case cases[] = {
            {"Time", 18},   {"Debug", 8},     {"DebugLogHandler", 2}, {"Application", 58}, {"WeakListenerBindings", 1},
            {"Input", 48},  {"Gyroscope", 9}, {"Compass", 7},         {"LocationService", 5}, {"Cursor", 5},
            {"CrashReport", 3}, {"AsyncOperation", 7},
        };
        for (const Case& test : cases)
        {
            std::string unresolved;
            CHECK_EQUAL(test.count, DeclaredInternalCalls(test.className, &unresolved));
            CHECK_EQUAL("", unresolved);
        }
    }
}
