#include "Runtime/Profiler/Instrumentation/InstrumentationSetup.h"
#include "Runtime/Profiler/Instrumentation/InstrumentationManager.h"
#include "Runtime/Profiler/Instrumentation/MonoInstrumentationCallbacks.h"
#include "Runtime/Profiler/ProfilerConnection.h"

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
    void BeginFunction(const char* name)
    {
        if (profiler::InstrumentationManager* manager = profiler::InstrumentationManager::Get())
            manager->BeginInstrumentFunction(name);
    }
    void EndFunction(const char* name)
    {
        if (profiler::InstrumentationManager* manager = profiler::InstrumentationManager::Get())
            manager->EndInstrumentFunction(name);
    }
    void AutoInstrumented(int32_t types)
    {
        if (profiler::InstrumentationManager* manager = profiler::InstrumentationManager::Get())
            manager->SetAutoInstrumentedAssemblies(profiler::InstrumentedAssemblyTypes(types));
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
    ProfilerConnection::SetInstrumentationProviders(providers);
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
    ProfilerConnection::SetInstrumentationProviders(ProfilerConnection::InstrumentationProviders());
    InstrumentationManager::DestroyInstance();
}
