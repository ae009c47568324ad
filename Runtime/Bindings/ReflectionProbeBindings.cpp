// The internal calls of NorvoEngine.ReflectionProbe. Most members read or
// write one field; the mode, refresh mode and baked textures go through the
// probe's setters, which reschedule its rendering.
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Bindings/ICallEntry.h"
#include "Runtime/Export/ExportBindingsRegistration.h"

#include "Runtime/Camera/CubemapGPUFiltering.h"
#include "Runtime/Camera/ReflectionProbe.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"

using namespace bindings;

namespace
{
    BindingSite ReflectionProbeSite(int line) { return BindingSite{NORVO_BINDINGS_UNIT("ReflectionProbe"), line}; }

    ReflectionProbe& ReflectionProbeOf(MonoObject* self) { return InstanceOrRaise<ReflectionProbe>(self); }

#define PROBE_PROPERTY(Name, Type, Read, Write)                                  \
    Type ReflectionProbe_Get_##Name(MonoObject* self)                                      \
    {                                                                            \
        CheckMainThread("get_" #Name, ReflectionProbeSite(__LINE__));            \
        const ReflectionProbe& probe = ReflectionProbeOf(self);                            \
        return static_cast<Type>(Read);                                                     \
    }                                                                            \
    void ReflectionProbe_Set_##Name(MonoObject* self, Type value)                          \
    {                                                                            \
        CheckMainThread("set_" #Name, ReflectionProbeSite(__LINE__));            \
        ReflectionProbe& probe = ReflectionProbeOf(self);                                  \
        Write;                                                                   \
    }

    PROBE_PROPERTY(cullingMask, int, probe.GetCullingMask(), probe.SetCullingMask(uint32_t(value)))
    PROBE_PROPERTY(clearFlags, int, probe.GetClearFlags(), probe.SetClearFlags(uint32_t(value)))

#undef PROBE_PROPERTY

    // The textures cross by the instance ID of the wrapper, so one that is
    // not loaded yet is accepted.
    MonoObject* ReflectionProbe_Get_bakedTexture(MonoObject* self)
    {
        CheckMainThread("get_bakedTexture", ReflectionProbeSite(__LINE__));
        return Scripting::ScriptingWrapperFor(static_cast<Texture*>(ReflectionProbeOf(self).GetBakedTexture()));
    }
    void ReflectionProbe_Set_bakedTexture(MonoObject* self, MonoObject* texture)
    {
        CheckMainThread("set_bakedTexture", ReflectionProbeSite(__LINE__));
        ReflectionProbe& probe = ReflectionProbeOf(self);
        probe.SetBakedTexture(PPtr<Texture>(Scripting::GetInstanceIDFromScriptingWrapper(texture)));
    }
    MonoObject* ReflectionProbe_Get_customBakedTexture(MonoObject* self)
    {
        CheckMainThread("get_customBakedTexture", ReflectionProbeSite(__LINE__));
        return Scripting::ScriptingWrapperFor(static_cast<Texture*>(ReflectionProbeOf(self).GetCustomBakedTexture()));
    }
    void ReflectionProbe_Set_customBakedTexture(MonoObject* self, MonoObject* texture)
    {
        CheckMainThread("set_customBakedTexture", ReflectionProbeSite(__LINE__));
        ReflectionProbe& probe = ReflectionProbeOf(self);
        probe.SetCustomBakedTexture(PPtr<Texture>(Scripting::GetInstanceIDFromScriptingWrapper(texture)));
    }
    MonoObject* ReflectionProbe_Get_texture(MonoObject* self)
    {
        CheckMainThread("get_texture", ReflectionProbeSite(__LINE__));
        return Scripting::ScriptingWrapperFor(static_cast<Texture*>(ReflectionProbeOf(self).GetTexture()));
    }

    int ReflectionProbe_CUSTOM_RenderProbe(MonoObject* self, MonoObject* target)
    {
        CheckMainThread("RenderProbe", ReflectionProbeSite(__LINE__));
        ReflectionProbe& probe = ReflectionProbeOf(self);
        return probe.ScheduleRender(probe.GetTimeSlicingMode(), PPtr<RenderTexture>(Scripting::GetInstanceIDFromScriptingWrapper(target)), false);
    }

    // A null or destroyed target draws nothing and gives false.
    unsigned char ReflectionProbe_CUSTOM_BlendCubemap(MonoObject* first, MonoObject* second, float blend, MonoObject* target)
    {
        CheckMainThread("BlendCubemap", ReflectionProbeSite(__LINE__));
        RenderTexture* native = NativeOf<RenderTexture>(target);
        if (native == nullptr)
            return 0;
        return ToBool(CubemapGPUBlend(NativeOf<Texture>(first), NativeOf<Texture>(second), blend, native));
    }

#define PROBE_CALL(Member, Function) NORVO_ICALL("NorvoEngine.ReflectionProbe::" Member, Function)
#define PROBE_PAIR(Name) PROBE_CALL("get_" #Name, ReflectionProbe_Get_##Name), PROBE_CALL("set_" #Name, ReflectionProbe_Set_##Name)
#define PROBE_ROW(Member, Call)                                                                                        \
    NORVO_ICALL_OF_AT("NorvoEngine.ReflectionProbe::" Member, NORVO_BINDINGS_UNIT("ReflectionProbe"), Call)

    const ICallEntry kReflectionProbeCalls[] = {
        PROBE_ROW("get_type", Get<&ReflectionProbe::GetType>),
        PROBE_ROW("set_type", Set<&ReflectionProbe::SetType>),
        PROBE_ROW("get_hdr", Get<&ReflectionProbe::GetHDR>),
        PROBE_ROW("set_hdr", Set<&ReflectionProbe::SetHDR>),
        PROBE_ROW("INTERNAL_get_size", Get<&ReflectionProbe::GetBoxSize>),
        PROBE_ROW("INTERNAL_set_size", Set<&ReflectionProbe::SetBoxSize>),
        PROBE_ROW("INTERNAL_get_center", Get<&ReflectionProbe::GetBoxOffset>),
        PROBE_ROW("INTERNAL_set_center", Set<&ReflectionProbe::SetBoxOffset>),
        PROBE_ROW("get_nearClipPlane", Get<&ReflectionProbe::GetNearClip>),
        PROBE_ROW("set_nearClipPlane", Set<&ReflectionProbe::SetNearClip>),
        PROBE_ROW("get_farClipPlane", Get<&ReflectionProbe::GetFarClip>),
        PROBE_ROW("set_farClipPlane", Set<&ReflectionProbe::SetFarClip>),
        PROBE_ROW("get_shadowDistance", Get<&ReflectionProbe::GetShadowDistance>),
        PROBE_ROW("set_shadowDistance", Set<&ReflectionProbe::SetShadowDistance>),
        PROBE_ROW("get_resolution", Get<&ReflectionProbe::GetResolution>),
        PROBE_ROW("set_resolution", Set<&ReflectionProbe::SetResolution>),
        PROBE_PAIR(cullingMask),
        PROBE_PAIR(clearFlags),
        PROBE_ROW("INTERNAL_get_backgroundColor", Get<&ReflectionProbe::GetBackgroundColor>),
        PROBE_ROW("INTERNAL_set_backgroundColor", Set<&ReflectionProbe::SetBackgroundColor>),
        PROBE_ROW("get_intensity", Get<&ReflectionProbe::GetIntensity>),
        PROBE_ROW("set_intensity", Set<&ReflectionProbe::SetIntensity>),
        PROBE_ROW("get_blendDistance", Get<&ReflectionProbe::GetBlendDistance>),
        PROBE_ROW("set_blendDistance", Set<&ReflectionProbe::SetBlendDistance>),
        PROBE_ROW("get_boxProjection", Get<&ReflectionProbe::GetBoxProjection>),
        PROBE_ROW("set_boxProjection", Set<&ReflectionProbe::SetBoxProjection>),
        PROBE_ROW("INTERNAL_get_bounds", Get<&ReflectionProbe::GetGlobalAABB>),
        PROBE_ROW("get_mode", Get<&ReflectionProbe::GetMode>),
        PROBE_ROW("set_mode", Set<&ReflectionProbe::SetMode>),
        PROBE_ROW("get_importance", Get<&ReflectionProbe::GetImportance>),
        PROBE_ROW("set_importance", Set<&ReflectionProbe::SetImportance>),
        PROBE_ROW("get_refreshMode", Get<&ReflectionProbe::GetRefreshMode>),
        PROBE_ROW("set_refreshMode", Set<&ReflectionProbe::SetRefreshMode>),
        PROBE_ROW("get_timeSlicingMode", Get<&ReflectionProbe::GetTimeSlicingMode>),
        PROBE_ROW("set_timeSlicingMode", Set<&ReflectionProbe::SetTimeSlicingMode>),
        PROBE_PAIR(bakedTexture),
        PROBE_PAIR(customBakedTexture),
        PROBE_CALL("get_texture", ReflectionProbe_Get_texture),
        PROBE_CALL("RenderProbe", ReflectionProbe_CUSTOM_RenderProbe),
        PROBE_ROW("IsFinishedRendering", Invoke<&ReflectionProbe::IsFinishedRendering>),
        PROBE_CALL("BlendCubemap", ReflectionProbe_CUSTOM_BlendCubemap),
    };

#undef PROBE_ROW
#undef PROBE_PAIR
#undef PROBE_CALL
    static_assert(sizeof(kReflectionProbeCalls) / sizeof(kReflectionProbeCalls[0]) == 45, "the ReflectionProbe area has 45 calls");
}

void ExportReflectionProbeBindings()
{
    RegisterICalls(kReflectionProbeCalls);
}
