#pragma once
// The last values sent to each loose uniform location of one program, so
// that an unchanged vector or scalar costs no GL call. One 16-byte slot per
// location; values are compared bit for bit.
#include "Runtime/Shaders/GpuProgramEnums.h"
#include <cstdint>

class ApiGLES;
class GpuProgramParameters;

struct UniformCacheGLES
{
    uint32_t* slots = nullptr;
    int count = 0;

    // One slot per location up to the highest of the loose single vectors.
    void Create(const GpuProgramParameters* params);
    void Destroy();
};

// N columns of values at location; locations without a slot send nothing.
void CachedUniform1(ApiGLES& api, UniformCacheGLES* cache, ShaderParamType type, int location, const float* values);
void CachedUniform2(ApiGLES& api, UniformCacheGLES* cache, ShaderParamType type, int location, const float* values);
void CachedUniform3(ApiGLES& api, UniformCacheGLES* cache, ShaderParamType type, int location, const float* values);
void CachedUniform4(ApiGLES& api, UniformCacheGLES* cache, ShaderParamType type, int location, const float* values);
