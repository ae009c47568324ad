/*
 * Decides whether a transition starts and where it leads. EvaluateTransitions goes through a list
 * in order and asks EvaluateTransition about each entry, which checks the exit time first and then
 * the conditions. For the first one that passes, EvaluateSelectors follows the destination through
 * selectors to a real state, and the result is written to the state machine's memory and the goto
 * request. Triggers that were used are flagged in the workspace and keep their values here, so
 * later conditions still read them as set.
 */
#include "Runtime/kinetra/statemachine/IStateMachineBehaviourPlayer.h"
#include "Runtime/kinetra/statemachine/StateMachine.h"

#include <cmath>
#include <limits>

namespace kinetra
{
namespace statemachine
{
namespace
{
// Gives null for an unknown id, which callers must check. The pointer refers into the constant's
// own array.
const ValueConstant* FindTransitionParameter(const ValueArrayConstant* valuesConstant, std::uint32_t id)
{
    const std::int32_t index = FindValueIndex(valuesConstant, id);
    return index >= 0 ? &valuesConstant->m_ValueArray.Get()[index] : nullptr;
}

// Marks the trigger slot behind an If condition. Other modes are skipped, since an IfNot condition
// holds because the trigger is not set and has nothing to consume.
void MarkConsumedTrigger(const ConditionConstant& condition, const ValueArrayConstant* valuesConstant, StateMachineWorkspace& workspace)
{
    if (condition.m_ConditionMode != kConditionIf)
        return;
    const ValueConstant* parameter = FindTransitionParameter(valuesConstant, condition.m_EventID);
    // A slot from data past the flag array is not marked.
    if (parameter != nullptr && parameter->m_Type == kValueTrigger && workspace.m_TriggerResetFlags != nullptr &&
        parameter->m_Index < workspace.m_TriggerResetFlagCount)
        workspace.m_TriggerResetFlags[parameter->m_Index] = 1;
}

// An empty list holds, while a null entry makes the whole list fail.
bool AllConditionsHold(const OffsetPtr<OffsetPtr<ConditionConstant>>& conditions, std::uint32_t count, const ValueArrayConstant* valuesConstant,
                       const ValueArray* values)
{
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const ConditionConstant* condition = conditions.Get()[i].Get();
        if (condition == nullptr || !EvaluateCondition(*condition, valuesConstant, values))
            return false;
    }
    return true;
}

// Takes the count as stored in the data, so a null array with a nonzero count has to be caught
// here.
void ConsumeConditionTriggers(const OffsetPtr<OffsetPtr<ConditionConstant>>& conditions, std::uint32_t count, const ValueArrayConstant* valuesConstant,
                              StateMachineWorkspace& workspace)
{
    if (count != 0 && !conditions.IsNull())
        ResetTriggerConditions(conditions.Get(), count, valuesConstant, workspace);
}
} // namespace

// Compares one parameter with the condition's threshold according to the parameter's kind.
// Whatever cannot be compared gives false: another mode, an unknown id, missing values or an index
// past the value array.
bool EvaluateCondition(const ConditionConstant& condition, const ValueArrayConstant* valuesConstant, const ValueArray* values)
{
    const std::uint32_t mode = condition.m_ConditionMode;
    if (mode != kConditionIf && mode != kConditionIfNot && mode != kConditionGreater && mode != kConditionLess && mode != kConditionEquals &&
        mode != kConditionNotEqual)
        return false;
    const ValueConstant* parameter = FindTransitionParameter(valuesConstant, condition.m_EventID);
    if (parameter == nullptr || values == nullptr)
        return false;
    const float threshold = condition.m_EventThreshold;
    switch (parameter->m_Type)
    {
        case kValueBool:
        case kValueTrigger:
        {
            if (parameter->m_Index >= values->m_BoolCount)
                return false;
            const bool value = values->m_BoolValues.Get()[parameter->m_Index];
            // Bools and triggers ignore the threshold, and the ordering and equality modes are
            // false for them.
            return mode == kConditionIf ? value : mode == kConditionIfNot ? !value : false;
        }
        case kValueInt:
        {
            if (parameter->m_Index >= values->m_IntCount)
                return false;
            // Compared as a float because the threshold is one; whole numbers are exact up to
            // 16777216.
            const float value = float(values->m_IntValues.Get()[parameter->m_Index]);
            switch (mode)
            {
                case kConditionEquals: return value == threshold;
                case kConditionNotEqual: return value != threshold;
                case kConditionGreater: return value > threshold;
                case kConditionLess: return value < threshold;
                default: return false;
            }
        }
        case kValueFloat:
        {
            if (parameter->m_Index >= values->m_FloatCount)
                return false;
            const float value = values->m_FloatValues.Get()[parameter->m_Index];
            // Equality modes are false for floats, and so is a comparison with NaN.
            return mode == kConditionGreater ? value > threshold : mode == kConditionLess ? value < threshold : false;
        }
        default: return false;
    }
}

// With an exit time, this step must cross it and all conditions must hold as well; an exit time
// alone is enough. Without one, at least one condition is needed, so a bare transition does not
// start. The overshoot in m_NextStateStartTime is in normalised time and means something only when
// m_DoTransition is true.
void EvaluateTransition(const TransitionConstant& transition, const TransitionInput& input, TransitionOutput& output, const TransitionMemory& memory,
                        StateMachineWorkspace*)
{
    const std::uint32_t conditionCount = transition.m_ConditionConstantArray.IsNull() ? 0 : transition.m_ConditionConstantCount;
    output.m_DoTransition = conditionCount > 0;
    output.m_NextStateStartTime = 0.0f;
    if (transition.m_HasExitTime)
    {
        output.m_DoTransition = false;
        const float e = transition.m_ExitTime, p = input.m_PreviousTime, c = input.m_CurrentTime;
        float overshoot = 0.0f;
        bool fires = false;
        if (e <= 1.0f)
        {
            // Dropping the whole loops lets an exit time up to 1 fire again in later loops.
            const float fp = p - std::trunc(p), fc = c - std::trunc(c);
            float fpa = fp, fca = fc;
            if (fp > fc)
            {
                // The fraction went down, so the step crossed a loop end. From 0.95 to 1.05 the
                // fractions are 0.95 and 0.05; the step is seen as -0.05 to 0.05 in the new loop
                // and 0.95 to 1.05 in the old one.
                fpa = fp - 1.0f;
                fca = fc + 1.0f;
            }
            if (fpa < e && e <= fc)
            {
                // An exit time equal to the current time fires now, and one equal to the previous
                // time does not, so two steps that meet at it fire once. For 0.02 in the step
                // above the overshoot is 0.05 - 0.02 = 0.03.
                fires = true;
                overshoot = fc - e;
            }
            else if (!(e <= fp) && fca >= e)
            {
                // The exit time lay in the rest of the old loop: for 0.98 the overshoot is 1.05 -
                // 0.98 = 0.07.
                fires = true;
                overshoot = fca - e;
            }
        }
        // A NaN exit time never fires: its overshoot would poison the transition's progress.
        else if (e > 1.0f && !(e <= p || c < e))
        {
            // Above 1 the full times count, so 1.5 fires from 1.4 to 1.6 with 0.1 over, and not in
            // a later loop where the previous time is already past it.
            fires = true;
            overshoot = c - e;
        }
        if (!fires)
            return;
        output.m_DoTransition = true;
        output.m_NextStateStartTime = overshoot;
        if (conditionCount == 0)
            return;
    }
    else if (conditionCount == 0)
        return;
    // Each round overwrites the answer and the first failure returns, so true is left standing
    // only if the last condition was reached and held.
    for (std::uint32_t i = 0; i < conditionCount; ++i)
    {
        const ConditionConstant* condition = transition.m_ConditionConstantArray.Get()[i].Get();
        output.m_DoTransition = condition != nullptr && EvaluateCondition(*condition, memory.m_ValuesConstant, input.m_Values);
        if (!output.m_DoTransition)
            return;
    }
}

// Starts the first transition in the list that passes and returns true. False means that none
// passed or that a behaviour disabled the sender on the way; in the second case m_InTransition and
// m_NextStateIndex are already written, but the index, times and request are not.
bool EvaluateTransitions(const OffsetPtr<TransitionConstant>* transitions, std::uint32_t count, const TransitionInput& input,
                         TransitionOutput& output, TransitionMemory& memory, const StateMachineConstant& constant,
                         const StateMachineInput& stateMachineInput, StateMachineOutput& stateMachineOutput,
                         StateMachineMemory& stateMachineMemory, StateMachineWorkspace& workspace, std::int32_t sourceStateIndex)
{
    for (std::uint32_t u = 0; transitions != nullptr && u < count; ++u)
    {
        const TransitionConstant* transition = transitions[u].Get();
        if (transition == nullptr)
            continue;
        memory.m_InTransition = stateMachineMemory.m_InTransition;
        EvaluateTransition(*transition, input, output, memory, &workspace);
        if (!output.m_DoTransition)
            continue;
        // While no transition runs, one that leads to the current state is passed over and the
        // search goes on. The destination is compared as stored, before selectors are followed.
        if (!transition->m_CanTransitionToSelf && !stateMachineMemory.m_InTransition &&
            transition->m_DestinationState == stateMachineMemory.m_CurrentStateIndex)
        {
            output.m_DoTransition = false;
            continue;
        }
        // Comes after the check above, so a transition that was passed over does not use up its
        // triggers.
        ConsumeConditionTriggers(transition->m_ConditionConstantArray, transition->m_ConditionConstantCount, memory.m_ValuesConstant, workspace);

        // Must be copied before m_InTransition is set on the next line, or every start would look
        // like an interruption.
        stateMachineMemory.m_InInterruptedTransition = stateMachineMemory.m_InTransition;
        stateMachineMemory.m_InTransition = true;
        // Set back to 1 before the selectors are followed, because they add their bits to it.
        stateMachineMemory.m_TransitionType = 1;
        stateMachineMemory.m_NextStateIndex =
            EvaluateSelectors(constant, workspace.m_ValuesConstant, input.m_Values, transition->m_DestinationState, stateMachineInput,
                              stateMachineMemory, workspace);
        // Following the selectors can run behaviours, and one of them may have disabled the
        // sender.
        if (IsDisabled(stateMachineInput))
            return false;
        // The index counts within this list, null entries included, so the source state is stored
        // with it.
        stateMachineMemory.m_TransitionIndex = std::int32_t(u);
        stateMachineMemory.m_TransitionSourceStateIndex = sourceStateIndex;
        stateMachineMemory.m_TransitionDuration = transition->m_TransitionDuration;
        stateMachineMemory.m_TransitionOffset = transition->m_TransitionOffset;
        stateMachineMemory.m_TransitionTime = 0.0f;
        stateMachineMemory.m_TransitionStartTime = transition->m_HasExitTime ? transition->m_ExitTime : input.m_CurrentTime;
        stateMachineMemory.m_ActiveGotoState = true;
        if (animation::GotoStateInfo* request = stateMachineInput.m_GotoStateInfo)
        {
            const float duration = stateMachineMemory.m_CurrentStateDuration;
            request->m_StateID = 0;
            request->m_NormalizedTime = transition->m_TransitionOffset;
            // Turns the normalised overshoot into time: 0.05 of a 1 s state is 0.05 s. An infinite
            // duration counts as 0, since multiplying by it would give infinity, or NaN for an
            // overshoot of 0.
            request->m_FixedTime = output.m_NextStateStartTime * (std::isinf(duration) ? 0.0f : duration);
        }
        stateMachineMemory.m_FixedTransition = transition->m_HasFixedDuration;
        stateMachineOutput.m_NextStateMessage = kStateEnterMessage;
        return true;
    }
    return false;
}

// Unlike EvaluateTransition, a transition without conditions holds here.
bool EvaluateSelectorTransition(const SelectorTransitionConstant& transition, const ValueArrayConstant* valuesConstant, const ValueArray* values)
{
    const std::uint32_t count = transition.m_ConditionConstantArray.IsNull() ? 0 : transition.m_ConditionConstantCount;
    return AllConditionsHold(transition.m_ConditionConstantArray, count, valuesConstant, values);
}

// Follows a destination until it names a state and returns that state's index, or 0 when the walk
// gets lost. With two selectors there are at most three rounds: one for each selector and one to
// resolve the state. Messages sent, type bits and trigger marks from earlier hops remain even if
// the walk ends at 0.
std::uint32_t EvaluateSelectors(const StateMachineConstant& constant, const ValueArrayConstant* valuesConstant, const ValueArray* values,
                                std::uint32_t destination, const StateMachineInput& input, StateMachineMemory& memory,
                                StateMachineWorkspace& workspace)
{
    // Each hop enters another selector: more hops than selectors means a loop.
    for (std::uint32_t hop = 0; hop <= constant.m_SelectorStateConstantCount; ++hop)
    {
        if (IsDisabled(input) || destination == 0xFFFFFFFFu)
            return 0;
        // Values below the encoding are state indices; from there on they are selector indices, so
        // the encoding plus 1 is selector 1.
        if (destination < kSelectorStateEncoding)
            return destination < constant.m_StateConstantCount ? destination : 0;
        const std::uint32_t index = destination - kSelectorStateEncoding;
        if (index >= constant.m_SelectorStateConstantCount || constant.m_SelectorStateConstantArray.IsNull())
            return 0;
        const SelectorStateConstant* selector = constant.m_SelectorStateConstantArray.Get()[index].Get();
        if (selector == nullptr)
            return 0;
        // Added with OR, so the type records the kinds of selector passed along the whole path.
        memory.m_TransitionType |= selector->m_IsEntry ? 2u : 4u;
        if (input.m_BehaviourPlayer != nullptr && input.m_BehaviourPlayer->HasStateMachineBehaviour())
        {
            input.m_BehaviourPlayer->FireStateMachineBehaviour(selector->m_FullPathID, input.m_LayerIndex,
                                                               selector->m_IsEntry ? kStateMachineEnter : kStateMachineExit);
            // The behaviour just run may have disabled the sender, so the transitions are not
            // looked at any more.
            if (IsDisabled(input))
                return 0;
        }
        const std::uint32_t count = selector->m_TransitionConstantArray.IsNull() ? 0 : selector->m_TransitionConstantCount;
        const SelectorTransitionConstant* taken = nullptr;
        for (std::uint32_t t = 0; t < count && taken == nullptr; ++t)
        {
            const SelectorTransitionConstant* transition = selector->m_TransitionConstantArray.Get()[t].Get();
            if (transition == nullptr)
                continue;
            const std::uint32_t conditions = transition->m_ConditionConstantArray.IsNull() ? 0 : transition->m_ConditionConstantCount;
            // The first match wins, so entries after an unconditional one are not reached.
            if (conditions == 0)
                taken = transition;
            else if (EvaluateSelectorTransition(*transition, valuesConstant, values))
            {
                taken = transition;
                ConsumeConditionTriggers(transition->m_ConditionConstantArray, conditions, valuesConstant, workspace);
            }
        }
        if (taken == nullptr)
            return 0;
        // May name another selector, which the next round resolves.
        destination = taken->m_Destination;
    }
    return 0;
}

// Null entries are skipped. It does not check whether the conditions hold, so callers must do that
// first.
void ResetTriggerConditions(const OffsetPtr<ConditionConstant>* conditions, std::uint32_t count, const ValueArrayConstant* valuesConstant,
                            StateMachineWorkspace& workspace)
{
    for (std::uint32_t i = 0; conditions != nullptr && i < count; ++i)
        if (const ConditionConstant* condition = conditions[i].Get())
            MarkConsumedTrigger(*condition, valuesConstant, workspace);
}
} // namespace statemachine
} // namespace kinetra
