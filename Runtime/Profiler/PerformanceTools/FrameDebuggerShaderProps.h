#pragma once
// Reading one stage's packed parameter block into the captured properties.
#include "Runtime/Shaders/GpuProgramEnums.h"

#include <cstddef>
#include <cstdint>

class GpuProgramParameters;

namespace FrameDebugger
{
    struct ShaderProperties;

    // The vertex stage clears the properties first. The block is walked
    // within `size` bytes; a record whose index lies outside its list, or a
    // texture count above the program's texture parameters, ends the walk.
    void CaptureShaderProps(ShaderProperties& props, ShaderType stage, GpuProgramParameters* params, const uint8_t* buffer, size_t size);
}
