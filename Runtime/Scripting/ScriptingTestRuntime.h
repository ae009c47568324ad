#pragma once
// The script runtime of the test host: started once per process on first
// use, on the main thread, with the engine assembly and the suites' probe
// assembly loaded. Mono cannot start twice, so it is never shut down here.
#include "Runtime/Scripting/Backend/ScriptingTypes.h"
#include <string>
#include <vector>

namespace scriptingtest
{
    struct TestRuntime
    {
        bool started = false;
        MonoDomain* domain = nullptr;
        MonoImage* engineImage = nullptr;
        MonoImage* probeImage = nullptr;
        std::vector<std::string> monoPaths;
        std::string configPath;
        // What start-up printed to the console.
        std::string startupOutput;
    };

    const TestRuntime& StartTestRuntime();

    MonoClass* ProbeClass(const char* nameSpace, const char* name);
    MonoMethod* ProbeMethod(const char* nameSpace, const char* className, const char* methodName, int parameterCount = -1);
    // Calls a static probe method; the exception goes to the slot.
    MonoObject* CallProbe(const char* className, const char* methodName, void** arguments, MonoObject** exception);

    // The engine assembly counts as loaded for the scope (the script manager
    // exists), with frames named relative to the probe's sources.
    class EngineAssemblyScope
    {
    public:
        EngineAssemblyScope();
        ~EngineAssemblyScope();
        EngineAssemblyScope(const EngineAssemblyScope&) = delete;
        EngineAssemblyScope& operator=(const EngineAssemblyScope&) = delete;
    };
}
