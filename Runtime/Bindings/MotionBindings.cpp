// The internal calls of NorvoEngine.Motion. The start-up registration does
// not run ExportMotionBindings, so in this player they stay unregistered.
#include "Runtime/Animation/Motion.h"
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Bindings/ICallEntry.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"

using namespace bindings;

void ExportMotionBindings();

namespace
{
    float Motion_Get_Custom_PropAverageDuration(MonoObject* self)
    {
        CheckMainThread("get_averageDuration");
        return InstanceOrRaise<Motion>(self).GetAverageDuration();
    }

    float Motion_Get_Custom_PropAverageAngularSpeed(MonoObject* self)
    {
        CheckMainThread("get_averageAngularSpeed");
        return InstanceOrRaise<Motion>(self).GetAverageAngularSpeed();
    }

    void Motion_CUSTOM_INTERNAL_get_averageSpeed(MonoObject* self, Vector3f* value)
    {
        CheckMainThread("INTERNAL_get_averageSpeed");
        *value = InstanceOrRaise<Motion>(self).GetAverageSpeed();
    }

    float Motion_Get_Custom_PropApparentSpeed(MonoObject* self)
    {
        CheckMainThread("get_apparentSpeed");
        return InstanceOrRaise<Motion>(self).GetApparentSpeed();
    }

    unsigned char Motion_Get_Custom_PropIsLooping(MonoObject* self)
    {
        CheckMainThread("get_isLooping");
        return ToBool(InstanceOrRaise<Motion>(self).IsLooping());
    }

    unsigned char Motion_Get_Custom_PropLegacy(MonoObject* self)
    {
        CheckMainThread("get_legacy");
        return ToBool(InstanceOrRaise<Motion>(self).IsLegacy());
    }

    unsigned char Motion_Get_Custom_PropIsHumanMotion(MonoObject* self)
    {
        CheckMainThread("get_isHumanMotion");
        return ToBool(InstanceOrRaise<Motion>(self).IsHumanMotion());
    }

    // The receiver and the argument are not looked at.
    unsigned char Motion_CUSTOM_ValidateIfRetargetable(MonoObject*, unsigned char)
    {
        CheckMainThread("ValidateIfRetargetable");
        return 0;
    }

    unsigned char Motion_Get_Custom_PropIsAnimatorMotion(MonoObject*)
    {
        CheckMainThread("get_isAnimatorMotion");
        return 0;
    }

#define MOTION_ICALL(member, function) NORVO_ICALL("NorvoEngine.Motion::" member, function)
    const ICallEntry s_MotionICalls[] = {
        MOTION_ICALL("get_averageDuration", Motion_Get_Custom_PropAverageDuration),
        MOTION_ICALL("get_averageAngularSpeed", Motion_Get_Custom_PropAverageAngularSpeed),
        MOTION_ICALL("INTERNAL_get_averageSpeed", Motion_CUSTOM_INTERNAL_get_averageSpeed),
        MOTION_ICALL("get_apparentSpeed", Motion_Get_Custom_PropApparentSpeed),
        MOTION_ICALL("get_isLooping", Motion_Get_Custom_PropIsLooping),
        MOTION_ICALL("get_legacy", Motion_Get_Custom_PropLegacy),
        MOTION_ICALL("get_isHumanMotion", Motion_Get_Custom_PropIsHumanMotion),
        MOTION_ICALL("ValidateIfRetargetable", Motion_CUSTOM_ValidateIfRetargetable),
        MOTION_ICALL("get_isAnimatorMotion", Motion_Get_Custom_PropIsAnimatorMotion),
    };
#undef MOTION_ICALL
}

void ExportMotionBindings()
{
    for (const ICallEntry& entry : s_MotionICalls)
        scripting_add_internal_call(entry.name, entry.function);
}
