/*
 * Keeps one table of the managed ads classes, built on first use. That first call also hands the
 * initialize and cleanup functions to SetupModuleScriptingClasses; later calls return the same
 * table until one of those functions replaces or deletes it. A pointer or reference obtained here
 * dies with the table, so fetch it again rather than store it.
 */
#include "Runtime/NorvoAds/NorvoAdsScriptingClasses.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"

namespace
{
    NorvoAdsScriptingClasses* gNorvoAdsScriptingClasses = nullptr;

    NorvoAdsScriptingClasses* NewNorvoAdsScriptingClasses()
    {
        NorvoAdsScriptingClasses* classes = NORVO_NEW(NorvoAdsScriptingClasses, kMemScriptManager)();
        classes->norvoAdsInternal = RequireType("NorvoEngine.dll", "NorvoEngine.Advertisements", "NorvoAdsInternal");
        return classes;
    }
}

const NorvoAdsScriptingClasses& GetNorvoAdsScriptingClasses() { return *GetNorvoAdsScriptingClassesPtr(); }

NorvoAdsScriptingClasses* GetNorvoAdsScriptingClassesPtr()
{
    if (gNorvoAdsScriptingClasses != nullptr)
        return gNorvoAdsScriptingClasses;
    gNorvoAdsScriptingClasses = NewNorvoAdsScriptingClasses();
    SetupModuleScriptingClasses(&InitializeNorvoAdsScriptingClasses, &CleanupNorvoAdsScriptingClasses);
    // Reads the global again, so a table replaced during the setup call above is still returned
    // correctly.
    return gNorvoAdsScriptingClasses;
}

void InitializeNorvoAdsScriptingClasses()
{
    // Replaces a table left from before the reload rather than leaking it.
    CleanupNorvoAdsScriptingClasses();
    gNorvoAdsScriptingClasses = NewNorvoAdsScriptingClasses();
}

void CleanupNorvoAdsScriptingClasses()
{
    if (gNorvoAdsScriptingClasses != nullptr)
        NORVO_DELETE(gNorvoAdsScriptingClasses, kMemScriptManager);
    gNorvoAdsScriptingClasses = nullptr;
}
