#include "Runtime/Bindings/MotionBindings.h"

#include "Runtime/Animation/Motion.h"
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Bindings/ICallEntry.h"

using namespace bindings;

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

    const ICallEntry s_MotionICalls[] = {
        NORVO_ICALL_OF("NorvoEngine.Motion::get_averageDuration", Get<&Motion::GetAverageDuration>),
        NORVO_ICALL_OF("NorvoEngine.Motion::get_averageAngularSpeed", Get<&Motion::GetAverageAngularSpeed>),
        NORVO_ICALL_OF("NorvoEngine.Motion::INTERNAL_get_averageSpeed", Get<&Motion::GetAverageSpeed>),
        NORVO_ICALL_OF("NorvoEngine.Motion::get_apparentSpeed", Get<&Motion::GetApparentSpeed>),
        NORVO_ICALL_OF("NorvoEngine.Motion::get_isLooping", Get<&Motion::IsLooping>),
        NORVO_ICALL_OF("NorvoEngine.Motion::get_legacy", Get<&Motion::IsLegacy>),
        NORVO_ICALL_OF("NorvoEngine.Motion::get_isHumanMotion", Get<&Motion::IsHumanMotion>),
        NORVO_ICALL("NorvoEngine.Motion::ValidateIfRetargetable", Motion_CUSTOM_ValidateIfRetargetable),
        NORVO_ICALL("NorvoEngine.Motion::get_isAnimatorMotion", Motion_Get_Custom_PropIsAnimatorMotion),
    };
}

void ExportMotionBindings()
{
    RegisterICalls(s_MotionICalls);
}
