#pragma once
// The materials one terrain draws its asset with: up to eight splat pass
// materials of four layers each (the first on the first-pass shader, the
// others on its add-pass shader, queued after it) and the base-map material
// for distant parts. Tells the splat database which per-layer values the
// materials read. Main thread.
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Utilities/dynamic_array.h"

class Shader;
class TerrainData;
namespace Norvo
{
    class Material;
}

class SplatMaterials
{
public:
    enum
    {
        kMaxPasses = 8,
        kBaseMapSlot = 8,
    };

    // defaultShaderNames: first-pass, add-pass and base-map shader names.
    SplatMaterials(const PPtr<TerrainData>& terrainData, const PPtr<Norvo::Material>& templateMaterial,
                   const char** defaultShaderNames, const ColorRGBA32& legacySpecular, float legacyShininess);
    ~SplatMaterials();
    SplatMaterials(const SplatMaterials&) = delete;
    SplatMaterials& operator=(const SplatMaterials&) = delete;

    void SetTerrainData(const PPtr<TerrainData>& terrainData);
    void SetTemplateMaterial(const PPtr<Norvo::Material>& templateMaterial, const char** defaultShaderNames);
    void SetSpecular(const ColorRGBA32& specular, float shininess);
    void UpdateMaterials();
    void DestroyMaterials();

    // The pass materials in order, up to the first empty slot.
    void GetMaterials(dynamic_array<Norvo::Material*>& out) const;
    Norvo::Material* GetSplatBaseMaterial() const { return m_Materials[kBaseMapSlot]; }
    bool HasSmoothness() const;
    bool HasMetallic() const;
    bool HasSpecular() const;

    Shader* GetSplatShader() const { return m_SplatShader; }
    Shader* GetAddPassShader() const { return m_AddPassShader; }
    Shader* GetBaseMapShader() const { return m_BaseMapShader; }

private:
    void LoadSplatShaders();
    void UpdateSplatMaterials(Norvo::Material* templateMaterial, bool applyLegacy);
    void UpdateBaseMapMaterials(Norvo::Material* templateMaterial, bool applyLegacy);
    void DestroyMaterial(int slot);

    PPtr<TerrainData> m_TerrainData;
    PPtr<Norvo::Material> m_TemplateMaterial;
    int m_TemplateCRC = -1;
    int m_TemplateShader = 0;
    const char** m_DefaultShaderNames;
    ColorRGBA32 m_LegacySpecular;
    float m_LegacyShininess;
    Shader* m_BaseMapShader = nullptr;
    Shader* m_SplatShader = nullptr;
    Shader* m_AddPassShader = nullptr;
    Norvo::Material* m_Materials[kMaxPasses + 1] = {};
};
