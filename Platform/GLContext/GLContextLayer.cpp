/*
 * Hands out context handles and passes work on a context to the EGL or SDL back end by the tag
 * stored in it; it also turns attribute lists into the PixelFormat that CreateContext takes. The
 * first live context fixes the back end for the process and destroying the last one frees the
 * choice, so contexts that share objects match. The live count and the back end are process-wide,
 * while the current context is kept per thread and follows each successful MakeCurrent.
 */
#include "Platform/GLContext/GLContextBackends.h"
#include <cstdio>
#include <cstdlib>
#include <new>

namespace glcontext
{
    namespace
    {
        Backend s_Preferred = kBackendNone;
        // Differs from kBackendNone exactly while s_LiveContexts is above 0.
        Backend s_InUse = kBackendNone;
        int s_LiveContexts = 0;
        // Knows only of switches made through this layer; a direct EGL or SDL call does not show
        // here.
        thread_local Context* s_Current = nullptr;

        // Has to name exactly the attributes whose case in TranslatePixelAttributes reads value.
        // One left out would be stored as 0, and its value would then be read as the next
        // attribute.
        bool TakesValue(int attribute)
        {
            switch (attribute)
            {
                case kAttribProfile:
                case kAttribDisplayMask:
                case kAttribColorSize:
                case kAttribDepthSize:
                case kAttribStencilSize:
                case kAttribRendererID:
                case kAttribSampleBuffers:
                case kAttribSamples:
                    return true;
                default:
                    return false;
            }
        }

        int LowestBitIndex(unsigned mask)
        {
            // 0x4 gives 2 and 0x6 gives 1; an empty mask gives 0, the same as bit 0.
            for (int bit = 0; bit < 32; ++bit)
                if (mask & (1u << bit))
                    return bit;
            return 0;
        }
    }

    bool TranslatePixelAttributes(const int* attributes, PixelFormat& format, std::string& error)
    {
        // Nothing of an earlier list survives in a reused format. After a failure it holds what
        // was read up to that point.
        format = PixelFormat();
        if (attributes == nullptr)
        {
            error = "no attribute list";
            return false;
        }
        // A list never holds more than 20 entries; a missing terminator stops here.
        for (int i = 0; i < 64; ++i)
        {
            const int attribute = attributes[i];
            // A 0 ends the list only in attribute position; the 0 in "12, 0" (no depth) is taken
            // as a value below.
            if (attribute == 0)
                return true;
            int value = 0;
            if (TakesValue(attribute))
            {
                // This break leaves the for loop, not a switch, and so ends at the error after it.
                if (i + 1 >= 64)
                    break;
                // Steps onto the value, and the loop's own ++i then steps past it: in 8, 32, 12
                // the 32 is not taken for an attribute.
                value = attributes[++i];
            }
            switch (attribute)
            {
                // A value other than kProfileCore32 counts as legacy and is not refused.
                case kAttribProfile: format.coreProfile = value == kProfileCore32; break;
                case kAttribDisplayMask: format.displayIndex = LowestBitIndex(static_cast<unsigned>(value)); break;
                case kAttribFullScreen: format.fullscreen = true; break;
                case kAttribColorSize: format.colorBits = value; break;
                case kAttribDepthSize: format.depthBits = value; break;
                case kAttribStencilSize: format.stencilBits = value; break;
                case kAttribDoubleBuffer: format.doubleBuffer = true; break;
                case kAttribRendererID: format.softwareRenderer = value == kSoftwareRendererID; break;
                // Accepted so that lists naming it pass; PixelFormat keeps no trace of it.
                case kAttribNoRecovery: break;
                case kAttribPBuffer: format.pbuffer = true; break;
                case kAttribSampleBuffers: format.sampleBuffers = value; break;
                case kAttribSamples: format.samples = value; break;
                default:
                {
                    char text[64];
                    snprintf(text, sizeof(text), "unknown pixel format attribute %d", attribute);
                    error = text;
                    return false;
                }
            }
        }
        error = "pixel format attribute list without end";
        return false;
    }

    Backend GetBackend()
    {
        // Live contexts win over the preference: SDL video started while EGL contexts live changes
        // nothing until the last of them is gone.
        if (s_InUse != kBackendNone)
            return s_InUse;
        if (s_Preferred != kBackendNone)
            return s_Preferred;
        return sdl::IsVideoRunning() ? kBackendSDL : kBackendEGL;
    }

    void SetPreferredBackend(Backend backend)
    {
        s_Preferred = backend;
    }

    Context* CreateContext(const PixelFormat& format, Context* share, void* window, std::string& error)
    {
        const Backend backend = GetBackend();
        // Each back end reads only its own handles from share, so a context of the other one would
        // give it null handles.
        if (share != nullptr && share->backend != backend)
        {
            error = "the share context belongs to another back end";
            return nullptr;
        }
        // Mesa reads this when its first context is made.
        if (format.softwareRenderer && s_LiveContexts == 0)
            setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        Context* context = new (std::nothrow) Context();
        if (context == nullptr)
        {
            error = "out of memory";
            return nullptr;
        }
        context->backend = backend;
        context->format = format;
        // The window matters to SDL only; with EGL it is ignored.
        const bool made = backend == kBackendSDL ? sdl::Create(*context, share, window, error)
                                                 : egl::Create(*context, share, error);
        if (!made)
        {
            // A back end whose Create fails releases its own surface or window, so only the record
            // is left to free.
            delete context;
            return nullptr;
        }
        ++s_LiveContexts;
        s_InUse = backend;
        return context;
    }

    bool DestroyContext(Context* context, std::string& error)
    {
        if (context == nullptr)
        {
            error = "no context";
            return false;
        }
        // Released first, so that s_Current does not point at freed memory. Only the calling
        // thread is covered: the context must not be current on another one.
        if (s_Current == context)
            MakeCurrent(nullptr, error);
        if (context->backend == kBackendSDL)
            sdl::Destroy(*context);
        else
            egl::Destroy(*context);
        const Backend backend = context->backend;
        delete context;
        // With the last context gone the back end is open to choice again. The EGL display was
        // opened for these contexts and is closed; SDL video was started elsewhere and keeps
        // running.
        if (--s_LiveContexts == 0)
        {
            s_InUse = kBackendNone;
            if (backend == kBackendEGL)
                egl::CloseDisplay();
        }
        return true;
    }

    bool MakeCurrent(Context* context, std::string& error)
    {
        // A release has no context to name its back end, so the one in use is asked. With none in
        // use nothing is left to release, and the call succeeds.
        const Backend backend = context != nullptr ? context->backend : s_InUse;
        bool made = true;
        if (backend == kBackendSDL)
            made = sdl::MakeCurrent(context, error);
        else if (backend == kBackendEGL)
            made = egl::MakeCurrent(context, error);
        // After a failure s_Current keeps its former value.
        if (made)
            s_Current = context;
        return made;
    }

    Context* GetCurrentContext()
    {
        return s_Current;
    }

    bool SetSwapInterval(Context* context, int interval)
    {
        if (context == nullptr)
            return false;
        // Stored before the driver is asked, so GetSwapInterval reports the wish even when it is
        // refused.
        context->swapInterval = interval;
        // The interval belongs to the drawable of the current context.
        Context* previous = s_Current;
        std::string error;
        if (previous != context && !MakeCurrent(context, error))
            return false;
        const bool taken = context->backend == kBackendSDL ? sdl::SetSwapInterval(interval) : egl::SetSwapInterval(interval);
        context->swapIntervalRefused = !taken;
        // previous may be null, which leaves the thread without a current context, as before.
        if (previous != context)
            MakeCurrent(previous, error);
        // True even when the driver refused, which SwapIntervalRefused tells; false means a null
        // context or one that could not be made current.
        return true;
    }

    int GetSwapInterval(const Context* context)
    {
        return context != nullptr ? context->swapInterval : 0;
    }

    bool SwapIntervalRefused(const Context* context)
    {
        return context != nullptr && context->swapIntervalRefused;
    }

    void FlushDrawable(Context* context)
    {
        if (context == nullptr)
            return;
        if (context->backend == kBackendSDL)
            sdl::Flush(*context);
        else
            egl::Flush(*context);
    }

    void* GetContextWindow(const Context* context)
    {
        return context != nullptr ? context->window : nullptr;
    }

    bool SetContextWindow(Context* context, void* window)
    {
        if (context == nullptr || context->backend != kBackendSDL)
            return false;
        // SetWindow may turn null into the hidden window, so the outcome is compared, not the
        // argument. Setting the same window again returns false.
        const void* before = context->window;
        sdl::SetWindow(*context, window);
        return context->window != before;
    }

    const PixelFormat& GetContextPixelFormat(const Context* context)
    {
        // Static, so the reference given for a null context stays valid; one to a real context's
        // format ends with that context.
        static const PixelFormat none;
        return context != nullptr ? context->format : none;
    }

    void* GetProcAddress(const char* name)
    {
        if (name == nullptr)
            return nullptr;
        // Works before a context exists too, by asking the back end the first context would get.
        return GetBackend() == kBackendSDL ? sdl::GetProcAddress(name) : egl::GetProcAddress(name);
    }

    int GetLiveContextCount()
    {
        return s_LiveContexts;
    }
}
