#pragma once
// What the physics benchmarks bring up before their scenes: the object
// model, the job system, the tag, time and physics managers and the physics
// services. False, with the benchmark's failure line printed, without physics.
#include "Benchmarks/BenchLine.h"
#include "Runtime/BaseClasses/ClassRegistration/ObjectModelStartup.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Dynamics/PhysicsServices.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

inline bool StartPhysicsForBench(const char* benchName)
{
    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
    InitializeObjectModel();
    CreateJobSystem();
    if (CreateGameManagerInContext(ManagerContext::kTagManager) != nullptr)
        GetTagManager().RegisterDefaultTagsAndLayerMasks();
    CreateGameManagerInContext(ManagerContext::kTimeManager);
    if (!CreatePhysicsServices() || CreateGameManagerInContext(ManagerContext::kPhysicsManager) == nullptr)
    {
        PrintBenchFailure(benchName, "no physics services");
        return false;
    }
    return true;
}
