#pragma once
// The records that cross the device interface. Pointer-free records keep
// their 32-bit layout byte for byte: the client device copies them whole
// into the render-thread stream. Records holding pointers take the
// process's own size; they never leave it.
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/TextureTypes.h"
#include <cstddef>
#include <cstdint>
#include <cstring>

// The device-independent head of every render-surface record; each back end
// appends its own fields (RenderSurfaceStructMemorySize).
struct RenderSurfaceBase
{
    enum : uint32_t { kSurfaceCreateFailedDummy = 0x40 };

    TextureID textureID;
    int32_t width = 0;
    int32_t height = 0;
    int32_t depth = 1;
    int32_t samples = 1;
    uint32_t flags = 0;
    TextureDimension dim = kTexDim2D;
    uint8_t loadAction = 0;
    uint8_t storeAction = 0;
    bool colorSurface = false;
    bool backBuffer = false;
};

// What a surface's next binding does with it: load 2, its contents need not
// be kept; store 1, they may be dropped.
struct RenderSurfaceActions
{
    uint8_t load = 0;
    uint8_t store = 0;
};

struct RenderSurface_Tag;

// A typed pointer: null names nothing.
template<typename Tag, typename Pointer>
struct ObjectHandle
{
    Pointer object = nullptr;

    ObjectHandle() = default;
    explicit ObjectHandle(Pointer p) : object(p) {}
    bool IsValid() const { return object != nullptr; }
    void Reset() { object = nullptr; }
    bool operator==(const ObjectHandle& other) const { return object == other.object; }
    bool operator!=(const ObjectHandle& other) const { return object != other.object; }
};

typedef ObjectHandle<RenderSurface_Tag, RenderSurfaceBase*> RenderSurfaceHandle;

struct ComputeProgram_Tag;
struct ConstantBuffer_Tag;
typedef ObjectHandle<ComputeProgram_Tag, void*> ComputeProgramHandle;
typedef ObjectHandle<ConstantBuffer_Tag, void*> ConstantBufferHandle;

// Base of the back ends' vertex and index buffers.
class GfxBuffer
{
public:
    GfxBuffer() = default;
    virtual ~GfxBuffer() = default;
    GfxBuffer(const GfxBuffer&) = delete;
    GfxBuffer& operator=(const GfxBuffer&) = delete;

    virtual void NotifyCircularBufferWrap() {}

    GfxBufferTarget GetTarget() const { return m_Target; }
    GfxBufferMode GetMode() const { return m_Mode; }
    GfxBufferLabel GetLabel() const { return m_Label; }
    size_t GetBufferSize() const { return m_BufferSize; }

    // The device keeps its live buffers in one list through these links.
    GfxBuffer* m_Next = nullptr;
    GfxBuffer* m_Prev = nullptr;
    GfxBufferTarget m_Target = kGfxBufferTargetVertex;
    GfxBufferMode m_Mode = kGfxBufferModeImmutable;
    GfxBufferLabel m_Label = kGfxBufferLabelDefault;
    size_t m_BufferSize = 0;
};

struct VertexStreamSource
{
    GfxBuffer* buffer = nullptr;
    uint32_t stride = 0;
};

struct DrawBuffersRange
{
    GfxPrimitiveType topology = kPrimitiveTriangles;
    uint32_t firstIndexByte = 0;
    uint32_t indexCount = 0;
    uint32_t baseVertex = 0;
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
    uint32_t instanceCount = 0;
};
static_assert(sizeof(DrawBuffersRange) == 28, "DrawBuffersRange travels as 28 bytes");

// One shader channel of a vertex layout.
struct ChannelInfo
{
    uint8_t stream = 0;
    uint8_t offset = 0;
    uint8_t format = 0;
    uint8_t dimension = 0;
};

// A whole vertex layout; ordered and compared over all 32 bytes, so it can
// key the vertex-declaration caches.
struct VertexChannelsInfo
{
    ChannelInfo channels[kShaderChannelCount];

    bool operator==(const VertexChannelsInfo& other) const { return memcmp(this, &other, sizeof(*this)) == 0; }
    bool operator!=(const VertexChannelsInfo& other) const { return !(*this == other); }
    bool operator<(const VertexChannelsInfo& other) const { return memcmp(this, &other, sizeof(*this)) < 0; }
};
static_assert(sizeof(VertexChannelsInfo) == 32, "a vertex layout is 32 bytes");

struct GfxTextureParam
{
    int32_t textureUnit = 0;
    int32_t samplerUnit = 0;
    TextureID textureID;
};
static_assert(sizeof(GfxTextureParam) == 12, "a texture binding packs as 12 bytes");

struct GfxRenderTargetSetup
{
    enum { kMaxColorSurfaces = 8 };

    RenderSurfaceHandle color[kMaxColorSurfaces];
    RenderSurfaceHandle depth;
    int32_t colorCount = 0;
    int32_t mipLevel = 0;
    int32_t cubemapFace = -1;
    uint32_t flags = 0;
    uint8_t colorLoadAction[kMaxColorSurfaces] = {};
    uint8_t colorStoreAction[kMaxColorSurfaces] = {};
    uint8_t depthLoadAction = 0;
    uint8_t depthStoreAction = 0;
    uint8_t reserved[2] = {};
};

// Render-state descriptions: compared as whole records, so padding is
// always zero and comparisons go over the bytes.
struct GfxBlendState
{
    uint32_t renderTargetWriteMask = 15;
    uint8_t srcBlend = 1;
    uint8_t dstBlend = 0;
    uint8_t srcBlendAlpha = 1;
    uint8_t dstBlendAlpha = 0;
    uint8_t blendOp = 0;
    uint8_t blendOpAlpha = 0;
    bool alphaToMask = false;
    uint8_t padding = 0;

    bool operator==(const GfxBlendState& o) const { return memcmp(this, &o, sizeof(*this)) == 0; }
    bool operator<(const GfxBlendState& o) const { return memcmp(this, &o, sizeof(*this)) < 0; }
};

struct GfxDepthState
{
    bool depthWrite = true;
    uint8_t depthFunc = 4;

    bool operator==(const GfxDepthState& o) const { return memcmp(this, &o, sizeof(*this)) == 0; }
    bool operator<(const GfxDepthState& o) const { return memcmp(this, &o, sizeof(*this)) < 0; }
};

struct GfxRasterState
{
    CullMode cullMode = kCullBack;
    int32_t depthBias = 0;
    float slopeScaledDepthBias = 0.0f;

    bool operator==(const GfxRasterState& o) const { return memcmp(this, &o, sizeof(*this)) == 0; }
    bool operator<(const GfxRasterState& o) const { return memcmp(this, &o, sizeof(*this)) < 0; }
};

struct GfxStencilState
{
    bool stencilEnable = false;
    uint8_t readMask = 255;
    uint8_t writeMask = 255;
    uint8_t padding = 0;
    uint8_t stencilFuncFront = 8;
    uint8_t stencilPassOpFront = 0;
    uint8_t stencilFailOpFront = 0;
    uint8_t stencilZFailOpFront = 0;
    uint8_t stencilFuncBack = 8;
    uint8_t stencilPassOpBack = 0;
    uint8_t stencilFailOpBack = 0;
    uint8_t stencilZFailOpBack = 0;

    bool operator==(const GfxStencilState& o) const { return memcmp(this, &o, sizeof(*this)) == 0; }
    bool operator<(const GfxStencilState& o) const { return memcmp(this, &o, sizeof(*this)) < 0; }
};

static_assert(sizeof(GfxBlendState) == 12, "blend description is 12 bytes");
static_assert(sizeof(GfxDepthState) == 2, "depth description is 2 bytes");
static_assert(sizeof(GfxRasterState) == 12, "raster description is 12 bytes");
static_assert(sizeof(GfxStencilState) == 12, "stencil description is 12 bytes");

// The device's state objects: each holds the description it was made from.
struct DeviceBlendState { GfxBlendState sourceState; };
struct DeviceDepthState { GfxDepthState sourceState; };
struct DeviceRasterState { GfxRasterState sourceState; };
struct DeviceStencilState { GfxStencilState sourceState; };

// A wait handle of the asynchronous texture upload: the upload record in the
// low 32 bits, the sequence number it was taken at in the high 32 (the
// texture side declares the same type).
typedef uint64_t AsyncFence;

struct ComputeBufferCounter
{
    int32_t bindpoint = -1;
    int32_t offset = 0;
};
static_assert(sizeof(ComputeBufferCounter) == 8, "a buffer counter is 8 bytes");

// The tile size of a sparse texture.
struct SparseTextureInfo
{
    int tileWidth = 1;
    int tileHeight = 1;
};
