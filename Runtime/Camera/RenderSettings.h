#pragma once
// One scene's environment lighting: fog, ambient light and the final ambient
// probe every object without light probes uses, the skybox material, halo and
// flare strengths, the default spot cookie and halo texture, the default
// reflection and the sun. The active scene's settings push their state to the
// device's built-in vectors, the shared pass context, the lights and the
// reflection-probe manager when the scene becomes active; each setter
// re-applies what depends on it.
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Core/Hook.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/SphericalHarmonics.h"
#include <cstdint>

class Cubemap;
class Light;
class Texture2D;
class NorvoScene;
namespace Norvo
{
    class Material;
}

enum FogMode : int32_t
{
    kFogLinear = 1,
    kFogExp = 2,
    kFogExp2 = 3,
};

class RenderSettings : public LevelGameManager
{
    DECLARE_OBJECT_CLASS(RenderSettings, LevelGameManager, 104)
    DECLARE_OBJECT_SERIALIZE()
public:
    // Any other value (2 included) behaves as the gradient.
    enum AmbientMode : int32_t
    {
        kAmbientSkybox = 0,
        kAmbientTrilight = 1,
        kAmbientFlat = 3,
        kAmbientCustom = 4,
    };
    // Every non-zero value counts as custom.
    enum DefaultReflectionMode : int32_t
    {
        kDefaultReflectionSkybox = 0,
        kDefaultReflectionCustom = 1,
    };
    enum LightsUpdateType : int32_t
    {
        kLightsUpdateAll = 0,
        kLightsUpdateHalo = 1,
        kLightsUpdateFlare = 2,
    };

    RenderSettings(MemLabelId label, ObjectCreationMode mode);
    ~RenderSettings() override { ThreadedCleanup(); }
    void ThreadedCleanup() {}

    static void InitializeClass();
    static void PostInitializeClass();
    static void CleanupClass();
    // Applies the settings then in the manager context; the scenes are not used.
    static void DidChangeActiveScene(NorvoScene* previous, NorvoScene* next);

    // Only mode 0 on the manager of the context applies anything: a loaded
    // scene's settings wait for the active-scene change.
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;

    void UpdateGlobalState();
    void UpdateFinalAmbientProbe();
    // Re-bakes the ambient probe from the skybox material when the ambient
    // comes from the sky; a failed bake stores the zero probe.
    void CalculateAmbientProbeFromSkybox();
    void ApplyFogParams();
    void ApplyHaloTexture();
    void SetupAmbient() const;

    ColorRGBAf GetFlatAmbientColor() const;
    ColorRGBAf GetFFAmbientDeviceColor() const;
    const SphericalHarmonicsL2& GetFinalAmbientProbe() const { return m_FinalAmbientProbe; }
    const SphericalHarmonicsL2& GetAmbientProbe() const { return m_AmbientProbe; }
    Texture2D* GetDefaultSpotCookie() const;
    Cubemap* GetCustomReflection() const;
    Cubemap* GetGeneratedSkyboxReflection() const;
    Norvo::Material* GetSkyboxMaterial() const;
    Light* GetSun() const;
    // Exponential-squared fog amount at a distance, whatever the fog mode;
    // lens flares fade by it.
    float CalcFogFactor(float distance) const;

    bool GetUseFog() const { return m_Fog; }
    FogMode GetFogMode() const { return m_FogMode; }
    const ColorRGBAf& GetFogColor() const { return m_FogColor; }
    float GetFogDensity() const { return m_FogDensity; }
    float GetLinearFogStart() const { return m_LinearFogStart; }
    float GetLinearFogEnd() const { return m_LinearFogEnd; }
    AmbientMode GetAmbientMode() const { return m_AmbientMode; }
    const ColorRGBAf& GetAmbientSkyColor() const { return m_AmbientSkyColor; }
    const ColorRGBAf& GetAmbientEquatorColor() const { return m_AmbientEquatorColor; }
    const ColorRGBAf& GetAmbientGroundColor() const { return m_AmbientGroundColor; }
    float GetAmbientIntensity() const { return m_AmbientIntensity; }
    float GetHaloStrength() const { return m_HaloStrength; }
    float GetFlareStrength() const { return m_FlareStrength; }
    float GetFlareFadeSpeed() const { return m_FlareFadeSpeed; }
    DefaultReflectionMode GetDefaultReflectionMode() const { return m_DefaultReflectionMode; }
    int GetDefaultReflectionResolution() const { return m_DefaultReflectionResolution; }
    int GetReflectionBounces() const { return m_ReflectionBounces; }
    float GetReflectionIntensity() const { return m_ReflectionIntensity; }

    // No clamping; each re-applies the fog state.
    void SetUseFog(bool fog);
    // The render loop's switch around forward objects of the deferred path.
    void SetUseFogNoDirty(bool fog);
    void SetFogMode(FogMode mode);
    void SetFogColor(const ColorRGBAf& color);
    void SetFogDensity(float density);
    void SetLinearFogStart(float start);
    void SetLinearFogEnd(float end);

    void SetAmbientSkyColor(const ColorRGBAf& color);
    void SetAmbientEquatorColor(const ColorRGBAf& color);
    void SetAmbientGroundColor(const ColorRGBAf& color);
    void SetAmbientMode(AmbientMode mode);
    void SetAmbientIntensity(float intensity);
    // All three colours.
    void SetAmbientLightOld(const ColorRGBAf& color);
    // Ignored unless some coefficient moves by more than 1e-5.
    void SetAmbientProbe(const SphericalHarmonicsL2& probe);

    void SetSkyboxMaterial(Norvo::Material* material);
    void SetDefaultReflectionMode(DefaultReflectionMode mode);
    void SetCustomReflection(Cubemap* cubemap);
    void SetGeneratedSkyboxReflection(Cubemap* cubemap);
    // Pushes only a changed value (NaN always counts as changed).
    void SetReflectionIntensity(float intensity);
    void SetReflectionBounces(int bounces);
    void SetDefaultReflectionResolution(int resolution);

    void SetHaloStrength(float strength);
    void SetFlareStrength(float strength);
    void SetFlareFadeSpeed(float speed);

    void SetSun(Light* light);

private:
    // The defaults of every field Reset sets, the spot cookie null.
    void SetDefaultValues();
    void PushDefaultReflection();
    void SetupLightHalos();
    void SetupLightFlares();
    void PublishLightEffectSettings() const;

    bool m_Fog;
    ColorRGBAf m_FogColor;
    FogMode m_FogMode;
    float m_FogDensity;
    float m_LinearFogStart;
    float m_LinearFogEnd;
    ColorRGBAf m_AmbientSkyColor;
    ColorRGBAf m_AmbientEquatorColor;
    ColorRGBAf m_AmbientGroundColor;
    float m_AmbientIntensity;
    AmbientMode m_AmbientMode;
    PPtr<Norvo::Material> m_SkyboxMaterial;
    float m_HaloStrength;
    float m_FlareStrength;
    float m_FlareFadeSpeed;
    PPtr<Texture2D> m_HaloTexture;
    PPtr<Texture2D> m_SpotCookie;
    DefaultReflectionMode m_DefaultReflectionMode;
    int32_t m_DefaultReflectionResolution;
    int32_t m_ReflectionBounces;
    float m_ReflectionIntensity;
    PPtr<Cubemap> m_CustomReflection;
    SphericalHarmonicsL2 m_AmbientProbe;
    PPtr<Cubemap> m_GeneratedSkyboxReflection;
    PPtr<Light> m_Sun;

    SphericalHarmonicsL2 m_FinalAmbientProbe;
};

// The active scene's settings (manager context slot 24); the pointer form is
// null without one.
RenderSettings& GetRenderSettings();
RenderSettings* GetRenderSettingsPtr();

// The sun when none is set: the brightest directional light of the
// active-light culling, unless a test installs a finder of its own (null
// restores the default).
typedef Light* (*FindBrightestDirectionalLightFunc)(bool realtimeOnly);
extern HookSlot<FindBrightestDirectionalLightFunc> gFindBrightestDirectionalLightHook;

void RegisterClass_RenderSettings();
