/*
 * Generates five built-in shaders as text and GLSL programs, writes them into the built-in
 * resource file and lists them in a script mapper. The BuiltinGIShader value is the shared key: it
 * indexes the name and file ID table, the texts and the program lists, so all three keep the
 * enum's order. A text refers to its programs by position through GpuProgramIndex, which ties the
 * pass numbering to the order of the program list. Texts and programs are built on first request
 * and then kept. Writing and listing use the same file IDs, which is how a listed name reaches the
 * written object.
 */
#include "Runtime/Shaders/testing/BuiltinGIShaderResources.h"
#include "Runtime/Shaders/testing/BuiltinLitShaderResources.h"
#include "Runtime/Shaders/testing/LegacyGLPrograms.h"

#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/testing/BuiltinResourceWriter.h"
#include "Runtime/Shaders/GpuProgramEnums.h"
#include "Runtime/Shaders/GpuPrograms/testing/GpuProgramEntryBuilder.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderNameRegistry.h"
#include "Runtime/Shaders/testing/ShaderAssetBuilder.h"

namespace
{
    // One shader's name and its object ID in the built-in file. Writing and listing both read the
    // pair from here, so a changed ID stays consistent between them.
    struct Description
    {
        const char* name;
        std::int64_t fileID;
    };

    // Above the table's file IDs.
    const Description kShaders[kBuiltinGIShaderCount] = {
        {"Standard", 13000},
        {"Unlit/Color", 13001},
        {"Hidden/GIDebug/TextureUV", 13002},
        {"Hidden/GIDebug/UV1sAsPositions", 13003},
        {"Hidden/GIDebug/VertexColors", 13004},
    };

    // Coordinate 1 carries the baked lightmap UVs and coordinate 2 the realtime ones; LightmapUV()
    // reads them under the same numbers.
    const VertexComponent kTexCoord1 = VertexComponent(kVertexCompTexCoord0 + 1);
    const VertexComponent kTexCoord2 = VertexComponent(kVertexCompTexCoord0 + 2);

    // Both stages name the same entry, since one GLSL source holds the two, split by VERTEX and
    // FRAGMENT. The entry must be a valid position in the shader's program list.
    std::string Pass(int entry, const std::string& state)
    {
        const std::string i = std::to_string(entry);
        return "    Pass {\n      " + state + "\n      Program \"vp\" { SubProgram { GpuProgramIndex " + i +
               " } }\n      Program \"fp\" { SubProgram { GpuProgramIndex " + i + " } }\n    }\n";
    }

    // `properties` and `passes` are pasted in as they are, so they bring their own indentation and
    // closing newline. An empty `properties` leaves an empty block, as for the vertex colour
    // shader.
    std::string ShaderText(const char* name, const std::string& properties, const std::string& passes)
    {
        return std::string("Shader \"") + name + "\" {\n  Properties {\n" + properties + "  }\n  SubShader {\n" + passes +
               "  }\n  Fallback Off\n}\n";
    }

    // The position and the texture coordinates a program reads, bound in order.
    std::vector<std::uint8_t> Program(const std::string& glsl, std::vector<VertexComponent> inputs)
    {
        GpuProgramEntryBuilder program;
        program.programType = kShaderGpuProgramGLCore32;
        // GLSL wants #version ahead of the code, so the sources passed in must not carry a version
        // line of their own.
        program.code = "#version 150\n" + glsl;
        program.sourceChannelMask = 1u << kShaderChannelVertex;
        program.channelBindings = {{kShaderChannelVertex, kVertexCompVertex}};
        for (VertexComponent input : inputs)
        {
            // A texture coordinate goes to the channel of the same number: kTexCoord2 minus
            // kVertexCompTexCoord0 is 2, giving kShaderChannelTexCoord0 + 2. `inputs` may hold the
            // colour or texture coordinates; any other component would be taken for a coordinate
            // by this subtraction.
            const ShaderChannel channel = input == kVertexCompColor ? kShaderChannelColor
                                                                    : ShaderChannel(kShaderChannelTexCoord0 + (input - kVertexCompTexCoord0));
            // Mask and bindings grow together, so a channel has its bit set exactly when it has a
            // binding.
            program.sourceChannelMask |= 1u << channel;
            program.channelBindings.push_back({channel, input});
        }
        return program.Build();
    }

    // Leaves the VERTEX block open: the body appended to it has to close it with #endif before the
    // FRAGMENT block starts.
    const char kVertexHeader[] = "#ifdef VERTEX\nuniform mat4 glstate_matrix_mvp;\nin vec4 in_POSITION0;\n";
    // Belongs inside the VERTEX block, after kVertexHeader. With a scale and offset of (0.5, 0.5,
    // 0.25, 0), the UV (1, 1) lands at (0.75, 0.5).
    const char kLightmapInputs[] = "uniform vec4 norvo_LightmapST;\nuniform vec4 norvo_DynamicLightmapST;\n"
                                   "in vec2 in_TEXCOORD1;\nin vec2 in_TEXCOORD2;\n"
                                   "vec2 LightmapUV(bool baked) { return baked ? in_TEXCOORD1 * norvo_LightmapST.xy + "
                                   "norvo_LightmapST.zw : in_TEXCOORD2 * norvo_DynamicLightmapST.xy + norvo_DynamicLightmapST.zw; }\n";

    // The mesh is drawn flat at its lightmap UVs, so the matrix in use has to map 0..1 onto the
    // target. Albedo wins if both fragment controls are set; with neither the output is zero.
    // Emission (2, 1, 0) gives 2 / 97 = 0.0206, rounded up to m = 6 / 255, and a colour of about
    // (0.876, 0.438, 0). Rounding m up keeps the colour within 1 for emission up to 97, and the
    // floor of 1 / 255 avoids dividing by zero for black.
    std::string StandardMetaGLSL()
    {
        return std::string(kVertexHeader) + kLightmapInputs +
               "uniform vec4 norvo_MetaVertexControl;\nuniform vec4 _MainTex_ST;\nin vec2 in_TEXCOORD0;\nout vec2 uv;\n"
               "void main() { gl_Position = glstate_matrix_mvp * vec4(LightmapUV(norvo_MetaVertexControl.x > 0.5), 0.0, 1.0); "
               "uv = in_TEXCOORD0 * _MainTex_ST.xy + _MainTex_ST.zw; }\n#endif\n"
               "#ifdef FRAGMENT\nuniform sampler2D _MainTex;\nuniform vec4 _Color;\nuniform vec4 _EmissionColor;\n"
               "uniform vec4 norvo_MetaFragmentControl;\nuniform float norvo_OneOverOutputBoost;\n"
               "uniform float norvo_MaxOutputValue;\nin vec2 uv;\nout vec4 fragColor;\n"
               "void main() {\n"
               "  if (norvo_MetaFragmentControl.x > 0.5) {\n"
               "    vec3 albedo = clamp(texture(_MainTex, uv).rgb * _Color.rgb, 0.0, 1.0);\n"
               "    fragColor = vec4(min(pow(albedo, vec3(norvo_OneOverOutputBoost)), vec3(norvo_MaxOutputValue)), 1.0);\n"
               "  } else if (norvo_MetaFragmentControl.y > 0.5) {\n"
               "    vec3 c = max(_EmissionColor.rgb, vec3(0.0));\n"
               "    float m = clamp(max(max(c.r, c.g), c.b) / 97.0, 1.0 / 255.0, 1.0);\n"
               "    m = ceil(m * 255.0) / 255.0;\n"
               "    fragColor = vec4(c / (m * 97.0), m);\n"
               "  } else\n"
               "    fragColor = vec4(0.0);\n"
               "}\n#endif\n";
    }

    // Lit as the built-in diffuse is, by every forward light, then the
    // meta pass the lightmapper renders albedo and emission with.
    std::vector<std::vector<std::uint8_t>> StandardPrograms()
    {
        // A copy of the shared lit list, so the meta program appended below does not reach the
        // other lit shaders. It must stay last: the text numbers its pass by the size of that
        // list.
        std::vector<std::vector<std::uint8_t>> programs = GetBuiltinLitPrograms();
        programs.push_back(Program(StandardMetaGLSL(), {kVertexCompTexCoord0, kTexCoord1, kTexCoord2}));
        return programs;
    }

    std::string UnlitColorGLSL()
    {
        return std::string(kVertexHeader) + "void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; }\n#endif\n"
                                            "#ifdef FRAGMENT\nuniform vec4 _Color;\nout vec4 fragColor;\n"
                                            "void main() { fragColor = _Color; }\n#endif\n";
    }

    // An RGBM texel (0.876, 0.438, 0) with alpha 6 / 255 and a range of 97 decodes to about (2, 1,
    // 0). The default range of -1 leaves the texel undecoded. Linear conversion comes after
    // decoding and uses the sRGB curve, with its straight segment below 0.04045.
    std::string TextureUVGLSL()
    {
        return std::string(kVertexHeader) +
               "uniform float _StaticUV1;\nin vec2 in_TEXCOORD1;\nin vec2 in_TEXCOORD2;\nout vec2 uv;\n"
               "void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; "
               "uv = _StaticUV1 > 0.5 ? in_TEXCOORD1 : in_TEXCOORD2; }\n#endif\n"
               "#ifdef FRAGMENT\nuniform sampler2D _MainTex;\nuniform vec4 _Decode_HDR;\nuniform float _ConvertToLinearSpace;\n"
               "in vec2 uv;\nout vec4 fragColor;\n"
               "vec3 ToLinear(vec3 c) { return mix(c / 12.92, pow((c + 0.055) / 1.055, vec3(2.4)), step(vec3(0.04045), c)); }\n"
               "void main() {\n"
               "  vec4 t = texture(_MainTex, uv);\n"
               "  vec3 c = _Decode_HDR.x > 0.0 ? t.rgb * t.a * _Decode_HDR.x : t.rgb;\n"
               "  if (_ConvertToLinearSpace > 0.5) c = ToLinear(c);\n"
               "  fragColor = vec4(c, 1.0);\n"
               "}\n#endif\n";
    }

    // Uses the same LightmapUV() as the meta pass, so the drawn outline falls where that pass puts
    // the mesh.
    std::string UVsAsPositionsGLSL()
    {
        return std::string(kVertexHeader) + kLightmapInputs +
               "uniform float _StaticUV1;\n"
               "void main() { gl_Position = glstate_matrix_mvp * vec4(LightmapUV(_StaticUV1 > 0.5), 0.0, 1.0); }\n#endif\n"
               "#ifdef FRAGMENT\nuniform vec4 _Color;\nout vec4 fragColor;\nvoid main() { fragColor = _Color; }\n#endif\n";
    }

    std::string VertexColorsGLSL()
    {
        return std::string(kVertexHeader) +
               "in vec4 in_COLOR0;\nout vec4 color;\n"
               "void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; color = in_COLOR0; }\n#endif\n"
               "#ifdef FRAGMENT\nin vec4 color;\nout vec4 fragColor;\nvoid main() { fragColor = color; }\n#endif\n";
    }

    // Depth is neither tested nor written, and both faces are drawn: triangles laid out in UV
    // space can wind either way.
    const char kOverlayState[] = "ZWrite Off ZTest Always Cull Off";
}

const char* GetBuiltinGIShaderName(BuiltinGIShader which)
{
    return kShaders[which].name;
}

std::int64_t GetBuiltinGIShaderFileID(BuiltinGIShader which)
{
    return kShaders[which].fileID;
}

// The reference stays valid after the call, as the texts are static. `which` must name a shader;
// kBuiltinGIShaderCount is one past the end.
const std::string& GetBuiltinGIShaderText(BuiltinGIShader which)
{
    static const std::string texts[kBuiltinGIShaderCount] = {
        ShaderText(kShaders[kBuiltinStandardShader].name,
                   "    _Color (\"Color\", Color) = (1,1,1,1)\n    _MainTex (\"Albedo\", 2D) = \"white\" {}\n"
                   "    _EmissionColor (\"Emission\", Color) = (0,0,0,1)\n",
                   GetBuiltinLitPassesText() +
                       Pass(int(GetBuiltinLitPrograms().size()), "Tags { \"LightMode\" = \"META\" } Cull Off")),
        ShaderText(kShaders[kBuiltinUnlitColorShader].name, "    _Color (\"Color\", Color) = (1,1,1,1)\n", Pass(0, "")),
        ShaderText(
            kShaders[kBuiltinGIDebugTextureUVShader].name,
            "    _MainTex (\"Texture\", 2D) = \"white\" {}\n    _StaticUV1 (\"Baked UVs\", Float) = 0\n"
            "    _Decode_HDR (\"Decode\", Vector) = (-1,1,0,0)\n    _ConvertToLinearSpace (\"To linear\", Float) = 0\n",
            Pass(0, kOverlayState)),
        ShaderText(kShaders[kBuiltinGIDebugUV1sAsPositionsShader].name,
                   "    _Color (\"Color\", Color) = (1,1,1,1)\n    _StaticUV1 (\"Baked UVs\", Float) = 0\n",
                   Pass(0, std::string(kOverlayState) + " Blend SrcAlpha OneMinusSrcAlpha")),
        ShaderText(kShaders[kBuiltinGIDebugVertexColorsShader].name, "", Pass(0, kOverlayState)),
    };
    return texts[which];
}

const std::vector<std::vector<std::uint8_t> >& GetBuiltinGIShaderPrograms(BuiltinGIShader which)
{
    // Listed by position in enum order. Within a shader, the entry's position is the number its
    // text gives to Pass().
    static const std::vector<std::vector<std::uint8_t>> programs[kBuiltinGIShaderCount] = {
        StandardPrograms(),
        {Program(UnlitColorGLSL(), {})},
        {Program(TextureUVGLSL(), {kTexCoord1, kTexCoord2})},
        {Program(UVsAsPositionsGLSL(), {kTexCoord1, kTexCoord2})},
        {Program(VertexColorsGLSL(), {kVertexCompColor})},
    };
    return programs[which];
}

void AddBuiltinGIShaders(BuiltinResourceWriter& writer)
{
    for (int i = 0; i < kBuiltinGIShaderCount; ++i)
    {
        const BuiltinGIShader which = BuiltinGIShader(i);
        ShaderAssetBuilder shader;
        shader.name = kShaders[i].name;
        shader.script = GetBuiltinGIShaderText(which);
        shader.entries = GetBuiltinGIShaderPrograms(which);
        shader.baked = true;
        // Called once the text and entries are set and before Build(), so that its changes to the
        // builder end up in the bytes written.
        AddLegacyGLPrograms(shader);
        writer.SetObjectBytes(kShaders[i].fileID, int16_t(Shader::kClassID), shader.Build());
    }
}

void ListBuiltinGIShaders(ScriptMapper& mapper)
{
    PersistentManager& persistence = GetPersistentManager();
    for (const Description& shader : kShaders)
    {
        PPtr<Shader> reference;
        // The reference is made from the built-in file's path and the file ID, so it points at the
        // object AddBuiltinGIShaders() supplied under that ID.
        reference.SetInstanceID(persistence.GetInstanceIDFromPathAndFileID(BuiltinResourceManager::kResourcePath, shader.fileID));
        mapper.AddBuiltinShader(shader.name, reference);
    }
}
