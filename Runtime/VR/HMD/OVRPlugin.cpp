/*
 * Binds a run-time plug-in's C functions into an OVRPlugin table and answers status questions
 * through it. LoadOVRPlugin walks a list of symbol names and field offsets, then binds one of two
 * status functions separately, since either is enough. GetOVRStatus later uses whichever was
 * bound, and GetOVRRenderAPIType translates renderer numbers for the initialize call.
 */
#include "Runtime/VR/HMD/OVRPlugin.h"
#include <cstring>
#include <dlfcn.h>
#include "Runtime/Misc/LoadDylib.h"
#include "Runtime/Misc/Plugins.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
struct EntryPoint
{
    const char* name;
    size_t offset;
};

// One token gives both the symbol name and the offset, so a field must be spelled exactly like the
// plug-in's export or its lookup fails.
#define NORVO_OVRP_ENTRY(field) {#field, offsetof(OVRPlugin, field)}
const EntryPoint kEntryPoints[] = {
    NORVO_OVRP_ENTRY(ovrp_Initialize), NORVO_OVRP_ENTRY(ovrp_Shutdown),
    NORVO_OVRP_ENTRY(ovrp_PreInitialize), NORVO_OVRP_ENTRY(ovrp_SetupDistortionWindow),
    NORVO_OVRP_ENTRY(ovrp_DestroyDistortionWindow), NORVO_OVRP_ENTRY(ovrp_RecreateEyeTexture),
    NORVO_OVRP_ENTRY(ovrp_ReleaseEyeTexture), NORVO_OVRP_ENTRY(ovrp_GetEyePose),
    NORVO_OVRP_ENTRY(ovrp_GetEyeFrustum), NORVO_OVRP_ENTRY(ovrp_GetEyeTextureSize),
    NORVO_OVRP_ENTRY(ovrp_GetNativePointer), NORVO_OVRP_ENTRY(ovrp_GetBufferCount),
    NORVO_OVRP_ENTRY(ovrp_Update), NORVO_OVRP_ENTRY(ovrp_BeginFrame),
    NORVO_OVRP_ENTRY(ovrp_EndEye), NORVO_OVRP_ENTRY(ovrp_EndFrame),
    NORVO_OVRP_ENTRY(ovrp_GetString), NORVO_OVRP_ENTRY(ovrp_GetFloat),
    NORVO_OVRP_ENTRY(ovrp_SetFloat), NORVO_OVRP_ENTRY(ovrp_SetCaps),
    NORVO_OVRP_ENTRY(ovrp_GetCaps), NORVO_OVRP_ENTRY(ovrp_RecenterPose),
    NORVO_OVRP_ENTRY(ovrp_GetAdapterId),
};
#undef NORVO_OVRP_ENTRY

void StoreEntry(OVRPlugin& table, size_t offset, void* symbol)
{
    // Every field is a function pointer of the same size as a data pointer on
    // this platform (dlsym's contract).
    std::memcpy(reinterpret_cast<char*>(&table) + offset, &symbol, sizeof(symbol));
}

// The optional entry point: its absence is normal, so it is not reported.
void* LookupOptionalSymbol(void* handle, const char* name)
{
    // Drops any earlier error, so a following dlerror() can speak only of this lookup.
    dlerror();
    return dlsym(handle, name);
}
}

bool GetOVRStatus(const OVRPlugin& plugin, OVRStatusTest test)
{
    // Both arrays are indexed by OVRStatusTest, so they must change together with the enum's
    // order. kOVRStatusHasVRFocus is index 2: it passes mask 0x100 to ovrp_GetStatus2, but tests
    // bit 0x01 of ovrp_GetStatus.
    static const unsigned kStatus2Masks[] = {0x20, 0x40, 0x100};
    static const unsigned kStatusBits[] = {0x20, 0x40, 0x01};
    if (plugin.usesStatus2 && plugin.ovrp_GetStatus2 != nullptr)
        return plugin.ovrp_GetStatus2(kStatus2Masks[test]) != 0;
    if (plugin.ovrp_GetStatus != nullptr)
        return (plugin.ovrp_GetStatus() & kStatusBits[test]) != 0;
    return false;
}

bool LoadOVRPlugin(OVRPlugin& table, const char* name)
{
    // Clearing comes before the first return, so after a missing plug-in each pointer is null and
    // GetOVRStatus answers false.
    std::memset(&table, 0, sizeof(table));
    void* handle = nullptr;
    FindAndLoadNorvoPlugin(name, &handle);
    if (handle == nullptr)
        return false;
    bool complete = true;
    for (const EntryPoint& entry : kEntryPoints)
    {
        void* symbol = LookupSymbol(handle, entry.name);
        if (symbol == nullptr)
        {
            WarningString(Format("VR: Oculus could not be loaded: Failed to load symbol %s.", entry.name).c_str());
            complete = false;
            // Going on after a miss logs each absent symbol in one run.
            continue;
        }
        StoreEntry(table, entry.offset, symbol);
    }
    table.usesStatus2 = false;
    if (void* status2 = LookupOptionalSymbol(handle, "ovrp_GetStatus2"))
    {
        StoreEntry(table, offsetof(OVRPlugin, ovrp_GetStatus2), status2);
        table.usesStatus2 = true;
    }
    else if (void* status = LookupOptionalSymbol(handle, "ovrp_GetStatus"))
        StoreEntry(table, offsetof(OVRPlugin, ovrp_GetStatus), status);
    else
    {
        ErrorString("VR: Oculus could not be loaded: ovrp_GetStatus.");
        return false;
    }
    // On false the table may still be partly filled, so callers must go by the result and not by
    // single pointers.
    return complete;
}

int GetOVRRenderAPIType(int renderer)
{
    switch (renderer)
    {
        case 0:
        case 17:
            return 1;
        case 1:
            return 3;
        case 2:
            return 5;
        case 8:
        case 11:
            return 2;
        // A number without a case, such as the -1 passed when there is no device, gives 0.
        default:
            return 0;
    }
}
