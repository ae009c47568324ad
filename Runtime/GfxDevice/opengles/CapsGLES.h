#pragma once
// Filling the capability records for the core device from the current
// context: the level is capped to what the context offers, then every
// feature is derived from the level, the extensions and the limits.
#include "Runtime/GfxDevice/opengles/GraphicsCapsGLES.h"

class ApiGLES;
struct GraphicsCaps;

namespace gles
{
    // May lower level (in and out).
    void InitCaps(ApiGLES* api, GraphicsCaps* caps, GfxDeviceLevelGL& level);
    // Probes which render-texture formats can be rendered to; after InitCaps.
    void InitRenderTextureFormatSupport(ApiGLES* api, GraphicsCaps* caps);
    // The shader level (30 to 50) a device level runs.
    int GetShaderTargetLevel(GfxDeviceLevelGL level);
}
