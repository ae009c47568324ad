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
    void RenderSettings_CUSTOM_Reset()
    {
        CheckMainThread("Reset", GraphicsSite(__LINE__));
        RenderSettings& settings = GetRenderSettings();
        settings.Reset();
        settings.AwakeFromLoad(kAwakeDefault);
    }

    MonoObject* RenderSettings_CUSTOM_GetRenderSettings()
    {
        CheckMainThread("GetRenderSettings", GraphicsSite(__LINE__));
        return Scripting::ScriptingWrapperFor(&GetRenderSettings());
    }

    template<auto Getter>
    using RenderSettingsGet = Get<Getter, &GetRenderSettings>;
    template<auto Setter>
    using RenderSettingsSet = Set<Setter, &GetRenderSettings>;

#define RENDER_SETTINGS_ROW(member, call)                                                                              \
    NORVO_ICALL_OF_AT("NorvoEngine.RenderSettings::" member, NORVO_BINDINGS_UNIT("Graphics"), call)
#define RENDER_SETTINGS_PAIR(get, set, Name, Getter, Setter)                                                           \
    RENDER_SETTINGS_ROW(get #Name, RenderSettingsGet<&RenderSettings::Getter>),                                        \
        RENDER_SETTINGS_ROW(set #Name, RenderSettingsSet<&RenderSettings::Setter>)
#define RENDER_SETTINGS_PROPERTY(Name, Getter, Setter) RENDER_SETTINGS_PAIR("get_", "set_", Name, Getter, Setter)
#define RENDER_SETTINGS_BY_REFERENCE(Name, Getter, Setter)                                                             \
    RENDER_SETTINGS_PAIR("INTERNAL_get_", "INTERNAL_set_", Name, Getter, Setter)

    const ICallEntry s_RenderSettings_Icalls[] = {
        RENDER_SETTINGS_PROPERTY(fog, GetUseFog, SetUseFog),
        RENDER_SETTINGS_PROPERTY(fogMode, GetFogMode, SetFogMode),
        RENDER_SETTINGS_BY_REFERENCE(fogColor, GetFogColor, SetFogColor),
        RENDER_SETTINGS_PROPERTY(fogDensity, GetFogDensity, SetFogDensity),
        RENDER_SETTINGS_PROPERTY(fogStartDistance, GetLinearFogStart, SetLinearFogStart),
        RENDER_SETTINGS_PROPERTY(fogEndDistance, GetLinearFogEnd, SetLinearFogEnd),
        RENDER_SETTINGS_PROPERTY(ambientMode, GetAmbientMode, SetAmbientMode),
        RENDER_SETTINGS_BY_REFERENCE(ambientSkyColor, GetAmbientSkyColor, SetAmbientSkyColor),
        RENDER_SETTINGS_BY_REFERENCE(ambientEquatorColor, GetAmbientEquatorColor, SetAmbientEquatorColor),
        RENDER_SETTINGS_BY_REFERENCE(ambientGroundColor, GetAmbientGroundColor, SetAmbientGroundColor),
        // A second name for the sky colour.
        RENDER_SETTINGS_BY_REFERENCE(ambientLight, GetAmbientSkyColor, SetAmbientSkyColor),
        RENDER_SETTINGS_PROPERTY(ambientIntensity, GetAmbientIntensity, SetAmbientIntensity),
        RENDER_SETTINGS_BY_REFERENCE(ambientProbe, GetAmbientProbe, SetAmbientProbe),
        RENDER_SETTINGS_PROPERTY(reflectionIntensity, GetReflectionIntensity, SetReflectionIntensity),
        RENDER_SETTINGS_PROPERTY(reflectionBounces, GetReflectionBounces, SetReflectionBounces),
        RENDER_SETTINGS_PROPERTY(haloStrength, GetHaloStrength, SetHaloStrength),
        RENDER_SETTINGS_PROPERTY(flareStrength, GetFlareStrength, SetFlareStrength),
        RENDER_SETTINGS_PROPERTY(flareFadeSpeed, GetFlareFadeSpeed, SetFlareFadeSpeed),
        // A null or destroyed material clears the skybox.
        RENDER_SETTINGS_PROPERTY(skybox, GetSkyboxMaterial, SetSkyboxMaterial),
        RENDER_SETTINGS_PROPERTY(defaultReflectionMode, GetDefaultReflectionMode, SetDefaultReflectionMode),
        RENDER_SETTINGS_PROPERTY(defaultReflectionResolution, GetDefaultReflectionResolution,
                                 SetDefaultReflectionResolution),
        RENDER_SETTINGS_PROPERTY(customReflection, GetCustomReflection, SetCustomReflection),
        NORVO_ICALL("NorvoEngine.RenderSettings::Reset", RenderSettings_CUSTOM_Reset),
        NORVO_ICALL("NorvoEngine.RenderSettings::GetRenderSettings", RenderSettings_CUSTOM_GetRenderSettings),
    };
#undef RENDER_SETTINGS_BY_REFERENCE
#undef RENDER_SETTINGS_PROPERTY
#undef RENDER_SETTINGS_PAIR
#undef RENDER_SETTINGS_ROW
    static_assert(sizeof(s_RenderSettings_Icalls) / sizeof(s_RenderSettings_Icalls[0]) == 46, "the render settings calls");
}

bindings::ICallGroup bindings::RenderSettingsICalls()
{
    return MakeICallGroup(s_RenderSettings_Icalls);
}
