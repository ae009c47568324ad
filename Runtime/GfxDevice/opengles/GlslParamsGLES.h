#pragma once
// Discovery of a linked GLSL program's uniforms, uniform blocks, samplers,
// images, atomic counters and storage blocks, entered into the program's
// parameter table.
#include "Runtime/GfxDevice/opengles/GLHeadersGLES.h"
#include "Runtime/Shaders/GpuProgramEnums.h"

class ApiGLES;
class GpuProgramParameters;
struct PropertyNamesSet;

// The GL core family's unsigned integer parameters.
constexpr ShaderParamType kShaderParamUIntGLES = ShaderParamType(5);

// The property a GLSL name stands for, or null when it is its own.
const char* GetGLSLPropertyNameRemapGLES(const char* name);

void FillParamsBaseGLES(ApiGLES& api, GLuint program, GpuProgramParameters& params, PropertyNamesSet* names);

// One uniform that may be an array. glslName is the GLSL name cut where
// its "[0]" began; location is the uniform's (a byte offset inside a block).
void AddSizedVectorParamGLES(ApiGLES& api, GLuint program, GpuProgramParameters& params, int location,
                             ShaderParamType type, int columns, int count, int constantBuffer, const char* name,
                             const char* glslName, PropertyNamesSet* names);
void AddSizedMatrixParamGLES(ApiGLES& api, GLuint program, GpuProgramParameters& params, int location, int rows,
                             int columns, int count, int constantBuffer, const char* name, const char* glslName,
                             PropertyNamesSet* names);
