#pragma once
// Real GL contexts on EGL pixel buffers for the registry and context tests.
// Whatever a test makes is destroyed afterwards, and the registry's globals,
// the caps fields the contexts read and the context options are put back.
#include "Platform/GLContext/GLContextLayer.h"
#include "PlatformDependent/OSX/GLContextOSX.h"
#include "Runtime/GfxDevice/opengl/GraphicsContextGL.h"
#include "Runtime/GfxDevice/testing/ScopedIgnoreDriverAllocationsGL.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Testing/TestSkip.h"
#include <string>

// What a test says when the driver gives no context of the profile.
inline constexpr const char* kNoCompatibilityContextGL = "no GL driver gives a compatibility-profile context";
inline constexpr const char* kNoCoreContextGL = "no GL driver gives a core-profile context";

struct GLContextFixture
{
    GLContextFixture()
        : savedVSync(GetGraphicsCaps().maxVSyncCount), savedMultiSampling(GetGraphicsCaps().supportsMultiSampling)
    {
        glcontext::SetPreferredBackend(glcontext::kBackendEGL);
        GetGraphicsCaps().maxVSyncCount = 4;
        GetGraphicsCaps().supportsMultiSampling = true;
    }
    ~GLContextFixture()
    {
        // Every live context but the master; the test may have destroyed some.
        const GraphicsContextSet live = GetGLContexts();
        const GraphicsContextHandle master = GetMasterGraphicsContextIfAny();
        for (GraphicsContextGL* context : live)
        {
            GraphicsContextHandle handle(context);
            if (handle != master)
                DestroyContextGL(handle);
        }
        SetMainGraphicsContext(GraphicsContextHandle());
        CleanupMasterContext();
        g_ForcedGLLevel = kGfxLevelUninitialized;
        g_RequestedGLLevel = kGfxLevelCore21;
        gSelectedDisplay = 0;
        g_ForceGLRefDevice = false;
        GetGraphicsCaps().maxVSyncCount = savedVSync;
        GetGraphicsCaps().supportsMultiSampling = savedMultiSampling;
        glcontext::SetPreferredBackend(glcontext::kBackendNone);
    }

    static GraphicsContextHandle GetMasterGraphicsContextIfAny()
    {
        return IsMasterGraphicsContextValid() ? GetMasterGraphicsContext() : GraphicsContextHandle();
    }

    // Whether the context layer, on the backend preferred now, gives a bare
    // context of the profile when asked directly: what a test may skip for
    // by name; a registry or device that then fails is a fault.
    static bool DriverMakesContexts(bool coreProfile = false)
    {
        glcontext::PixelFormat format;
        format.coreProfile = coreProfile;
        format.pbuffer = true;
        format.colorBits = 32;
        format.depthBits = 24;
        std::string error;
        ScopedIgnoreDriverAllocationsGL ignore;
        glcontext::Context* context = glcontext::CreateContext(format, nullptr, nullptr, error);
        if (context == nullptr)
            return false;
        glcontext::DestroyContext(context, error);
        return true;
    }

    GraphicsContextHandle MakeWindowContext(int samples = 0)
    {
        return GraphicsContextHandle(MakeNewContext(kGfxLevelCore21, 64, 32, 0, true, true, 2, &samples, false));
    }

    int savedVSync;
    bool savedMultiSampling;
    // The one the player's start-up installed, kept for the suites after this one.
    ScopedHook<ChooseFSAALevelFunc> keepChooser{gChooseFSAALevelHook, gChooseFSAALevelHook.Get()};
};
