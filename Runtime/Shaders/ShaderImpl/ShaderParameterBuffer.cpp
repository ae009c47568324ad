/*
 * Appends the parameter values of each present shader stage to one shared buffer and hands back
 * where each stage's part begins. Offsets are kept while the buffer grows and become pointers at
 * the end.
 */
#include "Runtime/Shaders/ShaderImpl/ShaderParameterBuffer.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/threaded/FrameDebuggerRecording.h"
#include "Runtime/Shaders/ShaderImpl/SubProgram.h"

namespace GraphicsHelper
{
    void PrepareShaderParameterBuffer(dynamic_array<uint8_t>& buffer, GpuProgram* programs[kShaderTypeCount],
                                      const GpuProgramParameters* parameters[kShaderTypeCount],
                                      const uint8_t* values[kShaderTypeCount],
                                      Prismal::SubProgram* const subPrograms[kShaderTypeCount],
                                      const ShaderPropertySheet* localProperties,
                                      const ShaderPropertySheet* globalProperties)
    {
        FrameDebuggerRecording* const frameDebugger = ActiveFrameDebuggerRecording();
        // The vertex stage starts each capture, even when the pass has none.
        if (frameDebugger != nullptr)
            frameDebugger->SetNextShaderProps(kShaderVertex, nullptr, nullptr, 0);
        size_t offsets[kShaderTypeCount] = {};
        for (int stage = 0; stage < kShaderTypeCount; ++stage)
        {
            // Cleared before the check below, so a skipped stage leaves no old pointers behind.
            programs[stage] = nullptr;
            parameters[stage] = nullptr;
            values[stage] = nullptr;
            Prismal::SubProgram* subProgram = subPrograms[stage];
            if (subProgram == nullptr)
                continue;
            GpuProgramParameters& params = subProgram->GetParams();
            // The parameters must be ready before their values can be packed.
            if (params.GetStatus() != GpuProgramParameters::kStatusReady)
                params.MakeReady();
            // Packing appends to whatever the buffer holds. If it starts empty and the first stage
            // adds 64 bytes, the next stage's offset is 64.
            offsets[stage] = buffer.size();
            params.PrepareValues(localProperties, globalProperties, buffer);
            // This pointer is good only until the next stage appends.
            if (frameDebugger != nullptr)
                frameDebugger->SetNextShaderProps(ShaderType(stage), &params, buffer.data() + offsets[stage],
                                                  buffer.size() - offsets[stage]);
            programs[stage] = subProgram->GetGpuProgram();
            parameters[stage] = &params;
        }
        // Only now: appending may have moved the buffer.
        for (int stage = 0; stage < kShaderTypeCount; ++stage)
            if (parameters[stage] != nullptr)
                values[stage] = buffer.data() + offsets[stage];
    }
}
