#pragma once
// One compiled keyword variant of a shader stage. It holds the compiled code
// until the device's GPU program exists, then only the program, its
// parameters and its vertex input bindings.
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/Shaders/GpuProgramEnums.h"
#include "Runtime/Shaders/ShaderKeywordSet.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <cstdint>
#include <string>

class GpuProgram;
class GpuProgramParameters;
struct PropertyNamesSet;
class Shader;

namespace Prismal
{
    struct ParserSubProgram;

    class SubProgram
    {
    public:
        // The debug name is the shader being parsed, for the device's labels.
        SubProgram(ShaderGpuProgramType type, const dynamic_array<uint8_t>& code, PropertyNamesSet* names);
        ~SubProgram();
        SubProgram(const SubProgram&) = delete;
        SubProgram& operator=(const SubProgram&) = delete;

        static SubProgram* CreateForTests();
        // Built with the shader asset (ShaderParser.cpp); null when the
        // program type cannot run here.
        static SubProgram* CreateFromParsedSubProgram(const ParserSubProgram& parsed, PropertyNamesSet* names, const Shader* shader);

        // Creates the GPU program when missing; a failed creation keeps the
        // code so a later call tries again.
        void EnsureCompiled();
        void DestroyGpuProgram();

        GpuProgram* GetGpuProgram() const { return m_GpuProgram; }
        GpuProgramParameters& GetParams() { return *m_Parameters; }
        const GpuProgramParameters& GetParams() const { return *m_Parameters; }
        ChannelAssigns& GetChannels() { return m_Channels; }
        const ChannelAssigns& GetChannels() const { return m_Channels; }
        const ShaderKeywordSet& GetKeywords() const { return m_Keywords; }
        void SetKeywords(const ShaderKeywordSet& keywords) { m_Keywords = keywords; }
        ShaderGpuProgramType GetProgramType() const { return m_ProgramType; }
        const dynamic_array<uint8_t>& GetCode() const { return m_Code; }
        const std::string& GetDebugName() const { return m_DebugName; }
        PropertyNamesSet* GetPropertyNames() const { return m_PropertyNames; }

    private:
        GpuProgramParameters* m_Parameters;
        ChannelAssigns m_Channels;
        GpuProgram* m_GpuProgram = nullptr;
        ShaderKeywordSet m_Keywords;
        ShaderGpuProgramType m_ProgramType;
        dynamic_array<uint8_t> m_Code;
        std::string m_DebugName;
        PropertyNamesSet* m_PropertyNames;
    };
}
