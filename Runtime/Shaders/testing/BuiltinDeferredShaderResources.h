#pragma once
// The deferred path's built-in shaders a build carries: the light shader
// the graphics settings name for deferred shading (pass 0 adds one
// directional, point or spot light into the light buffer from the
// G-buffer, pass 1 the final pass that decodes a low dynamic range light
// buffer into the camera target), and the G-buffer pass the built-in lit
// shaders draw their objects into the G-buffer with (albedo in target 0,
// the world normal in target 2, the ambient term in target 3).
//
// A low dynamic range light buffer holds exp2(-light): the loop multiplies
// each light into it and the final pass takes -log2; with NORVO_HDR_ON the
// light is added as it is.
#include "Runtime/Shaders/testing/BuiltinLitShaderResources.h"

#include <cstdint>
#include <string>
#include <vector>

class BuiltinResourceWriter;

const char* GetBuiltinDeferredShadingShaderName();
std::int64_t GetBuiltinDeferredShadingShaderFileID();
const std::string& GetBuiltinDeferredShadingShaderText();

// The "Deferred" pass of an opaque lit shader, its programs numbered from
// `firstProgram`, and those programs (low dynamic range, then NORVO_HDR_ON).
std::string GetBuiltinDeferredGBufferPassText(int firstProgram);
std::vector<std::vector<std::uint8_t>> GetBuiltinDeferredGBufferPrograms();

void AddBuiltinDeferredShaders(BuiltinResourceWriter& writer);
