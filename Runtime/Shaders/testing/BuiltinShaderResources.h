#pragma once
// The shader system's rows of the built-in resource file, for tests and the
// sample-game tool: the error shader (an OpenGL core GLSL text drawing
// magenta), the default sprite shader, the lens-flare, halo and GUI texture
// shaders,
// stored with their compiled programs, which a plain object write would leave
// out, and the default sprite material on the sprite shader and the frame
// debugger's display material on its shader.
#include <cstdint>
#include <string>
#include <vector>

class BuiltinResourceWriter;

// The error shader's text and its one program entry's GLSL.
const std::string& GetBuiltinErrorShaderText();
const std::string& GetBuiltinErrorShaderGLSL();

// The default sprite shader "Sprites/Default": the texture "_MainTex"
// times the vertex colour, its alpha from "_AlphaTex" when
// "_AlphaSplitEnabled" is set, blended by its alpha in the transparent
// queue without depth writes or culling. One GLSL text, entry 0.
const std::string& GetBuiltinSpriteShaderGLSL();
// "Sprites/Default": its tags, its texture and tint properties and its pass.
const std::string& GetBuiltinSpriteShaderText();

// The lens-flare shader "Hidden/Internal-Flare": "_FlareTexture" times the
// vertex colour, added to what is drawn, without depth test or write.
// The halo shader "Hidden/Internal-Halo": the vertex colour, added, fading
// from the centre (texture coordinate (0.5, 0.5)) to nothing at the rim,
// without depth writes. Each: its GLSL, its text and its one program entry.
const std::string& GetBuiltinFlareShaderGLSL();
const std::string& GetBuiltinFlareShaderText();
const std::vector<std::uint8_t>& GetBuiltinFlareShaderProgram();
const std::string& GetBuiltinHaloShaderGLSL();
const std::string& GetBuiltinHaloShaderText();
const std::vector<std::uint8_t>& GetBuiltinHaloShaderProgram();

// The GUI texture shader "Hidden/Internal-GUITexture": "_MainTex" placed by
// "_MainTex_ST" times twice the vertex colour (so the default grey 0.5 shows
// the texture as it is), blended by its alpha over what is drawn, without
// depth test or write. Its GLSL, its text and its one program entry.
const std::string& GetBuiltinGUITextureShaderGLSL();
const std::string& GetBuiltinGUITextureShaderText();
const std::vector<std::uint8_t>& GetBuiltinGUITextureShaderProgram();

// The copy image filters and the split VR device blit with, "Hidden/BlitCopy":
// "_MainTex" as it is, over everything, never into depth. Not a row of the
// built-in file: a game lists it with the shaders it always includes.
const std::string& GetBuiltinBlitCopyShaderText();
const std::vector<std::uint8_t>& GetBuiltinBlitCopyShaderProgram();

// The text shader "GUI/Text Shader" of "Font.shader": the vertex colour with
// its alpha times the alpha of "_MainTex" (a glyph atlas, a property it
// declares, so a font's material hands its atlas on), blended over what is
// drawn without depth writes or culling.
const std::string& GetBuiltinFontShaderGLSL();
const std::string& GetBuiltinFontShaderText();
const std::vector<std::uint8_t>& GetBuiltinFontShaderProgram();

// The immediate-mode GUI's shaders: "Hidden/Internal-GUITextureClip"
// ("_MainTex" times the vertex colour), "Hidden/Internal-GUITextureClipText"
// (the vertex colour times "_Color", its alpha times the glyph atlas's),
// both with their alpha times the GUI clip texture "_GUIClipTexture" at
// "_GUIClipTextureMatrix" times the GUI position; and the unclipped
// "Hidden/Internal-GUITextureBlit". Texts by index 0, 1, 2 in that order.
const std::string& GetBuiltinGUIClipShaderGLSL();
const std::string& GetBuiltinGUIClipTextShaderGLSL();
const std::string& GetBuiltinGUIBlitShaderGLSL();
const std::string& GetBuiltinGUIClipShaderText(int which);
const std::vector<std::uint8_t>& GetBuiltinGUIClipShaderProgram(int which);
// The canvas shader "UI/Default" of "UI/UI-Default.shader": "_MainTex"
// (plus "_TextureSampleAdd") times the vertex colour times "_Color",
// blended over what is drawn without depth writes or culling; a batch with
// "_UseClipRect" set draws only within "_ClipRect" of the canvas's space.
const std::string& GetBuiltinUIDefaultShaderGLSL();
const std::string& GetBuiltinUIDefaultShaderText();
const std::vector<std::uint8_t>& GetBuiltinUIDefaultShaderProgram();

// The terrain's splat shaders, which a game includes by name (they have no
// row of the built-in table): 0 the first pass "Nature/Terrain/Diffuse",
// four layers of "_Splat0".."_Splat3" weighed by the channels of
// "_Control"; 1 its add pass "Hidden/TerrainEngine/Splatmap/Diffuse-AddPass",
// the same added over the first; 2 the base-map shader "Diffuse",
// "_MainTex" times "_Color". The splat texts declare every per-layer
// property the terrain sets ("_NormalN", "_SpecularN", "_MetallicN",
// "_SmoothnessN"). Out-of-range indices give entry 0. Like every shader the
// terrain engine draws with, each fades into the scene's fog by the eye
// depth (an added pass into black): its programs are one per fog mode, none
// first, then "FOG_LINEAR", "FOG_EXP" and "FOG_EXP2", each marked with its
// keyword, from the one GLSL text.
const std::string& GetBuiltinTerrainShaderGLSL(int which);
const std::string& GetBuiltinTerrainShaderText(int which);
const std::vector<std::vector<std::uint8_t>>& GetBuiltinTerrainShaderPrograms(int which);

// The terrain's detail shaders, included by name like the splat shaders:
// 0 "Hidden/TerrainEngine/Details/BillboardWavingDoublePass" (corners
// spread by the tangent along "_CameraRight" and "_CameraUp"), 1
// ".../Vertexlit" (still), 2 ".../WavingDoublePass"; the waving ones sway
// the vertices by their colour's alpha with "_WaveAndDistance". Each draws
// "_MainTex" times the vertex colour, cut below "_Cutoff". Out-of-range
// indices give entry 2. Fogged as the splat shaders are.
const std::string& GetBuiltinDetailShaderGLSL(int which);
const std::string& GetBuiltinDetailShaderText(int which);
const std::vector<std::vector<std::uint8_t>>& GetBuiltinDetailShaderPrograms(int which);

// The terrain's far-tree shader "Hidden/TerrainEngine/BillboardTree", found
// by name like the splat shaders: each quad's corners start at the tree's
// foot and spread along "_TreeBillboardCameraRight" and
// "_TreeBillboardCameraUp" by the second texture coordinate; the first gives
// the tree's column of the imposter "_MainTex" and, by its sign, the quad's
// bottom or top; the imposter's clear texels are cut. Fogged as the splat
// shaders are.
const std::string& GetBuiltinBillboardTreeShaderGLSL();
const std::string& GetBuiltinBillboardTreeShaderText();
const std::vector<std::vector<std::uint8_t>>& GetBuiltinBillboardTreeShaderPrograms();

// The frame debugger's render-target display "Hidden/FrameDebuggerRenderTargetDisplay":
// pass 0 shows a 2-D "_MainTex", pass 1 a cube map, each between the black
// and white levels of "_Levels" (x, y) and masked by "_Channels" (a single
// channel as grey). Its GLSL by pass (entries 0 and 1) and its text.
const std::string& GetBuiltinFrameDebuggerDisplayShaderGLSL(int pass);
const std::string& GetBuiltinFrameDebuggerDisplayShaderText();
const std::vector<std::uint8_t>& GetBuiltinFrameDebuggerDisplayShaderProgram(int pass);

// Supplies the stored shader assets to the writer's rows, and the shaders
// realtime GI finds by name (BuiltinGIShaderResources.h) beside them.
void AddBuiltinShaders(BuiltinResourceWriter& writer);
// Supplies the stored materials: "Sprites-Default.mat" on the default
// sprite shader of the same file.
void AddBuiltinMaterials(BuiltinResourceWriter& writer);
