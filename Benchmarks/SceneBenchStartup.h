#pragma once
// What the benchmarks over scene objects bring up first: the object model,
// the job system and the tag manager with its default layers (renderers and
// canvases read the sorting layers).
#include "Runtime/BaseClasses/ClassRegistration/ObjectModelStartup.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

inline void StartScenesForBench()
{
    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
    InitializeObjectModel();
    CreateJobSystem();
    if (CreateGameManagerInContext(ManagerContext::kTagManager) != nullptr)
        GetTagManager().RegisterDefaultTagsAndLayerMasks();
}
