#pragma once
// The one door of the OpenGL core device to GL: the entry points resolved
// for the device's level, shadows of the bindings and switches the engine
// changes often (a call that would change nothing is not issued), the GL
// object operations that keep those shadows true, and the draws. One per
// device, used on the thread that owns the GL context; gGL points at it.
#include "Runtime/GfxDevice/GfxDeviceObjects.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/opengles/ApiEntryPointsGLES.h"
#include "Runtime/GfxDevice/opengles/ApiTypesGLES.h"
#include "Runtime/GfxDevice/opengles/GraphicsCapsGLES.h"
#include "Runtime/GfxDevice/opengles/TranslateGLES.h"
#include "Runtime/Graphics/TextureTypes.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Threads/CurrentThread.h"
#include <cstdint>
#include <string>

class DebugGLES;
class GfxContextGLES;
class TranslateGLES;
struct GraphicsCaps;

// Filled by the framebuffer code: one attachment of a framebuffer to make.
struct AttachmentDescGLES
{
    GLenum attachment;
    // GL_RENDERBUFFER or a texture target.
    GLenum target;
    GLuint name;
    GLint level;
    GLsizei samples;
};

struct FramebufferInfoGLES
{
    int redBits = 0;
    int greenBits = 0;
    int blueBits = 0;
    int alphaBits = 0;
    int depthBits = 0;
    int stencilBits = 0;
    int samples = 0;
    int sampleBuffers = 0;
    int coverageSamples = 0;
    int coverageBuffers = 0;
};

class ApiGLES
{
public:
    static constexpr GLuint kInvalidValue = 0xFFFFFFFF;
    enum
    {
        kMaxVertexAttributes = 11,
        kMaxTextureUnits = 32,
        kMaxUniformBufferBindings = 64,
        kMaxTransformFeedbackBindings = 4,
        kMaxShaderStorageBindings = 24,
        kMaxAtomicCounterBindings = 8,
        kUniformBufferSlots = gl::kPlainBufferTargetCount,
        kTransformFeedbackSlots = kUniformBufferSlots + kMaxUniformBufferBindings,
        kShaderStorageSlots = kTransformFeedbackSlots + kMaxTransformFeedbackBindings,
        kAtomicCounterSlots = kShaderStorageSlots + kMaxShaderStorageBindings,
        kBufferBindingCount = kAtomicCounterSlots + kMaxAtomicCounterBindings,
    };

    // Where Load looks entry points up; the context layer's by default.
    typedef void* (*GetProcAddressFunc)(const char* name);

    // The last pointer set for one attribute location.
    struct VertexArray
    {
        VertexArray() = default;
        VertexArray(const ApiGLES& api, GLuint buffer, int size, VertexChannelFormat format, int stride,
                    const void* pointer, gl::VertexArrayAttribKind kind);
        bool operator==(const VertexArray& other) const
        {
            return pointer == other.pointer && stride == other.stride && buffer == other.buffer &&
                packedFormat == other.packedFormat;
        }

        const void* pointer = nullptr;
        int stride = 0;
        GLuint buffer = 0;
        // Bits 0-1 kind, 2-3 component count - 1, 4-6 channel format.
        uint8_t packedFormat = 0;
    };

    ApiGLES();
    ~ApiGLES();
    ApiGLES(const ApiGLES&) = delete;
    ApiGLES& operator=(const ApiGLES&) = delete;

    // With the context current: loads the entry points, fills the
    // capability records (the level may be lowered) and the translation.
    void Init(const GfxContextGLES& context, GfxDeviceLevelGL& level);
    void Load(GfxDeviceLevelGL level);
    void SetProcAddressLookup(GetProcAddressFunc lookup) { m_GetProcAddress = lookup; }
    // Brings GL and the shadows into a known state after a context switch;
    // binding calls are skipped from then on when they would change nothing.
    void Invalidate(const GfxContextGLES& context);
    bool Verify() const { return true; }
    bool Check(GLenum error, const char* file, unsigned long line) const;
    bool IsCaching() const { return m_Caching; }

    bool QueryExtension(const char* name) const;
    std::string GetExtensionString() const;
    const char* GetDriverString(gl::DriverQuery query) const;
    int QueryCap(GLenum pname) const;
    FramebufferInfoGLES GetFramebufferInfo() const;

    void Submit(gl::SubmitMode mode);
    void DebugPushMarker(const char* text);
    void DebugPopMarker();
    void DebugLabel(gl::ObjectType type, GLuint name, GLsizei length, const char* label) const;
    void GetDebugLabel(gl::ObjectType type, GLuint name, GLsizei bufSize, GLsizei* length, char* label) const;

    // Switches and raster state.
    void Enable(gl::EnabledCap cap);
    void Disable(gl::EnabledCap cap);
    bool IsEnabled(gl::EnabledCap cap) const;
    void SetCullMode(CullMode mode);
    void SetPolygonMode(bool wireframe);
    void BindStencilState(const GfxStencilState* state, int reference);
    void SetPatchVertices(int count);

    // Bindings.
    void BindProgram(GLuint program, bool hasTessellation);
    GLuint GetProgramBinding() const { return m_CurrentProgram; }
    void BindFramebuffer(gl::FramebufferTarget target, GLuint framebuffer);
    GLuint GetFramebufferBinding(gl::FramebufferTarget target) const;
    void BindFramebufferDrawBuffers(GLuint framebuffer, int count, const GLenum* buffers);
    void ActiveTextureUnit(unsigned unit);
    unsigned GetActiveTextureUnit() const { return m_ActiveTextureUnit; }
    void BindTexture(unsigned unit, GLuint texture, TextureDimension dimension);
    void BindTexture(GLuint texture, TextureDimension dimension);
    GLuint GetTextureBinding(unsigned unit) const;
    void BindSampler(int unit, GLuint sampler);
    GLenum BindMemoryBuffer(GLuint buffer, gl::BufferTarget target);
    void UnbindMemoryBuffer(gl::BufferTarget target);
    void BindArrayBuffer(GLuint buffer);
    // Every indexed draw asks; most find the buffer bound already.
    void BindElementArrayBuffer(GLuint buffer)
    {
        if (!m_Caching || m_BufferBindings[gl::kElementArrayBuffer] != buffer)
            RebindElementArrayBuffer(buffer);
    }
    void BindDrawIndirectBuffer(GLuint buffer);
    void BindUniformBuffer(unsigned index, GLuint buffer);
    void BindTransformFeedbackBuffer(unsigned index, GLuint buffer);
    void BindShaderStorageBuffer(unsigned index, GLuint buffer);
    void BindAtomicCounterBuffer(unsigned index, GLuint buffer);
    GLuint GetBufferBinding(int slot) const;
    void BindVertexArray(GLuint vertexArray);
    bool IsVertexArray(GLuint vertexArray) const;
    void EnableVertexArrayAttrib(GLuint location, GLuint buffer, gl::VertexArrayAttribKind kind, int size,
                                 VertexChannelFormat format, int stride, const void* pointer);
    void DisableVertexArrayAttrib(GLuint location);
    // Disables every attribute below count that keep leaves out; with
    // caching only those enabled cost a call.
    void DisableVertexArrayAttribsExcept(uint32_t keep, int count);
    // Changes whenever the vertex attribute state of GL may have changed.
    uint32_t GetVertexInputSerial() const { return m_VertexInputSerial; }
    // Changes at every link and deletion of a program, which resets or frees
    // its uniforms.
    uint32_t GetProgramSerial() const { return m_ProgramSerial; }

    // Vertex-array objects and work.
    GLuint CreateVertexArray();
    void DeleteVertexArray(GLuint& vertexArray);
    void DrawArrays(GfxPrimitiveType type, unsigned first, unsigned count, unsigned instances);
    void DrawElements(GfxPrimitiveType type, const void* indices, unsigned count, unsigned baseVertex,
                      unsigned instances)
    {
        // Most draws are the plain form, which costs no call of its own.
        if (baseVertex == 0 && instances <= 1)
            glDrawElements(DrawTopology(type), count, GL_UNSIGNED_SHORT, indices);
        else
            DrawElementsWithBaseOrInstances(type, indices, count, baseVertex, instances);
    }
    void DrawIndirect(GfxPrimitiveType type, unsigned offset);
    void DrawCapture(GfxPrimitiveType type, unsigned count);
    void Dispatch(unsigned x, unsigned y, unsigned z);
    void Clear(GLbitfield mask, const ColorRGBAf& color, float depth, int stencil);

    // Shaders and programs.
    GLuint CreateShader(gl::ShaderStage stage, const char* source);
    bool CheckShader(GLuint& shader, bool unused);
    void DeleteShader(GLuint& shader);
    GLuint CreateProgram();
    GLuint CreateGraphicsProgram(GLuint vertex, GLuint hull, GLuint domain, GLuint geometry, GLuint fragment);
    GLuint CreateComputeProgram(GLuint compute);
    void LinkProgram(GLuint program);
    bool CheckProgram(GLuint& program);
    void DeleteProgram(GLuint& program);

    // Framebuffers.
    GLuint CreateFramebuffer();
    GLuint CreateFramebuffer(unsigned long count, const AttachmentDescGLES* attachments);
    bool CheckFramebuffer(GLuint framebuffer, bool report);
    void DeleteFramebuffer(GLuint& framebuffer, GLuint replacement);
    void BlitFramebuffer(GLuint source, gl::FramebufferRead readBuffer, GLuint destination, GLuint resolve, int srcX,
                         int srcY, int srcWidth, int srcHeight, int dstX, int dstY, int dstWidth, int dstHeight,
                         gl::FramebufferMask mask);
    void BlitFramebuffer(GLuint source, gl::FramebufferRead readBuffer, GLuint destination, int width, int height,
                         gl::FramebufferMask mask);

    // Renderbuffers.
    GLuint CreateRenderbuffer(int samples, gl::TexFormat format, int width, int height);
    void DeleteRenderbuffer(GLuint& renderbuffer);

    // Textures. The creating forms bind on the active unit for the call and
    // put its texture back afterwards.
    GLuint GenTexture(TextureDimension dimension);
    GLuint CreateTexture(TextureDimension dimension, gl::TexFormat format, int mipCount, int unused, int width,
                         int height, int depth, bool generateMips);
    // The level count used; 0 when the texture cannot be made.
    int CreateTexture(GLuint texture, TextureDimension dimension, gl::TexFormat format, int mipCount, int unused,
                      int width, int height, int depth, bool generateMips);
    bool CreateSparseTexture(GLuint texture, TextureDimension dimension, gl::TexFormat format, int mipCount, int width,
                             int height, int unused, int& tileWidth, int& tileHeight, int& sparseLevels);
    void CommitSparseTexturePages(GLuint texture, TextureDimension dimension, int level, int x, int y, int z,
                                  int width, int height, int depth, bool commit);
    void TextureSampler(GLuint texture, TextureDimension dimension, TextureFilterMode filter, TextureWrapMode wrap,
                        int anisoLevel, float mipBias, bool hasMipmaps, ShadowSamplingMode shadowSampling,
                        int srgbDecode);
    void TextureSwizzle(GLuint texture, TextureDimension dimension, gl::TextureSwizzleFunc func);
    void TextureImage(GLuint texture, TextureDimension dimension, int face, gl::TexFormat format, int level, int width,
                      int height, int depth, int imageSize, const void* data);
    void TextureSubImage(GLuint texture, TextureDimension dimension, gl::TexFormat format, int level, int x, int y,
                         int z, int width, int height, int depth, int imageSize, const void* data);
    void GenerateMipmap(GLuint texture, TextureDimension dimension);
    void DeleteTexture(GLuint& texture);

    // Samplers.
    GLuint CreateSampler(TextureFilterMode filter, TextureWrapMode wrap, int anisoLevel);
    void DeleteSampler(GLuint& sampler);

    // Buffers.
    GLuint CreateBuffer(gl::BufferTarget target, long size, const void* data, GLenum usage);
    GLuint RecreateBuffer(GLuint buffer, gl::BufferTarget target, long size, const void* data, GLenum usage);
    void UploadBufferSubData(GLuint buffer, gl::BufferTarget target, long offset, long size, const void* data);
    void* MapBuffer(GLuint buffer, gl::BufferTarget target, long offset, long size, GLbitfield access);
    void UnmapBuffer(GLuint buffer, gl::BufferTarget target);
    void FlushBuffer(GLuint buffer, gl::BufferTarget target, long offset, long size);
    void CopyBufferSubData(GLuint source, GLuint destination, long readOffset, long writeOffset, long size);
    void ClearBuffer(GLuint buffer, gl::BufferTarget target);
    void ClearBufferSubData(GLuint buffer, gl::BufferTarget target, long offset, long size);
    void DeleteBuffer(GLuint& buffer);

    // The entry points; null where the driver offers none of the names.
#define GLES_DECLARE_ENTRY_POINT(name, type) type name = nullptr;
    GLES_ENTRY_POINTS(GLES_DECLARE_ENTRY_POINT)
#undef GLES_DECLARE_ENTRY_POINT

private:
    friend class DebugGLES;

    template <typename F> void Fill(F& slot, const char* name);
    template <typename F> void Store(F& slot, const char* name);
    // The plain buffer target updates go through (see bufferCopy).
    gl::BufferTarget UpdateTarget(gl::BufferTarget target) const;
    GLenum BindBufferSlot(GLuint buffer, gl::BufferTarget slotTarget);
    void BindIndexedBuffer(int firstSlot, int count, GLenum glTarget, unsigned index, GLuint buffer);
    void UnbindAfterUpdate(gl::BufferTarget slotTarget);
    // Binds the draw (or read) target without the public skip rule.
    void RebindFramebuffer(gl::FramebufferTarget target, GLuint framebuffer);
    GLenum DrawTopology(GfxPrimitiveType type) const
    {
        return m_ProgramHasTessellation ? GLenum(GL_PATCHES) : translate->Topology(type);
    }
    void RebindElementArrayBuffer(GLuint buffer);
    void DrawElementsWithBaseOrInstances(GfxPrimitiveType type, const void* indices, unsigned count,
                                         unsigned baseVertex, unsigned instances);
    // Binding a texture on the active unit for one operation.
    struct TemporaryTextureBinding
    {
        GLuint texture;
        TextureDimension dimension;
    };
    TemporaryTextureBinding BindTemporarily(GLuint texture, TextureDimension dimension);
    void UndoTemporaryBinding(const TemporaryTextureBinding& previous);
    GLenum TextureInternalFormatForImage(const struct FormatDescGLES& desc) const;

    TranslateGLES* m_OwnedTranslate;
    DebugGLES* m_OwnedDebug;

public:
    TranslateGLES* translate;
    DebugGLES* debug;

private:
    GetProcAddressFunc m_GetProcAddress;
    GLuint m_CurrentProgram;
    int m_ProgramHasTessellation;
    GLuint m_FramebufferBindings[gl::kFramebufferTargetCount];
    GLuint m_BufferBindings[kBufferBindingCount];
    GLuint m_VertexArray;
    VertexArray m_VertexAttributes[kMaxVertexAttributes];
    GLuint m_DefaultVertexArray;
    uint32_t m_EnabledAttributes;
    uint32_t m_VertexInputSerial = 0;
    CullMode m_CullMode;
    int m_PatchVertices;
    const GfxStencilState* m_StencilState;
    int m_StencilReference;
    uint64_t m_EnabledCaps;
    bool m_Wireframe;
    unsigned m_ActiveTextureUnit;
    GLuint m_Textures[kMaxTextureUnits];
    TextureDimension m_TextureDimensions[kMaxTextureUnits];
    GLuint m_Samplers[kMaxTextureUnits];
    void* m_Context;
    ThreadId m_Thread;
    bool m_Caching;
    uint32_t m_ProgramSerial = 0;
};

extern ApiGLES* gGL;
