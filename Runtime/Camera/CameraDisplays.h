#pragma once
// The displays cameras draw to, as the display table answers; tests put a
// table of their own in its place.
struct DisplayDevice;

struct CameraDisplays
{
    int (*count)() = nullptr;
    bool (*isActive)(int index) = nullptr;
    // Null for a missing display.
    const DisplayDevice* (*at)(int index) = nullptr;
};

// Display 0, the main display, exists even when no display was found
// (batch mode): the screen stands in for it.
bool CameraDisplayExists(int index);
bool IsCameraDisplayActive(int index);
const DisplayDevice* GetCameraDisplayAt(int index);

// Null puts the display table back.
void SetCameraDisplaysForTests(const CameraDisplays* displays);
