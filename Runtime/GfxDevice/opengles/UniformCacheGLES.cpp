/*
 * Skips glUniform calls whose values were already sent to the location. Create sizes the slots
 * from a program's parameters, CachedUniform1 to CachedUniform4 compare, store and send, and
 * Destroy frees the memory. GL writes uniforms to the program in use, so the cache passed in must
 * be that program's.
 */
#include "Runtime/GfxDevice/opengles/UniformCacheGLES.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/opengles/ApiGLES.h"
#include <algorithm>
#include <cstring>

void UniformCacheGLES::Create(const GpuProgramParameters* params)
{
    Destroy();
    int highest = -1;
    // Matrices and arrays do not raise the highest location. Vectors at 2 and 0 give a count of 3,
    // so location 1 gets a slot too; null params or no vectors leave count at 0 and slots null.
    if (params != nullptr)
        for (const GpuProgramParameters::ValueParameter& param : params->GetValueParamsUnchecked())
            if (!param.m_IsMatrix && param.m_RowCount == 1 && param.m_ArraySize == 1)
                highest = std::max(highest, std::max(param.m_Index, -1));
    count = highest + 1;
    if (count == 0)
        return;
    slots = static_cast<uint32_t*>(NORVO_MALLOC_ALIGNED(kMemShader, size_t(count) * 16, 16));
    // All-ones words are a NaN pattern, so a first ordinary value, zero included, differs from its
    // slot and is sent.
    memset(slots, 0xFF, size_t(count) * 16);
}

void UniformCacheGLES::Destroy()
{
    if (slots != nullptr)
        NORVO_FREE(kMemShader, slots);
    // Clearing both fields lets Destroy run twice and makes every location miss afterwards.
    slots = nullptr;
    count = 0;
}

namespace
{
    template <int N>
    void CachedUniform(ApiGLES& api, UniformCacheGLES* cache, ShaderParamType type, int location, const float* values)
    {
        // Elements the driver dropped sit at -1: no slot, and GL would ignore them.
        if (cache == nullptr || location < 0 || location >= cache->count)
            return;
        uint32_t* slot = cache->slots + size_t(location) * 4;
        if (memcmp(slot, values, N * 4) == 0)
            return;
        // Only N words are replaced, and they are the floats before conversion: for an integer
        // uniform, 2.9 followed by 2.1 is sent twice although both become 2.
        memcpy(slot, values, N * 4);
        if (type == kShaderParamFloat)
        {
            switch (N)
            {
                case 1: api.glUniform1fv(location, 1, values); break;
                case 2: api.glUniform2fv(location, 1, values); break;
                case 3: api.glUniform3fv(location, 1, values); break;
                default: api.glUniform4fv(location, 1, values); break;
            }
            return;
        }
        const GLint ints[4] = { GLint(values[0]), GLint(values[1]), GLint(values[2]), GLint(values[3]) };
        switch (N)
        {
            case 1: api.glUniform1iv(location, 1, ints); break;
            case 2: api.glUniform2iv(location, 1, ints); break;
            case 3: api.glUniform3iv(location, 1, ints); break;
            default: api.glUniform4iv(location, 1, ints); break;
        }
    }
}

void CachedUniform1(ApiGLES& api, UniformCacheGLES* cache, ShaderParamType type, int location, const float* values)
{
    CachedUniform<1>(api, cache, type, location, values);
}

void CachedUniform2(ApiGLES& api, UniformCacheGLES* cache, ShaderParamType type, int location, const float* values)
{
    CachedUniform<2>(api, cache, type, location, values);
}

void CachedUniform3(ApiGLES& api, UniformCacheGLES* cache, ShaderParamType type, int location, const float* values)
{
    CachedUniform<3>(api, cache, type, location, values);
}

void CachedUniform4(ApiGLES& api, UniformCacheGLES* cache, ShaderParamType type, int location, const float* values)
{
    CachedUniform<4>(api, cache, type, location, values);
}
