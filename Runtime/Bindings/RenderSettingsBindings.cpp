// The calls of NorvoEngine.RenderSettings (Graphics area): getters read the
// active scene's settings, setters go through the settings' own setters,
// which re-apply what depends on the value.
#include "Runtime/Bindings/GraphicsBindingsGroups.h"

#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Graphics/CubemapTexture.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Shaders/Material/Material.h"

using namespace bindings;

namespace
{
    // Puts the active settings back to their defaults and then makes those take effect, as one
    // script call. It works on the existing object, so references that scripts hold to the
    // settings stay good.
    void RenderSettings_CUSTOM_Reset()
    {
        // Each hand-written call here names itself and its line for the error that a worker thread
        // gets; the check precedes any access to the settings.
        CheckMainThread("Reset", GraphicsSite(__LINE__));
        // Fetched once, so that the reset and the awake step are sure to work on the same object.
        RenderSettings& settings = GetRenderSettings();
        settings.Reset();
        // Has to follow Reset: the awake step works from the values it finds, so in the other
        // order it would apply the old settings and leave the defaults stored but not acted on.
        settings.AwakeFromLoad(kAwakeDefault);
    }

    // Gives scripts the settings as an object, where the other calls read or write one value of
    // them or reset them.
    MonoObject* RenderSettings_CUSTOM_GetRenderSettings()
    {
        CheckMainThread("GetRenderSettings", GraphicsSite(__LINE__));
        // The address is taken from a reference, so the wrapper lookup is handed a real object and
        // no null case arises here.
        return Scripting::ScriptingWrapperFor(&GetRenderSettings());
    }

    // The script members are static, so no self arrives; the second template argument,
    // GetRenderSettings, supplies the object instead. It is called on each use and nothing is kept
    // between calls, so after the active scene changes the same rows work on the new settings.
    // Some names differ from the native ones: fogStartDistance is the linear fog start, and skybox
    // the skybox material. Since ambientLight and ambientSkyColor share one getter and one setter,
    // a colour written through either is read back through both. Colours and the ambient probe use
    // the INTERNAL_ names.
    const ICallEntry s_RenderSettings_Icalls[] = {
        NORVO_ICALL_OF_AT("NorvoEngine.RenderSettings::get_fog", kGraphicsUnit,
                          Get<&RenderSettings::GetUseFog, &GetRenderSettings>),
        NORVO_ICALL_OF_AT("NorvoEngine.RenderSettings::set_fog", kGraphicsUnit,
                          Set<&RenderSettings::SetUseFog, &GetRenderSettings>),
        NORVO_ICALL_OF_AT("NorvoEngine.RenderSettings::get_fogMode", kGraphicsUnit,
                          Get<&RenderSettings::GetFogMode, &GetRenderSettings>),
        NORVO_ICALL_OF_AT("NorvoEngine.RenderSettings::set_fogMode", kGraphicsUnit,
                          Set<&RenderSettings::SetFogMode, &GetRenderSettings>),
        NORVO_ICALL_OF_AT("NorvoEngine.RenderSettings::INTERNAL_get_fogColor", kGraphicsUnit,
                          Get<&RenderSettings::GetFogColor, &GetRenderSettings>),
        NORVO_ICALL_OF_AT("NorvoEngine.RenderSettings::INTERNAL_set_fogColor", kGraphicsUnit,
                          Set<&RenderSettings::SetFogColor, &GetRenderSettings>),
        NORVO_ICALL_OF_AT("NorvoEngine.RenderSettings::get_fogDensity", kGraphicsUnit,
                          Get<&RenderSettings::GetFogDensity, &GetRenderSettings>),
        NORVO_ICALL_OF_AT("NorvoEngine.RenderSettings::set_fogDensity", kGraphicsUnit,
                          Set<&RenderSettings::SetFogDensity, &GetRenderSettings>),
        NORVO_ICALL_OF_AT("NorvoEngine.RenderSettings::get_fogStartDistance", kGraphicsUnit,
                          Get<&RenderSettings::GetLinearFogStart, &GetRenderSettings>),
        NORVO_ICALL_OF_AT("NorvoEngine.RenderSettings::set_fogStartDistance", kGraphicsUnit,
                          Set<&RenderSettings::SetLinearFogStart, &GetRenderSettings>),
        NORVO_ICALL_OF_AT("NorvoEngine.RenderSettings::get_fogEndDistance", kGraphicsUnit,
                          Get<&RenderSettings::GetLinearFogEnd, &GetRenderSettings>),
        NORVO_ICALL_OF_AT("NorvoEngine.RenderSettings::set_fogEndDistance", kGraphicsUnit,
                          Set<&RenderSettings::SetLinearFogEnd, &GetRenderSettings>),
        NORVO_ICALL_OF_AT("NorvoEngine.RenderSettings::get_ambientMode", kGraphicsUnit,
                          Get<&RenderSettings::GetAmbientMode, &GetRenderSettings>),
        NORVO_ICALL_OF_AT("NorvoEngine.RenderSettings::set_ambientMode", kGraphicsUnit,
                          Set<&RenderSettings::SetAmbientMode, &GetRenderSettings>),
        NORVO_ICALL_OF_AT("NorvoEngine.RenderSettings::INTERNAL_get_ambientSkyColor", kGraphicsUnit,
                          Get<&RenderSettings::GetAmbientSkyColor, &GetRenderSettings>),
        NORVO_ICALL_OF_AT("NorvoEngine.RenderSettings::INTERNAL_set_ambientSkyColor", kGraphicsUnit,
                          Set<&RenderSettings::SetAmbientSkyColor, &GetRenderSettings>),
        NORVO_ICALL_OF_AT("NorvoEngine.RenderSettings::INTERNAL_get_ambientEquatorColor", kGraphicsUnit,
                          Get<&RenderSettings::GetAmbientEquatorColor, &GetRenderSettings>),
        NORVO_ICALL_OF_AT("NorvoEngine.RenderSettings::INTERNAL_set_ambientEquatorColor", kGraphicsUnit,
                          Set<&RenderSettings::SetAmbientEquatorColor, &GetRenderSettings>),
        NORVO_ICALL_OF_AT("NorvoEngine.RenderSettings::INTERNAL_get_ambientGroundColor", kGraphicsUnit,
                          Get<&RenderSettings::GetAmbientGroundColor, &GetRenderSettings>),
        NORVO_ICALL_OF_AT("NorvoEngine.RenderSettings::INTERNAL_set_ambientGroundColor", kGraphicsUnit,
                          Set<&RenderSettings::SetAmbientGroundColor, &GetRenderSettings>),
        // A second name for the sky colour.
        NORVO_ICALL_OF_AT("NorvoEngine.RenderSettings::INTERNAL_get_ambientLight", kGraphicsUnit,
                          Get<&RenderSettings::GetAmbientSkyColor, &GetRenderSettings>),
        NORVO_ICALL_OF_AT("NorvoEngine.RenderSettings::INTERNAL_set_ambientLight", kGraphicsUnit,
                          Set<&RenderSettings::SetAmbientSkyColor, &GetRenderSettings>),
        NORVO_ICALL_OF_AT("NorvoEngine.RenderSettings::get_ambientIntensity", kGraphicsUnit,
                          Get<&RenderSettings::GetAmbientIntensity, &GetRenderSettings>),
        NORVO_ICALL_OF_AT("NorvoEngine.RenderSettings::set_ambientIntensity", kGraphicsUnit,
                          Set<&RenderSettings::SetAmbientIntensity, &GetRenderSettings>),
        NORVO_ICALL_OF_AT("NorvoEngine.RenderSettings::INTERNAL_get_ambientProbe", kGraphicsUnit,
                          Get<&RenderSettings::GetAmbientProbe, &GetRenderSettings>),
        NORVO_ICALL_OF_AT("NorvoEngine.RenderSettings::INTERNAL_set_ambientProbe", kGraphicsUnit,
                          Set<&RenderSettings::SetAmbientProbe, &GetRenderSettings>),
        NORVO_ICALL_OF_AT("NorvoEngine.RenderSettings::get_reflectionIntensity", kGraphicsUnit,
                          Get<&RenderSettings::GetReflectionIntensity, &GetRenderSettings>),
        NORVO_ICALL_OF_AT("NorvoEngine.RenderSettings::set_reflectionIntensity", kGraphicsUnit,
                          Set<&RenderSettings::SetReflectionIntensity, &GetRenderSettings>),
        NORVO_ICALL_OF_AT("NorvoEngine.RenderSettings::get_reflectionBounces", kGraphicsUnit,
                          Get<&RenderSettings::GetReflectionBounces, &GetRenderSettings>),
        NORVO_ICALL_OF_AT("NorvoEngine.RenderSettings::set_reflectionBounces", kGraphicsUnit,
                          Set<&RenderSettings::SetReflectionBounces, &GetRenderSettings>),
        NORVO_ICALL_OF_AT("NorvoEngine.RenderSettings::get_haloStrength", kGraphicsUnit,
                          Get<&RenderSettings::GetHaloStrength, &GetRenderSettings>),
        NORVO_ICALL_OF_AT("NorvoEngine.RenderSettings::set_haloStrength", kGraphicsUnit,
                          Set<&RenderSettings::SetHaloStrength, &GetRenderSettings>),
        NORVO_ICALL_OF_AT("NorvoEngine.RenderSettings::get_flareStrength", kGraphicsUnit,
                          Get<&RenderSettings::GetFlareStrength, &GetRenderSettings>),
        NORVO_ICALL_OF_AT("NorvoEngine.RenderSettings::set_flareStrength", kGraphicsUnit,
                          Set<&RenderSettings::SetFlareStrength, &GetRenderSettings>),
        NORVO_ICALL_OF_AT("NorvoEngine.RenderSettings::get_flareFadeSpeed", kGraphicsUnit,
                          Get<&RenderSettings::GetFlareFadeSpeed, &GetRenderSettings>),
        NORVO_ICALL_OF_AT("NorvoEngine.RenderSettings::set_flareFadeSpeed", kGraphicsUnit,
                          Set<&RenderSettings::SetFlareFadeSpeed, &GetRenderSettings>),
        // A null or destroyed material clears the skybox.
        NORVO_ICALL_OF_AT("NorvoEngine.RenderSettings::get_skybox", kGraphicsUnit,
                          Get<&RenderSettings::GetSkyboxMaterial, &GetRenderSettings>),
        NORVO_ICALL_OF_AT("NorvoEngine.RenderSettings::set_skybox", kGraphicsUnit,
                          Set<&RenderSettings::SetSkyboxMaterial, &GetRenderSettings>),
        NORVO_ICALL_OF_AT("NorvoEngine.RenderSettings::get_defaultReflectionMode", kGraphicsUnit,
                          Get<&RenderSettings::GetDefaultReflectionMode, &GetRenderSettings>),
        NORVO_ICALL_OF_AT("NorvoEngine.RenderSettings::set_defaultReflectionMode", kGraphicsUnit,
                          Set<&RenderSettings::SetDefaultReflectionMode, &GetRenderSettings>),
        NORVO_ICALL_OF_AT("NorvoEngine.RenderSettings::get_defaultReflectionResolution", kGraphicsUnit,
                          Get<&RenderSettings::GetDefaultReflectionResolution, &GetRenderSettings>),
        NORVO_ICALL_OF_AT("NorvoEngine.RenderSettings::set_defaultReflectionResolution", kGraphicsUnit,
                          Set<&RenderSettings::SetDefaultReflectionResolution, &GetRenderSettings>),
        NORVO_ICALL_OF_AT("NorvoEngine.RenderSettings::get_customReflection", kGraphicsUnit,
                          Get<&RenderSettings::GetCustomReflection, &GetRenderSettings>),
        NORVO_ICALL_OF_AT("NorvoEngine.RenderSettings::set_customReflection", kGraphicsUnit,
                          Set<&RenderSettings::SetCustomReflection, &GetRenderSettings>),
        NORVO_ICALL("NorvoEngine.RenderSettings::Reset", RenderSettings_CUSTOM_Reset),
        NORVO_ICALL("NorvoEngine.RenderSettings::GetRenderSettings", RenderSettings_CUSTOM_GetRenderSettings),
    };
    // Twenty-two properties with a getter and a setter make 44, counting ambientLight as its own;
    // Reset and GetRenderSettings make 46. The build stops here when a row goes missing or is
    // added without raising the number.
    static_assert(sizeof(s_RenderSettings_Icalls) / sizeof(s_RenderSettings_Icalls[0]) == 46, "the render settings calls");
}

// Hands the table back instead of registering it, unlike the rect transform and reflection probe
// areas. The calls therefore become usable when the caller registers the group, not when this
// returns.
bindings::ICallGroup bindings::RenderSettingsICalls()
{
    // The table has static storage, so it is still there after this function returns, for as long
    // as the group is in use.
    return MakeICallGroup(s_RenderSettings_Icalls);
}
