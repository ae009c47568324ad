/*
 * Trades a variant's code for a GPU program on demand and gives that program back to the device.
 * m_GpuProgram steers all of it: while it is null EnsureCompiled tries to create one, and once it
 * is set further calls return at once. Creation can also replace the parameters and vertex
 * bindings set up earlier.
 */
#include "Runtime/Shaders/ShaderImpl/SubProgram.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Shaders/ShaderParser/ShaderParserUtilities.h"

namespace
{
    ProfilerInformation gCreateGpuProgramMarker("Shader.CreateGPUProgram", kGroupOther, false);
}

namespace Prismal
{
    // The parameter block is allocated up front because GetParams dereferences it even before
    // compilation. The name comes from a global, so construct this while its shader is being
    // parsed.
    SubProgram::SubProgram(ShaderGpuProgramType type, const dynamic_array<uint8_t>& code, PropertyNamesSet* names)
        : m_Parameters(NORVO_NEW(GpuProgramParameters, kMemShader)())
        , m_ProgramType(type)
        , m_Code(code)
        , m_DebugName(g_LastParsedShaderName)
        , m_PropertyNames(names)
    {
    }

    SubProgram::~SubProgram()
    {
        if (m_GpuProgram != nullptr)
        {
            // Fetched unchecked: sub-programs also die while the device shuts down.
            GfxDevice* device = GetUncheckedGfxDevice();
            if (device != nullptr)
                device->DestroyGpuProgram(m_GpuProgram);
            m_GpuProgram = nullptr;
        }
        // Covers both the constructor's block and one taken over in EnsureCompiled.
        NORVO_DELETE(m_Parameters, kMemShader);
    }

    SubProgram* SubProgram::CreateForTests()
    {
        return NORVO_NEW(SubProgram, kMemShader)(ShaderGpuProgramType(0), dynamic_array<uint8_t>(), nullptr);
    }

    void SubProgram::EnsureCompiled()
    {
        if (m_GpuProgram != nullptr)
            return;
        PROFILER_AUTO(gCreateGpuProgramMarker);
        GfxDevice* device = GetGfxDevice();
        if (device == nullptr)
            return;
        CreateGpuProgramOutput output;
        output.m_PropertyNames = m_PropertyNames;
        output.m_ShaderName = m_DebugName.empty() ? nullptr : m_DebugName.c_str();
        m_GpuProgram = device->CreateGpuProgram(m_ProgramType, m_Code, output);
        if (m_GpuProgram != nullptr)
            device->SetGpuProgramName(m_GpuProgram, m_DebugName.c_str());
        // Checked even when creation returned null. The old block is deleted before the new one is
        // taken over, so references from an earlier GetParams do not survive this call.
        if (output.GetParams() != nullptr)
        {
            NORVO_DELETE(m_Parameters, kMemShader);
            m_Parameters = output.TakeParams();
        }
        if (output.GetChannelAssigns() != nullptr)
            m_Channels = *output.GetChannelAssigns();
        if (m_GpuProgram != nullptr)
        {
            m_Code.clear_and_free();
            m_DebugName.clear();
            // clear() alone may keep the string's storage.
            m_DebugName.shrink_to_fit();
        }
    }

    // Needs a live device whenever a program exists.
    void SubProgram::DestroyGpuProgram()
    {
        if (m_GpuProgram == nullptr)
            return;
        GetGfxDevice()->DestroyGpuProgram(m_GpuProgram);
        // Keeps the destructor from handing back the same program again.
        m_GpuProgram = nullptr;
    }
}
