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
    // The unit name that goes with every call of this area, in the table rows and in the
    // hand-written functions, so a refused call is reported under the same source unit either way.
    constexpr char kReflectionProbeUnit[] = NORVO_BINDINGS_UNIT("ReflectionProbe");
    // The line is a parameter because __LINE__ expands where it is written: used inside this
    // helper it would give the helper's own line for every caller.
    BindingSite ReflectionProbeSite(int line)
    {
        return BindingSite{kReflectionProbeUnit, line};
    }

    // Gives a reference, so callers need no null test: a null or destroyed probe raises a script
    // exception and the rest of the caller does not run.
    ReflectionProbe& ReflectionProbeOf(MonoObject* self) { return InstanceOrRaise<ReflectionProbe>(self); }

    // The textures cross by the instance ID of the wrapper, so one that is
    // not loaded yet is accepted.
    MonoObject* ReflectionProbe_Get_bakedTexture(MonoObject* self)
    {
        // The thread check stands first in each hand-written call, ahead of any use of self, so a
        // worker thread gets the error about the thread even when the probe is missing too.
        CheckMainThread("get_bakedTexture", ReflectionProbeSite(__LINE__));
        // Reading needs the texture object itself, because a wrapper is looked up for a native
        // pointer; the setter below gets by with an instance ID.
        return Scripting::ScriptingWrapperFor(static_cast<Texture*>(ReflectionProbeOf(self).GetBakedTexture()));
    }
    void ReflectionProbe_Set_bakedTexture(MonoObject* self, MonoObject* texture)
    {
        CheckMainThread("set_bakedTexture", ReflectionProbeSite(__LINE__));
        // Resolved before the texture reference is built, so a missing probe raises while the
        // probe's state is untouched and no temporary exists yet.
        ReflectionProbe& probe = ReflectionProbeOf(self);
        // Goes through the setter rather than writing the field, since a changed baked texture has
        // to reschedule the probe's rendering.
        probe.SetBakedTexture(PPtr<Texture>(Scripting::GetInstanceIDFromScriptingWrapper(texture)));
    }
    // The custom texture is held apart from the baked one and has its own pair of calls; setting
    // one here does not write the other.
    MonoObject* ReflectionProbe_Get_customBakedTexture(MonoObject* self)
    {
        CheckMainThread("get_customBakedTexture", ReflectionProbeSite(__LINE__));
        return Scripting::ScriptingWrapperFor(static_cast<Texture*>(ReflectionProbeOf(self).GetCustomBakedTexture()));
    }
    void ReflectionProbe_Set_customBakedTexture(MonoObject* self, MonoObject* texture)
    {
        CheckMainThread("set_customBakedTexture", ReflectionProbeSite(__LINE__));
        ReflectionProbe& probe = ReflectionProbeOf(self);
        // Same route as the baked texture: the ID is wrapped in a PPtr without fetching the
        // texture, and the probe's setter does the rest.
        probe.SetCustomBakedTexture(PPtr<Texture>(Scripting::GetInstanceIDFromScriptingWrapper(texture)));
    }
    // Has no setter in the table. Which texture is current is decided by the probe's GetTexture,
    // not by this call.
    MonoObject* ReflectionProbe_Get_texture(MonoObject* self)
    {
        CheckMainThread("get_texture", ReflectionProbeSite(__LINE__));
        return Scripting::ScriptingWrapperFor(static_cast<Texture*>(ReflectionProbeOf(self).GetTexture()));
    }

    // Schedules a render and hands the integer from ScheduleRender back to the script unchanged.
    int ReflectionProbe_CUSTOM_RenderProbe(MonoObject* self, MonoObject* target)
    {
        CheckMainThread("RenderProbe", ReflectionProbeSite(__LINE__));
        ReflectionProbe& probe = ReflectionProbeOf(self);
        // The time slicing mode is read from the probe at this moment, so a script that assigns
        // timeSlicingMode first gets the new mode for this render. The target crosses by instance
        // ID like the textures above, so a null target is not turned away here, unlike in
        // BlendCubemap.
        return probe.ScheduleRender(probe.GetTimeSlicingMode(), PPtr<RenderTexture>(Scripting::GetInstanceIDFromScriptingWrapper(target)), false);
    }

    // A null or destroyed target draws nothing and gives false.
    unsigned char ReflectionProbe_CUSTOM_BlendCubemap(MonoObject* first, MonoObject* second, float blend, MonoObject* target)
    {
        // This call has no self: the first two arguments are the textures to blend. The thread
        // check still precedes the target test, so a worker thread gets the error and not a quiet
        // false.
        CheckMainThread("BlendCubemap", ReflectionProbeSite(__LINE__));
        // Uses NativeOf, which yields null where ReflectionProbeOf would raise; that is what lets
        // a missing target end in a plain false.
        RenderTexture* native = NativeOf<RenderTexture>(target);
        if (native == nullptr)
            return 0;
        // The blend factor is passed on as given, so any limit on its range is up to
        // CubemapGPUBlend. ToBool turns the outcome into the one-byte value the script side
        // receives.
        return ToBool(CubemapGPUBlend(NativeOf<Texture>(first), NativeOf<Texture>(second), blend, native));
    }

    // Rows with a member pointer get their whole body from Get, Set or Invoke and take the unit
    // name as an argument; rows with a function name use the functions above, which pass their own
    // site. The script and native names differ in places: size is the box size, center the box
    // offset, and bounds the global box, which can be read but not set. Vectors, colours and the
    // bounds use the INTERNAL_ names, while numbers, enums and object references use the plain
    // ones.
    const ICallEntry kReflectionProbeCalls[] = {
        NORVO_ICALL_OF_AT("NorvoEngine.ReflectionProbe::get_type", kReflectionProbeUnit,
                          Get<&ReflectionProbe::GetType>),
        NORVO_ICALL_OF_AT("NorvoEngine.ReflectionProbe::set_type", kReflectionProbeUnit,
                          Set<&ReflectionProbe::SetType>),
        NORVO_ICALL_OF_AT("NorvoEngine.ReflectionProbe::get_hdr", kReflectionProbeUnit, Get<&ReflectionProbe::GetHDR>),
        NORVO_ICALL_OF_AT("NorvoEngine.ReflectionProbe::set_hdr", kReflectionProbeUnit, Set<&ReflectionProbe::SetHDR>),
        NORVO_ICALL_OF_AT("NorvoEngine.ReflectionProbe::INTERNAL_get_size", kReflectionProbeUnit,
                          Get<&ReflectionProbe::GetBoxSize>),
        NORVO_ICALL_OF_AT("NorvoEngine.ReflectionProbe::INTERNAL_set_size", kReflectionProbeUnit,
                          Set<&ReflectionProbe::SetBoxSize>),
        NORVO_ICALL_OF_AT("NorvoEngine.ReflectionProbe::INTERNAL_get_center", kReflectionProbeUnit,
                          Get<&ReflectionProbe::GetBoxOffset>),
        NORVO_ICALL_OF_AT("NorvoEngine.ReflectionProbe::INTERNAL_set_center", kReflectionProbeUnit,
                          Set<&ReflectionProbe::SetBoxOffset>),
        NORVO_ICALL_OF_AT("NorvoEngine.ReflectionProbe::get_nearClipPlane", kReflectionProbeUnit,
                          Get<&ReflectionProbe::GetNearClip>),
        NORVO_ICALL_OF_AT("NorvoEngine.ReflectionProbe::set_nearClipPlane", kReflectionProbeUnit,
                          Set<&ReflectionProbe::SetNearClip>),
        NORVO_ICALL_OF_AT("NorvoEngine.ReflectionProbe::get_farClipPlane", kReflectionProbeUnit,
                          Get<&ReflectionProbe::GetFarClip>),
        NORVO_ICALL_OF_AT("NorvoEngine.ReflectionProbe::set_farClipPlane", kReflectionProbeUnit,
                          Set<&ReflectionProbe::SetFarClip>),
        NORVO_ICALL_OF_AT("NorvoEngine.ReflectionProbe::get_shadowDistance", kReflectionProbeUnit,
                          Get<&ReflectionProbe::GetShadowDistance>),
        NORVO_ICALL_OF_AT("NorvoEngine.ReflectionProbe::set_shadowDistance", kReflectionProbeUnit,
                          Set<&ReflectionProbe::SetShadowDistance>),
        NORVO_ICALL_OF_AT("NorvoEngine.ReflectionProbe::get_resolution", kReflectionProbeUnit,
                          Get<&ReflectionProbe::GetResolution>),
        NORVO_ICALL_OF_AT("NorvoEngine.ReflectionProbe::set_resolution", kReflectionProbeUnit,
                          Set<&ReflectionProbe::SetResolution>),
        NORVO_ICALL_OF_AT("NorvoEngine.ReflectionProbe::get_cullingMask", kReflectionProbeUnit,
                          Get<&ReflectionProbe::GetCullingMask>),
        NORVO_ICALL_OF_AT("NorvoEngine.ReflectionProbe::set_cullingMask", kReflectionProbeUnit,
                          Set<&ReflectionProbe::SetCullingMask>),
        NORVO_ICALL_OF_AT("NorvoEngine.ReflectionProbe::get_clearFlags", kReflectionProbeUnit,
                          Get<&ReflectionProbe::GetClearFlags>),
        NORVO_ICALL_OF_AT("NorvoEngine.ReflectionProbe::set_clearFlags", kReflectionProbeUnit,
                          Set<&ReflectionProbe::SetClearFlags>),
        NORVO_ICALL_OF_AT("NorvoEngine.ReflectionProbe::INTERNAL_get_backgroundColor", kReflectionProbeUnit,
                          Get<&ReflectionProbe::GetBackgroundColor>),
        NORVO_ICALL_OF_AT("NorvoEngine.ReflectionProbe::INTERNAL_set_backgroundColor", kReflectionProbeUnit,
                          Set<&ReflectionProbe::SetBackgroundColor>),
        NORVO_ICALL_OF_AT("NorvoEngine.ReflectionProbe::get_intensity", kReflectionProbeUnit,
                          Get<&ReflectionProbe::GetIntensity>),
        NORVO_ICALL_OF_AT("NorvoEngine.ReflectionProbe::set_intensity", kReflectionProbeUnit,
                          Set<&ReflectionProbe::SetIntensity>),
        NORVO_ICALL_OF_AT("NorvoEngine.ReflectionProbe::get_blendDistance", kReflectionProbeUnit,
                          Get<&ReflectionProbe::GetBlendDistance>),
        NORVO_ICALL_OF_AT("NorvoEngine.ReflectionProbe::set_blendDistance", kReflectionProbeUnit,
                          Set<&ReflectionProbe::SetBlendDistance>),
        NORVO_ICALL_OF_AT("NorvoEngine.ReflectionProbe::get_boxProjection", kReflectionProbeUnit,
                          Get<&ReflectionProbe::GetBoxProjection>),
        NORVO_ICALL_OF_AT("NorvoEngine.ReflectionProbe::set_boxProjection", kReflectionProbeUnit,
                          Set<&ReflectionProbe::SetBoxProjection>),
        NORVO_ICALL_OF_AT("NorvoEngine.ReflectionProbe::INTERNAL_get_bounds", kReflectionProbeUnit,
                          Get<&ReflectionProbe::GetGlobalAABB>),
        NORVO_ICALL_OF_AT("NorvoEngine.ReflectionProbe::get_mode", kReflectionProbeUnit,
                          Get<&ReflectionProbe::GetMode>),
        NORVO_ICALL_OF_AT("NorvoEngine.ReflectionProbe::set_mode", kReflectionProbeUnit,
                          Set<&ReflectionProbe::SetMode>),
        NORVO_ICALL_OF_AT("NorvoEngine.ReflectionProbe::get_importance", kReflectionProbeUnit,
                          Get<&ReflectionProbe::GetImportance>),
        NORVO_ICALL_OF_AT("NorvoEngine.ReflectionProbe::set_importance", kReflectionProbeUnit,
                          Set<&ReflectionProbe::SetImportance>),
        NORVO_ICALL_OF_AT("NorvoEngine.ReflectionProbe::get_refreshMode", kReflectionProbeUnit,
                          Get<&ReflectionProbe::GetRefreshMode>),
        NORVO_ICALL_OF_AT("NorvoEngine.ReflectionProbe::set_refreshMode", kReflectionProbeUnit,
                          Set<&ReflectionProbe::SetRefreshMode>),
        NORVO_ICALL_OF_AT("NorvoEngine.ReflectionProbe::get_timeSlicingMode", kReflectionProbeUnit,
                          Get<&ReflectionProbe::GetTimeSlicingMode>),
        NORVO_ICALL_OF_AT("NorvoEngine.ReflectionProbe::set_timeSlicingMode", kReflectionProbeUnit,
                          Set<&ReflectionProbe::SetTimeSlicingMode>),
        NORVO_ICALL("NorvoEngine.ReflectionProbe::get_bakedTexture", ReflectionProbe_Get_bakedTexture),
        NORVO_ICALL("NorvoEngine.ReflectionProbe::set_bakedTexture", ReflectionProbe_Set_bakedTexture),
        NORVO_ICALL("NorvoEngine.ReflectionProbe::get_customBakedTexture", ReflectionProbe_Get_customBakedTexture),
        NORVO_ICALL("NorvoEngine.ReflectionProbe::set_customBakedTexture", ReflectionProbe_Set_customBakedTexture),
        NORVO_ICALL("NorvoEngine.ReflectionProbe::get_texture", ReflectionProbe_Get_texture),
        NORVO_ICALL("NorvoEngine.ReflectionProbe::RenderProbe", ReflectionProbe_CUSTOM_RenderProbe),
        NORVO_ICALL_OF_AT("NorvoEngine.ReflectionProbe::IsFinishedRendering", kReflectionProbeUnit,
                          Invoke<&ReflectionProbe::IsFinishedRendering>),
        NORVO_ICALL("NorvoEngine.ReflectionProbe::BlendCubemap", ReflectionProbe_CUSTOM_BlendCubemap),
    };

    // Twenty pairs of getter and setter make 40; bounds, texture, RenderProbe, IsFinishedRendering
    // and BlendCubemap make 45. A row lost or added by accident stops the build here, so a
    // deliberate change must update the number too.
    static_assert(sizeof(kReflectionProbeCalls) / sizeof(kReflectionProbeCalls[0]) == 45, "the ReflectionProbe area has 45 calls");
}

void ExportReflectionProbeBindings()
{
    // The array is passed without a count, so a new row needs no change here. It has to run before
    // scripts use a reflection probe.
    RegisterICalls(kReflectionProbeCalls);
}
