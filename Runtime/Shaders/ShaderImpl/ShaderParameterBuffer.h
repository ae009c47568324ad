#pragma once
// Packing the parameter values of a pass's shader stages into one buffer, as
// a device that takes prepared values wants them. It sits with the shaders so
// that applying a pass and the graphics helpers share it.
#include "Runtime/Shaders/GpuProgramEnums.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <cstdint>

class GpuProgram;
class GpuProgramParameters;
class ShaderPropertySheet;
namespace Prismal { class SubProgram; }

namespace GraphicsHelper
{
    // Packs the values of every stage that has a sub-program into buffer and
    // fills that stage's program, parameters and values; the other stages'
    // outputs are cleared. Values point into buffer as it is on return. While
    // the frame debugger records, it sees each stage's packed values.
    void PrepareShaderParameterBuffer(dynamic_array<uint8_t>& buffer, GpuProgram* programs[kShaderTypeCount],
                                      const GpuProgramParameters* parameters[kShaderTypeCount],
                                      const uint8_t* values[kShaderTypeCount],
                                      Prismal::SubProgram* const subPrograms[kShaderTypeCount],
                                      const ShaderPropertySheet* localProperties,
                                      const ShaderPropertySheet* globalProperties);
}
