#pragma once
// What a state machine asks of whoever delivers its behaviour messages to
// scripts: whether the sender (the animator) is still enabled, whether it has
// behaviours at all, and the delivery of a nested machine's enter or exit.
#include <cstdint>

class IStateMachineBehaviourPlayer
{
public:
    virtual ~IStateMachineBehaviourPlayer() = default;

    virtual bool IsSenderEnabled() const = 0;
    virtual bool HasStateMachineBehaviour() const = 0;
    virtual void FireStateMachineBehaviour(std::uint32_t fullPathID, std::int32_t layerIndex, std::int32_t message) = 0;
};
