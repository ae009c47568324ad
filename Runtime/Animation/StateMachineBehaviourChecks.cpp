// The parameter checks of state-machine behaviour messages, applied when a
// script class's methods are cached: a message declared with the wrong
// parameter types is reported once and never called.
#include "Runtime/Animation/AnimationScriptingClasses.h"
#include "Runtime/Animation/AnimationStateNetworkProvider.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"
#include "Runtime/Scripting/ScriptingManager.h"

namespace
{
// Looks the message up again by name on the script class, with the StateMachineBehaviour class
// handed over as the base to compare with. A null method or a null class gives a null method,
// which both callbacks below return unchanged.
ScriptingMethodMono FindStateMachineOverride(const ScriptingMethodMono& method, MonoClass* scriptClass)
{
    if (method.IsNull() || scriptClass == nullptr)
        return ScriptingMethodMono();
    const CoreScriptingClasses* core = GetCoreScriptingClassesPtr();
    // Without the core classes the base is null, and the lookup still runs.
    MonoClass* base = core != nullptr ? core->stateMachineBehaviour : nullptr;
    return Scripting::GetOverrideMethodOnly(scripting_method_get_name(method), scriptClass, base);
}

// Checks the messages about a single state. It returns the script's own method when the parameters
// fit, and a null method when the class has no override or a check fails.
ScriptingMethodMono StateChangeValidateCallback(const ScriptingMethodMono& method, MonoClass* scriptClass, Object* context)
{
    const ScriptingMethodMono found = FindStateMachineOverride(method, scriptClass);
    if (found.IsNull())
        return found;
    const AnimationScriptingClasses& classes = GetAnimationScriptingClasses();
    MonoClass* int32 = GetScriptingManager().GetCommonClasses().int32Class;
    Object* manager = GetMonoManagerPtr();
    const int count = scripting_method_get_argument_count(found);
    bool ok = true;
    // Two signatures are accepted: animator, state info and layer number, with or without a
    // trailing controller playable. The argument count picks the check, and with any other count
    // ok stays true, so the method is returned without a type check.
    if (count == 4)
        ok = Check4MethodParameters(found, scriptClass, classes.animator, classes.animatorStateInfo, int32,
                                    classes.animatorControllerPlayable, context, manager);
    else if (count == 3)
        ok = Check3MethodParameters(found, scriptClass, classes.animator, classes.animatorStateInfo, int32, context, manager);
    return ok ? found : ScriptingMethodMono();
}

// The counterpart for entering and leaving a whole state machine. These messages carry no state
// info, so the accepted forms are one parameter shorter: animator and int, with an optional
// controller playable.
ScriptingMethodMono StateMachineValidateCallback(const ScriptingMethodMono& method, MonoClass* scriptClass, Object* context)
{
    const ScriptingMethodMono found = FindStateMachineOverride(method, scriptClass);
    if (found.IsNull())
        return found;
    const AnimationScriptingClasses& classes = GetAnimationScriptingClasses();
    MonoClass* int32 = GetScriptingManager().GetCommonClasses().int32Class;
    Object* manager = GetMonoManagerPtr();
    const int count = scripting_method_get_argument_count(found);
    bool ok = true;
    // The longer form has the playable as its third parameter; the shorter one ends at the int.
    if (count == 3)
        ok = Check3MethodParameters(found, scriptClass, classes.animator, int32, classes.animatorControllerPlayable, context,
                                    manager);
    else if (count == 2)
        ok = Check2MethodParameters(found, scriptClass, classes.animator, int32, context, manager);
    return ok ? found : ScriptingMethodMono();
}
} // namespace

// Ties each message's number and name to the callback that knows its signature. The five state
// messages share one callback and the two state machine messages share the other, so a message
// with a new signature needs its own callback.
void RegisterStateMachineBehaviourValidators()
{
    RegisterValidateMethodCallback(21, &StateChangeValidateCallback, "OnStateEnter");
    RegisterValidateMethodCallback(22, &StateChangeValidateCallback, "OnStateExit");
    RegisterValidateMethodCallback(23, &StateChangeValidateCallback, "OnStateUpdate");
    RegisterValidateMethodCallback(24, &StateChangeValidateCallback, "OnStateMove");
    RegisterValidateMethodCallback(25, &StateChangeValidateCallback, "OnStateIK");
    RegisterValidateMethodCallback(26, &StateMachineValidateCallback, "OnStateMachineEnter");
    RegisterValidateMethodCallback(27, &StateMachineValidateCallback, "OnStateMachineExit");
}
