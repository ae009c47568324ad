#pragma once
// The built-in font rows "Arial.ttf" of the built-in resource file, for
// tests and the sample-game tool: Liberation Sans (metric-compatible with
// Arial) embedded in a dynamic font named "Arial", with its glyph texture
// and a material on the built-in "Font.shader".
#include <string>

class BuiltinResourceWriter;
class Shader;
class Texture2D;
namespace Norvo { class Material; }
namespace TextRenderingPrivate { class Font; }

// Where the embedded font file is read from.
const char* GetBuiltinFontSourcePath();

class BuiltinFontResources
{
public:
    BuiltinFontResources() = default;
    ~BuiltinFontResources();
    BuiltinFontResources(const BuiltinFontResources&) = delete;
    BuiltinFontResources& operator=(const BuiltinFontResources&) = delete;

    // Supplies the three rows; the objects live until this is destroyed,
    // so it must outlive the writer's Write. False, supplying nothing, when
    // the font file cannot be read.
    bool Supply(BuiltinResourceWriter& writer, const std::string& fontPath = GetBuiltinFontSourcePath());

private:
    TextRenderingPrivate::Font* m_Font = nullptr;
    Texture2D* m_Texture = nullptr;
    Norvo::Material* m_Material = nullptr;
    // Stands in for the shader row, which is written as stored bytes.
    Shader* m_ShaderStandIn = nullptr;
};
