/*
 * Defines the small value types that the device layer passes around: two wrapped 32-bit IDs and a
 * set of integer constants. The renderer and topology values are also used as numbers by the two
 * functions declared here, so they must stay in step with the name table and the switch behind
 * them. Enumerators ending in Count are one past the last value; they serve for sizes and range
 * checks and are not valid choices.
 */
#pragma once
// Plain handles and numbers of the graphics device layer.
#include "Runtime/Graphics/TextureTypes.h"
#include <cstdint>

// 32-bit identifiers of device objects, never reused; 0 means none.
struct TextureID
{
    uint32_t m_ID = 0;

    TextureID() = default;
    // Explicit, so that a plain number does not turn into a texture ID by accident.
    explicit TextureID(uint32_t id) : m_ID(id) {}
    bool IsValid() const { return m_ID != 0; }
    bool operator==(const TextureID& other) const { return m_ID == other.m_ID; }
    bool operator!=(const TextureID& other) const { return m_ID != other.m_ID; }
};

// Same layout as TextureID but a type of its own, so passing one where the other is expected does
// not compile.
struct ComputeBufferID
{
    uint32_t m_ID = 0;

    ComputeBufferID() = default;
    explicit ComputeBufferID(uint32_t id) : m_ID(id) {}
    bool IsValid() const { return m_ID != 0; }
    bool operator==(const ComputeBufferID& other) const { return m_ID == other.m_ID; }
    bool operator!=(const ComputeBufferID& other) const { return m_ID != other.m_ID; }
};

// Fails the build if an added member or virtual method makes a handle larger than its ID.
static_assert(sizeof(TextureID) == 4 && sizeof(ComputeBufferID) == 4, "device handles are 32-bit");

// The values index the name table in GetGfxDeviceTypeName. 5, 7, 9 and 10 have no enumerator but
// still take up a slot there, so that the later names keep their places.
enum GfxDeviceRenderer : int32_t
{
    kGfxRendererOpenGL = 0,
    kGfxRendererD3D9 = 1,
    kGfxRendererD3D11 = 2,
    kGfxRendererPS3 = 3,
    kGfxRendererNull = 4,
    kGfxRendererXenon = 6,
    kGfxRendererOpenGLES20 = 8,
    kGfxRendererOpenGLES3x = 11,
    kGfxRendererPSP2 = 12,
    kGfxRendererPS4 = 13,
    kGfxRendererXboxOne = 14,
    kGfxRendererPSM = 15,
    kGfxRendererMetal = 16,
    kGfxRendererOpenGLCore = 17,
    kGfxRendererD3D12 = 18,
    kGfxRendererN3DS = 19,
    kGfxRendererWiiU = 20,
    kGfxRendererCount = 21,
};

// The table name of a renderer value; "" for the unused values and
// "Unknown device type" outside 0..20 (negative values included).
const char* GetGfxDeviceTypeName(GfxDeviceRenderer renderer);

enum GfxThreadingMode : int32_t
{
    kGfxThreadingModeDirect = 0,
    kGfxThreadingModeThreaded = 1,
    kGfxThreadingModeNonThreadedClient = 2,
};

enum GfxPrimitiveType : int32_t
{
    kPrimitiveTriangles = 0,
    kPrimitiveTriangleStrip = 1,
    kPrimitiveQuads = 2,
    kPrimitiveLines = 3,
    kPrimitiveLineStrip = 4,
    kPrimitivePoints = 5,
    kPrimitiveTypeCount = 6,
};

// Primitives drawn from count indices or vertices of the topology (quads
// count as two triangles each); 0 for counts too small to form one.
uint32_t GetPrimitiveCount(uint32_t count, GfxPrimitiveType topology);

enum GfxClearFlags : uint32_t
{
    kGfxClearColor = 1,
    kGfxClearDepth = 2,
    kGfxClearStencil = 4,
    // The three bits together, 1 + 2 + 4; a further flag would take the value 8 and need a wider
    // mask here.
    kGfxClearAll = 7,
};

enum CullMode : int32_t
{
    // Lies outside the real modes and stands for no mode, as in the forced cull mode after the
    // device state is invalidated.
    kCullUnknown = -1,
    kCullOff = 0,
    kCullFront = 1,
    kCullBack = 2,
};

// How a vertex channel stores its components.
enum VertexChannelFormat : uint8_t
{
    kChannelFormatFloat = 0,
    kChannelFormatFloat16 = 1,
    kChannelFormatColor = 2,
    kChannelFormatByte = 3,
    kChannelFormatUInt32 = 4,
    kChannelFormatCount = 5,
};

enum ShaderChannel : int32_t
{
    kShaderChannelNone = -1,
    kShaderChannelVertex = 0,
    kShaderChannelNormal = 1,
    kShaderChannelColor = 2,
    kShaderChannelTexCoord0 = 3,
    kShaderChannelTexCoord1 = 4,
    kShaderChannelTexCoord2 = 5,
    kShaderChannelTexCoord3 = 6,
    kShaderChannelTangent = 7,
    kShaderChannelCount = 8,
};

enum GfxBufferTarget : int32_t
{
    kGfxBufferTargetVertex = 0,
    kGfxBufferTargetIndex = 1,
    kGfxBufferTargetCount = 2,
};

enum GfxBufferMode : int32_t
{
    kGfxBufferModeImmutable = 0,
    kGfxBufferModeDynamic = 1,
    kGfxBufferModeCircular = 2,
    kGfxBufferModeStreamOut = 3,
};

enum GfxBufferLabel : int32_t
{
    kGfxBufferLabelDefault = 0,
    kGfxBufferLabelInternal = 1,
    kGfxBufferLabelCount = 2,
};

enum StereoscopicEye : int32_t
{
    kStereoscopicEyeLeft = 0,
    kStereoscopicEyeRight = 1,
    kStereoscopicEyeDefault = 2,
};

enum ImmediateShapeType : int32_t
{
    kImmediateShapeCube = 0,
    kImmediateShapeSphere = 1,
};

enum GfxProfileControl : int32_t
{
    kGfxProfDisableSampling = 0,
    kGfxProfEnableSampling = 1,
    kGfxProfClearStats = 2,
    kGfxProfDumpStats = 3,
};

enum TextureFilterMode : int32_t
{
    kTexFilterNearest = 0,
    kTexFilterBilinear = 1,
    kTexFilterTrilinear = 2,
};

enum ShadowSamplingMode : int32_t
{
    kShadowSamplingCompareDepths = 0,
    kShadowSamplingRawDepth = 1,
    kShadowSamplingNone = 2,
};

typedef int32_t RenderTextureFormat;
typedef int32_t DepthBufferFormat;
// Serves both typedefs above, so the two groups overlap: 1 is kRTFormatDepth as a render texture
// format and kDepthFormat16 as a depth buffer format. Both typedefs are plain integers, so the
// compiler does not catch a mix-up.
enum
{
    kRTFormatARGB32 = 0,
    kRTFormatDepth = 1,
    kRTFormatARGBHalf = 2,
    kDepthFormatNone = 0,
    kDepthFormat16 = 1,
    kDepthFormat24 = 2,
};

// Which defaults and transforms the vertex copy of dynamic batching applies.
typedef uint32_t GfxTransformVerticesFlags;

