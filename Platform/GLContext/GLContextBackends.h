#pragma once
// The record behind a context handle and the two back ends that fill it.
#include "Platform/GLContext/GLContextLayer.h"

namespace glcontext
{
    struct Context
    {
        Backend backend = kBackendNone;
        PixelFormat format;
        int swapInterval = 0;
        // The driver refused the last interval set (it keeps no vertical sync).
        bool swapIntervalRefused = false;
        // EGL
        void* eglContext = nullptr;
        void* eglSurface = nullptr;
        // SDL
        void* window = nullptr;
        bool ownsWindow = false;
        // The hidden window made for a context created without one.
        void* ownWindow = nullptr;
        void* sdlContext = nullptr;
    };

    namespace egl
    {
        bool Create(Context& context, const Context* share, std::string& error);
        void Destroy(Context& context);
        // Gives the display's resources back once no context is left.
        void CloseDisplay();
        bool MakeCurrent(Context* context, std::string& error);
        // False when the driver refuses the interval.
        bool SetSwapInterval(int interval);
        void Flush(Context& context);
        void* GetProcAddress(const char* name);
    }

    namespace sdl
    {
        bool IsVideoRunning();
        bool Create(Context& context, Context* share, void* window, std::string& error);
        void Destroy(Context& context);
        bool MakeCurrent(Context* context, std::string& error);
        void SetWindow(Context& context, void* window);
        // False when the driver refuses the interval.
        bool SetSwapInterval(int interval);
        void Flush(Context& context);
        void* GetProcAddress(const char* name);
    }
}
