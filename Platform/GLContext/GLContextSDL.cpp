/*
 * Makes OpenGL contexts through SDL, each drawing into a caller's window or a hidden one of its
 * own. To share objects, Create makes the share context current for a moment and then puts the
 * caller's back. MakeCurrent binds a context to the window its record names at that time, so a
 * window given to SetWindow is bound only by the next MakeCurrent. SDL video has to run before
 * Create; nothing here starts or stops it.
 */
#include "Platform/GLContext/GLContextBackends.h"
#include <SDL2/SDL.h>
#include <GL/gl.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace glcontext
{
namespace sdl
{
    namespace
    {
        // SDL keeps only the latest message, so this is called before further SDL calls can
        // replace it.
        std::string ErrorText(const char* what)
        {
            return std::string(what) + " failed: " + SDL_GetError();
        }

        void SetAttributes(const PixelFormat& format, bool share)
        {
            // The attributes are global to SDL and outlast the context they were set for, so each
            // creation starts from the defaults.
            SDL_GL_ResetAttributes();
            if (format.coreProfile)
            {
                SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
                SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
                SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 2);
            }
            else
            {
                SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
                // The version is a lower bound; a driver may answer with a higher compatible one.
                SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
                SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
            }
            // 16 bits give 5-6-5 without alpha; 0 and 32 give 8 bits for each channel, alpha
            // included.
            const bool lowColor = format.colorBits > 0 && format.colorBits <= 16;
            SDL_GL_SetAttribute(SDL_GL_RED_SIZE, lowColor ? 5 : 8);
            SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, lowColor ? 6 : 8);
            SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, lowColor ? 5 : 8);
            SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, lowColor ? 0 : 8);
            SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, format.depthBits);
            SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, format.stencilBits);
            SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, format.doubleBuffer ? 1 : 0);
            // Unless both are positive, both attributes go to 0, so samples without a sample
            // buffer ask for nothing.
            const bool multisample = format.sampleBuffers > 0 && format.samples > 0;
            SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, multisample ? 1 : 0);
            SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, multisample ? format.samples : 0);
            SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, share ? 1 : 0);
        }
    }

    bool IsVideoRunning()
    {
        // SDL can run without its video part, so that part is asked for by itself.
        return SDL_WasInit(SDL_INIT_VIDEO) != 0;
    }

    bool Create(Context& context, Context* share, void* window, std::string& error)
    {
        if (!IsVideoRunning())
        {
            error = "SDL video is not running";
            return false;
        }
        // A window passed in stays the caller's: ownsWindow remains false and Destroy leaves it
        // alone.
        SDL_Window* target = static_cast<SDL_Window*>(window);
        if (target == nullptr)
        {
            // The master and contexts without a window draw into a hidden one.
            target = SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
            if (target == nullptr)
            {
                error = ErrorText("SDL_CreateWindow");
                return false;
            }
            // Kept apart from window, which SetWindow may change, so Destroy still finds the
            // hidden window and SetWindow can return to it.
            context.ownsWindow = true;
            context.ownWindow = target;
        }
        context.window = target;

        // SDL shares with the context current while the new one is made,
        // and leaves the new one current: put the caller's back afterwards.
        SDL_Window* previousWindow = SDL_GL_GetCurrentWindow();
        // Null when nothing is current; the restore further down then just lets go of the new
        // context.
        SDL_GLContext previousContext = SDL_GL_GetCurrentContext();
        if (share != nullptr && SDL_GL_MakeCurrent(static_cast<SDL_Window*>(share->window), share->sdlContext) != 0)
        {
            // Taken before Destroy, whose SDL calls could replace the message.
            error = ErrorText("SDL_GL_MakeCurrent");
            Destroy(context);
            return false;
        }
        // Has to follow the switch to the share context, because the share attribute means
        // whichever context is current at creation.
        SetAttributes(context.format, share != nullptr);
        {
#if defined(__SANITIZE_ADDRESS__)
            // Mesa's driver keeps a few blocks of every context it makes
            // after the context is deleted: the leak check at exit would
            // report each window context a mode change replaced.
            __lsan::ScopedDisabler driverAllocations;
#endif
            context.sdlContext = SDL_GL_CreateContext(target);
        }
        // Only the message is saved here; the failure is dealt with once the caller's context is
        // back.
        if (context.sdlContext == nullptr)
            error = ErrorText("SDL_GL_CreateContext");
        // Windows and contexts made elsewhere in the process would otherwise inherit these
        // settings, sharing included.
        SDL_GL_ResetAttributes();
        SDL_GL_MakeCurrent(previousWindow, previousContext);
        if (context.sdlContext == nullptr)
        {
            Destroy(context);
            return false;
        }
        return true;
    }

    // Also serves a half-built context from Create, so each handle is tested. The context goes
    // before the hidden window it may draw into.
    void Destroy(Context& context)
    {
        if (context.sdlContext != nullptr)
            SDL_GL_DeleteContext(context.sdlContext);
        if (context.ownsWindow && context.ownWindow != nullptr)
            SDL_DestroyWindow(static_cast<SDL_Window*>(context.ownWindow));
        // With the handles cleared, a second call does nothing.
        context.sdlContext = nullptr;
        context.window = nullptr;
        context.ownWindow = nullptr;
    }

    bool MakeCurrent(Context* context, std::string& error)
    {
        SDL_Window* window = context != nullptr ? static_cast<SDL_Window*>(context->window) : SDL_GL_GetCurrentWindow();
        if (SDL_GL_MakeCurrent(window, context != nullptr ? context->sdlContext : nullptr) != 0)
        {
            error = ErrorText("SDL_GL_MakeCurrent");
            return false;
        }
        // SDL keeps the current window and context in thread-local data it
        // frees only on threads it made itself: a thread that lets its
        // context go frees it here, before it can end and leak it.
        if (context == nullptr)
            SDL_TLSCleanup();
        return true;
    }

    void SetWindow(Context& context, void* window)
    {
        // Null returns to the hidden window. A context made on a caller's window has none and
        // keeps the window it has.
        if (window == nullptr)
            window = context.ownWindow != nullptr ? context.ownWindow : context.window;
        context.window = window;
    }

    bool SetSwapInterval(int interval)
    {
        // Acts on the context current on this thread; SDL answers 0 for success and -1 where the
        // interval is not supported.
        return SDL_GL_SetSwapInterval(interval) == 0;
    }

    void Flush(Context& context)
    {
        // Without a back buffer there is nothing to swap, so sending the pending commands is
        // enough.
        if (context.format.doubleBuffer)
            SDL_GL_SwapWindow(static_cast<SDL_Window*>(context.window));
        else
            glFlush();
    }

    void* GetProcAddress(const char* name)
    {
        return SDL_GL_GetProcAddress(name);
    }
}
}
