#pragma once
// The engine's device-independent enumerations as GL values for the core
// device. The format table is chosen once from the level and capabilities;
// every other translation is a fixed lookup. Values outside an
// enumeration's range give kInvalidEnum (or row 0 for formats): formats come
// from asset files, so no lookup reads outside its table.
#include "Runtime/GfxDevice/GfxDeviceObjects.h"
#include "Runtime/GfxDevice/GfxDeviceStateEnums.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/opengles/ApiTypesGLES.h"
#include "Runtime/GfxDevice/opengles/GLHeadersGLES.h"
#include "Runtime/GfxDevice/opengles/GraphicsCapsGLES.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Graphics/TextureTypes.h"
#include <cstddef>

struct GraphicsCaps;

struct FormatDescGLES
{
    enum Flags : uint32_t
    {
        kCompressed = 0x01,
        // The mip chain stops at a 4 x 4 block.
        kBlockClamped = 0x02,
        kImmutableStorage = 0x04,
        kDepth = 0x08,
        kStencil = 0x10,
        kFloat = 0x20,
        kHalf = 0x40,
        kInteger = 0x80,
    };

    GLenum internalFormat;
    GLenum externalFormat;
    GLenum type;
    uint32_t flags;
    gl::TextureSwizzleFunc swizzle;
};

class TranslateGLES
{
public:
    static constexpr GLenum kInvalidEnum = 0xBEEFBEEF;
    enum
    {
        kTextureFormatMapSize = 62,
        kRenderTextureFormatMapSize = 22,
        kDepthFormatMapSize = 3,
    };

    TranslateGLES();

    void Init(const GraphicsCaps& caps, GfxDeviceLevelGL level);

    const FormatDescGLES& GetFormatDesc(gl::TexFormat format) const;
    gl::TexFormat GetFormat(TextureFormat format, TextureColorSpace colorSpace) const;
    const FormatDescGLES& GetFormatDesc(TextureFormat format, TextureColorSpace colorSpace) const;
    gl::TexFormat GetRenderTextureFormat(RenderTextureFormat format, TextureColorSpace colorSpace) const;
    const FormatDescGLES& GetRenderTextureFormatDesc(RenderTextureFormat format, TextureColorSpace colorSpace) const;
    gl::TexFormat GetDepthFormat(DepthBufferFormat format) const;
    const FormatDescGLES& GetDepthFormatDesc(DepthBufferFormat format) const;
    // The row of a format made outside the engine; unknown ones give RGBA8.
    gl::TexFormat GetFormatGLES(GLenum internalFormat) const;

    GLenum GetTextureTarget(TextureDimension dimension) const;
    // 2, 3 or 4 for the 2D, 3D and cube targets; -1 otherwise.
    TextureDimension GetTextureTarget(GLenum target) const;
    GLenum GetBufferTarget(gl::BufferTarget target) const;
    GLenum FramebufferTarget(gl::FramebufferTarget target) const;
    GLenum FramebufferRead(gl::FramebufferRead read) const;
    GLenum FramebufferMask(gl::FramebufferMask mask) const;

    GLenum Func(CompareFunction function) const;
    GLenum StencilOperation(StencilOp operation) const;
    GLenum BlendFactor(BlendMode factor) const;
    GLenum BlendEquation(BlendOp operation) const;
    GLenum Enable(gl::EnabledCap cap) const;
    // Every draw asks, so it is inline.
    GLenum Topology(GfxPrimitiveType type) const
    {
        static constexpr GLenum kTopologies[] = {GL_TRIANGLES, GL_TRIANGLE_STRIP, kInvalidEnum,
                                                 GL_LINES,     GL_LINE_STRIP,     GL_POINTS};
        return Lookup(kTopologies, type);
    }

    GLenum FilterMin(TextureFilterMode filter, bool hasMipmaps) const;
    GLenum FilterMag(TextureFilterMode filter) const;
    GLenum Wrap(TextureWrapMode wrap) const;
    // Four GL swizzle sources, red to alpha; an unknown function gives identity.
    const GLint* GetTextureSwizzle(gl::TextureSwizzleFunc func) const;

    GLenum VertexType(VertexChannelFormat format) const;
    GLenum ObjectType(gl::ObjectType type) const;
    GLenum GetShaderStage(gl::ShaderStage stage) const;
    gl::ShaderStage GetShaderStage(GLenum stage) const;
    const char* GetShaderTitle(gl::ShaderStage stage) const;
    uint32_t VertexArrayKindBitfield(gl::VertexArrayAttribKind kind) const;
    uint32_t VertexArraySizeBitfield(int size) const;
    uint32_t VertexArrayTypeBitfield(VertexChannelFormat format) const;
    GLbitfield MemoryBarrierBits(gl::MemoryBarrierType type) const;

    // The computed tables are shared by every device of the process, made
    // by the first Init; tests that vary capabilities forget them.
    static void ForgetSharedTablesForTests();

private:
    // The table's entry, or kInvalidEnum outside it.
    template<typename T, size_t N>
    static GLenum Lookup(const T (&table)[N], int index)
    {
        return index >= 0 && index < int(N) ? GLenum(table[index]) : kInvalidEnum;
    }

    void InitTextureFormat2Format();
    void InitDepthBufferFormat2Format();
    void InitRenderTextureFormat2Format();

    GLenum m_FramebufferTargets[gl::kFramebufferTargetCount];
    GLenum m_TextureTargets[3];
    FormatDescGLES m_Formats[gl::kTexFormatCount];
    gl::TexFormat m_TextureFormats[kTextureFormatMapSize];
    gl::TexFormat m_RenderTextureFormats[kRenderTextureFormatMapSize];
    gl::TexFormat m_DepthFormats[kDepthFormatMapSize];
    GLenum m_VertexTypes[kChannelFormatCount];
    GLenum m_BufferTargets[gl::kBufferTargetCount];
    GLenum m_ObjectTypes[gl::kObjectTypeCount];
};

// Blend and stencil state objects with their GL values worked out once.
struct DeviceBlendStateGLES : public DeviceBlendState
{
    enum BlendKind : uint8_t
    {
        kBlendOrdinary = 0,
        kBlendMinMax = 1,
        kBlendAdvanced = 2,
        kBlendMinMaxAndAdvanced = 3,
    };

    explicit DeviceBlendStateGLES(const GfxBlendState& state);

    uint16_t srcBlend;
    uint16_t dstBlend;
    uint16_t srcBlendAlpha;
    uint16_t dstBlendAlpha;
    uint16_t blendOp;
    uint16_t blendOpAlpha;
    uint8_t blendKind;
};

struct DeviceStencilStateGLES : public DeviceStencilState
{
    explicit DeviceStencilStateGLES(const GfxStencilState& state);

    uint16_t stencilFuncFront;
    uint16_t stencilPassOpFront;
    uint16_t stencilFailOpFront;
    uint16_t stencilZFailOpFront;
    uint16_t stencilFuncBack;
    uint16_t stencilPassOpBack;
    uint16_t stencilFailOpBack;
    uint16_t stencilZFailOpBack;
};

namespace gl
{
    bool IsFormatDepthStencil(TexFormat format);
    bool IsFormatFloat(TexFormat format);
    bool IsFormatHalf(TexFormat format);
    bool IsFormatIEEE754(TexFormat format);
    bool IsFormatInteger(TexFormat format);
}
