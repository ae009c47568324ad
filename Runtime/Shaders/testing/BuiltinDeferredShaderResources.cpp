/*
 * Builds the deferred shading shader, with its light pass and final decoding pass, plus the
 * G-buffer pass text and programs that other shaders can embed. GLSL sources become program
 * entries with keyword defines added, while matching script text refers to those entries by index.
 * Text and entries are made separately, so their order has to agree. In low dynamic range the
 * G-buffer and light passes write exp2(-x) and the final pass takes -log2, so these sources must
 * change together.
 */
#include "Runtime/Shaders/testing/BuiltinDeferredShaderResources.h"

#include "Runtime/Serialize/testing/BuiltinResourceWriter.h"
#include "Runtime/Shaders/GpuProgramEnums.h"
#include "Runtime/Shaders/GpuPrograms/testing/GpuProgramEntryBuilder.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/testing/LegacyGLPrograms.h"
#include "Runtime/Shaders/testing/ShaderAssetBuilder.h"

// Named: the unit is compiled in one batch with the other built-in shaders'.
namespace BuiltinDeferredShaderResourcesDetail
{
    // Above the table's file IDs, beside the cube filters.
    const std::int64_t kDeferredShadingFileID = 13130;
    const char kDeferredShadingName[] = "Hidden/Internal-DeferredShading";

    // The light pass's programs, by entry: each light kind the loop sets a
    // keyword for, in low then high dynamic range; the final pass last.
    const std::vector<std::vector<std::string>> kLightKeywordSets = {
        {"DIRECTIONAL"},          {"POINT"}, {"SPOT"}, {"DIRECTIONAL", "NORVO_HDR_ON"}, {"POINT", "NORVO_HDR_ON"},
        {"SPOT", "NORVO_HDR_ON"},
    };
    // Equals the number of light keyword sets, whose entries take indices 0 to 5. Adding or
    // removing a set means changing this value too, or the final pass would name a light program.
    const int kFinalPassProgram = 6;

    // Lambert of one light from the G-buffer's albedo and normal; the pixel's
    // world place from the camera's depth along the view ray (a quad's
    // normals carry its corners' rays; a light volume's vertices give theirs).
    const char kLightGLSL[] =
        "#version 150\n"
        "#ifdef VERTEX\n"
        "uniform mat4 glstate_matrix_mvp;\n"
        "uniform mat4 glstate_matrix_modelview0;\n"
        "uniform float _LightAsQuad;\n"
        "in vec4 in_POSITION0;\n"
        "in vec3 in_NORMAL0;\n"
        "out vec3 xlv_RAY;\n"
        "void main() {\n"
        "  gl_Position = glstate_matrix_mvp * in_POSITION0;\n"
        "  vec3 view = (glstate_matrix_modelview0 * in_POSITION0).xyz * vec3(1.0, 1.0, -1.0);\n"
        "  xlv_RAY = mix(view, in_NORMAL0, _LightAsQuad);\n"
        "}\n"
        "#endif\n"
        "#ifdef FRAGMENT\n"
        "uniform sampler2D _CameraGBufferTexture0;\n"
        "uniform sampler2D _CameraGBufferTexture2;\n"
        "uniform sampler2D _CameraDepthTexture;\n"
        "uniform vec4 _ZBufferParams;\n"
        "uniform mat4 _CameraToWorld;\n"
        "uniform vec4 _LightPos;\n"
        "uniform vec4 _LightDir;\n"
        "uniform vec4 _LightColor;\n"
        "uniform mat4 _LightMatrix0;\n"
        "#if defined(SPOT)\n"
        "uniform sampler2D _LightTexture0;\n"
        "#endif\n"
        "in vec3 xlv_RAY;\n"
        "out vec4 fragColor;\n"
        "void main() {\n"
        "  vec2 uv = gl_FragCoord.xy / vec2(textureSize(_CameraGBufferTexture0, 0));\n"
        "  vec3 albedo = texture(_CameraGBufferTexture0, uv).rgb;\n"
        "  vec3 n = normalize(texture(_CameraGBufferTexture2, uv).rgb * 2.0 - 1.0);\n"
        "#if defined(DIRECTIONAL)\n"
        "  vec3 toLight = -_LightDir.xyz;\n"
        "  float atten = 1.0;\n"
        "#else\n"
        "  float eyeDepth = 1.0 / (_ZBufferParams.z * texture(_CameraDepthTexture, uv).r + _ZBufferParams.w);\n"
        "  vec3 world = (_CameraToWorld * vec4(xlv_RAY * (eyeDepth / xlv_RAY.z), 1.0)).xyz;\n"
        "  vec3 away = _LightPos.xyz - world;\n"
        "  float atten = max(0.0, 1.0 - dot(away, away) * _LightPos.w);\n"
        "  vec3 toLight = normalize(away);\n"
        "#endif\n"
        "#if defined(SPOT)\n"
        "  // The light matrix's w is negative in front of the spot.\n"
        "  vec4 coord = _LightMatrix0 * vec4(world, 1.0);\n"
        "  atten *= coord.w < 0.0 ? texture(_LightTexture0, coord.xy / coord.w).a : 0.0;\n"
        "#endif\n"
        "  vec3 lit = albedo * _LightColor.rgb * max(dot(n, toLight), 0.0) * atten;\n"
        "#if defined(NORVO_HDR_ON)\n"
        "  fragColor = vec4(lit, 1.0);\n"
        "#else\n"
        "  fragColor = vec4(exp2(-lit), 1.0);\n"
        "#endif\n"
        "}\n"
        "#endif\n";

    // The low dynamic range light buffer decoded on the geometry pixels.
    const char kFinalPassGLSL[] = "#version 150\n"
                                  "#ifdef VERTEX\n"
                                  "uniform mat4 glstate_matrix_mvp;\n"
                                  "in vec4 in_POSITION0;\n"
                                  "void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; }\n"
                                  "#endif\n"
                                  "#ifdef FRAGMENT\n"
                                  "uniform sampler2D _LightBuffer;\n"
                                  "out vec4 fragColor;\n"
                                  "void main() {\n"
                                  "  vec2 uv = gl_FragCoord.xy / vec2(textureSize(_LightBuffer, 0));\n"
                                  "  fragColor = vec4(-log2(texture(_LightBuffer, uv).rgb), 1.0);\n"
                                  "}\n"
                                  "#endif\n";

    // The lit shaders' albedo and normal, and the ambient the forward base
    // pass adds (at twice the fixed-function strength), as the emission.
    const char kGBufferGLSL[] = "#version 150\n"
                                "#extension GL_ARB_explicit_attrib_location : require\n"
                                "#ifdef VERTEX\n"
                                "uniform mat4 glstate_matrix_mvp;\n"
                                "uniform mat4 _Object2World;\n"
                                "uniform vec4 _MainTex_ST;\n"
                                "in vec4 in_POSITION0;\n"
                                "in vec3 in_NORMAL0;\n"
                                "in vec2 in_TEXCOORD0;\n"
                                "out vec3 xlv_NORMAL;\n"
                                "out vec2 xlv_TEXCOORD0;\n"
                                "void main() {\n"
                                "  gl_Position = glstate_matrix_mvp * in_POSITION0;\n"
                                "  xlv_NORMAL = mat3(_Object2World) * in_NORMAL0;\n"
                                "  xlv_TEXCOORD0 = in_TEXCOORD0 * _MainTex_ST.xy + _MainTex_ST.zw;\n"
                                "}\n"
                                "#endif\n"
                                "#ifdef FRAGMENT\n"
                                "uniform sampler2D _MainTex;\n"
                                "uniform vec4 _Color;\n"
                                "uniform vec4 glstate_lightmodel_ambient;\n"
                                "in vec3 xlv_NORMAL;\n"
                                "in vec2 xlv_TEXCOORD0;\n"
                                "layout(location = 0) out vec4 gbuffer0;\n"
                                "layout(location = 1) out vec4 gbuffer1;\n"
                                "layout(location = 2) out vec4 gbuffer2;\n"
                                "layout(location = 3) out vec4 gbuffer3;\n"
                                "void main() {\n"
                                "  vec3 albedo = (texture(_MainTex, xlv_TEXCOORD0) * _Color).rgb;\n"
                                "  gbuffer0 = vec4(albedo, 1.0);\n"
                                "  gbuffer1 = vec4(0.0);\n"
                                "  gbuffer2 = vec4(normalize(xlv_NORMAL) * 0.5 + 0.5, 1.0);\n"
                                "  vec3 ambient = albedo * glstate_lightmodel_ambient.rgb * 2.0;\n"
                                "#if defined(NORVO_HDR_ON)\n"
                                "  gbuffer3 = vec4(ambient, 1.0);\n"
                                "#else\n"
                                "  gbuffer3 = vec4(exp2(-ambient), 1.0);\n"
                                "#endif\n"
                                "}\n"
                                "#endif\n";

    // Turns one GLSL source into a program entry for one keyword set. The source must begin with
    // its #version line, since the defines go right after the first newline. Inputs are pairs of
    // shader channel and vertex component.
    std::vector<std::uint8_t> Program(const std::string& glsl, const std::vector<std::string>& keywords,
                                      const std::vector<std::pair<std::uint32_t, std::uint32_t>>& inputs)
    {
        GpuProgramEntryBuilder program;
        program.programType = kShaderGpuProgramGLCore32;
        program.code = glsl;
        // For "#version 150" the newline is at index 12, so the defines are inserted at 13. GLSL
        // wants #version ahead of other directives, so they cannot go at the very start.
        const size_t versionLine = program.code.find('\n') + 1;
        std::string defines;
        // POINT with NORVO_HDR_ON gives two define lines. They land ahead of the stage guards, so
        // both the vertex and the fragment half see them.
        for (const std::string& keyword : keywords)
            defines += "#define " + keyword + " 1\n";
        program.code.insert(versionLine, defines);
        // Stored with the entry as well as compiled into the source; the script's SubProgram block
        // lists the same names.
        program.keywords = keywords;
        program.sourceChannelMask = 0;
        // Mask bit and binding come from the same pair, so the two cannot drift apart.
        for (const auto& [channel, component] : inputs)
        {
            program.sourceChannelMask |= 1u << channel;
            program.channelBindings.push_back({channel, component});
        }
        return program.Build();
    }

    // Writes one script block naming an entry. Keywords POINT and NORVO_HDR_ON with index 4 give:
    // SubProgram { Keywords { "POINT" "NORVO_HDR_ON" } GpuProgramIndex 4 }. The leading space lets
    // blocks be joined without a separator.
    std::string SubProgram(const std::vector<std::string>& keywords, int index)
    {
        std::string text = " SubProgram { ";
        // With no keywords the whole Keywords block is left out, not written empty.
        if (!keywords.empty())
        {
            text += "Keywords {";
            for (const std::string& keyword : keywords)
                text += " \"" + keyword + "\"";
            text += " } ";
        }
        return text + "GpuProgramIndex " + std::to_string(index) + " }";
    }

    // The vertex and fragment sections get the same blocks, because each entry's source holds both
    // stages.
    std::string Programs(const std::string& subPrograms)
    {
        return "      Program \"vp\" {" + subPrograms + " }\n      Program \"fp\" {" + subPrograms + " }\n";
    }

    // Pass 0 holds the light programs and pass 1 the final decode. The light pass takes its blend
    // factors from properties, so one pass can serve both ways of gathering light. The final pass
    // draws only where the stencil, masked by _StencilNonBackground, equals that value, which
    // leaves background pixels untouched.
    std::string DeferredShadingText()
    {
        std::string lights;
        // The position in the keyword list is used as the program index, so
        // AddBuiltinDeferredShaders has to push the entries in the same order.
        for (size_t i = 0; i < kLightKeywordSets.size(); ++i)
            lights += SubProgram(kLightKeywordSets[i], int(i));
        return std::string("Shader \"") + kDeferredShadingName +
               "\" {\n"
               "  Properties {\n"
               "    _LightTexture0 (\"Cookie\", 2D) = \"white\" {}\n"
               "    _LightTextureB0 (\"Falloff\", 2D) = \"white\" {}\n"
               "  }\n"
               "  SubShader {\n"
               "    Pass {\n"
               "      ZWrite Off\n"
               "      Blend [_SrcBlend] [_DstBlend]\n" +
               Programs(lights) +
               "    }\n"
               "    Pass {\n"
               "      ZTest Always Cull Off ZWrite Off\n"
               "      Stencil { Ref [_StencilNonBackground] ReadMask [_StencilNonBackground] Comp Equal }\n" +
               Programs(SubProgram({}, kFinalPassProgram)) +
               "    }\n"
               "  }\n"
               "  Fallback Off\n"
               "}\n";
    }
}

using namespace BuiltinDeferredShaderResourcesDetail;

const char* GetBuiltinDeferredShadingShaderName()
{
    return kDeferredShadingName;
}

std::int64_t GetBuiltinDeferredShadingShaderFileID()
{
    return kDeferredShadingFileID;
}

// The text is built on the first call and kept, so the returned reference stays valid afterwards.
// Building it reads the keyword list, a global that must already be initialized.
const std::string& GetBuiltinDeferredShadingShaderText()
{
    static const std::string text = DeferredShadingText();
    return text;
}

// Gives a pass to paste into another shader's script. firstProgram is the index at which the
// caller places the first entry from GetBuiltinDeferredGBufferPrograms: with 3, the pass uses
// entry 3 without keywords and entry 4 for NORVO_HDR_ON. The two entries must therefore stay next
// to each other and in that order.
std::string GetBuiltinDeferredGBufferPassText(int firstProgram)
{
    return "    Pass {\n      Tags { \"LightMode\" = \"Deferred\" }\n" +
           Programs(SubProgram({}, firstProgram) + SubProgram({"NORVO_HDR_ON"}, firstProgram + 1)) + "    }\n";
}

std::vector<std::vector<std::uint8_t>> GetBuiltinDeferredGBufferPrograms()
{
    // These three channels match the position, normal and texture coordinate inputs that the
    // G-buffer vertex stage declares.
    const std::vector<std::pair<std::uint32_t, std::uint32_t>> inputs = {
        {kShaderChannelVertex, kVertexCompVertex},
        {kShaderChannelNormal, kVertexCompNormal},
        {kShaderChannelTexCoord0, kVertexCompTexCoord0}};
    // Normals are stored as n * 0.5 + 0.5, so -1 becomes 0 and 1 stays 1; the light pass undoes
    // this with * 2 - 1. Ambient goes to the fourth target, as it is in high dynamic range and as
    // exp2(-ambient) otherwise, so an ambient of 1 is stored as 0.5.
    return {Program(kGBufferGLSL, {}, inputs), Program(kGBufferGLSL, {"NORVO_HDR_ON"}, inputs)};
}

void AddBuiltinDeferredShaders(BuiltinResourceWriter& writer)
{
    // The light programs need the normal channel because a quad carries its view rays there.
    // _LightAsQuad at 1 selects those rays, and at 0 the ray comes from the vertex's view position
    // with z flipped to positive.
    const std::vector<std::pair<std::uint32_t, std::uint32_t>> lightInputs = {
        {kShaderChannelVertex, kVertexCompVertex}, {kShaderChannelNormal, kVertexCompNormal}};
    ShaderAssetBuilder shader;
    shader.name = kDeferredShadingName;
    shader.script = GetBuiltinDeferredShadingShaderText();
    // Point and spot lights scale the ray to the eye depth: a ray of (2, 1, 10) at depth 5 gives
    // the view position (1, 0.5, 5). Attenuation is 1 minus squared distance times _LightPos.w, so
    // with w at 0.01 it is 0.75 at distance 5 and reaches 0 at 10. Directional lights skip both
    // steps.
    for (const std::vector<std::string>& keywords : kLightKeywordSets)
        shader.entries.push_back(Program(kLightGLSL, keywords, lightInputs));
    // Lands at index 6 after the six light entries. It needs positions alone, since the texture
    // coordinate comes from the pixel's place. Encoded lights add up when multiplied: 1 and 2 are
    // stored as 0.5 and 0.25, their product is 0.125, and -log2 gives back 3.
    shader.entries.push_back(Program(kFinalPassGLSL, {}, {{kShaderChannelVertex, kVertexCompVertex}}));
    shader.baked = true;
    AddLegacyGLPrograms(shader);
    // Stored under the same ID that GetBuiltinDeferredShadingShaderFileID returns, so references
    // made with that ID reach this object.
    writer.SetObjectBytes(kDeferredShadingFileID, std::int16_t(Shader::kClassID), shader.Build());
}
