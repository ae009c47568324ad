#pragma once
// The GPU program of the GL core device: one GLSL text holding every stage,
// split, compiled and linked into one GL program, with its vertex inputs
// bound, its parameters discovered and its per-draw values uploaded through
// a cache of the last values sent.
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/opengles/GLHeadersGLES.h"
#include "Runtime/GfxDevice/opengles/UniformCacheGLES.h"
#include <cstdint>
#include <string>

class ApiGLES;
class ConstantBuffersGLES;
class GfxDevice;
struct PropertyNamesSet;

// Where a per-draw upload sends what is not a loose uniform. Null members
// skip their part (the records are still read past).
struct ProgramApplyTargetsGLES
{
    // Textures; the real device when null.
    GfxDevice* device = nullptr;
    // Values of uniform blocks go into these shadow copies.
    ConstantBuffersGLES* constantBuffers = nullptr;
    // A non-null compute buffer at its binding, with its counter's binding
    // (-1 for none) and offset.
    void (*setComputeBuffer)(void* user, ComputeBufferID buffer, int binding, int counterBinding,
                             int counterOffset) = nullptr;
    void* user = nullptr;
};

class GlslGpuProgramGLES : public GpuProgram
{
public:
    enum { kImplementationKind = 6 };

    // Builds the program over gGL; output receives the channel assignment
    // and the parameter table. The name is used in messages.
    GlslGpuProgramGLES(ShaderGpuProgramType type, const dynamic_array<uint8_t>& code, CreateGpuProgramOutput& output);
    ~GlslGpuProgramGLES() override;

    // The device uploads through ApplyGpuProgramGLES.
    void ApplyGpuProgram(const GpuProgramParameters&, const uint8_t*) override {}
    // Uploads one packed value block; returns the position after it.
    const uint8_t* ApplyGpuProgramGLES(const GpuProgramParameters& params, const uint8_t* buffer,
                                       const ProgramApplyTargetsGLES& targets = ProgramApplyTargetsGLES());

    bool Create(ShaderGpuProgramType type, const dynamic_array<uint8_t>& code, ChannelAssigns& channels);
    bool CompileProgram(const std::string& vertex, const std::string& fragment, const std::string& geometry,
                        const std::string& hull, const std::string& domain, ChannelAssigns& channels);
    // False when an attribute does not fit the device.
    bool BindVProgAttrbutes(const std::string& vertexSource, ChannelAssigns& channels, unsigned program);
    GLuint CompileFragmentShader(const std::string& source);
    void FillParams(unsigned program, GpuProgramParameters& params, PropertyNamesSet* names);

    // Makes the program current (with its patch size when tessellated).
    void Use();

    GLuint GetProgram() const { return m_Program; }
    bool HasStage(ShaderType stage) const { return stage > kShaderNone && stage < kShaderTypeCount && m_StagePresent[stage]; }
    bool HasTessellation() const { return m_StagePresent[kShaderHull] || m_StagePresent[kShaderDomain]; }
    GfxPrimitiveType GetGeometryInputPrimitive() const { return m_GeometryInputPrimitive; }
    int GetPatchVertexCount() const { return m_PatchVertexCount; }
    UniformCacheGLES* GetUniformCache() { return &m_UniformCache; }
    int GetImplementationKind() const { return m_Reserved; }

private:
    void DeleteShaders();

    ApiGLES* m_Api = nullptr;
    UniformCacheGLES m_UniformCache;
    GLuint m_Shaders[kShaderTypeCount] = {};
    bool m_StagePresent[kShaderTypeCount] = {};
    GLuint m_Program = 0;
    GfxPrimitiveType m_GeometryInputPrimitive = kPrimitiveTriangles;
    int m_PatchVertexCount = 0;
};

// Lets CreateGpuProgram make programs of types 2 to 8 on the core renderers.
void RegisterGlslGpuProgramMakerGLES();
