#pragma once
// What the window shell asks of the graphics device on a mode change: GL
// contexts for the new mode, the main context, the screen's parameters,
// and the off-screen buffers of a full screen rendered smaller than the
// display. The shell reaches it only through gShellGfxDeviceHook; null
// means no device, and the shell then leaves the device alone. The player
// installs one over its OpenGL device; tests install a recording.
#include "Runtime/Core/Hook.h"

enum ShellRenderer
{
    kShellRendererLegacyGL = 0,
    kShellRendererGLCore = 17,
    kShellRendererMetal = 16
};

struct ShellGLContext
{
    ShellGLContext(int contextID, int contextWidth, int contextHeight, bool attached, int samples)
        : id(contextID), width(contextWidth), height(contextHeight), attachedToDisplay(attached), antiAliasing(samples)
    {
    }

    int id = 0;
    int width = 0;
    int height = 0;
    bool attachedToDisplay = false;
    // The sample count actually requested.
    int antiAliasing = 0;
    int swapInterval = 0;
    // The device's own record of the context; null in a recording.
    void* platformContext = nullptr;
};

class ShellGfxDevice
{
public:
    virtual ~ShellGfxDevice() = default;

    virtual bool IsOpenGL() const = 0;
    virtual bool IsLegacyGL() const = 0;
    virtual bool SupportsMultisample() const = 0;
    // The sample count of the current framebuffer.
    virtual int GetFramebufferSamples() const = 0;

    // Null on failure. antiAliasing is the sample count asked for.
    virtual ShellGLContext* MakeNewContext(int width, int height, bool attachToDisplay, int antiAliasing) = 0;
    virtual void SetSwapInterval(ShellGLContext* context, int interval) = 0;
    // False when the context cannot take the whole display.
    virtual bool AttachContextToDisplay(ShellGLContext* context) = 0;
    // Makes the context the one the game window presents, and current.
    virtual void SetMainContext(ShellGLContext* context) = 0;
    // Destroys the main context unless it is keep.
    virtual void DestroyMainContext(ShellGLContext* keep) = 0;
    virtual void FinishRendering() = 0;
    virtual void OnWindowSizeHasChanged() = 0;
    virtual void SetScreenParams(int width, int height, int samples) = 0;
    virtual void SetViewportAndClear(int width, int height) = 0;
    // Shows the player on a secondary display; false when it cannot.
    virtual bool ActivateDisplay(int index) = 0;

    // The down-scaled full screen.
    virtual void SetupDownscaledBuffers(int width, int height, int samples, bool linearColorSpace) = 0;
    virtual void ReleaseDownscaledBuffers() = 0;
    // Stretches the off-screen frame over the display; false when down-scaling is off.
    virtual bool PreBlit(int renderingWidth, int renderingHeight, int displayWidth, int displayHeight) = 0;
};

// Installed by the player's window mode with the device it made.
extern HookSlot<ShellGfxDevice*> gShellGfxDeviceHook;
