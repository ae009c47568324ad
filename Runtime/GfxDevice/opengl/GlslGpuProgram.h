#pragma once
// The legacy device's GPU program: one GLSL text compiled as both stages,
// linked through the ARB shader objects. Its active uniforms become the
// parameter table; every draw uploads only the values that differ from
// what the program last sent (the uniform cache).
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/Shaders/GpuProgramEnums.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <string>

class ChannelAssigns;
struct PropertyNamesSet;

// What the program last sent, sixteen floats per uniform location: a 4x4
// matrix fits in its location's slot. (Drivers that give each matrix one
// location would make four-float slots of neighbouring matrices overlap, and
// a value could then compare equal to bits GL never received.) New slots
// hold a NaN no value compares equal to.
class UniformCache
{
public:
    UniformCache();

    void Resize(const GpuProgramParameters& params);
    enum { kFloatsPerLocation = 16 };

    // The floats of a location, or null outside the cache.
    float* Slot(int location);
    size_t GetFloatCount() const { return m_Values.size(); }

    // Whether count floats from location must be sent: false when the
    // slots hold those bits already; else they are copied in (slots
    // outside the cache are always sent, not stored).
    bool UpdateIfChanged(int location, const float* values, int count);

private:
    dynamic_array<float> m_Values;
};

// Binds the channel each active attribute of program reads.
void FillChannelsGL(unsigned program, ChannelAssigns& channels);

class GlslGpuProgram : public GpuProgram
{
public:
    GlslGpuProgram(ShaderGpuProgramType type, const dynamic_array<uint8_t>& code, CreateGpuProgramOutput& output);
    ~GlslGpuProgram() override;

    void ApplyGpuProgram(const GpuProgramParameters& params, const uint8_t* buffer) override;

    unsigned GetGLProgram() const { return m_Program; }
    UniformCache& GetUniformCache() { return m_UniformCache; }

    bool Create(ShaderGpuProgramType type, const dynamic_array<uint8_t>& code);
    void FillParams(unsigned program, GpuProgramParameters& params, PropertyNamesSet* names);
    void FillChannels(ChannelAssigns& channels) { FillChannelsGL(m_Program, channels); }

private:
    unsigned m_VertexShader = 0;
    unsigned m_FragmentShader = 0;
    unsigned m_Program = 0;
    UniformCache m_UniformCache;
};

// Enters one uniform that may be an array: element i goes in under the base
// name followed by i, at the location GL reports for "name[i]"; elements
// without a location are left out. position is where the element digits
// go in name (room for two digits is needed there).
void AddSizedVectorParam(GpuProgramParameters& params, ShaderParamType type, int program, int columns, int location,
                         int count, char* name, char* position, PropertyNamesSet* names);
void AddSizedMatrixParam(GpuProgramParameters& params, int program, int location, int count, char* name,
                         char* position, PropertyNamesSet* names);

namespace gl
{
    unsigned CompileShader(unsigned stage, const std::string& source);
    // True when the object failed: it is deleted and the handle becomes 0.
    bool CheckShaderErrors(unsigned& shader, ShaderType stage);
    bool CheckProgramErrors(unsigned& program);
}

// Makes the device's program factory create these for the legacy type.
void RegisterGlslGpuProgramMaker();
