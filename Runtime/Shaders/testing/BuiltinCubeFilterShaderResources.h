#pragma once
// The hidden cube-filter shaders a build's built-in resource file holds
// beside the table: "Hidden/CubeBlend" (pass 0 mixes "_TexB" into "_TexA" by
// "_value"), "Hidden/CubeCopy" (pass 0 copies "_MainTex") and "Hidden/CubeBlur"
// (pass 0 a Gaussian of "_MainTex" over "_Radius" taps of "_Texel" times
// "_Scale"), each reading level "_Level" along the cube direction its quad's
// first texture coordinate carries. A realtime reflection probe filters and
// copies its faces with them, found by name.
#include "Runtime/Shaders/testing/BuiltinLitShaderResources.h"

#include <vector>

class BuiltinResourceWriter;

// The three shaders' names and file IDs, for the always-included list.
std::vector<BuiltinAlwaysIncludedShader> GetBuiltinCubeFilterShaders();
void AddBuiltinCubeFilterShaders(BuiltinResourceWriter& writer);
