#include "Runtime/Profiler/Instrumentation/InstrumentationSetup.h"
#include "Runtime/Profiler/Instrumentation/InstrumentationManager.h"
#include "Runtime/Profiler/Instrumentation/MonoInstrumentationCallbacks.h"
#include "Runtime/Profiler/ProfilerConnection.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
    void SerializedFunctions(std::vector<int32_t>& out)
    {
        if (profiler::InstrumentationManager* manager = profiler::InstrumentationManager::Get())
            manager->GetSerializedProfilerFunctions(out);
    }
    void SerializedCallees(const char* name, std::vector<int32_t>& out)
    {
        if (profiler::InstrumentationManager* manager = profiler::InstrumentationManager::Get())
            manager->GetSerializedCalleeFunctions(name, out);
    }
    // A host patches compiled code: each change it makes is logged, and
    // whether it changed anything is the answer.
    bool BeginFunction(const char* name)
    {
        profiler::InstrumentationManager* manager = profiler::InstrumentationManager::Get();
        if (manager == nullptr || manager->IsFunctionInstrumented(name) || !manager->BeginInstrumentFunction(name))
            return false;
        printf_console("A development host instruments the function %s\n", name);
        return true;
    }
    bool EndFunction(const char* name)
    {
        profiler::InstrumentationManager* manager = profiler::InstrumentationManager::Get();
        if (manager == nullptr || !manager->EndInstrumentFunction(name))
            return false;
        printf_console("A development host ends instrumenting the function %s\n", name);
        return true;
    }
    bool AutoInstrumented(int32_t types)
    {
        profiler::InstrumentationManager* manager = profiler::InstrumentationManager::Get();
        const profiler::InstrumentedAssemblyTypes mask = profiler::InstrumentedAssemblyTypes(types);
        if (manager == nullptr || manager->GetAutoInstrumentedAssemblies() == mask)
            return false;
        manager->SetAutoInstrumentedAssemblies(mask);
        printf_console("A development host sets the automatically instrumented assemblies to %d\n", int(types));
        return true;
    }
}

void profiler::InstallInstrumentationConnectionProviders()
{
    ProfilerConnection::InstrumentationProviders providers;
    providers.getSerializedProfilerFunctions = SerializedFunctions;
    providers.getSerializedCalleeFunctions = SerializedCallees;
    providers.beginInstrumentFunction = BeginFunction;
    providers.endInstrumentFunction = EndFunction;
    providers.setAutoInstrumentedAssemblies = AutoInstrumented;
    gProfilerInstrumentationHooks.Install(providers);
}

void profiler::InitializeProfilerInstrumentation()
{
    InstrumentationManager::CreateInstance();
    InstallInstrumentationConnectionProviders();
    InitializeMonoJitCallbacks();
}

void profiler::CleanupProfilerInstrumentation()
{
    RemoveMonoJitCallbacks();
    gProfilerInstrumentationHooks.Install(ProfilerConnection::InstrumentationProviders());
    InstrumentationManager::DestroyInstance();
}
