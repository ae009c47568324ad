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
    // A scalar property: the getter reads through the settings' getter, the
    // setter calls the named setter with the value as the settings take it.
#define RENDER_SETTINGS_SCALAR(Name, Type, Getter, Setter, Native)                        \
    Type RenderSettings_Get_##Name()                                                      \
    {                                                                                     \
        CheckMainThread("get_" #Name, GraphicsSite(__LINE__));                            \
        return static_cast<Type>(GetRenderSettings().Getter());                                        \
    }                                                                                     \
    void RenderSettings_Set_##Name(Type value)                                            \
    {                                                                                     \
        CheckMainThread("set_" #Name, GraphicsSite(__LINE__));                            \
        GetRenderSettings().Setter(Native(value));                                        \
    }

    // A colour property passed by reference.
#define RENDER_SETTINGS_COLOR(Name, Getter, Setter)                                       \
    void RenderSettings_Get_##Name(ColorRGBAf* value)                                     \
    {                                                                                     \
        CheckMainThread("INTERNAL_get_" #Name, GraphicsSite(__LINE__));                   \
        *value = GetRenderSettings().Getter();                                            \
    }                                                                                     \
    void RenderSettings_Set_##Name(const ColorRGBAf* value)                               \
    {                                                                                     \
        CheckMainThread("INTERNAL_set_" #Name, GraphicsSite(__LINE__));                   \
        GetRenderSettings().Setter(*value);                                               \
    }

    bool RenderSettingsFlag(unsigned char value) { return value != 0; }
    FogMode RenderSettingsFogMode(int value) { return FogMode(value); }
    RenderSettings::AmbientMode RenderSettingsAmbientMode(int value) { return RenderSettings::AmbientMode(value); }
    RenderSettings::DefaultReflectionMode RenderSettingsReflectionMode(int value) { return RenderSettings::DefaultReflectionMode(value); }
    template<class T>
    T RenderSettingsSame(T value) { return value; }

    unsigned char RenderSettings_Get_fog()
    {
        CheckMainThread("get_fog", GraphicsSite(__LINE__));
        return ToBool(GetRenderSettings().GetUseFog());
    }
    void RenderSettings_Set_fog(unsigned char value)
    {
        CheckMainThread("set_fog", GraphicsSite(__LINE__));
        GetRenderSettings().SetUseFog(RenderSettingsFlag(value));
    }

    RENDER_SETTINGS_SCALAR(fogMode, int, GetFogMode, SetFogMode, RenderSettingsFogMode)
    RENDER_SETTINGS_COLOR(fogColor, GetFogColor, SetFogColor)
    RENDER_SETTINGS_SCALAR(fogDensity, float, GetFogDensity, SetFogDensity, RenderSettingsSame<float>)
    RENDER_SETTINGS_SCALAR(fogStartDistance, float, GetLinearFogStart, SetLinearFogStart, RenderSettingsSame<float>)
    RENDER_SETTINGS_SCALAR(fogEndDistance, float, GetLinearFogEnd, SetLinearFogEnd, RenderSettingsSame<float>)
    RENDER_SETTINGS_SCALAR(ambientMode, int, GetAmbientMode, SetAmbientMode, RenderSettingsAmbientMode)
    RENDER_SETTINGS_COLOR(ambientSkyColor, GetAmbientSkyColor, SetAmbientSkyColor)
    RENDER_SETTINGS_COLOR(ambientEquatorColor, GetAmbientEquatorColor, SetAmbientEquatorColor)
    RENDER_SETTINGS_COLOR(ambientGroundColor, GetAmbientGroundColor, SetAmbientGroundColor)
    // A second name for the sky colour.
    RENDER_SETTINGS_COLOR(ambientLight, GetAmbientSkyColor, SetAmbientSkyColor)
    RENDER_SETTINGS_SCALAR(ambientIntensity, float, GetAmbientIntensity, SetAmbientIntensity, RenderSettingsSame<float>)

    void RenderSettings_Get_ambientProbe(SphericalHarmonicsL2* value)
    {
        CheckMainThread("INTERNAL_get_ambientProbe", GraphicsSite(__LINE__));
        *value = GetRenderSettings().GetAmbientProbe();
    }
    void RenderSettings_Set_ambientProbe(const SphericalHarmonicsL2* value)
    {
        CheckMainThread("INTERNAL_set_ambientProbe", GraphicsSite(__LINE__));
        GetRenderSettings().SetAmbientProbe(*value);
    }

    RENDER_SETTINGS_SCALAR(reflectionIntensity, float, GetReflectionIntensity, SetReflectionIntensity, RenderSettingsSame<float>)
    RENDER_SETTINGS_SCALAR(reflectionBounces, int, GetReflectionBounces, SetReflectionBounces, RenderSettingsSame<int>)
    RENDER_SETTINGS_SCALAR(haloStrength, float, GetHaloStrength, SetHaloStrength, RenderSettingsSame<float>)
    RENDER_SETTINGS_SCALAR(flareStrength, float, GetFlareStrength, SetFlareStrength, RenderSettingsSame<float>)
    RENDER_SETTINGS_SCALAR(flareFadeSpeed, float, GetFlareFadeSpeed, SetFlareFadeSpeed, RenderSettingsSame<float>)

    MonoObject* RenderSettings_Get_skybox()
    {
        CheckMainThread("get_skybox", GraphicsSite(__LINE__));
        return Scripting::ScriptingWrapperFor(GetRenderSettings().GetSkyboxMaterial());
    }
    // A null or destroyed material clears the skybox.
    void RenderSettings_Set_skybox(MonoObject* material)
    {
        CheckMainThread("set_skybox", GraphicsSite(__LINE__));
        GetRenderSettings().SetSkyboxMaterial(NativeOf<Norvo::Material>(material));
    }

    RENDER_SETTINGS_SCALAR(defaultReflectionMode, int, GetDefaultReflectionMode, SetDefaultReflectionMode, RenderSettingsReflectionMode)
    RENDER_SETTINGS_SCALAR(defaultReflectionResolution, int, GetDefaultReflectionResolution, SetDefaultReflectionResolution,
                           RenderSettingsSame<int>)

    MonoObject* RenderSettings_Get_customReflection()
    {
        CheckMainThread("get_customReflection", GraphicsSite(__LINE__));
        return Scripting::ScriptingWrapperFor(GetRenderSettings().GetCustomReflection());
    }
    void RenderSettings_Set_customReflection(MonoObject* cubemap)
    {
        CheckMainThread("set_customReflection", GraphicsSite(__LINE__));
        GetRenderSettings().SetCustomReflection(NativeOf<Cubemap>(cubemap));
    }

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

#undef RENDER_SETTINGS_SCALAR
#undef RENDER_SETTINGS_COLOR

#define RENDER_SETTINGS_PAIR(get, set, Name)                                                              \
    NORVO_ICALL("NorvoEngine.RenderSettings::" get #Name, RenderSettings_Get_##Name),                    \
        NORVO_ICALL("NorvoEngine.RenderSettings::" set #Name, RenderSettings_Set_##Name)
#define RENDER_SETTINGS_PROPERTY(Name) RENDER_SETTINGS_PAIR("get_", "set_", Name)
#define RENDER_SETTINGS_BY_REFERENCE(Name) RENDER_SETTINGS_PAIR("INTERNAL_get_", "INTERNAL_set_", Name)

    const ICallEntry s_RenderSettings_Icalls[] = {
        RENDER_SETTINGS_PROPERTY(fog),
        RENDER_SETTINGS_PROPERTY(fogMode),
        RENDER_SETTINGS_BY_REFERENCE(fogColor),
        RENDER_SETTINGS_PROPERTY(fogDensity),
        RENDER_SETTINGS_PROPERTY(fogStartDistance),
        RENDER_SETTINGS_PROPERTY(fogEndDistance),
        RENDER_SETTINGS_PROPERTY(ambientMode),
        RENDER_SETTINGS_BY_REFERENCE(ambientSkyColor),
        RENDER_SETTINGS_BY_REFERENCE(ambientEquatorColor),
        RENDER_SETTINGS_BY_REFERENCE(ambientGroundColor),
        RENDER_SETTINGS_BY_REFERENCE(ambientLight),
        RENDER_SETTINGS_PROPERTY(ambientIntensity),
        RENDER_SETTINGS_BY_REFERENCE(ambientProbe),
        RENDER_SETTINGS_PROPERTY(reflectionIntensity),
        RENDER_SETTINGS_PROPERTY(reflectionBounces),
        RENDER_SETTINGS_PROPERTY(haloStrength),
        RENDER_SETTINGS_PROPERTY(flareStrength),
        RENDER_SETTINGS_PROPERTY(flareFadeSpeed),
        RENDER_SETTINGS_PROPERTY(skybox),
        RENDER_SETTINGS_PROPERTY(defaultReflectionMode),
        RENDER_SETTINGS_PROPERTY(defaultReflectionResolution),
        RENDER_SETTINGS_PROPERTY(customReflection),
        NORVO_ICALL("NorvoEngine.RenderSettings::Reset", RenderSettings_CUSTOM_Reset),
        NORVO_ICALL("NorvoEngine.RenderSettings::GetRenderSettings", RenderSettings_CUSTOM_GetRenderSettings),
    };
#undef RENDER_SETTINGS_PROPERTY
#undef RENDER_SETTINGS_BY_REFERENCE
#undef RENDER_SETTINGS_PAIR
    static_assert(sizeof(s_RenderSettings_Icalls) / sizeof(s_RenderSettings_Icalls[0]) == 46, "the render settings calls");
}

bindings::ICallGroup bindings::RenderSettingsICalls()
{
    return MakeICallGroup(s_RenderSettings_Icalls);
}
