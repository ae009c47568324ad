#pragma once
// One compiled variant of a shader stage: its parameter table, its GPU
// program (absent when none was created for this device) and the keywords
// it was compiled for. Owns neither; the shader that loads it does.
#include "Runtime/Shaders/GpuProgramEnums.h"
#include "Runtime/Shaders/ShaderKeywordSet.h"

class GpuProgram;
class GpuProgramParameters;

namespace Prismal
{
    class SubProgram
    {
    public:
        SubProgram(ShaderType stage, GpuProgram* program, GpuProgramParameters* parameters)
            : m_Stage(stage), m_GpuProgram(program), m_Parameters(parameters) {}

        ShaderType GetStage() const { return m_Stage; }
        GpuProgram* GetGpuProgram() const { return m_GpuProgram; }
        GpuProgramParameters* GetParams() const { return m_Parameters; }
        const ShaderKeywordSet& GetKeywords() const { return m_Keywords; }
        void SetKeywords(const ShaderKeywordSet& keywords) { m_Keywords = keywords; }

    private:
        ShaderType m_Stage;
        GpuProgram* m_GpuProgram;
        GpuProgramParameters* m_Parameters;
        ShaderKeywordSet m_Keywords;
    };
}
