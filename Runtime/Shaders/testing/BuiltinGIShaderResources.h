#pragma once
// The built-in shaders realtime GI finds by name through the script mapper,
// which have no row of the built-in table: "Standard", whose meta pass
// renders the albedo and emission of materials without one of their own
// (the default diffuse material is made on it), "Unlit/Color" and the debug
// overlay's "Hidden/GIDebug/TextureUV", "Hidden/GIDebug/UV1sAsPositions"
// and "Hidden/GIDebug/VertexColors". They are written into the built-in
// file at file IDs of their own; a game lists them in its script mapper.
#include <cstdint>
#include <string>
#include <vector>

class BuiltinResourceWriter;
class ScriptMapper;

enum BuiltinGIShader
{
    kBuiltinStandardShader,
    kBuiltinUnlitColorShader,
    kBuiltinGIDebugTextureUVShader,
    kBuiltinGIDebugUV1sAsPositionsShader,
    kBuiltinGIDebugVertexColorsShader,
    kBuiltinGIShaderCount
};

// The shader's name in its text and in the script mapper, and its file ID.
const char* GetBuiltinGIShaderName(BuiltinGIShader which);
std::int64_t GetBuiltinGIShaderFileID(BuiltinGIShader which);

// "Standard": the lit passes of the built-in diffuse ("_MainTex" times
// "_Color" lit by every forward light, and the shadow caster,
// BuiltinLitShaderResources.h); its last pass, of light mode "META", places each vertex at its lightmap UV (the baked ones in
// texture coordinate 1 by "norvo_LightmapST" when "norvo_MetaVertexControl"
// x is set, else the realtime ones in texture coordinate 2 by
// "norvo_DynamicLightmapST") and writes the albedo ("_MainTex" times
// "_Color", raised to "norvo_OneOverOutputBoost" and capped at
// "norvo_MaxOutputValue") when "norvo_MetaFragmentControl" x is set, else
// the emission "_EmissionColor" as RGBM of range 97 when its y is set.
// "Hidden/GIDebug/TextureUV": "_MainTex" at texture coordinate 0, RGBM
// decoded by "_Decode_HDR" (x the range; none when x is not above 0) and
// converted to linear when "_ConvertToLinearSpace" is 1.
// "Hidden/GIDebug/UV1sAsPositions": each vertex at its lightmap UV (baked
// when "_StaticUV1" is 1, realtime otherwise, each by its scale and offset)
// in the flat "_Color". "Unlit/Color": "_Color". "Hidden/GIDebug/
// VertexColors": the vertex colour. Every text's programs are its entries
// in pass order.
const std::string& GetBuiltinGIShaderText(BuiltinGIShader which);
const std::vector<std::vector<std::uint8_t> >& GetBuiltinGIShaderPrograms(BuiltinGIShader which);

// Supplies the shaders to the writer at their file IDs.
void AddBuiltinGIShaders(BuiltinResourceWriter& writer);
// Lists each shader of the loaded built-in file under its name.
void ListBuiltinGIShaders(ScriptMapper& mapper);
