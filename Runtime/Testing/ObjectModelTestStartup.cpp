// The test host brings the object model up as the engine would, after the
// runtime's own start-up (object table, registry containers, event pool),
// and takes it down before them.
#include "Runtime/BaseClasses/ClassRegistration/ObjectModelStartup.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

namespace
{
    void StartObjectModel(void*)
    {
        InitializeObjectModel();
    }

    void StopObjectModel(void*)
    {
        CleanupObjectModel();
    }

    RegisterRuntimeInitializeAndCleanup gObjectModelTestStartup(StartObjectModel, StopObjectModel, 1000);
}
