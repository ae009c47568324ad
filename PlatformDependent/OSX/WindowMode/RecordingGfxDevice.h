#pragma once
// The window shell's graphics device and GL contexts, as a recording: it
// answers the renderer type and caps the shell asks for and records every
// context, framebuffer and display call the shell makes. The shell reaches
// it only through GetShellGfxDevice(); null means no device, and the shell
// then leaves the device alone. Only tests install one: in the player the
// real device (Runtime/GfxDevice) is not reached through here.
#include <string>
#include <vector>

enum ShellRenderer
{
    kShellRendererLegacyGL = 0,
    kShellRendererGLCore = 17,
    kShellRendererMetal = 16
};

struct ShellGLContext
{
    int id = 0;
    int width = 0;
    int height = 0;
    bool attachedToDisplay = false;
    int antiAliasing = 0;
    int swapInterval = 0;
};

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

class RecordingGfxDevice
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
    ShellGLContext* MakeNewContext(int width, int height, bool attachToDisplay, int antiAliasing);
    // False when the context cannot take the whole display.
    bool AttachContextToDisplay(ShellGLContext* context);
    void SetMainContext(ShellGLContext* context) { mainContext = context; }
    void DestroyMainContext(ShellGLContext* keep);
    void FinishRendering() { ++finishRenderingCount; }
    void OnWindowSizeHasChanged() { ++windowSizeChangedCount; }
    void SetScreenParams(int width, int height, int samples) { screenParams.push_back(ScreenParams{width, height, samples}); }
    void SetViewportAndClear(int width, int height);
    bool ActivateDisplay(int index);
    bool IsOpenGL() const { return renderer != kShellRendererMetal; }
    bool IsLegacyGL() const { return renderer == kShellRendererLegacyGL; }

    // The down-scaled full screen.
    void SetupDownscaledBuffers(int width, int height, int samples, bool linearColorSpace);
    void ReleaseDownscaledBuffers() { downscaled = DownscaledBuffers(); }
    // Stretches the off-screen frame over the display; false when down-scaling is off.
    bool PreBlit(int renderingWidth, int renderingHeight, int displayWidth, int displayHeight);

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
    ~RecordingGfxDevice();
    RecordingGfxDevice(const RecordingGfxDevice&) = delete;
    RecordingGfxDevice& operator=(const RecordingGfxDevice&) = delete;

private:
    int m_NextContextID = 1;
};

RecordingGfxDevice* GetShellGfxDevice();
void SetShellGfxDevice(RecordingGfxDevice* device);
