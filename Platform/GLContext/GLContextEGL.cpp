/*
 * Makes OpenGL contexts through EGL that draw into 1 × 1 pixel buffers, so no window is needed.
 * All contexts hang off one process-wide display, which the first Create opens and CloseDisplay
 * ends; the layer above closes it after the last context is destroyed, and a later Create opens it
 * anew. Create fills the handles of a Context only when every step worked, and Destroy and
 * MakeCurrent rely on those handles.
 */
#include "Platform/GLContext/GLContextBackends.h"
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <link.h>
#include <string>
#include <vector>

namespace glcontext
{
namespace egl
{
    namespace
    {
        // Set only after eglInitialize succeeded, so a value other than EGL_NO_DISPLAY means a
        // display ready for use.
        EGLDisplay s_Display = EGL_NO_DISPLAY;

        // eglGetError answers for the last EGL call on this thread and resets the error, so this
        // has to run before any other EGL call, cleanup included. A mismatch reads
        // "eglCreateContext failed: EGL error 0x3009".
        std::string ErrorText(const char* what)
        {
            char text[96];
            snprintf(text, sizeof(text), "%s failed: EGL error 0x%04X", what, static_cast<unsigned>(eglGetError()));
            return text;
        }

        // Mesa's driver keeps what it sets up once per process in its own
        // statics. Unloaded by eglTerminate, those blocks lose their only
        // reference and leak checks report them, so the driver (and with it
        // the libraries it pulls in) stays loaded for the process.
        void KeepDriversLoaded()
        {
            std::vector<std::string> drivers;
            // The walk only gathers names; dlopen runs after it, so the loader's list is not
            // touched while it is being walked.
            dl_iterate_phdr(
                [](dl_phdr_info* info, size_t, void* found) {
                    if (info->dlpi_name != nullptr && strstr(info->dlpi_name, "/dri/") != nullptr)
                        static_cast<std::vector<std::string>*>(found)->push_back(info->dlpi_name);
                    // Zero lets the walk go on; another value would end it at the first library.
                    return 0;
                },
                &drivers);
            // RTLD_NOLOAD opens only what is already loaded and RTLD_NODELETE marks it to stay, so
            // the returned handle is not needed.
            for (const std::string& driver : drivers)
                dlopen(driver.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
        }

        // Without a window system the surfaceless platform still gives
        // pixel buffers; with one the default display does.
        bool OpenDisplay(std::string& error)
        {
            if (s_Display != EGL_NO_DISPLAY)
                return true;
            // Client extensions are asked for without a display; an EGL without that feature
            // answers null, hence the null test.
            const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
            EGLDisplay display = EGL_NO_DISPLAY;
            if (clientExtensions != nullptr && strstr(clientExtensions, "EGL_MESA_platform_surfaceless") != nullptr)
            {
                auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
                if (getPlatformDisplay != nullptr)
                    display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
            }
            // Also taken when the surfaceless platform is listed but yields no display.
            if (display == EGL_NO_DISPLAY)
                display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
            EGLint major = 0, minor = 0;
            if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor))
            {
                error = ErrorText("eglInitialize");
                return false;
            }
            // The driver is looked for among the loaded libraries, so this has to follow
            // eglInitialize, which loads it.
            KeepDriversLoaded();
            s_Display = display;
            return true;
        }
    }

    bool Create(Context& context, const Context* share, std::string& error)
    {
        if (!OpenDisplay(error))
            return false;
        // The bound API is kept per thread and starts as OpenGL ES, so each Create binds it;
        // eglCreateContext makes a context of the API bound here.
        if (!eglBindAPI(EGL_OPENGL_API))
        {
            error = ErrorText("eglBindAPI");
            return false;
        }
        const PixelFormat& format = context.format;
        // 1 to 16 bits ask for 5-6-5 colour; 0 (not given), 24 and 32 ask for 8 bits a channel.
        const bool lowColor = format.colorBits > 0 && format.colorBits <= 16;
        std::vector<EGLint> config = {
            EGL_SURFACE_TYPE, EGL_PBUFFER_BIT,
            EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
            EGL_RED_SIZE, lowColor ? 5 : 8,
            EGL_GREEN_SIZE, lowColor ? 6 : 8,
            EGL_BLUE_SIZE, lowColor ? 5 : 8,
            EGL_DEPTH_SIZE, format.depthBits,
            EGL_STENCIL_SIZE, format.stencilBits,
        };
        // Both must be positive: one sample buffer with 0 samples gets a configuration chosen
        // without regard to multisampling.
        if (format.sampleBuffers > 0 && format.samples > 0)
        {
            config.insert(config.end(), { EGL_SAMPLE_BUFFERS, 1, EGL_SAMPLES, format.samples });
        }
        // eglChooseConfig reads up to this entry, so it goes in after the optional sample entries.
        config.push_back(EGL_NONE);
        EGLConfig chosen = nullptr;
        EGLint count = 0;
        // Finding no match is a success for EGL, with a count of 0, so the count is tested as
        // well.
        if (!eglChooseConfig(s_Display, config.data(), &chosen, 1, &count) || count == 0)
        {
            error = count == 0 ? std::string("no EGL configuration matches the pixel format") : ErrorText("eglChooseConfig");
            return false;
        }
        const EGLint surfaceAttributes[] = { EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE };
        EGLSurface surface = eglCreatePbufferSurface(s_Display, chosen, surfaceAttributes);
        if (surface == EGL_NO_SURFACE)
        {
            error = ErrorText("eglCreatePbufferSurface");
            return false;
        }
        // Core: at least 3.2 (the driver answers its highest). Legacy: the
        // compatibility profile.
        const EGLint coreAttributes[] = {
            EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 2,
            EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE };
        const EGLint legacyAttributes[] = {
            EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT, EGL_NONE };
        EGLContext shareContext = share != nullptr ? static_cast<EGLContext>(share->eglContext) : EGL_NO_CONTEXT;
        EGLContext created = eglCreateContext(s_Display, chosen, shareContext, format.coreProfile ? coreAttributes : legacyAttributes);
        if (created == EGL_NO_CONTEXT)
        {
            // The text is taken before the surface is destroyed, as that call would replace the
            // EGL error.
            error = ErrorText("eglCreateContext");
            eglDestroySurface(s_Display, surface);
            return false;
        }
        // Stored last, so a failed Create leaves both handles null and nothing for the caller to
        // destroy.
        context.eglContext = created;
        context.eglSurface = surface;
        return true;
    }

    void Destroy(Context& context)
    {
        eglDestroyContext(s_Display, static_cast<EGLContext>(context.eglContext));
        eglDestroySurface(s_Display, static_cast<EGLSurface>(context.eglSurface));
    }

    void CloseDisplay()
    {
        if (s_Display == EGL_NO_DISPLAY)
            return;
        // eglTerminate puts off deleting what is still current, so the thread lets go of its
        // context first.
        eglMakeCurrent(s_Display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglTerminate(s_Display);
        eglReleaseThread();
        s_Display = EGL_NO_DISPLAY;
    }

    bool MakeCurrent(Context* context, std::string& error)
    {
        // Without a display nothing can be current: a release counts as done and a context is
        // refused.
        if (s_Display == EGL_NO_DISPLAY)
            return context == nullptr;
        EGLSurface surface = context != nullptr ? static_cast<EGLSurface>(context->eglSurface) : EGL_NO_SURFACE;
        EGLContext native = context != nullptr ? static_cast<EGLContext>(context->eglContext) : EGL_NO_CONTEXT;
        if (!eglMakeCurrent(s_Display, surface, surface, native))
        {
            error = ErrorText("eglMakeCurrent");
            return false;
        }
        return true;
    }

    // EGL applies the interval to the surface current on this thread, so the caller makes the
    // right context current first.
    bool SetSwapInterval(int interval)
    {
        return eglSwapInterval(s_Display, interval) == EGL_TRUE;
    }

    void Flush(Context& context)
    {
        // A pixel buffer has no front buffer: finishing its commands is all.
        (void)context;
        glFlush();
    }

    void* GetProcAddress(const char* name)
    {
        return reinterpret_cast<void*>(eglGetProcAddress(name));
    }
}
}
