/*
 * Keeps a fixed table of the screens that the display services report. Initialize fills it, and
 * the queries, the activation and the hand-over to scripts work from it by index. Before
 * Initialize and after Reset the count is 0, so every lookup finds nothing and InitScripting hands
 * over an empty list; Initialize therefore has to come first.
 */
#include "PlatformDependent/OSX/WindowMode/DisplayManager.h"
#include "PlatformDependent/OSX/WindowMode/PlayerAppDelegate.h"
#include "PlatformDependent/OSX/WindowMode/ShellGfxDevice.h"
#include "PlatformDependent/OSX/WindowMode/ScreenManagerOSXStandalone.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingInvocation.h"

namespace
{
    // Only the first gDisplayDeviceCount entries describe screens; the rest hold default values.
    // Pointers from GetDisplayDeviceAt lead in here, so a later Initialize or Reset changes what
    // they show.
    DisplayDevice gDisplayDevices[kMaxDisplayDevices];
    int gDisplayDeviceCount = 0;

    // Display.RecreateDisplayList(IntPtr[]) with the list, when the engine
    // assembly is loaded; without it there is no script side to tell.
    void RecreateDisplayListInScripts(const std::vector<std::intptr_t>& displays)
    {
        const CoreScriptingClasses* core = GetCoreScriptingClassesPtr();
        if (core == nullptr || core->display_RecreateDisplayList.IsNull())
            return;
        MonoClass* intPtr = scripting_class_from_fullname("mscorlib", "System", "IntPtr");
        if (intPtr == nullptr)
            return;
        const uint32_t count = uint32_t(displays.size());
        MonoArray* array = scripting_array_new(intPtr, sizeof(std::intptr_t), count);
        // An IntPtr element is one pointer-sized number, so each value is written straight into
        // the array's storage.
        for (uint32_t i = 0; i < count; ++i)
            *static_cast<std::intptr_t*>(scripting_array_element_ptr(array, i, sizeof(std::intptr_t))) = displays[i];
        ScriptingInvocation invocation(core->display_RecreateDisplayList);
        invocation.arguments.AddArray(array);
        invocation.Invoke();
    }
}

// InitScripting calls what the slot holds without a null test, so it relies on this default being
// there.
constinit HookSlot<RecreateDisplayListFunction> gRecreateDisplayListHook(&RecreateDisplayListInScripts);

namespace
{
    // Every index from outside goes through here; a negative one, or one at or past the count,
    // gives null, which each caller has to handle.
    DisplayDevice* Find(int index)
    {
        return index >= 0 && index < gDisplayDeviceCount ? &gDisplayDevices[index] : nullptr;
    }
}

bool NorvoDisplayManager_Initialize(int mainScreenIndex)
{
    DisplayServices& displays = GetDisplayServices();
    const int screens = displays.GetScreenCount();
    // A negative count becomes 0 and a large one is cut to the table's size, which keeps the loops
    // below inside the array.
    gDisplayDeviceCount = screens < 0 ? 0 : (screens > kMaxDisplayDevices ? kMaxDisplayDevices : screens);
    // A negative argument asks for the system's main display, whose ID less 1 is taken as the
    // index: ID 1 gives index 0. An index that matches no screen leaves no entry marked main.
    const int mainIndex = mainScreenIndex >= 0 ? mainScreenIndex : int(displays.GetMainDisplayID()) - 1;
    // The whole table is cleared, not just the part in use, so a second call with fewer screens
    // leaves no old entries or active flags behind.
    for (int i = 0; i < kMaxDisplayDevices; ++i)
        gDisplayDevices[i] = DisplayDevice();
    for (int i = 0; i < gDisplayDeviceCount; ++i)
    {
        DisplayDevice& device = gDisplayDevices[i];
        device.displayID = displays.GetScreenID(i);
        device.index = i;
        device.main = i == mainIndex;
        const DisplayRect frame = displays.GetDisplayBounds(device.displayID);
        device.originX = frame.x;
        device.originY = frame.y;
        device.systemWidth = device.renderingWidth = frame.width;
        device.systemHeight = device.renderingHeight = frame.height;
        device.available = true;
    }
    // The first entry starts active whether or not it is the main one.
    if (gDisplayDeviceCount > 0)
        gDisplayDevices[0].active = true;
    return true;
}

void NorvoDisplayManager_Reset()
{
    gDisplayDeviceCount = 0;
    for (DisplayDevice& device : gDisplayDevices)
        device = DisplayDevice();
}

int NorvoDisplayManager_DisplayCount() { return gDisplayDeviceCount; }

const DisplayDevice* NorvoDisplayManager_GetDisplayDeviceAt(int index) { return Find(index); }

bool NorvoDisplayManager_DisplayAvailable(int index)
{
    const DisplayDevice* device = Find(index);
    return device != nullptr && device->available;
}

bool NorvoDisplayManager_DisplayActive(int index)
{
    const DisplayDevice* device = Find(index);
    // Index 0 counts as active whatever its flag says, as long as there is a screen at all.
    return device != nullptr && (index == 0 || device->active);
}

void NorvoDisplayManager_DisplaySystemResolution(int index, int* width, int* height)
{
    // An unknown index leaves both outputs as they were, so callers should set them beforehand.
    if (const DisplayDevice* device = Find(index))
    {
        *width = device->systemWidth;
        *height = device->systemHeight;
    }
}

void NorvoDisplayManager_DisplayRenderingResolution(int index, int* width, int* height)
{
    if (const DisplayDevice* device = Find(index))
    {
        *width = device->renderingWidth;
        *height = device->renderingHeight;
    }
}

void NorvoDisplayManager_DisplayRenderingBuffers(int, void*, void*) {}
void NorvoDisplayManager_SetRenderingResolution(int, int, int) {}
int NorvoDisplayManager_SetDisplayParam(int, int, int) { return 0; }

int NorvoDisplayManager_RelativeMouseAt(float, float, float* rx, float* ry)
{
    *rx = 0.0f;
    *ry = 0.0f;
    return 0;
}

bool NorvoDisplayManager_ActivateDisplay(int index)
{
    DisplayDevice* device = Find(index);
    if (device == nullptr || !device->available)
        return false;
    ScreenManagerOSXStandalone* screen = GetStandaloneScreenManagerPtr();
    // Asked before the index is looked at, so a call for index 0 makes this request too and
    // returns its answer.
    const bool enabled = screen != nullptr && screen->ActivateMultiDisplay();
    if (index == 0 || !enabled)
        return enabled;
    // The main screen already shows the player window.
    ShellGfxDevice* const gfx = gShellGfxDeviceHook.Get();
    // The flag is set anew on each call and stays false for the main screen, without a device, or
    // when the device declines. The result is true even then, so DisplayActive is the one to ask
    // whether this screen came up.
    device->active = !device->main && gfx != nullptr && gfx->ActivateDisplay(index);
    return true;
}

void NorvoDisplayManager_InitScripting()
{
    std::vector<std::intptr_t> displays(static_cast<size_t>(gDisplayDeviceCount));
    // Scripts get the table index as the display's handle, the same number the functions above
    // take, and not its displayID.
    for (int i = 0; i < gDisplayDeviceCount; ++i)
        displays[size_t(i)] = i;
    gRecreateDisplayListHook.Get()(displays);
}
