#pragma once
// Deferred shading test shaders for image tests on the GL core device: a
// G-buffer Lambert material (albedo in target 0, normal in target 2, no
// emission in target 3) with an optional shadow caster, and deferred shading
// light shaders (pass 0 one light, pass 1 the final pass) for a directional
// light and for a shadowed spot light. The low dynamic range light buffer
// holds exp2(-light): lights multiply into it, the final pass takes -log2.
#include "Runtime/Camera/testing/SceneKitGLES.h"
#include <string>
#include <vector>

namespace deferredkit
{
    // Fragment outputs by location need this before any other token.
    const char* const kExplicitLocations = "#extension GL_ARB_explicit_attrib_location : require\n";

    inline std::string GBufferStage()
    {
        return std::string(kExplicitLocations) + scenekit::LitVertexStage() +
               "#ifdef FRAGMENT\n"
               "uniform vec4 _Color;\n"
               "in vec3 worldNormal;\n"
               "layout(location = 0) out vec4 gbuffer0;\n"
               "layout(location = 1) out vec4 gbuffer1;\n"
               "layout(location = 2) out vec4 gbuffer2;\n"
               "layout(location = 3) out vec4 gbuffer3;\n"
               "void main() {\n"
               "  gbuffer0 = vec4(_Color.rgb, 1.0);\n"
               "  gbuffer1 = vec4(0.0);\n"
               "  gbuffer2 = vec4(normalize(worldNormal) * 0.5 + 0.5, 1.0);\n"
               "  gbuffer3 = vec4(1.0);\n"
               "}\n#endif\n";
    }

    // The light quad's normals carry the view ray of each corner.
    inline std::string LightVertexStage()
    {
        return scenekit::VertexStage("in vec3 in_NORMAL0;\nout vec3 ray;\n", "ray = in_NORMAL0;");
    }

    // Albedo and normal of the pixel, and its world position from the
    // camera's depth texture along the view ray.
    inline std::string LightFragmentDeclarations()
    {
        return "out vec4 fragColor;\nin vec3 ray;\n"
               "uniform sampler2D _CameraGBufferTexture0;\nuniform sampler2D _CameraGBufferTexture2;\n"
               "uniform sampler2D _CameraDepthTexture;\nuniform vec4 _ZBufferParams;\nuniform mat4 _CameraToWorld;\n"
               "uniform vec4 _LightPos;\nuniform vec4 _LightDir;\nuniform vec4 _LightColor;\n"
               "vec2 ScreenUV() { return gl_FragCoord.xy / vec2(textureSize(_CameraGBufferTexture0, 0)); }\n"
               "vec3 Albedo() { return texture(_CameraGBufferTexture0, ScreenUV()).rgb; }\n"
               "vec3 Normal() { return normalize(texture(_CameraGBufferTexture2, ScreenUV()).rgb * 2.0 - 1.0); }\n"
               "vec3 WorldPosition() {\n"
               "  float eyeDepth = 1.0 / (_ZBufferParams.z * texture(_CameraDepthTexture, ScreenUV()).r + _ZBufferParams.w);\n"
               "  return (_CameraToWorld * vec4(ray * (eyeDepth / ray.z), 1.0)).xyz; }\n";
    }

    // Lambert under the directional light.
    inline std::string DirectionalLightStage()
    {
        return LightVertexStage() + "#ifdef FRAGMENT\n" + LightFragmentDeclarations() +
               "void main() { vec3 lit = Albedo() * _LightColor.rgb * max(0.0, dot(Normal(), -_LightDir.xyz));\n"
               "  fragColor = vec4(exp2(-lit), 1.0); }\n#endif\n";
    }

    // Lambert times 1 - d^2 / range^2 and the depth-compare lookup of the
    // light's shadow map; the cone is not applied.
    inline std::string ShadowedSpotLightStage()
    {
        return LightVertexStage() + "#ifdef FRAGMENT\n" + LightFragmentDeclarations() +
               "uniform mat4 norvo_World2Shadow;\nuniform sampler2DShadow _ShadowMapTexture;\n"
               "void main() { vec3 position = WorldPosition(); vec3 toLight = _LightPos.xyz - position;\n"
               "  float atten = max(0.0, 1.0 - dot(toLight, toLight) * _LightPos.w);\n"
               "  vec4 c = norvo_World2Shadow * vec4(position, 1.0);\n"
               "  float shadow = texture(_ShadowMapTexture, vec3(c.xy / c.w, c.z / c.w - 0.005));\n"
               "  vec3 lit = Albedo() * _LightColor.rgb * max(0.0, dot(Normal(), normalize(toLight))) * atten * shadow;\n"
               "  fragColor = vec4(exp2(-lit), 1.0); }\n#endif\n";
    }

    // Decodes the light buffer on the geometry pixels only.
    inline std::string FinalPassStage()
    {
        return scenekit::VertexStage("", "") +
               "#ifdef FRAGMENT\nout vec4 fragColor;\nuniform sampler2D _LightBuffer;\n"
               "void main() { vec2 uv = gl_FragCoord.xy / vec2(textureSize(_LightBuffer, 0));\n"
               "  fragColor = vec4(-log2(texture(_LightBuffer, uv).rgb), 1.0); }\n#endif\n";
    }

    // "Deferred" draws the G-buffer; with castShadows a depth-only caster.
    inline Norvo::Material* GBufferLambert(scenekit::SceneKitGLES& kit, bool castShadows)
    {
        std::vector<std::vector<uint8_t>> entries = {scenekit::ProgramEntry(GBufferStage(), true)};
        std::string passes = scenekit::PassUsing(0, "Tags { \"LightMode\" = \"Deferred\" }");
        if (castShadows)
        {
            passes += " " + scenekit::PassUsing(1, "Tags { \"LightMode\" = \"ShadowCaster\" }");
            entries.push_back(scenekit::ProgramEntry(scenekit::VertexStage("", "") + scenekit::FragmentStage("", "vec4(0.0)")));
        }
        return kit.MakeMaterial(*kit.MakeShader(
            "Shader \"Test/DeferredLambert\" { Properties { _Color (\"C\", Color) = (1,1,1,1) } SubShader { " + passes + " } }",
            entries));
    }

    // A deferred shading shader with the given light pass.
    inline Shader* LightShader(scenekit::SceneKitGLES& kit, const std::string& lightStage)
    {
        const std::string text =
            "Shader \"Test/DeferredShading\" { Properties { _ShadowMapTexture (\"S\", 2D) = \"white\" {} } SubShader { " +
            scenekit::PassUsing(0, "Blend [_SrcBlend] [_DstBlend] ZWrite Off") + " " +
            scenekit::PassUsing(1, "ZTest Always ZWrite Off Cull Off Stencil { Ref [_StencilNonBackground] "
                                   "ReadMask [_StencilNonBackground] Comp Equal }") +
            " } }";
        return kit.MakeShader(text, {scenekit::ProgramEntry(lightStage, true), scenekit::ProgramEntry(FinalPassStage())});
    }
}
