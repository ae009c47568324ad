/* The scripted state of the test stand-in for the VR run time plug-in; the
   suites reach it through stub_State() in the loaded library. */
#ifndef NORVO_VR_OVRPLUGIN_STUB_H
#define NORVO_VR_OVRPLUGIN_STUB_H

#include "Runtime/VR/HMD/OVRPluginTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct OVRPluginStubState
{
    int preInitializeResult;
    int initializeResult;
    int setupWindowResult;
    int setCapsResult;
    int recreateEyeTextureResult;
    int initialized;
    int headsetPresent;
    int hasVRFocus;
    unsigned caps;
    int bufferCount;
    ovrpSizei eyeTextureSize[2];
    ovrpFrustum frustum;
    ovrpPosef eyePose[2];
    const char* model;
    int adapterId;
    int lastRenderAPI;
    /* The thread of the last frame call (begin, end of an eye, end). */
    unsigned long frameCallThread;
    /* Every call, "name(arguments);" one after another, cut at the end. */
    char log[16384];
} OVRPluginStubState;

typedef OVRPluginStubState* (*stub_StateFunc)(void);
typedef void (*stub_ResetFunc)(void);

#ifdef __cplusplus
}
#endif

#endif
