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
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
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

#define PROBE_BY_REFERENCE(Name, Type, Getter, Setter)                           \
    void ReflectionProbe_Get_##Name(MonoObject* self, Type* value)                         \
    {                                                                            \
        CheckMainThread("INTERNAL_get_" #Name, ReflectionProbeSite(__LINE__));   \
        *value = ReflectionProbeOf(self).Getter();                                         \
    }                                                                            \
    void ReflectionProbe_Set_##Name(MonoObject* self, const Type* value)                   \
    {                                                                            \
        CheckMainThread("INTERNAL_set_" #Name, ReflectionProbeSite(__LINE__));   \
        ReflectionProbeOf(self).Setter(*value);                                            \
    }

    PROBE_PROPERTY(type, int, probe.GetType(), probe.SetType(value))
    PROBE_PROPERTY(hdr, unsigned char, ToBool(probe.GetHDR()), probe.SetHDR(value != 0))
    PROBE_BY_REFERENCE(size, Vector3f, GetBoxSize, SetBoxSize)
    PROBE_BY_REFERENCE(center, Vector3f, GetBoxOffset, SetBoxOffset)
    PROBE_PROPERTY(nearClipPlane, float, probe.GetNearClip(), probe.SetNearClip(value))
    PROBE_PROPERTY(farClipPlane, float, probe.GetFarClip(), probe.SetFarClip(value))
    PROBE_PROPERTY(shadowDistance, float, probe.GetShadowDistance(), probe.SetShadowDistance(value))
    PROBE_PROPERTY(resolution, int, probe.GetResolution(), probe.SetResolution(value))
    PROBE_PROPERTY(cullingMask, int, probe.GetCullingMask(), probe.SetCullingMask(uint32_t(value)))
    PROBE_PROPERTY(clearFlags, int, probe.GetClearFlags(), probe.SetClearFlags(uint32_t(value)))
    PROBE_BY_REFERENCE(backgroundColor, ColorRGBAf, GetBackgroundColor, SetBackgroundColor)
    PROBE_PROPERTY(intensity, float, probe.GetIntensity(), probe.SetIntensity(value))
    PROBE_PROPERTY(blendDistance, float, probe.GetBlendDistance(), probe.SetBlendDistance(value))
    PROBE_PROPERTY(boxProjection, unsigned char, ToBool(probe.GetBoxProjection()), probe.SetBoxProjection(value != 0))
    PROBE_PROPERTY(mode, int, probe.GetMode(), probe.SetMode(value))
    PROBE_PROPERTY(importance, int, probe.GetImportance(), probe.SetImportance(value))
    PROBE_PROPERTY(refreshMode, int, probe.GetRefreshMode(), probe.SetRefreshMode(value))
    PROBE_PROPERTY(timeSlicingMode, int, probe.GetTimeSlicingMode(), probe.SetTimeSlicingMode(value))

#undef PROBE_PROPERTY
#undef PROBE_BY_REFERENCE

    void ReflectionProbe_Get_bounds(MonoObject* self, AABB* value)
    {
        CheckMainThread("INTERNAL_get_bounds", ReflectionProbeSite(__LINE__));
        *value = ReflectionProbeOf(self).GetGlobalAABB();
    }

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
    unsigned char ReflectionProbe_CUSTOM_IsFinishedRendering(MonoObject* self, int renderId)
    {
        CheckMainThread("IsFinishedRendering", ReflectionProbeSite(__LINE__));
        return ToBool(ReflectionProbeOf(self).IsFinishedRendering(renderId));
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
#define PROBE_REFERENCE_PAIR(Name) PROBE_CALL("INTERNAL_get_" #Name, ReflectionProbe_Get_##Name), PROBE_CALL("INTERNAL_set_" #Name, ReflectionProbe_Set_##Name)

    const ICallEntry kReflectionProbeCalls[] = {
        PROBE_PAIR(type),
        PROBE_PAIR(hdr),
        PROBE_REFERENCE_PAIR(size),
        PROBE_REFERENCE_PAIR(center),
        PROBE_PAIR(nearClipPlane),
        PROBE_PAIR(farClipPlane),
        PROBE_PAIR(shadowDistance),
        PROBE_PAIR(resolution),
        PROBE_PAIR(cullingMask),
        PROBE_PAIR(clearFlags),
        PROBE_REFERENCE_PAIR(backgroundColor),
        PROBE_PAIR(intensity),
        PROBE_PAIR(blendDistance),
        PROBE_PAIR(boxProjection),
        PROBE_CALL("INTERNAL_get_bounds", ReflectionProbe_Get_bounds),
        PROBE_PAIR(mode),
        PROBE_PAIR(importance),
        PROBE_PAIR(refreshMode),
        PROBE_PAIR(timeSlicingMode),
        PROBE_PAIR(bakedTexture),
        PROBE_PAIR(customBakedTexture),
        PROBE_CALL("get_texture", ReflectionProbe_Get_texture),
        PROBE_CALL("RenderProbe", ReflectionProbe_CUSTOM_RenderProbe),
        PROBE_CALL("IsFinishedRendering", ReflectionProbe_CUSTOM_IsFinishedRendering),
        PROBE_CALL("BlendCubemap", ReflectionProbe_CUSTOM_BlendCubemap),
    };

#undef PROBE_REFERENCE_PAIR
#undef PROBE_PAIR
#undef PROBE_CALL
    static_assert(sizeof(kReflectionProbeCalls) / sizeof(kReflectionProbeCalls[0]) == 45, "the ReflectionProbe area has 45 calls");
}

void ExportReflectionProbeBindings()
{
    for (const ICallEntry& entry : kReflectionProbeCalls)
        scripting_add_internal_call(entry.name, entry.function);
}
