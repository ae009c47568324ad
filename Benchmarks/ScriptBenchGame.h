#pragma once
// Start-up shared by the benchmarks that run scripts: the runtime, the object
// model and the test script runtime, then the test game's assemblies loaded
// into a script manager for as long as the bench runs.
#include "Benchmarks/BenchLine.h"
#include "Runtime/BaseClasses/ClassRegistration/ObjectModelStartup.h"
#include "Runtime/Mono/ScriptManagerTestData.h"
#include "Runtime/Scripting/ScriptingTestRuntime.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include <cstdio>

// False, with the bench's line saying why, when the script runtime did not
// start.
inline bool StartScriptBenchRuntime(const char* benchName)
{
    setvbuf(stdout, nullptr, _IONBF, 0);
    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
    InitializeObjectModel();
    if (scriptingtest::StartTestRuntime().domain != nullptr)
        return true;
    PrintBenchFailure(benchName, "the script runtime did not start");
    return false;
}

class ScriptBenchGame
{
public:
    ScriptBenchGame() { m_Scope.Reload(); }

private:
    scriptmanagertest::DataFolder m_Folder{scriptmanagertest::kValidGameAssembly};
    scriptmanagertest::ManagerScope m_Scope{scriptmanagertest::StandardAssemblyNames()};
};
