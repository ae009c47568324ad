/*
 * Implements the graphics device on top of the GL layer. CreateGLESGfxDevice limits the requested
 * level and runs Init, which takes the master context, sets up the layer, the context table and
 * the shared state record, and selects the first context. After that the setters record values in
 * m_State and pass changes on to m_Api, the gles functions or the framebuffer manager, several of
 * them skipping values already recorded. Code that drives GL past the device must therefore be
 * followed by InvalidateState. The destructor releases the GL objects while the context still
 * exists.
 */
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Platform/SystemInfo/SystemInfo.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "PlatformDependent/OSX/GLContextOSX.h"
#include "Runtime/GfxDevice/opengl/GraphicsContextGL.h"
#include "Runtime/GfxDevice/opengl/LegacyGL.h"
#include "Runtime/GfxDevice/opengles/BufferManagerGLES.h"
#include "Runtime/GfxDevice/opengles/DebugGLES.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/opengles/TransformFeedbackSkinningGLES.h"
#include "Runtime/GfxDevice/opengles/StateObjectsGLES.h"
#include "Runtime/GfxDevice/opengles/TextureEntryGLES.h"
#include "Runtime/GfxDevice/opengles/TimerQueryGLES.h"
#include "Runtime/GfxDevice/opengles/VertexStateGLES.h"
#include "Runtime/Graphics/Mesh/DynamicVBO.h"
#include "Runtime/Misc/Plugins.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Utilities/Argv.h"
#include "Runtime/Utilities/LogAssert.h"
#include <algorithm>
#include <string>

namespace
{
    enum { kPluginInitialize = 0, kPluginShutdown = 1 };
    // The sysv value of the last 10.8 release; later systems offer OpenGL 4.1.
    const unsigned kLastSysvWithoutGL41 = 0x108F;

    // A level in none of the three groups keeps the renderer passed in, so Init can assign the
    // result back to m_Renderer without a test.
    GfxDeviceRenderer RendererForLevel(GfxDeviceLevelGL level, GfxDeviceRenderer current)
    {
        if (level == kGfxLevelES2)
            return kGfxRendererOpenGLES20;
        if (IsGfxLevelES3(level))
            return kGfxRendererOpenGLES3x;
        if (IsGfxLevelCore(level))
            return kGfxRendererOpenGLCore;
        return current;
    }

    // Installed as a plain function pointer in the context hooks, so it carries no device and
    // reaches the layer through gGL. With no layer set it does nothing.
    void SubmitCoreDevice(bool wait)
    {
        if (gGL != nullptr)
            gGL->Submit(wait ? gl::kSubmitFinish : gl::kSubmitFlush);
    }

    const GraphicsCapsGLES& CapsGLES() { return GetGraphicsCaps().gles; }

    // By level, from 1: the display suffix, then the same without extensions.
    const char* const kLevelNames[][2] = {
        {" <OpenGL ES 2.0>", " <OpenGL ES 2.0 (no extensions)>"},
        {" <OpenGL ES 3.0>", " <OpenGL ES 3.0 (no extensions)>"},
        {" <OpenGL ES 3.1>", " <OpenGL ES 3.1 (no extensions)>"},
        {" <OpenGL ES 3.1 AEP>", " <OpenGL ES 3.1 AEP (no extensions)>"},
        {" <OpenGL 2.1 (deprecated)>", " <OpenGL 2.1 (deprecated)>"},
        {" <OpenGL 3.2>", " <OpenGL 3.2 (no extensions)>"},
        {" <OpenGL 3.3>", " <OpenGL 3.3 (no extensions)>"},
        {" <OpenGL 4.0>", " <OpenGL 4.0 (no extensions)>"},
        {" <OpenGL 4.1>", " <OpenGL 4.1 (no extensions)>"},
        {" <OpenGL 4.2>", " <OpenGL 4.2 (no extensions)>"},
        {" <OpenGL 4.3>", " <OpenGL 4.3 (no extensions)>"},
        {" <OpenGL 4.4>", " <OpenGL 4.4 (no extensions)>"},
        {" <OpenGL 4.5>", " <OpenGL 4.5 (no extensions)>"},
    };

    // Guards the index into kLevelNames: levels count from 1 and rows from 0, so callers subtract
    // 1 after this test. Level 0, which stands for no device, fails it. A level added at the end
    // needs a new row and a new upper bound here.
    bool IsNamedLevel(int level)
    {
        return level >= kGfxLevelES2 && level <= kGfxLevelCore45;
    }

    // "OpenGL 4.1": the suffix without its brackets.
    std::string LevelName(int level)
    {
        if (!IsNamedLevel(level))
            return "OpenGL";
        // " <OpenGL 4.1>" has 13 characters: the copy starts at index 2 and takes 13 - 3 = 10 of
        // them, which gives "OpenGL 4.1" without the space and the two brackets.
        const std::string suffix = kLevelNames[level - 1][0];
        return suffix.substr(2, suffix.size() - 3);
    }
}

// Allocated under kMemGfxDevice and freed by DestroyVertexDeclaration under the same label; the
// two have to change together.
VertexDeclaration* VertexDeclarationCacheGLES::CreateVertexDeclaration(const VertexChannelsInfo& layout)
{
    return NORVO_NEW(VertexDeclarationGLES, kMemGfxDevice)(layout);
}

void VertexDeclarationCacheGLES::DestroyVertexDeclaration(VertexDeclaration* declaration)
{
    NORVO_DELETE(declaration, kMemGfxDevice);
}

GfxDevice* CreateGLESGfxDevice(GfxDeviceLevelGL requested)
{
    // Level values rise in the order of kLevelNames, so the minimum below can only lower a
    // request. On 10.9.0, which reports 0x1090, a request for 4.5 becomes 4.1; at 0x108F or less
    // even 3.3 becomes 3.2. The ES levels sort below both limits and pass unchanged.
    const GfxDeviceLevelGL highest =
        systeminfo::GetSystemVersionSysv() > kLastSysvWithoutGL41 ? kGfxLevelCore41 : kGfxLevelCore32;
    const GfxDeviceLevelGL level = std::min(requested, highest);
    GfxDeviceGLES* device = NORVO_NEW_ALIGNED(GfxDeviceGLES, kMemGfxDevice, 16)();
    if (!device->Init(level))
    {
        // Init fails before it creates m_Context, so the destructor stops at its null test and
        // does not touch GL.
        NORVO_DELETE(device, kMemGfxDevice);
        return nullptr;
    }
    // The line before gives the context's version; the device keeps to its
    // own level, which the system or the driver may have lowered.
    printf_console("OPENGL LOG: The device runs at level %s (asked for %s)\n",
                   LevelName(device->GetDeviceLevel()).c_str(), LevelName(requested).c_str());
    // Without the maker every shader of the device's family loads unsupported.
    RegisterGlslGpuProgramMakerGLES();
    return device;
}

// Returns static text that the caller must not free. Without a device the level is 0 and the plain
// " <OpenGL>" comes back; otherwise the force-clamped argument selects the second column.
const char* GetGfxDeviceLevelNames()
{
    const GfxDevice* device = GetUncheckedGfxDevice();
    const int level = device != nullptr ? device->GetDeviceLevel() : 0;
    if (!IsNamedLevel(level))
        return " <OpenGL>";
    return kLevelNames[level - 1][HasARGV("force-clamped") ? 1 : 0];
}

GfxDeviceGLES::GfxDeviceGLES() : m_Caps(GetGraphicsCaps()), m_State(g_DeviceStateGLES), m_ConstantBuffers(m_Api) {}

GfxDeviceGLES::~GfxDeviceGLES()
{
    // The programs of the family die with the device: a maker left behind
    // would build GL programs with no context for whatever parses next.
    SetGpuProgramMaker(kGpuProgramFamilyGLES, nullptr);
    // A device whose Init found no context owns nothing of GL's.
    if (m_Context == nullptr)
        return;
    // GL calls act on the context current on the calling thread, so ownership is taken before the
    // deletions that follow.
    ContextGLES::Acquire();
    PluginsSetGraphicsDevice(nullptr, kGfxRendererOpenGLCore, kPluginShutdown);
    gles::InstallDeviceTextureBinder(false);
    TransformFeedbackSkinning::CleanupTransformFeedbackShaders();
    CleanupSharedBuffers();
    m_ConstantBuffers.Clear();
    // Their owners destroy compute buffers first; what is left and the
    // counter buffers go back to the pool before it is released.
    m_ComputeBuffers.reset();
    if (m_DynamicVBO != nullptr)
        NORVO_DELETE(m_DynamicVBO, kMemGfxDevice);
    ReleaseBufferManagerGLES();
    m_VertexDeclarations.Clear();
    // InitCommonState sets these names to 0, so 0 marks a slot with no sampler to delete.
    if (GetGraphicsCaps().gles.hasSamplerObjects)
        for (uint32_t& sampler : m_State.builtinSamplers)
            if (sampler != 0)
                m_Api.DeleteSampler(sampler);
    // The back-buffer records belong to the framebuffer manager.
    m_BackBufferColor = m_BackBufferDepth = nullptr;
    // Texture records name this device's GL textures: a later device would
    // bind names its context never made.
    gles::CleanupTextureEntries();
    // The table's destructor deletes the vertex array of each instance through gGL, so it has to
    // run before ContextGLES::Destroy.
    delete m_Context;
    m_Context = nullptr;
    GraphicsContextHooksGL hooks = gGraphicsContextGLHooks.Get();
    // Cleared so that a later submit or frame advance does not call into a device that is gone.
    // The other hooks are put back as they were read.
    hooks.submitCoreDevice = nullptr;
    hooks.advanceCoreDeviceFrame = nullptr;
    gGraphicsContextGLHooks.Install(hooks);
    ContextGLES::Destroy();
    // The record points at m_Api and m_ConstantBuffers, members that end with this object. It is
    // reset last because the sampler loop above still reads it.
    m_State = DeviceStateGLES();
}

// Returns false only when there is no valid master context. Nothing has been created by then,
// which is what lets the destructor leave early.
bool GfxDeviceGLES::Init(GfxDeviceLevelGL level)
{
    g_RequestedGLLevel = level;
    GraphicsContextHandle master = GetMasterGraphicsContext();
    if (!master.IsValid())
        return false;
    SetMainGraphicsContext(master);
    ActivateGraphicsContext(master, true, 8);
    // The device resolves its own entry points; the contexts' present fences
    // (QualitySettings.maxQueuedFrames) go through the extension loader the
    // legacy device starts, which no one else would.
    gl::InitializeExtensionLoader();

    // The reset comes before the assignments below, since it would wipe the pointers they store.
    m_State = DeviceStateGLES();
    m_State.constantBuffers = &m_ConstantBuffers;
    m_Renderer = RendererForLevel(level, m_Renderer);
    m_Context = new GfxContextGLES();
    m_Api.Init(*m_Context, level);
    m_State.api = &m_Api;
    // Set before the first context is selected, because the context table skips parts of its GL
    // work while gGL is null.
    gGL = &m_Api;
    m_ComputeBuffers.emplace(m_Api, *GetBufferManagerGLES(), *this);

    // The screen manager's part of the hooks stays.
    GraphicsContextHooksGL hooks = gGraphicsContextGLHooks.Get();
    hooks.submitCoreDevice = &SubmitCoreDevice;
    hooks.advanceCoreDeviceFrame = &GfxDeviceAdvanceFrameGLES;
    gGraphicsContextGLHooks.Install(hooks);

    // InvalidateState further down asks for the current context's framebuffer manager, so a
    // context has to be selected before it runs.
    SetActiveContext(master->context);
    if (m_Api.debug != nullptr)
        m_Api.debug->Log("OPENGL LOG: GfxDeviceGLES::Init - CreateMasterGraphicsContext\n");
    const GraphicsCapsGLES& gles = CapsGLES();
    printf_console("OPENGL LOG: Creating OpenGL%s%d.%d graphics device\n", IsGfxLevelES(level) ? " ES " : " ",
                   gles.majorVersion, gles.minorVersion);

    InitCommonState();
    InvalidateState();
    gles::InstallDeviceTextureBinder(true);
    m_GlobalDepthBias = 0.0f;
    m_GlobalSlopeDepthBias = 0.0f;
    PluginsSetGraphicsDevice(nullptr, kGfxRendererOpenGLCore, kPluginInitialize);
    return true;
}

void GfxDeviceGLES::InitCommonState()
{
    GfxDepthState noDepth;
    noDepth.depthWrite = false;
    noDepth.depthFunc = kFuncDisabled;
    m_State.noDepthState = gles::CreateDepthState(m_State, noDepth);

    GfxBlendState noColor;
    noColor.renderTargetWriteMask = 0;
    if (CapsGLES().buggyColorMask)
    {
        // Every channel written, but with factors that keep the target as it is.
        noColor.renderTargetWriteMask = 15;
        // Under additive blending a source of 0.8 over a target of 0.3 gives 0.8 * 0 + 0.3 * 1 =
        // 0.3.
        noColor.srcBlend = noColor.srcBlendAlpha = kBlendZero;
        noColor.dstBlend = noColor.dstBlendAlpha = kBlendOne;
    }
    m_State.noColorState = gles::CreateBlendState(m_State, noColor);

    gles::InvalidatePipelineStates(*m_Context, m_State, true);
    std::fill(std::begin(m_State.builtinSamplers), std::end(m_State.builtinSamplers), 0u);
    m_State.randomWriteTargets = RandomWriteTargetsGLES();
    std::fill(std::begin(m_State.lastBarrierStamp), std::end(m_State.lastBarrierStamp), 0ull);
    // Starting at 1 keeps the counter ahead of the zeroed stamps, so at the start no barrier looks
    // as if it had just been issued.
    m_State.barrierCounter = 1;
    m_State.pendingBarriers = 0;
}

int GfxDeviceGLES::GetDeviceLevel() const { return CapsGLES().featureLevel; }

// Life and context.

void GfxDeviceGLES::SetActiveContext(void* context)
{
    // Selection comes first: the framebuffer manager fetched below belongs to the instance this
    // call makes current. The back-buffer records are replaced at the end for the same reason, as
    // each context has its own.
    m_Context->MakeCurrent(m_Api, context);
    gles::Invalidate(*m_Context, m_State, true);
    GfxFramebufferGLES& framebuffer = GetFramebuffer();
    framebuffer.SetBarriers(this);
    RenderSurfaceBase* color = nullptr;
    RenderSurfaceBase* depth = nullptr;
    framebuffer.SetupDefaultFramebuffer(&color, &depth, framebuffer.GetDefaultFramebufferName());
    framebuffer.InvalidateActiveFramebufferState();
    // Surfaces dropped while another context was current were queued for this instance by the
    // context table. Framebuffer objects are not shared, so the queue has to wait until their own
    // context is selected.
    framebuffer.ProcessInvalidatedRenderSurfaces();
    m_BackBufferColor = color;
    m_BackBufferDepth = depth;
}

// Makes the device assume nothing about GL's present state. The matrices are marked dirty and the
// uploaded copies forgotten together, so that later draws do not rely on uniforms that may have
// been overwritten.
void GfxDeviceGLES::InvalidateState()
{
    GfxDevice::InvalidateState();
    m_State.transformDirtyFlags |= DeviceStateGLES::kTransformDirtyAll;
    // GL may have been driven past the device: no program's uniforms are known.
    ForgetUploadedMatrices();
    gles::Invalidate(*m_Context, m_State, true);
    // The winding is GL_CW when the two modes agree, both off or both on, and GL_CCW when just one
    // is on. It is sent without a comparison because GL's own value is not known here.
    m_Api.glFrontFace(m_State.backfaceMode != m_UserBackfaceMode ? GL_CCW : GL_CW);
    GetFramebuffer().InvalidateActiveFramebufferState();
}

// Brings the framebuffer up to date before foreign code draws into it. AfterPluginRender is the
// other half of the pair and discards the shadows that code may have made stale.
void GfxDeviceGLES::BeforePluginRender() { GetFramebuffer().Prepare(); }
void GfxDeviceGLES::AfterPluginRender() { InvalidateState(); }
void GfxDeviceGLES::OnDeviceCreated(bool) { ActivateGraphicsContext(GetMainGraphicsContext(), true, 0); }
void GfxDeviceGLES::AcquireThreadOwnership() { ContextGLES::Acquire(); }

void GfxDeviceGLES::ReleaseThreadOwnership()
{
    // Flushed while the context is still held, so that commands already issued do not sit in its
    // buffer after this thread lets go of it.
    m_Api.Submit(gl::kSubmitFlush);
    ContextGLES::Release();
}

bool GfxDeviceGLES::IsValidState() { return ContextGLES::IsValid(); }

// False means the context could not be recovered, and the device's state is left untouched. After
// a recovery the shadows are dropped even when no reload was asked for.
bool GfxDeviceGLES::HandleInvalidState()
{
    bool reload = false;
    if (!ContextGLES::HandleInvalidState(&reload))
        return false;
    if (reload)
        ReloadResources();
    InvalidateState();
    GetFramebuffer().UpdateDefaultFramebufferViewport();
    return true;
}

void GfxDeviceGLES::ReloadResources()
{
    if (BufferManagerGLES* buffers = GetBufferManagerGLES())
        buffers->InvalidateAll();
    TransformFeedbackSkinning::CleanupTransformFeedbackShaders();
    // Remade only if one existed, so a device that has not used dynamic geometry does not gain a
    // buffer here.
    if (m_DynamicVBO != nullptr)
    {
        NORVO_DELETE(m_DynamicVBO, kMemGfxDevice);
        m_DynamicVBO = CreateDynamicVBO();
    }
    CommonReloadResources(7);
    // The context records forget their GL objects and which one is current;
    // the device draws on in the context it had, chosen again before any
    // state is set.
    void* const current = m_Context->GetCurrentKey();
    m_Context->Invalidate(m_Api);
    SetActiveContext(current);
    InvalidateState();
}

void GfxDeviceGLES::FinishRendering() { m_Api.glFinish(); }

// State objects.

const DeviceBlendState* GfxDeviceGLES::CreateBlendState(const GfxBlendState& state)
{
    return gles::CreateBlendState(m_State, state);
}

const DeviceDepthState* GfxDeviceGLES::CreateDepthState(const GfxDepthState& state)
{
    return gles::CreateDepthState(m_State, state);
}

const DeviceStencilState* GfxDeviceGLES::CreateStencilState(const GfxStencilState& state)
{
    return gles::CreateStencilState(m_State, state);
}

const DeviceRasterState* GfxDeviceGLES::CreateRasterState(const GfxRasterState& state)
{
    return gles::CreateRasterState(m_State, state);
}

void GfxDeviceGLES::ReleaseRasterState(const DeviceRasterState* state)
{
    gles::ReleaseRasterState(m_State, state);
}

void GfxDeviceGLES::SetBlendState(const DeviceBlendState* state)
{
    const DeviceBlendStateGLES* blend = static_cast<const DeviceBlendStateGLES*>(state);
    // The pending setup is read, not the active one, so a target that was chosen but not yet bound
    // already counts. A dummy first colour surface gets a variant of the state with mask 0.
    // Otherwise a state that writes no channel is replaced by noColorState, which carries the
    // buggyColorMask workaround, and a null state goes on unchanged.
    const RenderSurfaceBase* firstColor = GetFramebuffer().GetSetup(GfxFramebufferGLES::kPending).color[0].object;
    if (firstColor != nullptr && gles::IsDummySurface(firstColor))
        blend = gles::UpdateColorMask(m_State, blend, 0);
    else if (blend != nullptr && blend->sourceState.renderTargetWriteMask == 0)
        blend = m_State.noColorState;
    gles::ApplyBlendState(m_State, blend);
}

void GfxDeviceGLES::RenderTargetBarrier()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    // Needed only where advanced blending exists without the coherent form, which orders
    // overlapping draws by itself. The entry point is tested too, since a driver may not supply
    // it.
    if (caps.supportsBlendAdvanced && !caps.supportsBlendAdvancedCoherent && m_Api.glBlendBarrier != nullptr)
        m_Api.glBlendBarrier();
}

void GfxDeviceGLES::SetDepthState(const DeviceDepthState* state)
{
    const DeviceDepthStateGLES* depth = static_cast<const DeviceDepthStateGLES*>(state);
    // As with blending, the pending target decides. A dummy depth surface has no real storage
    // behind it, so testing and writing are both switched off whatever state was asked for.
    const RenderSurfaceBase* depthSurface = GetFramebuffer().GetSetup(GfxFramebufferGLES::kPending).depth.object;
    if (depthSurface != nullptr && gles::IsDummySurface(depthSurface))
        depth = m_State.noDepthState;
    gles::ApplyDepthState(m_State, depth);
}

void GfxDeviceGLES::SetStencilState(const DeviceStencilState* state, int stencilRef)
{
    const DeviceStencilStateGLES* stencil = static_cast<const DeviceStencilStateGLES*>(state);
    // Both values have to match before the call is skipped: the same state with its reference
    // going from 1 to 2 must still reach GL. States are compared by address, not by content.
    if (stencil == m_State.stencilState && stencilRef == m_State.stencilRef)
        return;
    m_State.stencilState = stencil;
    m_State.stencilRef = stencilRef;
    m_Api.BindStencilState(stencil != nullptr ? &stencil->sourceState : nullptr, stencilRef);
}

void GfxDeviceGLES::SetRasterState(const DeviceRasterState* state)
{
    gles::ApplyRasterStateWithOverrides(m_State, state, m_GlobalDepthBias, m_GlobalSlopeDepthBias, m_ForcedCullMode);
}

void GfxDeviceGLES::SetForceCullMode(CullMode mode)
{
    if (mode == m_ForcedCullMode)
        return;
    m_ForcedCullMode = mode;
    // Sends the current raster state again so that the new cull mode applies to the next draw, not
    // only after the next state change.
    SetRasterState(m_State.rasterState);
}

void GfxDeviceGLES::SetUserBackfaceMode(bool enable)
{
    if (enable == m_UserBackfaceMode)
        return;
    m_UserBackfaceMode = enable;
    m_Api.glFrontFace(m_State.backfaceMode != m_UserBackfaceMode ? GL_CCW : GL_CW);
}

void GfxDeviceGLES::SetWireframe(bool) {}
bool GfxDeviceGLES::GetWireframe() const { return false; }

void GfxDeviceGLES::SetBackfaceMode(bool backface)
{
    if (backface == m_State.backfaceMode)
        return;
    m_State.backfaceMode = backface;
    m_Api.glFrontFace(m_State.backfaceMode != m_UserBackfaceMode ? GL_CCW : GL_CW);
}

void GfxDeviceGLES::SetSRGBWrite(bool enable)
{
    m_State.requestedSRGBWrite = enable;
    ApplySRGBWrite();
}

// Works out the setting from the request and the bound targets, so it has to run again when either
// changes. With a request of true, one linear target and sRGBWriteOffForLinearTargets set, the
// wanted value is false.
void GfxDeviceGLES::ApplySRGBWrite()
{
    if (!GetGraphicsCaps().supportsSRGBReadWrite)
        return;
    const GraphicsCapsGLES& gles = CapsGLES();
    bool wanted = m_State.requestedSRGBWrite;
    if (gles.sRGBWriteOffForLinearTargets && m_State.linearTargets > 0)
        wanted = false;
    // Compared as an integer: a recorded value other than 0 or 1 matches neither choice and forces
    // the setting to be applied.
    if (uint32_t(wanted) == m_State.appliedSRGBWrite)
        return;
    if (gles.hasSRGBWriteControl)
    {
        if (wanted)
            m_Api.Enable(gl::kFramebufferSRGB);
        else
            m_Api.Disable(gl::kFramebufferSRGB);
    }
    // Recorded even when the driver has no switch for it, so the same request returns early next
    // time.
    m_State.appliedSRGBWrite = wanted ? 1 : 0;
}

bool GfxDeviceGLES::GetSRGBWrite()
{
    // Reports what was asked for, not what is applied, so a linear target that turns the write off
    // does not change the answer.
    return GetGraphicsCaps().supportsSRGBReadWrite && CapsGLES().hasSRGBWriteControl && m_State.requestedSRGBWrite;
}

void GfxDeviceGLES::SetAntiAliasFlag(bool enable)
{
    // Line smoothing is a desktop GL switch that ES does not have, so the other levels ignore the
    // flag.
    if (!IsGfxLevelCore(GfxDeviceLevelGL(GetDeviceLevel())))
        return;
    if (enable)
        m_Api.Enable(gl::kLineSmooth);
    else
        m_Api.Disable(gl::kLineSmooth);
}

// Transforms.

void GfxDeviceGLES::SetWorldMatrix(const Matrix4x4f& matrix)
{
    m_State.worldMatrix = matrix;
    m_State.transformDirtyFlags |= DeviceStateGLES::kTransformDirtyWorld;
}

// Also resets the world matrix to identity, so the view has to be set before the world. Setting
// world T and then view V leaves a world-view matrix of V; the other order gives V * T.
void GfxDeviceGLES::SetViewMatrix(const Matrix4x4f& matrix)
{
    m_State.transformDirtyFlags |= DeviceStateGLES::kTransformDirtyWorld | DeviceStateGLES::kTransformDirtyView;
    WriteViewBuiltins(matrix);
    m_State.worldMatrix = Matrix4x4f::identity;
}

void GfxDeviceGLES::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    m_State.projectionMatrix = matrix;
    WriteProjectionBuiltin(matrix);
    m_State.transformDirtyFlags |= DeviceStateGLES::kTransformDirtyProjection;
}

// The product is computed on demand: setters only raise dirty bits, and the first read after a
// change multiplies view by world and clears both. Further reads return the cached matrix. The
// reference stays valid, but its contents change with a later recomputation.
const Matrix4x4f& GfxDeviceGLES::GetWorldViewMatrix() const
{
    const uint32_t viewOrWorld = DeviceStateGLES::kTransformDirtyWorld | DeviceStateGLES::kTransformDirtyView;
    if (m_State.transformDirtyFlags & viewOrWorld)
    {
        MultiplyMatrices4x4REF(&GetViewMatrix(), &m_State.worldMatrix, &m_State.worldViewMatrix);
        m_State.transformDirtyFlags &= ~viewOrWorld;
    }
    return m_State.worldViewMatrix;
}

const Matrix4x4f& GfxDeviceGLES::GetWorldMatrix() const { return m_State.worldMatrix; }
// Read from the builtin shader parameters, so code that overwrites that parameter also changes the
// view seen here and in GetWorldViewMatrix.
const Matrix4x4f& GfxDeviceGLES::GetViewMatrix() const { return GetBuiltinParamValues().GetMatrixParam(kShaderMatNorvoMatrixV); }
const Matrix4x4f& GfxDeviceGLES::GetProjectionMatrix() const { return m_State.projectionMatrix; }
const Matrix4x4f& GfxDeviceGLES::GetDeviceProjectionMatrix() const { return GetProjectionMatrix(); }

// Viewport and scissor.

void GfxDeviceGLES::SetViewport(const RectT<int>& rect)
{
    m_State.viewport = rect;
    GetFramebuffer().SetViewport(rect);
}

RectT<int> GfxDeviceGLES::GetViewport() const { return m_State.viewport; }

void GfxDeviceGLES::SetScissorRect(const RectT<int>& rect)
{
    // The test is enabled once and stays on across changes of rectangle; the rectangle itself is
    // forwarded on each call.
    if (!m_State.scissorEnabled)
    {
        m_Api.Enable(gl::kScissorTest);
        m_State.scissorEnabled = true;
    }
    m_State.scissorRect = rect;
    GetFramebuffer().SetScissor(rect);
}

// Only the test is switched off. The rectangle stays in m_State, so GetScissorRect still returns
// the last one set.
void GfxDeviceGLES::DisableScissor()
{
    if (!m_State.scissorEnabled)
        return;
    m_Api.Disable(gl::kScissorTest);
    m_State.scissorEnabled = false;
}

bool GfxDeviceGLES::IsScissorEnabled() const { return m_State.scissorEnabled; }
RectT<int> GfxDeviceGLES::GetScissorRect() const { return m_State.scissorRect; }

// Frames.

GfxDevice::PresentMode GfxDeviceGLES::GetPresentMode() { return kPresentBeforeUpdate; }

void GfxDeviceGLES::BeginFrame()
{
    m_InsideFrame = true;
    // The window's contents from the last frame need not be kept.
    GetFramebuffer().Activate(GfxFramebufferGLES::kDefault, true);
}

void GfxDeviceGLES::EndFrame()
{
    if (CapsGLES().hasInvalidateFramebuffer)
    {
        // All entries are false, so no colour attachment is given up: the picture still has to be
        // presented.
        const bool noColors[GfxRenderTargetSetup::kMaxColorSurfaces] = {};
        GetFramebuffer().InvalidateAttachments(noColors, true);
    }
    if (gles::HasUploadFinishWorkaround())
        gles::ForgetUploadFinishForFrame();
    m_InsideFrame = false;
}

void GfxDeviceGLES::PresentFrame() { ContextGLES::Present(); }

RenderTextureFormat GfxDeviceGLES::GetDefaultRTFormat() const
{
    return kRTFormatARGB32;
}

RenderTextureFormat GfxDeviceGLES::GetDefaultHDRRTFormat() const
{
    // Half-float targets are optional, so callers must be ready to get the ordinary 8-bit format
    // and its 0 to 1 range.
    return GetGraphicsCaps().supportsRenderTextureFormat[kRTFormatARGBHalf] ? kRTFormatARGBHalf : GetDefaultRTFormat();
}

// Timer queries and profile events.

GfxTimerQuery* GfxDeviceGLES::CreateTimerQuery()
{
    // Null tells the caller that timing is unavailable. DeleteTimerQuery accepts that null, so the
    // result can be passed back without a test.
    if (!GetGraphicsCaps().supportsTimerQuery)
        return nullptr;
    return NORVO_NEW(TimerQueryGLES, kMemGfxDevice)();
}

void GfxDeviceGLES::DeleteTimerQuery(GfxTimerQuery* query)
{
    if (query != nullptr)
        NORVO_DELETE(query, kMemGfxDevice);
}

void GfxDeviceGLES::BeginTimerQueries()
{
    if (GetGraphicsCaps().supportsTimerQuery)
        TimerQueriesGLES::Get().BeginTimerQueries();
}

void GfxDeviceGLES::EndTimerQueries()
{
    if (GetGraphicsCaps().supportsTimerQuery)
        TimerQueriesGLES::Get().EndTimerQueries();
}

// Markers form a stack, so each begin needs its own EndProfileEvent, and nested events have to
// close in reverse order.
void GfxDeviceGLES::BeginProfileEvent(const char* name) { m_Api.DebugPushMarker(name); }
void GfxDeviceGLES::EndProfileEvent()
{
    m_Api.DebugPopMarker();
}
