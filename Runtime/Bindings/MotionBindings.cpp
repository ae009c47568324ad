// The internal calls of NorvoEngine.Motion. The start-up registration does
// not run ExportMotionBindings, so in this player they stay unregistered
// (PlatformDependent/OSX/StartupProbe/UnboundInternalCalls.h lists them).
#include "Runtime/Animation/Motion.h"
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Bindings/ICallEntry.h"

using namespace bindings;

void ExportMotionBindings();

namespace
{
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
#define MOTION_ROW(member, call) NORVO_ICALL_OF("NorvoEngine.Motion::" member, call)
    const ICallEntry s_MotionICalls[] = {
        MOTION_ROW("get_averageDuration", Get<&Motion::GetAverageDuration>),
        MOTION_ROW("get_averageAngularSpeed", Get<&Motion::GetAverageAngularSpeed>),
        MOTION_ROW("INTERNAL_get_averageSpeed", Get<&Motion::GetAverageSpeed>),
        MOTION_ROW("get_apparentSpeed", Get<&Motion::GetApparentSpeed>),
        MOTION_ROW("get_isLooping", Get<&Motion::IsLooping>),
        MOTION_ROW("get_legacy", Get<&Motion::IsLegacy>),
        MOTION_ROW("get_isHumanMotion", Get<&Motion::IsHumanMotion>),
        MOTION_ICALL("ValidateIfRetargetable", Motion_CUSTOM_ValidateIfRetargetable),
        MOTION_ICALL("get_isAnimatorMotion", Motion_Get_Custom_PropIsAnimatorMotion),
    };
#undef MOTION_ICALL
#undef MOTION_ROW
}

void ExportMotionBindings()
{
    RegisterICalls(s_MotionICalls);
}
