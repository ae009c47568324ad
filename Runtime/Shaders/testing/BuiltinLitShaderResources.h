#pragma once
// The lit shaders of the built-in resources, and the list of shaders a game
// always includes by name: a diffuse lit by every forward light (the main
// directional light with the ambient, then each further directional, point
// and spot light added over it, the spot's cone from its cookie, the point
// and spot lights' shadows) and casting shadows, and its transparent twin.
// One GLSL text serves every pass, chosen by the light's keywords.
#include <cstdint>
#include <string>
#include <vector>

class BuiltinResourceWriter;

enum BuiltinLitShader
{
    kBuiltinLegacyDiffuseShader,
    kBuiltinLegacyTransparentDiffuseShader,
    kBuiltinLitShaderCount
};

const char* GetBuiltinLitShaderName(BuiltinLitShader which);
std::int64_t GetBuiltinLitShaderFileID(BuiltinLitShader which);
const std::string& GetBuiltinLitShaderText(BuiltinLitShader which);
const std::vector<std::vector<std::uint8_t>>& GetBuiltinLitShaderPrograms(BuiltinLitShader which);

// The lit passes of an opaque shader whose programs start at entry 0 of
// GetBuiltinLitPrograms(): the base pass, the additive pass of the further
// lights and the shadow caster.
std::string GetBuiltinLitPassesText();
// The programs those passes use, one per keyword set.
const std::vector<std::vector<std::uint8_t>>& GetBuiltinLitPrograms();
// The one GLSL text of every lit program, before the keywords' defines.
const std::string& GetBuiltinLitGLSL();

void AddBuiltinLitShaders(BuiltinResourceWriter& writer);

// A shader of the built-in resource file that a game's name registry and
// graphics settings list, as a build always includes it.
struct BuiltinAlwaysIncludedShader
{
    std::string name;
    std::int64_t fileID;
};

// Every such shader: the sprite and canvas shaders, the lit diffuse and
// its transparent twin, the default material's "Standard", the terrain
// engine's shaders and the hidden shaders found by name (the depth-normals,
// shadow-collecting and combining shaders, the copy and the line shader,
// the lens flares' and the halos'), so Shader.Find, a primitive's default
// material, a terrain made by a script, the camera, the blits and the
// flare and halo managers find them.
std::vector<BuiltinAlwaysIncludedShader> GetBuiltinAlwaysIncludedShaders();
