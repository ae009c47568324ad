// The internal calls of NorvoEngine.Light. Reads look at the light's shared
// record; every write makes the record private first, either here or in the
// light's own setter.
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Bindings/ICallEntry.h"
#include "Runtime/Export/ExportBindingsRegistration.h"

#include "Runtime/Camera/CommandBuffer/RenderEventsContext.h"
#include "Runtime/Camera/CommandBuffer/RenderingCommandBuffer.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Lighting/LightManager.h"
#include "Runtime/Graphics/Flare.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <cmath>

using namespace bindings;

namespace
{
    BindingSite LightBindingSite(int line) { return BindingSite{NORVO_BINDINGS_UNIT("NorvoEngineLight"), line}; }

    Light& LightOf(MonoObject* self) { return InstanceOrRaise<Light>(self); }

    // The record this light alone holds, for writes the light has no setter for.
    SharedLightData& PrivateLightData(MonoObject* self) { return LightOf(self).GetWritableLightData(); }

    // A light event outside the light's lists is refused before the record
    // is unshared, so no list is touched.
    bool LightEventInRange(int event, const char* member)
    {
        if (event >= 0 && event < kRenderLightEventCount)
            return true;
        ErrorString(Format("Light.%s: invalid light event %d (must be 0 to %d)", member, event, kRenderLightEventCount - 1));
        return false;
    }

    // Shadows and render mode accept 0, 1 and 2 only; compared unsigned so
    // negative values fail too.
    void LightCheckThreeWay(int value, const char* message)
    {
        if (uint32_t(value) > 2u)
            Scripting::RaiseArgumentException("%s", message);
    }

#define LIGHT_PROPERTY(Name, Type, Read, Write)                                  \
    Type Light_Get_##Name(MonoObject* self)                                      \
    {                                                                            \
        CheckMainThread("get_" #Name, LightBindingSite(__LINE__));               \
        const Light& light = LightOf(self);                                      \
        return static_cast<Type>(Read);                                                     \
    }                                                                            \
    void Light_Set_##Name(MonoObject* self, Type value)                          \
    {                                                                            \
        CheckMainThread("set_" #Name, LightBindingSite(__LINE__));               \
        Light& light = LightOf(self);                                            \
        Write;                                                                   \
    }

    LIGHT_PROPERTY(shadowStrength, float, light.GetLightData().m_Shadows.m_Strength,
                   light.GetWritableLightData().m_Shadows.m_Strength = value)
    LIGHT_PROPERTY(shadowBias, float, light.GetLightData().m_Shadows.m_Bias, light.GetWritableLightData().m_Shadows.m_Bias = value)
    LIGHT_PROPERTY(shadowNormalBias, float, light.GetLightData().m_Shadows.m_NormalBias,
                   light.GetWritableLightData().m_Shadows.m_NormalBias = value)
    LIGHT_PROPERTY(shadowNearPlane, float, light.GetLightData().m_Shadows.m_NearPlane,
                   light.GetWritableLightData().m_Shadows.m_NearPlane = value)
    // NaN fails the comparison and gives 0 too.
    LIGHT_PROPERTY(range, float, light.GetRange(), (light.GetWritableLightData().m_Range = value > 0.0F ? value : 0.0F, light.Precalc()))
    LIGHT_PROPERTY(spotAngle, float, light.GetSpotAngle(),
                   (light.GetWritableLightData().m_SpotAngle = value, light.CheckConsistency(), light.Precalc()))
    LIGHT_PROPERTY(cookieSize, float, light.GetCookieSize(),
                   (light.GetWritableLightData().m_CookieSize = value, light.CheckConsistency(), light.Precalc()))
    LIGHT_PROPERTY(cullingMask, int, light.GetLightData().m_CullingMask, light.GetWritableLightData().m_CullingMask = uint32_t(value))

#undef LIGHT_PROPERTY

    void Light_Set_shadows(MonoObject* self, int value)
    {
        CheckMainThread("set_shadows", LightBindingSite(__LINE__));
        LightCheckThreeWay(value, "Invalid value for shadows");
        LightOf(self).SetShadowType(value);
    }

    // Fixed values kept for old scripts; a null self is not looked at.
    float Light_Get_shadowSoftness(MonoObject*)
    {
        CheckMainThread("get_shadowSoftness", LightBindingSite(__LINE__));
        return 4.0F;
    }
    void Light_Set_shadowSoftness(MonoObject*, float)
    {
        CheckMainThread("set_shadowSoftness", LightBindingSite(__LINE__));
    }
    float Light_Get_shadowSoftnessFade(MonoObject*)
    {
        CheckMainThread("get_shadowSoftnessFade", LightBindingSite(__LINE__));
        return 1.0F;
    }
    void Light_Set_shadowSoftnessFade(MonoObject*, float)
    {
        CheckMainThread("set_shadowSoftnessFade", LightBindingSite(__LINE__));
    }

    int Light_Get_renderMode(MonoObject* self)
    {
        CheckMainThread("get_renderMode", LightBindingSite(__LINE__));
        return LightOf(self).GetLightData().m_RenderMode;
    }
    void Light_Set_renderMode(MonoObject* self, int value)
    {
        CheckMainThread("set_renderMode", LightBindingSite(__LINE__));
        LightCheckThreeWay(value, "Invalid value for renderMode");
        PrivateLightData(self).m_RenderMode = value;
    }

    int Light_Get_commandBufferCount(MonoObject* self)
    {
        CheckMainThread("get_commandBufferCount", LightBindingSite(__LINE__));
        return LightOf(self).GetLightData().m_Events.GetCommandBufferCount();
    }

    int Light_Get_pixelLightCount()
    {
        CheckMainThread("get_pixelLightCount", LightBindingSite(__LINE__));
        return GetQualitySettings().GetCurrent().pixelLightCount;
    }

    void Light_CUSTOM_AddCommandBuffer(MonoObject* self, int event, MonoObject* buffer)
    {
        CheckMainThread("AddCommandBuffer", LightBindingSite(__LINE__));
        Light& light = LightOf(self);
        if (!LightEventInRange(event, "AddCommandBuffer"))
            return;
        light.AddCommandBuffer(event, IntPtrFieldOf<RenderingCommandBuffer>(buffer));
    }
    void Light_CUSTOM_RemoveCommandBuffer(MonoObject* self, int event, MonoObject* buffer)
    {
        CheckMainThread("RemoveCommandBuffer", LightBindingSite(__LINE__));
        Light& light = LightOf(self);
        if (!LightEventInRange(event, "RemoveCommandBuffer"))
            return;
        light.RemoveCommandBuffer(event, IntPtrFieldOf<RenderingCommandBuffer>(buffer));
    }
    void Light_CUSTOM_RemoveCommandBuffers(MonoObject* self, int event)
    {
        CheckMainThread("RemoveCommandBuffers", LightBindingSite(__LINE__));
        Light& light = LightOf(self);
        if (!LightEventInRange(event, "RemoveCommandBuffers"))
            return;
        light.RemoveCommandBuffers(event);
    }

    // One new script object per buffer, each holding its own reference,
    // which the command buffer's release gives back.
    MonoArray* Light_CUSTOM_GetCommandBuffers(MonoObject* self, int event)
    {
        CheckMainThread("GetCommandBuffers", LightBindingSite(__LINE__));
        const Light& light = LightOf(self);
        MonoClass* bufferClass = scripting_class_from_name(GetEngineAssemblyImage(), "NorvoEngine.Rendering", "CommandBuffer");
        if (!LightEventInRange(event, "GetCommandBuffers") || bufferClass == nullptr)
            return scripting_array_new(bufferClass != nullptr ? bufferClass : GetCoreScriptingClasses().object, sizeof(MonoObject*), 0);
        const RenderEventsContext::CommandBufferList& buffers = light.GetLightData().m_Events.GetCommandBuffers(event);
        MonoArray* array = scripting_array_new(bufferClass, sizeof(MonoObject*), uint32_t(buffers.size()));
        for (size_t i = 0; i < buffers.size(); ++i)
        {
            MonoObject* wrapper = scripting_object_new(bufferClass);
            buffers[i]->AddRef();
            Scripting::ExchangeIntPtrField(Scripting::IntPtrFieldSlot(wrapper), buffers[i]);
            Scripting::SetScriptingArrayObjectElementImpl(array, uint32_t(i), wrapper);
        }
        return array;
    }

    MonoArray* Light_CUSTOM_GetLights(int type, int layer)
    {
        CheckMainThread("GetLights", LightBindingSite(__LINE__));
        const dynamic_array<Light*> lights = GetLightManager().GetLights(LightType(type), layer);
        MonoArray* array = scripting_array_new(Scripting::ClassIDToScriptingType(Light::kClassID), sizeof(MonoObject*), uint32_t(lights.size()));
        for (size_t i = 0; i < lights.size(); ++i)
            Scripting::SetScriptingArrayObjectElementImpl(array, uint32_t(i), Scripting::ScriptingWrapperFor(lights[i]));
        return array;
    }

    // The pixel light count is the current quality level's.
    template<auto Setter>
    using LightQualitySet = Set<Setter, &GetQualitySettings>;

#define LIGHT_CALL(Member, Function) NORVO_ICALL("NorvoEngine.Light::" Member, Function)
#define LIGHT_PAIR(Name) LIGHT_CALL("get_" #Name, Light_Get_##Name), LIGHT_CALL("set_" #Name, Light_Set_##Name)
#define LIGHT_ROW(Member, Call)                                                                                        \
    NORVO_ICALL_OF_AT("NorvoEngine.Light::" Member, NORVO_BINDINGS_UNIT("NorvoEngineLight"), Call)

    const ICallEntry kLightCalls[] = {
        LIGHT_ROW("get_type", Get<&Light::GetType>),
        LIGHT_ROW("set_type", Set<&Light::SetType>),
        LIGHT_ROW("INTERNAL_get_color", Get<&Light::GetColor>),
        LIGHT_ROW("INTERNAL_set_color", Set<&Light::SetColor>),
        LIGHT_ROW("get_intensity", Get<&Light::GetIntensity>),
        LIGHT_ROW("set_intensity", Set<&Light::SetIntensity>),
        // Belongs to the light itself, never to the shared record.
        LIGHT_ROW("get_bounceIntensity", Get<&Light::GetBounceIntensity>),
        LIGHT_ROW("set_bounceIntensity", Set<&Light::SetBounceIntensity>),
        LIGHT_ROW("get_shadows", Get<&Light::GetShadowType>),
        LIGHT_CALL("set_shadows", Light_Set_shadows),
        LIGHT_PAIR(shadowStrength),
        LIGHT_PAIR(shadowBias),
        LIGHT_PAIR(shadowNormalBias),
        LIGHT_PAIR(shadowNearPlane),
        LIGHT_PAIR(shadowSoftness),
        LIGHT_PAIR(shadowSoftnessFade),
        LIGHT_PAIR(range),
        LIGHT_PAIR(spotAngle),
        LIGHT_PAIR(cookieSize),
        LIGHT_ROW("get_cookie", Get<&Light::GetCookie>),
        LIGHT_ROW("set_cookie", Set<&Light::SetCookie>),
        LIGHT_ROW("get_flare", Get<&Light::GetFlare>),
        LIGHT_ROW("set_flare", Set<&Light::SetFlare>),
        LIGHT_PAIR(renderMode),
        LIGHT_ROW("get_alreadyLightmapped", Get<&Light::GetActuallyLightmapped>),
        LIGHT_ROW("set_alreadyLightmapped", Set<&Light::SetActuallyLightmapped>),
        LIGHT_PAIR(cullingMask),
        LIGHT_CALL("AddCommandBuffer", Light_CUSTOM_AddCommandBuffer),
        LIGHT_CALL("RemoveCommandBuffer", Light_CUSTOM_RemoveCommandBuffer),
        LIGHT_CALL("RemoveCommandBuffers", Light_CUSTOM_RemoveCommandBuffers),
        LIGHT_ROW("RemoveAllCommandBuffers", Invoke<&Light::RemoveAllCommandBuffers>),
        LIGHT_CALL("GetCommandBuffers", Light_CUSTOM_GetCommandBuffers),
        LIGHT_CALL("get_commandBufferCount", Light_Get_commandBufferCount),
        LIGHT_CALL("GetLights", Light_CUSTOM_GetLights),
        LIGHT_CALL("get_pixelLightCount", Light_Get_pixelLightCount),
        LIGHT_ROW("set_pixelLightCount", LightQualitySet<&QualitySettings::SetPixelLightCount>),
    };

#undef LIGHT_ROW
#undef LIGHT_PAIR
#undef LIGHT_CALL
    static_assert(sizeof(kLightCalls) / sizeof(kLightCalls[0]) == 47, "the Light area has 47 calls");
}

void ExportNorvoEngineLightBindings()
{
    RegisterICalls(kLightCalls);
}
