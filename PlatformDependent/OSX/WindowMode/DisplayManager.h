#pragma once
// The table of connected displays, filled once at engine start, and the
// requests of the script side's display bindings: counts, sizes and opening
// a secondary display. Indices outside the table answer as a missing
// display. Main thread only.
#include "Platform/CoreGraphics/DisplayServices.h"
#include "Runtime/Core/Hook.h"
#include <cstdint>
#include <vector>

struct DisplayDevice
{
    DisplayID displayID = 0;
    int index = 0;
    int systemWidth = 0;
    int systemHeight = 0;
    int renderingWidth = 0;
    int renderingHeight = 0;
    int originX = 0;
    int originY = 0;
    bool available = false;
    bool active = false;
    bool main = false;
};

enum
{
    kMaxDisplayDevices = 8
};

// mainScreenIndex is the screen holding the key window; -1 for the system's main.
bool NorvoDisplayManager_Initialize(int mainScreenIndex = -1);
int NorvoDisplayManager_DisplayCount();
// Null for a missing display.
const DisplayDevice* NorvoDisplayManager_GetDisplayDeviceAt(int index);
bool NorvoDisplayManager_DisplayAvailable(int index);
bool NorvoDisplayManager_DisplayActive(int index);
void NorvoDisplayManager_DisplaySystemResolution(int index, int* width, int* height);
void NorvoDisplayManager_DisplayRenderingResolution(int index, int* width, int* height);
void NorvoDisplayManager_DisplayRenderingBuffers(int index, void* colorBuffer, void* depthBuffer);
void NorvoDisplayManager_SetRenderingResolution(int index, int width, int height);
bool NorvoDisplayManager_ActivateDisplay(int index);
int NorvoDisplayManager_SetDisplayParam(int index, int param, int value);
int NorvoDisplayManager_RelativeMouseAt(float x, float y, float* rx, float* ry);

// Hands the display list to the script class "Display" (RecreateDisplayList):
// element i holds i.
void NorvoDisplayManager_InitScripting();
// The script side's receiver: by default the script call above; null puts
// it back.
typedef void (*RecreateDisplayListFunction)(const std::vector<std::intptr_t>& displays);
extern HookSlot<RecreateDisplayListFunction> gRecreateDisplayListHook;

// Empties the table (tests and clean-up).
void NorvoDisplayManager_Reset();
