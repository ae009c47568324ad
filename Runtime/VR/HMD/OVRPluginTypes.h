/* The C entry points of the VR run time plug-in, as this player binds them.
   Plain C so a plug-in written in C shares the exact layouts. */
#ifndef NORVO_VR_OVRPLUGIN_TYPES_H
#define NORVO_VR_OVRPLUGIN_TYPES_H

#ifdef __cplusplus
extern "C" {
#endif

typedef struct ovrpSizei
{
    int w;
    int h;
} ovrpSizei;

/* The last two are the horizontal and vertical fields of view, in radians. */
typedef struct ovrpFrustum
{
    float zNear;
    float zFar;
    float fovX;
    float fovY;
} ovrpFrustum;

/* Orientation (x, y, z, w), then position (x, y, z), in the run time's space. */
typedef struct ovrpPosef
{
    float qx, qy, qz, qw;
    float px, py, pz;
} ovrpPosef;

typedef void (*ovrpLogCallback)(int level, const char* message);

typedef int (*ovrp_InitializeFunc)(int renderAPI, ovrpLogCallback log);
typedef void (*ovrp_ShutdownFunc)(void);
typedef int (*ovrp_PreInitializeFunc)(void);
typedef int (*ovrp_SetupDistortionWindowFunc)(void);
typedef void (*ovrp_DestroyDistortionWindowFunc)(void);
typedef int (*ovrp_RecreateEyeTextureFunc)(int eye, int buffer, void* nativeTexture, int width, int height,
                                           int samples, int sRGB, void* extra);
typedef void (*ovrp_ReleaseEyeTextureFunc)(int eye, int buffer);
typedef ovrpPosef (*ovrp_GetEyePoseFunc)(int eye);
typedef ovrpFrustum (*ovrp_GetEyeFrustumFunc)(int eye);
typedef ovrpSizei (*ovrp_GetEyeTextureSizeFunc)(int eye);
typedef void* (*ovrp_GetNativePointerFunc)(void);
typedef int (*ovrp_GetBufferCountFunc)(void);
typedef void (*ovrp_UpdateFunc)(unsigned frame);
typedef void (*ovrp_BeginFrameFunc)(unsigned frame);
typedef void (*ovrp_EndEyeFunc)(int eye);
typedef void (*ovrp_EndFrameFunc)(unsigned frame);
typedef const char* (*ovrp_GetStringFunc)(int id);
typedef float (*ovrp_GetFloatFunc)(int id);
typedef void (*ovrp_SetFloatFunc)(int id, float value);
typedef int (*ovrp_SetCapsFunc)(unsigned caps);
typedef unsigned (*ovrp_GetCapsFunc)(void);
typedef void (*ovrp_RecenterPoseFunc)(void);
typedef int (*ovrp_GetAdapterIdFunc)(void);
typedef unsigned (*ovrp_GetStatusFunc)(void);
typedef unsigned (*ovrp_GetStatus2Func)(unsigned mask);

#ifdef __cplusplus
}
#endif

#endif
