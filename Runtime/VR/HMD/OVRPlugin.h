#pragma once
// The run time plug-in's entry points, bound by name from the plug-in the
// player's plug-in loader finds.
#include "Runtime/VR/HMD/OVRPluginTypes.h"

struct OVRPlugin
{
    ovrp_InitializeFunc ovrp_Initialize;
    ovrp_ShutdownFunc ovrp_Shutdown;
    ovrp_PreInitializeFunc ovrp_PreInitialize;
    ovrp_SetupDistortionWindowFunc ovrp_SetupDistortionWindow;
    ovrp_DestroyDistortionWindowFunc ovrp_DestroyDistortionWindow;
    ovrp_RecreateEyeTextureFunc ovrp_RecreateEyeTexture;
    ovrp_ReleaseEyeTextureFunc ovrp_ReleaseEyeTexture;
    ovrp_GetEyePoseFunc ovrp_GetEyePose;
    ovrp_GetEyeFrustumFunc ovrp_GetEyeFrustum;
    ovrp_GetEyeTextureSizeFunc ovrp_GetEyeTextureSize;
    ovrp_GetNativePointerFunc ovrp_GetNativePointer;
    ovrp_GetBufferCountFunc ovrp_GetBufferCount;
    ovrp_UpdateFunc ovrp_Update;
    ovrp_BeginFrameFunc ovrp_BeginFrame;
    ovrp_EndEyeFunc ovrp_EndEye;
    ovrp_EndFrameFunc ovrp_EndFrame;
    ovrp_GetStringFunc ovrp_GetString;
    ovrp_GetFloatFunc ovrp_GetFloat;
    ovrp_SetFloatFunc ovrp_SetFloat;
    ovrp_SetCapsFunc ovrp_SetCaps;
    ovrp_GetCapsFunc ovrp_GetCaps;
    ovrp_RecenterPoseFunc ovrp_RecenterPose;
    ovrp_GetAdapterIdFunc ovrp_GetAdapterId;
    ovrp_GetStatusFunc ovrp_GetStatus;
    ovrp_GetStatus2Func ovrp_GetStatus2;
    // ovrp_GetStatus2 answers the status tests; else bits of ovrp_GetStatus.
    bool usesStatus2;
};

// Status tests: (ovrp_GetStatus2 mask, ovrp_GetStatus bit).
enum OVRStatusTest
{
    kOVRStatusInitialized,
    kOVRStatusHeadsetPresent,
    kOVRStatusHasVRFocus
};
// False when the table has neither status entry.
bool GetOVRStatus(const OVRPlugin& plugin, OVRStatusTest test);

// Zeroes the table, loads the named plug-in and binds every entry point,
// warning for each one missing. False when the plug-in is missing, any
// entry point is, or it has neither status entry.
bool LoadOVRPlugin(OVRPlugin& table, const char* name);

// The run time's code for a graphics back end (a renderer number).
int GetOVRRenderAPIType(int renderer);
