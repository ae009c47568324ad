#pragma once
// A back end's compiled program for one shader stage (or the vertex and
// fragment stages together), and the choice of program class per type.
#include "Runtime/Shaders/GpuProgramEnums.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <cstdint>

class ChannelAssigns;
class GpuProgramParameters;
struct PropertyNamesSet;

class GpuProgram
{
public:
    GpuProgram() = default;
    virtual ~GpuProgram() = default;
    GpuProgram(const GpuProgram&) = delete;
    GpuProgram& operator=(const GpuProgram&) = delete;

    // Binds the program and uploads the values of a packed block.
    virtual void ApplyGpuProgram(const GpuProgramParameters& params, const uint8_t* buffer) = 0;
    virtual bool IsSupported() const { return !m_NotSupported; }

    ShaderGpuProgramType GetGpuProgramType() const { return m_GpuProgramType; }
    ShaderType GetImplementedStage() const { return m_ImplementedStage; }

protected:
    ShaderGpuProgramType m_GpuProgramType = ShaderGpuProgramType(-1);
    bool m_NotSupported = false;
    int32_t m_Reserved = 0;
    ShaderType m_ImplementedStage = kShaderNone;
};

// What creating a program yields beside it. The output deletes what it still
// holds; a taker clears the pointer.
class CreateGpuProgramOutput
{
public:
    CreateGpuProgramOutput() = default;
    ~CreateGpuProgramOutput();
    CreateGpuProgramOutput(const CreateGpuProgramOutput&) = delete;
    CreateGpuProgramOutput& operator=(const CreateGpuProgramOutput&) = delete;

    GpuProgramParameters& CreateParams();
    ChannelAssigns& CreateChannelAssigns();
    GpuProgramParameters* GetParams() const { return m_Params; }
    ChannelAssigns* GetChannelAssigns() const { return m_ChannelAssigns; }
    GpuProgramParameters* TakeParams();

    GpuProgramParameters* m_Params = nullptr;
    ChannelAssigns* m_ChannelAssigns = nullptr;
    void* m_Extra = nullptr;
    // Carried in: the pass's set of the property names its programs read,
    // which the device fills with the parameters it finds in the compiled
    // program, and the shader's name for the device's messages (null for
    // none). The render thread fills them while the asking thread waits.
    PropertyNamesSet* m_PropertyNames = nullptr;
    const char* m_ShaderName = nullptr;
};

// The program classes of the back ends register their makers here when they
// exist; a family without a maker creates no program. Makers allocate with
// NORVO_NEW under kMemShader: DestroyGpuProgram frees under that label.
enum GpuProgramFamily
{
    kGpuProgramFamilyGLLegacy = 0,
    kGpuProgramFamilyGLES = 1,
    kGpuProgramFamilyMetal = 2,
    kGpuProgramFamilyCount = 3,
};
typedef GpuProgram* (*GpuProgramMaker)(ShaderGpuProgramType type, const dynamic_array<uint8_t>& source,
                                       CreateGpuProgramOutput& output);
void SetGpuProgramMaker(GpuProgramFamily family, GpuProgramMaker maker);

// A program for the real device, or null: unrecognised types are reported,
// types the device cannot run give null silently.
GpuProgram* CreateGpuProgram(ShaderGpuProgramType type, const dynamic_array<uint8_t>& source,
                             CreateGpuProgramOutput& output);
// 0 when the current device can use programs of the type, 1 when not.
int CheckGpuProgramUsable(ShaderGpuProgramType type);
