#pragma once
// For VR module tests: a recording graphics device with a real renderer, VR
// support switched on, the module's request hooks installed, and everything
// (device, loop slots, hooks, the setting) put back when it ends.
#include "Runtime/Core/Callbacks/PlayerLoopCallbacks.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/testing/GfxDeviceRecording.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/VR/VRDevice.h"
#include "Runtime/VR/VRModule.h"

struct VRModuleTestScope
{
    VRModuleTestScope() : gfx(kGfxRendererOpenGLCore), scopedGfx(&gfx), savedLoop(gPlayerLoopCallbacks), previous(GetIVRDevice())
    {
        if (PlayerSettings* settings = GetPlayerSettingsPtr())
        {
            savedSupported = settings->virtualRealitySupported;
            settings->virtualRealitySupported = true;
        }
    }
    ~VRModuleTestScope()
    {
        CleanupVRModule();
        for (int type = 0; type < kVRDeviceTypeCount; ++type)
            SetVRDeviceFactory(static_cast<VRDeviceType>(type), nullptr);
        if (PlayerSettings* settings = GetPlayerSettingsPtr())
            settings->virtualRealitySupported = savedSupported;
        gPlayerLoopCallbacks = savedLoop;
        SetIVRDevice(previous);
    }
    VRModuleTestScope(const VRModuleTestScope&) = delete;
    VRModuleTestScope& operator=(const VRModuleTestScope&) = delete;

    GfxDeviceRecording gfx;
    ScopedGfxDeviceForTests scopedGfx;
    PlayerLookCallbacks savedLoop;
    IVRDevice* previous;
    bool savedSupported = false;
    // No pause reaches the host's player; a fixture may record them.
    ScopedHook<VRPlayerPauseHooks> noPause{gVRPlayerPauseHooks, VRPlayerPauseHooks()};
    ScopedHook<VRDeviceRecreateHooks> recreate{gVRDeviceRecreateHooks,
                                               {&RequestRecreateVRDevice, &RequestRecreateVREyeTextures}};
};
