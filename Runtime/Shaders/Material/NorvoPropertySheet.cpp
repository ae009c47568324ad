/*
 * Moves values between a material's saved maps and a shader's run-time sheet. One direction copies
 * saved values into a sheet that already has the names; the other fills gaps in the maps from a
 * shader's defaults or from another saved sheet. Filling never overwrites, so what the user saved
 * wins over defaults.
 */
#include "Runtime/Shaders/Material/NorvoPropertySheet.h"

#include "Runtime/Graphics/Texture.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

// Names the sheet lacks are skipped but stay in the maps, so they apply again if a shader that
// declares them returns.
void NorvoPropertySheet::AssignDefinedPropertiesTo(ShaderPropertySheet& sheet) const
{
    for (const auto& entry : m_Floats)
        if (sheet.FindFloatPropertyIndex(entry.first) >= 0)
            sheet.SetFloat(entry.first, entry.second, false);
    for (const auto& entry : m_Colors)
        if (sheet.FindVectorPropertyIndex(entry.first) >= 0)
        {
            const ColorRGBAf& c = entry.second;
            sheet.SetVector(entry.first, Vector4f(c.r, c.g, c.b, c.a), false);
        }
    for (const auto& entry : m_TexEnvs)
        if (sheet.FindTexturePropertyIndex(entry.first) >= 0)
        {
            Texture* texture = entry.second.m_Texture;
            sheet.SetTextureWithPlacement(entry.first, texture, entry.second.m_Scale, entry.second.m_Offset);
        }
}

// Returns true if at least one entry was added. emplace leaves an existing key alone: a saved
// _Gloss of 0.7 stays when the default is 0.5.
bool NorvoPropertySheet::AddNewPrismalProps(const ShaderPropertySheet& defaults)
{
    bool added = false;
    for (int i = defaults.GetTypeBegin(ShaderPropertySheet::kFloat); i < defaults.GetTypeEnd(ShaderPropertySheet::kFloat); ++i)
        added |= m_Floats.emplace(defaults.GetPropertyName(i), defaults.GetFloatValueInsRGBSpace(i)).second;
    for (int i = defaults.GetTypeBegin(ShaderPropertySheet::kVector); i < defaults.GetTypeEnd(ShaderPropertySheet::kVector); ++i)
    {
        // Vectors that belong to a texture, such as _MainTex_ST, are saved with that texture
        // below.
        if (defaults.IsPropertyTextureAuxAtIndex(i))
            continue;
        // Read back in sRGB, since the maps hold unconverted colours; a linear value would be
        // converted twice on its way back.
        const Vector4f v = defaults.GetVectorValueInsRGBSpace(i);
        added |= m_Colors.emplace(defaults.GetPropertyName(i), ColorRGBAf(v.x, v.y, v.z, v.w)).second;
    }
    for (int i = defaults.GetTypeBegin(ShaderPropertySheet::kTexture); i < defaults.GetTypeEnd(ShaderPropertySheet::kTexture); ++i)
    {
        const FastPropertyName name = defaults.GetPropertyName(i);
        if (m_TexEnvs.count(name) != 0)
            continue;
        // Takes over the placement alone; the texture reference stays empty.
        NorvoTexEnv env;
        const ShaderPropertySheet::TextureProperty& record = defaults.GetTextureProperty(defaults.GetPropertyOffset(i));
        if (record.scaleOffsetValue >= 0)
        {
            // Placement is not a colour, so it is read without conversion.
            const Vector4f st = defaults.GetVectorValue(record.scaleOffsetValue);
            env.m_Scale = Vector2f(st.x, st.y);
            env.m_Offset = Vector2f(st.z, st.w);
        }
        m_TexEnvs.emplace(name, env);
        added = true;
    }
    return added;
}

// Map insert skips keys that exist, so this sheet's own values win over the other's.
void NorvoPropertySheet::AddNewSerializedProps(const NorvoPropertySheet& other)
{
    m_Floats.insert(other.m_Floats.begin(), other.m_Floats.end());
    m_Colors.insert(other.m_Colors.begin(), other.m_Colors.end());
    m_TexEnvs.insert(other.m_TexEnvs.begin(), other.m_TexEnvs.end());
}
