#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/Graphics/Mesh/DynamicVBO.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Threads/CurrentThread.h"
#include "Runtime/Utilities/LogAssert.h"
#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>

CallbackArray<GfxDevice::PlainCallback> GfxDevice::InitializeGfxDeviceResourcesCallbacks;
CallbackArray<GfxDevice::PlainCallback> GfxDevice::CleanupGfxDeviceResourcesCallbacks;
CallbackArray<GfxDevice::PlainCallback> GfxDevice::ResetGfxDeviceDynamicResourcesCallbacks;

namespace
{
    GfxDevice* gCurrentDevice = nullptr;
    GfxDevice* gRealDevice = nullptr;
    bool gOwnsCurrentDevice = false;
    ThreadId gRealDeviceOwner{};
    GfxThreadingMode gThreadingMode = kGfxThreadingModeDirect;
    bool gBatchMode = false;
    GfxDeviceDestroyHook gTextureIDMapCleanup = nullptr;
    GfxDeviceDestroyHook gRenderTextureMapCleanup = nullptr;

    std::atomic<int32_t> gNextTextureID{1};
    std::atomic<int32_t> gNextComputeBufferID{1};

    const BuiltinShaderParamValues* CurrentDeviceBuiltinValues()
    {
        return gCurrentDevice != nullptr ? &gCurrentDevice->GetBuiltinParamValues() : nullptr;
    }

    GfxDeviceRenderer CurrentDeviceRenderer()
    {
        return gCurrentDevice != nullptr ? gCurrentDevice->GetRenderer() : kGfxRendererNull;
    }

    // Shader lookups and the capability record reach the device through
    // hooks, since they sit below it.
    struct InstallDeviceHooks
    {
        InstallDeviceHooks()
        {
            SetBuiltinShaderParamValuesProvider(&CurrentDeviceBuiltinValues);
            SetGraphicsCapsRendererHook(&CurrentDeviceRenderer);
        }
    } gInstallDeviceHooks;
}

GfxDevice::GfxDevice()
{
    m_Stats.ResetFrame();
    m_SavedStats.ResetFrame();
}

GfxDevice::~GfxDevice()
{
    NORVO_DELETE(m_DynamicVBO, kMemGfxDevice);
}

void GfxDevice::InvalidateState()
{
    m_UserBackfaceMode = false;
    m_ForcedCullMode = kCullUnknown;
}

void GfxDevice::BeforePluginRender()
{
    InvalidateState();
}

void GfxDevice::AfterPluginRender()
{
    InvalidateState();
}

void GfxDevice::SetWorldMatrixAndType(const Matrix4x4f& matrix, TransformType type)
{
    SetWorldMatrix(matrix);
    SetBackfaceMode((type & kTransformOddNegativeScale) != 0);
}

void GfxDevice::CalculateDeviceProjectionMatrix(Matrix4x4f& matrix, bool openGLStyleDepth, bool invertY) const
{
    if (invertY)
        for (int column = 0; column < 4; ++column)
            matrix.Get(1, column) = -matrix.Get(1, column);
    // Clip depth from 0 to w instead of -w to w.
    if (!openGLStyleDepth)
        for (int column = 0; column < 4; ++column)
            matrix.Get(2, column) = 0.5f * matrix.Get(2, column) + 0.5f * matrix.Get(3, column);
}

void GfxDevice::SetLODFade(float fade)
{
    m_BuiltinParamValues.SetVectorParam(kShaderVecNorvoLODFade, Vector4f(fade, fade, 0.0f, 0.0f));
}

void GfxDevice::SetShaderPropertiesShared(const ShaderPropertySheet& properties)
{
    SetShaderPropertiesCopied(properties);
}

GpuProgram* GfxDevice::CreateGpuProgram(ShaderGpuProgramType programType, const dynamic_array<uint8_t>& source,
                                        CreateGpuProgramOutput& output)
{
    return ::CreateGpuProgram(programType, source, output);
}

void GfxDevice::DestroyGpuProgram(const GpuProgram* program)
{
    GpuProgram* owned = const_cast<GpuProgram*>(program);
    NORVO_DELETE(owned, kMemShader);
}

RenderSurfaceHandle GfxDevice::CreateRenderColorSurface(TextureID textureID, int width, int height, int samples,
                                                        int depth, TextureDimension dim, RenderTextureFormat format,
                                                        uint32_t createFlags)
{
    RenderSurfaceBase* surface = AllocRenderSurface(true);
    surface->textureID = textureID;
    surface->width = width;
    surface->height = height;
    surface->samples = samples;
    surface->depth = depth;
    surface->dim = dim;
    surface->flags = createFlags;
    if (!CreateColorRenderSurfacePlatform(surface, format))
        surface->flags |= RenderSurfaceBase::kSurfaceCreateFailedDummy;
    return RenderSurfaceHandle(surface);
}

RenderSurfaceHandle GfxDevice::CreateRenderDepthSurface(TextureID textureID, int width, int height, int samples,
                                                        TextureDimension dim, DepthBufferFormat depthFormat,
                                                        uint32_t createFlags)
{
    RenderSurfaceBase* surface = AllocRenderSurface(false);
    surface->textureID = textureID;
    surface->width = width;
    surface->height = height;
    surface->samples = samples;
    surface->depth = 1;
    surface->dim = dim;
    surface->flags = createFlags;
    if (!CreateDepthRenderSurfacePlatform(surface, depthFormat))
        surface->flags |= RenderSurfaceBase::kSurfaceCreateFailedDummy;
    return RenderSurfaceHandle(surface);
}

void GfxDevice::DestroyRenderSurface(RenderSurfaceHandle& surface)
{
    if (!surface.IsValid() || surface.object->backBuffer)
        return;
    DestroyRenderSurfacePlatform(surface.object);
    DeallocRenderSurface(surface.object);
    surface.Reset();
}

int GfxDevice::GetActiveRenderSurfaceWidth() const
{
    RenderSurfaceHandle color = GetActiveRenderColorSurface(0);
    return color.IsValid() ? color.object->width : 0;
}

int GfxDevice::GetActiveRenderSurfaceHeight() const
{
    RenderSurfaceHandle color = GetActiveRenderColorSurface(0);
    return color.IsValid() ? color.object->height : 0;
}

void GfxDevice::SetBackBufferColorDepthSurface(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    m_BackBufferColor = color;
    m_BackBufferDepth = depth;
    if (color != nullptr)
        color->backBuffer = true;
    if (depth != nullptr)
        depth->backBuffer = true;
}

RenderSurfaceBase* GfxDevice::AllocRenderSurface(bool colorSurface)
{
    const size_t size = std::max(RenderSurfaceStructMemorySize(colorSurface), sizeof(RenderSurfaceBase));
    void* memory = NORVO_MALLOC_ALIGNED(kMemGfxDevice, size, alignof(std::max_align_t));
    memset(memory, 0, size);
    RenderSurfaceBase* surface = new (memory) RenderSurfaceBase();
    surface->colorSurface = colorSurface;
    return surface;
}

void GfxDevice::DeallocRenderSurface(RenderSurfaceBase* surface)
{
    NORVO_FREE(kMemGfxDevice, surface);
}

void GfxDevice::CopyRenderSurfaceDesc(RenderSurfaceBase* dst, const RenderSurfaceBase* src)
{
    dst->textureID = src->textureID;
    dst->width = src->width;
    dst->height = src->height;
    dst->depth = src->depth;
    dst->samples = src->samples;
    dst->flags = src->flags;
    dst->dim = src->dim;
    dst->colorSurface = src->colorSurface;
}

bool GfxDevice::IsRenderTargetConfigValid(uint32_t width, uint32_t height, RenderTextureFormat, DepthBufferFormat)
{
    const uint32_t limit = (uint32_t)std::max(GetGraphicsCaps().maxRenderTextureSize, 0);
    return width <= limit && height <= limit;
}

TextureID GfxDevice::CreateTextureID()
{
    return TextureID((uint32_t)gNextTextureID.fetch_add(1));
}

void GfxDevice::SwapDynamicVBOBuffers(uint32_t frameIndex)
{
    if (m_DynamicVBO != nullptr)
        m_DynamicVBO->SwapBuffers(frameIndex);
}

void GfxDevice::SaveDrawStats()
{
    m_SavedStats.CopyAllDrawStats(m_Stats);
    m_SavedStats.CopyClientStats(m_Stats);
}

void GfxDevice::RestoreDrawStats()
{
    m_Stats.CopyAllDrawStats(m_SavedStats);
    m_Stats.CopyClientStats(m_SavedStats);
}

void GfxDevice::SetGlobalDepthBias(float bias, float slopeBias)
{
    m_GlobalDepthBias = bias;
    m_GlobalSlopeDepthBias = slopeBias;
}

void GfxDevice::InsertCustomMarker(int)
{
    // Plug-in render events are sent by the plug-in layer once it listens.
}

void GfxDevice::InsertCustomMarkerCallback(void (*callback)(int), int eventId)
{
    if (callback != nullptr)
        callback(eventId);
}

ComputeBufferID GfxDevice::CreateComputeBufferID()
{
    return ComputeBufferID((uint32_t)gNextComputeBufferID.fetch_add(1));
}

void GfxDevice::CopyContextDataFrom(const GfxDevice* other)
{
    if (other != nullptr && other != this)
        m_BuiltinParamValues = other->m_BuiltinParamValues;
}

void GfxDevice::ExecuteAsync(GfxAsyncCommandFunc func, GfxDeviceAsyncCommand::Arg* arg, JobFence&)
{
    // Without a render thread the command runs at once.
    if (func != nullptr)
        func(arg);
}

void DynamicVBO::SwapDynamicVBOBuffersForNextFrame()
{
    static uint32_t frame = 0;
    if (gCurrentDevice != nullptr)
        gCurrentDevice->SwapDynamicVBOBuffers(++frame);
}

DynamicVBO& GfxDevice::GetDynamicVBO()
{
    if (m_DynamicVBO == nullptr)
        m_DynamicVBO = CreateDynamicVBO();
    return *m_DynamicVBO;
}

void GfxThreadableDevice::SetShadersMainThread(Prismal::SubProgram**, const ShaderPropertySheet*,
                                               const ShaderPropertySheet*)
{
    ErrorString("Don't call SetShadersMainThread on threadable device! Use GraphicsHelper instead");
}

GfxDevice* GetGfxDevice() { return gCurrentDevice; }
GfxDevice* GetMainThreadGfxDevice() { return gCurrentDevice; }
GfxDevice* GetUncheckedGfxDevice() { return gCurrentDevice; }

void SetGfxDevice(GfxDevice* device)
{
    gCurrentDevice = device;
    gOwnsCurrentDevice = device != nullptr;
    SetGfxDevicePresent(device != nullptr);
}

void DestroyGfxDevice()
{
    if (gCurrentDevice == nullptr)
        return;
    if (gOwnsCurrentDevice)
        NORVO_DELETE(gCurrentDevice, kMemGfxDevice);
    gCurrentDevice = nullptr;
    gOwnsCurrentDevice = false;
    SetGfxDevicePresent(false);
    GraphicsCaps::CleanupGraphicsCapsMemory();
    if (gTextureIDMapCleanup != nullptr)
        gTextureIDMapCleanup();
    if (gRenderTextureMapCleanup != nullptr)
        gRenderTextureMapCleanup();
}

GfxDevice* GetRealGfxDevice() { return gRealDevice != nullptr ? gRealDevice : gCurrentDevice; }
GfxDevice* GetUncheckedRealGfxDevice() { return GetRealGfxDevice(); }

void SetRealGfxDevice(GfxDevice* device)
{
    gRealDevice = device;
    gRealDeviceOwner = CurrentThread::GetID();
}

void SetRealGfxDeviceThreadOwnership()
{
    gRealDeviceOwner = CurrentThread::GetID();
}

bool IsRealGfxDeviceThreadOwner()
{
    return gRealDevice == nullptr || pthread_equal(gRealDeviceOwner, CurrentThread::GetID());
}

void DestroyRealGfxDevice()
{
    if (gRealDevice == nullptr)
        return;
    NORVO_DELETE(gRealDevice, kMemGfxDevice);
}

void SetGfxThreadingMode(GfxThreadingMode mode) { gThreadingMode = mode; }
GfxThreadingMode GetGfxThreadingMode() { return gThreadingMode; }

bool InitializeGfxDevice(int)
{
    GlobalCallbacks::Get().initializeGfxDevice.Invoke();
    if (gCurrentDevice != nullptr)
        return true;
    SetGfxDevice(NORVO_NEW(GfxDeviceNull, kMemGfxDevice)());
    if (gCurrentDevice != nullptr)
        GfxDeviceNull::FillCaps(GetGraphicsCaps());
    return gCurrentDevice != nullptr;
}

void SetGfxDeviceForTests(GfxDevice* device)
{
    if (gOwnsCurrentDevice)
        NORVO_DELETE(gCurrentDevice, kMemGfxDevice);
    gCurrentDevice = device;
    gOwnsCurrentDevice = false;
    SetGfxDevicePresent(device != nullptr);
}

ScopedGfxDeviceForTests::ScopedGfxDeviceForTests(GfxDevice* device, GfxDevice* real)
    : m_Current(gCurrentDevice), m_Real(gRealDevice), m_Owned(gOwnsCurrentDevice), m_Owner(gRealDeviceOwner),
      m_Mode(gThreadingMode)
{
    gCurrentDevice = device;
    gOwnsCurrentDevice = false;
    gRealDevice = real;
    gRealDeviceOwner = CurrentThread::GetID();
    SetGfxDevicePresent(device != nullptr);
}

ScopedGfxDeviceForTests::~ScopedGfxDeviceForTests()
{
    gCurrentDevice = m_Current;
    gOwnsCurrentDevice = m_Owned;
    gRealDevice = m_Real;
    gRealDeviceOwner = m_Owner;
    gThreadingMode = m_Mode;
    SetGfxDevicePresent(m_Current != nullptr);
}

void SetGraphicsBatchMode(bool batchMode) { gBatchMode = batchMode; }
bool GetGraphicsBatchMode() { return gBatchMode; }

void SetGfxDeviceDestroyHooks(GfxDeviceDestroyHook textureIDMap, GfxDeviceDestroyHook renderTextureMap)
{
    gTextureIDMapCleanup = textureIDMap;
    gRenderTextureMapCleanup = renderTextureMap;
}
