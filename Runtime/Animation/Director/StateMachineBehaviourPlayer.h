#pragma once
// Calls the script methods of the behaviours attached to a state or a nested
// state machine: the behaviours come from the sender's list through the
// description's range of that (state, layer), each called with the owning
// animator, and the controller playable where the method takes it.
#include "Runtime/kinetra/statemachine/IStateMachineBehaviourPlayer.h"
#include "Runtime/kinetra/statemachine/StateMachineMessage.h"

#include <cstdint>

class IStateMachineBehaviourSender;
class Object;
class Playable;
struct AnimatorStateInfo;
struct StateKey;
struct StateRange;

class StateMachineBehaviourPlayer : public IStateMachineBehaviourPlayer
{
public:
    explicit StateMachineBehaviourPlayer(IStateMachineBehaviourSender* sender) : m_Owner(nullptr), m_ControllerPlayable(nullptr), m_Sender(sender)
    {
    }

    void SetupStateMachineBehaviours(Object* owner, Playable* controllerPlayable)
    {
        m_Owner = owner;
        m_ControllerPlayable = controllerPlayable;
    }
    Object* GetOwner() const { return m_Owner; }

    // True when at least one behaviour's method returned without throwing.
    bool FireStateBehaviour(const AnimatorStateInfo& info, int layer, kinetra::statemachine::StateMachineMessage message);
    bool FireStateMachineBehaviour(int stateMachinePathHash, int layer, kinetra::statemachine::StateMachineMessage message);
    // An empty range (0, 0) when the key has none.
    StateRange FindStateBehavioursRange(const StateKey& key) const;

    bool IsSenderEnabled() const override;
    bool HasStateMachineBehaviour() const override;
    void FireStateMachineBehaviour(std::uint32_t fullPathID, std::int32_t layerIndex, std::int32_t message) override;

private:
    // The arguments every behaviour of one message is called with.
    struct MessageArguments
    {
        const AnimatorStateInfo* stateInfo; // null for state machine messages
        int value;                          // the layer, or the state machine's path hash
    };
    bool FireBehaviour(const StateKey& key, const MessageArguments& arguments, kinetra::statemachine::StateMachineMessage message,
                       bool stateMessage);

    Object* m_Owner;
    Playable* m_ControllerPlayable;
    IStateMachineBehaviourSender* m_Sender;
};
