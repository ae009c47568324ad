// The shared run-time record of a material: copy on write, building the
// run-time sheet, keywords, hashes and the CRC.
#include "Runtime/Shaders/Material/Material.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderImpl/IntShader.h"
#include "Runtime/Shaders/ShaderImpl/Pass.h"
#include "Runtime/Shaders/ShaderImpl/ShaderState.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Utilities/CRC.h"
#include <algorithm>

// The base is made fresh instead of copied, so the new record starts with its own reference count
// and not the other's.
SharedMaterialData::SharedMaterialData(const SharedMaterialData& other)
    : ThreadSharedObject(), properties(kMemMaterial, other.properties), shaderKeywordSet(other.shaderKeywordSet),
      shadowCasterHash(other.shadowCasterHash), stateKeyHash(other.stateKeyHash), flags(other.flags)
{
    SetShader(other.GetShader());
}

// With a destroying delete the language does not run the destructor first, so it is called here,
// before the memory goes back under the label it was allocated with.
void SharedMaterialData::operator delete(SharedMaterialData* data, std::destroying_delete_t)
{
    data->~SharedMaterialData();
    free_alloc_internal(data, kMemMaterial);
}

namespace Norvo
{
    // Creates the record on first use, so callers in this class can use the result without a null
    // test.
    SharedMaterialData* Material::GetSharedMaterialData()
    {
        if (m_SharedMaterialData == nullptr)
            m_SharedMaterialData = NORVO_NEW(SharedMaterialData, kMemMaterial)();
        return m_SharedMaterialData;
    }

    // Gives the material a private record before a write. With a count of 2, this material and one
    // outside holder, the holder keeps the old record at 1 and the material goes on with a copy.
    // Pointers to the old record taken earlier no longer show the material's values.
    void Material::UnshareMaterialData()
    {
        if (m_SharedMaterialData == nullptr || m_SharedMaterialData->GetRefCount() == 1)
            return;
        // Copied before the release, since giving up the reference first could let the source be
        // destroyed.
        SharedMaterialData* copy = NORVO_NEW(SharedMaterialData, kMemMaterial)(*m_SharedMaterialData);
        m_SharedMaterialData->Release();
        m_SharedMaterialData = copy;
    }

    // Writes to values, keywords or hashes go through here, so that a holder of an acquired record
    // does not see them change. Fetch the reference again after handing out the record, as the
    // next write may move to a copy.
    SharedMaterialData& Material::WritableSharedData()
    {
        UnshareMaterialData();
        return *GetSharedMaterialData();
    }

    void Material::ReleaseCachesIfPassesDirty()
    {
        if (m_SharedMaterialData == nullptr || !m_SharedMaterialData->Has(SharedMaterialData::kPassesDirty))
            return;
        ReleaseAllCachedPasses();
        WritableSharedData().Clear(SharedMaterialData::kPassesDirty);
    }

    // The order matters: UpdateHashes leaves both hashes at zero while the properties are not
    // built. A build that runs here has already updated them and cleared the flag, so they are not
    // computed twice.
    void Material::PrepareForDrawing()
    {
        EnsurePropertiesBuilt();
        if (GetSharedMaterialData()->Has(SharedMaterialData::kHashesDirty))
            UpdateHashes();
        ReleaseCachesIfPassesDirty();
    }

    // The caller receives one reference and has to release it. While it is held, the material's
    // next write makes a copy and leaves this record as it was.
    SharedMaterialData* Material::AcquireSharedMaterialData()
    {
        PrepareForDrawing();
        SharedMaterialData* data = GetSharedMaterialData();
        data->AddRef();
        // A successful build sets the shader, so it can still be null here after a failed one.
        if (data->GetShader() == nullptr)
            data->SetShader(ResolveShaderWithoutDefault());
        return data;
    }

    const ShaderPropertySheet& Material::GetProperties()
    {
        EnsurePropertiesBuilt();
        return GetSharedMaterialData()->properties;
    }

    // Marks the passes dirty before the caller writes, so the next PrepareForDrawing drops the
    // recorded lists. The hashes are not marked here; UpdateHashesOnPropertyChange does that for
    // the names that matter.
    ShaderPropertySheet& Material::GetWritableProperties()
    {
        EnsurePropertiesBuilt();
        WritableSharedData().Set(SharedMaterialData::kPassesDirty);
        return WritableSharedData().properties;
    }

    void Material::ReleaseAllMaterialsPropertySheets()
    {
        dynamic_array<Object*> materials(kMemTempAlloc);
        Object::FindObjectsOfType(kClassID, materials);
        for (Object* object : materials)
            static_cast<Material*>(object)->ClearProperties();
    }

    void Material::InvalidateStateHashesOnMaterialsWithShader(const Shader* shader)
    {
        if (shader == nullptr)
            return;
        dynamic_array<Object*> materials(kMemTempAlloc);
        Object::FindObjectsOfType(kClassID, materials);
        for (Object* object : materials)
        {
            Material* material = static_cast<Material*>(object);
            // Matches the assigned shader by ID, so a material merely drawn with the default
            // shader is left alone. One without a record has no hashes to refresh.
            if (material->m_Shader.GetInstanceID() == shader->GetInstanceID() && material->m_SharedMaterialData != nullptr)
                material->WritableSharedData().Set(SharedMaterialData::kHashesDirty);
        }
    }

    // Drops the run-time values but not the saved ones, from which the next use builds the sheet
    // again. Clearing the failure mark lets that build run even if the last one failed.
    void Material::ClearProperties()
    {
        SharedMaterialData& data = WritableSharedData();
        data.properties.Clear(false);
        data.Clear(SharedMaterialData::kPropertiesBuilt);
        data.Set(SharedMaterialData::kPassesDirty);
        m_BuildFailed = false;
    }

    // Goes from the stored text to the set; StoreKeywordSet goes the other way.
    void Material::BuildShaderKeywordSet()
    {
        keywords::StringToKeywordSet(m_ShaderKeywords, WritableSharedData().shaderKeywordSet);
    }

    void Material::EnsurePropertiesBuilt()
    {
        if (GetSharedMaterialData()->Has(SharedMaterialData::kPropertiesBuilt))
            return;
        // A failed build is not repeated until the shader or the availability generation changes.
        // After a failure at generation 7, calls return at once until it reaches 8, which spares a
        // shader look-up on each call.
        if (m_BuildFailed && m_FailedBuildShaderID == m_Shader.GetInstanceID() &&
            m_FailedBuildGeneration == Shader::GetAvailabilityGeneration())
            return;
        BuildProperties();
    }

    void Material::BuildProperties()
    {
        // Taken before the look-up: a shader the look-up itself loads counts as a change.
        const uint32_t generation = Shader::GetAvailabilityGeneration();
        Shader* shader = ResolveShaderWithDefault();
        if (shader == nullptr || shader->GetShader() == nullptr)
        {
            m_BuildFailed = true;
            m_FailedBuildShaderID = m_Shader.GetInstanceID();
            m_FailedBuildGeneration = generation;
            return;
        }
        m_BuildFailed = false;
        const ShaderPropertySheet* defaults = shader->GetShader()->GetDefaultProperties();
        SharedMaterialData& data = WritableSharedData();
        if (defaults != nullptr)
        {
            // Defaults go in first and saved values on top: with a default of 0.5 and a saved 0.9,
            // the sheet ends up with 0.9.
            data.properties.CopyFrom(*defaults);
            m_SavedProperties.AddNewPrismalProps(*defaults);
        }
        else
        {
            data.properties.Clear(true);
        }
        m_SavedProperties.AssignDefinedPropertiesTo(data.properties);
        data.SetShader(shader);
        // Set before UpdateHashes, which would otherwise return early with both hashes at zero.
        data.Set(SharedMaterialData::kPropertiesBuilt);
        UpdateHashes();
    }

    // Hashes -------------------------------------------------------------------

    void Material::UpdateHashes()
    {
        SharedMaterialData& data = WritableSharedData();
        // The flag and both hashes are reset before the early return, so a material without a
        // shader or a built sheet has zeros and not stale values. A later build calls this again.
        data.Clear(SharedMaterialData::kHashesDirty);
        data.shadowCasterHash = 0;
        data.stateKeyHash = 0;
        Shader* shader = ResolveShaderWithoutDefault();
        if (shader == nullptr || !data.Has(SharedMaterialData::kPropertiesBuilt))
            return;
        // Global values enter the hashes too, so a hash does not depend on the material alone.
        const ShaderPropertySheet* globals = &g_SharedPassContext->properties;
        if (Prismal::Pass* caster = shader->GetShadowCasterPass())
            data.shadowCasterHash = caster->ComputePassValuesHash(data.shaderKeywordSet, &data.properties, globals, shader);
        if (Prismal::IntShader* runtime = shader->GetShader())
        {
            data.stateKeyHash = Prismal::ComputeStateBlockValuesHash(runtime->GetStatePropertyNames(), &data.properties, globals);
            // The blocks for this key are made now, ahead of the ApplyPass call that is given the
            // same key.
            runtime->CreateStateBlocksForKey(data.stateKeyHash, &data.properties, globals);
        }
    }

    void Material::UpdateHashesOnPropertyChange(FastPropertyName name)
    {
        // Marks the hashes and leaves the work to PrepareForDrawing, so ten changes before a draw
        // cost one update. An unbuilt sheet needs no mark, because building it computes the
        // hashes.
        Shader* shader = ResolveShaderWithoutDefault();
        if (shader == nullptr || !GetSharedMaterialData()->Has(SharedMaterialData::kPropertiesBuilt))
            return;
        SharedMaterialData& data = WritableSharedData();
        data.SetShader(shader);
        if (Prismal::Pass* caster = shader->GetShadowCasterPass())
            if (caster->GetPropertyNames().Contains(name.index))
            {
                data.Set(SharedMaterialData::kHashesDirty);
                // One flag covers both hashes, so the state names need no search once it is set.
                return;
            }
        if (Prismal::IntShader* runtime = shader->GetShader())
        {
            const dynamic_array<FastPropertyName>& names = runtime->GetStatePropertyNames();
            if (std::find(names.begin(), names.end(), name) != names.end())
                data.Set(SharedMaterialData::kHashesDirty);
        }
    }

    // Covers the shader ID, the keywords and the saved properties, not the run-time sheet. The
    // order of the feeds is part of the result, so reordering them changes the value.
    uint32_t Material::ComputeCRC()
    {
        uint32_t crc = CRCBegin();
        const int shaderID = m_Shader.GetInstanceID();
        crc = CRCFeed(crc, &shaderID, sizeof(shaderID));
        const ShaderKeywordSet& set = GetSharedMaterialData()->shaderKeywordSet;
        crc = CRCFeed(crc, &set, sizeof(set));
        // Each texture feeds 4 + 8 + 8 + 4 = 24 bytes: name index, scale, offset and texture ID. A
        // float below feeds 8 bytes and a colour 20.
        for (const auto& entry : m_SavedProperties.m_TexEnvs)
        {
            const int textureID = entry.second.m_Texture.GetInstanceID();
            crc = CRCFeed(crc, &entry.first.index, 4);
            crc = CRCFeed(crc, &entry.second.m_Scale, 8);
            crc = CRCFeed(crc, &entry.second.m_Offset, 8);
            crc = CRCFeed(crc, &textureID, 4);
        }
        for (const auto& entry : m_SavedProperties.m_Floats)
        {
            crc = CRCFeed(crc, &entry.first.index, 4);
            crc = CRCFeed(crc, &entry.second, 4);
        }
        for (const auto& entry : m_SavedProperties.m_Colors)
        {
            crc = CRCFeed(crc, &entry.first.index, 4);
            crc = CRCFeed(crc, &entry.second, 16);
        }
        return CRCDone(crc);
    }

    // Keywords -----------------------------------------------------------------

    void Material::StoreKeywordSet(const ShaderKeywordSet& set)
    {
        SharedMaterialData& data = WritableSharedData();
        // Set and text change together so that they keep naming the same keywords. The hashes are
        // marked because the shadow caster's depends on the set. Recorded lists can stay, as each
        // is found by its own keyword set.
        data.shaderKeywordSet = set;
        keywords::KeywordSetToString(set, m_ShaderKeywords);
        data.Set(SharedMaterialData::kHashesDirty);
    }

    void Material::SetShaderKeywords(const ShaderKeywordSet& set)
    {
        // An equal set returns early and leaves the hashes valid.
        if (WritableSharedData().shaderKeywordSet == set)
            return;
        StoreKeywordSet(set);
    }

    // The text is parsed first and the stored text is written from the resulting set, so what is
    // kept may differ in form from what was passed.
    void Material::SetShaderKeywords(const NorvoStr& text)
    {
        ShaderKeywordSet set;
        keywords::StringToKeywordSet(text, set);
        SetShaderKeywords(set);
    }

    void Material::EnableKeyword(const std::string& name)
    {
        // Works on a copy, so the record stays unchanged if the name gets no index or the keyword
        // is already on.
        ShaderKeywordSet set = WritableSharedData().shaderKeywordSet;
        const int index = keywords::Create(name.c_str());
        if (index < 0 || set.IsEnabled(index))
            return;
        set.Enable(index);
        StoreKeywordSet(set);
    }

    void Material::DisableKeyword(const std::string& name)
    {
        ShaderKeywordSet set = WritableSharedData().shaderKeywordSet;
        const int index = keywords::Create(name.c_str());
        // A keyword that is already off changes nothing, so the hashes are not marked.
        if (index < 0 || !set.IsEnabled(index))
            return;
        set.Disable(index);
        StoreKeywordSet(set);
    }

    bool Material::IsKeywordEnabled(const char* name)
    {
        const int index = keywords::Create(name);
        return GetSharedMaterialData()->shaderKeywordSet.IsEnabled(index);
    }

    void Material::GetShaderKeywordNames(std::vector<std::string>& out)
    {
        keywords::KeywordSetToKeywordNames(GetSharedMaterialData()->shaderKeywordSet, out);
    }

    // Replaces the whole set and does not add to it: keywords missing from the names are turned
    // off.
    void Material::SetShaderKeywordNames(const std::vector<std::string>& names)
    {
        NorvoStr text;
        keywords::KeywordNamesToString(names, text);
        SetShaderKeywords(text);
    }
}
