// Reading and writing a material's values: setters update the saved entry
// that exists and the run-time sheet; getters read the run-time sheet.
#include "Runtime/Shaders/Material/Material.h"

#include "Runtime/Graphics/Texture.h"
#include "Runtime/Shaders/Shader.h"

namespace Norvo
{
    // The common path of the setters for the run-time side. The caller passes the write as a
    // function, which runs on the sheet of a record the material may change. updateHashes is false
    // where the value cannot feed render state, or where the caller updates the hashes itself.
    template<class Setter>
    void Material::SetRuntimeValue(FastPropertyName name, bool updateHashes, Setter setter)
    {
        // Build before writing: a build made afterwards starts from the shader and the saved
        // values and would lose a value that is not saved. Without a usable shader the sheet stays
        // unbuilt and the write still goes ahead.
        EnsurePropertiesBuilt();
        // Taken after the build and not kept by callers, since this may be a new record when
        // others still hold the old one.
        SharedMaterialData& data = WritableSharedData();
        data.Set(SharedMaterialData::kPassesDirty);
        setter(data.properties);
        if (updateHashes)
            UpdateHashesOnPropertyChange(name);
    }

    void Material::SetColor(FastPropertyName name, const ColorRGBAf& color)
    {
        // An existing entry is updated but none is added, so a name the shader never declared does
        // not reach the stored material.
        auto saved = m_SavedProperties.m_Colors.find(name);
        if (saved != m_SavedProperties.m_Colors.end())
            saved->second = color;
        SetRuntimeValue(name, true, [&](ShaderPropertySheet& sheet) {
            sheet.SetVector(name, Vector4f(color.r, color.g, color.b, color.a), false);
        });
    }

    void Material::SetColorIndexed(FastPropertyName name, int component, float value)
    {
        // Components count r, g, b, a from 0: component 2 with 0.5 changes the saved blue and
        // leaves the other three.
        auto saved = m_SavedProperties.m_Colors.find(name);
        if (saved != m_SavedProperties.m_Colors.end())
            (&saved->second.r)[component] = value;
        SetRuntimeValue(name, true, [&](ShaderPropertySheet& sheet) {
            sheet.SetVectorIndexed(name, component, value, Vector4f(0, 0, 0, 0), false);
        });
    }

    void Material::SetFloat(FastPropertyName name, float value)
    {
        auto saved = m_SavedProperties.m_Floats.find(name);
        if (saved != m_SavedProperties.m_Floats.end())
            saved->second = value;
        SetRuntimeValue(name, true, [&](ShaderPropertySheet& sheet) { sheet.SetFloat(name, value, false); });
    }

    // Matrices have no saved counterpart, so the value lasts until the sheet is rebuilt and must
    // then be set again.
    void Material::SetMatrix(FastPropertyName name, const Matrix4x4f& matrix)
    {
        SetRuntimeValue(name, true, [&](ShaderPropertySheet& sheet) { sheet.SetMatrix(name, matrix); });
    }

    // Saves the reference even when there is no parsed shader to build a sheet with; a later build
    // can then pick the texture up from the saved entry.
    void Material::SetTexture(FastPropertyName name, Texture* texture)
    {
        auto saved = m_SavedProperties.m_TexEnvs.find(name);
        if (saved != m_SavedProperties.m_TexEnvs.end())
            saved->second.m_Texture = PPtr<Texture>(texture);
        // Resolved without the default shader, so the run-time write is skipped when a fallback is
        // all there is.
        Shader* shader = ResolveShaderWithoutDefault();
        if (shader != nullptr && shader->GetShader() != nullptr)
            SetRuntimeValue(name, false, [&](ShaderPropertySheet& sheet) { sheet.SetTexture(name, texture); });
        // Called whether or not the sheet was written, which is why the write above passes false:
        // the hashes are then handled once.
        UpdateHashesOnPropertyChange(name);
    }

    void Material::SetTextureScaleAndOffset(FastPropertyName name, const Vector2f& scale, const Vector2f& offset)
    {
        auto saved = m_SavedProperties.m_TexEnvs.find(name);
        if (saved != m_SavedProperties.m_TexEnvs.end())
        {
            saved->second.m_Scale = scale;
            saved->second.m_Offset = offset;
        }
        SetRuntimeValue(name, true, [&](ShaderPropertySheet& sheet) { sheet.SetTextureScaleAndOffset(name, scale, offset); });
    }

    // Changes one of the four placement numbers and keeps the other three in both the saved entry
    // and the sheet.
    void Material::SetTextureScaleAndOffsetIndexed(FastPropertyName name, int component, float value)
    {
        auto saved = m_SavedProperties.m_TexEnvs.find(name);
        if (saved != m_SavedProperties.m_TexEnvs.end())
        {
            NorvoPropertySheet::NorvoTexEnv& env = saved->second;
            // The order matches the packed vector of the getter, scale in x and y, offset in z and
            // w: component 2 with 0.25 sets the x offset.
            float* parts[4] = {&env.m_Scale.x, &env.m_Scale.y, &env.m_Offset.x, &env.m_Offset.y};
            *parts[component & 3] = value;
        }
        SetRuntimeValue(name, true, [&](ShaderPropertySheet& sheet) { sheet.SetTextureScaleAndOffsetIndexed(name, component, value); });
    }

    // Buffers are neither saved nor part of render state, so this touches the sheet and the pass
    // flag alone.
    void Material::SetComputeBuffer(FastPropertyName name, ComputeBufferID buffer)
    {
        SetRuntimeValue(name, false, [&](ShaderPropertySheet& sheet) { sheet.SetComputeBuffer(name, buffer); });
    }

    // Reads the sheet, not the saved entry, so undeclared names set at run time are found too. The
    // result is converted back to sRGB: 0.5 set in linear space is held as about 0.214 and
    // returned as 0.5.
    ColorRGBAf Material::GetColor(FastPropertyName name)
    {
        const ShaderPropertySheet& sheet = GetProperties();
        const int index = sheet.FindVectorPropertyIndex(name);
        if (index < 0)
            return ColorRGBAf(0, 0, 0, 0);
        const Vector4f v = sheet.GetVectorValueInsRGBSpace(index);
        return ColorRGBAf(v.x, v.y, v.z, v.w);
    }

    float Material::GetFloat(FastPropertyName name)
    {
        const ShaderPropertySheet& sheet = GetProperties();
        const int index = sheet.FindFloatPropertyIndex(name);
        return index < 0 ? 0.0F : sheet.GetFloatValueInsRGBSpace(index);
    }

    // A missing matrix gives identity, not zeros, so multiplying by the result changes nothing.
    Matrix4x4f Material::GetMatrix(FastPropertyName name)
    {
        const ShaderPropertySheet& sheet = GetProperties();
        const int offset = sheet.FindMatrixOffset(name);
        return offset < 0 ? Matrix4x4f::CreateIdentity() : sheet.GetMatrixValue(offset);
    }

    Texture* Material::GetTexture(FastPropertyName name)
    {
        // Called for its effect, which is to have the sheet built; the result is not used.
        GetProperties();
        // The texture comes from the saved entry, so one set under an undeclared name is not
        // returned here. An ID of 0 means no texture and ends the search before the reference is
        // resolved.
        auto saved = m_SavedProperties.m_TexEnvs.find(name);
        if (saved == m_SavedProperties.m_TexEnvs.end() || saved->second.m_Texture.GetInstanceID() == 0)
            return nullptr;
        return saved->second.m_Texture;
    }

    // Looks in the sheet first, then in the saved entry, then falls back to scale 1 and offset 0.
    Vector4f Material::GetTextureScaleAndOffset(FastPropertyName name)
    {
        const ShaderPropertySheet& sheet = GetProperties();
        const int offset = sheet.FindTextureOffset(name);
        if (offset >= 0)
        {
            const ShaderPropertySheet::TextureProperty& record = sheet.GetTextureProperty(offset);
            // A negative index means that this texture has no placement vector in the sheet.
            return record.scaleOffsetValue >= 0 ? sheet.GetVectorValue(record.scaleOffsetValue) : Vector4f(1, 1, 0, 0);
        }
        // Reached when the sheet lacks the texture, for example when the saved entry stems from a
        // shader used earlier.
        auto saved = m_SavedProperties.m_TexEnvs.find(name);
        if (saved != m_SavedProperties.m_TexEnvs.end())
            return Vector4f(saved->second.m_Scale.x, saved->second.m_Scale.y, saved->second.m_Offset.x, saved->second.m_Offset.y);
        return Vector4f(1, 1, 0, 0);
    }

    bool Material::HasProperty(FastPropertyName name)
    {
        // Asks the sheet, so undeclared names set since the last build count, while saved entries
        // the present shader does not declare don't.
        return GetProperties().HasProperty(name);
    }
}
