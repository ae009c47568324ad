/*
 * Keeps one current VR device for the player and decides when to create, replace and delete it.
 * The type is chosen from the project settings, the vrmode option and a saved stereo preference,
 * then built through a table of factories. A change of device is first recorded as a request;
 * VREarlyUpdate and the first scene load carry it out, after the old device has left play mode and
 * freed its graphics resources. If a factory gives nothing or Initialize fails, a null device
 * takes its place. InitializeVRModule has to run first, as it fills the table and registers the
 * callbacks.
 */
#include "Runtime/VR/VRModule.h"
#include "Runtime/Utilities/OptionCheck.h"
#include "Runtime/Misc/UTF8.h"
#include <string>
#include "PlatformDependent/OSX/PlayerPrefs.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Callbacks/PlayerLoopCallbacks.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Utilities/Argv.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/VR/HMD/VRDeviceOculus.h"
#include "Runtime/VR/Null/VRDeviceNull.h"
#include "Runtime/VR/Split/VRDeviceSplit.h"
#include "Runtime/VR/Stereo/VRDeviceStereo.h"
#include "Runtime/VR/VRDevice.h"

namespace
{
const int kPauseRunning = 0;
const int kPauseFocusLost = 1;
const int kPausePaused = 2;
// Scene loading modes the module reacts to.
const int kLoadReplacingScenes = 0;
const int kLoadFirstScene = 2;
const int kLoadLeavingPlay = 3;
const int kLoadFirstSceneAgain = 4;

// The two recreate flags are pending requests. They stay set until the work has been done, so a
// request made while the player is paused is not lost.
struct ModuleState
{
    bool recreateDevice = false;
    VRDeviceType requestedDevice = kVRDeviceNone;
    bool recreateEyeTextures = false;
    // True while this module has reported a loss of focus, so that each change of focus sets the
    // pause state once.
    bool focusLost = false;
    // Owned here and deleted in CleanupVRModule or after a failed Initialize.
    VRDevice* device = nullptr;
    VRDeviceFactory factories[kVRDeviceTypeCount] = {};
};

ModuleState& State()
{
    static ModuleState state;
    return state;
}

// Without an installed hook the player counts as running, so recreation is not held back.
int CurrentPause()
{
    const auto getPause = gVRPlayerPauseHooks.Get().getPause;
    return getPause != nullptr ? getPause() : kPauseRunning;
}

void SetPause(int state)
{
    if (const auto setPause = gVRPlayerPauseHooks.Get().setPause)
        setPause(state);
}

bool VRSupported()
{
    PlayerSettings* settings = GetPlayerSettingsPtr();
    return settings != nullptr && settings->virtualRealitySupported;
}

// These four use the device without a null check. That holds because the slots are filled only
// after Initialize succeeds and are cleared before the device is deleted.
void VRFixedUpdate() { State().device->FixedUpdate(); }
void VRBeginFrame() { State().device->BeginFrame(); }
void VRUpdate() { State().device->Update(); }
void VREndFrame() { State().device->EndFrame(); }

void SetFrameSlots(bool installed)
{
    gPlayerLoopCallbacks.VRFixedUpdate = installed ? &VRFixedUpdate : nullptr;
    gPlayerLoopCallbacks.VRBeginFrame = installed ? &VRBeginFrame : nullptr;
    gPlayerLoopCallbacks.VRUpdate = installed ? &VRUpdate : nullptr;
    gPlayerLoopCallbacks.VREndFrame = installed ? &VREndFrame : nullptr;
}

// Sets both places that hold the current device, so they cannot drift apart.
void Publish(VRDevice* device)
{
    State().device = device;
    SetIVRDevice(device);
}

void VRInitializeGfxResources()
{
    // The graphics callbacks can run while there is no device.
    if (State().device != nullptr)
        State().device->InitializeGfxResources();
}

void VRCleanupGfxResources()
{
    if (State().device != nullptr)
        State().device->CleanupGfxResources();
}

void CreateRequestedDevice()
{
    const std::string unknown = DescribeUnknownVRModeOption();
    if (!unknown.empty())
        printf_console("%s\n", unknown.c_str());
    CreateVRModule(VRDevice::DetermineWhichVRDeviceIsRequested());
}

std::string LowerAscii(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}
}

// Later rules override earlier ones: the project default, then the option, then stereo. An option
// "Oculus" is lowered to "oculus" before the names are compared. An empty or unknown name gives
// kVRDeviceNone, even in a project that supports VR.
VRDeviceType ChooseVRDevice(const VRDeviceChoice& choice)
{
    std::string candidate = choice.vrSupported ? "oculus" : "none";
    if (choice.hasOption)
        candidate = choice.option;
    candidate = LowerAscii(candidate);
    // A stereoscopic project wins over the option.
    if (choice.stereoscopic3D && choice.stereoPreference != 0)
        candidate = "stereo";
    if (candidate.empty())
        return kVRDeviceNone;
    for (int type = 0; type < kVRDeviceTypeCount; ++type)
        if (candidate == VRDevice::GetDeviceName(static_cast<VRDeviceType>(type)))
            return static_cast<VRDeviceType>(type);
    return kVRDeviceNone;
}

// Returns an empty string when there is nothing to report: no option was given, or its name
// matches a device in any letter case. The device list grows during the search, so it is complete
// by the time the message needs it.
std::string DescribeUnknownVRModeOption()
{
    if (!HasARGV("vrmode"))
        return std::string();
    const std::string name = GetFirstValueForARGV("vrmode");
    std::string devices;
    for (int type = 0; type < kVRDeviceTypeCount; ++type)
    {
        const char* device = VRDevice::GetDeviceName(static_cast<VRDeviceType>(type));
        if (!name.empty() && LowerAscii(name) == device)
            return std::string();
        devices += std::string(type == 0 ? "" : ", ") + device;
    }
    const std::string what = name.empty() ? "-vrmode has no device name"
                                          : "-vrmode '" + ShownArgument(name) + "' names no VR device";
    return what + " (the devices are " + devices + "): it asks for none";
}

namespace
{
// The preference is read only for a stereoscopic project.
VRDeviceChoice ReadVRDeviceChoice()
{
    PlayerSettings* settings = GetPlayerSettingsPtr();
    VRDeviceChoice choice;
    choice.vrSupported = settings != nullptr && settings->virtualRealitySupported;
    choice.stereoscopic3D = settings != nullptr && settings->m_Stereoscopic3D;
    choice.hasOption = HasARGV("vrmode");
    if (choice.hasOption)
        choice.option = GetFirstValueForARGV("vrmode");
    // With no saved preference the default is 1, so a stereoscopic project gets the stereo device
    // unless the player has stored 0.
    if (choice.stereoscopic3D)
        choice.stereoPreference = PlayerPrefs::GetInt("Screenmanager Stereo 3D", 1);
    return choice;
}
}

VRDeviceType VRDevice::DetermineWhichVRDeviceIsRequested()
{
    if (IsRunningUnitTests())
        return kVRDeviceNone;
    return ChooseVRDevice(ReadVRDeviceChoice());
}

// May be called more than once: the callbacks are registered the first time only, and the factory
// loop fills empty entries only, so a factory installed earlier is kept.
void InitializeVRModule()
{
    // Registered once however often the module starts: the lists are short.
    static bool callbacksRegistered = false;
    if (!callbacksRegistered)
    {
        callbacksRegistered = true;
        GfxDevice::CleanupGfxDeviceResourcesCallbacks.Register(&VRCleanupGfxResources);
        GfxDevice::InitializeGfxDeviceResourcesCallbacks.Register(&VRInitializeGfxResources);
        // Chosen before the graphics device starts, given its resources right after.
        GlobalCallbacks::Get().initializeGfxDevice.Register(&CreateRequestedDevice);
        GlobalCallbacks::Get().initializedEngineGraphics.Register(&VRInitializeGfxResources);
        GlobalCallbacks::Get().playerShutdown.Register(&VRCleanupGfxResources);
        GlobalCallbacks::Get().willCompleteAwakeSequence.Register(&VRLoadScene);
    }
    // The built-in devices, where nothing else was installed for the type.
    const VRDeviceFactory builtin[kVRDeviceTypeCount] = {nullptr, &CreateStereoVRDevice, &CreateSplitVRDevice,
                                                         &CreateOculusVRDevice, nullptr, nullptr};
    for (int type = 0; type < kVRDeviceTypeCount; ++type)
        if (State().factories[type] == nullptr)
            State().factories[type] = builtin[type];
    gPlayerLoopCallbacks.VREarlyUpdate = &VREarlyUpdate;
    gVRDeviceRecreateHooks.Install({&RequestRecreateVRDevice, &RequestRecreateVREyeTextures});
}

// The order matters: stop the per-frame calls, let the render thread finish, then delete.
void CleanupVRModule()
{
    VRDevice* device = State().device;
    if (device != nullptr)
    {
        SetFrameSlots(false);
        // The render thread may still hold commands that name the device.
        if (GfxDevice* gfx = GetGfxDevice())
            gfx->WaitOnCPUFence(gfx->InsertCPUFence());
        NORVO_DELETE(device, kMemVR);
    }
    Publish(nullptr);
}

// The old device is always removed first, so two never exist together. A null device gets no frame
// slots; only a device that initialized does.
void CreateVRModule(VRDeviceType type)
{
    CleanupVRModule();
    VRDeviceFactory factory = type >= 0 && type < kVRDeviceTypeCount && type != kVRDeviceNone
                                  ? State().factories[type] : nullptr;
    VRDevice* device = factory != nullptr ? factory() : nullptr;
    if (device == nullptr)
    {
        Publish(CreateNullVRDevice());
        return;
    }
    // Published before Initialize, so GetCurrentVRDevice already returns this device while it
    // starts up.
    Publish(device);
    if (device->Initialize())
    {
        printf_console("[VRDevice] Successfully created device %s.\n", VRDevice::GetDeviceName(type));
        SetFrameSlots(true);
        return;
    }
    VRDevice::LogInitializationFailed(type);
    // Withdrawn before the delete, so nobody can fetch a pointer to a deleted device.
    Publish(nullptr);
    NORVO_DELETE(device, kMemVR);
    Publish(CreateNullVRDevice());
}

// Only one request is held: a second one before the next VREarlyUpdate replaces the first.
void RequestRecreateVRDevice(VRDeviceType type)
{
    State().recreateDevice = true;
    State().requestedDevice = type;
}

void RequestRecreateVREyeTextures()
{
    State().recreateEyeTextures = true;
}

void RecreateVRDevice()
{
    ModuleState& state = State();
    // Returning here or below leaves the flag set, so the request is tried again on the next
    // frame.
    if (!state.recreateDevice || CurrentPause() == kPausePaused)
        return;
    GfxDevice* gfx = GetGfxDevice();
    if (gfx == nullptr || gfx->GetRenderer() == kGfxRendererNull)
        return;
    if (state.device != nullptr)
    {
        state.device->ExitPlayMode();
        state.device->CleanupGfxResources();
    }
    CreateVRModule(state.requestedDevice);
    // The new device was created after the graphics start-up callback had run, so its resources
    // are set up here, before it enters play mode.
    state.device->InitializeGfxResources();
    state.device->EnterPlayMode();
    state.recreateDevice = false;
    // A texture request aimed at the old device has no meaning for the new one.
    state.recreateEyeTextures = false;
}

void VRDevice::RequestVRDevice(VRDeviceType type, bool force)
{
    if (!RequireVRSupport())
        return;
    const int current = State().device != nullptr ? State().device->GetDeviceType() : kVRDeviceNone;
    const auto recreate = gVRDeviceRecreateHooks.Get().device;
    // Asking for the current type does nothing unless force is set. The hook only records the
    // request, so the device is not replaced during this call.
    if (type >= 0 && type < kVRDeviceTypeCount && (type != current || force) && recreate != nullptr)
        recreate(type);
}

// Runs once per frame. Focus is handled before recreation, so a pause state changed here is
// already seen by the checks that follow.
void VREarlyUpdate()
{
    ModuleState& state = State();
    if (state.device != nullptr)
    {
        state.device->ApplyRenderThreadFailures();
        const bool hasFocus = state.device->GetApplicationHasVRFocus();
        // Acts on changes only: three frames without focus set the pause once, and the first frame
        // with focus lifts it.
        if (hasFocus && state.focusLost)
        {
            state.focusLost = false;
            SetPause(kPauseRunning);
        }
        else if (!hasFocus && !state.focusLost)
        {
            SetPause(kPauseFocusLost);
            state.focusLost = true;
        }
    }
    RecreateVRDevice();
    // The flag is cleared only when RecreateEyeTextures returns true; otherwise the next frame
    // tries again. The device is read afresh, since the call above may have replaced it.
    if (state.recreateEyeTextures && CurrentPause() != kPausePaused && state.device != nullptr &&
        state.device->RecreateEyeTextures())
        state.recreateEyeTextures = false;
    if (state.device != nullptr)
        state.device->UpdateVRSplashScreen();
}

void VRLoadScene(int, AwakeFromLoadQueue&, int loadingMode)
{
    const bool firstScene = loadingMode == kLoadFirstScene || loadingMode == kLoadFirstSceneAgain;
    // The wanted type matters only for a first scene, so the settings are not read for other
    // modes.
    VRLoadSceneWithChoice(loadingMode, firstScene ? VRDevice::DetermineWhichVRDeviceIsRequested() : kVRDeviceNone);
}

void VRLoadSceneWithChoice(int loadingMode, VRDeviceType wanted)
{
    ModuleState& state = State();
    VRDevice* device = state.device;
    if (device == nullptr)
        return;
    switch (loadingMode)
    {
        case kLoadReplacingScenes:
            device->InitializePoses();
            return;
        case kLoadFirstScene:
        case kLoadFirstSceneAgain:
            // The player settings are loaded now: this choice is the one that counts.
            state.recreateDevice = false;
            state.recreateEyeTextures = false;
            // Recreates when the type differs, or when VR is supported but the existing device is
            // not enabled. Otherwise the device is kept and only enters play mode; the recreate
            // path does that itself.
            if (wanted != device->GetDeviceType() || (VRSupported() && !device->GetEnabled()))
            {
                RequestRecreateVRDevice(wanted);
                RecreateVRDevice();
            }
            else
                device->EnterPlayMode();
            return;
        case kLoadLeavingPlay:
            device->ExitPlayMode();
            return;
        default:
            return;
    }
}

// Initialized at compile time, so the slot is ready before any dynamic initializer runs.
constinit HookSlot<VRPlayerPauseHooks> gVRPlayerPauseHooks;

// Takes effect at the next creation and does not touch the current device. A type out of range is
// ignored.
void SetVRDeviceFactory(VRDeviceType type, VRDeviceFactory factory)
{
    if (type >= 0 && type < kVRDeviceTypeCount)
        State().factories[type] = factory;
}

int GetVRPlayerPause()
{
    return CurrentPause();
}

VRDevice* GetCurrentVRDevice()
{
    return State().device;
}
