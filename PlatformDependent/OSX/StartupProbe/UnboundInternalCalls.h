#pragma once
// The internal calls of the engine assembly that the player leaves without a
// native function on purpose, by the name Mono looks them up by, each with
// why. A script that runs one gets a MissingMethodException. The start-up
// probe fails on an entry that resolves or that the assembly no longer
// declares, so the list stays true.

namespace startupprobe
{
    struct UnboundInternalCall
    {
        const char* name; // "Namespace.Class::method"
        const char* reason;
    };

    inline constexpr const char* kMotionTableLeftOut =
        "the start-up registration does not run ExportMotionBindings (it is on neither the core list nor a "
        "module's), so Motion's own table stays unregistered";

    inline constexpr UnboundInternalCall kUnboundInternalCalls[] = {
        {"NorvoEngine.Motion::get_averageDuration", kMotionTableLeftOut},
        {"NorvoEngine.Motion::get_averageAngularSpeed", kMotionTableLeftOut},
        {"NorvoEngine.Motion::INTERNAL_get_averageSpeed", kMotionTableLeftOut},
        {"NorvoEngine.Motion::get_apparentSpeed", kMotionTableLeftOut},
        {"NorvoEngine.Motion::get_isLooping", kMotionTableLeftOut},
        {"NorvoEngine.Motion::get_legacy", kMotionTableLeftOut},
        {"NorvoEngine.Motion::get_isHumanMotion", kMotionTableLeftOut},
        {"NorvoEngine.Motion::ValidateIfRetargetable", kMotionTableLeftOut},
        {"NorvoEngine.Motion::get_isAnimatorMotion", kMotionTableLeftOut},
    };
}
