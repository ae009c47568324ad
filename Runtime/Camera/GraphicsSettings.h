#pragma once
// The global settings of the rendering paths: the shader of each built-in
// deferred path (or none, or the built-in one), the shaders always kept in a
// build, the variant collections warmed up at start and the platform shader
// flags. Loaded from the global settings and kept for the run; its class
// start-up and clean-up bring the render manager up and down. Slot 6.
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <cstdint>

class Shader;
class ShaderVariantCollection;
namespace Norvo
{
    class Material;
}

struct BuiltinShaderSettings
{
    // Only 0 matters to the player: it switches the built-in path off.
    enum BuiltinShaderMode : int32_t
    {
        kBuiltinShaderModeDisabled = 0,
        kBuiltinShaderModeBuiltin = 1,
        kBuiltinShaderModeCustom = 2,
    };

    DECLARE_SERIALIZE(BuiltinShaderSettings)

    // Makes the material on the shader, or moves an existing one to it, when
    // the shader's active sub-shader has enough passes; leaves it otherwise.
    void CreateMaterialIfNeeded(Norvo::Material** material, int minimumPasses) const;

    BuiltinShaderMode m_Mode = kBuiltinShaderModeBuiltin;
    PPtr<Shader> m_Shader;
};

struct PlatformShaderSettings
{
    DECLARE_SERIALIZE_NO_PPTR(PlatformShaderSettings)

    bool useScreenSpaceShadows = false;
};

class GraphicsSettings : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(GraphicsSettings, GlobalGameManager, 30)
    DECLARE_OBJECT_SERIALIZE()
public:
    enum BuiltinShaderType
    {
        kDeferredShading = 0,
        kDeferredReflections = 1,
        kLegacyDeferredLighting = 2,
    };
    typedef dynamic_array<PPtr<Shader> > ShaderArray;
    typedef dynamic_array<PPtr<ShaderVariantCollection> > ShaderVariantCollectionArray;

    GraphicsSettings(MemLabelId label, ObjectCreationMode mode);
    ~GraphicsSettings() override;

    static void InitializeClass();
    static void CleanupClass();

    // Nothing of these is needed in the player.
    void AwakeFromLoad(AwakeFromLoadMode mode) override { Super::AwakeFromLoad(mode); }
    void ThreadedCleanup() {}
    void SetDefaultShaderReferences() {}
    void SetDefaultAlwaysIncludedUIShaders() {}

    // Modes back to 1 and the screen-space shadows off; references stay.
    void SmartReset() override;

    // Types other than 1 and 2 answer the deferred shading setting.
    BuiltinShaderSettings& GetBuiltinShaderSettings(BuiltinShaderType type);
    const BuiltinShaderSettings& GetBuiltinShaderSettings(BuiltinShaderType type) const;

    bool IsAlwaysIncludedShader(PPtr<Shader> shader) const;
    const ShaderArray& GetAlwaysIncludedShaders() const { return m_AlwaysIncludedShaders; }
    ShaderArray& GetAlwaysIncludedShaders() { return m_AlwaysIncludedShaders; }
    ShaderVariantCollectionArray& GetPreloadedShaders() { return m_PreloadedShaders; }
    void WarmupPreloadedShaders();

    PlatformShaderSettings& GetShaderSettings() { return m_ShaderSettings; }
    const PlatformShaderSettings& GetShaderSettings() const { return m_ShaderSettings; }

private:
    BuiltinShaderSettings m_Deferred;
    BuiltinShaderSettings m_DeferredReflections;
    BuiltinShaderSettings m_LegacyDeferred;
    ShaderArray m_AlwaysIncludedShaders;
    ShaderVariantCollectionArray m_PreloadedShaders;
    PlatformShaderSettings m_ShaderSettings;
};

// The manager must exist for the first; the second is null without one.
GraphicsSettings& GetGraphicsSettings();
GraphicsSettings* GetGraphicsSettingsPtr();
// The slot's CreateMaterialIfNeeded on material when the manager exists;
// returns material either way.
Norvo::Material* RefreshBuiltinShaderMaterial(GraphicsSettings::BuiltinShaderType type, Norvo::Material*& material,
                                              int minimumPasses);

void RegisterClass_GraphicsSettings();
