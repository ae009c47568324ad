/*
 * Sets the starting values of the built-in parameter table, reaches the current table through a
 * replaceable provider, and records where a program keeps its per-object matrices.
 */
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/BuiltinShaderParamsNames.h"
#include <atomic>
#include <cstring>

BuiltinShaderParamValues::BuiltinShaderParamValues()
{
    // Matrices start as all zeros, not identity, so they must be set before use.
    memset(static_cast<void*>(m_VectorParams), 0, sizeof(m_VectorParams));
    memset(static_cast<void*>(m_MatrixParams), 0, sizeof(m_MatrixParams));
    // Light positions default to a direction along x, so an unlit shader
    // still gets a usable light vector.
    for (int light = 0; light < 8; ++light)
        m_VectorParams[kShaderVecNorvoLightPosition0 + light].x = 1.0f;
    for (Prismal::TexEnv& texEnv : m_TexEnvParams)
        texEnv = Prismal::TexEnv();
}

namespace
{
    std::atomic<BuiltinShaderParamValuesFunc> gValuesProvider{nullptr};
}

BuiltinShaderParamValuesFunc SetBuiltinShaderParamValuesProvider(BuiltinShaderParamValuesFunc provider)
{
    // Swapped in one atomic step, so the caller gets exactly the provider it displaced and can put
    // it back.
    return gValuesProvider.exchange(provider, std::memory_order_acq_rel);
}

const BuiltinShaderParamValues* GetCurrentBuiltinShaderParamValues()
{
    BuiltinShaderParamValuesFunc provider = gValuesProvider.load(std::memory_order_acquire);
    return provider != nullptr ? provider() : nullptr;
}

bool BuiltinShaderParamIndices::CheckMatrixParam(const char* name, int gpuIndex, int rows, int cols, int cbKey)
{
    int index = -1;
    if (!IsShaderInstanceMatrixParam(name, &index))
        return false;
    // The lookup succeeded, so index is within mat. A repeated name overwrites the earlier entry.
    mat[index].gpuIndex = gpuIndex;
    mat[index].rows = (int16_t)rows;
    mat[index].cols = (int16_t)cols;
    mat[index].cbKey = cbKey;
    return true;
}

bool BuiltinShaderParamIndices::HasMatrixParams() const
{
    // An index of 0 is a valid location; only negative ones mean unused.
    for (const MatrixParamData& data : mat)
        if (data.gpuIndex >= 0)
            return true;
    return false;
}
