#include "Runtime/TextRendering/testing/BuiltinFontResources.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Serialize/testing/BuiltinResourceWriter.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/Utilities/FileVFS.h"
#include <cstdint>

namespace
{
    std::int64_t BuiltinFontRowFileID(int classID, const char* name)
    {
        const BuiltinResourceManager::TableRow* row = BuiltinResourceManager::FindBuiltinTableRow(classID, name);
        return row != nullptr ? row->fileID : 0;
    }
}

const char* GetBuiltinFontSourcePath()
{
    return "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
}

BuiltinFontResources::~BuiltinFontResources()
{
    if (m_Font != nullptr)
        DestroySingleObject(m_Font);
    if (m_Material != nullptr)
        DestroySingleObject(m_Material);
    if (m_Texture != nullptr)
        DestroySingleObject(m_Texture);
    if (m_ShaderStandIn != nullptr)
        DestroySingleObject(m_ShaderStandIn);
}

bool BuiltinFontResources::Supply(BuiltinResourceWriter& writer, const std::string& fontPath)
{
    using TextRenderingPrivate::Font;
    const std::int64_t fontRow = BuiltinFontRowFileID(Font::kClassID, "Arial.ttf");
    const std::int64_t textureRow = BuiltinFontRowFileID(Texture2D::kClassID, "Arial.ttf");
    const std::int64_t materialRow = BuiltinFontRowFileID(Norvo::Material::kClassID, "Arial.ttf");
    const std::int64_t shaderRow = BuiltinFontRowFileID(Shader::kClassID, "Font.shader");
    if (m_Font != nullptr || fontRow == 0 || textureRow == 0 || materialRow == 0 || shaderRow == 0)
        return false;
    dynamic_array<std::uint8_t> data(kMemFont);
    if (!ReadBufferFromFile(data, fontPath) || data.empty())
        return false;

    m_ShaderStandIn = CreateObjectFromCode<Shader>();
    m_Texture = CreateObjectFromCode<Texture2D>();
    m_Texture->SetName("Font Texture");
    m_Material = CreateObjectFromCode<Norvo::Material>();
    m_Material->SetName("Font Material");
    m_Material->SetShader(m_ShaderStandIn);
    // Text drawn with the font's material (a canvas, a text mesh) samples
    // its glyphs through the material's main texture.
    NorvoPropertySheet::NorvoTexEnv glyphs;
    glyphs.m_Texture = PPtr<Texture>(m_Texture);
    m_Material->GetWritableSavedProperties().m_TexEnvs[Prismal::MakeFastPropertyName("_MainTex")] = glyphs;

    m_Font = CreateObjectFromCode<Font>();
    m_Font->SetName("Arial");
    m_Font->m_ConvertCase = Font::kDynamicFont;
    m_Font->m_FontSize = 16;
    m_Font->m_FontNames.assign(1, NorvoStr("Arial"));
    m_Font->m_FontData = data;
    m_Font->m_Texture = m_Texture;
    m_Font->m_DefaultMaterial = m_Material;

    writer.MapObjectToRow(*m_ShaderStandIn, shaderRow);
    writer.SetObject(textureRow, *m_Texture);
    writer.SetObject(materialRow, *m_Material);
    writer.SetObject(fontRow, *m_Font);
    return true;
}
