/*
 * Keeps track of one master context, one main context and a set of live ones, and moves rendering
 * between them. A switch first submits the outgoing context's work, then changes the native
 * current context and finally tells the device, which is why the activation functions are layered:
 * the inner one changes GL, the outer one adds timer queries and notification. Presentation
 * throttles the CPU with fences stored in each record, and destruction removes those fences and
 * the set entry before freeing the record. The main handle may equal the master handle, so code
 * that destroys either one compares the two first.
 */
#include "Runtime/GfxDevice/opengl/GraphicsContextGL.h"
#include "Platform/GLContext/GLContextLayer.h"
#include "PlatformDependent/OSX/GLContextOSX.h"
#include "Runtime/GfxDevice/BackBufferDepthFormat.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/opengl/BackBufferDepthFormatGL.h"
#include "Runtime/GfxDevice/opengl/LegacyGL.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Threads/CurrentThread.h"
#include "Runtime/Utilities/LogAssert.h"
#include <GL/glew.h>
#include <string>

GfxDeviceLevelGL g_RequestedGLLevel = kGfxLevelCore21;

namespace
{
    // The record behind this handle is freed in CleanupMasterContext; DestroyContextGL refuses it.
    GraphicsContextHandle gMasterGraphicsContext;
    // May hold the same record as the master, in which case it must not be freed through this
    // handle.
    GraphicsContextHandle gMainGraphicsContext;
    GfxDeviceLevelGL s_MasterContextDeviceLevel = kGfxLevelUninitialized;

    bool IsCoreRenderer(GfxDeviceRenderer renderer)
    {
        return renderer == kGfxRendererOpenGLES20 || renderer == kGfxRendererOpenGLES3x || renderer == kGfxRendererOpenGLCore;
    }

    // A core device is present only when the real device is one.
    bool HasCoreDevice()
    {
        GfxDevice* real = IsGfxDevice() ? GetUncheckedRealGfxDevice() : nullptr;
        return real != nullptr && IsCoreRenderer(real->GetRenderer());
    }

    bool HasAppleFence()
    {
        // Both halves are needed: the capability flag can be set while GLEW has not filled the
        // entry point, and calling a null pointer would crash.
        return GetGraphicsCaps().hasFenceSync && glGenFencesAPPLE != nullptr;
    }

    // Holds device ownership for a block. A thread that already owns the device leaves m_Device
    // null, so an inner scope, such as DestroyContextGL called from DestroyMainContextGL, does not
    // release the ownership its caller still needs.
    class ScopedDeviceOwnership
    {
    public:
        ScopedDeviceOwnership() : m_Device(!IsRealGfxDeviceThreadOwner() && IsGfxDevice() ? GetGfxDevice() : nullptr)
        {
            if (m_Device != nullptr)
                m_Device->AcquireThreadOwnership();
        }
        ~ScopedDeviceOwnership()
        {
            if (m_Device != nullptr)
                m_Device->ReleaseThreadOwnership();
        }
        ScopedDeviceOwnership(const ScopedDeviceOwnership&) = delete;
        ScopedDeviceOwnership& operator=(const ScopedDeviceOwnership&) = delete;

    private:
        GfxDevice* m_Device;
    };

    // Frames the device lets the CPU run ahead of the GPU; without a device
    // the driver decides.
    int MaxQueuedPresents()
    {
        return IsGfxDevice() ? GetUncheckedRealGfxDevice()->GetMaxBufferedFrames() : 0;
    }

    void DeletePresentObjects(GraphicsContextGL& record)
    {
        // Cleared before the early return because this queue is the one used when Apple fences are
        // absent.
        record.presentFences.Clear();
        if (!HasAppleFence())
            return;
        if (record.presentSync != nullptr)
            legacyGL::DeleteSync(record.presentSync);
        if (record.fenceValid)
            glDeleteFencesAPPLE(1, &record.fence);
        // The reset makes the next present take the generate branch again instead of waiting on a
        // deleted name.
        record.presentSync = nullptr;
        record.fence = 0;
        record.fenceValid = false;
    }
}

GfxDeviceLevelGL GetRequestedDeviceLevel()
{
    // A forced level wins over the device's request; kGfxLevelUninitialized in g_ForcedGLLevel
    // means nothing is forced.
    return g_ForcedGLLevel != kGfxLevelUninitialized ? g_ForcedGLLevel : g_RequestedGLLevel;
}

void SetMasterContextLevel(GfxDeviceLevelGL level)
{
    s_MasterContextDeviceLevel = level;
}

GfxDeviceLevelGL GetMasterContextLevel()
{
    return s_MasterContextDeviceLevel;
}

GraphicsContextHandle GetMasterGraphicsContext()
{
    // The master is made on first use. If that fails the handle stays null, so the next call tries
    // again.
    if (!gMasterGraphicsContext.IsValid())
        MakeMasterGLContext(GetRequestedDeviceLevel());
    return gMasterGraphicsContext;
}

void AssignMasterGraphicsContextGL(GraphicsContextHandle context)
{
    // Replaces the handle without freeing or unregistering an earlier master. A null context
    // clears the handle and registers nothing.
    gMasterGraphicsContext = context;
    RegisterGraphicsContextGL(context);
}

bool IsMasterGraphicsContextValid()
{
    return gMasterGraphicsContext.IsValid();
}

GraphicsContextHandle GetMainGraphicsContext()
{
    return gMainGraphicsContext;
}

void SetMainGraphicsContext(GraphicsContextHandle context)
{
    gMainGraphicsContext = context;
}

GraphicsContextSet& GetGLContexts()
{
    // Allocated on first use and never deleted, so the set outlives static destructors that may
    // still reach it at exit.
    static GraphicsContextSet* contexts = new GraphicsContextSet();
    return *contexts;
}

void RegisterGraphicsContextGL(GraphicsContextHandle context)
{
    // The set orders records by reading their native context, so a null record must not enter it.
    // A second record with the same native pointer is not inserted.
    if (context.IsValid())
        GetGLContexts().insert(context.object);
}

namespace gl
{
    void* GetCurrentContext()
    {
        return glcontext::GetCurrentContext();
    }
}

GraphicsContextGL GetCurrentGraphicsContext()
{
    // A by-value snapshot with only the native pointer filled in. It is not in the live set and
    // carries no fences, so it suits comparisons rather than presentation.
    GraphicsContextGL record = {};
    record.context = gl::GetCurrentContext();
    return record;
}

bool ActivateGraphicsContextGL(GraphicsContextHandle context, int flags)
{
    const bool core = HasCoreDevice();
    // Also true when there is no device at all, which is why the device pointer is checked again
    // further down.
    const bool legacy = !core;
    // Pending commands belong to the context that is current now, so they are submitted before the
    // switch. With no current context there is nothing to flush, and GL calls would have no
    // target.
    if (!(flags & kActivateSkipFlush) && glcontext::GetCurrentContext() != nullptr)
    {
        const auto submitCoreDevice = gGraphicsContextGLHooks.Get().submitCoreDevice;
        if (core && submitCoreDevice != nullptr)
            submitCoreDevice(false);
        else
            glFlush();
    }
    std::string error;
    if (!glcontext::MakeCurrent(context.IsValid() ? static_cast<glcontext::Context*>(context->context) : nullptr, error))
        printf_console("GLContext: CGLSetCurrentContext() failed: %s\n", error.c_str());
    GfxDevice* real = IsGfxDevice() ? GetUncheckedRealGfxDevice() : nullptr;
    // What the legacy device remembers describes the previous context. Flags 0 drop both state and
    // bindings; flags 2, as DestroyMainContextGL passes, invalidate the state but skip the
    // unbinding.
    if (legacy && real != nullptr)
    {
        if (!(flags & kActivateKeepDeviceState))
            real->InvalidateState();
        if (!(flags & kActivateKeepDeviceObjects))
            real->UnbindObjects();
    }
    return true;
}

bool ActivateGraphicsContext(GraphicsContextHandle context, bool skipDeviceNotify, int flags)
{
    AssertMsg(context.IsValid(), "ActivateGraphicsContext needs a live context");
    if (!context.IsValid())
        return false;
    const bool hasDevice = IsGfxDevice();
    if (CurrentThread::IsMainThread() && hasDevice)
    {
        GfxDevice* device = GetGfxDevice();
        device->AcquireThreadOwnership();
        // Timer queries are ended while the old context is still current and begun again once the
        // new one is, so no measurement spans the switch.
        device->EndTimerQueries();
        ActivateGraphicsContextGL(context, flags);
        RecordBackBufferDepthFormatGL();
        device->BeginTimerQueries();
        device->ReleaseThreadOwnership();
    }
    else
    {
        ActivateGraphicsContextGL(context, flags);
        RecordBackBufferDepthFormatGL();
    }

    if (!skipDeviceNotify && hasDevice)
    {
        GfxDevice* device = CurrentThread::IsMainThread() ? GetGfxDevice() : GetRealGfxDevice();
        // The choice follows the real device's renderer, because the device returned on the main
        // thread may be a different object in front of it.
        const GfxDeviceRenderer renderer = GetUncheckedRealGfxDevice() != nullptr ? GetUncheckedRealGfxDevice()->GetRenderer() : device->GetRenderer();
        // The two device kinds expect different pointers: the legacy one gets the registry record,
        // the core ones the native context inside it.
        if (renderer == kGfxRendererOpenGL)
            device->SetActiveContext(context.object);
        else if (IsCoreRenderer(renderer))
            device->SetActiveContext(context->context);
    }
    return true;
}

bool ActivateMasterContextGL()
{
    GraphicsContextHandle master = GetMasterGraphicsContext();
    if (!master.IsValid())
    {
        ErrorString("!ctx.IsValid()");
        return true;
    }
    return ActivateGraphicsContext(master, false, 0);
}

bool ActivateMainContextGL()
{
    if (!gMainGraphicsContext.IsValid())
        return false;
    return ActivateGraphicsContext(gMainGraphicsContext, false, 0);
}

void PresentContextGL(GraphicsContextHandle context)
{
    ScopedDeviceOwnership ownership;
    if (!context.IsValid())
        return;
    if (HasAppleFence())
    {
        // Each present waits for the GPU to finish what came before the previous one.
        if (context->fenceValid)
            glFinishFenceAPPLE(context->fence);
        else
        {
            // The fence name is generated once and then reused: the first present generates and
            // sets it, later ones finish it and set it again.
            glGenFencesAPPLE(1, &context->fence);
            context->fenceValid = true;
        }
        glSetFenceAPPLE(context->fence);
    }
    glcontext::Context* native = static_cast<glcontext::Context*>(context->context);
    const GraphicsContextHooksGL& hooks = gGraphicsContextGLHooks.Get();
    if (HasCoreDevice())
    {
        if (hooks.preBlit != nullptr)
            hooks.preBlit();
        glcontext::FlushDrawable(native);
        if (hooks.advanceCoreDeviceFrame != nullptr)
            hooks.advanceCoreDeviceFrame();
    }
    else
    {
        // The binding is read before the hook runs and restored after the flush, so the caller's
        // framebuffer survives whatever the hook binds.
        int framebuffer = 0;
        legacyGL::GetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &framebuffer);
        if (hooks.preBlit != nullptr)
            hooks.preBlit();
        glcontext::FlushDrawable(native);
        // Without the extension the pointer is null and the wrapper would call it unchecked.
        if (glBindFramebufferEXT != nullptr)
            legacyGL::BindFramebufferEXT(GL_FRAMEBUFFER_EXT, static_cast<unsigned>(framebuffer));
    }
    if (!HasAppleFence())
        context->presentFences.AfterPresent(MaxQueuedPresents());
}

void CleanupPresentSync(GraphicsContextHandle context)
{
    if (context.IsValid())
        DeletePresentObjects(*context.object);
}

void DestroyContextGL(GraphicsContextHandle& context)
{
    ScopedDeviceOwnership ownership;
    // The getter runs before the validity test, so a missing master is made here and the main
    // handle below has something to fall back on.
    if (GetMasterGraphicsContext() == context && context.IsValid())
    {
        // The master lives until the device goes; its handle stays valid.
        ErrorString("GetMasterGraphicsContext () == contextHandle");
        return;
    }
    if (!context.IsValid())
        return;
    if (context == gMainGraphicsContext)
        gMainGraphicsContext = gMasterGraphicsContext;
    // Must come before the record is deleted or its native pointer changes, since the set's
    // ordering reads that pointer to find the entry.
    GetGLContexts().erase(context.object);
    DeletePresentObjects(*context.object);
    std::string error;
    if (context->context != nullptr)
        glcontext::DestroyContext(static_cast<glcontext::Context*>(context->context), error);
    delete context.object;
    // Only the caller's handle becomes null; other copies of it still point at the freed record.
    context = GraphicsContextHandle();
}

void DestroyMainContextGL()
{
    ScopedDeviceOwnership ownership;
    GraphicsContextHandle master = GetMasterGraphicsContext();
    if (!gMainGraphicsContext.IsValid())
    {
        gMainGraphicsContext = master;
        return;
    }
    if (gMainGraphicsContext == master)
        return;
    // The old context's work is completed, not just submitted, before the context is destroyed.
    const auto submitCoreDevice = gGraphicsContextGLHooks.Get().submitCoreDevice;
    if (HasCoreDevice() && submitCoreDevice != nullptr)
        submitCoreDevice(true);
    else
        glFinish();
    if (master.IsValid())
        ActivateGraphicsContext(master, false, kActivateKeepDeviceObjects);
    // The copy is essential. DestroyContextGL takes a reference and redirects gMainGraphicsContext
    // to the master, so passing the global itself would turn its argument into the master halfway
    // through and delete that record.
    GraphicsContextHandle old = gMainGraphicsContext;
    DestroyContextGL(old);
    gMainGraphicsContext = master;
}

int CleanupMasterContext()
{
    ScopedDeviceOwnership ownership;
    if (!gMasterGraphicsContext.IsValid())
        return 0;
    GraphicsContextGL* master = gMasterGraphicsContext.object;
    GetGLContexts().erase(master);
    // When the master doubles as main, both handles point at the record about to be freed.
    if (gMainGraphicsContext == gMasterGraphicsContext)
        gMainGraphicsContext = GraphicsContextHandle();
    CleanupMasterContextOSX(master);
    delete master;
    // A null handle makes a repeated call return 0 and lets GetMasterGraphicsContext make a new
    // master later.
    gMasterGraphicsContext = GraphicsContextHandle();
    // No context draws anywhere now; the next device starts as the first did.
    SetBackBufferDepthFormat(kDepthFormat24);
    return 1;
}

// Constant initialisation means the slot is ready before any dynamic initialiser in another source
// file could install a hook.
constinit HookSlot<GraphicsContextHooksGL> gGraphicsContextGLHooks;
