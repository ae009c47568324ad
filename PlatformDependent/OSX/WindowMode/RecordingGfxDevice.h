#pragma once
// A recording of the window shell's graphics device: it answers the
// renderer type and caps the shell asks for and records every context,
// framebuffer and display call the shell makes. Tests install it.
#include "PlatformDependent/OSX/WindowMode/ShellGfxDevice.h"
#include <string>
#include <vector>

// The off-screen buffers of a full screen rendered smaller than the display.
struct DownscaledBuffers
{
    bool colorSurface = false;
    bool depthSurface = false;
    int samples = 0;
    bool srgb = false;
    // Single-sample target used when one blit cannot resolve and scale.
    bool resolveSurface = false;
    int resolveWidth = 0;
    int resolveHeight = 0;
    // Legacy device: framebuffer over the blit texture, its multisample
    // pair and the depth-stencil renderbuffer.
    bool textureFramebuffer = false;
    bool multisampleFramebuffer = false;
    bool depthStencilRenderbuffer = false;

    bool Any() const
    {
        return colorSurface || depthSurface || resolveSurface || textureFramebuffer || multisampleFramebuffer ||
               depthStencilRenderbuffer;
    }
};

class RecordingGfxDevice : public ShellGfxDevice
{
public:
    struct ScreenParams
    {
        int width;
        int height;
        int samples;
    };
    struct Blit
    {
        int sourceWidth;
        int sourceHeight;
        int destinationWidth;
        int destinationHeight;
        bool throughResolve;
    };

    int renderer = kShellRendererLegacyGL;
    bool supportsMultisample = true;
    bool hasBlitScaledExtension = true;
    bool failContextCreation = false;
    bool failDisplayAttach = false;
    // What ActivateDisplay answers for displays above 0 (legacy GL only).
    bool activateDisplaySucceeds = true;
    int framebufferSamples = 0;

    // Null on failure.
    bool IsOpenGL() const override { return renderer != kShellRendererMetal; }
    bool IsLegacyGL() const override { return renderer == kShellRendererLegacyGL; }
    bool SupportsMultisample() const override { return supportsMultisample; }
    int GetFramebufferSamples() const override { return framebufferSamples; }

    ShellGLContext* MakeNewContext(int width, int height, bool attachToDisplay, int antiAliasing) override;
    void SetSwapInterval(ShellGLContext* context, int interval) override { context->swapInterval = interval; }
    // False when the context cannot take the whole display.
    bool AttachContextToDisplay(ShellGLContext* context) override;
    void SetMainContext(ShellGLContext* context) override { mainContext = context; }
    void DestroyMainContext(ShellGLContext* keep) override;
    void FinishRendering() override { ++finishRenderingCount; }
    void OnWindowSizeHasChanged() override { ++windowSizeChangedCount; }
    void SetScreenParams(int width, int height, int samples) override { screenParams.push_back(ScreenParams{width, height, samples}); }
    void SetViewportAndClear(int width, int height) override;
    bool ActivateDisplay(int index) override;

    // The down-scaled full screen.
    void SetupDownscaledBuffers(int width, int height, int samples, bool linearColorSpace) override;
    void ReleaseDownscaledBuffers() override { downscaled = DownscaledBuffers(); }
    // Stretches the off-screen frame over the display; false when down-scaling is off.
    bool PreBlit(int renderingWidth, int renderingHeight, int displayWidth, int displayHeight) override;

    ShellGLContext* mainContext = nullptr;
    std::vector<ShellGLContext*> contexts;
    int finishRenderingCount = 0;
    int windowSizeChangedCount = 0;
    int destroyedContexts = 0;
    std::vector<ScreenParams> screenParams;
    std::vector<int> activatedDisplays;
    int viewportWidth = 0;
    int viewportHeight = 0;
    DownscaledBuffers downscaled;
    std::vector<Blit> blits;

    RecordingGfxDevice() = default;
    ~RecordingGfxDevice() override;
    RecordingGfxDevice(const RecordingGfxDevice&) = delete;
    RecordingGfxDevice& operator=(const RecordingGfxDevice&) = delete;

private:
    int m_NextContextID = 1;
};

