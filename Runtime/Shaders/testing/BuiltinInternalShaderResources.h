#pragma once
// The engine's own hidden shaders of the built-in table, which the camera
// and the graphics helpers find by row or by name:
//   "Camera-DepthNormalTexture.shader" "Hidden/Camera-DepthNormalTexture":
//     opaque objects ("RenderType" "Opaque") as their view-space normal's x
//     and y packed into 0..1 and the depth over the far plane in two bytes;
//   "Internal-PrePassCollectShadows.shader" "Hidden/Internal-PrePassCollectShadows":
//     a directional light's cascaded shadow map collected on screen, the
//     pixel's position from "_CameraDepthTexture" along the ray in the normal,
//     its cascade by view depth or by split sphere ("SHADOWS_SPLIT_SPHERES");
//   "Internal-CombineDepthNormals.shader" "Hidden/Internal-CombineDepthNormals":
//     the depth and world normals of the pre-pass in the depth-normals form;
//   "Internal-BlitCopy.shader" "Hidden/BlitCopy": "_MainTex" copied;
//   "Internal-Clear.shader" "Hidden/InternalClear": eight passes, pass i
//     clearing what the clear flags i ask (1 colour, 2 depth, 4 stencil) to
//     the vertex colour at the quad's depth;
//   "Internal-Colored.shader" "Hidden/Internal-Colored": the vertex colour
//     times "_Color", blended, for lines a script draws.
#include <cstdint>
#include <string>
#include <vector>

class BuiltinResourceWriter;

enum BuiltinInternalShader
{
    kBuiltinDepthNormalsShader,
    kBuiltinCollectShadowsShader,
    kBuiltinCombineDepthNormalsShader,
    kBuiltinBlitCopyShader,
    kBuiltinClearShader,
    kBuiltinColoredShader,
    kBuiltinInternalShaderCount
};

// The row's resource name, the shader's own name and its file ID.
const char* GetBuiltinInternalShaderRow(BuiltinInternalShader which);
const char* GetBuiltinInternalShaderName(BuiltinInternalShader which);
std::int64_t GetBuiltinInternalShaderFileID(BuiltinInternalShader which);
const std::string& GetBuiltinInternalShaderText(BuiltinInternalShader which);
const std::vector<std::vector<std::uint8_t>>& GetBuiltinInternalShaderPrograms(BuiltinInternalShader which);

void AddBuiltinInternalShaders(BuiltinResourceWriter& writer);
