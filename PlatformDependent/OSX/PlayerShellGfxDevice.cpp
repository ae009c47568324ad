#include "PlatformDependent/OSX/PlayerShellGfxDevice.h"
#include "PlatformDependent/OSX/GLContextOSX.h"
#include "Platform/GLContext/GLContextLayer.h"
#include "PlatformDependent/OSX/WindowMode/Letterbox.h"
#include "PlatformDependent/OSX/WindowMode/PlayerAppDelegate.h"
#include "PlatformDependent/OSX/WindowMode/ScreenManagerOSXStandalone.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/BackBufferDepthFormat.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/opengl/GraphicsContextGL.h"
#include "Runtime/GfxDevice/opengl/WindowBlitGL.h"
#include "Runtime/GfxDevice/opengles/FramebufferGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include <algorithm>

namespace
{
    // The down-scaled surfaces are never sampled as textures.
    const uint32_t kDownscaledSurfaceFlags = 0x800;
    const uint32_t kSRGBSurfaceFlag = 0x4;

    GfxDeviceRenderer CurrentRenderer()
    {
        return IsGfxDevice() ? GetGfxDevice()->GetRenderer() : kGfxRendererNull;
    }

    bool IsCoreFamily(GfxDeviceRenderer renderer)
    {
        return renderer == kGfxRendererOpenGLES20 || renderer == kGfxRendererOpenGLES3x ||
               renderer == kGfxRendererOpenGLCore;
    }

    GraphicsContextHandle PlatformContext(const ShellGLContext* context)
    {
        return GraphicsContextHandle(context != nullptr ? static_cast<GraphicsContextGL*>(context->platformContext)
                                                        : nullptr);
    }

    // The samples of the framebuffer the current context presents.
    int WindowFramebufferSamples(ApiGLES& api)
    {
        const GLuint previous = api.GetFramebufferBinding(gl::kDrawFramebuffer);
        api.BindFramebuffer(gl::kDrawFramebuffer, 0);
        GLint samples = 0;
        api.glGetIntegerv(GL_SAMPLES, &samples);
        api.BindFramebuffer(gl::kDrawFramebuffer, previous);
        return samples;
    }

    // The whole framebuffer black, the state put back as it was: the bars
    // beside a letterboxed picture. The clear colour is the device's to set
    // at each of its clears.
    void ClearFramebufferBlack(ApiGLES& api, GLuint framebuffer)
    {
        const GLuint previous = api.GetFramebufferBinding(gl::kDrawFramebuffer);
        api.BindFramebuffer(gl::kDrawFramebuffer, framebuffer);
        const bool scissor = api.glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
        GLint mask[4] = {1, 1, 1, 1};
        api.glGetIntegerv(GL_COLOR_WRITEMASK, mask);
        api.glDisable(GL_SCISSOR_TEST);
        api.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        api.glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        api.glClear(GL_COLOR_BUFFER_BIT);
        api.glColorMask(GLboolean(mask[0]), GLboolean(mask[1]), GLboolean(mask[2]), GLboolean(mask[3]));
        if (scissor)
            api.glEnable(GL_SCISSOR_TEST);
        api.BindFramebuffer(gl::kDrawFramebuffer, previous);
    }

    void PreBlitStandaloneScreen()
    {
        if (ScreenManagerOSXStandalone* screen = GetStandaloneScreenManagerPtr())
            screen->PreBlit();
    }
}

PlayerShellGfxDevice::~PlayerShellGfxDevice() { delete m_Main; }

bool PlayerShellGfxDevice::IsOpenGL() const
{
    const GfxDeviceRenderer renderer = CurrentRenderer();
    return renderer == kGfxRendererOpenGL || IsCoreFamily(renderer);
}

bool PlayerShellGfxDevice::IsLegacyGL() const { return CurrentRenderer() == kGfxRendererOpenGL; }

bool PlayerShellGfxDevice::SupportsMultisample() const { return GetGraphicsCaps().supportsMultiSampling; }

int PlayerShellGfxDevice::GetFramebufferSamples() const
{
    if (!IsLegacyGL())
        return 0;
    // The legacy device's entry points are not declared here; the driver's are.
    typedef void (*GetIntegervFunc)(unsigned int name, int* value);
    const unsigned int kGLSamples = 0x80A9;
    GetIntegervFunc getIntegerv = reinterpret_cast<GetIntegervFunc>(glcontext::GetProcAddress("glGetIntegerv"));
    int samples = 0;
    if (getIntegerv != nullptr)
        getIntegerv(kGLSamples, &samples);
    return samples;
}

ShellGLContext* PlayerShellGfxDevice::MakeNewContext(int width, int height, bool attachToDisplay, int antiAliasing)
{
    if (!IsOpenGL())
        return nullptr;
    int samples = antiAliasing;
    GraphicsContextGL* created = ::MakeNewContext(GetRequestedDeviceLevel(), width, height, attachToDisplay ? 1 : 0,
                                                  true, false, kDepthFormat24, &samples, true);
    if (created == nullptr)
        return nullptr;
    ShellGLContext* context = new ShellGLContext(m_NextContextID++, width, height, attachToDisplay, samples);
    context->platformContext = created;
    return context;
}

void PlayerShellGfxDevice::SetSwapInterval(ShellGLContext* context, int interval)
{
    context->swapInterval = interval;
    SetSyncToVBL(PlatformContext(context), interval);
}

// The SDL window takes the display itself; any live context can draw there.
bool PlayerShellGfxDevice::AttachContextToDisplay(ShellGLContext* context)
{
    return context != nullptr && context->platformContext != nullptr;
}

void PlayerShellGfxDevice::SetMainContext(ShellGLContext* context)
{
    const GraphicsContextHandle handle = PlatformContext(context);
    if (!handle.IsValid())
        return;
    m_Main = context;
    // A mode's context is made before the mode's window: bound now, it draws
    // its first frame into the window rather than into a hidden one. No
    // thread has it current yet, and activating it hands it to the thread
    // that draws.
    BindContextWindowGL(handle);
    SetMainGraphicsContext(handle);
    ActivateGraphicsContext(handle, false, 0);
    // Activation maps the window's framebuffer as the back buffer again.
    if (m_DownscaledColor.IsValid())
        UseDownscaledBackBuffer();
}

void PlayerShellGfxDevice::DestroyMainContext(ShellGLContext* keep)
{
    if (m_Main == nullptr || m_Main == keep)
        return;
    GraphicsContextHandle handle = PlatformContext(m_Main);
    if (GetMainGraphicsContext() == handle)
        DestroyMainContextGL();
    else
        DestroyContextGL(handle);
    delete m_Main;
    m_Main = nullptr;
}

void PlayerShellGfxDevice::FinishRendering()
{
    if (IsGfxDevice())
        GetGfxDevice()->FinishRendering();
}

void PlayerShellGfxDevice::OnWindowSizeHasChanged()
{
    if (RenderManager* renderManager = GetRenderManagerPtr())
        renderManager->OnWindowSizeHasChanged();
}

void PlayerShellGfxDevice::SetScreenParams(int width, int height, int samples)
{
    if (IsGfxDevice())
        GetGfxDevice()->GetFrameStats().SetScreenParams(width, height, 4, 4, 4, samples);
}

void PlayerShellGfxDevice::SetViewportAndClear(int width, int height)
{
    if (!IsOpenGL())
        return;
    GfxDevice& device = *GetGfxDevice();
    device.SetViewport(RectT<int>(0, 0, width, height));
    device.Clear(kGfxClearAll, ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f), 1.0f, 0);
}

// The player window shows on one display; others get no window of their own.
bool PlayerShellGfxDevice::ActivateDisplay(int) { return false; }

// Both families render a down-scaled full screen into surfaces of the
// rendering size, scaled over the display at each present in its own
// proportions, black bars round it.
void PlayerShellGfxDevice::SetupDownscaledBuffers(int width, int height, int samples, bool linearColorSpace)
{
    if (!IsOpenGL())
        return;
    ReleaseDownscaledBuffers();
    GfxDevice& device = *GetGfxDevice();
    // The legacy device keeps the back buffer it was given: the window's
    // own come back when down-scaling ends.
    m_WindowColor = device.GetBackBufferColorSurface();
    m_WindowDepth = device.GetBackBufferDepthSurface();
    const uint32_t colorFlags = kDownscaledSurfaceFlags | (linearColorSpace ? kSRGBSurfaceFlag : 0u);
    m_DownscaledColorFlags = colorFlags;
    // The legacy device gives a surface of no samples no storage.
    const int surfaceSamples = IsLegacyGL() ? std::max(samples, 1) : samples;
    m_DownscaledColor = device.CreateRenderColorSurface(TextureID(), width, height, surfaceSamples, 1, kTexDim2D,
                                                        kRTFormatARGB32, colorFlags);
    m_DownscaledDepth = device.CreateRenderDepthSurface(TextureID(), width, height, surfaceSamples, kTexDim2D,
                                                        kDepthFormat24, kDownscaledSurfaceFlags);
    // One blit cannot both resolve and scale without the extension.
    if (samples >= 2 && (IsLegacyGL() || !GetGraphicsCaps().gles.hasScaledMSAABlit))
        m_ResolveColor = device.CreateRenderColorSurface(TextureID(), width, height, 1, 1, kTexDim2D, kRTFormatARGB32,
                                                         colorFlags);
    UseDownscaledBackBuffer();
}

void PlayerShellGfxDevice::UseDownscaledBackBuffer()
{
    GetGfxDevice()->SetBackBufferColorDepthSurface(m_DownscaledColor.object, m_DownscaledDepth.object);
    // Until the window's framebuffer is mapped again.
    SetBackBufferDepthFormat(kDepthFormat24);
    // The legacy device marks what it is given as the window's, which it
    // draws into through the window's framebuffer and never destroys.
    m_DownscaledColor.object->backBuffer = false;
    m_DownscaledDepth.object->backBuffer = false;
}

void PlayerShellGfxDevice::ReleaseDownscaledBuffers()
{
    if (!m_DownscaledColor.IsValid() || !IsGfxDevice())
        return;
    // Activating the main context maps the window's own framebuffer as the
    // back buffer, which is what down-scaling replaced.
    const GraphicsContextHandle main = GetMainGraphicsContext();
    if (main.IsValid())
        ActivateGraphicsContext(main, false, 0);
    GfxDevice& device = *GetGfxDevice();
    if (IsLegacyGL())
    {
        device.SetBackBufferColorDepthSurface(m_WindowColor.object, m_WindowDepth.object);
        GfxRenderTargetSetup window;
        window.color[0] = m_WindowColor;
        window.colorCount = 1;
        window.depth = m_WindowDepth;
        device.SetRenderTargets(window);
    }
    device.DestroyRenderSurface(m_DownscaledColor);
    device.DestroyRenderSurface(m_DownscaledDepth);
    if (m_ResolveColor.IsValid())
        device.DestroyRenderSurface(m_ResolveColor);
    if (m_DisplayColor.IsValid())
        device.DestroyRenderSurface(m_DisplayColor);
    m_DownscaledColor = m_DownscaledDepth = m_ResolveColor = m_DisplayColor = RenderSurfaceHandle();
    m_WindowColor = m_WindowDepth = RenderSurfaceHandle();
}

// Runs where the frame is presented, on the thread that owns the GL context.
bool PlayerShellGfxDevice::PreBlit(int renderingWidth, int renderingHeight, int displayWidth, int displayHeight)
{
    if (!m_DownscaledColor.IsValid() || !IsOpenGL())
        return false;
    if (IsLegacyGL())
    {
        PreBlitLegacy(renderingWidth, renderingHeight, displayWidth, displayHeight);
        return true;
    }
    GfxDeviceGLES& device = static_cast<GfxDeviceGLES&>(*GetRealGfxDevice());
    GfxFramebufferGLES& framebuffer = device.GetFramebuffer();
    ApiGLES& api = device.GetApi();
    const GLuint source = framebuffer.GetFramebufferNameFromColorAttachment(m_DownscaledColor.object);
    const GLuint resolve =
        m_ResolveColor.IsValid() ? framebuffer.GetFramebufferNameFromColorAttachment(m_ResolveColor.object) : 0;
    const LetterboxRect shown = LetterboxInside(renderingWidth, renderingHeight, displayWidth, displayHeight);
    const bool bars = shown.width != displayWidth || shown.height != displayHeight;
    // Asked at each present: the window drawn into is the player's or, while
    // there is none, the context's own hidden one, and the two differ.
    if (WindowFramebufferSamples(api) == 0)
    {
        if (bars)
            ClearFramebufferBlack(api, 0);
        api.BlitFramebuffer(source, gl::kReadColor0, 0, resolve, 0, 0, renderingWidth, renderingHeight, shown.x,
                            shown.y, shown.width, shown.height, gl::kMaskColor);
        return true;
    }
    // The window's framebuffer keeps the sample count of the context that
    // first drew into it, and a blit into a multisampled framebuffer cannot
    // scale: the frame is scaled into a display-sized buffer first.
    const GLuint display = DisplaySizedFramebuffer(device, displayWidth, displayHeight);
    if (bars)
        ClearFramebufferBlack(api, display);
    api.BlitFramebuffer(source, gl::kReadColor0, display, resolve, 0, 0, renderingWidth, renderingHeight, shown.x,
                        shown.y, shown.width, shown.height, gl::kMaskColor);
    api.BlitFramebuffer(display, gl::kReadColor0, 0, displayWidth, displayHeight, gl::kMaskColor);
    return true;
}

// The core family's steps with the legacy device's blits: resolved first
// when multisampled, through a display-sized buffer into a multisampled
// window.
void PlayerShellGfxDevice::PreBlitLegacy(int renderingWidth, int renderingHeight, int displayWidth, int displayHeight)
{
    const RenderSurfaceBase* source = m_DownscaledColor.object;
    if (m_ResolveColor.IsValid())
    {
        BlitColorSurfaceGL(source, m_ResolveColor.object, renderingWidth, renderingHeight,
                           {0, 0, renderingWidth, renderingHeight});
        source = m_ResolveColor.object;
    }
    const LetterboxRect shown = LetterboxInside(renderingWidth, renderingHeight, displayWidth, displayHeight);
    const WindowBlitRectGL into = {shown.x, shown.y, shown.width, shown.height};
    const bool bars = shown.width != displayWidth || shown.height != displayHeight;
    if (WindowFramebufferSamplesGL() == 0)
    {
        if (bars)
            ClearColorSurfaceBlackGL(nullptr);
        BlitColorSurfaceGL(source, nullptr, renderingWidth, renderingHeight, into);
        return;
    }
    const RenderSurfaceBase* display = DisplaySizedSurface(*GetRealGfxDevice(), displayWidth, displayHeight);
    if (bars)
        ClearColorSurfaceBlackGL(display);
    BlitColorSurfaceGL(source, display, renderingWidth, renderingHeight, into);
    BlitColorSurfaceGL(display, nullptr, displayWidth, displayHeight, {0, 0, displayWidth, displayHeight});
}

RenderSurfaceBase* PlayerShellGfxDevice::DisplaySizedSurface(GfxDevice& device, int width, int height)
{
    RenderSurfaceBase* color = m_DisplayColor.object;
    if (color == nullptr || color->width != width || color->height != height)
    {
        if (m_DisplayColor.IsValid())
            device.DestroyRenderSurface(m_DisplayColor);
        m_DisplayColor = device.CreateRenderColorSurface(TextureID(), width, height, 1, 1, kTexDim2D, kRTFormatARGB32,
                                                         m_DownscaledColorFlags);
    }
    return m_DisplayColor.object;
}

GLuint PlayerShellGfxDevice::DisplaySizedFramebuffer(GfxDeviceGLES& device, int width, int height)
{
    RenderSurfaceBase* color = DisplaySizedSurface(device, width, height);
    return device.GetFramebuffer().GetFramebufferNameFromColorAttachment(color);
}

void InstallPlayerShellGfxDevice(PlayerShellGfxDevice& device)
{
    gShellGfxDeviceHook.Install(&device);
    GraphicsContextHooksGL hooks = gGraphicsContextGLHooks.Get();
    hooks.preBlit = &PreBlitStandaloneScreen;
    gGraphicsContextGLHooks.Install(hooks);
}

void RemovePlayerShellGfxDevice()
{
    gShellGfxDeviceHook.Install(nullptr);
    GraphicsContextHooksGL hooks = gGraphicsContextGLHooks.Get();
    hooks.preBlit = nullptr;
    gGraphicsContextGLHooks.Install(hooks);
}
