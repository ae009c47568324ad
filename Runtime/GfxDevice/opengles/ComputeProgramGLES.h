#pragma once
// Compute programs of the core device: GLSL compute text compiled and
// linked into a GL program held by a handle cell, the kernel's resources
// learnt from the linked program, loose uniforms and the dispatch.
#include "Runtime/GfxDevice/GfxDeviceObjects.h"
#include "Runtime/GfxDevice/opengles/GLHeadersGLES.h"
#include <cstddef>
#include <cstdint>
#include <vector>

class ApiGLES;
class ComputeHostGLES;
class ComputeShaderCB;
class ComputeShaderKernel;
class ComputeShaderParam;

namespace gles
{
    // The GL program of a handle; 0 for a null handle, kInvalidValue when
    // the link failed.
    GLuint GetComputeProgramName(ComputeProgramHandle program);

    // Null without compute support or when the text does not compile; a
    // program that does not link gives a handle whose name is invalid.
    ComputeProgramHandle CreateComputeProgram(ApiGLES& api, const uint8_t* code, size_t size);
    void DestroyComputeProgram(ApiGLES& api, ComputeProgramHandle& program);

    // resolved false: the kernel's resource lists are built from the
    // program; true: they came with the asset and only their binding points
    // are refreshed (textures the program lacks are dropped).
    void ResolveComputeProgramResources(ApiGLES& api, ComputeHostGLES& host, ComputeProgramHandle program,
                                        ComputeShaderKernel& kernel, std::vector<ComputeShaderCB>& constantBuffers,
                                        std::vector<ComputeShaderParam>& uniforms, bool resolved);

    // Sets a loose uniform from byteCount bytes of 4-byte elements.
    void SetComputeUniform(ApiGLES& api, ComputeProgramHandle program, const ComputeShaderParam& param,
                           size_t byteCount, const void* data);

    void DispatchComputeProgram(ApiGLES& api, ComputeHostGLES& host, ComputeProgramHandle program, uint32_t x,
                                uint32_t y, uint32_t z);
}
