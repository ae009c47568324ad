/*
 * Builds the shaders and materials of the built-in resource file from text held in code and hands
 * their bytes to a BuiltinResourceWriter. For a shader there is a GLSL text with both stages, a
 * ShaderLab text whose GpuProgramIndex numbers pick program entries, and the entries built from
 * the GLSL; the two sides must agree on index order. The getters build their value on the first
 * call, keep it in a function-local static and return a reference to it, so later calls cost
 * nothing and the reference stays valid. AddBuiltinShaders joins the pieces under the file ID of
 * the matching resource table row, and AddBuiltinMaterials writes materials that point at such
 * rows. Fogged shaders carry four entries, one per fog mode, and numbered families of shaders
 * share one index order across their text, GLSL and program getters.
 */
#include "Runtime/Shaders/testing/BuiltinShaderResources.h"
#include "Runtime/Shaders/testing/BuiltinCubeFilterShaderResources.h"
#include "Runtime/Shaders/testing/BuiltinDeferredShaderResources.h"
#include "Runtime/Shaders/testing/BuiltinGIShaderResources.h"
#include "Runtime/Shaders/testing/BuiltinInternalShaderResources.h"
#include "Runtime/Shaders/testing/BuiltinLitShaderResources.h"

#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Serialize/testing/BuiltinResourceWriter.h"
#include "Runtime/Shaders/GpuProgramEnums.h"
#include "Runtime/Shaders/GpuPrograms/testing/GpuProgramEntryBuilder.h"
#include "Runtime/Shaders/testing/LegacyGLPrograms.h"
#include "Runtime/Shaders/testing/ShaderAssetBuilder.h"
#include "Runtime/Serialize/testing/StreamedStoredForm.h"
#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/Shaders/Material/Material.h"
#include <vector>

namespace
{
    // These names are keys into the built-in resource table, not the names scripts see: the row
    // "Sprites-Default.shader" holds the shader whose text calls it "Sprites/Default". A key must
    // match its row exactly, since a lookup that finds no row makes the add functions below write
    // nothing for it.
    const char* const kErrorShaderResource = "Internal-ErrorShader.shader";
    const char* const kSpriteShaderResource = "Sprites-Default.shader";
    const char* const kSpriteMaterialResource = "Sprites-Default.mat";
    const char* const kFlareShaderResource = "Internal-Flare.shader";
    const char* const kHaloShaderResource = "Internal-Halo.shader";
    const char* const kGUITextureShaderResource = "Internal-GUITexture.shader";
    const char* const kFontShaderResource = "Font.shader";
    const char* const kGUIClipShaderResource = "Internal-GUITextureClip.shader";
    const char* const kGUIClipTextShaderResource = "Internal-GUITextureClipText.shader";
    const char* const kGUIBlitShaderResource = "Internal-GUITextureBlit.shader";
    const char* const kUIDefaultShaderResource = "UI/UI-Default.shader";
    const char* const kFrameDebuggerDisplayShaderResource = "PerformanceTools/FrameDebuggerRenderTargetDisplay.shader";
    const char* const kFrameDebuggerDisplayMaterialResource = "PerformanceTools/FrameDebuggerRenderTargetDisplay.mat";
    // The class ID is used twice, to find the table row and as the type given to SetObjectBytes,
    // so lookup and stored object have to use the same constant.
    const int kShaderClassID = 48;
    const int kMaterialClassID = 21;

    // Both stages from one GLSL text, entry 0, after the pass's state commands;
    // the properties block, if any, opens the shader.
    std::string SingleProgramShaderText(const char* name, const char* passState = "", const char* properties = "",
                                        const char* subShaderState = "")
    {
        // Both stages name entry 0 because one GLSL text holds both, split by VERTEX and FRAGMENT.
        // The caller's fragments are pasted in unchanged, so each must bring its own indentation
        // and final newline: properties land before the SubShader, subShaderState before the Pass
        // and passState before the programs.
        return std::string("Shader \"") + name + "\" {\n" + properties +
               "  SubShader {\n" + subShaderState +
               "    Pass {\n" +
               passState +
               "      Program \"vp\" { SubProgram { GpuProgramIndex 0 } }\n"
               "      Program \"fp\" { SubProgram { GpuProgramIndex 0 } }\n"
               "    }\n"
               "  }\n"
               "  Fallback Off\n"
               "}\n";
    }

    // The fog modes' keywords in the order a fogged shader lists its
    // programs: none, then linear, exponential and squared exponential.
    const char* const kFogKeywords[] = {nullptr, "FOG_LINEAR", "FOG_EXP", "FOG_EXP2"};
    // Has to equal the length of kFogKeywords: FoggedShaderText and FogPrograms both walk the
    // array up to this count, and the position in it is the program entry's index.
    const int kFogModeCount = 4;

    // The fragment stage's fog, by the eye depth the vertex stage hands on
    // in xlv_FOGDEPTH and the scene's fog mode (its keyword): Fogged fades
    // a colour into the scene's fog colour, FoggedToBlack into black (for
    // passes added over another). Without a fog keyword both leave it.
    const char* const kFogFragment = "#if defined(FOG_LINEAR) || defined(FOG_EXP) || defined(FOG_EXP2)\n"
                                     "uniform vec4 norvo_FogParams;\n"
                                     "uniform vec4 norvo_FogColor;\n"
                                     "in float xlv_FOGDEPTH;\n"
                                     "float FogFactor() {\n"
                                     "#if defined(FOG_LINEAR)\n"
                                     "  return clamp(xlv_FOGDEPTH * norvo_FogParams.z + norvo_FogParams.w, 0.0, 1.0);\n"
                                     "#elif defined(FOG_EXP)\n"
                                     "  return clamp(exp2(-norvo_FogParams.y * xlv_FOGDEPTH), 0.0, 1.0);\n"
                                     "#else\n"
                                     "  float d = norvo_FogParams.x * xlv_FOGDEPTH;\n"
                                     "  return clamp(exp2(-d * d), 0.0, 1.0);\n"
                                     "#endif\n"
                                     "}\n"
                                     "vec3 Fogged(vec3 c) { return mix(norvo_FogColor.rgb, c, FogFactor()); }\n"
                                     "vec3 FoggedToBlack(vec3 c) { return c * FogFactor(); }\n"
                                     "#else\n"
                                     "vec3 Fogged(vec3 c) { return c; }\n"
                                     "vec3 FoggedToBlack(vec3 c) { return c; }\n"
                                     "#endif\n";

    // As SingleProgramShaderText, with one sub-program per fog mode: entry
    // i for the keyword kFogKeywords[i].
    std::string FoggedShaderText(const char* name, const char* passState = "", const char* properties = "",
                                 const char* subShaderState = "")
    {
        // The program blocks are written first because the two stages list the same four
        // sub-programs; the shader frame is put around them afterwards.
        std::string programs;
        for (const char* stage : {"vp", "fp"})
        {
            // Vertex and fragment blocks use the same indices, as one entry carries the GLSL of
            // both stages for its fog mode.
            programs += std::string("      Program \"") + stage + "\" {";
            for (int mode = 0; mode < kFogModeCount; ++mode)
            {
                programs += " SubProgram { ";
                // Mode 0 has no keyword and gets no Keywords block, so it stands for the unfogged
                // case. Mode 1 comes out as SubProgram { Keywords { "FOG_LINEAR" } GpuProgramIndex
                // 1 }.
                if (kFogKeywords[mode] != nullptr)
                    programs += std::string("Keywords { \"") + kFogKeywords[mode] + "\" } ";
                programs += "GpuProgramIndex " + std::to_string(mode) + " }";
            }
            programs += " }\n";
        }
        // The same frame as SingleProgramShaderText, with the fogged blocks in place of the two
        // fixed ones; pasted parts follow the same newline rule.
        return std::string("Shader \"") + name + "\" {\n" + properties + "  SubShader {\n" + subShaderState +
               "    Pass {\n" + passState + programs + "    }\n  }\n  Fallback Off\n}\n";
    }

    // The entry of each fog mode: the program's text with the mode's
    // keyword defined after its version line, marked with the keyword.
    std::vector<std::vector<std::uint8_t>> FogPrograms(GpuProgramEntryBuilder program)
    {
        // An untouched copy of the source, since program.code is rewritten for each mode. The
        // builder itself is passed by value, so the caller's one doesn't change.
        const std::string glsl = program.code;
        // GLSL wants #version ahead of everything but comments and white space, so the define goes
        // at the start of the second line. For "#version 150\n" the newline is at 12 and the
        // insertion point is 13. The code passed in must therefore begin with its version line.
        const size_t versionLine = glsl.find('\n') + 1;
        std::vector<std::vector<std::uint8_t>> entries;
        for (int mode = 0; mode < kFogModeCount; ++mode)
        {
            // Code and keywords are reset on each turn; otherwise the FOG_EXP entry would also
            // define FOG_LINEAR, and the #if chain in kFogFragment would take the linear branch.
            program.code = glsl;
            program.keywords.clear();
            // Null for mode 0, which keeps the plain text, so Fogged and FoggedToBlack return
            // their colour unchanged.
            if (const char* keyword = kFogKeywords[mode])
            {
                // The define chooses the branch inside the GLSL, while the keyword stored with the
                // entry names the mode it belongs to. Both come from the same array element, so
                // they can't drift apart.
                program.code.insert(versionLine, std::string("#define ") + keyword + " 1\n");
                program.keywords.push_back(keyword);
            }
            // Pushed in kFogKeywords order, which makes entry i the one that FoggedShaderText
            // refers to as GpuProgramIndex i.
            entries.push_back(program.Build());
        }
        return entries;
    }

    // Positions through the matrix, colour and first texture coordinate passed
    // on; the fragment stage reads xlv_COLOR and xlv_TEXCOORD0 into fragColor.
    // Fogged, the vertex stage also hands on the eye depth and the fragment
    // stage has kFogFragment's functions.
    std::string ColouredTexturedGLSL(const char* fragmentStage, bool fogged = false)
    {
        // With a perspective projection the clip-space w is the distance along the view axis,
        // which is the depth the fog formulas need. The statement is placed after gl_Position is
        // assigned, because it reads it.
        const std::string fogDepth = fogged ? " xlv_FOGDEPTH = gl_Position.w;" : "";
        // kFogFragment goes in ahead of the caller's fragment stage because GLSL functions must be
        // declared before main calls them. The caller supplies its own uniforms and main, and must
        // end with a newline so that the closing #endif starts a line. The leading std::string
        // makes the + operators join strings rather than pointers.
        return std::string("#version 150\n"
                           "#ifdef VERTEX\n"
                           "uniform mat4 glstate_matrix_mvp;\n"
                           "in vec4 in_POSITION0;\n"
                           "in vec4 in_COLOR0;\n"
                           "in vec2 in_TEXCOORD0;\n"
                           "out vec4 xlv_COLOR;\n"
                           "out vec2 xlv_TEXCOORD0;\n") +
               (fogged ? "out float xlv_FOGDEPTH;\n" : "") +
               "void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; xlv_COLOR = in_COLOR0; "
               "xlv_TEXCOORD0 = in_TEXCOORD0;" +
               fogDepth +
               " }\n"
               "#endif\n"
               "#ifdef FRAGMENT\n"
               "in vec4 xlv_COLOR;\n"
               "in vec2 xlv_TEXCOORD0;\n"
               "out vec4 fragColor;\n" +
               (fogged ? kFogFragment : "") + fragmentStage + "#endif\n";
    }

    // As ColouredTexturedGLSL, and the fragment stage also gets the GUI clip
    // texture's alpha at the pixel's GUI position (model-view times the
    // vertex, mapped by "_GUIClipTextureMatrix") as `clip`.
    std::string GUIClippedGLSL(const char* fragmentStage)
    {
        // The vertex stage works out the clip position and the fragment side declares
        // _GUIClipTexture and xlv_CLIP, but the lookup itself is left to the caller's main. A
        // fragment stage that doesn't sample the texture at xlv_CLIP is not clipped.
        return std::string("#version 150\n"
                           "#ifdef VERTEX\n"
                           "uniform mat4 glstate_matrix_mvp;\n"
                           "uniform mat4 glstate_matrix_modelview0;\n"
                           "uniform mat4 _GUIClipTextureMatrix;\n"
                           "in vec4 in_POSITION0;\n"
                           "in vec4 in_COLOR0;\n"
                           "in vec2 in_TEXCOORD0;\n"
                           "out vec4 xlv_COLOR;\n"
                           "out vec2 xlv_TEXCOORD0;\n"
                           "out vec2 xlv_CLIP;\n"
                           "void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; xlv_COLOR = in_COLOR0; "
                           "xlv_TEXCOORD0 = in_TEXCOORD0; "
                           "xlv_CLIP = (_GUIClipTextureMatrix * (glstate_matrix_modelview0 * in_POSITION0)).xy; }\n"
                           "#endif\n"
                           "#ifdef FRAGMENT\n"
                           "uniform sampler2D _GUIClipTexture;\n"
                           "in vec4 xlv_COLOR;\n"
                           "in vec2 xlv_TEXCOORD0;\n"
                           "in vec2 xlv_CLIP;\n"
                           "out vec4 fragColor;\n") +
               fragmentStage + "#endif\n";
    }

    // What a blended built-in shader's sub-shader says of itself: drawn after
    // the opaque queue, back to front, and left out of projectors.
    const char* const kTransparentTags =
        "    Tags { \"Queue\" = \"Transparent\" \"IgnoreProjector\" = \"True\" \"RenderType\" = \"Transparent\" "
        "\"PreviewType\" = \"Plane\" }\n";
    // The same for the shaders that draw sprites, whose textures may come
    // from a packed atlas.
    const char* const kSpriteTags =
        "    Tags { \"Queue\" = \"Transparent\" \"IgnoreProjector\" = \"True\" \"RenderType\" = \"Transparent\" "
        "\"PreviewType\" = \"Plane\" \"CanUseSpriteAtlas\" = \"True\" }\n";

    // Describes the vertex inputs of a GLSL text that reads position, colour and one texture
    // coordinate: the mask says which mesh channels are wanted, the bindings which vertex
    // component each one feeds. Both have to follow the in_ variables of the text, so a shader
    // with other inputs needs its own entry. It returns the builder unbuilt so that FogPrograms
    // can still vary code and keywords.
    GpuProgramEntryBuilder ColouredTexturedEntry(const std::string& glsl)
    {
        GpuProgramEntryBuilder program;
        program.programType = kShaderGpuProgramGLCore32;
        program.code = glsl;
        program.sourceChannelMask = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0);
        program.channelBindings = {{kShaderChannelVertex, kVertexCompVertex},
                                   {kShaderChannelColor, kVertexCompColor},
                                   {kShaderChannelTexCoord0, kVertexCompTexCoord0}};
        return program;
    }

    // The shortcut for shaders with a single variant: the bytes returned become entry 0, with no
    // keywords.
    std::vector<std::uint8_t> ColouredTexturedProgram(const std::string& glsl)
    {
        return ColouredTexturedEntry(glsl).Build();
    }

    // Writes a shader with exactly one program entry, so the script may only use GpuProgramIndex
    // 0. The asset takes its name from the table row, while the name in the script is the
    // ShaderLab one.
    void AddShader(BuiltinResourceWriter& writer, const BuiltinResourceManager::TableRow& row, const std::string& script,
                   const std::vector<std::uint8_t>& entry)
    {
        ShaderAssetBuilder shader;
        shader.name = row.name;
        shader.script = script;
        shader.entries = {entry};
        shader.baked = true;
        // Called once the entries are in place and before Build(), which turns the builder into
        // the stored bytes.
        AddLegacyGLPrograms(shader);
        writer.SetObjectBytes(row.fileID, int16_t(kShaderClassID), shader.Build());
    }

    // Overload for callers that hold a builder instead of finished bytes. It sets the program type
    // itself, which is why the error and sprite branches of AddBuiltinShaders leave it unset; the
    // caller's builder is changed by this.
    void AddShader(BuiltinResourceWriter& writer, const BuiltinResourceManager::TableRow& row, const std::string& script,
                   GpuProgramEntryBuilder& program)
    {
        program.programType = kShaderGpuProgramGLCore32;
        AddShader(writer, row, script, program.Build());
    }

}

// Has no properties and no state commands, so the pass runs with ShaderLab's defaults: depth
// tested and written, back faces culled, no blending.
const std::string& GetBuiltinErrorShaderText()
{
    // Both stages come from one GLSL text, entry 0.
    static const std::string text =
        "Shader \"Hidden/InternalErrorShader\" {\n"
        "  SubShader {\n"
        "    Pass {\n"
        "      Program \"vp\" { SubProgram { GpuProgramIndex 0 } }\n"
        "      Program \"fp\" { SubProgram { GpuProgramIndex 0 } }\n"
        "    }\n"
        "  }\n"
        "  Fallback Off\n"
        "}\n";
    return text;
}

// Solid magenta that depends on nothing but the vertex position and the matrix, so it draws
// without a texture, a vertex colour or a material property.
const std::string& GetBuiltinErrorShaderGLSL()
{
    // Written out in full because ColouredTexturedGLSL would also require a colour and a texture
    // coordinate from the mesh.
    static const std::string glsl =
        "#version 150\n"
        "#ifdef VERTEX\n"
        "uniform mat4 glstate_matrix_mvp;\n"
        "in vec4 in_POSITION0;\n"
        "void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; }\n"
        "#endif\n"
        "#ifdef FRAGMENT\n"
        "out vec4 fragColor;\n"
        "void main() { fragColor = vec4(1.0, 0.0, 1.0, 1.0); }\n"
        "#endif\n";
    return glsl;
}

// Has its own vertex stage, since the tint _Color is multiplied in per vertex and not per pixel.
// When _AlphaSplitEnabled is above 0.5 the opacity comes from the red channel of _AlphaTex, for
// textures whose alpha is kept in a second image; the colour still comes from _MainTex.
const std::string& GetBuiltinSpriteShaderGLSL()
{
    static const std::string glsl = "#version 150\n"
                                    "#ifdef VERTEX\n"
                                    "uniform mat4 glstate_matrix_mvp;\n"
                                    "in vec4 in_POSITION0;\n"
                                    "in vec4 in_COLOR0;\n"
                                    "in vec2 in_TEXCOORD0;\n"
                                    "out vec4 xlv_COLOR;\n"
                                    "out vec2 xlv_TEXCOORD0;\n"
                                    "uniform vec4 _Color;\n"
                                    "void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; xlv_COLOR = "
                                    "in_COLOR0 * _Color; xlv_TEXCOORD0 = in_TEXCOORD0; }\n"
                                    "#endif\n"
                                    "#ifdef FRAGMENT\n"
                                    "uniform sampler2D _MainTex;\n"
                                    "uniform sampler2D _AlphaTex;\n"
                                    "uniform float _AlphaSplitEnabled;\n"
                                    "in vec4 xlv_COLOR;\n"
                                    "in vec2 xlv_TEXCOORD0;\n"
                                    "out vec4 fragColor;\n"
                                    "void main() {\n"
                                    "  vec4 color = texture(_MainTex, xlv_TEXCOORD0);\n"
                                    "  if (_AlphaSplitEnabled > 0.5) color.a = texture(_AlphaTex, xlv_TEXCOORD0).r;\n"
                                    "  fragColor = color * xlv_COLOR;\n"
                                    "}\n"
                                    "#endif\n";
    return glsl;
}

// Drawn after the opaque objects, blended over them by the texture's alpha;
// the material's tint multiplies each vertex's colour (a sprite renderer's
// own colour, white for a mesh without colours).
const std::string& GetBuiltinSpriteShaderText()
{
    // No ZTest is given, so the default test applies and nearer opaque objects hide a sprite. An
    // output alpha of 0.25 gives a quarter of the sprite's colour plus three quarters of what was
    // there. Cull Off keeps sprites visible when a negative scale flips their winding.
    static const std::string text = SingleProgramShaderText(
        "Sprites/Default", "      Blend SrcAlpha OneMinusSrcAlpha ZWrite Off Cull Off\n",
        "  Properties {\n    _MainTex (\"Sprite Texture\", 2D) = \"white\" {}\n"
        "    _Color (\"Tint\", Color) = (1,1,1,1)\n  }\n",
        kSpriteTags);
    return text;
}

// The flare texture times the vertex colour. The result is added to the scene, so the colour acts
// as brightness, and a black texel adds nothing whatever its alpha.
const std::string& GetBuiltinFlareShaderGLSL()
{
    static const std::string glsl = ColouredTexturedGLSL(
        "uniform sampler2D _FlareTexture;\n"
        "void main() { fragColor = texture(_FlareTexture, xlv_TEXCOORD0) * xlv_COLOR; }\n");
    return glsl;
}

// Flares add light over the scene and are never hidden by its depth: their rays decide that.
const std::string& GetBuiltinFlareShaderText()
{
    // Blend One One ignores alpha altogether, so fading a flare means darkening its vertex colour.
    static const std::string text =
        SingleProgramShaderText("Hidden/Internal-Flare", "      Blend One One ZWrite Off ZTest Always Cull Off\n");
    return text;
}

// The default vertex layout fits because the GLSL comes from ColouredTexturedGLSL; a change of
// that helper's inputs has to be matched in ColouredTexturedEntry.
const std::vector<std::uint8_t>& GetBuiltinFlareShaderProgram()
{
    static const std::vector<std::uint8_t> entry = ColouredTexturedProgram(GetBuiltinFlareShaderGLSL());
    return entry;
}

const std::string& GetBuiltinHaloShaderGLSL()
{
    // Draws a round glow from the texture coordinate alone, with no texture. The distance from the
    // centre (0.5, 0.5) is scaled to reach 1 at the middle of each edge: at (0.5, 0.75) d is 0.5,
    // the falloff 0.5 and the brightness 0.25. In the corners d is about 1.41, and the clamp makes
    // them black instead of letting the square turn a negative value positive.
    static const std::string glsl = ColouredTexturedGLSL(
        "void main() {\n"
        "  float d = length(xlv_TEXCOORD0 - vec2(0.5)) * 2.0;\n"
        "  float falloff = clamp(1.0 - d, 0.0, 1.0);\n"
        "  fragColor = xlv_COLOR * (falloff * falloff);\n"
        "}\n");
    return glsl;
}

// Added over the scene, tested against its depth but never hiding it.
const std::string& GetBuiltinHaloShaderText()
{
    // Additive, so the black corners of the quad leave the picture as it is and no alpha is needed
    // to hide them.
    static const std::string text =
        SingleProgramShaderText("Hidden/Internal-Halo", "      ZWrite Off Cull Off Blend One One\n");
    return text;
}

const std::vector<std::uint8_t>& GetBuiltinHaloShaderProgram()
{
    static const std::vector<std::uint8_t> entry = ColouredTexturedProgram(GetBuiltinHaloShaderGLSL());
    return entry;
}

const std::string& GetBuiltinGUITextureShaderGLSL()
{
    // The factor 2 makes a vertex colour of 0.5 the neutral one: 0.5 * 2 leaves the texture as it
    // is, and higher values brighten it. It applies to alpha too, so a vertex alpha of 0.5 is
    // already fully opaque. _MainTex_ST scales by xy, then shifts by zw.
    static const std::string glsl = ColouredTexturedGLSL(
        "uniform sampler2D _MainTex;\n"
        "uniform vec4 _MainTex_ST;\n"
        "void main() { fragColor = texture(_MainTex, xlv_TEXCOORD0 * _MainTex_ST.xy + _MainTex_ST.zw) * xlv_COLOR * 2.0; }\n");
    return glsl;
}

// Screen-space overlays: drawn over everything in order, never into depth.
const std::string& GetBuiltinGUITextureShaderText()
{
    // Declares no Properties block; _MainTex and _MainTex_ST are plain uniforms of the GLSL.
    static const std::string text = SingleProgramShaderText(
        "Hidden/Internal-GUITexture", "      Blend SrcAlpha OneMinusSrcAlpha ZWrite Off ZTest Always Cull Off\n");
    return text;
}

const std::vector<std::uint8_t>& GetBuiltinGUITextureShaderProgram()
{
    static const std::vector<std::uint8_t> entry = ColouredTexturedProgram(GetBuiltinGUITextureShaderGLSL());
    return entry;
}

// There is no Blend command, so the source replaces the target's pixels, alpha included, wherever
// the quad covers them.
const std::string& GetBuiltinBlitCopyShaderText()
{
    static const std::string text = SingleProgramShaderText(
        "Hidden/BlitCopy", "      ZWrite Off ZTest Always Cull Off\n",
        "  Properties {\n    _MainTex (\"\", 2D) = \"white\" {}\n  }\n");
    return text;
}

const std::vector<std::uint8_t>& GetBuiltinBlitCopyShaderProgram()
{
    // The fragment stage leaves xlv_COLOR out, so a vertex colour can't tint the copy. The shared
    // vertex layout still lists the colour channel because the common vertex stage reads it.
    static const std::vector<std::uint8_t> entry = ColouredTexturedProgram(
        ColouredTexturedGLSL("uniform sampler2D _MainTex;\n"
                             "void main() { fragColor = texture(_MainTex, xlv_TEXCOORD0); }\n"));
    return entry;
}

const std::string& GetBuiltinFontShaderGLSL()
{
    // Only the alpha of the font texture counts, as glyph coverage; its rgb is ignored. With a
    // text alpha of 0.5 and a coverage of 0.5 the pixel gets alpha 0.25 and the full text colour.
    static const std::string glsl = ColouredTexturedGLSL(
        "uniform sampler2D _MainTex;\n"
        "uniform vec4 _Color;\n"
        "void main() {\n"
        "  vec4 color = xlv_COLOR * _Color;\n"
        "  fragColor = vec4(color.rgb, color.a * texture(_MainTex, xlv_TEXCOORD0).a);\n"
        "}\n");
    return glsl;
}

// Letters are blended over whatever lies behind them, so they draw after
// the opaque objects and the sprites they label, never into depth.
const std::string& GetBuiltinFontShaderText()
{
    // The white default of _Color leaves the vertex colours as they are until a material sets a
    // tint. Without a ZTest command the text is hidden by nearer opaque objects.
    static const std::string text = SingleProgramShaderText(
        "GUI/Text Shader", "      Blend SrcAlpha OneMinusSrcAlpha ZWrite Off Cull Off\n",
        "  Properties {\n    _MainTex (\"Font Texture\", 2D) = \"white\" {}\n"
        "    _Color (\"Text Color\", Color) = (1,1,1,1)\n  }\n",
        kTransparentTags);
    return text;
}

const std::vector<std::uint8_t>& GetBuiltinFontShaderProgram()
{
    static const std::vector<std::uint8_t> entry = ColouredTexturedProgram(GetBuiltinFontShaderGLSL());
    return entry;
}

// A tinted texture whose opacity is scaled by the clip texture: where that is 0 the pixel's alpha
// becomes 0, and the blend leaves the target unchanged. Nothing is discarded, so soft clip edges
// work.
const std::string& GetBuiltinGUIClipShaderGLSL()
{
    static const std::string glsl = GUIClippedGLSL(
        "uniform sampler2D _MainTex;\n"
        "void main() {\n"
        "  vec4 color = texture(_MainTex, xlv_TEXCOORD0) * xlv_COLOR;\n"
        "  fragColor = vec4(color.rgb, color.a * texture(_GUIClipTexture, xlv_CLIP).a);\n"
        "}\n");
    return glsl;
}

// The clipped version of the font shader: opacity is the product of text alpha, glyph coverage and
// clip alpha. For 1.0, 0.5 and 0.5 that is 0.25.
const std::string& GetBuiltinGUIClipTextShaderGLSL()
{
    static const std::string glsl = GUIClippedGLSL(
        "uniform sampler2D _MainTex;\n"
        "uniform vec4 _Color;\n"
        "void main() {\n"
        "  float glyph = texture(_MainTex, xlv_TEXCOORD0).a;\n"
        "  vec4 color = xlv_COLOR * _Color;\n"
        "  fragColor = vec4(color.rgb, color.a * glyph * texture(_GUIClipTexture, xlv_CLIP).a);\n"
        "}\n");
    return glsl;
}

// Texture times vertex colour with no clip lookup, so it comes from ColouredTexturedGLSL and needs
// no GUI matrices.
const std::string& GetBuiltinGUIBlitShaderGLSL()
{
    static const std::string glsl = ColouredTexturedGLSL(
        "uniform sampler2D _MainTex;\n"
        "void main() { fragColor = texture(_MainTex, xlv_TEXCOORD0) * xlv_COLOR; }\n");
    return glsl;
}

// Index 0 is the clipped texture, 1 the clipped text and 2 the unclipped blit; a value outside
// that range gives 0. GetBuiltinGUIClipShaderProgram and the guiRows array in AddBuiltinShaders
// follow the same order, and a change to one must be made in all three.
const std::string& GetBuiltinGUIClipShaderText(int which)
{
    // Blended over what is drawn, in drawing order, never into depth.
    static const char* const kState = "      Blend SrcAlpha OneMinusSrcAlpha ZWrite Off ZTest Always Cull Off\n";
    static const std::string texts[3] = {SingleProgramShaderText("Hidden/Internal-GUITextureClip", kState),
                                         SingleProgramShaderText("Hidden/Internal-GUITextureClipText", kState),
                                         SingleProgramShaderText("Hidden/Internal-GUITextureBlit", kState)};
    return texts[which < 0 || which > 2 ? 0 : which];
}

const std::vector<std::uint8_t>& GetBuiltinGUIClipShaderProgram(int which)
{
    // The clipped variants fit the common vertex layout as well: xlv_CLIP is computed from the
    // position and the matrices, so it takes no extra mesh channel.
    static const std::vector<std::uint8_t> programs[3] = {ColouredTexturedProgram(GetBuiltinGUIClipShaderGLSL()),
                                                          ColouredTexturedProgram(GetBuiltinGUIClipTextShaderGLSL()),
                                                          ColouredTexturedProgram(GetBuiltinGUIBlitShaderGLSL())};
    return programs[which < 0 || which > 2 ? 0 : which];
}

// A canvas's vertices come in its root's own space, where its renderers'
// clip rectangles are given: a clipped batch ("_UseClipRect" set) keeps only
// what lies within "_ClipRect" (x and y low, z and w high, edges included).
const std::string& GetBuiltinUIDefaultShaderGLSL()
{
    // The unchanged vertex position is handed on as xlv_CANVAS, because the clip rectangle is in
    // that space and not in clip or screen space. Each step yields 1 when the pixel is on the
    // inner side of an edge or right on it. With _ClipRect (0, 0, 100, 50) the point (100, 20)
    // gives (1, 1) and stays, while (101, 20) gives x 0 and is discarded. _TextureSampleAdd is
    // added before the tint, so (1, 1, 1, 0) turns a texture with black rgb into white with its
    // own alpha.
    static const std::string glsl =
        "#version 150\n"
        "#ifdef VERTEX\n"
        "uniform mat4 glstate_matrix_mvp;\n"
        "in vec4 in_POSITION0;\n"
        "in vec4 in_COLOR0;\n"
        "in vec2 in_TEXCOORD0;\n"
        "out vec4 xlv_COLOR;\n"
        "out vec2 xlv_TEXCOORD0;\n"
        "out vec2 xlv_CANVAS;\n"
        "void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; xlv_COLOR = in_COLOR0; "
        "xlv_TEXCOORD0 = in_TEXCOORD0; xlv_CANVAS = in_POSITION0.xy; }\n"
        "#endif\n"
        "#ifdef FRAGMENT\n"
        "uniform sampler2D _MainTex;\n"
        "uniform vec4 _Color;\n"
        "uniform vec4 _TextureSampleAdd;\n"
        "uniform float _UseClipRect;\n"
        "uniform vec4 _ClipRect;\n"
        "in vec4 xlv_COLOR;\n"
        "in vec2 xlv_TEXCOORD0;\n"
        "in vec2 xlv_CANVAS;\n"
        "out vec4 fragColor;\n"
        "void main() {\n"
        "  fragColor = (texture(_MainTex, xlv_TEXCOORD0) + _TextureSampleAdd) * xlv_COLOR * _Color;\n"
        "  vec2 inside = step(_ClipRect.xy, xlv_CANVAS) * step(xlv_CANVAS, _ClipRect.zw);\n"
        "  if (_UseClipRect > 0.5 && inside.x * inside.y == 0.0)\n"
        "    discard;\n"
        "}\n"
        "#endif\n";
    return glsl;
}

// Canvases draw back to front in their own order, blended, never into depth;
// a material of a game's own on it (a placement ghost) is blended over the
// opaque scene like any transparent object.
const std::string& GetBuiltinUIDefaultShaderText()
{
    // Only _MainTex and _Color are declared as properties; the clip rectangle, its switch and
    // _TextureSampleAdd are plain uniforms that have to be set from outside the material's
    // property block.
    static const std::string text = SingleProgramShaderText(
        "UI/Default", "      Blend SrcAlpha OneMinusSrcAlpha ZWrite Off Cull Off\n",
        "  Properties { _MainTex (\"Sprite Texture\", 2D) = \"white\" {} _Color (\"Tint\", Color) = (1,1,1,1) }\n",
        kSpriteTags);
    return text;
}

const std::vector<std::uint8_t>& GetBuiltinUIDefaultShaderProgram()
{
    static const std::vector<std::uint8_t> entry = ColouredTexturedProgram(GetBuiltinUIDefaultShaderGLSL());
    return entry;
}

namespace
{
    // Index 0 is the first splat pass, 1 the additive splat pass and 2 the plain diffuse shader;
    // other values give 0. The GLSL, text and program getters go through this one function, so
    // they agree even on a bad index.
    int TerrainShaderIndex(int which)
    {
        return which < 0 || which > 2 ? 0 : which;
    }

    // Both splat passes use this same block, so a property name has the same meaning in the first
    // pass and in the added ones.
    std::string SplatProperties()
    {
        std::string properties = "  Properties {\n    _Control (\"Control\", 2D) = \"red\" {}\n    _MainTex (\"Base\", 2D) = \"white\" {}\n"
                                 "    _Color (\"Color\", Color) = (1,1,1,1)\n    _Shininess (\"Shininess\", Float) = 0.078125\n";
        // One turn per layer of a pass, four because a control map has four channels. Turn 2
        // declares _Splat2, _Normal2, _Specular2, _Metallic2 and _Smoothness2.
        for (int k = 0; k < 4; ++k)
        {
            const std::string i = std::to_string(k);
            properties += "    _Splat" + i + " (\"Layer " + i + "\", 2D) = \"white\" {}\n" + "    _Normal" + i + " (\"Normal " + i +
                          "\", 2D) = \"bump\" {}\n" + "    _Specular" + i + " (\"Specular " + i + "\", Color) = (1,1,1,1)\n" +
                          "    _Metallic" + i + " (\"Metallic " + i + "\", Float) = 0\n" + "    _Smoothness" + i +
                          " (\"Smoothness " + i + "\", Float) = 0\n";
        }
        return properties + "  }\n";
    }

    // The control map spans the terrain once; each layer tiles by its own
    // scale and offset. The first pass fades into the fog's colour, a pass
    // added over it into black.
    std::string SplatFragment(const char* fog)
    {
        // The argument fog is the name of a kFogFragment function and is pasted in as the call
        // around the final colour, so the text has to be wrapped with fogged set. Weights are used
        // as they are, without normalising: w = (0.25, 0.75, 0, 0) mixes a quarter of layer 0 with
        // three quarters of layer 1. Control maps whose weights add up to less than 1 over the
        // passes give darker ground.
        return std::string("uniform sampler2D _Control;\n"
                           "uniform sampler2D _Splat0;\n"
                           "uniform sampler2D _Splat1;\n"
                           "uniform sampler2D _Splat2;\n"
                           "uniform sampler2D _Splat3;\n"
                           "uniform vec4 _Splat0_ST;\n"
                           "uniform vec4 _Splat1_ST;\n"
                           "uniform vec4 _Splat2_ST;\n"
                           "uniform vec4 _Splat3_ST;\n"
                           "void main() {\n"
                           "  vec4 w = texture(_Control, xlv_TEXCOORD0);\n"
                           "  vec3 c = w.r * texture(_Splat0, xlv_TEXCOORD0 * _Splat0_ST.xy + _Splat0_ST.zw).rgb;\n"
                           "  c += w.g * texture(_Splat1, xlv_TEXCOORD0 * _Splat1_ST.xy + _Splat1_ST.zw).rgb;\n"
                           "  c += w.b * texture(_Splat2, xlv_TEXCOORD0 * _Splat2_ST.xy + _Splat2_ST.zw).rgb;\n"
                           "  c += w.a * texture(_Splat3, xlv_TEXCOORD0 * _Splat3_ST.xy + _Splat3_ST.zw).rgb;\n"
                           "  fragColor = vec4(") +
               fog + "(c * xlv_COLOR.rgb), 1.0);\n}\n";
    }
}

const std::string& GetBuiltinTerrainShaderGLSL(int which)
{
    // The string returned by SplatFragment lives until the end of the full initialiser, long
    // enough for ColouredTexturedGLSL to copy the text behind c_str(). The additive pass fades to
    // black because the first pass has already brought in the fog colour; fading to it again would
    // add the fog twice.
    static const std::string glsl[3] = {
        ColouredTexturedGLSL(SplatFragment("Fogged").c_str(), true),
        ColouredTexturedGLSL(SplatFragment("FoggedToBlack").c_str(), true),
        ColouredTexturedGLSL("uniform sampler2D _MainTex;\n"
                             "uniform vec4 _Color;\n"
                             "void main() {\n"
                             "  vec4 c = texture(_MainTex, xlv_TEXCOORD0) * _Color * xlv_COLOR;\n"
                             "  fragColor = vec4(Fogged(c.rgb), c.a);\n"
                             "}\n",
                             true)};
    return glsl[TerrainShaderIndex(which)];
}

// The added pass draws the same surface again, so it needs ZTest LEqual to pass at equal depth and
// ZWrite Off because the depth is already there. Blend One One sums the passes, which works out
// when the weights of a point over all control maps add up to 1.
const std::string& GetBuiltinTerrainShaderText(int which)
{
    // No dependencies: the terrain finds the add pass and base-map shader
    // by their names. Further passes add their four layers over the first.
    static const std::string texts[3] = {FoggedShaderText("Nature/Terrain/Diffuse", "", SplatProperties().c_str()),
                                         FoggedShaderText("Hidden/TerrainEngine/Splatmap/Diffuse-AddPass",
                                                          "      Blend One One ZWrite Off ZTest LEqual\n",
                                                          SplatProperties().c_str()),
                                         FoggedShaderText("Diffuse", "",
                                                          "  Properties {\n    _Color (\"Color\", Color) = (1,1,1,1)\n"
                                                          "    _MainTex (\"Base\", 2D) = \"white\" {}\n  }\n")};
    return texts[TerrainShaderIndex(which)];
}

const std::vector<std::vector<std::uint8_t>>& GetBuiltinTerrainShaderPrograms(int which)
{
    // One set of four fog entries per shader, in the order of TerrainShaderIndex. The inner index
    // is the fog mode, the outer one the shader.
    static const std::vector<std::vector<std::uint8_t>> programs[3] = {
        FogPrograms(ColouredTexturedEntry(GetBuiltinTerrainShaderGLSL(0))),
        FogPrograms(ColouredTexturedEntry(GetBuiltinTerrainShaderGLSL(1))),
        FogPrograms(ColouredTexturedEntry(GetBuiltinTerrainShaderGLSL(2)))};
    return programs[TerrainShaderIndex(which)];
}

namespace
{
    // Index 0 is the waving billboard, 1 the still mesh and 2 the waving mesh. Unlike
    // TerrainShaderIndex, a value out of range gives 2 here.
    int DetailShaderIndex(int which)
    {
        return which < 0 || which > 2 ? 2 : which;
    }

    // Grass tips (vertex alpha 1) sway along x and z by the wave phase
    // "_WaveAndDistance".x at strength .z; roots (alpha 0) stay put.
    // Billboards first spread their corners by the tangent's x and y along
    // "_CameraRight" and "_CameraUp". Texels below "_Cutoff" are cut.
    std::string DetailGLSL(bool billboard, bool waving)
    {
        // The text is put together in source order, with the optional lines added where they
        // belong. Although the variable is called vertex, it ends up holding both stages.
        std::string vertex = "#version 150\n"
                             "#ifdef VERTEX\n"
                             "uniform mat4 glstate_matrix_mvp;\n"
                             "uniform vec4 _WaveAndDistance;\n"
                             "uniform vec4 _CameraRight;\n"
                             "uniform vec4 _CameraUp;\n"
                             "in vec4 in_POSITION0;\n"
                             "in vec4 in_COLOR0;\n"
                             "in vec2 in_TEXCOORD0;\n";
        // Declared just for billboards, so the other two variants don't ask the mesh for a
        // tangent.
        if (billboard)
            vertex += "in vec4 in_TANGENT0;\n";
        vertex += "out vec4 xlv_COLOR;\n"
                  "out vec2 xlv_TEXCOORD0;\n"
                  "out float xlv_FOGDEPTH;\n"
                  "void main() {\n"
                  "  vec4 p = in_POSITION0;\n";
        // The mesh stores a blade's corners at its root point, with the offsets in the tangent.
        // Tangent (0.5, 1) moves a corner half a unit to the camera's right and one unit up, so
        // the quad faces the viewer.
        if (billboard)
            vertex += "  p.xyz += _CameraRight.xyz * in_TANGENT0.x + _CameraUp.xyz * in_TANGENT0.y;\n";
        // The factor 6.2831853 is a full turn, so the motion repeats each time _WaveAndDistance.x
        // grows by 1. The position term shifts the phase from place to place, which keeps
        // neighbouring grass from moving in step. At strength 1 and alpha 1 the shift is at most
        // 0.05 units on each axis. This runs after the billboard step because p must already be
        // the final corner.
        if (waving)
            vertex += "  float sway = sin(_WaveAndDistance.x * 6.2831853 + (p.x + p.z) * 0.2) * _WaveAndDistance.z * 0.05 * in_COLOR0.a;\n"
                      "  p.xz += vec2(sway, sway);\n";
        // The projection uses the moved position p, not in_POSITION0, and the fog depth is then
        // taken from that result.
        vertex += "  gl_Position = glstate_matrix_mvp * p;\n"
                  "  xlv_COLOR = in_COLOR0;\n"
                  "  xlv_TEXCOORD0 = in_TEXCOORD0;\n"
                  "  xlv_FOGDEPTH = gl_Position.w;\n"
                  "}\n"
                  "#endif\n"
                  "#ifdef FRAGMENT\n"
                  "uniform sampler2D _MainTex;\n"
                  "uniform float _Cutoff;\n"
                  "in vec4 xlv_COLOR;\n"
                  "in vec2 xlv_TEXCOORD0;\n"
                  "out vec4 fragColor;\n";
        // Comes before main, which calls Fogged. Without a fog keyword the fragment stage doesn't
        // declare xlv_FOGDEPTH; the vertex stage still writes it, which GLSL allows.
        vertex += kFogFragment;
        // Pixels are kept or cut as a whole, so the output alpha is 1 and the geometry needs no
        // sorting. With a cutoff of 0.5, alpha 0.4 is discarded and exactly 0.5 is kept.
        vertex += "void main() {\n"
                  "  vec4 t = texture(_MainTex, xlv_TEXCOORD0);\n"
                  "  if (t.a < _Cutoff) discard;\n"
                  "  fragColor = vec4(Fogged(t.rgb * xlv_COLOR.rgb), 1.0);\n"
                  "}\n"
                  "#endif\n";
        return vertex;
    }
}

const std::string& GetBuiltinDetailShaderGLSL(int which)
{
    // The flags are billboard, then waving, and the order is that of DetailShaderIndex; the texts
    // and programs below must keep to it.
    static const std::string glsl[3] = {DetailGLSL(true, true), DetailGLSL(false, false), DetailGLSL(false, true)};
    return glsl[DetailShaderIndex(which)];
}

const std::string& GetBuiltinBillboardTreeShaderGLSL()
{
    // The vertex spreads a tree's quad along the camera's axes by the offsets in the second
    // texture coordinate. The step reduces the first coordinate's y to 0 or 1, so just its sign
    // matters: -10 becomes 0, while 0 and 10 become 1. Alpha below a fixed 0.5 is discarded, with
    // no material property to change that.
    static const std::string glsl =
        "#version 150\n"
        "#ifdef VERTEX\n"
        "uniform mat4 glstate_matrix_mvp;\n"
        "uniform vec4 _TreeBillboardCameraRight;\n"
        "uniform vec4 _TreeBillboardCameraUp;\n"
        "in vec4 in_POSITION0;\n"
        "in vec4 in_COLOR0;\n"
        "in vec2 in_TEXCOORD0;\n"
        "in vec2 in_TEXCOORD1;\n"
        "out vec4 xlv_COLOR;\n"
        "out vec2 xlv_TEXCOORD0;\n"
        "out float xlv_FOGDEPTH;\n"
        "void main() {\n"
        "  vec4 p = in_POSITION0;\n"
        "  p.xyz += _TreeBillboardCameraRight.xyz * in_TEXCOORD1.x + _TreeBillboardCameraUp.xyz * in_TEXCOORD1.y;\n"
        "  gl_Position = glstate_matrix_mvp * p;\n"
        "  xlv_COLOR = in_COLOR0;\n"
        "  xlv_TEXCOORD0 = vec2(in_TEXCOORD0.x, step(0.0, in_TEXCOORD0.y));\n"
        "  xlv_FOGDEPTH = gl_Position.w;\n"
        "}\n"
        "#endif\n"
        "#ifdef FRAGMENT\n"
        "uniform sampler2D _MainTex;\n"
        "in vec4 xlv_COLOR;\n"
        "in vec2 xlv_TEXCOORD0;\n"
        "out vec4 fragColor;\n" +
        std::string(kFogFragment) +
        "void main() {\n"
        "  vec4 texel = texture(_MainTex, xlv_TEXCOORD0);\n"
        "  if (texel.a < 0.5) discard;\n"
        "  fragColor = vec4(Fogged(texel.rgb * xlv_COLOR.rgb), 1.0);\n"
        "}\n"
        "#endif\n";
    return glsl;
}

// Opaque with a hard cut, so it has no Blend command and writes depth. Cull Off shows the quad
// whichever way the camera's axes wind it.
const std::string& GetBuiltinBillboardTreeShaderText()
{
    static const std::string text = FoggedShaderText(
        "Hidden/TerrainEngine/BillboardTree", "      Cull Off\n",
        "  Properties {\n    _MainTex (\"Imposter\", 2D) = \"white\" {}\n  }\n",
        "    Tags { \"RenderType\"=\"Opaque\" }\n");
    return text;
}

const std::vector<std::vector<std::uint8_t>>& GetBuiltinBillboardTreeShaderPrograms()
{
    // The lambda is called on the spot, so the builder can be filled inside the static's
    // initialiser and the work happens once.
    static const std::vector<std::vector<std::uint8_t>> entries = FogPrograms([] {
        GpuProgramEntryBuilder program;
        program.programType = kShaderGpuProgramGLCore32;
        program.code = GetBuiltinBillboardTreeShaderGLSL();
        // The usual three channels plus the second texture coordinate, as the vertex stage reads
        // in_TEXCOORD1 for the corner offsets. ColouredTexturedEntry lacks that channel and can't
        // be used here.
        program.sourceChannelMask = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) |
                                    (1u << kShaderChannelTexCoord0) | (1u << kShaderChannelTexCoord1);
        // Texture coordinate components are numbered in a row, so kVertexCompTexCoord0 + 1 is the
        // input named in_TEXCOORD1.
        program.channelBindings = {{kShaderChannelVertex, kVertexCompVertex},
                                   {kShaderChannelColor, kVertexCompColor},
                                   {kShaderChannelTexCoord0, kVertexCompTexCoord0},
                                   {kShaderChannelTexCoord1, kVertexCompTexCoord0 + 1}};
        return program;
    }());
    return entries;
}

const std::string& GetBuiltinDetailShaderText(int which)
{
    // The 0.5 default for _Cutoff is what DetailGLSL compares alpha with when a material doesn't
    // set its own.
    static const char* const kProperties = "  Properties {\n    _MainTex (\"Base\", 2D) = \"white\" {}\n"
                                           "    _Cutoff (\"Cutoff\", Float) = 0.5\n  }\n";
    // The three differ only in name; billboarding and waving are in the GLSL of the same index.
    // Cull Off shows thin blades and leaves from both sides.
    static const std::string texts[3] = {
        FoggedShaderText("Hidden/TerrainEngine/Details/BillboardWavingDoublePass", "      Cull Off\n", kProperties),
        FoggedShaderText("Hidden/TerrainEngine/Details/Vertexlit", "      Cull Off\n", kProperties),
        FoggedShaderText("Hidden/TerrainEngine/Details/WavingDoublePass", "      Cull Off\n", kProperties)};
    return texts[DetailShaderIndex(which)];
}

const std::vector<std::vector<std::uint8_t>>& GetBuiltinDetailShaderPrograms(int which)
{
    // In the order of DetailShaderIndex, four fog entries each. Variants 1 and 2 read only
    // position, colour and one texture coordinate, so the shared entry builder does for them; the
    // billboard variant fills its own.
    static const std::vector<std::vector<std::uint8_t>> programs[3] = {
        FogPrograms([] {
            GpuProgramEntryBuilder program;
            program.programType = kShaderGpuProgramGLCore32;
            program.code = GetBuiltinDetailShaderGLSL(0);
            program.sourceChannelMask = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) |
                                        (1u << kShaderChannelTexCoord0) | (1u << kShaderChannelTangent);
            program.channelBindings = {{kShaderChannelVertex, kVertexCompVertex},
                                       {kShaderChannelColor, kVertexCompColor},
                                       {kShaderChannelTexCoord0, kVertexCompTexCoord0}};
            return program;
        }()),
        FogPrograms(ColouredTexturedEntry(GetBuiltinDetailShaderGLSL(1))),
        FogPrograms(ColouredTexturedEntry(GetBuiltinDetailShaderGLSL(2)))};
    return programs[DetailShaderIndex(which)];
}

namespace
{
    // The shown texture between the black and white levels, masked by the
    // channels; a single channel shows as grey.
    const char* const kDisplayFragmentBody =
        "uniform vec4 _Channels;\n"
        "uniform vec4 _Levels;\n"
        "out vec4 fragColor;\n"
        "void main() {\n"
        "  vec4 c = (Sample() - vec4(_Levels.x)) / max(_Levels.y - _Levels.x, 1e-5);\n"
        "  vec4 m = c * _Channels;\n"
        "  float count = dot(_Channels, vec4(1.0));\n"
        "  if (count == 1.0) fragColor = vec4(vec3(m.r + m.g + m.b + m.a), 1.0);\n"
        "  else fragColor = vec4(m.rgb, _Channels.a > 0.0 ? m.a : 1.0);\n"
        "}\n";

    // Makes one text for flat textures and one for cubemaps, which differ in the sampler type and
    // in whether the coordinate has two or three components. Sample() hides that difference and
    // has to come before kDisplayFragmentBody, which calls it. The body stretches the range
    // between the levels to 0..1: with black 0.2 and white 0.7 a value of 0.45 shows as 0.5. Equal
    // levels divide by 1e-5 rather than by zero. Channels (0, 1, 0, 0) show green as grey, and (1,
    // 1, 1, 0) shows the colour with alpha 1.
    std::string DisplayGLSL(bool cubemap)
    {
        const std::string coord = cubemap ? "vec3" : "vec2";
        return std::string("#version 150\n"
                           "#ifdef VERTEX\n"
                           "uniform mat4 glstate_matrix_mvp;\n"
                           "in vec4 in_POSITION0;\n"
                           "in ") + coord + " in_TEXCOORD0;\n"
               "out " + coord + " xlv_TEXCOORD0;\n"
               "void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; xlv_TEXCOORD0 = in_TEXCOORD0; }\n"
               "#endif\n"
               "#ifdef FRAGMENT\n"
               "uniform " + (cubemap ? "samplerCube" : "sampler2D") + " _MainTex;\n"
               "in " + coord + " xlv_TEXCOORD0;\n"
               "vec4 Sample() { return texture(_MainTex, xlv_TEXCOORD0); }\n" +
               kDisplayFragmentBody + "#endif\n";
    }
}

// Pass 1 is the cubemap version; every other value gives the flat texture's.
const std::string& GetBuiltinFrameDebuggerDisplayShaderGLSL(int pass)
{
    static const std::string glsl[2] = {DisplayGLSL(false), DisplayGLSL(true)};
    return glsl[pass == 1 ? 1 : 0];
}

const std::string& GetBuiltinFrameDebuggerDisplayShaderText()
{
    // Written by hand because SingleProgramShaderText makes one pass and this shader has two: pass
    // 0 uses entry 0 and pass 1 entry 1, so the caller picks the texture kind by the pass number.
    // Depth is neither tested nor written, so the picture covers what lies beneath it.
    static const std::string text =
        "Shader \"Hidden/FrameDebuggerRenderTargetDisplay\" {\n"
        "  SubShader {\n"
        "    Pass {\n"
        "      ZWrite Off ZTest Always Cull Off\n"
        "      Program \"vp\" { SubProgram { GpuProgramIndex 0 } }\n"
        "      Program \"fp\" { SubProgram { GpuProgramIndex 0 } }\n"
        "    }\n"
        "    Pass {\n"
        "      ZWrite Off ZTest Always Cull Off\n"
        "      Program \"vp\" { SubProgram { GpuProgramIndex 1 } }\n"
        "      Program \"fp\" { SubProgram { GpuProgramIndex 1 } }\n"
        "    }\n"
        "  }\n"
        "  Fallback Off\n"
        "}\n";
    return text;
}

namespace
{
    // No colour channel is listed, since the display's vertex stage reads only position and
    // texture coordinate. The cubemap pass uses the same binding, with a third component in its
    // coordinate.
    std::vector<std::uint8_t> DisplayProgram(int pass)
    {
        GpuProgramEntryBuilder program;
        program.programType = kShaderGpuProgramGLCore32;
        program.code = GetBuiltinFrameDebuggerDisplayShaderGLSL(pass);
        program.sourceChannelMask = (1u << kShaderChannelVertex) | (1u << kShaderChannelTexCoord0);
        program.channelBindings = {{kShaderChannelVertex, kVertexCompVertex}, {kShaderChannelTexCoord0, kVertexCompTexCoord0}};
        return program.Build();
    }
}

const std::vector<std::uint8_t>& GetBuiltinFrameDebuggerDisplayShaderProgram(int pass)
{
    // The array position is the pass number, and AddBuiltinShaders stores the entries in this
    // order for the text's GpuProgramIndex 0 and 1.
    static const std::vector<std::uint8_t> entries[2] = {DisplayProgram(0), DisplayProgram(1)};
    return entries[pass == 1 ? 1 : 0];
}

// For the shaders handled here, the table is asked for a row by class ID and resource name, and
// the asset is written under that row's file ID. A missing row is passed over without any report,
// so a misspelt key shows up only as an absent shader.
void AddBuiltinShaders(BuiltinResourceWriter& writer)
{
    AddBuiltinGIShaders(writer);
    AddBuiltinLitShaders(writer);
    AddBuiltinInternalShaders(writer);
    AddBuiltinCubeFilterShaders(writer);
    AddBuiltinDeferredShaders(writer);
    // The row pointer lives just inside the if, so it can't be used when the lookup gave null.
    if (const BuiltinResourceManager::TableRow* row = BuiltinResourceManager::FindBuiltinTableRow(kShaderClassID, kErrorShaderResource))
    {
        // The only layout here with positions alone, to match the single input of the error
        // shader's vertex stage.
        GpuProgramEntryBuilder program;
        program.code = GetBuiltinErrorShaderGLSL();
        // Vertex positions feed the first vertex input.
        program.sourceChannelMask = 1u << kShaderChannelVertex;
        program.channelBindings = {{kShaderChannelVertex, kVertexCompVertex}};
        AddShader(writer, *row, GetBuiltinErrorShaderText(), program);
    }
    if (const BuiltinResourceManager::TableRow* row = BuiltinResourceManager::FindBuiltinTableRow(kShaderClassID, kSpriteShaderResource))
    {
        // The sprite shader has a getter for its GLSL but none for a built program, so its entry
        // is put together here and the AddShader overload taking a builder sets the program type.
        GpuProgramEntryBuilder program;
        program.code = GetBuiltinSpriteShaderGLSL();
        program.sourceChannelMask = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0);
        program.channelBindings = {{kShaderChannelVertex, kVertexCompVertex},
                                   {kShaderChannelColor, kVertexCompColor},
                                   {kShaderChannelTexCoord0, kVertexCompTexCoord0}};
        AddShader(writer, *row, GetBuiltinSpriteShaderText(), program);
    }
    if (const BuiltinResourceManager::TableRow* row = BuiltinResourceManager::FindBuiltinTableRow(kShaderClassID, kFlareShaderResource))
        AddShader(writer, *row, GetBuiltinFlareShaderText(), GetBuiltinFlareShaderProgram());
    if (const BuiltinResourceManager::TableRow* row = BuiltinResourceManager::FindBuiltinTableRow(kShaderClassID, kHaloShaderResource))
        AddShader(writer, *row, GetBuiltinHaloShaderText(), GetBuiltinHaloShaderProgram());
    if (const BuiltinResourceManager::TableRow* row = BuiltinResourceManager::FindBuiltinTableRow(kShaderClassID, kGUITextureShaderResource))
        AddShader(writer, *row, GetBuiltinGUITextureShaderText(), GetBuiltinGUITextureShaderProgram());
    if (const BuiltinResourceManager::TableRow* row = BuiltinResourceManager::FindBuiltinTableRow(kShaderClassID, kFontShaderResource))
        AddShader(writer, *row, GetBuiltinFontShaderText(), GetBuiltinFontShaderProgram());
    // Position i is also the index passed to both GUI clip getters, so the resource names must
    // stay in their order: clip, text, blit.
    const char* const guiRows[3] = {kGUIClipShaderResource, kGUIClipTextShaderResource, kGUIBlitShaderResource};
    for (int i = 0; i < 3; ++i)
        if (const BuiltinResourceManager::TableRow* row = BuiltinResourceManager::FindBuiltinTableRow(kShaderClassID, guiRows[i]))
            AddShader(writer, *row, GetBuiltinGUIClipShaderText(i), GetBuiltinGUIClipShaderProgram(i));
    if (const BuiltinResourceManager::TableRow* row = BuiltinResourceManager::FindBuiltinTableRow(kShaderClassID, kUIDefaultShaderResource))
        AddShader(writer, *row, GetBuiltinUIDefaultShaderText(), GetBuiltinUIDefaultShaderProgram());
    // Doesn't go through AddShader, which stores one entry; this script has two passes and needs
    // entries 0 and 1.
    if (const BuiltinResourceManager::TableRow* row =
            BuiltinResourceManager::FindBuiltinTableRow(kShaderClassID, kFrameDebuggerDisplayShaderResource))
    {
        ShaderAssetBuilder shader;
        shader.name = row->name;
        shader.script = GetBuiltinFrameDebuggerDisplayShaderText();
        shader.entries = {GetBuiltinFrameDebuggerDisplayShaderProgram(0), GetBuiltinFrameDebuggerDisplayShaderProgram(1)};
        shader.baked = true;
        AddLegacyGLPrograms(shader);
        writer.SetObjectBytes(row->fileID, int16_t(kShaderClassID), shader.Build());
    }
}

namespace
{
    // Writes a material with default contents whose shader is the given built-in one. The
    // reference is patched into the serialised bytes, so the shader object doesn't have to exist:
    // its row's file ID is enough.
    void AddMaterialOnShader(BuiltinResourceWriter& writer, const char* shaderResource, const char* materialResource, const std::string& name)
    {
        const BuiltinResourceManager::TableRow* shader = BuiltinResourceManager::FindBuiltinTableRow(kShaderClassID, shaderResource);
        const BuiltinResourceManager::TableRow* row = BuiltinResourceManager::FindBuiltinTableRow(kMaterialClassID, materialResource);
        // Both rows are needed, one for the reference and one for the place to write to; without
        // either, no material is written.
        if (shader == nullptr || row == nullptr)
            return;
        // The material's own stored form, its shader reference then pointed at
        // the shader's row: the name, then the reference's file index and
        // path ID.
        Norvo::Material* material = CreateObjectFromCode<Norvo::Material>();
        // The name has to be set before serialising, because its length decides where the shader
        // reference lies in the bytes.
        material->SetName(name.c_str());
        dynamic_array<std::uint8_t> bytes = WriteStoredForm<false>(*material);
        // The object was needed just for its stored form, which bytes now holds, so it is
        // destroyed before the early return below can be reached.
        DestroySingleObject(material);
        // A 4-byte length, the characters padded to a multiple of 4, then the 4-byte file index
        // that is left as written. For "Sprites-Default", 15 characters pad to 16 and the offset
        // is 4 + 16 + 4 = 24; a 32-character name needs no padding and gives 40. A field stored
        // ahead of the shader reference would shift this.
        const size_t pathIDOffset = 4 + ((name.size() + 3) & ~size_t(3)) + 4;
        const int64_t pathID = shader->fileID;
        // The 8 bytes of the path ID must fit behind the offset, so for "Sprites-Default" at least
        // 32 bytes are needed; a shorter form is dropped and not written past its end.
        if (bytes.size() < pathIDOffset + sizeof(pathID))
            return;
        // Copies the ID in the byte order of the machine that runs this, overwriting only the path
        // ID.
        std::memcpy(bytes.data() + pathIDOffset, &pathID, sizeof(pathID));
        writer.SetObjectBytes(row->fileID, int16_t(kMaterialClassID), std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    }
}

// The last argument is the material's own name, without the folder and extension that its table
// key has. It must be the name that ends up in the stored form, as AddMaterialOnShader derives the
// patch position from it.
void AddBuiltinMaterials(BuiltinResourceWriter& writer)
{
    AddMaterialOnShader(writer, kSpriteShaderResource, kSpriteMaterialResource, "Sprites-Default");
    AddMaterialOnShader(writer, kFrameDebuggerDisplayShaderResource, kFrameDebuggerDisplayMaterialResource, "FrameDebuggerRenderTargetDisplay");
}
