#pragma once
// The process's OpenGL contexts: the hidden master every context shares its
// objects with, the main context the game window presents, the set of live
// contexts, activation with the device notifications, presentation and
// destruction. The globals are unguarded: the main thread writes them while
// it owns the device (or while no render thread exists).
#include "Runtime/Core/Hook.h"
#include "Runtime/GfxDevice/opengl/PresentFenceQueueGL.h"
#include "Runtime/GfxDevice/opengles/GraphicsCapsGLES.h"
#include <cstdint>
#include <set>

struct __GLsync;

struct GraphicsContextGL
{
    // The context layer's handle (glcontext::Context*).
    void* context;
    __GLsync* presentSync;
    uint32_t fence;
    bool fenceValid;
    // Without Apple fences: the fences of the presents the CPU runs ahead of.
    PresentFenceQueueGL presentFences;
};

// A handle of a heap GraphicsContextGL; null means no context.
struct GraphicsContextHandle
{
    GraphicsContextGL* object = nullptr;

    GraphicsContextHandle() = default;
    explicit GraphicsContextHandle(GraphicsContextGL* record) : object(record) {}
    bool IsValid() const { return object != nullptr; }
    GraphicsContextGL* operator->() const { return object; }
    bool operator==(const GraphicsContextHandle& other) const { return object == other.object; }
    bool operator!=(const GraphicsContextHandle& other) const { return object != other.object; }
};

struct GraphicsContextByNativeContext
{
    bool operator()(const GraphicsContextGL* a, const GraphicsContextGL* b) const { return a->context < b->context; }
};
typedef std::set<GraphicsContextGL*, GraphicsContextByNativeContext> GraphicsContextSet;

// The level the current device asks for (5 for the legacy device) and the
// level forced from the command line (0 when not forced).
extern GfxDeviceLevelGL g_RequestedGLLevel;
extern GfxDeviceLevelGL g_ForcedGLLevel;

GfxDeviceLevelGL GetRequestedDeviceLevel();
void SetMasterContextLevel(GfxDeviceLevelGL level);
GfxDeviceLevelGL GetMasterContextLevel();

// Makes the master first when none exists (possibly still null after).
GraphicsContextHandle GetMasterGraphicsContext();
void AssignMasterGraphicsContextGL(GraphicsContextHandle context);
bool IsMasterGraphicsContextValid();
GraphicsContextHandle GetMainGraphicsContext();
void SetMainGraphicsContext(GraphicsContextHandle context);
GraphicsContextSet& GetGLContexts();
// Adds a context made outside the master path to the live set.
void RegisterGraphicsContextGL(GraphicsContextHandle context);

namespace gl
{
    void* GetCurrentContext();
}
GraphicsContextGL GetCurrentGraphicsContext();

enum
{
    kActivateKeepDeviceState = 1,
    kActivateKeepDeviceObjects = 2,
    kActivateSkipFlush = 4,
};
bool ActivateGraphicsContext(GraphicsContextHandle context, bool skipDeviceNotify, int flags);
bool ActivateGraphicsContextGL(GraphicsContextHandle context, int flags);
bool ActivateMasterContextGL();
bool ActivateMainContextGL();

void PresentContextGL(GraphicsContextHandle context);
void DestroyContextGL(GraphicsContextHandle& context);
void DestroyMainContextGL();
int CleanupMasterContext();
void CleanupPresentSync(GraphicsContextHandle context);

// What the OpenGL core device and the screen manager add to activation and
// presentation; both install their part when they exist.
struct GraphicsContextHooksGL
{
    // Submits the core device's pending work, waiting for it when asked.
    void (*submitCoreDevice)(bool wait) = nullptr;
    void (*advanceCoreDeviceFrame)() = nullptr;
    // The screen manager's preparation of the window framebuffer.
    void (*preBlit)() = nullptr;
};
extern HookSlot<GraphicsContextHooksGL> gGraphicsContextGLHooks;
