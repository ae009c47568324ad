/*
 * Builds six hidden shaders of the built-in table as text and GLSL programs and supplies them to
 * the resource writer at their table IDs. The BuiltinInternalShader value indexes the description
 * table, the texts and the program lists alike, so a new shader needs an entry at the same place
 * in all three. Texts select programs by number, with a keyword choosing between variants where
 * there is more than one. The blit copy's text and program come from the general built-in shader
 * code, while the others are assembled here from shared GLSL pieces.
 */
#include "Runtime/Shaders/testing/BuiltinInternalShaderResources.h"

#include "Runtime/Serialize/testing/BuiltinResourceWriter.h"
#include "Runtime/Shaders/GpuProgramEnums.h"
#include "Runtime/Shaders/GpuPrograms/testing/GpuProgramEntryBuilder.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/testing/BuiltinShaderResources.h"
#include "Runtime/Shaders/testing/LegacyGLPrograms.h"
#include "Runtime/Shaders/testing/ShaderAssetBuilder.h"

// Named: the unit is compiled in one batch with the other built-in shaders'.
namespace BuiltinInternalShaderResourcesDetail
{
    // Ties a table row to the shader stored for it: the resource name the row is found by, the
    // name in the shader text, and the object ID in the built-in file.
    struct InternalDescription
    {
        const char* row;
        const char* name;
        std::int64_t fileID;
    };

    // In the order of BuiltinInternalShader, which indexes it directly. The blit copy's text is
    // not made from its entry here, so renaming it in this table alone leaves the text as it was.
    const InternalDescription kInternalShaders[kBuiltinInternalShaderCount] = {
        {"Camera-DepthNormalTexture.shader", "Hidden/Camera-DepthNormalTexture", 62},
        {"Internal-PrePassCollectShadows.shader", "Hidden/Internal-PrePassCollectShadows", 64},
        {"Internal-CombineDepthNormals.shader", "Hidden/Internal-CombineDepthNormals", 65},
        {"Internal-BlitCopy.shader", "Hidden/BlitCopy", 66},
        {"Internal-Clear.shader", "Hidden/InternalClear", 68},
        {"Internal-Colored.shader", "Hidden/Internal-Colored", 69},
    };

    // The version line has to stay first and end in a newline, because InternalProgram() inserts
    // its define right behind it. The VERTEX block is left open for the body to close.
    const char* const kInternalVertexHeader = "#version 150\n"
                                              "#ifdef VERTEX\n"
                                              "uniform mat4 glstate_matrix_mvp;\n"
                                              "in vec4 in_POSITION0;\n";

    // The pixel's eye depth from a depth texture value.
    const char* const kInternalEyeDepth =
        "uniform vec4 _ZBufferParams;\n"
        "float EyeDepth(float depth) { return 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w); }\n";

    // The view-space normal's x and y packed into 0..1, the depth over the
    // far plane in two bytes.
    const char* const kInternalEncodeDepthNormal =
        "vec4 EncodeDepthNormal(float depth01, vec3 viewNormal) {\n"
        "  float high = floor(depth01 * 255.0) / 255.0;\n"
        "  return vec4(viewNormal.xy * 0.5 + 0.5, high, fract(depth01 * 255.0));\n"
        "}\n";

    // View space looks down negative z, so z is negated before it is scaled by one over the far
    // plane: 50 units ahead with the far plane at 200 gives 0.25. EncodeDepthNormal() splits that
    // into 63 / 255 and the fraction 0.75, and high + low / 255 gives 0.25 back. The normal is
    // normalized per pixel, since interpolation shortens it.
    std::string DepthNormalsGLSL()
    {
        return std::string(kInternalVertexHeader) +
               "uniform mat4 glstate_matrix_modelview0;\n"
               "uniform vec4 _ProjectionParams;\n"
               "in vec3 in_NORMAL0;\n"
               "out vec3 xlv_NORMAL;\n"
               "out float xlv_DEPTH;\n"
               "void main() {\n"
               "  gl_Position = glstate_matrix_mvp * in_POSITION0;\n"
               "  xlv_NORMAL = mat3(glstate_matrix_modelview0) * in_NORMAL0;\n"
               "  xlv_DEPTH = -(glstate_matrix_modelview0 * in_POSITION0).z * _ProjectionParams.w;\n"
               "}\n"
               "#endif\n"
               "#ifdef FRAGMENT\n"
               "in vec3 xlv_NORMAL;\n"
               "in float xlv_DEPTH;\n"
               "out vec4 fragColor;\n" +
               kInternalEncodeDepthNormal +
               "void main() { fragColor = EncodeDepthNormal(xlv_DEPTH, normalize(xlv_NORMAL)); }\n#endif\n";
    }

    // Up to four cascades; beyond the last nothing is shadowed.
    std::string CollectShadowsGLSL()
    {
        // The ray arrives in the normal and is scaled until its z equals the eye depth, so it need
        // not be of unit length but its z must not be zero: ray (30, 10, 100) at depth 25 gives
        // (7.5, 2.5, 25). The first cascade that holds the point wins; splits of (10, 30, 70, 150)
        // put depth 25 in cascade 1. A split sphere with a squared radius of 0 holds no point. The
        // 0.005 taken off the compared depth keeps a surface from shadowing itself.
        return std::string(kInternalVertexHeader) +
               "in vec3 in_NORMAL0;\n"
               "out vec3 xlv_RAY;\n"
               "void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; xlv_RAY = in_NORMAL0; }\n"
               "#endif\n"
               "#ifdef FRAGMENT\n"
               "uniform sampler2D _CameraDepthTexture;\n"
               "uniform mat4 _CameraToWorld;\n"
               "uniform mat4 _World2Shadow;\n"
               "uniform mat4 _World2Shadow1;\n"
               "uniform mat4 _World2Shadow2;\n"
               "uniform mat4 _World2Shadow3;\n"
               "uniform vec4 _LightSplitsFar;\n"
               "uniform vec4 norvo_ShadowSplitSpheres0;\n"
               "uniform vec4 norvo_ShadowSplitSpheres1;\n"
               "uniform vec4 norvo_ShadowSplitSpheres2;\n"
               "uniform vec4 norvo_ShadowSplitSpheres3;\n"
               "uniform vec4 norvo_ShadowSplitSqRadii;\n"
               "uniform sampler2DShadow _ShadowMapTexture;\n"
               "in vec3 xlv_RAY;\n"
               "out vec4 fragColor;\n" +
               kInternalEyeDepth +
               "float Within(vec3 p, vec4 sphere, float squaredRadius) { vec3 d = p - sphere.xyz; return dot(d, d) < "
               "squaredRadius ? 1.0 : 0.0; }\n"
               "void main() {\n"
               "  float eyeDepth = EyeDepth(texelFetch(_CameraDepthTexture, ivec2(gl_FragCoord.xy), 0).r);\n"
               "  vec3 view = xlv_RAY * (eyeDepth / xlv_RAY.z);\n"
               "  vec4 world = _CameraToWorld * vec4(view, 1.0);\n"
               "#ifdef SHADOWS_SPLIT_SPHERES\n"
               "  vec4 inside = vec4(Within(world.xyz, norvo_ShadowSplitSpheres0, norvo_ShadowSplitSqRadii.x),\n"
               "                     Within(world.xyz, norvo_ShadowSplitSpheres1, norvo_ShadowSplitSqRadii.y),\n"
               "                     Within(world.xyz, norvo_ShadowSplitSpheres2, norvo_ShadowSplitSqRadii.z),\n"
               "                     Within(world.xyz, norvo_ShadowSplitSpheres3, norvo_ShadowSplitSqRadii.w));\n"
               "#else\n"
               "  vec4 inside = vec4(lessThan(vec4(view.z), _LightSplitsFar));\n"
               "#endif\n"
               "  int cascade = inside.x > 0.5 ? 0 : inside.y > 0.5 ? 1 : inside.z > 0.5 ? 2 : inside.w > 0.5 ? 3 : "
               "4;\n"
               "  mat4 toShadow = cascade == 0 ? _World2Shadow : cascade == 1 ? _World2Shadow1 : cascade == 2 ? "
               "_World2Shadow2 : _World2Shadow3;\n"
               "  vec4 c = toShadow * world;\n"
               "  float shadow = cascade < 4 ? texture(_ShadowMapTexture, vec3(c.xy / c.w, c.z / c.w - 0.005)) : 1.0;\n"
               "  fragColor = vec4(shadow);\n"
               "}\n"
               "#endif\n";
    }

    // Where the base pass drew nothing, the texture's clear value.
    std::string CombineDepthNormalsGLSL()
    {
        // Both textures are read by pixel and not by UV, so the target has to match them in size
        // and origin. EyeDepth() undoes the projection: with _ZBufferParams z = -0.99 and w = 1,
        // depth 0 gives 1 and depth 1 gives 100. A depth of 1 or more counts as background and
        // skips the encoding, because the normals texture holds nothing meaningful there.
        return std::string(kInternalVertexHeader) +
               "void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; }\n"
               "#endif\n"
               "#ifdef FRAGMENT\n"
               "uniform sampler2D _CameraDepthTexture;\n"
               "uniform sampler2D _CameraNormalsTexture;\n"
               "uniform mat4 _WorldToCamera;\n"
               "uniform vec4 _ProjectionParams;\n"
               "out vec4 fragColor;\n" +
               kInternalEyeDepth + kInternalEncodeDepthNormal +
               "void main() {\n"
               "  ivec2 pixel = ivec2(gl_FragCoord.xy);\n"
               "  float depth = texelFetch(_CameraDepthTexture, pixel, 0).r;\n"
               "  vec3 n = normalize(texelFetch(_CameraNormalsTexture, pixel, 0).xyz * 2.0 - 1.0);\n"
               "  vec3 viewNormal = mat3(_WorldToCamera) * n * vec3(1.0, 1.0, -1.0);\n"
               "  fragColor = depth >= 1.0 ? vec4(0.5, 0.5, 1.0, 1.0)\n"
               "                           : EncodeDepthNormal(EyeDepth(depth) * _ProjectionParams.w, viewNormal);\n"
               "}\n"
               "#endif\n";
    }

    // `fragmentColour` is a GLSL expression pasted into the fragment body. It may use xlv_COLOR
    // and _Color: the clear shader passes the vertex colour alone, the coloured one multiplies the
    // two.
    std::string VertexColourGLSL(const char* fragmentColour)
    {
        return std::string(kInternalVertexHeader) +
               "in vec4 in_COLOR0;\n"
               "out vec4 xlv_COLOR;\n"
               "void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; xlv_COLOR = in_COLOR0; }\n"
               "#endif\n"
               "#ifdef FRAGMENT\n"
               "uniform vec4 _Color;\n"
               "in vec4 xlv_COLOR;\n"
               "out vec4 fragColor;\n"
               "void main() { fragColor = " +
               fragmentColour + "; }\n#endif\n";
    }

    // `normal` and `colour` must agree with the inputs the source declares, as they decide which
    // vertex channels are bound; the position is always bound. Only the first keyword becomes a
    // define, so a variant can have at most one that its GLSL tests.
    std::vector<std::uint8_t> InternalProgram(const std::string& glsl, bool normal, bool colour,
                                              const std::vector<std::string>& keywords = {})
    {
        GpuProgramEntryBuilder program;
        program.programType = kShaderGpuProgramGLCore32;
        program.code = glsl;
        program.keywords = keywords;
        // "#version 150" is 12 characters long, so the define goes in at offset 13, the start of
        // the second line. In front of the version line it would make the source invalid.
        if (!keywords.empty())
            program.code.insert(glsl.find('\n') + 1, "#define " + keywords[0] + " 1\n");
        program.sourceChannelMask = 1u << kShaderChannelVertex;
        program.channelBindings = {{kShaderChannelVertex, kVertexCompVertex}};
        if (normal)
        {
            // The mask bit and the binding are set as a pair, so the two describe the same
            // channels; the colour below follows the same rule.
            program.sourceChannelMask |= 1u << kShaderChannelNormal;
            program.channelBindings.push_back({kShaderChannelNormal, kVertexCompNormal});
        }
        if (colour)
        {
            program.sourceChannelMask |= 1u << kShaderChannelColor;
            program.channelBindings.push_back({kShaderChannelColor, kVertexCompColor});
        }
        return program.Build();
    }

    // The same subprogram list serves both stages, because one GLSL source holds the vertex and
    // the fragment half. An empty `state` leaves the pass at the default render state.
    std::string InternalPass(const std::string& state, const std::string& subPrograms)
    {
        return "    Pass {\n      " + state + "\n      Program \"vp\" {" + subPrograms + " }\n      Program \"fp\" {" +
               subPrograms + " }\n    }\n";
    }

    // `properties` is either empty or a whole Properties block, and `subShader` may start with
    // tags ahead of its passes. Both bring their own newlines.
    std::string InternalShaderText(const char* name, const std::string& properties, const std::string& subShader)
    {
        return std::string("Shader \"") + name + "\" {\n" + properties + "  SubShader {\n" + subShader +
               "  }\n  Fallback Off\n}\n";
    }

    // Pass i clears what the flags i name: colour (1), depth (2), stencil (4).
    std::string ClearPasses()
    {
        std::string passes;
        // The pass index has to equal the flags, so flags 0 still gets a pass, one that writes
        // nothing. Flags 5, colour and stencil, give ColorMask RGBA, ZWrite Off and the stencil
        // block.
        for (int flags = 0; flags < 8; ++flags)
        {
            // The depth test is set to pass always and not switched off, since OpenGL writes no
            // depth while the test is disabled.
            std::string state = "ZTest Always Cull Off";
            state += (flags & 1) != 0 ? " ColorMask RGBA" : " ColorMask 0";
            state += (flags & 2) != 0 ? " ZWrite On" : " ZWrite Off";
            // Replace with a reference of 0 sets the stencil to 0 wherever the quad is drawn.
            if ((flags & 4) != 0)
                state += " Stencil { Ref 0 Comp Always Pass Replace }";
            // All eight passes share program 0; they differ in render state alone.
            passes += InternalPass(state, " SubProgram { GpuProgramIndex 0 }");
        }
        return passes;
    }
}

using namespace BuiltinInternalShaderResourcesDetail;

const char* GetBuiltinInternalShaderRow(BuiltinInternalShader which)
{
    return kInternalShaders[which].row;
}

const char* GetBuiltinInternalShaderName(BuiltinInternalShader which)
{
    return kInternalShaders[which].name;
}

std::int64_t GetBuiltinInternalShaderFileID(BuiltinInternalShader which)
{
    return kInternalShaders[which].fileID;
}

// Returns a reference to static text that stays valid after the call. `which` has to be a real
// shader, below kBuiltinInternalShaderCount.
const std::string& GetBuiltinInternalShaderText(BuiltinInternalShader which)
{
    // The plain case of one program without keywords. The shadow collector adds a second
    // subprogram with index 1 to it, which must match that program's place in
    // GetBuiltinInternalShaderPrograms().
    const std::string one = " SubProgram { GpuProgramIndex 0 }";
    // For passes that cover the whole screen: the quad must neither be rejected by the depth
    // already there nor overwrite it.
    const std::string overScreen = "ZTest Always Cull Off ZWrite Off";
    static const std::string texts[kBuiltinInternalShaderCount] = {
        InternalShaderText(kInternalShaders[kBuiltinDepthNormalsShader].name, "",
                           "    Tags { \"RenderType\" = \"Opaque\" }\n" + InternalPass("", one)),
        InternalShaderText(
            kInternalShaders[kBuiltinCollectShadowsShader].name,
            "  Properties {\n    _ShadowMapTexture (\"\", 2D) = \"white\" {}\n  }\n",
            InternalPass(overScreen, one + " SubProgram { Keywords { \"SHADOWS_SPLIT_SPHERES\" } GpuProgramIndex 1 }")),
        InternalShaderText(kInternalShaders[kBuiltinCombineDepthNormalsShader].name, "", InternalPass(overScreen, one)),
        GetBuiltinBlitCopyShaderText(),
        InternalShaderText(kInternalShaders[kBuiltinClearShader].name, "", ClearPasses()),
        InternalShaderText(kInternalShaders[kBuiltinColoredShader].name,
                           "  Properties {\n    _Color (\"Color\", Color) = (1,1,1,1)\n  }\n",
                           InternalPass("Blend SrcAlpha OneMinusSrcAlpha ZWrite Off Cull Off", one)),
    };
    return texts[which];
}

const std::vector<std::vector<std::uint8_t>>& GetBuiltinInternalShaderPrograms(BuiltinInternalShader which)
{
    // The position inside a shader's list is its GpuProgramIndex. The shadow collector's two
    // entries come from the same source, first choosing the cascade by view depth, then by split
    // sphere with the keyword defined.
    static const std::vector<std::vector<std::uint8_t>> programs[kBuiltinInternalShaderCount] = {
        {InternalProgram(DepthNormalsGLSL(), true, false)},
        {InternalProgram(CollectShadowsGLSL(), true, false),
         InternalProgram(CollectShadowsGLSL(), true, false, {"SHADOWS_SPLIT_SPHERES"})},
        {InternalProgram(CombineDepthNormalsGLSL(), false, false)},
        {GetBuiltinBlitCopyShaderProgram()},
        {InternalProgram(VertexColourGLSL("xlv_COLOR"), false, true)},
        {InternalProgram(VertexColourGLSL("xlv_COLOR * _Color"), false, true)},
    };
    return programs[which];
}

// Packs each shader's name, text and programs into one object and hands it to the writer under its
// table ID, so looking up the row leads to these bytes.
void AddBuiltinInternalShaders(BuiltinResourceWriter& writer)
{
    for (int i = 0; i < kBuiltinInternalShaderCount; ++i)
    {
        const BuiltinInternalShader which = BuiltinInternalShader(i);
        ShaderAssetBuilder shader;
        shader.name = kInternalShaders[i].name;
        shader.script = GetBuiltinInternalShaderText(which);
        shader.entries = GetBuiltinInternalShaderPrograms(which);
        shader.baked = true;
        // Has to come after the entries are set and before Build(), which turns the builder into
        // the stored bytes.
        AddLegacyGLPrograms(shader);
        writer.SetObjectBytes(kInternalShaders[i].fileID, std::int16_t(Shader::kClassID), shader.Build());
    }
}
