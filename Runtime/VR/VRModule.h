#pragma once
// Chooses, creates and replaces the one published VR device, and drives the
// early-frame slot. Main thread only.
#include <string>
#include "Runtime/Core/Hook.h"
#include "Runtime/VR/VRDeviceInterface.h"

class AwakeFromLoadQueue;
class VRDevice;

// What the device choice reads: the "vrmode" option, the player settings
// and the "Screenmanager Stereo 3D" preference.
struct VRDeviceChoice
{
    bool hasOption = false;
    std::string option;
    bool vrSupported = false;
    bool stereoscopic3D = false;
    int stereoPreference = 1;
};
VRDeviceType ChooseVRDevice(const VRDeviceChoice& choice);
// The line naming a "vrmode" option without a value or with one that names
// no device (which asks for none); empty without the option or for a device.
std::string DescribeUnknownVRModeOption();

// Installs the early-frame slot, the graphics resource callbacks and the
// device's re-creation hooks.
void InitializeVRModule();
// Empties the device's frame slots, drains the render thread and destroys the
// current device; publishes none.
void CleanupVRModule();
// Replaces the current device by a new one of the type; falls back to the
// null device when the type has none or its initialisation fails.
void CreateVRModule(VRDeviceType type);

// Requests carried out at the start of the next frame; the last one wins.
void RequestRecreateVRDevice(VRDeviceType type);
void RequestRecreateVREyeTextures();
void RecreateVRDevice();
void VREarlyUpdate();
// Before a loaded scene's objects awaken: a scene loaded in place of the
// others resets the poses; the first scene (mode 2, and mode 4) re-checks the
// device choice and rebuilds the device at once when it changed, or enters
// play mode; mode 3 leaves play mode.
void VRLoadScene(int sceneHandle, AwakeFromLoadQueue& queue, int loadingMode);
// The same with the device choice for the first scene already made.
void VRLoadSceneWithChoice(int loadingMode, VRDeviceType wanted);
// The published device; null before the graphics device starts and after clean-up.
VRDevice* GetCurrentVRDevice();

// The player's pause state, installed by the player core (it sits above this
// module). Without them focus changes pause nothing and nothing counts as paused.
struct VRPlayerPauseHooks
{
    void (*setPause)(int state) = nullptr;
    int (*getPause)() = nullptr;
};
extern HookSlot<VRPlayerPauseHooks> gVRPlayerPauseHooks;
// The player's pause state (0 running, 1 VR focus lost, 2 paused); 0 without hooks.
int GetVRPlayerPause();

// The factory of a device type's device; null leaves that type without one.
using VRDeviceFactory = VRDevice* (*)();
void SetVRDeviceFactory(VRDeviceType type, VRDeviceFactory factory);
