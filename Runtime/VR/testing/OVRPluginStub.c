/* A stand-in for the VR run time: answers from a scripted state and logs
   every call. Built once whole and once each without some entry points. */
#include "Runtime/VR/testing/OVRPluginStub.h"
#include <pthread.h>
#include <stdio.h>
#include <string.h>

#define STUB_EXPORT __attribute__((visibility("default")))

static OVRPluginStubState s_State;

static void Log(const char* text)
{
    size_t used = strlen(s_State.log);
    size_t room = sizeof(s_State.log) - used - 1;
    strncat(s_State.log, text, room);
}

static void LogCall(const char* format, double a, double b)
{
    char line[128];
    snprintf(line, sizeof(line), format, a, b);
    Log(line);
}

STUB_EXPORT void stub_Reset(void)
{
    memset(&s_State, 0, sizeof(s_State));
    s_State.preInitializeResult = 1;
    s_State.initializeResult = 1;
    s_State.setupWindowResult = 1;
    s_State.setCapsResult = 1;
    s_State.recreateEyeTextureResult = 0;
    s_State.headsetPresent = 1;
    s_State.hasVRFocus = 1;
    s_State.bufferCount = 3;
    s_State.eyeTextureSize[0].w = s_State.eyeTextureSize[1].w = 64;
    s_State.eyeTextureSize[0].h = s_State.eyeTextureSize[1].h = 64;
    s_State.frustum.fovX = 1.5708f;
    s_State.frustum.fovY = 1.5708f;
    s_State.eyePose[0].qw = s_State.eyePose[1].qw = 1.0f;
    s_State.eyePose[0].px = -0.032f;
    s_State.eyePose[1].px = 0.032f;
    s_State.model = "Stub Headset";
    s_State.lastRenderAPI = -1;
}

STUB_EXPORT OVRPluginStubState* stub_State(void)
{
    return &s_State;
}

STUB_EXPORT int ovrp_PreInitialize(void)
{
    Log("PreInitialize;");
    return s_State.preInitializeResult;
}

STUB_EXPORT int ovrp_Initialize(int renderAPI, ovrpLogCallback log)
{
    LogCall("Initialize(%g);", renderAPI, 0);
    (void)log;
    s_State.lastRenderAPI = renderAPI;
    s_State.initialized = s_State.initializeResult != 0;
    return s_State.initializeResult;
}

STUB_EXPORT void ovrp_Shutdown(void)
{
    Log("Shutdown;");
    s_State.initialized = 0;
}

STUB_EXPORT int ovrp_SetupDistortionWindow(void)
{
    Log("SetupDistortionWindow;");
    return s_State.setupWindowResult;
}

STUB_EXPORT void ovrp_DestroyDistortionWindow(void)
{
    Log("DestroyDistortionWindow;");
}

STUB_EXPORT int ovrp_RecreateEyeTexture(int eye, int buffer, void* nativeTexture, int width, int height, int samples,
                                        int sRGB, void* extra)
{
    (void)nativeTexture;
    (void)samples;
    (void)sRGB;
    (void)extra;
    char line[96];
    snprintf(line, sizeof(line), "RecreateEyeTexture(%d,%d,%dx%d);", eye, buffer, width, height);
    Log(line);
    return s_State.recreateEyeTextureResult;
}

STUB_EXPORT void ovrp_ReleaseEyeTexture(int eye, int buffer)
{
    LogCall("ReleaseEyeTexture(%g,%g);", eye, buffer);
}

STUB_EXPORT ovrpPosef ovrp_GetEyePose(int eye)
{
    return s_State.eyePose[eye == 1 ? 1 : 0];
}

STUB_EXPORT ovrpFrustum ovrp_GetEyeFrustum(int eye)
{
    (void)eye;
    return s_State.frustum;
}

STUB_EXPORT ovrpSizei ovrp_GetEyeTextureSize(int eye)
{
    return s_State.eyeTextureSize[eye == 1 ? 1 : 0];
}

STUB_EXPORT void* ovrp_GetNativePointer(void)
{
    return &s_State;
}

STUB_EXPORT int ovrp_GetBufferCount(void)
{
    return s_State.bufferCount;
}

STUB_EXPORT void ovrp_Update(unsigned frame)
{
    LogCall("Update(%g);", (double)frame, 0);
}

STUB_EXPORT void ovrp_BeginFrame(unsigned frame)
{
    LogCall("BeginFrame(%g);", (double)frame, 0);
    s_State.frameCallThread = (unsigned long)pthread_self();
}

STUB_EXPORT void ovrp_EndEye(int eye)
{
    LogCall("EndEye(%g);", eye, 0);
    s_State.frameCallThread = (unsigned long)pthread_self();
}

STUB_EXPORT void ovrp_EndFrame(unsigned frame)
{
    LogCall("EndFrame(%g);", (double)frame, 0);
    s_State.frameCallThread = (unsigned long)pthread_self();
}

STUB_EXPORT const char* ovrp_GetString(int id)
{
    return id == 1 ? s_State.model : "";
}

STUB_EXPORT float ovrp_GetFloat(int id)
{
    (void)id;
    return 0.0f;
}

STUB_EXPORT void ovrp_SetFloat(int id, float value)
{
    LogCall("SetFloat(%g,%g);", id, value);
}

STUB_EXPORT int ovrp_SetCaps(unsigned caps)
{
    LogCall("SetCaps(%g);", (double)caps, 0);
    if (s_State.setCapsResult != 0)
        s_State.caps = caps;
    return s_State.setCapsResult;
}

STUB_EXPORT unsigned ovrp_GetCaps(void)
{
    return s_State.caps;
}

STUB_EXPORT void ovrp_RecenterPose(void)
{
    Log("RecenterPose;");
}

#ifndef STUB_WITHOUT_ADAPTER_ID
STUB_EXPORT int ovrp_GetAdapterId(void)
{
    return s_State.adapterId;
}
#endif

#ifndef STUB_WITHOUT_STATUS
STUB_EXPORT unsigned ovrp_GetStatus(void)
{
    return (s_State.initialized ? 0x20u : 0u) | (s_State.headsetPresent ? 0x40u : 0u) | (s_State.hasVRFocus ? 0x01u : 0u);
}
#endif

#ifndef STUB_WITHOUT_STATUS2
STUB_EXPORT unsigned ovrp_GetStatus2(unsigned mask)
{
    switch (mask)
    {
        case 0x20u: return s_State.initialized ? 1u : 0u;
        case 0x40u: return s_State.headsetPresent ? 1u : 0u;
        case 0x100u: return s_State.hasVRFocus ? 1u : 0u;
        default: return 0u;
    }
}
#endif
