/*
 * The part of the graphics device that back ends share, together with the process-wide record of
 * which device is current. The device keeps built-in shader values, lists of live buffers, render
 * surface records, immediate drawing, dynamic batching and geometry job fences, and leaves the
 * platform work to virtual calls. A dynamic batch runs from BeginDynamicBatching through
 * DynamicBatchMesh to EndDynamicBatching, with its state in m_DynamicBatch. Changes of the current
 * device pass through MakeCurrentDevice, which raises the generation number, while a separate real
 * device has its own pointer and owner thread.
 */
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/AsyncUploadManager.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/GfxDevice/BatchRendering.h"
#include "Runtime/GfxDevice/DrawImmediate.h"
#include "Runtime/GfxDevice/GeometryJobs.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Misc/PluginGraphicsDevice.h"
#include "Runtime/Misc/Plugins.h"
#include "Runtime/GfxDevice/PluginGraphicsDeviceAdapter.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/opengles/GraphicsCapsGLES.h"
#include "Runtime/Graphics/Mesh/DynamicVBO.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Threads/CurrentThread.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/VR/VRDeviceInterface.h"
#include <algorithm>
#include <cmath>
#include <atomic>
#include <chrono>
#include <cstring>
#include <new>

// The OpenGL level forced from the command line; both the device selection and the GL contexts read it.
GfxDeviceLevelGL g_ForcedGLLevel = kGfxLevelUninitialized;

// constinit sets these slots up before any static constructor runs, so one in another source file
// can install a releaser without depending on initialisation order.
constinit HookSlot<SharedTextureDataReleaser> gSharedTextureDataReleaserHook;
constinit HookSlot<SharedMeshDataReleaser> gSharedMeshDataReleaserHook;

void GfxDevice::ReleaseSharedMeshData(SharedMeshData* data)
{
    // The hook is read once into a local, so the pointer that is tested is the one that gets
    // called.
    const SharedMeshDataReleaser release = gSharedMeshDataReleaserHook.Get();
    if (data != nullptr && release != nullptr)
        release(data);
}

void GfxDevice::ReleaseSharedTextureData(SharedTextureData* data)
{
    const SharedTextureDataReleaser release = gSharedTextureDataReleaserHook.Get();
    if (data != nullptr && release != nullptr)
        release(data);
}

CallbackArray<GfxDevice::PlainCallback> GfxDevice::InitializeGfxDeviceResourcesCallbacks;
CallbackArray<GfxDevice::PlainCallback> GfxDevice::CleanupGfxDeviceResourcesCallbacks;
CallbackArray<GfxDevice::PlainCallback> GfxDevice::ResetGfxDeviceDynamicResourcesCallbacks;
std::atomic<uint32_t> gGfxDeviceGeneration{1};

void NextGfxDeviceGeneration()
{
    // Relaxed order makes the increment atomic but orders no other memory. A thread that sees the
    // new number cannot conclude from it that it also sees the new device pointer.
    gGfxDeviceGeneration.fetch_add(1, std::memory_order_relaxed);
}

namespace
{
    GfxDevice* gCurrentDevice = nullptr;
    // Null when no separate real device was set; GetRealGfxDevice then falls back to the current
    // one.
    GfxDevice* gRealDevice = nullptr;
    // Decides whether DestroyGfxDevice and SetGfxDeviceForTests delete the current device.
    // SetGfxDevice takes ownership, the test setters do not.
    bool gOwnsCurrentDevice = false;
    // Has a meaning only while gRealDevice is set.
    ThreadId gRealDeviceOwner{};
    GfxThreadingMode gThreadingMode = kGfxThreadingModeDirect;
    bool gBatchMode = false;

    // Holds the last id handed out, so the first texture gets the start value plus one.
    std::atomic<int32_t> gTextureIDGenerator{GfxDevice::kTextureIDGeneratorStart};

    // Every change of the current device goes through here, so that what
    // the previous one recorded is known to be stale.
    void MakeCurrentDevice(GfxDevice* device, bool owned)
    {
        gCurrentDevice = device;
        gOwnsCurrentDevice = owned;
        // The pointer and its owner flag are in place before the presence flag and the generation
        // announce the change.
        SetGfxDevicePresent(device != nullptr);
        NextGfxDeviceGeneration();
    }
    // Holds the next id to hand out, unlike the texture generator, so the first compute buffer
    // gets 1.
    std::atomic<int32_t> gNextComputeBufferID{1};

    const BuiltinShaderParamValues* CurrentDeviceBuiltinValues()
    {
        // The result points into the device itself and is valid no longer than that device.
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
        // Runs during static initialisation, when there is no device yet. That works because the
        // hooks receive functions that look up the current device at call time, so they also
        // follow later changes of device.
        InstallDeviceHooks()
        {
            SetBuiltinShaderParamValuesProvider(&CurrentDeviceBuiltinValues);
            gGraphicsCapsRendererHook.Install(&CurrentDeviceRenderer);
        }
    } gInstallDeviceHooks;
}

GfxDevice::GfxDevice() : m_GeometryJobIDs(kMemGfxDevice)
{
    m_Stats.ResetFrame();
    m_SavedStats.ResetFrame();
    // DrawImmediate receives a device whose derived part is not built yet, so its constructor must
    // not count on back end overrides.
    m_DrawImmediate = NORVO_NEW(DrawImmediate, kMemGfxDevice)(*this);
    m_GeometryJobTasks = NORVO_NEW(GeometryJobTasks, kMemGfxDevice)();
}

GfxDevice::~GfxDevice()
{
    // Pending geometry jobs are ended first, while the dynamic buffer that their chunks are
    // released to still exists. The ids and the task object go after that, and the buffer goes
    // last.
    m_GeometryJobTasks->EndGeometryJobFrame(*this);
    m_GeometryJobIDs.DestroyAllIndices();
    NORVO_DELETE(m_GeometryJobTasks, kMemGfxDevice);
    NORVO_DELETE(m_DynamicBatch.chunk, kMemGfxDevice);
    // A back end that did not clean up its shared buffers leaves them to
    // the base, which can only forget them.
    NORVO_DELETE(m_DrawImmediate, kMemGfxDevice);
    NORVO_DELETE(m_DynamicVBO, kMemGfxDevice);
}

// A back end calls this while its own DeleteBuffer still works, since by the time the base
// destructor runs the derived part is gone. Clearing the pointers keeps the destructor from
// freeing DrawImmediate twice and turns later immediate calls into no-ops.
void GfxDevice::CleanupSharedBuffers()
{
    NORVO_DELETE(m_DrawImmediate, kMemGfxDevice);
    m_DrawImmediate = nullptr;
    // Iterates by reference so that the null assignment reaches the member slots.
    for (GfxBuffer*& buffer : m_DefaultVertexBuffers)
    {
        if (buffer != nullptr)
            DeleteBuffer(buffer);
        buffer = nullptr;
    }
}

// Forgets what the device believes about the API state, for use around code that may have changed
// it. DrawImmediate may already be gone after CleanupSharedBuffers, hence the test.
void GfxDevice::InvalidateState()
{
    m_UserBackfaceMode = false;
    m_ForcedCullMode = kCullUnknown;
    if (m_DrawImmediate != nullptr)
        m_DrawImmediate->Invalidate();
}

void GfxDevice::SetInvertProjectionMatrix(bool enable)
{
    // The sign changes below undo themselves when repeated, so a second call with the same value
    // has to stop here or it would turn the projection back.
    if (enable == m_InvertProjectionMatrix)
        return;
    m_InvertProjectionMatrix = enable;
    Vector4f params = m_BuiltinParamValues.GetVectorParam(kShaderVecProjectionParams);
    params.x = enable ? -1.0f : 1.0f;
    m_BuiltinParamValues.SetVectorParam(kShaderVecProjectionParams, params);
    Matrix4x4f projection = m_BuiltinParamValues.GetMatrixParam(kShaderMatGLStateMatrixProjection);
    projection.Get(1, 1) = -projection.Get(1, 1);
    projection.Get(1, 3) = -projection.Get(1, 3);
    m_BuiltinParamValues.SetMatrixParam(kShaderMatGLStateMatrixProjection, projection);
}

void GfxDevice::WriteViewBuiltins(const Matrix4x4f& view)
{
    m_BuiltinParamValues.SetMatrixParam(kShaderMatNorvoMatrixV, view);
    Matrix4x4f viewProjection;
    // The product is projection times view and uses the projection stored at this moment, so a new
    // projection has to be written before the view.
    MultiplyMatrices4x4REF(&m_BuiltinParamValues.GetMatrixParam(kShaderMatGLStateMatrixProjection), &view,
                           &viewProjection);
    m_BuiltinParamValues.SetMatrixParam(kShaderMatNorvoMatrixVP, viewProjection);
}

void GfxDevice::WriteProjectionBuiltin(const Matrix4x4f& projection)
{
    // The combined view-projection value is left as it is; the next WriteViewBuiltins recomputes
    // it.
    m_BuiltinParamValues.SetMatrixParam(kShaderMatGLStateMatrixProjection, projection);
}

void GfxDevice::ResetTransformBuiltins()
{
    // Projection first, because the view write multiplies by the stored projection.
    WriteProjectionBuiltin(Matrix4x4f::identity);
    WriteViewBuiltins(Matrix4x4f::identity);
}

// Turns a rectangle measured from one horizontal edge of the target into one measured from the
// opposite edge. With a target height of 100, y 10 and height 30 become y 60 and height 30. A
// rectangle reaching past the zero edge is cut: y 90 and height 30 give y 0 and height 10. A
// negative height comes out positive, since the two edges are sorted first.
void GfxDevice::FlipRectForViewport(RectT<int>& rect, int targetHeight)
{
    const int top = targetHeight - rect.y;
    const int bottom = top - rect.height;
    const int y = std::max(std::min(top, bottom), 0);
    rect.height = std::max(std::max(top, bottom) - y, 0);
    rect.y = y;
}

// Supplies a stream of constant 8-byte records, with one shared buffer per slot. Kind 1 selects
// the normal and tangent records and any other value the first slot. If the buffer cannot be
// created, the stream comes back with its stride set and a null buffer.
VertexStreamSource GfxDevice::GetDefaultVertexBuffer(int kind, int vertexCount)
{
    VertexStreamSource stream;
    const int slot = kind == 1 ? 1 : 0;
    GfxBuffer*& buffer = m_DefaultVertexBuffers[slot];
    if (buffer == nullptr)
        buffer = CreateVertexBuffer();
    stream.stride = 8;
    stream.buffer = buffer;
    if (buffer == nullptr)
        return stream;
    // Zero or negative counts are treated as one vertex. The 64-bit type keeps the rounding and
    // the multiplication by 8 from overflowing for the largest int.
    uint64_t count = uint64_t(std::max(vertexCount, 1));
    // An existing buffer that is large enough is reused as it is, because its records do not
    // depend on the caller.
    if (buffer->GetBufferSize() >= 8 * count)
        return stream;
    // Rounds up to a power of two, so 5 vertices give 8 records, or 64 bytes, and later requests
    // for up to 8 need no refill.
    uint64_t rounded = 1;
    while (rounded < count)
        rounded <<= 1;
    const uint64_t bytes = 8 * rounded;
    uint8_t* records = static_cast<uint8_t*>(NORVO_MALLOC(kMemTempAlloc, size_t(bytes)));
    uint8_t pattern[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0};
    if (slot == 1)
    {
        // The default normal (0, 0, 1) and tangent (1, 0, 0) as bytes in the
        // device's colour byte order.
        const uint8_t normal[4] = {0x00, 0x00, 0xFF, 0x00};
        const uint8_t tangent[4] = {0xFF, 0x00, 0x00, 0x00};
        const bool swap = GetGraphicsCaps().swizzleVertexColors;
        // Swapping bytes 0 and 2 turns 00 00 FF into FF 00 00, which is exactly the other array.
        // Picking that array therefore does the reordering.
        memcpy(pattern, swap ? tangent : normal, 4);
        memcpy(pattern + 4, swap ? normal : tangent, 4);
    }
    for (uint64_t i = 0; i < rounded; ++i)
        memcpy(records + i * 8, pattern, 8);
    UpdateBuffer(buffer, kGfxBufferModeImmutable, kGfxBufferLabelInternal, size_t(bytes), records, 0);
    // The records are temporary, so UpdateBuffer must be done with them by the time it returns.
    NORVO_FREE(kMemTempAlloc, records);
    return stream;
}

namespace
{
    // Index buffers have list 1 and the other targets share list 0. The reference lets the caller
    // replace the head itself.
    GfxBuffer*& ListHeadFor(GfxBuffer** heads, GfxBufferTarget target)
    {
        return heads[target == kGfxBufferTargetIndex ? 1 : 0];
    }
}

void GfxDevice::OnCreateBuffer(GfxBuffer* buffer)
{
    if (buffer == nullptr)
        return;
    // Unlinking first makes a repeated registration harmless: adding the current head again would
    // otherwise make it its own successor and the walks below would not end.
    OnDeleteBuffer(buffer);
    GfxBuffer*& head = ListHeadFor(m_LiveBuffers, buffer->GetTarget());
    buffer->m_Prev = nullptr;
    buffer->m_Next = head;
    if (head != nullptr)
        head->m_Prev = buffer;
    head = buffer;
}

void GfxDevice::OnDeleteBuffer(GfxBuffer* buffer)
{
    if (buffer == nullptr)
        return;
    if (buffer->m_Prev != nullptr)
        buffer->m_Prev->m_Next = buffer->m_Next;
    else
    {
        // The head of one of the lists, or in none.
        GfxBuffer** owner = nullptr;
        // Both heads are searched, so the buffer's target is not needed. A buffer that is in
        // neither list is left alone.
        for (GfxBuffer*& head : m_LiveBuffers)
            if (head == buffer)
                owner = &head;
        if (owner == nullptr)
            return;
        *owner = buffer->m_Next;
    }
    if (buffer->m_Next != nullptr)
        buffer->m_Next->m_Prev = buffer->m_Prev;
    // With both links cleared, a second call finds no predecessor and no matching head and returns
    // early.
    buffer->m_Next = buffer->m_Prev = nullptr;
}

// The totals are not cached; each query walks the lists, so its cost grows with the number of live
// buffers.
int GfxDevice::GetTotalBufferCount() const
{
    int count = 0;
    for (const GfxBuffer* head : m_LiveBuffers)
        for (const GfxBuffer* buffer = head; buffer != nullptr; buffer = buffer->m_Next)
            ++count;
    return count;
}

int GfxDevice::GetBufferCount(GfxBufferLabel label, GfxBufferTarget target) const
{
    int count = 0;
    // For any target other than index, the count covers the whole shared list, whatever the exact
    // targets of the buffers in it.
    for (const GfxBuffer* buffer = m_LiveBuffers[target == kGfxBufferTargetIndex ? 1 : 0]; buffer != nullptr;
         buffer = buffer->m_Next)
        count += buffer->GetLabel() == label ? 1 : 0;
    return count;
}

uint64_t GfxDevice::GetTotalBufferBytes() const
{
    uint64_t bytes = 0;
    for (const GfxBuffer* head : m_LiveBuffers)
        for (const GfxBuffer* buffer = head; buffer != nullptr; buffer = buffer->m_Next)
            bytes += buffer->GetBufferSize();
    return bytes;
}

uint64_t GfxDevice::GetBufferBytes(GfxBufferLabel label, GfxBufferTarget target) const
{
    uint64_t bytes = 0;
    for (const GfxBuffer* buffer = m_LiveBuffers[target == kGfxBufferTargetIndex ? 1 : 0]; buffer != nullptr;
         buffer = buffer->m_Next)
        bytes += buffer->GetLabel() == label ? buffer->GetBufferSize() : 0;
    return bytes;
}

// The VR calls look up the VR device each time and do nothing when there is none.
void GfxDevice::BeginFrameVR(uint32_t frame)
{
    if (IVRDevice* vr = GetIVRDevice())
        vr->BeginFrameGfxThread(frame);
}

void GfxDevice::EndFrameVR(uint32_t frame)
{
    if (IVRDevice* vr = GetIVRDevice())
        vr->EndFrameGfxThread(frame);
}

void GfxDevice::EndEyeVR(uint32_t eye)
{
    if (IVRDevice* vr = GetIVRDevice())
        vr->EndEyeGfxThread(int(eye));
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
    // An odd number of negative scales mirrors the mesh and reverses its winding, so the back face
    // has to be switched as well. The bit test ignores the other flags in the type.
    SetBackfaceMode((type & kTransformOddNegativeScale) != 0);
}

void GfxDevice::CalculateDeviceProjectionMatrix(Matrix4x4f& matrix, bool openGLStyleDepth, bool invertY) const
{
    // OpenGL's clip space is the engine's own: nothing to convert.
    if (openGLStyleDepth)
        return;
    // Negating the whole row flips clip-space y for each vertex. The depth row is then averaged
    // with the w row: z = -w becomes 0 and z = w stays w. Neither step is reached for OpenGL-style
    // depth, so invertY has no effect there.
    if (invertY)
        for (int column = 0; column < 4; ++column)
            matrix.Get(1, column) = -matrix.Get(1, column);
    // Clip depth from 0 to w instead of -w to w.
    for (int column = 0; column < 4; ++column)
        matrix.Get(2, column) = 0.5f * matrix.Get(2, column) + 0.5f * matrix.Get(3, column);
}

void GfxDevice::SetLODFade(float fade)
{
    // Shaders dither with the fade in sixteen steps; the last is 15/16.
    const float steps = std::floor(16.0f * fade);
    const float quantised = steps > 15.0f ? 0.9375f : steps / 16.0f;
    m_BuiltinParamValues.SetVectorParam(kShaderVecNorvoLODFade, Vector4f(fade, quantised, 0.0f, 0.0f));
}

void GfxDevice::SetShaderPropertiesShared(const ShaderPropertySheet& properties)
{
    SetShaderPropertiesCopied(properties);
}

GpuProgram* GfxDevice::CreateGpuProgram(ShaderGpuProgramType programType, const dynamic_array<uint8_t>& source,
                                        CreateGpuProgramOutput& output)
{
    // The leading colons pick the free function; without them the name would find this method and
    // call itself without end.
    return ::CreateGpuProgram(programType, source, output);
}

void GfxDevice::DestroyGpuProgram(const GpuProgram* program)
{
    GpuProgram* owned = const_cast<GpuProgram*>(program);
    NORVO_DELETE(owned, kMemShader);
}

// The common fields are filled in before the platform call, so the back end can read them from the
// record. A platform failure does not produce an invalid handle: the surface is returned with the
// dummy flag set, and callers have to test that flag.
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
    // Depth surfaces have no depth argument and are given a single slice.
    surface->depth = 1;
    surface->dim = dim;
    surface->flags = createFlags;
    if (!CreateDepthRenderSurfacePlatform(surface, depthFormat))
        surface->flags |= RenderSurfaceBase::kSurfaceCreateFailedDummy;
    return RenderSurfaceHandle(surface);
}

void GfxDevice::DestroyRenderSurface(RenderSurfaceHandle& surface)
{
    // Back buffer records are not destroyed through a handle; the call returns and leaves the
    // handle as it was.
    if (!surface.IsValid() || surface.object->backBuffer)
        return;
    // The platform part goes first because it still needs the record. Reset clears just the
    // caller's handle, so other copies must not be used afterwards.
    DestroyRenderSurfacePlatform(surface.object);
    DeallocRenderSurface(surface.object);
    surface.Reset();
}

int GfxDevice::GetActiveRenderSurfaceWidth() const
{
    RenderSurfaceHandle color = GetActiveRenderColorSurface(0);
    // Sizes come from colour target 0; without a valid one they are reported as 0.
    return color.IsValid() ? color.object->width : 0;
}

int GfxDevice::GetActiveRenderSurfaceHeight() const
{
    RenderSurfaceHandle color = GetActiveRenderColorSurface(0);
    return color.IsValid() ? color.object->height : 0;
}

RenderSurfaceActions GfxDevice::GetSurfaceActions(RenderSurfaceHandle surface)
{
    if (!surface.IsValid())
        return RenderSurfaceActions();
    return RenderSurfaceActions{surface.object->loadAction, surface.object->storeAction};
}

void GfxDevice::SetSurfaceActions(RenderSurfaceHandle surface, RenderSurfaceActions actions)
{
    if (!surface.IsValid())
        return;
    surface.object->loadAction = actions.load;
    surface.object->storeAction = actions.store;
}

void GfxDevice::SetBackBufferColorDepthSurface(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    m_BackBufferColor = color;
    m_BackBufferDepth = depth;
    // This mark is what makes DestroyRenderSurface leave the surface alone.
    if (color != nullptr)
        color->backBuffer = true;
    if (depth != nullptr)
        depth->backBuffer = true;
}

RenderSurfaceBase* GfxDevice::AllocRenderSurface(bool colorSurface)
{
    // A back end may ask for a larger record than the base. The maximum guards against a reported
    // size too small to hold the base.
    const size_t size = std::max(RenderSurfaceStructMemorySize(colorSurface), sizeof(RenderSurfaceBase));
    void* memory = NORVO_MALLOC_ALIGNED(kMemGfxDevice, size, alignof(std::max_align_t));
    // Clears the back end's fields behind the base. The placement new below constructs the base
    // alone, so those extra fields have to be usable when they start as zero bytes.
    memset(memory, 0, size);
    RenderSurfaceBase* surface = new (memory) RenderSurfaceBase();
    surface->colorSurface = colorSurface;
    return surface;
}

void GfxDevice::DeallocRenderSurface(RenderSurfaceBase* surface)
{
    // Frees the memory without running a destructor, so whatever a back end record owns has to be
    // released in DestroyRenderSurfacePlatform.
    NORVO_FREE(kMemGfxDevice, surface);
}

// The size is taken from the source, so the destination must have been allocated for the same kind
// of surface. The copy is bytewise: platform pointers are shared afterwards, and a back buffer's
// mark is copied along with them.
void GfxDevice::CopyRenderSurfaceDesc(RenderSurfaceBase* dst, const RenderSurfaceBase* src)
{
    // The whole record: back ends keep their own fields behind the base.
    const size_t size = std::max(RenderSurfaceStructMemorySize(src->colorSurface), sizeof(RenderSurfaceBase));
    memcpy(static_cast<void*>(dst), src, size);
}

RenderSurfaceBase* GfxDevice::CloneRenderSurface(const RenderSurfaceBase* src)
{
    RenderSurfaceBase* clone = AllocRenderSurface(src->colorSurface);
    CopyRenderSurfaceDesc(clone, src);
    return clone;
}

bool GfxDevice::IsRenderTargetConfigValid(uint32_t width, uint32_t height, RenderTextureFormat, DepthBufferFormat)
{
    // A negative capability counts as 0. The formats are not looked at, and a zero width or height
    // passes.
    const uint32_t limit = (uint32_t)std::max(GetGraphicsCaps().maxRenderTextureSize, 0);
    return width <= limit && height <= limit;
}

TextureID GfxDevice::CreateTextureID()
{
    // fetch_add returns the old value, so the 1 is added again to get the new one. Threads calling
    // at the same time get different ids.
    return TextureID((uint32_t)(gTextureIDGenerator.fetch_add(1) + 1));
}

// Ids repeat after this, so textures from before the reset must no longer be in use.
void GfxDevice::ResetTextureIDGeneratorForTests()
{
    gTextureIDGenerator.store(kTextureIDGeneratorStart);
}

void GfxDevice::RegisterNativeTexture(TextureID texture, intptr_t nativeTex, TextureDimension)
{
    TextureIdMap::Register(texture, nativeTex);
}

void GfxDevice::UnregisterNativeTexture(TextureID texture)
{
    TextureIdMap::Unregister(texture);
}

// Draws through the immediate calls, centred on x, y, z. For the cube, size is half an edge: size
// 1 gives edges of length 2. An unknown shape is reported before anything is begun, so no
// primitive is left open.
void GfxDevice::ImmediateShape(float x, float y, float z, float size, ImmediateShapeType shape)
{
    if (shape == kImmediateShapeCube)
    {
        // Per face, the signs of the offsets from the centre on x, y, z.
        static const int8_t kCube[24][3] = {
            {1, -1, -1}, {-1, -1, -1}, {-1, 1, -1}, {1, 1, -1},     // z-
            {-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1},         // z+
            {-1, 1, -1}, {-1, -1, -1}, {-1, -1, 1}, {-1, 1, 1},     // x-
            {1, -1, -1}, {1, 1, -1}, {1, 1, 1}, {1, -1, 1},         // x+
            {-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1},     // y-
            {1, 1, -1}, {-1, 1, -1}, {-1, 1, 1}, {1, 1, 1},         // y+
        };
        ImmediateBegin(kPrimitiveQuads, nullptr);
        ImmediateNormal(0.0f, 0.0f, 0.0f);
        for (const int8_t* corner : kCube)
            ImmediateVertex(x + corner[0] * size, y + corner[1] * size, z + corner[2] * size);
        ImmediateEnd();
    }
    else if (shape == kImmediateShapeSphere)
    {
        // A regular dodecahedron whose inscribed sphere has radius size.
        static const float kVertices[20][3] = {
            {0.607f, 0.0f, 0.795f},     {0.188f, 0.577f, 0.795f},   {-0.491f, 0.357f, 0.795f},
            {-0.491f, -0.357f, 0.795f}, {0.188f, -0.577f, 0.795f},  {0.982f, 0.0f, 0.188f},
            {0.795f, 0.577f, -0.188f},  {0.304f, 0.934f, 0.188f},   {-0.304f, 0.934f, -0.188f},
            {-0.795f, 0.577f, 0.188f},  {-0.982f, 0.0f, -0.188f},   {-0.795f, -0.577f, 0.188f},
            {-0.304f, -0.934f, -0.188f}, {0.304f, -0.934f, 0.188f}, {0.795f, -0.577f, -0.188f},
            {0.491f, 0.357f, -0.795f},  {-0.188f, 0.577f, -0.795f}, {-0.607f, 0.0f, -0.795f},
            {-0.188f, -0.577f, -0.795f}, {0.491f, -0.357f, -0.795f},
        };
        static const uint8_t kFaces[12][5] = {
            {0, 1, 2, 3, 4},     {0, 5, 6, 7, 1},     {1, 7, 8, 9, 2},      {2, 9, 10, 11, 3},
            {3, 11, 12, 13, 4},  {4, 13, 14, 5, 0},   {15, 16, 8, 7, 6},    {16, 17, 10, 9, 8},
            {17, 18, 12, 11, 10}, {18, 19, 14, 13, 12}, {19, 15, 6, 5, 14}, {15, 19, 18, 17, 16},
        };
        // The table's corners lie about 1 from the centre and its first face at z 0.795. Since
        // 0.795 * 1.258408 is about 1, scaling brings the faces to a distance of size and the
        // corners to 1.258408 times that.
        const float scale = 1.258408f * size;
        ImmediateBegin(kPrimitiveTriangles, nullptr);
        ImmediateNormal(0.0f, 0.0f, 0.0f);
        for (const uint8_t* face : kFaces)
        {
            // A pentagon becomes a fan of three triangles around its first corner: 0 1 2, 0 2 3
            // and 0 3 4. The 12 faces give 108 vertices.
            for (int fan = 1; fan <= 3; ++fan)
            {
                const uint8_t corners[3] = {face[0], face[fan], face[fan + 1]};
                for (uint8_t corner : corners)
                    ImmediateVertex(x + scale * kVertices[corner][0], y + scale * kVertices[corner][1],
                                    z + scale * kVertices[corner][2]);
            }
        }
        ImmediateEnd();
    }
    else
    {
        ErrorString("Unknown ImmediateShape");
    }
}

// After CleanupSharedBuffers there is no DrawImmediate, and this and the other immediate calls do
// nothing.
void GfxDevice::ImmediateVertex(float x, float y, float z)
{
    if (m_DrawImmediate != nullptr)
        m_DrawImmediate->Vertex(x, y, z);
}

void GfxDevice::ImmediateNormal(float x, float y, float z)
{
    if (m_DrawImmediate != nullptr)
        m_DrawImmediate->Normal(x, y, z);
}

void GfxDevice::ImmediateColor(float r, float g, float b, float a)
{
    if (m_DrawImmediate != nullptr)
        m_DrawImmediate->Color(r, g, b, a);
}

void GfxDevice::ImmediateTexCoordAll(float x, float y, float z)
{
    if (m_DrawImmediate != nullptr)
        m_DrawImmediate->TexCoordAll(x, y, z);
}

void GfxDevice::ImmediateTexCoord(int unit, float x, float y, float z)
{
    if (m_DrawImmediate != nullptr)
        m_DrawImmediate->TexCoord(unit, x, y, z);
}

void GfxDevice::ImmediateBegin(GfxPrimitiveType type, const ChannelAssigns* channels)
{
    if (m_DrawImmediate != nullptr)
        m_DrawImmediate->Begin(type, channels);
}

void GfxDevice::ImmediateEnd()
{
    if (m_DrawImmediate != nullptr)
        m_DrawImmediate->End();
}

namespace
{
    // Nanoseconds from a clock that does not run backwards. Its starting point is arbitrary, so
    // just the difference of two readings is meaningful.
    int64_t NowTicks()
    {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::steady_clock::now().time_since_epoch()).count();
    }
}

void GfxDevice::BeginDynamicBatching(const ChannelAssigns& shaderChannels, uint32_t channelMask, uint32_t stride,
                                     VertexDeclaration* vertexDecl, size_t maxVertices, size_t maxIndices,
                                     GfxPrimitiveType topology)
{
    DynamicBatchState& batch = m_DynamicBatch;
    // Closed until the last line succeeds. Each early return thus leaves a batch that
    // DynamicBatchMesh and EndDynamicBatching ignore.
    batch.open = false;
    batch.startTicks = NowTicks();
    // Quads are written as two triangles each.
    const uint64_t indexCapacity = topology == kPrimitiveQuads ? uint64_t(maxIndices) / 4 * 6 : uint64_t(maxIndices);
    // Checked in 64 bits before the casts below, which would otherwise cut a large count down to a
    // small one.
    if (uint64_t(maxVertices) > UINT32_MAX || indexCapacity > UINT32_MAX)
        return;
    batch.channels = shaderChannels;
    batch.channelMask = channelMask;
    batch.stride = stride;
    batch.declaration = vertexDecl;
    batch.maxVertices = uint32_t(maxVertices);
    batch.maxIndices = uint32_t(indexCapacity);
    batch.topology = topology;
    batch.vertexCount = batch.indexCount = batch.meshCount = 0;
    // The handle object is made by the first batch and reused by later ones until the device is
    // destroyed.
    if (batch.chunk == nullptr)
        batch.chunk = NORVO_NEW(DynamicVBOChunkHandle, kMemGfxDevice)();
    DynamicVBO& vbo = GetDynamicVBO();
    *batch.chunk = vbo.AllocateHandle();
    const GfxPrimitiveType chunkTopology = topology == kPrimitiveQuads ? kPrimitiveTriangles : topology;
    // When no chunk can be had, the batch stays closed and its meshes are skipped.
    if (!vbo.GetChunk(stride, batch.maxVertices, batch.maxIndices, chunkTopology, batch.chunk))
        return;
    batch.vertexWrite = static_cast<uint8_t*>(batch.chunk->vbPtr);
    batch.indexWrite = static_cast<uint16_t*>(batch.chunk->ibPtr);
    // A missing index pointer is accepted only when no indices were asked for.
    batch.open = batch.vertexWrite != nullptr && (batch.indexWrite != nullptr || batch.maxIndices == 0);
}

void GfxDevice::DynamicBatchMesh(const Matrix4x4f& matrix, const VertexBufferData& vertices, uint32_t firstVertex,
                                 uint32_t vertexCount, const uint16_t* indices, uint32_t indexCount,
                                 GfxTransformVerticesFlags flags)
{
    DynamicBatchState& batch = m_DynamicBatch;
    // A mesh without indices may pass a null pointer; one that claims to have indices may not.
    if (!batch.open || (indexCount > 0 && indices == nullptr))
        return;
    const bool quads = batch.topology == kPrimitiveQuads;
    const bool strip = batch.topology == kPrimitiveTriangleStrip;
    const size_t sourceCount = quads ? size_t(indexCount) / 4 * 6 : indexCount;
    // The number of indices to be written is worked out first, because the capacity check has to
    // come before any write.
    const size_t written = TransformedIndexCount(sourceCount, batch.vertexCount, strip, batch.indexCount);
    // A mesh beyond what the chunk holds is left out rather than written
    // past its end.
    if (uint64_t(batch.vertexCount) + vertexCount > batch.maxVertices ||
        uint64_t(batch.indexCount) + written > batch.maxIndices)
        return;

    const uint16_t* source = indices;
    uint16_t* triangles = nullptr;
    if (quads && sourceCount > 0)
    {
        // Quads are split in a temporary array with their original index values, so
        // TransformIndices can treat the result like any other triangle list.
        triangles = static_cast<uint16_t*>(NORVO_MALLOC(kMemTempAlloc, sourceCount * sizeof(uint16_t)));
        for (size_t quad = 0; quad < indexCount / 4; ++quad)
        {
            const uint16_t* in = indices + quad * 4;
            uint16_t* out = triangles + quad * 6;
            // The corners 0 1 2 3 become the triangles 0 1 2 and 0 2 3, which keeps the winding of
            // the quad.
            out[0] = in[0]; out[1] = in[1]; out[2] = in[2];
            out[3] = in[0]; out[4] = in[2]; out[5] = in[3];
        }
        source = triangles;
    }
    // batch.vertexCount is still the count before this mesh, which is where its vertices start in
    // the chunk. It must not be raised before this call.
    const size_t indexWritten = TransformIndices(batch.indexWrite, source, 0, sourceCount, firstVertex,
                                                 batch.vertexCount, strip, batch.indexCount);
    if (triangles != nullptr)
        NORVO_FREE(kMemTempAlloc, triangles);

    const size_t vertexBytes = size_t(vertexCount) * batch.stride;
    // Without a transform function the block is zeroed, so the indices just written do not refer
    // to leftover memory.
    if (const TransformVerticesFunc transform = gTransformVerticesHook.Get())
        transform(batch.vertexWrite, matrix, vertices, firstVertex, vertexCount, batch.channelMask, flags);
    else
        memset(batch.vertexWrite, 0, vertexBytes);

    // Pointers and counts move together: vertexWrite stays vertexCount strides past the chunk's
    // start and indexWrite stays indexCount entries past its own. The next mesh relies on both.
    batch.vertexWrite += vertexBytes;
    batch.indexWrite += indexWritten;
    batch.vertexCount += vertexCount;
    batch.indexCount += uint32_t(indexWritten);
    ++batch.meshCount;
}

void GfxDevice::EndDynamicBatching(TransformType transformType)
{
    DynamicBatchState& batch = m_DynamicBatch;
    if (!batch.open)
        return;
    DynamicVBO& vbo = GetDynamicVBO();
    // The chunk is released with the counts really written before it is drawn; DrawChunk then
    // works from the same handle.
    vbo.ReleaseChunk(*batch.chunk, batch.vertexCount, batch.indexCount);
    // The vertices were already transformed by their mesh matrices, so the world matrix is
    // identity. The type is still needed to choose the back face.
    SetWorldMatrixAndType(Matrix4x4f::identity, transformType);
    vbo.DrawChunk(*batch.chunk, batch.channels, batch.channelMask, batch.declaration, nullptr);
    *batch.chunk = DynamicVBOChunkHandle();
    if (m_Stats.IsCollecting())
    {
        m_Stats.AddDynamicBatchingTicks(NowTicks() - batch.startTicks);
        // Quads were written as triangles.
        const GfxPrimitiveType written = batch.topology == kPrimitiveQuads ? kPrimitiveTriangles : batch.topology;
        // Two quads were stored as 12 indices, so they are counted as 4 triangles.
        AddBatchingStats(int(GetPrimitiveCount(batch.indexCount, written)), int(batch.vertexCount), int(batch.meshCount));
    }
    batch.open = false;
}

void GfxDevice::ScheduleGeometryJobsInternal(GeometryJobFunc jobFunc, const GeometryJobInstruction* instructions,
                                             uint32_t instructionCount)
{
    m_GeometryJobTasks->ScheduleGeometryJobs(*this, jobFunc, instructions, instructionCount, false);
}

void GfxDevice::ScheduleDynamicVBOGeometryJobsInternal(GeometryJobFunc jobFunc, GeometryJobInstruction* instructions,
                                                       uint32_t instructionCount, GfxPrimitiveType topology,
                                                       DynamicVBOChunkHandle* handles)
{
    m_GeometryJobTasks->ScheduleDynamicVBOGeometryJobs(*this, jobFunc, instructions, instructionCount, topology, handles);
}

void GfxDevice::PutGeometryJobFence(UniqueSmallID fence)
{
    // An id that was already put, or was dropped at the end of a frame, stops here and does not
    // reach the tasks.
    if (!m_GeometryJobIDs.Exists(fence))
        return;
    // The id is retired first. fence is a copy, so its index can still be used on the next line.
    m_GeometryJobIDs.DestroyID(fence);
    m_GeometryJobTasks->PutGeometryJobFence(*this, fence.GetIndex());
}

void GfxDevice::EndGeometryJobFrame()
{
    // The tasks finish before the ids go, and afterwards no fence of the ended frame exists, so a
    // late put does nothing.
    m_GeometryJobTasks->EndGeometryJobFrame(*this);
    m_GeometryJobIDs.DestroyAllIndices();
}

// Frame 65537 reaches the buffer as 1. A device that has not made its dynamic buffer yet has
// nothing to swap.
void GfxDevice::SwapDynamicVBOBuffers(uint32_t frameIndex)
{
    // The buffer numbers frames in 16 bits.
    if (m_DynamicVBO != nullptr)
        m_DynamicVBO->SwapBuffers(frameIndex & 0xFFFFu);
}

// There is a single saved set, so a second save overwrites the first and the pair cannot be
// nested.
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

void GfxDevice::InsertCustomMarker(int eventId)
{
    PluginsRenderMarker(eventId);
}

void GfxDevice::InsertCustomMarkerCallback(void (*callback)(int), int eventId)
{
    // The state is forgotten on both sides of the callback, which may issue graphics calls of its
    // own. This happens even when the callback is null.
    BeforePluginRender();
    if (callback != nullptr)
        callback(eventId);
    AfterPluginRender();
}

ComputeBufferID GfxDevice::CreateComputeBufferID()
{
    return ComputeBufferID((uint32_t)gNextComputeBufferID.fetch_add(1));
}

// Copies the built-in shader values and nothing else. A null source or the device itself changes
// nothing.
void GfxDevice::CopyContextDataFrom(const GfxDevice* other)
{
    if (other != nullptr && other != this)
        m_BuiltinParamValues = other->m_BuiltinParamValues;
}

void GfxDevice::ExecuteAsync(GfxAsyncCommandFunc func, GfxDeviceAsyncCommand::Arg* arg, JobFence& fence)
{
    // Without a render thread the command runs at once, after what it
    // depends on.
    SyncFence(fence);
    // The command has finished by the time this returns, so arg is not kept for later.
    if (func != nullptr)
        func(arg);
}

void DynamicVBO::SwapDynamicVBOBuffersForNextFrame()
{
    // The frame counter advances even without a current device, so the numbering does not depend
    // on one being present.
    const uint32_t endedFrame = DynamicVBO::NextFrame();
    if (gCurrentDevice != nullptr)
        gCurrentDevice->SwapDynamicVBOBuffers(endedFrame);
}

DynamicVBO& GfxDevice::GetDynamicVBO()
{
    // Created on first use rather than in the constructor, where a back end's CreateDynamicVBO
    // override could not be reached yet.
    if (m_DynamicVBO == nullptr)
        m_DynamicVBO = CreateDynamicVBO();
    return *m_DynamicVBO;
}

void GfxThreadableDevice::SetShadersMainThread(Prismal::SubProgram**, const ShaderPropertySheet*,
                                               const ShaderPropertySheet*)
{
    ErrorString("Don't call SetShadersMainThread on threadable device! Use GraphicsHelper instead");
}

// These three return the same pointer, and none of them checks the calling thread.
GfxDevice* GetGfxDevice() { return gCurrentDevice; }
GfxDevice* GetMainThreadGfxDevice() { return gCurrentDevice; }
GfxDevice* GetUncheckedGfxDevice() { return gCurrentDevice; }

// Plug-ins see the device start-up made for as long as it is current.
void SetGfxDevice(GfxDevice* device)
{
    // Takes ownership of the new device. The previous one is not deleted here, so a caller that
    // wants it gone calls DestroyGfxDevice first.
    MakeCurrentDevice(device, device != nullptr);
    gPluginGraphicsDeviceHook.Install(device != nullptr ? &GetPluginGraphicsDeviceAdapter() : nullptr);
}

void DestroyGfxDevice()
{
    if (gCurrentDevice == nullptr)
        return;
    // Plug-ins lose their access before the device goes, so they cannot reach one that is being
    // torn down.
    gPluginGraphicsDeviceHook.Install(nullptr);
    if (gOwnsCurrentDevice)
        NORVO_DELETE(gCurrentDevice, kMemGfxDevice);
    MakeCurrentDevice(nullptr, false);
    // The capability and texture id records are cleaned up after the device, whose destructor may
    // still use them.
    GraphicsCaps::CleanupGraphicsCapsMemory();
    TextureIdMap::Cleanup();
    const GfxDeviceDestroyHooks& hooks = gGfxDeviceDestroyHooks.Get();
    // The two hooks are optional and are tested separately.
    if (hooks.cleanupTextureIDMap != nullptr)
        hooks.cleanupTextureIDMap();
    if (hooks.cleanupRenderTextureMap != nullptr)
        hooks.cleanupRenderTextureMap();
}

GfxDevice* GetRealGfxDevice() { return gRealDevice != nullptr ? gRealDevice : gCurrentDevice; }
GfxDevice* GetUncheckedRealGfxDevice() { return GetRealGfxDevice(); }

void SetRealGfxDevice(GfxDevice* device)
{
    gRealDevice = device;
    // Setting the real device also makes the calling thread its owner; another thread takes over
    // by calling SetRealGfxDeviceThreadOwnership itself.
    gRealDeviceOwner = CurrentThread::GetID();
}

void SetRealGfxDeviceThreadOwnership()
{
    gRealDeviceOwner = CurrentThread::GetID();
}

bool IsRealGfxDeviceThreadOwner()
{
    // Without a separate real device any thread counts as the owner. Thread ids are opaque in
    // pthreads, so they are compared with pthread_equal.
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

void SetGfxDeviceForTests(GfxDevice* device)
{
    // An owned device is deleted here. The test's device is installed as not owned, so the test
    // has to destroy it.
    if (gOwnsCurrentDevice)
    {
        gPluginGraphicsDeviceHook.Install(nullptr);
        NORVO_DELETE(gCurrentDevice, kMemGfxDevice);
    }
    MakeCurrentDevice(device, false);
}

// Saves the device globals in the object, so scopes can be nested as long as they end in reverse
// order. The threading mode is saved but not changed, which lets a test set it freely.
ScopedGfxDeviceForTests::ScopedGfxDeviceForTests(GfxDevice* device, GfxDevice* real)
    : m_Current(gCurrentDevice), m_Real(gRealDevice), m_Owned(gOwnsCurrentDevice), m_Owner(gRealDeviceOwner),
      m_Mode(gThreadingMode)
{
    MakeCurrentDevice(device, false);
    gRealDevice = real;
    gRealDeviceOwner = CurrentThread::GetID();
}

ScopedGfxDeviceForTests::~ScopedGfxDeviceForTests()
{
    // The saved ownership comes back with the pointer, so a later DestroyGfxDevice still deletes a
    // device it owned. The generation rises again, which makes anything recorded under the test's
    // device stale.
    MakeCurrentDevice(m_Current, m_Owned);
    gRealDevice = m_Real;
    gRealDeviceOwner = m_Owner;
    gThreadingMode = m_Mode;
}

void SetGraphicsBatchMode(bool batchMode) { gBatchMode = batchMode; }
bool GetGraphicsBatchMode() { return gBatchMode; }

constinit HookSlot<GfxDeviceDestroyHooks> gGfxDeviceDestroyHooks;

// A device that owns its thread runs the streamed texture uploads on it.
void GfxDevice::AsyncResourceUpload(int timeSliceMS, int bufferSizeMB)
{
    GetAsyncUploadManager().AsyncResourceUpload(*this, timeSliceMS, bufferSizeMB);
}

void GfxDevice::SyncAsyncResourceUpload(TextureID, AsyncFence fence, int bufferSizeMB)
{
    AsyncUploadManager& manager = GetAsyncUploadManager();
    // Blocks the calling thread and runs uploads in slices of 2 ms until the fence is reached. The
    // fence must belong to work that these uploads can complete, or the loop does not end.
    while (!manager.HasCompleted(fence))
        manager.AsyncResourceUpload(*this, 2, bufferSizeMB);
}
