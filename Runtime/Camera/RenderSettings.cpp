/*
 * Keeps a scene's fog, ambient, reflection, halo and flare values and turns them into the forms
 * that shaders, lights and reflection probes read. Most setters store a value and rerun just the
 * step that depends on it, while UpdateGlobalState runs the steps together. The ambient path ends
 * in m_FinalAmbientProbe, which is either a copy of m_AmbientProbe or built from the ambient
 * colours. Fog goes out as device vectors and as shader keywords, and each half is skipped when
 * its target does not exist. Lights take halo and flare values from a shared struct, which is
 * therefore published before they are set up.
 */
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/ActiveLightCulling.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Lighting/LightManager.h"
#include "Runtime/Camera/ReflectionProbes.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/GI/AmbientProbeBaker.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/CubemapTexture.h"
#include "Runtime/Graphics/GeneratedTextures.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Math/ColorSpaceConversion.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Serialize/AllowNameConversions.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include <algorithm>
#include <cmath>

namespace
{
    ProfilerInformation gCalculateAmbientProbeFromSkybox("RenderSettings.CalculateAmbientProbeFromSkybox", kGroupOther);

    // Fields the settings view shows in its simple form.
    const TransferMetaFlags kSimpleViewFlag = TransferMetaFlags(0x800);

    // Positions in the shared keyword set, not FogMode values: modes 1, 2 and 3 map to 20, 21 and
    // 22 in ApplyFogParams.
    enum
    {
        kKeywordFogLinear = 20,
        kKeywordFogExp = 21,
        kKeywordFogExp2 = 22,
    };

    const char* const kDefaultSpotCookieName = "Soft.psd";

    // Loaded from the built-in resources; null, quietly, when they do not
    // hold it (players without the resource file, tests).
    PPtr<Texture2D> LoadBuiltinSpotCookie()
    {
        // An instance ID alone does not prove that the texture exists, so the pointer is resolved
        // here and an ID that yields nothing is swapped for an empty PPtr.
        PPtr<Texture2D> cookie(GetBuiltinResourceManager().GetResourceInstanceID(Texture2D::kClassID, kDefaultSpotCookieName));
        return static_cast<Texture2D*>(cookie) != nullptr ? cookie : PPtr<Texture2D>();
    }

    // The name is made on the first call and reused afterwards, so no property name has to be
    // created during static initialisation.
    const Prismal::FastPropertyName& LightTextureB0Name()
    {
        static const Prismal::FastPropertyName name = Prismal::MakeFastPropertyName("_LightTextureB0");
        return name;
    }

    const Prismal::FastPropertyName& HaloFalloffName()
    {
        static const Prismal::FastPropertyName name = Prismal::MakeFastPropertyName("_HaloFalloff");
        return name;
    }

    // Alpha is scaled with the colour channels, so an intensity of 2 turns an alpha of 1 into 2.
    ColorRGBAf RenderSettingsScaled(const ColorRGBAf& c, float s) { return ColorRGBAf(c.r * s, c.g * s, c.b * s, c.a * s); }

    ColorRGBAf Difference(const ColorRGBAf& a, const ColorRGBAf& b)
    {
        return ColorRGBAf(a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a);
    }

    Vector4f ToVector(const ColorRGBAf& c) { return Vector4f(c.r, c.g, c.b, c.a); }

    // Null without a graphics device; callers test for it and skip their device part.
    BuiltinShaderParamValues* DeviceBuiltins()
    {
        GfxDevice* device = GetGfxDevicePtr();
        return device != nullptr ? &device->GetBuiltinParamValues() : nullptr;
    }

    // Compares the whole sh array and stops at the first coefficient that differs by more than the
    // tolerance.
    bool AnyCoefficientDiffers(const SphericalHarmonicsL2& a, const SphericalHarmonicsL2& b)
    {
        for (size_t i = 0; i < sizeof(a.sh) / sizeof(a.sh[0]); ++i)
            if (std::fabs(a.sh[i] - b.sh[i]) > 1e-5F)
                return true;
        return false;
    }

    // Calls the functor once for each light known to the light manager. Nodes are dereferenced
    // without a null check, so each list node must carry a light.
    template<class Each>
    void ForEachLight(Each each)
    {
        for (ListNode<Light>& node : GetLightManager().GetAllLights())
            each(*node.GetData());
    }
}

// constinit guarantees constant initialisation, so the slot can be used before dynamic
// initialisers have run.
constinit HookSlot<FindBrightestDirectionalLightFunc> gFindBrightestDirectionalLightHook;

RenderSettings::RenderSettings(MemLabelId label, ObjectCreationMode mode) : LevelGameManager(label, mode)
{
    // SetDefaultValues does not touch the two probes, so the constructor has to clear them itself.
    m_AmbientProbe.SetZero();
    m_FinalAmbientProbe.SetZero();
    // Objects may be made on the loading thread: the built-in cookie is
    // looked up by Reset only.
    SetDefaultValues();
}

// Changes stored values only; nothing reaches the device or the lights until UpdateGlobalState
// runs. The cookie is assigned last because SetDefaultValues clears it.
void RenderSettings::Reset()
{
    Super::Reset();
    SetDefaultValues();
    m_SpotCookie.SetInstanceID(GetBuiltinResourceManager().GetResourceInstanceID(Texture2D::kClassID, kDefaultSpotCookieName));
}

// Leaves the skybox material, the sun, the generated reflection and both probes as they are. The
// values chosen here already satisfy CheckConsistency, for example a fog end of 300 against a
// start of 0.
void RenderSettings::SetDefaultValues()
{
    m_Fog = false;
    m_FogColor = ColorRGBAf(0.5F, 0.5F, 0.5F, 1.0F);
    m_FogMode = kFogExp2;
    m_FogDensity = 0.01F;
    m_LinearFogStart = 0.0F;
    m_LinearFogEnd = 300.0F;
    m_AmbientSkyColor = ColorRGBAf(0.212F, 0.227F, 0.259F, 1.0F);
    m_AmbientEquatorColor = ColorRGBAf(0.114F, 0.125F, 0.133F, 1.0F);
    m_AmbientGroundColor = ColorRGBAf(0.047F, 0.043F, 0.035F, 1.0F);
    m_AmbientIntensity = 1.0F;
    m_AmbientMode = kAmbientSkybox;
    m_HaloStrength = 0.5F;
    m_FlareStrength = 1.0F;
    m_FlareFadeSpeed = 3.0F;
    m_HaloTexture = PPtr<Texture2D>();
    m_SpotCookie = PPtr<Texture2D>();
    m_DefaultReflectionMode = kDefaultReflectionSkybox;
    m_DefaultReflectionResolution = 128;
    m_ReflectionBounces = 1;
    m_ReflectionIntensity = 1.0F;
    m_CustomReflection = PPtr<Cubemap>();
}

void RenderSettings::InitializeClass()
{
    // Data saved under the first name is accepted for the second. Transfer still asks for
    // m_AmbientLight when it reads version 1 files, so this older spelling keeps working too.
    RegisterAllowNameConversion(GetClassStringStatic(), "m_Ambient", "m_AmbientLight");
    RegisterAllowNameConversion(GetClassStringStatic(), "m_AmbientSkyboxAmount", "m_AmbientIntensity");
    LightManager::InitializeClass();
    ReflectionProbes::InitializeClass();
    // CleanupClass must unregister this same function, so the two calls have to stay in step.
    GlobalCallbacks::Get().activeSceneChanged.Register(&RenderSettings::DidChangeActiveScene);
}

void RenderSettings::PostInitializeClass()
{
    // The object model starts before the device; the engine's graphics
    // start-up runs this again once the device exists.
    if (IsGfxDevice())
        builtintex::GenerateBuiltinTextures();
}

void RenderSettings::CleanupClass()
{
    // Unregistered first, so that a scene change can no longer run UpdateGlobalState once the
    // light and probe managers are cleaned up.
    GlobalCallbacks::Get().activeSceneChanged.Unregister(&RenderSettings::DidChangeActiveScene);
    LightManager::CleanupClass();
    ReflectionProbes::CleanupClass();
}

void RenderSettings::DidChangeActiveScene(NorvoScene*, NorvoScene*)
{
    if (RenderSettings* settings = GetRenderSettingsPtr())
        settings->UpdateGlobalState();
}

// The cast is unchecked, so callers must know that a settings manager is present; otherwise use
// GetRenderSettingsPtr, whose dynamic_cast gives null for a missing manager or one of another
// type.
RenderSettings& GetRenderSettings()
{
    return static_cast<RenderSettings&>(GetManagerFromContext(ManagerContext::kRenderSettings));
}

RenderSettings* GetRenderSettingsPtr()
{
    return dynamic_cast<RenderSettings*>(GetManagerPtrFromContext(ManagerContext::kRenderSettings));
}

void RenderSettings::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // The player's load runs no consistency pass: without it a stored fog
    // that ends before it starts, or a density above 1, reaches the shaders.
    CheckConsistency();
    // Settings that are not the context's manager stop here, so loading a further scene does not
    // overwrite the fog, ambient and reflection state in use.
    if (mode == kAwakeDefault && GetManagerPtrFromContext(ManagerContext::kRenderSettings) == this)
        UpdateGlobalState();
}

// Repairs stored values in place and pushes nothing, so a caller that needs the result in the
// shaders must apply it afterwards.
void RenderSettings::CheckConsistency()
{
    Super::CheckConsistency();
    m_FogDensity = std::clamp(m_FogDensity, 0.0F, 1.0F);
    m_HaloStrength = std::clamp(m_HaloStrength, 0.0F, 1.0F);
    if (m_DefaultReflectionResolution < 2)
        m_DefaultReflectionResolution = 2;
    // The start wins and the end moves: a start of 50 with an end of 20 gives an end of 50.01.
    if (m_LinearFogStart + 0.01F > m_LinearFogEnd)
        m_LinearFogEnd = m_LinearFogStart + 0.01F;
    m_ReflectionBounces = std::clamp(m_ReflectionBounces, 1, 5);
}

// Brings all shared rendering state in line with this object. It can be called repeatedly, and the
// parts whose device or pass context does not exist yet are skipped, so a later call can fill them
// in.
void RenderSettings::UpdateGlobalState()
{
    if (g_SharedPassContext.IsInitialized())
        g_SharedPassContext->properties.SetTexture(LightTextureB0Name(), builtintex::GetAttenuationTexture());
    // The constructor leaves the cookie null, so the lookup happens here. It is tried again on
    // each call for as long as no texture resolves.
    if (static_cast<Texture2D*>(m_SpotCookie) == nullptr)
        m_SpotCookie = LoadBuiltinSpotCookie();
    UpdateFinalAmbientProbe();
    ApplyFogParams();
    ApplyHaloTexture();
    PublishLightEffectSettings();
    // One walk handles both effects; calling SetupLightHalos and SetupLightFlares would publish
    // the values and visit the lights twice.
    ForEachLight([](Light& light) {
        light.SetupHalo();
        light.SetupFlare();
    });
    PushDefaultReflection();
}

// Bakes only in skybox mode with a material present. Otherwise the final probe is just rebuilt
// from the stored colours or the custom probe.
void RenderSettings::CalculateAmbientProbeFromSkybox()
{
    PROFILER_AUTO_OBJECT(gCalculateAmbientProbeFromSkybox, this);
    Norvo::Material* skybox = m_AmbientMode == kAmbientSkybox ? GetSkyboxMaterial() : nullptr;
    if (skybox == nullptr)
    {
        UpdateFinalAmbientProbe();
        return;
    }
    // A bake that could not render (batch mode, no render textures, no
    // device) leaves the probe the scene had rather than a black one.
    SphericalHarmonicsL2 probe;
    // probe has no usable content unless the bake succeeds, so it is read only then.
    // SetAmbientProbe also refreshes the final probe, but drops a result that matches the stored
    // one within its tolerance.
    if (AmbientProbeBaker::BakeAmbientProbe(skybox, probe, m_AmbientIntensity))
        SetAmbientProbe(probe);
}

void RenderSettings::UpdateFinalAmbientProbe()
{
    // Skybox mode without a material does not count as a skybox probe and falls through to the
    // flat colour case below.
    const bool skyboxProbe = m_AmbientMode == kAmbientSkybox && GetSkyboxMaterial() != nullptr;
    if (skyboxProbe || m_AmbientMode == kAmbientCustom)
    {
        // Copied without scaling: m_AmbientIntensity is passed to the baker instead, so in skybox
        // mode a new intensity shows only after the next bake.
        m_FinalAmbientProbe = m_AmbientProbe;
        return;
    }
    // Always linear, whatever the active colour space.
    const float intensity = m_AmbientIntensity;
    // The intensity is applied before the conversion. As the conversion is not linear, swapping
    // the two would change the brightness.
    const auto linear = [intensity](const ColorRGBAf& c) { return GammaToLinearSpace(RenderSettingsScaled(c, intensity)); };
    const ColorRGBAf sky = linear(m_AmbientSkyColor);
    ColorRGBAf ground = linear(m_AmbientGroundColor);
    ColorRGBAf ambient;
    // With one colour in all three places both differences below are zero, so the two directional
    // terms add nothing and the probe is uniform.
    if (m_AmbientMode == kAmbientSkybox || m_AmbientMode == kAmbientFlat)
        ambient = ground = sky;
    else
        ambient = linear(m_AmbientEquatorColor);
    // The Add calls accumulate, so the probe has to start from zero.
    m_FinalAmbientProbe.SetZero();
    m_FinalAmbientProbe.AddAmbientLight(ambient);
    // The base colour fills all directions, and the up and down lights add only what differs from
    // it. With sky 0.5, equator 0.2 and ground 0.1, the upper light gets 0.3 and the lower one
    // -0.1; negative values darken.
    m_FinalAmbientProbe.AddDirectionalLight(Vector3f(0.0F, 1.0F, 0.0F), Difference(sky, ambient));
    m_FinalAmbientProbe.AddDirectionalLight(Vector3f(0.0F, -1.0F, 0.0F), Difference(ground, ambient));
}

void RenderSettings::ApplyFogParams()
{
    // 0 means fog off, whatever mode is stored, and is not a FogMode value.
    const int mode = m_Fog ? int(m_FogMode) : 0;
    Prismal::g_GlobalFogMode = mode;
    if (BuiltinShaderParamValues* builtins = DeviceBuiltins())
    {
        if (mode == 0)
        {
            // Fog off is expressed as a range that starts far away, plus zero density and zero
            // parameters. The fog colour is still sent further down.
            builtins->SetVectorParam(kShaderVecNorvoFogStart, Vector4f(10000.0F, 10000.0F, 10000.0F, 10000.0F));
            builtins->SetVectorParam(kShaderVecNorvoFogEnd, Vector4f(20000.0F, 20000.0F, 20000.0F, 20000.0F));
            builtins->SetVectorParam(kShaderVecNorvoFogDensity, Vector4f(0.0F, 0.0F, 0.0F, 0.0F));
            builtins->SetVectorParam(kShaderVecNorvoFogParams, Vector4f(0.0F, 0.0F, 0.0F, 0.0F));
        }
        else
        {
            const float start = m_LinearFogStart, end = m_LinearFogEnd, density = m_FogDensity;
            builtins->SetVectorParam(kShaderVecNorvoFogStart, Vector4f(start, start, start, start));
            builtins->SetVectorParam(kShaderVecNorvoFogEnd, Vector4f(end, end, end, end));
            builtins->SetVectorParam(kShaderVecNorvoFogDensity, Vector4f(density, density, density, density));
            // z and w stay 0 for the exponential modes, which use x and y. With density 0.01, y is
            // 0.01442695, and 2^-(y * 100) is about 0.368, the same as e^-(0.01 * 100).
            float z = 0.0F, w = 0.0F;
            if (mode == kFogLinear)
            {
                // A range this small would blow the slope up: no fog gradient.
                const float r = std::fabs(end - start) > 0.0001F ? 1.0F / (end - start) : 0.0F;
                // Makes z * distance + w run from 1 at the start to 0 at the end. For 0 to 300, z
                // is -1/300 and w is 1, so a distance of 150 gives 0.5.
                z = -r;
                w = end * r;
            }
            // density / sqrt(ln 2) and density / ln 2, for exp2 and exp in base 2.
            builtins->SetVectorParam(kShaderVecNorvoFogParams, Vector4f(density * 1.2011224F, density * 1.442695F, z, w));
        }
        // The stored colour stays in gamma space and only the copy sent to the device is
        // converted.
        const ColorRGBAf color = GetActiveColorSpace() == kColorSpaceLinear ? GammaToLinearSpace(m_FogColor) : m_FogColor;
        builtins->SetVectorParam(kShaderVecNorvoFogColor, ToVector(color));
    }

    // The pass context is checked apart from the device, because either may exist without the
    // other.
    if (!g_SharedPassContext.IsInitialized())
        return;
    ShaderKeywordSet& keywords = g_SharedPassContext->keywords;
    // All three are cleared first so that at most one fog keyword is on; with mode 0 none is.
    keywords.Disable(kKeywordFogLinear);
    keywords.Disable(kKeywordFogExp);
    keywords.Disable(kKeywordFogExp2);
    if (mode == kFogLinear)
        keywords.Enable(kKeywordFogLinear);
    else if (mode == kFogExp)
        keywords.Enable(kKeywordFogExp);
    else if (mode == kFogExp2)
        keywords.Enable(kKeywordFogExp2);
}

void RenderSettings::ApplyHaloTexture()
{
    if (!g_SharedPassContext.IsInitialized())
        return;
    // Null when no halo texture is set or it cannot be resolved; the generated one then takes its
    // place.
    Texture2D* halo = m_HaloTexture;
    g_SharedPassContext->properties.SetTexture(HaloFalloffName(), halo != nullptr ? halo : builtintex::GetHaloTexture());
}

// Returns the scaled colour as stored, with no colour space conversion, unlike
// GetFFAmbientDeviceColor.
ColorRGBAf RenderSettings::GetFlatAmbientColor() const { return RenderSettingsScaled(m_AmbientSkyColor, m_AmbientIntensity); }

ColorRGBAf RenderSettings::GetFFAmbientDeviceColor() const
{
    ColorRGBAf c = RenderSettingsScaled(m_AmbientSkyColor, m_AmbientIntensity);
    if (GetActiveColorSpace() == kColorSpaceLinear)
        c = GammaToLinearSpace(c);
    // Halved after the conversion, since halving a gamma value first would give a different linear
    // result. In gamma space a sky red of 0.212 at intensity 1 comes out as 0.106.
    return RenderSettingsScaled(c, 0.5F);
}

// The ambient setters refresh only the final probe and do not call this, so the device vectors
// keep the colours of the last SetupAmbient call.
void RenderSettings::SetupAmbient() const
{
    BuiltinShaderParamValues* builtins = DeviceBuiltins();
    if (builtins == nullptr)
        return;
    builtins->SetVectorParam(kShaderVecGLStateLightmodelAmbient, ToVector(GetFFAmbientDeviceColor()));
    const bool linear = GetActiveColorSpace() == kColorSpaceLinear;
    const float intensity = m_AmbientIntensity;
    // Scales first and converts second, as UpdateFinalAmbientProbe does, but converts only when
    // the active colour space is linear.
    const auto deviceColor = [linear, intensity](const ColorRGBAf& c) {
        const ColorRGBAf scaled = RenderSettingsScaled(c, intensity);
        return ToVector(linear ? GammaToLinearSpace(scaled) : scaled);
    };
    builtins->SetVectorParam(kShaderVecNorvoAmbientSky, deviceColor(m_AmbientSkyColor));
    builtins->SetVectorParam(kShaderVecNorvoAmbientEquator, deviceColor(m_AmbientEquatorColor));
    builtins->SetVectorParam(kShaderVecNorvoAmbientGround, deviceColor(m_AmbientGroundColor));
}

// These getters resolve the stored reference to a raw pointer, so callers must be ready for null.
Texture2D* RenderSettings::GetDefaultSpotCookie() const { return m_SpotCookie; }
Cubemap* RenderSettings::GetCustomReflection() const { return m_CustomReflection; }
Cubemap* RenderSettings::GetGeneratedSkyboxReflection() const { return m_GeneratedSkyboxReflection; }
Norvo::Material* RenderSettings::GetSkyboxMaterial() const { return m_SkyboxMaterial; }

Light* RenderSettings::GetSun() const
{
    // An unset sun, or one whose light no longer resolves, falls through to the search.
    if (Light* sun = m_Sun)
        return sun;
    // The hook is read once into a local, so the function tested for null is the one that gets
    // called. Passing false keeps the search from being limited to realtime lights.
    const FindBrightestDirectionalLightFunc findBrightest = gFindBrightestDirectionalLightHook.Get();
    return findBrightest != nullptr ? findBrightest(false) : FindBrightestDirectionalLight(false);
}

float RenderSettings::CalcFogFactor(float distance) const
{
    if (!m_Fog)
        return 0.0F;
    return 1.0F - std::exp(-(m_FogDensity * m_FogDensity * distance * distance));
}

void RenderSettings::SetUseFog(bool fog)
{
    m_Fog = fog;
    ApplyFogParams();
}

void RenderSettings::SetUseFogNoDirty(bool fog)
{
    m_Fog = fog;
    ApplyFogParams();
}

void RenderSettings::SetFogMode(FogMode mode)
{
    m_FogMode = mode;
    ApplyFogParams();
}

void RenderSettings::SetFogColor(const ColorRGBAf& color)
{
    m_FogColor = color;
    ApplyFogParams();
}

void RenderSettings::SetFogDensity(float density)
{
    m_FogDensity = density;
    ApplyFogParams();
}

// No check against the end runs here, so start and end can be set in either order even if the
// range is briefly reversed.
void RenderSettings::SetLinearFogStart(float start)
{
    m_LinearFogStart = start;
    ApplyFogParams();
}

void RenderSettings::SetLinearFogEnd(float end)
{
    m_LinearFogEnd = end;
    ApplyFogParams();
}

void RenderSettings::SetAmbientSkyColor(const ColorRGBAf& color)
{
    m_AmbientSkyColor = color;
    UpdateFinalAmbientProbe();
}

// Visible only in the gradient mode: flat ambient uses the sky colour alone, and the probe modes
// ignore the colours.
void RenderSettings::SetAmbientEquatorColor(const ColorRGBAf& color)
{
    m_AmbientEquatorColor = color;
    UpdateFinalAmbientProbe();
}

void RenderSettings::SetAmbientGroundColor(const ColorRGBAf& color)
{
    m_AmbientGroundColor = color;
    UpdateFinalAmbientProbe();
}

void RenderSettings::SetAmbientMode(AmbientMode mode)
{
    m_AmbientMode = mode;
    UpdateFinalAmbientProbe();
}

void RenderSettings::SetAmbientIntensity(float intensity)
{
    m_AmbientIntensity = intensity;
    UpdateFinalAmbientProbe();
}

// With all three equal, the flat and gradient modes give the same uniform result.
void RenderSettings::SetAmbientLightOld(const ColorRGBAf& color)
{
    m_AmbientSkyColor = m_AmbientEquatorColor = m_AmbientGroundColor = color;
    UpdateFinalAmbientProbe();
}

void RenderSettings::SetAmbientProbe(const SphericalHarmonicsL2& probe)
{
    // The comparison is with the last stored probe, not the last one offered, so a slow drift is
    // taken over once its total passes the tolerance.
    if (!AnyCoefficientDiffers(probe, m_AmbientProbe))
        return;
    m_AmbientProbe = probe;
    UpdateFinalAmbientProbe();
}

// A usable material is only stored: the ambient and the reflection follow when
// CalculateAmbientProbeFromSkybox and SetGeneratedSkyboxReflection are called.
void RenderSettings::SetSkyboxMaterial(Norvo::Material* material)
{
    m_SkyboxMaterial = material;
    if (GetSkyboxMaterial() != nullptr)
        return;
    // Without a sky the reflection generated from it is stale.
    if (GetGeneratedSkyboxReflection() != nullptr)
        m_GeneratedSkyboxReflection = PPtr<Cubemap>();
    // In skybox mode this replaces the default reflection with an empty reference.
    PushDefaultReflection();
}

void RenderSettings::SetDefaultReflectionMode(DefaultReflectionMode mode)
{
    m_DefaultReflectionMode = mode;
    PushDefaultReflection();
}

void RenderSettings::SetCustomReflection(Cubemap* cubemap)
{
    // Pushed whatever the mode is; in skybox mode the push simply sends the generated reflection
    // again.
    m_CustomReflection = cubemap;
    PushDefaultReflection();
}

void RenderSettings::SetGeneratedSkyboxReflection(Cubemap* cubemap)
{
    m_GeneratedSkyboxReflection = cubemap;
    PushDefaultReflection();
}

void RenderSettings::SetReflectionIntensity(float intensity)
{
    // Written so that a NaN on either side counts as a change.
    if (!(intensity != m_ReflectionIntensity || std::isnan(intensity) || std::isnan(m_ReflectionIntensity)))
        return;
    m_ReflectionIntensity = intensity;
    PushDefaultReflection();
}

// CheckConsistency covers the whole object, so 0 becomes 1 and 9 becomes 5 here, and the stored
// fog and halo values may be adjusted as well.
void RenderSettings::SetReflectionBounces(int bounces)
{
    m_ReflectionBounces = bounces;
    CheckConsistency();
}

// Stored and raised to at least 2, but not pushed anywhere; readers pick it up through the getter.
void RenderSettings::SetDefaultReflectionResolution(int resolution)
{
    m_DefaultReflectionResolution = resolution;
    CheckConsistency();
}

void RenderSettings::SetHaloStrength(float strength)
{
    m_HaloStrength = strength;
    SetupLightHalos();
}

void RenderSettings::SetFlareStrength(float strength)
{
    m_FlareStrength = strength;
    SetupLightFlares();
}

void RenderSettings::SetFlareFadeSpeed(float speed)
{
    m_FlareFadeSpeed = speed;
    SetupLightFlares();
}

// Nothing needs pushing, since GetSun looks the light up on demand; null goes back to the
// automatic search.
void RenderSettings::SetSun(Light* light) { m_Sun = light; }

void RenderSettings::PushDefaultReflection()
{
    // Works with instance IDs, so choosing a texture does not require resolving either cubemap.
    const PPtr<Texture> texture = m_DefaultReflectionMode != kDefaultReflectionSkybox
                                      ? PPtr<Texture>(m_CustomReflection.GetInstanceID())
                                      : PPtr<Texture>(m_GeneratedSkyboxReflection.GetInstanceID());
    GetReflectionProbes().SetDefaultTexture(texture, m_ReflectionIntensity);
}

// Lights read the halo and flare values when they set themselves up.
void RenderSettings::PublishLightEffectSettings() const
{
    LightEffectSettings& effects = GetLightEffectSettings();
    effects.haloStrength = m_HaloStrength;
    effects.flareStrength = m_FlareStrength;
    effects.flareFadeSpeed = m_FlareFadeSpeed;
}

void RenderSettings::SetupLightHalos()
{
    // The lights read the shared values during SetupHalo, so publishing after the loop would leave
    // them with the old strength.
    PublishLightEffectSettings();
    ForEachLight([](Light& light) { light.SetupHalo(); });
}

void RenderSettings::SetupLightFlares()
{
    PublishLightEffectSettings();
    ForEachLight([](Light& light) { light.SetupFlare(); });
}

// The order of the calls is the layout of the binary data and the strings are the names used in
// files, so moving or renaming a field affects saved scenes.
template<class TransferFunction>
void RenderSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(6);
    transfer.Transfer(m_Fog, "m_Fog", kSimpleViewFlag);
    // Pads after the one-byte bool so that the next field starts on a four-byte boundary.
    transfer.Align();
    transfer.Transfer(m_FogColor, "m_FogColor", kSimpleViewFlag);
    // The enum has int32_t as its underlying type, so it is stored as a plain integer, with no
    // check that the value is a known mode.
    transfer.Transfer(reinterpret_cast<int32_t&>(m_FogMode), "m_FogMode", kSimpleViewFlag);
    transfer.Transfer(m_FogDensity, "m_FogDensity", kSimpleViewFlag);
    transfer.Transfer(m_LinearFogStart, "m_LinearFogStart", kSimpleViewFlag);
    transfer.Transfer(m_LinearFogEnd, "m_LinearFogEnd", kSimpleViewFlag);
    transfer.Transfer(m_AmbientSkyColor, "m_AmbientSkyColor");
    transfer.Transfer(m_AmbientEquatorColor, "m_AmbientEquatorColor");
    transfer.Transfer(m_AmbientGroundColor, "m_AmbientGroundColor");
    transfer.Transfer(m_AmbientIntensity, "m_AmbientIntensity");
    transfer.Transfer(reinterpret_cast<int32_t&>(m_AmbientMode), "m_AmbientMode");
    transfer.Align();
    transfer.Transfer(m_SkyboxMaterial, "m_SkyboxMaterial", kSimpleViewFlag);
    transfer.Transfer(m_HaloStrength, "m_HaloStrength");
    transfer.Transfer(m_FlareStrength, "m_FlareStrength");
    transfer.Transfer(m_FlareFadeSpeed, "m_FlareFadeSpeed");
    transfer.Transfer(m_HaloTexture, "m_HaloTexture");
    transfer.Transfer(m_SpotCookie, "m_SpotCookie");
    transfer.Transfer(reinterpret_cast<int32_t&>(m_DefaultReflectionMode), "m_DefaultReflectionMode");
    transfer.Transfer(m_DefaultReflectionResolution, "m_DefaultReflectionResolution");
    transfer.Transfer(m_ReflectionBounces, "m_ReflectionBounces");
    transfer.Transfer(m_ReflectionIntensity, "m_ReflectionIntensity");
    transfer.Transfer(m_CustomReflection, "m_CustomReflection", kSimpleViewFlag);
    // Only the source probe is stored; m_FinalAmbientProbe is left out because
    // UpdateFinalAmbientProbe derives it again.
    transfer.Transfer(m_AmbientProbe, "m_AmbientProbe");
    transfer.Transfer(m_GeneratedSkyboxReflection, "m_GeneratedSkyboxReflection", kSimpleViewFlag);
    transfer.Transfer(m_Sun, "m_Sun");

    // Older files: one ambient colour, the flat colour kept in the equator
    // slot, and intensities stored in linear space.
    if (transfer.IsVersionSmallerOrEqual(1))
    {
        // Starts from the sky colour so that the variable holds a defined value even if the file
        // has no such field.
        ColorRGBAf ambient = m_AmbientSkyColor;
        transfer.Transfer(ambient, "m_AmbientLight");
        m_AmbientSkyColor = m_AmbientEquatorColor = m_AmbientGroundColor = ambient;
        // The upgrade steps build on each other: a version 1 file passes through all three, and
        // the two below test the mode set here.
        m_AmbientMode = kAmbientFlat;
    }
    if (transfer.IsVersionSmallerOrEqual(4) && m_AmbientMode == kAmbientFlat)
        m_AmbientSkyColor = m_AmbientEquatorColor;
    if (transfer.IsVersionSmallerOrEqual(5))
    {
        // The gradient mode keeps its intensity unchanged. In the conversions 0 and 1 stay as they
        // are, while values between them rise.
        if (m_AmbientMode != kAmbientTrilight && GetActiveColorSpace() == kColorSpaceLinear)
            m_AmbientIntensity = LinearToGammaSpace(m_AmbientIntensity);
        m_ReflectionIntensity = LinearToGammaSpace(m_ReflectionIntensity);
    }
}

IMPLEMENT_OBJECT_SERIALIZE(RenderSettings)

void RenderSettings::RegisterClass()
{
    // The base class must have its type information before the derived class is registered, and
    // the check avoids registering it twice.
    if (Object::ClassIDToRTTI(LevelGameManager::kClassID) == nullptr)
        LevelGameManager::RegisterClass();
    RegisterObjectClass<RenderSettings>(kClassConcrete);
}

// Only hands the four class functions to the registry; the class itself is registered when
// RegisterClass is called.
void RegisterClass_RenderSettings()
{
    RegisterInitializeClassCallback(RenderSettings::kClassID, &RenderSettings::RegisterClass,
                                    &RenderSettings::InitializeClass, &RenderSettings::PostInitializeClass,
                                    &RenderSettings::CleanupClass);
}
