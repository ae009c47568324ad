/*
 * Builds the forward-lit diffuse shaders, writes them into the built-in file together with the
 * terrain, detail and billboard tree shaders, and lists the built-in shaders a build always
 * includes. One GLSL source yields all forward and shadow caster programs; a keyword set picks the
 * variant. The position of a keyword set in its table is the program number that the pass texts
 * refer to, and the G-buffer programs follow straight after. The Standard shader reuses the passes
 * and the program list, and adds its own pass behind them. Names and file IDs here are shared by
 * the writing and the listing, so both must change together.
 */
#include "Runtime/Shaders/testing/BuiltinLitShaderResources.h"

#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Serialize/testing/BuiltinResourceWriter.h"
#include "Runtime/Shaders/GpuProgramEnums.h"
#include "Runtime/Shaders/GpuPrograms/testing/GpuProgramEntryBuilder.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/testing/BuiltinCubeFilterShaderResources.h"
#include "Runtime/Shaders/testing/BuiltinDeferredShaderResources.h"
#include "Runtime/Shaders/testing/BuiltinGIShaderResources.h"
#include "Runtime/Shaders/testing/BuiltinInternalShaderResources.h"
#include "Runtime/Shaders/testing/BuiltinShaderResources.h"
#include "Runtime/Shaders/testing/LegacyGLPrograms.h"
#include "Runtime/Shaders/testing/ShaderAssetBuilder.h"
#include <utility>

namespace
{
    // Above the table's file IDs, beside the realtime GI's shaders.
    const std::int64_t kLitShaderFileIDs[kBuiltinLitShaderCount] = {13100, 13101};
    // In the order of BuiltinLitShader, like the file IDs above; each name is also the one written
    // into the shader's text.
    const char* const kLitShaderNames[kBuiltinLitShaderCount] = {"Legacy Shaders/Diffuse",
                                                                 "Legacy Shaders/Transparent/Diffuse"};
    // The terrain engine's shaders: the splat passes, the details, the far trees.
    // The terrain engine's shaders: the splat passes (the diffuse pair, then
    // the pair a terrain of the standard material type asks for, drawn the
    // same), the details, the far trees.
    const std::int64_t kTerrainFileID = 13110;
    // The terrain shaders take 13110 to 13113, the details 13114 to 13116 and the tree 13117. The
    // ranges touch, so one more terrain or detail shader needs the IDs behind it moved.
    const std::int64_t kDetailFileID = 13114;
    const std::int64_t kBillboardTreeFileID = 13117;
    // Pairs of first pass and add pass: an even index takes splat text 0 and an odd one text 1, so
    // the order inside a pair matters.
    const char* const kTerrainShaderNames[] = {
        "Nature/Terrain/Diffuse", "Hidden/TerrainEngine/Splatmap/Diffuse-AddPass", "Nature/Terrain/Standard",
        "Hidden/TerrainEngine/Splatmap/Standard-AddPass"};
    const int kTerrainShaderCount = 4;
    // The sprite shader and the UI shader below are only listed here for inclusion;
    // AddBuiltinLitShaders() does not write them.
    const std::int64_t kSpriteShaderFileID = 10753;
    const std::int64_t kUIDefaultShaderFileID = 10770;

    // Each program's keywords, by entry: the base pass, the additive pass's
    // lights (with their shadows), then the shadow caster's two kinds.
    const std::vector<std::vector<std::string>> kLitKeywordSets = {
        {},
        {"DIRECTIONAL"},
        {"POINT"},
        {"SPOT"},
        {"POINT", "SHADOWS_CUBE"},
        {"SPOT", "SHADOWS_DEPTH"},
        {"SHADOWS_DEPTH"},
        {"SHADOWS_CUBE"},
    };

    // Names the programs `first` to `last`, both included, once for the vertex and once for the
    // fragment stage. Entry 4 becomes SubProgram { Keywords { "POINT" "SHADOWS_CUBE" }
    // GpuProgramIndex 4 }. The range must stay inside kLitKeywordSets, as the G-buffer programs
    // behind it have no keywords there.
    std::string SubPrograms(int first, int last)
    {
        std::string programs;
        for (const char* stage : {"vp", "fp"})
        {
            programs += std::string("      Program \"") + stage + "\" {";
            for (int entry = first; entry <= last; ++entry)
            {
                programs += " SubProgram { ";
                if (!kLitKeywordSets[size_t(entry)].empty())
                {
                    programs += "Keywords {";
                    for (const std::string& keyword : kLitKeywordSets[size_t(entry)])
                        programs += " \"" + keyword + "\"";
                    programs += " } ";
                }
                programs += "GpuProgramIndex " + std::to_string(entry) + " }";
            }
            programs += " }\n";
        }
        return programs;
    }

    // The base and additive passes of a lit shader; an opaque one also casts
    // shadows, a transparent one blends by its alpha and writes no depth.
    std::string LitPasses(bool transparent)
    {
        // The numbers follow kLitKeywordSets: 0 is the base pass, 1 to 5 the additive lights, 6
        // and 7 the shadow casters. Inserting a keyword set shifts the numbers used here. The
        // additive pass adds its light onto what is already drawn and writes no depth; a
        // transparent surface first scales that light by its alpha.
        std::string passes =
            std::string("    Pass {\n      Tags { \"LightMode\" = \"ForwardBase\" }\n") +
            (transparent ? "      Blend SrcAlpha OneMinusSrcAlpha ZWrite Off\n" : "") + SubPrograms(0, 0) +
            "    }\n"
            "    Pass {\n      Tags { \"LightMode\" = \"ForwardAdd\" \"ShadowSupport\" = \"True\" }\n" +
            (transparent ? "      Blend SrcAlpha One ZWrite Off\n" : "      Blend One One ZWrite Off\n") +
            SubPrograms(1, 5) + "    }\n";
        if (!transparent)
        {
            // Entry 6 writes plain depth for a spot light's map and entry 7 the distance to a
            // point light. The G-buffer pass then starts at 8, the number of keyword sets, which
            // is where GetBuiltinLitPrograms() puts its programs.
            passes += "    Pass {\n      Tags { \"LightMode\" = \"ShadowCaster\" }\n" + SubPrograms(6, 7) + "    }\n";
            // A camera on the deferred path draws the opaque ones into its G-buffer.
            passes += GetBuiltinDeferredGBufferPassText(int(kLitKeywordSets.size()));
        }
        return passes;
    }

    // The tags decide more than order: a transparent shader draws in the Transparent queue and is
    // left alone by projectors, while RenderType "Opaque" lets a replacement shader with the same
    // tag, such as the depth-normals one, stand in for the other.
    std::string LitShaderText(const char* name, bool transparent)
    {
        const char* const tags = transparent ? "    Tags { \"Queue\" = \"Transparent\" \"IgnoreProjector\" = \"True\" "
                                               "\"RenderType\" = \"Transparent\" }\n"
                                             : "    Tags { \"RenderType\" = \"Opaque\" }\n";
        return std::string("Shader \"") + name +
               "\" {\n"
               "  Properties {\n"
               "    _Color (\"Main Color\", Color) = (1,1,1,1)\n"
               "    _MainTex (\"Base\", 2D) = \"white\" {}\n"
               "  }\n"
               "  SubShader {\n" +
               tags + LitPasses(transparent) + "  }\n  Fallback Off\n}\n";
    }

    // The keywords go into the entry, where a variant is selected by them, and into the source as
    // defines, where they switch the code. Both must hold the same set, or the chosen program
    // would light differently from its label.
    std::vector<std::uint8_t> LitProgram(const std::vector<std::string>& keywords)
    {
        GpuProgramEntryBuilder program;
        program.programType = kShaderGpuProgramGLCore32;
        program.code = GetBuiltinLitGLSL();
        // The defines go in right behind the version line, which GLSL wants first. An empty
        // keyword set inserts nothing, leaving the base pass variant.
        const size_t versionLine = program.code.find('\n') + 1;
        std::string defines;
        for (const std::string& keyword : keywords)
            defines += "#define " + keyword + " 1\n";
        program.code.insert(versionLine, defines);
        program.keywords = keywords;
        // Position, normal and texture coordinate 0 are the three inputs the lit source declares;
        // the mask and the bindings below list the same ones.
        program.sourceChannelMask = (1u << kShaderChannelVertex) | (1u << kShaderChannelNormal) |
                                    (1u << kShaderChannelTexCoord0);
        program.channelBindings = {{kShaderChannelVertex, kVertexCompVertex},
                                   {kShaderChannelNormal, kVertexCompNormal},
                                   {kShaderChannelTexCoord0, kVertexCompTexCoord0}};
        return program.Build();
    }

    // `entries` must be in the order of the GpuProgramIndex numbers in `text`, and `name` should
    // be the one the text gives itself, as both are stored side by side.
    void AddShaderObject(BuiltinResourceWriter& writer, std::int64_t fileID, const std::string& name,
                         const std::string& text, const std::vector<std::vector<std::uint8_t>>& entries)
    {
        ShaderAssetBuilder shader;
        shader.name = name;
        shader.script = text;
        shader.entries = entries;
        shader.baked = true;
        // The builder is complete by now except for this step, and Build() afterwards fixes its
        // content as bytes.
        AddLegacyGLPrograms(shader);
        writer.SetObjectBytes(fileID, std::int16_t(Shader::kClassID), shader.Build());
    }

    // The name a shader text gives itself.
    std::string NameOf(const std::string& text)
    {
        // Takes what stands between the first two quotes: for Shader "A/B" they are at 7 and 11,
        // giving three characters from 8. Without a pair of quotes the result is empty.
        const size_t open = text.find('"');
        const size_t close = open == std::string::npos ? open : text.find('"', open + 1);
        return close == std::string::npos ? std::string() : text.substr(open + 1, close - open - 1);
    }

    // The splat shader text (first pass or add pass, by the name's order)
    // under the name.
    std::string TerrainShaderText(int which)
    {
        // Index 2 takes text 0 and is renamed to "Nature/Terrain/Standard"; index 3 does the same
        // with text 1. Only the first occurrence of the old name is replaced, so a later mention
        // of it stays.
        const std::string text = GetBuiltinTerrainShaderText(which % 2);
        const std::string name = NameOf(text);
        return text.substr(0, text.find(name)) + kTerrainShaderNames[which] +
               text.substr(text.find(name) + name.size());
    }
}

// ADDITIVE is tested before CASTER. That is why SPOT with SHADOWS_DEPTH is a light that receives
// shadows, while SHADOWS_DEPTH alone writes the map; with no keyword the base pass remains. For
// point and spot lights the light matrix scales the range to 1, so a point at half the range gets
// 1 - 0.25 = 0.75 and one beyond it 0. A spot also needs a positive w, which keeps its cookie from
// lighting what lies behind it.
const std::string& GetBuiltinLitGLSL()
{
    // Lambert lighting: the base pass the main directional light plus the
    // ambient (passed at half strength, as fixed-function lighting wants it),
    // each further light added by its attenuation (the light matrix's unit
    // sphere; a spot's cone from its cookie) and shadow.
    static const std::string glsl =
        "#version 150\n"
        "#if defined(POINT) || defined(SPOT) || defined(DIRECTIONAL)\n"
        "#define ADDITIVE 1\n"
        "#elif defined(SHADOWS_DEPTH) || defined(SHADOWS_CUBE)\n"
        "#define CASTER 1\n"
        "#endif\n"
        "#ifdef VERTEX\n"
        "uniform mat4 glstate_matrix_mvp;\n"
        "uniform mat4 _Object2World;\n"
        "uniform vec4 _MainTex_ST;\n"
        "in vec4 in_POSITION0;\n"
        "in vec3 in_NORMAL0;\n"
        "in vec2 in_TEXCOORD0;\n"
        "out vec3 xlv_WORLD;\n"
        "out vec3 xlv_NORMAL;\n"
        "out vec2 xlv_TEXCOORD0;\n"
        "void main() {\n"
        "  gl_Position = glstate_matrix_mvp * in_POSITION0;\n"
        "  xlv_WORLD = (_Object2World * in_POSITION0).xyz;\n"
        "  xlv_NORMAL = mat3(_Object2World) * in_NORMAL0;\n"
        "  xlv_TEXCOORD0 = in_TEXCOORD0 * _MainTex_ST.xy + _MainTex_ST.zw;\n"
        "}\n"
        "#endif\n"
        "#ifdef FRAGMENT\n"
        "uniform sampler2D _MainTex;\n"
        "uniform vec4 _Color;\n"
        "uniform vec4 _WorldSpaceLightPos0;\n"
        "uniform vec4 _LightColor0;\n"
        "uniform vec4 _LightPositionRange;\n"
        "uniform vec4 glstate_lightmodel_ambient;\n"
        "in vec3 xlv_WORLD;\n"
        "in vec3 xlv_NORMAL;\n"
        "in vec2 xlv_TEXCOORD0;\n"
        "out vec4 fragColor;\n"
        "#if defined(ADDITIVE)\n"
        "uniform mat4 _LightMatrix0;\n"
        "#if defined(SPOT)\n"
        "uniform sampler2D _LightTexture0;\n"
        "#endif\n"
        "#if defined(SHADOWS_DEPTH)\n"
        "uniform mat4 norvo_World2Shadow;\n"
        "uniform sampler2DShadow _ShadowMapTexture;\n"
        "float Shadow() {\n"
        "  vec4 c = norvo_World2Shadow * vec4(xlv_WORLD, 1.0);\n"
        "  return texture(_ShadowMapTexture, vec3(c.xy / c.w, c.z / c.w - 0.002));\n"
        "}\n"
        "#elif defined(SHADOWS_CUBE)\n"
        "uniform samplerCube _ShadowMapTexture;\n"
        "float Shadow() {\n"
        "  vec3 away = xlv_WORLD - _LightPositionRange.xyz;\n"
        "  float stored = texture(_ShadowMapTexture, away).r;\n"
        "  return stored + 0.03 < length(away) * _LightPositionRange.w ? 0.0 : 1.0;\n"
        "}\n"
        "#else\n"
        "float Shadow() { return 1.0; }\n"
        "#endif\n"
        "void main() {\n"
        "  vec4 albedo = texture(_MainTex, xlv_TEXCOORD0) * _Color;\n"
        "  vec3 n = normalize(xlv_NORMAL);\n"
        "#if defined(DIRECTIONAL)\n"
        "  vec3 toLight = normalize(_WorldSpaceLightPos0.xyz);\n"
        "  float atten = 1.0;\n"
        "#else\n"
        "  vec3 toLight = normalize(_WorldSpaceLightPos0.xyz - xlv_WORLD);\n"
        "  vec4 coord = _LightMatrix0 * vec4(xlv_WORLD, 1.0);\n"
        "  float atten = max(0.0, 1.0 - dot(coord.xyz, coord.xyz));\n"
        "#endif\n"
        "#if defined(SPOT)\n"
        "  atten *= coord.w > 0.0 ? texture(_LightTexture0, coord.xy / coord.w + 0.5).a : 0.0;\n"
        "#endif\n"
        "  vec3 lit = albedo.rgb * _LightColor0.rgb * max(dot(n, toLight), 0.0) * atten * Shadow();\n"
        "  fragColor = vec4(lit, albedo.a);\n"
        "}\n"
        "#elif defined(CASTER)\n"
        "void main() {\n"
        "#if defined(SHADOWS_CUBE)\n"
        "  fragColor = vec4(length(xlv_WORLD - _LightPositionRange.xyz) * _LightPositionRange.w);\n"
        "#else\n"
        "  fragColor = vec4(0.0);\n"
        "#endif\n"
        "}\n"
        "#else\n"
        "void main() {\n"
        "  vec4 albedo = texture(_MainTex, xlv_TEXCOORD0) * _Color;\n"
        "  float lambert = max(dot(normalize(xlv_NORMAL), normalize(_WorldSpaceLightPos0.xyz)), 0.0);\n"
        "  fragColor = vec4(albedo.rgb * (glstate_lightmodel_ambient.rgb * 2.0 + _LightColor0.rgb * lambert), "
        "albedo.a);\n"
        "}\n"
        "#endif\n"
        "#endif\n";
    // The cube caster and the cube lookup must scale distance alike, by _LightPositionRange.w. At
    // a w of 0.1, a point 6 units away has 0.6: a stored 0.4 shadows it, while a stored 0.58 does
    // not, because the 0.03 margin lifts it to 0.61.
    return glsl;
}

// The opaque passes, for a shader that builds on them. Their programs are numbered from 0, so the
// caller must put GetBuiltinLitPrograms() first in its list and number its own passes from that
// list's size.
std::string GetBuiltinLitPassesText()
{
    return LitPasses(false);
}

// Entry order is the contract with LitPasses(): first the keyword sets, then the G-buffer
// programs. The first call reads kLitKeywordSets, so it must not come from another source file's
// static initializer, which could run before that table is filled.
const std::vector<std::vector<std::uint8_t>>& GetBuiltinLitPrograms()
{
    static const std::vector<std::vector<std::uint8_t>> programs = [] {
        std::vector<std::vector<std::uint8_t>> entries;
        for (const std::vector<std::string>& keywords : kLitKeywordSets)
            entries.push_back(LitProgram(keywords));
        // The list comes back by value and the loop keeps it alive until the end, so its elements
        // can be moved out rather than copied.
        for (std::vector<std::uint8_t>& gbuffer : GetBuiltinDeferredGBufferPrograms())
            entries.push_back(std::move(gbuffer));
        return entries;
    }();
    return programs;
}

const char* GetBuiltinLitShaderName(BuiltinLitShader which)
{
    return kLitShaderNames[which];
}

std::int64_t GetBuiltinLitShaderFileID(BuiltinLitShader which)
{
    return kLitShaderFileIDs[which];
}

// Returns a reference to text that is made once and kept. `which` indexes the names too and must
// be below kBuiltinLitShaderCount.
const std::string& GetBuiltinLitShaderText(BuiltinLitShader which)
{
    static const std::string texts[kBuiltinLitShaderCount] = {
        LitShaderText(kLitShaderNames[kBuiltinLegacyDiffuseShader], false),
        LitShaderText(kLitShaderNames[kBuiltinLegacyTransparentDiffuseShader], true)};
    return texts[which];
}

// Both lit shaders share one program list, since they differ in passes and blending but not in
// shading; the argument makes no difference.
const std::vector<std::vector<std::uint8_t>>& GetBuiltinLitShaderPrograms(BuiltinLitShader)
{
    return GetBuiltinLitPrograms();
}

// Covers the IDs 13100, 13101 and 13110 to 13117. The terrain shaders get their names from
// kTerrainShaderNames, the details and the tree from their own texts.
// GetBuiltinAlwaysIncludedShaders() repeats the same names and IDs, so a shader added here needs
// adding there as well if builds are to carry it.
void AddBuiltinLitShaders(BuiltinResourceWriter& writer)
{
    for (int i = 0; i < kBuiltinLitShaderCount; ++i)
    {
        const BuiltinLitShader which = BuiltinLitShader(i);
        AddShaderObject(writer, kLitShaderFileIDs[i], kLitShaderNames[i], GetBuiltinLitShaderText(which),
                        GetBuiltinLitShaderPrograms(which));
    }
    // The terrain's base map is drawn by the lit diffuse, found by its old
    // name "Diffuse"; its splat passes, details and far trees are its own.
    for (int which = 0; which < kTerrainShaderCount; ++which)
        AddShaderObject(writer, kTerrainFileID + which, kTerrainShaderNames[which], TerrainShaderText(which),
                        GetBuiltinTerrainShaderPrograms(which % 2));
    // The count of three is repeated in the list of included shaders below and fixes where the
    // billboard tree's ID may start.
    for (int which = 0; which < 3; ++which)
        AddShaderObject(writer, kDetailFileID + which, NameOf(GetBuiltinDetailShaderText(which)),
                        GetBuiltinDetailShaderText(which), GetBuiltinDetailShaderPrograms(which));
    AddShaderObject(writer, kBillboardTreeFileID, NameOf(GetBuiltinBillboardTreeShaderText()),
                    GetBuiltinBillboardTreeShaderText(), GetBuiltinBillboardTreeShaderPrograms());
}

// Collects pairs of name and file ID without loading or writing a shader. The IDs have to agree
// with the ones the objects are stored under, otherwise a lookup by name would lead to the wrong
// object.
std::vector<BuiltinAlwaysIncludedShader> GetBuiltinAlwaysIncludedShaders()
{
    std::vector<BuiltinAlwaysIncludedShader> shaders = {
        {"Sprites/Default", kSpriteShaderFileID},
        {"UI/Default", kUIDefaultShaderFileID},
        {GetBuiltinGIShaderName(kBuiltinStandardShader), GetBuiltinGIShaderFileID(kBuiltinStandardShader)},
    };
    for (int i = 0; i < kBuiltinLitShaderCount; ++i)
        shaders.push_back({kLitShaderNames[i], kLitShaderFileIDs[i]});
    for (int which = 0; which < kTerrainShaderCount; ++which)
        shaders.push_back({kTerrainShaderNames[which], kTerrainFileID + which});
    for (int which = 0; which < 3; ++which)
        shaders.push_back({NameOf(GetBuiltinDetailShaderText(which)), kDetailFileID + which});
    // The name is read from the text, just as when the shader is written, so the two agree without
    // a second copy of the name.
    shaders.push_back({NameOf(GetBuiltinBillboardTreeShaderText()), kBillboardTreeFileID});
    // The hidden shaders the camera, the blits and a script's lines find by name.
    for (BuiltinInternalShader which :
         {kBuiltinDepthNormalsShader, kBuiltinCollectShadowsShader, kBuiltinCombineDepthNormalsShader,
          kBuiltinBlitCopyShader, kBuiltinColoredShader})
        shaders.push_back({GetBuiltinInternalShaderName(which), GetBuiltinInternalShaderFileID(which)});
    // The lens flares' and the halos' managers find theirs by name too: a
    // build without them draws neither.
    const std::pair<const char*, const char*> effects[] = {{"Internal-Flare.shader", "Hidden/Internal-Flare"},
                                                           {"Internal-Halo.shader", "Hidden/Internal-Halo"}};
    // These two take their file IDs from the built-in table by resource name. If the table has no
    // such row, the effect is left out of the list and the rest is unaffected.
    for (const auto& [resource, name] : effects)
        if (const auto* row = BuiltinResourceManager::FindBuiltinTableRow(Shader::kClassID, resource))
            shaders.push_back({name, row->fileID});
    // The deferred path's light shader, which the graphics settings name.
    shaders.push_back({GetBuiltinDeferredShadingShaderName(), GetBuiltinDeferredShadingShaderFileID()});
    // A realtime reflection probe's filters.
    for (const BuiltinAlwaysIncludedShader& filter : GetBuiltinCubeFilterShaders())
        shaders.push_back(filter);
    return shaders;
}
