#pragma once
// Real GL contexts on EGL pixel buffers for the registry and context tests.
// Whatever a test makes is destroyed afterwards, and the registry's globals,
// the caps fields the contexts read and the context options are put back.
#include "Platform/GLContext/GLContextLayer.h"
#include "PlatformDependent/OSX/GLContextOSX.h"
#include "Runtime/GfxDevice/opengl/GraphicsContextGL.h"
#include "Runtime/Shaders/GraphicsCaps.h"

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

    GraphicsContextHandle MakeWindowContext(int samples = 0)
    {
        return GraphicsContextHandle(MakeNewContext(kGfxLevelCore21, 64, 32, 0, true, true, 2, &samples, false));
    }

    int savedVSync;
    bool savedMultiSampling;
    // The one the player's start-up installed, kept for the suites after this one.
    ScopedHook<ChooseFSAALevelFunc> keepChooser{gChooseFSAALevelHook, gChooseFSAALevelHook.Get()};
};
