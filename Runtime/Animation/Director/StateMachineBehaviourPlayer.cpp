/*
 * Delivers state machine messages to the script behaviours attached to a state or a state machine.
 * The public calls build a key from a path hash and a layer and pass it to FireBehaviour, which
 * asks the sender for the range of behaviours under that key and invokes the matching script
 * method on each. Scripts run in the middle of this and may tear the controller down, so what is
 * needed from the sender's lists is copied first and the sender is asked again before every call.
 */
#include "Runtime/Animation/Director/StateMachineBehaviourPlayer.h"

#include "Runtime/Animation/AnimatorInfo.h"
#include "Runtime/Animation/Director/IStateMachineBehaviourSender.h"
#include "Runtime/Animation/StateMachineBehaviourVectorDescription.h"
#include "Runtime/Director/Core/Playable.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cstdio>

namespace
{
// The script method slot of each message; -1 for values that name none.
int MethodSlotOf(kinetra::statemachine::StateMachineMessage message)
{
    switch (message)
    {
        // The message and the script slot are separate enumerations with matching names: the case
        // label is the message, the returned value with the leading :: the slot.
        case kinetra::statemachine::kStateEnter: return ::kStateEnter;
        case kinetra::statemachine::kStateExit: return ::kStateExit;
        case kinetra::statemachine::kStateUpdate: return ::kStateUpdate;
        case kinetra::statemachine::kStateMove: return ::kStateMove;
        case kinetra::statemachine::kStateIK: return ::kStateIK;
        case kinetra::statemachine::kStateMachineEnter: return ::kStateMachineEnter;
        case kinetra::statemachine::kStateMachineExit: return ::kStateMachineExit;
        default: return -1;
    }
}
} // namespace

// The state's full path hash and the layer select the behaviours. Scripts receive the state info
// and the layer; true means at least one call returned without an exception.
bool StateMachineBehaviourPlayer::FireStateBehaviour(const AnimatorStateInfo& info, int layer, kinetra::statemachine::StateMachineMessage message)
{
    StateKey key;
    key.m_StateID = std::uint32_t(info.m_FullPathHash);
    key.m_LayerIndex = layer;
    return FireBehaviour(key, MessageArguments{&info, layer}, message, true);
}

bool StateMachineBehaviourPlayer::FireStateMachineBehaviour(int stateMachinePathHash, int layer, kinetra::statemachine::StateMachineMessage message)
{
    StateKey key;
    key.m_StateID = std::uint32_t(stateMachinePathHash);
    key.m_LayerIndex = layer;
    // There is no state info for a state machine, and the integer handed to scripts is its path
    // hash, not the layer.
    return FireBehaviour(key, MessageArguments{nullptr, stateMachinePathHash}, message, false);
}

void StateMachineBehaviourPlayer::FireStateMachineBehaviour(std::uint32_t fullPathID, std::int32_t layerIndex, std::int32_t message)
{
    // The cast to StateMachineMessage picks the overload that returns bool. With a plain integer
    // the call would resolve to this same method and recurse without end. The result is dropped.
    FireStateMachineBehaviour(int(fullPathID), layerIndex, kinetra::statemachine::StateMachineMessage(message));
}

StateRange StateMachineBehaviourPlayer::FindStateBehavioursRange(const StateKey& key) const
{
    const StateRange* range = m_Sender != nullptr ? m_Sender->GetStateMachineBehaviourVectorDescription().FindRange(key) : nullptr;
    // A missing sender and an unknown key both give a default range; FireBehaviour stops on a
    // count of 0.
    return range != nullptr ? *range : StateRange();
}

bool StateMachineBehaviourPlayer::IsSenderEnabled() const
{
    return m_Sender != nullptr && m_Sender->IsInitialized();
}

bool StateMachineBehaviourPlayer::HasStateMachineBehaviour() const
{
    return m_Sender != nullptr && m_Sender->HasStateMachineBehaviour();
}

bool StateMachineBehaviourPlayer::FireBehaviour(const StateKey& key, const MessageArguments& arguments, kinetra::statemachine::StateMachineMessage message,
                                                bool stateMessage)
{
    if (m_Sender == nullptr)
        return false;
    const StateRange range = FindStateBehavioursRange(key);
    if (range.m_Count == 0)
        return false;

    // A behaviour may take the controller away and with it the lists read
    // here: the range's behaviours are taken out before the first call.
    const dynamic_array<int>& behaviours = m_Sender->GetStateMachineBehaviours();
    const dynamic_array<std::uint32_t>& indices = m_Sender->GetStateMachineBehaviourVectorDescription().m_StateMachineBehaviourIndices;
    dynamic_array<int> instanceIDs(kMemTempAlloc);
    for (std::uint32_t i = 0; i < range.m_Count; ++i)
    {
        // Added in 64 bits so that the sum cannot wrap: 0xFFFFFFFF + 1 stays 4294967296 and fails
        // the bounds check instead of becoming position 0.
        const std::uint64_t position = std::uint64_t(range.m_StartIndex) + i;
        if (position >= indices.size())
            break;
        const std::uint32_t index = indices[size_t(position)];
        // An index past the behaviours is stored as 0, which the loop below skips.
        instanceIDs.push_back(index < behaviours.size() ? behaviours[index] : 0);
    }

    MonoObject* owner = m_Owner != nullptr ? Scripting::ScriptingWrapperFor(m_Owner) : nullptr;
    MonoObject* playable = m_ControllerPlayable != nullptr ? Playable::GetScriptInstance(m_ControllerPlayable) : nullptr;
    const int slot = MethodSlotOf(message);
    bool anyReturned = false;
    for (int instanceID : instanceIDs)
    {
        // Asked before each call, because the previous script may have released the controller's
        // memory.
        if (!m_Sender->IsInitialized())
            break;
        if (instanceID == 0)
            continue;
        MonoBehaviour* behaviour = PPtr<MonoBehaviour>(instanceID);
        if (behaviour == nullptr || behaviour->GetInstance() == nullptr || !behaviour->GetEnabled())
            continue;
        if (slot < 0)
        {
            // The text needs at most 19 characters, 8 hex digits and the terminator, 28 of the 48
            // bytes.
            char text[48];
            std::snprintf(text, sizeof(text), "Unknow Message ID: %x", unsigned(message));
            DebugStringToFile(text, 0, __FILE__, __LINE__, kLogModeWarning, m_Owner != nullptr ? m_Owner->GetInstanceID() : 0);
            continue;
        }
        const MonoScriptCache* cache = behaviour->GetScriptCache();
        if (cache == nullptr)
            continue;
        const ScriptingMethodMono& method = cache->GetMethod(slot);
        // The script does not implement this message.
        if (method.IsNull())
            continue;

        ScriptingInvocation invocation(behaviour->GetInstance(), method);
        invocation.errorContextInstanceID = behaviour->GetInstanceID();
        // A fresh copy for each behaviour, declared outside the branch below because the
        // invocation is given its address and runs after that branch has ended.
        AnimatorStateInfo info;
        invocation.arguments.AddObject(owner);
        if (stateMessage)
        {
            info = *arguments.stateInfo;
            invocation.arguments.AddStruct(&info);
        }
        invocation.arguments.AddInt(arguments.value);
        const int parameters = scripting_method_get_argument_count(method);
        // The playable is an optional last parameter. State methods take animator, info and layer,
        // so a fourth parameter asks for it; state machine methods take animator and path hash, so
        // a third does.
        if ((stateMessage && parameters == 4) || (!stateMessage && parameters == 3))
            invocation.arguments.AddObject(playable);
        MonoException* exception = nullptr;
        invocation.Invoke(&exception);
        // An exception does not stop the loop; the remaining behaviours still get the message.
        anyReturned = anyReturned || exception == nullptr;
    }
    return anyReturned;
}
