#pragma once
// The window shell's device calls carried out on the player's own graphics
// device: GL contexts through the context registry, the screen's parameters
// and viewport on the device, the render manager told of new sizes, and the
// down-scaled full screen as the device's back buffer, stretched over the
// window at presentation. It asks for the current device on every call, so
// the player installs it before the device exists; until then it answers as
// a device that is not OpenGL and does nothing.
#include "PlatformDependent/OSX/WindowMode/ShellGfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceObjects.h"

class GfxDevice;
class GfxDeviceGLES;

class PlayerShellGfxDevice : public ShellGfxDevice
{
public:
    PlayerShellGfxDevice() = default;
    ~PlayerShellGfxDevice() override;
    PlayerShellGfxDevice(const PlayerShellGfxDevice&) = delete;
    PlayerShellGfxDevice& operator=(const PlayerShellGfxDevice&) = delete;

    bool IsOpenGL() const override;
    bool IsLegacyGL() const override;
    bool SupportsMultisample() const override;
    int GetFramebufferSamples() const override;

    ShellGLContext* MakeNewContext(int width, int height, bool attachToDisplay, int antiAliasing) override;
    void SetSwapInterval(ShellGLContext* context, int interval) override;
    bool AttachContextToDisplay(ShellGLContext* context) override;
    void SetMainContext(ShellGLContext* context) override;
    void DestroyMainContext(ShellGLContext* keep) override;
    void FinishRendering() override;
    void OnWindowSizeHasChanged() override;
    void SetScreenParams(int width, int height, int samples) override;
    void SetViewportAndClear(int width, int height) override;
    bool ActivateDisplay(int index) override;

    void SetupDownscaledBuffers(int width, int height, int samples, bool linearColorSpace) override;
    void ReleaseDownscaledBuffers() override;
    bool PreBlit(int renderingWidth, int renderingHeight, int displayWidth, int displayHeight) override;

    // The context the game window presents; null until a mode change made one.
    const ShellGLContext* GetMainContext() const { return m_Main; }

private:
    void UseDownscaledBackBuffer();
    // The display-sized single-sample buffer a frame is stretched into
    // before it is copied into a multisampled window framebuffer.
    unsigned int DisplaySizedFramebuffer(GfxDeviceGLES& device, int width, int height);
    RenderSurfaceBase* DisplaySizedSurface(GfxDevice& device, int width, int height);
    void PreBlitLegacy(int renderingWidth, int renderingHeight, int displayWidth, int displayHeight);

    ShellGLContext* m_Main = nullptr;
    int m_NextContextID = 1;
    RenderSurfaceHandle m_DownscaledColor;
    RenderSurfaceHandle m_DownscaledDepth;
    RenderSurfaceHandle m_ResolveColor;
    RenderSurfaceHandle m_DisplayColor;
    RenderSurfaceHandle m_WindowColor;
    RenderSurfaceHandle m_WindowDepth;
    uint32_t m_DownscaledColorFlags = 0;
};

// Installs device as the shell's device and the screen manager's part of
// the presentation; the window mode installs its own once at start-up.
void InstallPlayerShellGfxDevice(PlayerShellGfxDevice& device);
// Takes both away again.
void RemovePlayerShellGfxDevice();
