#pragma once
// What the physics benchmarks bring up before their scenes: the object
// model, the job system, the tag, time and physics managers and the physics
// services. False, with the benchmark's failure line printed, without physics.
#include "Benchmarks/BenchLine.h"
#include "Benchmarks/SceneBenchStartup.h"
#include "Runtime/Dynamics/PhysicsServices.h"

inline bool StartPhysicsForBench(const char* benchName)
{
    StartScenesForBench();
    CreateGameManagerInContext(ManagerContext::kTimeManager);
    if (!CreatePhysicsServices() || CreateGameManagerInContext(ManagerContext::kPhysicsManager) == nullptr)
    {
        PrintBenchFailure(benchName, "no physics services");
        return false;
    }
    return true;
}
