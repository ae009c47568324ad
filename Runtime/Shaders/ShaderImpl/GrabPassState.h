#pragma once
// The grab textures of the current camera: one unnamed texture refilled at
// every unnamed grab, and one texture per name filled once per camera.
// Cameras, temporary textures and pixel copies belong to the render loops;
// they install their operations here.
#include "Runtime/Core/Hook.h"
#include "Runtime/Shaders/ShaderImpl/FastPropertyName.h"
#include "Runtime/Utilities/dynamic_array.h"

class RenderTexture;
struct ShaderPassContext;

namespace Prismal
{
    struct GrabPassServices
    {
        // False without a current camera; else the size to grab and whether the camera renders in HDR.
        bool (*getGrabTarget)(int& width, int& height, bool& hdr) = nullptr;
        RenderTexture* (*getTempTexture)(int width, int height, int depthFormat, int colorFormat) = nullptr;
        void (*releaseTempTexture)(RenderTexture* texture) = nullptr;
        // Copies the camera's render rectangle of the current target and sets bilinear filtering.
        void (*fillFromCurrentTarget)(RenderTexture* texture) = nullptr;
        void (*setGlobalTexture)(RenderTexture* texture, FastPropertyName name, ShaderPassContext& context) = nullptr;
    };
    extern HookSlot<GrabPassServices> gGrabPassHooks;

    enum { kGrabDepthFormat = 2, kGrabColorFormatDefault = 7, kGrabColorFormatDefaultHDR = 9 };

    struct GrabPassState
    {
        struct NamedGrab
        {
            FastPropertyName name;
            RenderTexture* texture;
        };
        RenderTexture* unnamedTexture = nullptr;
        dynamic_array<NamedGrab> named;
    };

    // Grabs what was rendered so far and publishes it for later passes.
    void ApplyGrabPass(FastPropertyName textureName, ShaderPassContext& context);
    void ClearGrabPassFrameState();
    void ForgetGrabPassTextures();
}
