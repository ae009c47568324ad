/*
 * Builds zero-terminated attribute lists, turns them into native contexts through the glcontext
 * layer, and keeps the main context pointed at the current window. Window contexts take the master
 * as their share partner, while the master itself is made without a partner or a window. The
 * selected display, the software-renderer flag and the window pointer are shared state, read when
 * a context is made, so they must be set beforehand. Once running, each present is followed by a
 * check whether the main context has to move to another window.
 */
#include "PlatformDependent/OSX/GLContextOSX.h"
#include "Runtime/GfxDevice/opengl/BackBufferDepthFormatGL.h"
#include "Platform/GLContext/GLContextLayer.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Utilities/LogAssert.h"
#include <GL/glew.h>
#include <atomic>
#include <new>
#include <string>

unsigned int gSelectedDisplay = 0;
bool g_ForceGLRefDevice = false;

namespace
{
    const unsigned int kMainDisplayID = 1;
    // Set by the window's owner on the main thread, read on the render thread.
    std::atomic<void*> s_ContextWindow{nullptr};

    // The default choice ignores the buffer sizes. A request for 1 sample becomes 0, since a
    // single sample is no multisampling, and 4 stays 4.
    int LeastChooseFSAALevel(int, int, int, int, int, int samples)
    {
        if (!GetGraphicsCaps().supportsMultiSampling)
            return 0;
        return samples > 1 ? samples : 0;
    }

    // Borrows the device's thread ownership when the calling thread lacks it.
    class ScopedDeviceOwnership
    {
    public:
        // Takes ownership only when the calling thread is not already the owner, and remembers the
        // device only in that case. A null m_Device therefore means there is nothing to give back.
        ScopedDeviceOwnership() : m_Device(!IsRealGfxDeviceThreadOwner() ? GetGfxDevice() : nullptr)
        {
            if (m_Device != nullptr)
                m_Device->AcquireThreadOwnership();
        }
        ~ScopedDeviceOwnership() { Release(); }
        void Release()
        {
            if (m_Device != nullptr)
                m_Device->ReleaseThreadOwnership();
            // Clearing the pointer makes a second Release do nothing, so the destructor may run
            // after an explicit call without releasing twice.
            m_Device = nullptr;
        }
        ScopedDeviceOwnership(const ScopedDeviceOwnership&) = delete;
        ScopedDeviceOwnership& operator=(const ScopedDeviceOwnership&) = delete;

    private:
        GfxDevice* m_Device;
    };

    int QualityAntiAliasing()
    {
        QualitySettings* settings = GetQualitySettingsPtr();
        return settings != nullptr ? settings->GetCurrent().antiAliasing : 0;
    }

    // The fixed message goes to the error log and the varying reason only to the console, so a
    // test can expect the logged text word for word.
    void ReportContextError(const char* message, const std::string& reason)
    {
        DebugStringToFile(message, 0, "PlatformDependent/OSX/GLContextOSX", __LINE__, kLogModeError);
        printf_console("%s\n", reason.c_str());
    }

    // Returns null after reporting either failure, so callers only test the pointer. A pbuffer
    // format gets no window even when one is set, because it draws off screen.
    glcontext::Context* CreateFromAttributes(const int* attribs, glcontext::Context* share, void* window)
    {
        glcontext::PixelFormat format;
        std::string error;
        if (!glcontext::TranslatePixelAttributes(attribs, format, error))
        {
            ReportContextError("Unable to create OpenGL context format.", error);
            return nullptr;
        }
        glcontext::Context* context = glcontext::CreateContext(format, share, format.pbuffer ? nullptr : window, error);
        if (context == nullptr)
            ReportContextError("Unable to create OpenGL context.", error);
        return context;
    }
}

// constinit has the slot filled before any dynamic initialiser runs, so start-up code can read or
// replace the hook whatever the order of static construction.
constinit HookSlot<ChooseFSAALevelFunc> gChooseFSAALevelHook(&LeastChooseFSAALevel);

uint32_t DisplayIDToOpenGLDisplayMask(unsigned int display)
{
    // Display 1 gives 1, display 3 gives 4 and display 32 the top bit. IDs outside 1 to 32 give 0,
    // because shifting a 32-bit value by 32 or more is undefined.
    return display >= 1 && display <= 32 ? 1u << (display - 1) : 0u;
}

void GeneratePixelAttributes(int colorBits, int depthBits, int stencilBits, int* attribs, GfxDeviceLevelGL level,
                             bool doubleBuffer, bool fullscreen, int samples, bool pbuffer)
{
    int count = 0;
    attribs[count++] = glcontext::kAttribProfile;
    // Only the 2.1 level asks for the legacy profile; every other level asks for the same core
    // profile, whatever its exact version.
    attribs[count++] = level == kGfxLevelCore21 ? glcontext::kProfileLegacy : glcontext::kProfileCore32;
    if (fullscreen)
    {
        attribs[count++] = glcontext::kAttribDisplayMask;
        // A selection of 0 is replaced by the main display's ID, since 0 itself would give an
        // empty mask.
        attribs[count++] = static_cast<int>(DisplayIDToOpenGLDisplayMask(gSelectedDisplay != 0 ? gSelectedDisplay : kMainDisplayID));
        attribs[count++] = glcontext::kAttribFullScreen;
    }
    attribs[count++] = glcontext::kAttribColorSize;
    attribs[count++] = colorBits;
    // A size of 0 leaves out the name as well as the value. A 0 written as a value could be taken
    // for the end of the list.
    if (depthBits != 0)
    {
        attribs[count++] = glcontext::kAttribDepthSize;
        attribs[count++] = depthBits;
    }
    if (stencilBits != 0)
    {
        attribs[count++] = glcontext::kAttribStencilSize;
        attribs[count++] = stencilBits;
    }
    if (doubleBuffer)
        attribs[count++] = glcontext::kAttribDoubleBuffer;
    if (g_ForceGLRefDevice)
    {
        attribs[count++] = glcontext::kAttribRendererID;
        attribs[count++] = glcontext::kSoftwareRendererID;
    }
    else
        attribs[count++] = glcontext::kAttribNoRecovery;
    if (pbuffer)
        attribs[count++] = glcontext::kAttribPBuffer;
    if (samples != 0)
    {
        attribs[count++] = glcontext::kAttribSampleBuffers;
        attribs[count++] = 1;
        attribs[count++] = glcontext::kAttribSamples;
        attribs[count++] = samples;
    }
    // The longest list is full screen, double buffered, multisampled, with depth, stencil, pbuffer
    // and the forced renderer: 19 entries, and this 0 makes 20. That is exactly
    // kMaxPixelAttributes, so another attribute needs a larger array.
    attribs[count] = 0;
}

void GenerateMasterPixelAttributes(int* attribs, GfxDeviceLevelGL level)
{
    int count = 0;
    attribs[count++] = glcontext::kAttribProfile;
    attribs[count++] = level == kGfxLevelCore21 ? glcontext::kProfileLegacy : glcontext::kProfileCore32;
    attribs[count++] = glcontext::kAttribColorSize;
    attribs[count++] = 8;
    attribs[count++] = glcontext::kAttribDepthSize;
    attribs[count++] = 24;
    attribs[count++] = glcontext::kAttribDoubleBuffer;
    if (g_ForceGLRefDevice)
    {
        attribs[count++] = glcontext::kAttribRendererID;
        attribs[count++] = glcontext::kSoftwareRendererID;
    }
    else
        attribs[count++] = glcontext::kAttribNoRecovery;
    attribs[count] = 0;
}

GraphicsContextGL MakeNewContextGL(GfxDeviceLevelGL level, int width, int height, int fullscreen, bool doubleBuffer,
                                   bool pbuffer, bool lowColor, DepthBufferFormat depthFormat, int* samples, bool)
{
    // Declared first, so ownership is held through the capability query, the creation and the
    // activation below, and is given back on every return path.
    ScopedDeviceOwnership ownership;

    int colorBits = 32, depthBits = 24, stencilBits = 8, depthBytes = 4;
    // Tested before the depth format, so low colour gets 16-bit depth without stencil even when
    // the format asks for none. The byte count has to follow the bits, as the sample chooser
    // receives it.
    if (lowColor)
    {
        colorBits = 16;
        depthBits = 16;
        stencilBits = 0;
        depthBytes = 2;
    }
    else if (depthFormat == 0)
    {
        depthBits = stencilBits = depthBytes = 0;
    }
    else if (depthFormat == 1)
    {
        depthBits = 16;
        stencilBits = 0;
        depthBytes = 2;
    }

    int sampleCount = 0;
    if (samples != nullptr)
    {
        // The caller's value is overwritten in two steps: a negative request becomes the quality
        // level's count, then the hook's answer replaces it. This happens before creation, so the
        // count is written back even if no context results. A null pointer means no multisampling.
        if (*samples < 0)
            *samples = QualityAntiAliasing();
        *samples = gChooseFSAALevelHook.Get()(width, height, colorBits / 8, 4, depthBytes, *samples);
        sampleCount = *samples;
    }

    GraphicsContextGL result = {};
    int attribs[kMaxPixelAttributes];
    GeneratePixelAttributes(colorBits, depthBits, stencilBits, attribs, level, doubleBuffer, fullscreen != 0, sampleCount, pbuffer);

    GraphicsContextHandle master = GetMasterGraphicsContext();
    glcontext::Context* share = master.IsValid() ? static_cast<glcontext::Context*>(master->context) : nullptr;
    glcontext::Context* created = CreateFromAttributes(attribs, share, s_ContextWindow.load());
    // The record is still all zero here, so a null context is the caller's sign of failure.
    if (created == nullptr)
        return result;
    result.context = created;

    // A new context starts with swap interval 0, set while it is current.
    glcontext::Context* previous = glcontext::GetCurrentContext();
    GraphicsContextGL* record = &result;
    ActivateGraphicsContextGL(GraphicsContextHandle(record), kActivateKeepDeviceState | kActivateKeepDeviceObjects);
    glcontext::SetSwapInterval(created, 0);
    std::string error;
    // Puts back whatever was current before the activation. If that was nothing, the thread is
    // left without a current context.
    glcontext::MakeCurrent(previous, error);
    return result;
}

GraphicsContextGL* MakeNewContext(GfxDeviceLevelGL level, int width, int height, int fullscreen, bool doubleBuffer,
                                  bool pbuffer, DepthBufferFormat depthFormat, int* samples, bool unused)
{
    GraphicsContextGL* record = new (std::nothrow) GraphicsContextGL();
    if (record == nullptr)
        return nullptr;
    *record = MakeNewContextGL(level, width, height, fullscreen, doubleBuffer, pbuffer, false, depthFormat, samples, unused);
    // A failed record is deleted before it is registered, so the registry receives only records
    // that hold a context.
    if (record->context == nullptr)
    {
        delete record;
        return nullptr;
    }
    RegisterGraphicsContextGL(GraphicsContextHandle(record));
    return record;
}

void MakeMasterGLContext(GfxDeviceLevelGL level)
{
    GraphicsContextGL* record = new (std::nothrow) GraphicsContextGL();
    if (record == nullptr)
        return;
    int attribs[kMaxPixelAttributes];
    {
        // This inner scope ends before the context is made, so borrowed ownership covers only the
        // building of the list.
        ScopedDeviceOwnership ownership;
        GenerateMasterPixelAttributes(attribs, level);
    }
    glcontext::Context* created = CreateFromAttributes(attribs, nullptr, nullptr);
    if (created == nullptr)
    {
        delete record;
        return;
    }
    record->context = created;
    // Reached only with a live context. On each failure above, the master is left unassigned and
    // the record is freed.
    AssignMasterGraphicsContextGL(GraphicsContextHandle(record));
}

void CleanupMasterContextOSX(GraphicsContextGL* context)
{
    if (context == nullptr || context->context == nullptr)
        return;
    // Pending commands are flushed while a context is still current; after that it is detached
    // from this thread, so that it is not destroyed while in use here.
    glFlush();
    std::string error;
    glcontext::MakeCurrent(nullptr, error);
    if (!glcontext::DestroyContext(static_cast<glcontext::Context*>(context->context), error))
        printf_console("CGLDestroyContext failed: %s!\n", error.c_str());
    // The record outlives its context. The null makes a second cleanup return at the top instead
    // of destroying the same context again.
    context->context = nullptr;
}

void SetSyncToVBL(GraphicsContextHandle context, int interval)
{
    if (!context.IsValid() || context->context == nullptr)
        return;
    ScopedDeviceOwnership ownership;
    const int maximum = GetGraphicsCaps().maxVSyncCount;
    glcontext::Context* glContext = static_cast<glcontext::Context*>(context->context);
    // With a maximum of 4, a request for 7 becomes 4 and a request for 1 stays 1.
    const int wanted = interval < maximum ? interval : maximum;
    glcontext::SetSwapInterval(glContext, wanted);
    // A driver that keeps no vertical sync leaves the frames to the
    // frame-rate wait, which paces them only when the device says so.
    if (wanted > 0 && glcontext::SwapIntervalRefused(glContext))
    {
        // With the maximum at 0, later positive requests are clamped to 0, so they neither ask the
        // driver again nor repeat the message.
        GetGraphicsCaps().maxVSyncCount = 0;
        printf_console("The OpenGL driver refused the swap interval %d, so it keeps no vertical sync: the frames are "
                       "paced to the target frame rate\n",
                       wanted);
    }
}

void SetDisplayID(unsigned int display)
{
    gSelectedDisplay = display;
}

void SetContextWindowGL(void* sdlWindow)
{
    s_ContextWindow = sdlWindow;
}

bool ContextGLES::Create(int)
{
    return true;
}

bool ContextGLES::IsValid()
{
    return IsMasterGraphicsContextValid();
}

void ContextGLES::Destroy()
{
    CleanupMasterContext();
}

// Always clears the flag and reports success: a lost device is not a state this context knows.
bool ContextGLES::HandleInvalidState(bool* deviceLost)
{
    if (deviceLost != nullptr)
        *deviceLost = false;
    return true;
}

bool ContextGLES::Acquire()
{
    // In direct mode the context does not change threads, so Acquire and Release leave it alone.
    // In the other modes Acquire makes the main context current on the calling thread, and Release
    // detaches it so another thread can take it.
    if (GetGfxThreadingMode() == kGfxThreadingModeDirect)
        return true;
    GraphicsContextHandle main = GetMainGraphicsContext();
    if (!main.IsValid())
        return false;
    std::string error;
    return glcontext::MakeCurrent(static_cast<glcontext::Context*>(main->context), error);
}

void ContextGLES::Release()
{
    if (GetGfxThreadingMode() == kGfxThreadingModeDirect)
        return;
    std::string error;
    glcontext::MakeCurrent(nullptr, error);
}

bool BindContextWindowGL(GraphicsContextHandle context)
{
    glcontext::Context* native = context.IsValid() ? static_cast<glcontext::Context*>(context->context) : nullptr;
    return native != nullptr && glcontext::SetContextWindow(native, s_ContextWindow.load());
}

void FollowContextWindowGL()
{
    // A main context that was not bound when it became the main one (the
    // master, say) draws into the window from the next frame on, and back
    // into its own once the window is gone.
    GraphicsContextHandle main = GetMainGraphicsContext();
    // False also covers an unchanged window, so most presents end here without the cost of making
    // the context current again.
    if (!BindContextWindowGL(main))
        return;
    glcontext::Context* context = static_cast<glcontext::Context*>(main->context);
    std::string error;
    // The context is made current again so that drawing goes to the new target. The depth format
    // is recorded only after that succeeds, as the new back buffer may differ from the old one.
    if (!glcontext::MakeCurrent(context, error))
        printf_console("Drawing into the window failed: %s\n", error.c_str());
    else
        RecordBackBufferDepthFormatGL();
}

void ContextGLES::Present()
{
    // The finished frame is presented first, to the window it was drawn for; only then may the
    // context move to another one.
    PresentContextGL(GetMainGraphicsContext());
    FollowContextWindowGL();
}

namespace gles
{
    void* GetProcAddress(const char* name)
    {
        return glcontext::GetProcAddress(name);
    }

    void* GetProcAddress_core(const char* name)
    {
        return GetProcAddress(name);
    }
}
