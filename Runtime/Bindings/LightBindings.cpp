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
    // The unit name shared by the main-thread checks and by the table entries that wrap a member
    // directly.
    constexpr char kLightUnit[] = NORVO_BINDINGS_UNIT("NorvoEngineLight");
    // Pairs the unit with a line number. The caller passes __LINE__ itself, because written in
    // here it would give this function's line for every call.
    BindingSite LightBindingSite(int line)
    {
        return BindingSite{kLightUnit, line};
    }

    // Raises a script exception instead of returning when the light is gone, so callers use the
    // reference without a check. Where a caller places this call decides which error wins when an
    // argument is bad too.
    Light& LightOf(MonoObject* self) { return InstanceOrRaise<Light>(self); }

    // The record this light alone holds, for writes the light has no setter for.
    SharedLightData& PrivateLightData(MonoObject* self) { return LightOf(self).GetWritableLightData(); }
    // The shadow part of the private record, in the form SetField expects. Getting the reference
    // already unshares the record, so use this for writes alone: a read through it would cost a
    // shared record its sharing.
    ShadowSettings& PrivateLightShadows(MonoObject* self)
    {
        return PrivateLightData(self).m_Shadows;
    }
    // The record as render code reads it, shared or not.
    const SharedLightData& LightDataOf(MonoObject* self)
    {
        // Const on purpose. It goes through GetLightData, which leaves a shared record shared,
        // where GetWritableLightData would give this light a copy of its own.
        return LightOf(self).GetLightData();
    }
    // The reading twin of PrivateLightShadows, for GetField entries in the table.
    const ShadowSettings& LightShadowsOf(MonoObject* self)
    {
        return LightDataOf(self).m_Shadows;
    }

    // A light event outside the light's lists is refused before the record
    // is unshared, so no list is touched.
    bool LightEventInRange(int event, const char* member)
    {
        // The light has four events, so 0 to 3 pass while 4 and -1 are logged and refused. A bad
        // event is an error in the log, not an exception, so callers must test the result and
        // return by themselves.
        if (event >= 0 && event < kRenderLightEventCount)
            return true;
        ErrorString(Format("Light.%s: invalid light event %d (must be 0 to %d)", member, event, kRenderLightEventCount - 1));
        return false;
    }

    // Shadows and render mode accept 0, 1 and 2 only; compared unsigned so
    // negative values fail too.
    void LightCheckThreeWay(int value, const char* message)
    {
        // For example, -1 becomes 4294967295 and fails the same test as 3. The raise does not come
        // back, which is why callers go straight on to the write. The message is passed through
        // "%s" so that a percent sign in it would not be read as a format.
        if (uint32_t(value) > 2u)
            Scripting::RaiseArgumentException("%s", message);
    }

    // NaN fails the comparison and gives 0 too.
    void Light_Set_range(MonoObject* self, float value)
    {
        // The thread check comes first, ahead of any look at the light, so a call from another
        // thread is refused before it touches the shared record.
        CheckMainThread("set_range", LightBindingSite(__LINE__));
        Light& light = LightOf(self);
        // Clamped here because this setter does not run CheckConsistency: -5 is stored as 0 and
        // 7.5 stays 7.5. The conditional form matters, since NaN > 0 is false and so picks the 0.
        light.GetWritableLightData().m_Range = value > 0.0F ? value : 0.0F;
        // Follows the write, so that what it works out is based on the new range and not on the
        // old one.
        light.Precalc();
    }
    void Light_Set_spotAngle(MonoObject* self, float value)
    {
        CheckMainThread("set_spotAngle", LightBindingSite(__LINE__));
        Light& light = LightOf(self);
        // The raw value goes into the record for a moment and the next call corrects it: 200 ends
        // up as 179, and 0.5 as 1.
        light.GetWritableLightData().m_SpotAngle = value;
        // Has to stand between the write and Precalc, or Precalc would work from an angle that is
        // out of range. It checks more than the field just written: a shadow bias of 20, which its
        // own setter stores as it is, drops to 10 on the next change of the spot angle.
        light.CheckConsistency();
        light.Precalc();
    }
    void Light_Set_cookieSize(MonoObject* self, float value)
    {
        CheckMainThread("set_cookieSize", LightBindingSite(__LINE__));
        Light& light = LightOf(self);
        light.GetWritableLightData().m_CookieSize = value;
        // Brings a negative size up to 0, so -2 reads back as 0. As with the spot angle, this
        // comes before Precalc.
        light.CheckConsistency();
        light.Precalc();
    }

    void Light_Set_shadows(MonoObject* self, int value)
    {
        CheckMainThread("set_shadows", LightBindingSite(__LINE__));
        // The value is checked before the light is looked up. A bad value on a destroyed light
        // therefore raises the argument error, while a good value on it raises the null reference
        // error.
        LightCheckThreeWay(value, "Invalid value for shadows");
        // Passes through the light's own setter and not PrivateLightData, so unsharing the record
        // is left to that setter.
        LightOf(self).SetShadowType(value);
    }

    // Fixed values kept for old scripts; a null self is not looked at.
    float Light_Get_shadowSoftness(MonoObject*)
    {
        // The thread check stays although nothing is read, so this property refuses other threads
        // like its neighbours. Since self is unused, a destroyed light answers 4.0 as well.
        CheckMainThread("get_shadowSoftness", LightBindingSite(__LINE__));
        return 4.0F;
    }
    void Light_Set_shadowSoftness(MonoObject*, float)
    {
        // The value is dropped without an error: the getter goes on returning 4.0 whatever was
        // set.
        CheckMainThread("set_shadowSoftness", LightBindingSite(__LINE__));
    }
    float Light_Get_shadowSoftnessFade(MonoObject*)
    {
        CheckMainThread("get_shadowSoftnessFade", LightBindingSite(__LINE__));
        return 1.0F;
    }
    void Light_Set_shadowSoftnessFade(MonoObject*, float)
    {
        // Dropped in the same way; the getter stays at 1.0.
        CheckMainThread("set_shadowSoftnessFade", LightBindingSite(__LINE__));
    }

    void Light_Set_renderMode(MonoObject* self, int value)
    {
        CheckMainThread("set_renderMode", LightBindingSite(__LINE__));
        // Same order as in Light_Set_shadows: value first, light second.
        LightCheckThreeWay(value, "Invalid value for renderMode");
        // The light has no setter for this one, so the field is written straight into the private
        // record and no Precalc follows.
        PrivateLightData(self).m_RenderMode = value;
    }

    int Light_Get_commandBufferCount(MonoObject* self)
    {
        CheckMainThread("get_commandBufferCount", LightBindingSite(__LINE__));
        // The total over the light's events, read from the record as it stands, so that asking for
        // the count does not unshare it.
        return LightOf(self).GetLightData().m_Events.GetCommandBufferCount();
    }

    // Takes no self, as the count is a property of the quality level in force and not of a light.
    // The matching setter is in the table and stores the value unclamped, so this may return a
    // negative number.
    int Light_Get_pixelLightCount()
    {
        CheckMainThread("get_pixelLightCount", LightBindingSite(__LINE__));
        return GetQualitySettings().GetCurrent().pixelLightCount;
    }

    void Light_CUSTOM_AddCommandBuffer(MonoObject* self, int event, MonoObject* buffer)
    {
        CheckMainThread("AddCommandBuffer", LightBindingSite(__LINE__));
        // Here the light comes before the argument check, the reverse of shadows and render mode:
        // a destroyed light raises whatever the event is.
        Light& light = LightOf(self);
        if (!LightEventInRange(event, "AddCommandBuffer"))
            return;
        // The script object is a wrapper, and the native command buffer is taken from its pointer
        // field.
        light.AddCommandBuffer(event, IntPtrFieldOf<RenderingCommandBuffer>(buffer));
    }
    void Light_CUSTOM_RemoveCommandBuffer(MonoObject* self, int event, MonoObject* buffer)
    {
        CheckMainThread("RemoveCommandBuffer", LightBindingSite(__LINE__));
        Light& light = LightOf(self);
        // Returning here matters beyond the bad index: removing may unshare the record, and a
        // refused call must leave a shared record shared.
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
        // Empties the list of this one event; the other events keep their buffers.
        light.RemoveCommandBuffers(event);
    }

    // One new script object per buffer, each holding its own reference,
    // which the command buffer's release gives back.
    MonoArray* Light_CUSTOM_GetCommandBuffers(MonoObject* self, int event)
    {
        CheckMainThread("GetCommandBuffers", LightBindingSite(__LINE__));
        const Light& light = LightOf(self);
        // Looked up before the event is checked, because even the empty array returned for a bad
        // event needs an element class.
        MonoClass* bufferClass = scripting_class_from_name(GetEngineAssemblyImage(), "NorvoEngine.Rendering", "CommandBuffer");
        // A bad event gives an empty array and not null, so script can loop over the result
        // unchecked. The event test stands first so that its error is logged even when the class
        // is not found; in that case the empty array has the plain object type.
        if (!LightEventInRange(event, "GetCommandBuffers") || bufferClass == nullptr)
            return scripting_array_new(bufferClass != nullptr ? bufferClass : GetCoreScriptingClasses().object, sizeof(MonoObject*), 0);
        const RenderEventsContext::CommandBufferList& buffers = light.GetLightData().m_Events.GetCommandBuffers(event);
        MonoArray* array = scripting_array_new(bufferClass, sizeof(MonoObject*), uint32_t(buffers.size()));
        for (size_t i = 0; i < buffers.size(); ++i)
        {
            // A fresh wrapper per call: asking twice gives different script objects for the same
            // native buffer, so scripts cannot compare them by reference to recognise a buffer.
            MonoObject* wrapper = scripting_object_new(bufferClass);
            // Taken before the pointer is stored. Without it, releasing the wrapper would give
            // back the reference that belongs to the light.
            buffers[i]->AddRef();
            Scripting::ExchangeIntPtrField(Scripting::IntPtrFieldSlot(wrapper), buffers[i]);
            Scripting::SetScriptingArrayObjectElementImpl(array, uint32_t(i), wrapper);
        }
        return array;
    }

    MonoArray* Light_CUSTOM_GetLights(int type, int layer)
    {
        CheckMainThread("GetLights", LightBindingSite(__LINE__));
        // The layer wraps at 32 and is matched against the light's culling mask: with only bit 1
        // set, layers 1 and 33 both find the light and layer 0 does not. The type is cast
        // unchecked, and a type that matches no light gives an empty array.
        const dynamic_array<Light*> lights = GetLightManager().GetLights(LightType(type), layer);
        MonoArray* array = scripting_array_new(Scripting::ClassIDToScriptingType(Light::kClassID), sizeof(MonoObject*), uint32_t(lights.size()));
        for (size_t i = 0; i < lights.size(); ++i)
            Scripting::SetScriptingArrayObjectElementImpl(array, uint32_t(i), Scripting::ScriptingWrapperFor(lights[i]));
        return array;
    }

    // Entries that wrap a member directly carry the unit name themselves. Those naming a function
    // above rely on that function's own thread check, so a new hand-written call must begin with
    // one. Fields without a setter on the light pair a reading accessor for get with a private one
    // for set; swapping them would unshare on reads or write into a record other lights use.
    const ICallEntry kLightCalls[] = {
        NORVO_ICALL_OF_AT("NorvoEngine.Light::get_type", kLightUnit, Get<&Light::GetType>),
        NORVO_ICALL_OF_AT("NorvoEngine.Light::set_type", kLightUnit, Set<&Light::SetType>),
        NORVO_ICALL_OF_AT("NorvoEngine.Light::INTERNAL_get_color", kLightUnit, Get<&Light::GetColor>),
        NORVO_ICALL_OF_AT("NorvoEngine.Light::INTERNAL_set_color", kLightUnit, Set<&Light::SetColor>),
        NORVO_ICALL_OF_AT("NorvoEngine.Light::get_intensity", kLightUnit, Get<&Light::GetIntensity>),
        NORVO_ICALL_OF_AT("NorvoEngine.Light::set_intensity", kLightUnit, Set<&Light::SetIntensity>),
        // Belongs to the light itself, never to the shared record.
        NORVO_ICALL_OF_AT("NorvoEngine.Light::get_bounceIntensity", kLightUnit, Get<&Light::GetBounceIntensity>),
        NORVO_ICALL_OF_AT("NorvoEngine.Light::set_bounceIntensity", kLightUnit, Set<&Light::SetBounceIntensity>),
        NORVO_ICALL_OF_AT("NorvoEngine.Light::get_shadows", kLightUnit, Get<&Light::GetShadowType>),
        NORVO_ICALL("NorvoEngine.Light::set_shadows", Light_Set_shadows),
        NORVO_ICALL_OF_AT("NorvoEngine.Light::get_shadowStrength", kLightUnit,
                          GetField<&ShadowSettings::m_Strength, &LightShadowsOf>),
        NORVO_ICALL_OF_AT("NorvoEngine.Light::set_shadowStrength", kLightUnit,
                          SetField<&ShadowSettings::m_Strength, &PrivateLightShadows>),
        NORVO_ICALL_OF_AT("NorvoEngine.Light::get_shadowBias", kLightUnit,
                          GetField<&ShadowSettings::m_Bias, &LightShadowsOf>),
        NORVO_ICALL_OF_AT("NorvoEngine.Light::set_shadowBias", kLightUnit,
                          SetField<&ShadowSettings::m_Bias, &PrivateLightShadows>),
        NORVO_ICALL_OF_AT("NorvoEngine.Light::get_shadowNormalBias", kLightUnit,
                          GetField<&ShadowSettings::m_NormalBias, &LightShadowsOf>),
        NORVO_ICALL_OF_AT("NorvoEngine.Light::set_shadowNormalBias", kLightUnit,
                          SetField<&ShadowSettings::m_NormalBias, &PrivateLightShadows>),
        NORVO_ICALL_OF_AT("NorvoEngine.Light::get_shadowNearPlane", kLightUnit,
                          GetField<&ShadowSettings::m_NearPlane, &LightShadowsOf>),
        NORVO_ICALL_OF_AT("NorvoEngine.Light::set_shadowNearPlane", kLightUnit,
                          SetField<&ShadowSettings::m_NearPlane, &PrivateLightShadows>),
        NORVO_ICALL("NorvoEngine.Light::get_shadowSoftness", Light_Get_shadowSoftness),
        NORVO_ICALL("NorvoEngine.Light::set_shadowSoftness", Light_Set_shadowSoftness),
        NORVO_ICALL("NorvoEngine.Light::get_shadowSoftnessFade", Light_Get_shadowSoftnessFade),
        NORVO_ICALL("NorvoEngine.Light::set_shadowSoftnessFade", Light_Set_shadowSoftnessFade),
        NORVO_ICALL_OF_AT("NorvoEngine.Light::get_range", kLightUnit, Get<&Light::GetRange>),
        NORVO_ICALL("NorvoEngine.Light::set_range", Light_Set_range),
        NORVO_ICALL_OF_AT("NorvoEngine.Light::get_spotAngle", kLightUnit, Get<&Light::GetSpotAngle>),
        NORVO_ICALL("NorvoEngine.Light::set_spotAngle", Light_Set_spotAngle),
        NORVO_ICALL_OF_AT("NorvoEngine.Light::get_cookieSize", kLightUnit, Get<&Light::GetCookieSize>),
        NORVO_ICALL("NorvoEngine.Light::set_cookieSize", Light_Set_cookieSize),
        NORVO_ICALL_OF_AT("NorvoEngine.Light::get_cookie", kLightUnit, Get<&Light::GetCookie>),
        NORVO_ICALL_OF_AT("NorvoEngine.Light::set_cookie", kLightUnit, Set<&Light::SetCookie>),
        NORVO_ICALL_OF_AT("NorvoEngine.Light::get_flare", kLightUnit, Get<&Light::GetFlare>),
        NORVO_ICALL_OF_AT("NorvoEngine.Light::set_flare", kLightUnit, Set<&Light::SetFlare>),
        NORVO_ICALL_OF_AT("NorvoEngine.Light::get_renderMode", kLightUnit,
                          GetField<&SharedLightData::m_RenderMode, &LightDataOf>),
        NORVO_ICALL("NorvoEngine.Light::set_renderMode", Light_Set_renderMode),
        NORVO_ICALL_OF_AT("NorvoEngine.Light::get_alreadyLightmapped", kLightUnit, Get<&Light::GetActuallyLightmapped>),
        NORVO_ICALL_OF_AT("NorvoEngine.Light::set_alreadyLightmapped", kLightUnit, Set<&Light::SetActuallyLightmapped>),
        NORVO_ICALL_OF_AT("NorvoEngine.Light::get_cullingMask", kLightUnit,
                          GetField<&SharedLightData::m_CullingMask, &LightDataOf>),
        NORVO_ICALL_OF_AT("NorvoEngine.Light::set_cullingMask", kLightUnit,
                          SetField<&SharedLightData::m_CullingMask, &PrivateLightData>),
        NORVO_ICALL("NorvoEngine.Light::AddCommandBuffer", Light_CUSTOM_AddCommandBuffer),
        NORVO_ICALL("NorvoEngine.Light::RemoveCommandBuffer", Light_CUSTOM_RemoveCommandBuffer),
        NORVO_ICALL("NorvoEngine.Light::RemoveCommandBuffers", Light_CUSTOM_RemoveCommandBuffers),
        NORVO_ICALL_OF_AT("NorvoEngine.Light::RemoveAllCommandBuffers", kLightUnit,
                          Invoke<&Light::RemoveAllCommandBuffers>),
        NORVO_ICALL("NorvoEngine.Light::GetCommandBuffers", Light_CUSTOM_GetCommandBuffers),
        NORVO_ICALL("NorvoEngine.Light::get_commandBufferCount", Light_Get_commandBufferCount),
        NORVO_ICALL("NorvoEngine.Light::GetLights", Light_CUSTOM_GetLights),
        NORVO_ICALL("NorvoEngine.Light::get_pixelLightCount", Light_Get_pixelLightCount),
        // The pixel light count is the current quality level's.
        NORVO_ICALL_OF_AT("NorvoEngine.Light::set_pixelLightCount", kLightUnit,
                          Set<&QualitySettings::SetPixelLightCount, &GetQualitySettings>),
    };

    // The census test counts the calls declared in script and expects 47 too. Change both numbers
    // together with the table, or one of the two fails.
    static_assert(sizeof(kLightCalls) / sizeof(kLightCalls[0]) == 47, "the Light area has 47 calls");
}

void ExportNorvoEngineLightBindings()
{
    // The table has static storage, so it is still there after this function returns.
    RegisterICalls(kLightCalls);
}
