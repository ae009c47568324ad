/*
 * Builds and refreshes the materials of one terrain from three inputs: the splat layers in the
 * terrain data, an optional template material, and legacy specular values that count when there is
 * no template. The constructor and the setters store their input and end in UpdateMaterials, which
 * compares the template's shader and CRC with those of the last run, then fills the pass slots and
 * after them the base-map slot. That order matters, because the base map and the flags sent to the
 * splat database depend on which properties the pass materials have.
 */
#include "Runtime/Terrain/SplatMaterials.h"

#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderNameRegistry.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Utilities/LogAssert.h"
#include <cmath>
#include <cstring>

namespace
{
    typedef Prismal::FastPropertyName Name;
    ProfilerInformation gUpdateMaterialsMarker("Terrain.UpdateMaterials", kGroupRender);
    // The tests compare this value, so a change here has to be made there too.
    const int kGeneratedHideFlags = 61;

    // Names are looked up once and kept, since the update code asks for them per pass and per
    // layer. An array index is the layer's place within its pass, 0 to 3: layer 6 uses index 2 of
    // pass 1.
    struct SplatNames
    {
        Name mainTex = Prismal::MakeFastPropertyName("_MainTex");
        Name control = Prismal::MakeFastPropertyName("_Control");
        Name splat[4] = {Prismal::MakeFastPropertyName("_Splat0"), Prismal::MakeFastPropertyName("_Splat1"),
                         Prismal::MakeFastPropertyName("_Splat2"), Prismal::MakeFastPropertyName("_Splat3")};
        Name normal[4] = {Prismal::MakeFastPropertyName("_Normal0"), Prismal::MakeFastPropertyName("_Normal1"),
                          Prismal::MakeFastPropertyName("_Normal2"), Prismal::MakeFastPropertyName("_Normal3")};
        Name specular[4] = {Prismal::MakeFastPropertyName("_Specular0"), Prismal::MakeFastPropertyName("_Specular1"),
                            Prismal::MakeFastPropertyName("_Specular2"), Prismal::MakeFastPropertyName("_Specular3")};
        Name metallic[4] = {Prismal::MakeFastPropertyName("_Metallic0"), Prismal::MakeFastPropertyName("_Metallic1"),
                            Prismal::MakeFastPropertyName("_Metallic2"), Prismal::MakeFastPropertyName("_Metallic3")};
        Name smoothness[4] = {Prismal::MakeFastPropertyName("_Smoothness0"), Prismal::MakeFastPropertyName("_Smoothness1"),
                              Prismal::MakeFastPropertyName("_Smoothness2"), Prismal::MakeFastPropertyName("_Smoothness3")};
        Name specColor = Prismal::MakeFastPropertyName("_SpecColor");
        Name shininess = Prismal::MakeFastPropertyName("_Shininess");
        Name specularTex = Prismal::MakeFastPropertyName("_SpecularTex");
        Name metallicTex = Prismal::MakeFastPropertyName("_MetallicTex");
    };

    // Built on the first call, so no property name is looked up during static initialisation.
    const SplatNames& Names()
    {
        static const SplatNames names;
        return names;
    }

    int NormalMapKeyword()
    {
        static const int keyword = keywords::Create("_TERRAIN_NORMAL_MAP");
        return keyword;
    }

    // Null covers both a name that is not found and a script mapper that does not exist.
    // LoadSplatShaders takes either as a sign to try its next source.
    Shader* FindShaderNamed(const char* name)
    {
        ScriptMapper* mapper = GetScriptMapperPtr();
        return mapper != nullptr && name != nullptr ? mapper->FindShader(name) : nullptr;
    }

    // Looks at pass slots 0 to 7 only. The base-map slot is left out, so the base map's own
    // properties cannot sway the answer. An empty slot is skipped and does not end the search.
    bool ContainsProperty(Norvo::Material* const* materials, Name name)
    {
        for (int slot = 0; slot < SplatMaterials::kMaxPasses; ++slot)
        {
            if (materials[slot] != nullptr && materials[slot]->HasProperty(name))
                return true;
        }
        return false;
    }

    void SetTextureIfPresent(Norvo::Material& material, Name name, Texture* texture)
    {
        if (material.HasProperty(name))
            material.SetTexture(name, texture);
    }

    // Maps bytes to the range 0 to 1: 255 becomes 1 and 127 becomes about 0.498.
    ColorRGBAf ByteColor(const ColorRGBA32& c)
    {
        return ColorRGBAf(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
    }
}

// defaultShaderNames is kept as a pointer and read again on later shader loads, so the array needs
// three entries and has to outlive this object. Null is allowed and skips the lookup by name.
SplatMaterials::SplatMaterials(const PPtr<TerrainData>& terrainData, const PPtr<Norvo::Material>& templateMaterial,
                               const char** defaultShaderNames, const ColorRGBA32& legacySpecular, float legacyShininess)
    : m_TerrainData(terrainData), m_TemplateMaterial(templateMaterial), m_DefaultShaderNames(defaultShaderNames),
      m_LegacySpecular(legacySpecular), m_LegacyShininess(legacyShininess)
{
    // Has to come before the update: without a template the shader ID is 0, the same as the
    // initial m_TemplateShader, so UpdateMaterials would not load the shaders itself.
    LoadSplatShaders();
    UpdateMaterials();
}

// The generated materials are owned and destroyed here; the shaders, the terrain data and the
// template are only referenced.
SplatMaterials::~SplatMaterials()
{
    m_BaseMapShader = m_SplatShader = m_AddPassShader = nullptr;
    m_TerrainData = PPtr<TerrainData>();
    m_TemplateMaterial = PPtr<Norvo::Material>();
    DestroyMaterials();
}

// Takes slots 0 to 8, the base map included. Clearing the pointer lets the update functions make a
// new material in the slot, and turns a second call into a no-op.
void SplatMaterials::DestroyMaterial(int slot)
{
    if (m_Materials[slot] != nullptr)
        DestroySingleObject(m_Materials[slot]);
    m_Materials[slot] = nullptr;
}

void SplatMaterials::DestroyMaterials()
{
    // The bound is inclusive, because the base map sits in the ninth entry, after the eight
    // passes.
    for (int slot = 0; slot <= kBaseMapSlot; ++slot)
        DestroyMaterial(slot);
    // With these values the next update counts as a change: a null template yields CRC 0, which
    // differs from -1, and a template with a shader yields an ID other than 0.
    m_TemplateCRC = -1;
    m_TemplateShader = 0;
}

void SplatMaterials::SetTerrainData(const PPtr<TerrainData>& terrainData)
{
    if (terrainData == m_TerrainData)
        return;
    // The pass materials are kept and only get other textures and layer values. Passes the new
    // data has no alpha map for are destroyed by the update.
    m_TerrainData = terrainData;
    UpdateMaterials();
}

void SplatMaterials::SetTemplateMaterial(const PPtr<Norvo::Material>& templateMaterial, const char** defaultShaderNames)
{
    // The name arrays are compared by address, not by text, so callers should pass the same static
    // array for the same choice.
    if (templateMaterial == m_TemplateMaterial && defaultShaderNames == m_DefaultShaderNames)
        return;
    m_TemplateMaterial = templateMaterial;
    m_DefaultShaderNames = defaultShaderNames;
    // Materials are created on a given shader, so another template or name set needs new ones. The
    // shaders are loaded here because a null template would not make UpdateMaterials reload them.
    DestroyMaterials();
    LoadSplatShaders();
    UpdateMaterials();
}

void SplatMaterials::SetSpecular(const ColorRGBA32& specular, float shininess)
{
    if (specular == m_LegacySpecular && shininess == m_LegacyShininess)
        return;
    m_LegacySpecular = specular;
    m_LegacyShininess = shininess;
    // While a template is set, the update does not write these values; they stay stored for the
    // time when there is none.
    UpdateMaterials();
}

// Fills the three shader roles. The first-pass shader comes from the template, else from default
// name 0. The other two come from that shader's dependencies, else from default names 1 and 2. A
// custom shader can thus bring its own add-pass and base-map shaders.
void SplatMaterials::LoadSplatShaders()
{
    m_SplatShader = nullptr;
    // A template with no shader assigned is treated like no template, so the default name still
    // gets its turn.
    if (Norvo::Material* templateMaterial = m_TemplateMaterial)
        m_SplatShader = templateMaterial->GetShaderPPtr().IsNull() ? nullptr : templateMaterial->GetShader();
    if (m_SplatShader == nullptr && m_DefaultShaderNames != nullptr)
        m_SplatShader = FindShaderNamed(m_DefaultShaderNames[0]);
    // Reads the first-pass shader, so m_SplatShader has to be settled before this point.
    m_AddPassShader = m_SplatShader != nullptr ? m_SplatShader->GetDependency("AddPassShader") : nullptr;
    m_BaseMapShader = m_SplatShader != nullptr ? m_SplatShader->GetDependency("BaseMapShader") : nullptr;
    if (m_AddPassShader == nullptr && m_DefaultShaderNames != nullptr)
        m_AddPassShader = FindShaderNamed(m_DefaultShaderNames[1]);
    if (m_BaseMapShader == nullptr && m_DefaultShaderNames != nullptr)
        m_BaseMapShader = FindShaderNamed(m_DefaultShaderNames[2]);

    // Set as soon as one role needs the substitute, even if Diffuse is then found, so up to three
    // empty roles give one message. If Diffuse is not found either, the role stays null, and the
    // update functions check for that.
    bool neededFallback = false;
    for (Shader** role : {&m_BaseMapShader, &m_SplatShader, &m_AddPassShader})
    {
        if (*role != nullptr)
            continue;
        *role = FindShaderNamed("Diffuse");
        neededFallback = true;
    }
    if (neededFallback)
        ErrorString("Unable to find shaders used for the terrain engine. Please include Nature/Terrain/Diffuse shader in Graphics settings.");
}

// Can be called again at any time. Textures and layer values are written on each call; only the
// copy from the template depends on whether the template changed. That copy would otherwise be
// repeated on each Terrain::FlushDirty.
void SplatMaterials::UpdateMaterials()
{
    PROFILER_AUTO(gUpdateMaterialsMarker);
    Norvo::Material* templateMaterial = m_TemplateMaterial;
    const int crc = templateMaterial != nullptr ? int(templateMaterial->ComputeCRC()) : 0;
    const int shader = templateMaterial != nullptr ? templateMaterial->GetShaderPPtr().GetInstanceID() : 0;
    bool changed;
    // Materials made on the old shader are of no use once the template has another one. The first
    // run with a template also comes through here, since m_TemplateShader starts at 0.
    if (shader != m_TemplateShader)
    {
        DestroyMaterials();
        LoadSplatShaders();
        changed = true;
    }
    else
    {
        // Same shader, so only edited properties matter. They show up as a new CRC, and the
        // existing materials are updated in place.
        changed = crc != m_TemplateCRC;
    }
    // Null tells the two functions below to leave the copied properties as they are.
    Norvo::Material* copyFrom = changed ? templateMaterial : nullptr;
    UpdateSplatMaterials(copyFrom, templateMaterial == nullptr);
    UpdateBaseMapMaterials(copyFrom, templateMaterial == nullptr);
    // Asked only after the passes are built: a pass created or destroyed above can change the
    // answer.
    if (TerrainData* data = m_TerrainData)
    {
        data->GetSplatDatabase().SetMaterialRequiresSmoothness(ContainsProperty(m_Materials, Names().smoothness[0]));
        data->GetSplatDatabase().SetMaterialRequiresMetallic(ContainsProperty(m_Materials, Names().metallic[0]));
    }
    // Stored last, because DestroyMaterials above resets both fields.
    m_TemplateCRC = crc;
    m_TemplateShader = shader;
}

// Walks the pass slots, destroying those beyond the needed count and creating or refilling the
// others. templateMaterial is null when nothing has to be copied again, which does not mean that
// the terrain has no template; applyLegacy tells that.
void SplatMaterials::UpdateSplatMaterials(Norvo::Material* templateMaterial, bool applyLegacy)
{
    const SplatNames& names = Names();
    TerrainData* data = m_TerrainData;
    // At least one pass, so a terrain without alpha maps still has a material. Five layers need
    // two alpha maps and so two passes; the loop stops at eight passes, or 32 layers.
    const int passes = data != nullptr ? std::max(1, data->GetSplatDatabase().GetAlphaTextureCount()) : 1;
    for (int c = 0; c < kMaxPasses; ++c)
    {
        // Going from three alpha maps to one empties slots 1 and 2, so GetMaterials then ends
        // after slot 0.
        if (c >= passes)
        {
            DestroyMaterial(c);
            continue;
        }
        bool created = false;
        if (m_Materials[c] == nullptr)
        {
            created = true;
            Shader* shader = c == 0 ? m_SplatShader : m_AddPassShader;
            // No material is made on a missing shader: the pass is left out
            // and so are the passes after it.
            if (shader == nullptr)
                break;
            m_Materials[c] = Norvo::Material::CreateMaterial(*shader, kGeneratedHideFlags, false);
            if (m_Materials[c] == nullptr)
                break;
            // Adding the index makes the passes draw in order: if the shader's queue were 2000,
            // pass 2 would get 2002.
            m_Materials[c]->SetCustomRenderQueue(m_Materials[c]->GetActualRenderQueue() + c);
        }
        Norvo::Material& material = *m_Materials[c];
        // A pass made after the template last changed (more alpha maps, or
        // other data) still starts from the template.
        Norvo::Material* copyFrom = templateMaterial != nullptr ? templateMaterial
                                                                : (created ? static_cast<Norvo::Material*>(m_TemplateMaterial) : nullptr);
        if (copyFrom != nullptr)
        {
            // The copy may bring the template's queue along, which would put the passes on one and
            // the same queue. The pass's own value is saved and put back.
            const int queue = material.GetCustomRenderQueue();
            material.CopyPropertiesFromMaterial(*copyFrom);
            material.SetCustomRenderQueue(queue);
        }
        // Without data the pass stays alive but lets go of its textures, so it does not hold on to
        // those of the previous terrain data.
        if (data == nullptr)
        {
            SetTextureIfPresent(material, names.mainTex, nullptr);
            SetTextureIfPresent(material, names.control, nullptr);
            for (int k = 0; k < 4; ++k)
            {
                SetTextureIfPresent(material, names.splat[k], nullptr);
                SetTextureIfPresent(material, names.normal[k], nullptr);
            }
        }
        else
        {
            SplatDatabase& splat = data->GetSplatDatabase();
            const Vector3f size = data->GetHeightmap().GetSize();
            if (material.HasProperty(names.mainTex))
                material.SetTexture(names.mainTex, splat.GetBasemap());
            // With no alpha maps at all, pass 0 exists but has no control texture to take.
            if (material.HasProperty(names.control))
                material.SetTexture(names.control, c < splat.GetAlphaTextureCount() ? splat.GetAlphaTexture(c) : nullptr);
            // The set is edited locally and written back after the layer loop. The keyword is
            // switched off first, so it disappears when the last normal map is removed; a single
            // layer with a normal map switches it on for the whole pass.
            ShaderKeywordSet keywords = material.GetShaderKeywordSet();
            keywords.Disable(NormalMapKeyword());
            for (int k = 0; k < 4; ++k)
            {
                // Pass 1 starts at layer 4, so its k = 2 is layer 6.
                const int layerIndex = 4 * c + k;
                const bool hasSplat = material.HasProperty(names.splat[k]);
                const bool hasNormal = material.HasProperty(names.normal[k]);
                const bool hasSpecular = material.HasProperty(names.specular[k]);
                const bool hasMetallic = material.HasProperty(names.metallic[k]);
                const bool hasSmoothness = material.HasProperty(names.smoothness[k]);
                if (layerIndex < splat.GetDepth())
                {
                    const SplatPrototype& layer = splat.GetSplatPrototypes()[layerIndex];
                    Texture2D* texture = layer.texture;
                    if (hasSplat)
                    {
                        // Number of tiles across the terrain. With a size of 60 by 30 and tiles of
                        // 15 by 15 the scale is (4, 2). The y of the tile size belongs to the
                        // terrain's z axis.
                        const Vector2f scale(size.x / layer.tileSize.x, size.z / layer.tileSize.y);
                        // Works out as the offset in tiles: an offset of 3 on a width of 60 at
                        // scale 4 gives 3 / 60 * 4 = 0.2, the same as 3 / 15.
                        const Vector2f offset(layer.tileOffset.x / size.x * scale.x, layer.tileOffset.y / size.z * scale.y);
                        material.SetTexture(names.splat[k], texture);
                        material.SetTextureScaleAndOffset(names.splat[k], scale, offset);
                    }
                    if (hasNormal)
                    {
                        Texture2D* normalMap = layer.normalMap;
                        material.SetTexture(names.normal[k], normalMap);
                        if (normalMap != nullptr)
                            keywords.Enable(NormalMapKeyword());
                    }
                    // x, y and z hold the specular colour and w the metallic value; the colour's
                    // alpha is written as 0.
                    const Vector4f& sm = layer.specularMetallic;
                    if (hasSpecular)
                        material.SetColor(names.specular[k], ColorRGBAf(sm.x, sm.y, sm.z, 0.0f));
                    if (hasMetallic)
                        material.SetFloat(names.metallic[k], sm.w);
                    if (hasSmoothness)
                    {
                        // A texture whose format has alpha sets the property to 1 in place of the
                        // layer's own number. A data format of none is judged as ARGB32. Without a
                        // texture the layer's value is used.
                        const bool alpha = texture != nullptr &&
                                           HasAlphaTextureFormat(texture->GetDataFormat() == kTexFormatNone ? kTexFormatARGB32 : texture->GetDataFormat());
                        material.SetFloat(names.smoothness[k], alpha ? 1.0f : layer.smoothness);
                    }
                }
                else
                {
                    // The material is reused between updates, so a place whose layer was removed
                    // still carries the old values. After going from six layers to five, k = 1 of
                    // pass 1 is cleared here.
                    if (hasSplat)
                        material.SetTexture(names.splat[k], nullptr);
                    if (hasNormal)
                        material.SetTexture(names.normal[k], nullptr);
                    if (hasSpecular)
                        material.SetColor(names.specular[k], ColorRGBAf(0, 0, 0, 0));
                    if (hasMetallic)
                        material.SetFloat(names.metallic[k], 0.0f);
                }
            }
            material.SetShaderKeywords(keywords);
        }
        // Only without a template: otherwise these would overwrite the specular colour and
        // shininess copied from it.
        if (applyLegacy)
        {
            if (material.HasProperty(names.specColor))
                material.SetColor(names.specColor, ByteColor(m_LegacySpecular));
            if (material.HasProperty(names.shininess))
                material.SetFloat(names.shininess, m_LegacyShininess);
        }
    }
}

// Has to run after UpdateSplatMaterials, since it reads the pass materials to choose its second
// texture.
void SplatMaterials::UpdateBaseMapMaterials(Norvo::Material* templateMaterial, bool applyLegacy)
{
    const SplatNames& names = Names();
    TerrainData* data = m_TerrainData;
    // A base map shows the terrain data's baked textures, so without data, or without a shader,
    // the slot is emptied and GetSplatBaseMaterial returns null.
    if (data == nullptr || m_BaseMapShader == nullptr)
    {
        DestroyMaterial(kBaseMapSlot);
        return;
    }
    if (m_Materials[kBaseMapSlot] == nullptr)
    {
        m_Materials[kBaseMapSlot] = Norvo::Material::CreateMaterial(*m_BaseMapShader, kGeneratedHideFlags, false);
        if (m_Materials[kBaseMapSlot] == nullptr)
            return;
    }
    Norvo::Material& material = *m_Materials[kBaseMapSlot];
    // One baked map serves both uses. It goes into the metallic slot if a pass has _Metallic0,
    // else into the specular slot.
    const Name mapName = ContainsProperty(m_Materials, names.metallic[0]) ? names.metallicTex : names.specularTex;
    if (templateMaterial != nullptr)
    {
        material.CopyPropertiesFromMaterial(*templateMaterial);
        // Adds entries for the two textures set below, which a template meant for the splat passes
        // need not have.
        NorvoPropertySheet::TexEnvMap& texEnvs = material.GetWritableSavedProperties().m_TexEnvs;
        texEnvs.emplace(names.mainTex, NorvoPropertySheet::NorvoTexEnv());
        texEnvs.emplace(mapName, NorvoPropertySheet::NorvoTexEnv());
    }
    SplatDatabase& splat = data->GetSplatDatabase();
    // Set after the copy, so the terrain's own maps replace whatever textures the template
    // brought.
    material.SetTexture(names.mainTex, splat.GetBasemap());
    material.SetTexture(mapName, splat.GetSpecularMetallicMap());
    if (applyLegacy)
    {
        if (material.HasProperty(names.specColor))
            material.SetColor(names.specColor, ByteColor(m_LegacySpecular));
        if (material.HasProperty(names.shininess))
            material.SetFloat(names.shininess, m_LegacyShininess);
    }
}

// Appends to out without clearing it. The pointers stay owned here and last until the next update
// or destroy call that drops the slot.
void SplatMaterials::GetMaterials(dynamic_array<Norvo::Material*>& out) const
{
    for (int slot = 0; slot < kMaxPasses && m_Materials[slot] != nullptr; ++slot)
        out.push_back(m_Materials[slot]);
}

bool SplatMaterials::HasSmoothness() const
{
    return ContainsProperty(m_Materials, Names().smoothness[0]);
}

bool SplatMaterials::HasMetallic() const
{
    return ContainsProperty(m_Materials, Names().metallic[0]);
}

bool SplatMaterials::HasSpecular() const
{
    return ContainsProperty(m_Materials, Names().specular[0]);
}
