#pragma once
// The replacement shader a camera renders with and the tag that picks its
// sub-shaders; no shader means the objects' own shaders.
#include "Runtime/Camera/CullResults.h"

class Shader;

struct ShaderReplaceData
{
    Shader* replacementShader = nullptr;
    // -1 for none: every object draws with sub-shader 0 of the replacement.
    int replacementTagID = -1;
};

inline ShaderReplaceData GetShaderReplaceData(const CullResults& results)
{
    ShaderReplaceData data;
    data.replacementShader = results.replacementShader;
    data.replacementTagID = results.replacementTagID;
    return data;
}
