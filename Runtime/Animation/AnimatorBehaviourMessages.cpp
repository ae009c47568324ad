// Sends a frame's behaviour messages of every controller playable of the
// animator's graph to the behaviours of the states that received them.
#include "Runtime/Animation/Animator.h"

#include "Runtime/Animation/Director/AnimatorControllerPlayable.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Profiler/ProfilerInformation.h"
#include "Runtime/kinetra/animation/Controller.h"
#include "Runtime/kinetra/statemachine/StateMachine.h"
#include "Runtime/kinetra/statemachine/StateMachineMemory.h"

namespace
{
ProfilerInformation gFireBehavioursMarker("Animator.FireStateMachineBehaviours", kGroupAnimation, false);

using kinetra::statemachine::StateMachineMessage;

// Sends one slot's messages to one state and returns what the behaviour player reports. False can
// also mean that no wanted bit was set or that the state index gave no info.
bool FireSlot(AnimatorControllerPlayable& playable, int layer, std::uint32_t stateIndex, int slotMessages, int wanted)
{
    // Bits outside the wanted mask are dropped: slot bits 6 with a mask of 2 send 2, and with a
    // mask of 1 send nothing.
    const int messages = slotMessages & wanted;
    if (messages == 0)
        return false;
    AnimatorStateInfo info;
    if (!playable.GetAnimatorStateInfoFromStateIndex(layer, int(stateIndex), info))
        return false;
    return playable.GetBehaviourPlayer().FireStateBehaviour(info, layer, StateMachineMessage(messages));
}
} // namespace

bool Animator::FireBehaviours(int messages)
{
    PROFILER_AUTO(gFireBehavioursMarker);
    if (m_BoundPlayable == nullptr)
        return false;
    // Callbacks may rebuild the cache; walk a copy.
    PrepareAnimatorControllerPlayableCache();
    const std::vector<AnimatorControllerPlayable*> playables(m_ControllerPlayableCache);
    bool received = false;
    for (AnimatorControllerPlayable* playable : playables)
    {
        const AnimatorControllerPlayable::Memory& memory = playable->GetMemory();
        const kinetra::animation::ControllerConstant* constant = memory.m_ControllerConstant;
        // The null tests on the constant and the memory stand before the reads that depend on
        // them. A playable whose m_FirstEval is still 0 is passed over as well.
        if (constant == nullptr || !playable->HasStateMachineBehaviour() || memory.m_ControllerMemory == nullptr ||
            memory.m_ControllerMemory->m_FirstEval == 0 || memory.m_ControllerWorkspace == nullptr)
            continue;
        bool stop = false;
        for (std::uint32_t machine = 0; machine < constant->m_StateMachineCount && !stop; ++machine)
        {
            // Layers are visited grouped by machine: with machine indices 0, 1, 0 the order is
            // layer 0, 2, 1. Layers that share a machine each get its messages under their own
            // layer number.
            for (std::uint32_t layer = 0; layer < constant->m_LayerCount && !stop; ++layer)
            {
                if (constant->m_LayerArray[layer]->m_StateMachineIndex != machine)
                    continue;
                // The playable's state may have gone with an earlier behaviour.
                if (playable->GetMemory().m_ControllerWorkspace == nullptr || playable->GetMemory().m_ControllerMemory == nullptr)
                {
                    // The break leaves only the layer loop; the flag ends the machine loop too.
                    stop = true;
                    break;
                }
                const kinetra::statemachine::StateMachineOutput& output =
                    *playable->GetMemory().m_ControllerWorkspace->m_StateMachineOutputs[machine];
                const kinetra::statemachine::StateMachineMemory& state =
                    *playable->GetMemory().m_ControllerMemory->m_StateMachineMemory[machine];
                // Messages and state indices are copied to locals before the first callback, so
                // the second slot does not read through `output` or `state` after behaviours have
                // run.
                const int firstMessages = output.m_CurrentStateMessage;
                const int secondMessages = output.m_NextStateMessage;
                const bool leaving = (firstMessages & kinetra::statemachine::kStateExit) != 0;
                // With an exit in the first slot, the pair is the state left and the current one;
                // otherwise it is current and next. Exit index 2 and current index 5 give first 2,
                // second 5.
                const std::uint32_t firstState = leaving ? state.m_ExitStateIndex : state.m_CurrentStateIndex;
                const std::uint32_t secondState = leaving ? state.m_CurrentStateIndex : state.m_NextStateIndex;
                // FireSlot stands left of the ||, so it runs even when `received` is already true.
                received = FireSlot(*playable, int(layer), firstState, firstMessages, messages) || received;
                if (!IsInitialized())
                {
                    stop = true;
                    break;
                }
                if (playable->GetMemory().m_ControllerMemory == nullptr)
                {
                    stop = true;
                    break;
                }
                received = FireSlot(*playable, int(layer), secondState, secondMessages, messages) || received;
                stop = !IsInitialized();
            }
        }
    }
    return received;
}
