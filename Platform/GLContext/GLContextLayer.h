#pragma once
// OpenGL contexts on this host: EGL pixel-buffer contexts (tests, batch runs)
// or SDL window contexts. Callers describe a pixel format with the
// 32-bit attribute list the context code builds (profile 99, display mask 84,
// full screen 54, colour 8, depth 12, stencil 13, double buffer 5, renderer
// 70, no recovery 72, pixel buffer 90, sample buffers 55, samples 56, ending
// in 0) and get opaque context handles back. Below the core: no engine
// headers. Every context of a process comes from one back end, chosen when
// the first context is made, so that all of them can share objects.
#include <string>

namespace glcontext
{
    enum Backend
    {
        kBackendNone = 0,
        kBackendEGL = 1,
        kBackendSDL = 2,
    };

    // What an attribute list asks for.
    struct PixelFormat
    {
        bool coreProfile = false;
        bool fullscreen = false;
        // Bit index of the lowest display mask bit; 0 for the main display.
        int displayIndex = 0;
        int colorBits = 0;
        int depthBits = 0;
        int stencilBits = 0;
        bool doubleBuffer = false;
        bool softwareRenderer = false;
        bool pbuffer = false;
        int sampleBuffers = 0;
        int samples = 0;
    };

    enum
    {
        kAttribProfile = 99,
        kAttribDisplayMask = 84,
        kAttribFullScreen = 54,
        kAttribColorSize = 8,
        kAttribDepthSize = 12,
        kAttribStencilSize = 13,
        kAttribDoubleBuffer = 5,
        kAttribRendererID = 70,
        kAttribNoRecovery = 72,
        kAttribPBuffer = 90,
        kAttribSampleBuffers = 55,
        kAttribSamples = 56,
        kProfileLegacy = 0x1000,
        kProfileCore32 = 0x3200,
        kSoftwareRendererID = 0x20400,
    };

    // False (with a reason) for an unknown attribute or a missing value.
    bool TranslatePixelAttributes(const int* attributes, PixelFormat& format, std::string& error);

    struct Context;

    // The back end new contexts come from: the one in use while contexts
    // live; else SDL when its video is running, else EGL.
    Backend GetBackend();
    // Forces the back end for the next first context (kBackendNone: choose).
    void SetPreferredBackend(Backend backend);

    // A context sharing objects with share (may be null). window is an SDL
    // window for the SDL back end; without one the context gets a hidden
    // window of its own. Null with error set on failure.
    Context* CreateContext(const PixelFormat& format, Context* share, void* window, std::string& error);
    bool DestroyContext(Context* context, std::string& error);
    // Null makes no context current.
    bool MakeCurrent(Context* context, std::string& error);
    Context* GetCurrentContext();
    bool SetSwapInterval(Context* context, int interval);
    // The interval last set on context; new contexts start at 0.
    int GetSwapInterval(const Context* context);
    // Whether the driver refused the interval last set on context.
    bool SwapIntervalRefused(const Context* context);
    // Shows the back buffer of a double-buffered context (flushes otherwise).
    void FlushDrawable(Context* context);
    // The SDL window the context draws into; null for EGL contexts.
    void* GetContextWindow(const Context* context);
    // Points an SDL context at another OpenGL window (null: back to its own
    // hidden one); it draws there once it is next made current. True when
    // the window changed; false for EGL contexts.
    bool SetContextWindow(Context* context, void* window);
    const PixelFormat& GetContextPixelFormat(const Context* context);
    // Address of a GL entry point; drivers may answer stubs for unknown names.
    void* GetProcAddress(const char* name);
    // Number of contexts alive.
    int GetLiveContextCount();
}
