/*
 * A rendering device that keeps its state in ordinary memory and draws nothing. Setters store what
 * they are given and getters return it, buffers are byte arrays on the heap, and draws, uploads
 * and texture uses only raise counters in m_Stats. Blend, depth and stencil states are made once
 * per distinct description and live as long as the device, while raster states are acquired and
 * released. Work that would need real hardware, such as texture uploads, resolves and presenting,
 * has an empty body, and reading back an image reports failure.
 */
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/GfxTimerQuery.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Utilities/LogAssert.h"
#include <cstring>

namespace
{
    // The concrete type behind both kinds of buffer created here. The methods that take a
    // GfxBuffer cast it to this type without a check, so they must be given buffers of this device
    // only.
    class NullBuffer : public GfxBuffer
    {
    public:
        // The target is fixed before the buffer is handed to OnCreateBuffer. The array starts
        // empty, and storage arrives with the first UpdateBuffer.
        explicit NullBuffer(GfxBufferTarget target) : data(kMemGfxDevice) { m_Target = target; }
        dynamic_array<uint8_t> data;
    };

    class NullTimerQuery : public GfxTimerQuery
    {
    public:
        void Measure() override {}
        // Answers with the invalid marker and not with 0, which could be mistaken for a measured
        // time.
        uint64_t GetElapsed(uint32_t) override { return kInvalidTime; }
    };

    // Frees the objects a state table owns. The table is emptied afterwards, so it keeps no
    // pointers to freed states.
    template<typename Map>
    void DeleteAll(Map& table)
    {
        for (auto& entry : table)
            NORVO_DELETE(entry.second, kMemGfxDevice);
        table.clear();
    }
}

GfxDeviceNull::GfxDeviceNull()
{
    m_Renderer = kGfxRendererNull;
    // World-view is view times world, and the product of two identities is the identity, so the
    // derived matrix already agrees with its sources before any setter has run.
    m_WorldMatrix = m_ViewMatrix = m_ProjectionMatrix = Matrix4x4f::identity;
    m_DeviceProjectionMatrix = m_WorldViewMatrix = Matrix4x4f::identity;
}

GfxDeviceNull::~GfxDeviceNull()
{
    // Called here while the object is still a GfxDeviceNull. Once the base destructor runs,
    // virtual calls no longer reach the overrides of this class.
    CleanupSharedBuffers();
    DeleteAll(m_BlendStates);
    DeleteAll(m_DepthStates);
    DeleteAll(m_StencilStates);
}

// Reports large size limits, a single render target and none of the optional features listed.
// Fields not set here keep the values the caller had in them.
void GfxDeviceNull::FillCaps(GraphicsCaps& caps)
{
    caps.maxTextureSize = 16384;
    caps.maxCubemapSize = 16384;
    caps.maxRenderTextureSize = 16384;
    caps.supportedRenderTargetCount = 1;
    caps.supportsComputeShaders = false;
    caps.supportsInstancing = false;
    caps.supports3DTextures = false;
    caps.supportsNativeQuads = false;
    caps.supportsTimerQuery = false;
    caps.supportsMultiSampling = false;
    caps.supportsStereo = false;
}

// Looks the description up and creates a state only when there is none, so equal descriptions give
// the same pointer and states can be compared by address. The table owns the result, and callers
// must not delete it.
template<typename Description, typename State>
const State* GfxDeviceNull::FindOrCreate(std::map<Description, State*>& table, const Description& description)
{
    auto found = table.find(description);
    if (found != table.end())
        return found->second;
    State* state = NORVO_NEW(State, kMemGfxDevice)();
    // The state carries its own copy of the description, so it can be read back from the pointer
    // alone.
    state->sourceState = description;
    table.emplace(description, state);
    return state;
}

void GfxDeviceNull::Clear(uint32_t, const ColorRGBAf&, float, uint32_t) {}

const DeviceBlendState* GfxDeviceNull::CreateBlendState(const GfxBlendState& state) { return FindOrCreate(m_BlendStates, state); }
const DeviceDepthState* GfxDeviceNull::CreateDepthState(const GfxDepthState& state) { return FindOrCreate(m_DepthStates, state); }
const DeviceStencilState* GfxDeviceNull::CreateStencilState(const GfxStencilState& state) { return FindOrCreate(m_StencilStates, state); }
// Raster states go through Acquire and Release, so unlike the other three kinds they can be given
// up before the device is destroyed.
const DeviceRasterState* GfxDeviceNull::CreateRasterState(const GfxRasterState& state)
{
    return m_RasterStates.Acquire(state);
}
void GfxDeviceNull::ReleaseRasterState(const DeviceRasterState* state)
{
    // The state currently set is passed along as well, since it may be the very one being
    // released.
    m_RasterStates.Release(state, m_RasterState);
}

// These setters keep the pointer and not a copy, so the state has to outlive its use as the
// current one. Null is stored like any other value.
void GfxDeviceNull::SetBlendState(const DeviceBlendState* state) { m_BlendState = state; }
void GfxDeviceNull::SetRasterState(const DeviceRasterState* state) { m_RasterState = state; }
void GfxDeviceNull::SetDepthState(const DeviceDepthState* state) { m_DepthState = state; }

void GfxDeviceNull::SetStencilState(const DeviceStencilState* state, int stencilRef)
{
    m_StencilState = state;
    m_StencilRef = stencilRef;
}

void GfxDeviceNull::SetSRGBWrite(bool enable) { m_SRGBWrite = enable; }
bool GfxDeviceNull::GetSRGBWrite() { return m_SRGBWrite; }
void GfxDeviceNull::SetUserBackfaceMode(bool enable) { m_UserBackfaceMode = enable; }
void GfxDeviceNull::SetForceCullMode(CullMode mode) { m_ForcedCullMode = mode; }
void GfxDeviceNull::SetWireframe(bool wire) { m_Wireframe = wire; }
bool GfxDeviceNull::GetWireframe() const { return m_Wireframe; }

// Recomputes the cached product with the view on the left. Both setters below call it, and any new
// code that writes either matrix must do the same, or GetWorldViewMatrix returns a stale result. A
// view that moves z by -5 and a world that moves it by 2 give -3.
void GfxDeviceNull::UpdateWorldView()
{
    MultiplyMatrices4x4REF(&m_ViewMatrix, &m_WorldMatrix, &m_WorldViewMatrix);
}

void GfxDeviceNull::SetWorldMatrix(const Matrix4x4f& matrix)
{
    m_WorldMatrix = matrix;
    UpdateWorldView();
}

void GfxDeviceNull::SetViewMatrix(const Matrix4x4f& matrix)
{
    m_ViewMatrix = matrix;
    UpdateWorldView();
}

// Keeps two versions: the matrix as given, and the one a device would use. With inversion on, a y
// scale of 2 is stored as -2 in the device version, while GetProjectionMatrix still returns 2. The
// flag is read at the time of the call.
void GfxDeviceNull::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    m_ProjectionMatrix = matrix;
    m_DeviceProjectionMatrix = matrix;
    // Depth stays as OpenGL clips it; an inverted projection flips y.
    if (m_InvertProjectionMatrix)
        for (int column = 0; column < 4; ++column)
            m_DeviceProjectionMatrix.Get(1, column) = -m_DeviceProjectionMatrix.Get(1, column);
}

const Matrix4x4f& GfxDeviceNull::GetWorldViewMatrix() const { return m_WorldViewMatrix; }
const Matrix4x4f& GfxDeviceNull::GetWorldMatrix() const { return m_WorldMatrix; }
const Matrix4x4f& GfxDeviceNull::GetViewMatrix() const { return m_ViewMatrix; }
const Matrix4x4f& GfxDeviceNull::GetProjectionMatrix() const { return m_ProjectionMatrix; }
const Matrix4x4f& GfxDeviceNull::GetDeviceProjectionMatrix() const { return m_DeviceProjectionMatrix; }
void GfxDeviceNull::SetBackfaceMode(bool backface) { m_BackfaceMode = backface; }
void GfxDeviceNull::SetViewport(const RectT<int>& rect) { m_Viewport = rect; }
RectT<int> GfxDeviceNull::GetViewport() const { return m_Viewport; }

// Setting a rectangle also switches the scissor on. DisableScissor clears only the flag, so
// GetScissorRect goes on returning the last rectangle.
void GfxDeviceNull::SetScissorRect(const RectT<int>& rect)
{
    m_ScissorRect = rect;
    m_ScissorEnabled = true;
}

void GfxDeviceNull::DisableScissor() { m_ScissorEnabled = false; }
bool GfxDeviceNull::IsScissorEnabled() const { return m_ScissorEnabled; }
RectT<int> GfxDeviceNull::GetScissorRect() const { return m_ScissorRect; }

// Textures are only counted, not remembered per stage. With a count of 0 the array is never read.
void GfxDeviceNull::SetTextures(ShaderType, int count, const GfxTextureParam* textures)
{
    for (int i = 0; i < count; ++i)
        m_Stats.AddUsedTexture(textures[i].textureID);
}

void GfxDeviceNull::SetTextureParams(TextureID, TextureDimension, TextureFilterMode, TextureWrapMode, int, float, bool,
                                     TextureColorSpace, ShadowSamplingMode) {}
void GfxDeviceNull::SetShaderPropertiesCopied(const ShaderPropertySheet&) {}

bool GfxDeviceNull::IsShaderActive(ShaderType shaderType) const
{
    // The range is tested before the array is indexed. kShaderNone and kShaderTypeCount are both
    // outside it and give false.
    return shaderType > kShaderNone && shaderType < kShaderTypeCount && m_ActiveStages[shaderType];
}

void GfxDeviceNull::DestroySubProgram(Prismal::SubProgram*) {}

// Every stage is written on each call, so a stage left out this time becomes inactive even if it
// was active before. A null array switches all of them off.
void GfxDeviceNull::SetShadersThreadable(GpuProgram** programs, const GpuProgramParameters**, const uint8_t* const*)
{
    for (int stage = 0; stage < kShaderTypeCount; ++stage)
        m_ActiveStages[stage] = programs != nullptr && programs[stage] != nullptr;
}

GfxBuffer* GfxDeviceNull::CreateIndexBuffer()
{
    // m_LiveBuffers goes up here and down in DeleteBuffer, while OnCreateBuffer enters the buffer
    // in the tallies per label and target. Both steps belong to every creation, and
    // CreateVertexBuffer differs only in the target.
    ++m_LiveBuffers;
    GfxBuffer* buffer = NORVO_NEW(NullBuffer, kMemGfxDevice)(kGfxBufferTargetIndex);
    OnCreateBuffer(buffer);
    return buffer;
}

GfxBuffer* GfxDeviceNull::CreateVertexBuffer()
{
    ++m_LiveBuffers;
    GfxBuffer* buffer = NORVO_NEW(NullBuffer, kMemGfxDevice)(kGfxBufferTargetVertex);
    OnCreateBuffer(buffer);
    return buffer;
}

// Resizes the storage to exactly the size asked for and copies the data if there is any. Without
// data the new bytes have no defined content and no upload is counted, but mode, label and size
// are still recorded. Pointers from an earlier BeginBufferWrite may be invalid afterwards.
void GfxDeviceNull::UpdateBuffer(GfxBuffer* buffer, GfxBufferMode mode, GfxBufferLabel label, size_t size,
                                 const void* data, uint32_t)
{
    if (buffer == nullptr)
        return;
    NullBuffer& heapBuffer = static_cast<NullBuffer&>(*buffer);
    heapBuffer.data.resize_uninitialized(size);
    if (data != nullptr && size > 0)
    {
        memcpy(heapBuffer.data.data(), data, size);
        // The counter takes 32 bits, so a larger size is held at the maximum and does not wrap to
        // a small number.
        m_Stats.AddUpload(buffer->m_Target, uint32_t(size > UINT32_MAX ? UINT32_MAX : size));
    }
    buffer->m_Mode = mode;
    buffer->m_Label = label;
    buffer->m_BufferSize = size;
}

// Returns a pointer straight into the storage. The size is compared with what remains after the
// offset, because offset + size could wrap. In a 16-byte buffer, offset 12 with size 4 is accepted
// and size 5 gives null, while offset 16 is accepted only with size 0.
void* GfxDeviceNull::BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size)
{
    if (buffer == nullptr)
        return nullptr;
    NullBuffer& heapBuffer = static_cast<NullBuffer&>(*buffer);
    // A range outside the buffer gets no memory rather than a stray write.
    if (offset > heapBuffer.data.size() || size > heapBuffer.data.size() - offset)
        return nullptr;
    return heapBuffer.data.data() + offset;
}

// Nothing to flush, as the caller has written into the buffer's own memory.
void GfxDeviceNull::EndBufferWrite(GfxBuffer*, size_t) {}

void GfxDeviceNull::DeleteBuffer(GfxBuffer* buffer)
{
    if (buffer == nullptr)
        return;
    --m_LiveBuffers;
    // Unlinked before it is freed, so the tallies never hold a pointer to a deleted buffer. It may
    // have been unlinked earlier.
    OnDeleteBuffer(buffer);
    NullBuffer* heapBuffer = static_cast<NullBuffer*>(buffer);
    NORVO_DELETE(heapBuffer, kMemGfxDevice);
}

// Counts one batch per call, even with no ranges, and one draw call per range.
void GfxDeviceNull::DrawBuffers(GfxBuffer* indexBuf, const VertexStreamSource*, int, const DrawBuffersRange* drawRanges,
                                int drawRangeCount, VertexDeclaration*, const ChannelAssigns&)
{
    m_Stats.AddBatch();
    for (int i = 0; i < drawRangeCount; ++i)
    {
        const DrawBuffersRange& range = drawRanges[i];
        // Primitives come from the indices when there is an index buffer, otherwise from the
        // vertices. A quad as a triangle list with 6 indices and 4 vertices counts as 2 primitives
        // and 4 vertices.
        const uint32_t count = indexBuf != nullptr ? range.indexCount : range.vertexCount;
        m_Stats.AddDrawCall(GetPrimitiveCount(count, range.topology), range.vertexCount);
    }
}

// The whole setup is copied, so the caller's may go away. Each call counts as a change, even when
// the targets are the same as before.
void GfxDeviceNull::SetRenderTargets(const GfxRenderTargetSetup& setup)
{
    m_RenderTargets = setup;
    m_Stats.AddRenderTargetChange();
}

void GfxDeviceNull::ResolveColorSurface(RenderSurfaceHandle, RenderSurfaceHandle) {}
void GfxDeviceNull::DiscardContents(RenderSurfaceHandle&) {}

RenderSurfaceHandle GfxDeviceNull::GetActiveRenderColorSurface(int index) const
{
    // The index is held against the number of colours set and also against the size of the array,
    // so a count that is too large cannot lead to a read past its end. Outside the range the
    // result is an empty handle.
    if (index < 0 || index >= m_RenderTargets.colorCount || index >= GfxRenderTargetSetup::kMaxColorSurfaces)
        return RenderSurfaceHandle();
    return m_RenderTargets.color[index];
}

RenderSurfaceHandle GfxDeviceNull::GetActiveRenderDepthSurface() const { return m_RenderTargets.depth; }
int GfxDeviceNull::GetActiveRenderTargetCount() const { return m_RenderTargets.colorCount; }
// A surface needs no more than the base record here, so creating its platform part has nothing to
// do and reports success.
size_t GfxDeviceNull::RenderSurfaceStructMemorySize(bool) { return sizeof(RenderSurfaceBase); }
bool GfxDeviceNull::CreateColorRenderSurfacePlatform(RenderSurfaceBase*, RenderTextureFormat) { return true; }
bool GfxDeviceNull::CreateDepthRenderSurfacePlatform(RenderSurfaceBase*, DepthBufferFormat) { return true; }
void GfxDeviceNull::DestroyRenderSurfacePlatform(RenderSurfaceBase*) {}

// Bits set in keepFlags stay as they are, and the others are taken from flags. Old flags 0x6, new
// flags 0x9 and a mask of 0x2 give 0x2 | 0x9, which is 0xB. An invalid handle is ignored.
void GfxDeviceNull::SetSurfaceFlags(RenderSurfaceHandle surface, uint32_t flags, uint32_t keepFlags)
{
    if (surface.IsValid())
        surface.object->flags = (surface.object->flags & keepFlags) | (flags & ~keepFlags);
}

// The uploads below drop their data and, unlike buffer updates, add nothing to the statistics.
void GfxDeviceNull::UploadTexture2D(TextureID, TextureDimension, const uint8_t*, int, int, int, TextureFormat, int,
                                    uint32_t, TextureUsageMode, TextureColorSpace) {}
void GfxDeviceNull::UploadTextureSubData2D(TextureID, const uint8_t*, int, int, int, int, int, int, TextureFormat,
                                           TextureColorSpace) {}
void GfxDeviceNull::UploadTextureCube(TextureID, const uint8_t*, int, int, int, TextureFormat, int, uint32_t,
                                      TextureColorSpace) {}
void GfxDeviceNull::UploadTexture3D(TextureID, const uint8_t*, int, int, int, int, TextureFormat, int, uint32_t) {}
void GfxDeviceNull::DeleteTexture(TextureID) {}

GfxDevice::PresentMode GfxDeviceNull::GetPresentMode() { return kPresentAfterDraw; }
void GfxDeviceNull::BeginFrame() { m_InsideFrame = true; }
void GfxDeviceNull::EndFrame() { m_InsideFrame = false; }
void GfxDeviceNull::PresentFrame() {}
bool GfxDeviceNull::IsValidState() { return true; }
void GfxDeviceNull::FinishRendering() {}
// False tells the caller that no pixels were written to its buffer.
bool GfxDeviceNull::CaptureScreenshot(int, int, int, int, uint8_t*) { return false; }
bool GfxDeviceNull::ReadbackImage(ImageReference&, int, int, int, int, int, int) { return false; }
void GfxDeviceNull::GrabIntoRenderTexture(RenderSurfaceHandle, RenderSurfaceHandle, int, int, int, int) {}
void GfxDeviceNull::BeforeDrawCall() {}

// Made even though FillCaps reports no timer support, so callers get an object and not null. It
// has to go back through DeleteTimerQuery, which frees it under the same memory label.
GfxTimerQuery* GfxDeviceNull::CreateTimerQuery() { return NORVO_NEW(NullTimerQuery, kMemGfxDevice)(); }

void GfxDeviceNull::DeleteTimerQuery(GfxTimerQuery* query)
{
    NORVO_DELETE(query, kMemGfxDevice);
}

void GfxDeviceNull::BeginTimerQueries() {}
void GfxDeviceNull::EndTimerQueries() {}

DynamicVBO* GfxDeviceNull::CreateDynamicVBO()
{
    // Every program that renders links the buffer library, which installs it.
    const NullDeviceDynamicVBOCreator create = gNullDeviceDynamicVBOHook.Get();
    AssertMsg(create != nullptr, "The dynamic geometry buffer library is not linked");
    // Without an installed creator the assertion reports it and the result is null.
    return create != nullptr ? create(*this) : nullptr;
}

// constinit has the slot ready before any dynamic initializer runs, so a library can install its
// creator from a static object whatever the order in which modules start up.
constinit HookSlot<NullDeviceDynamicVBOCreator> gNullDeviceDynamicVBOHook;
