#pragma once
// The behaviour messages a state machine has due for a state (or a nested
// machine), one bit each; 128 stands for none.
#include <cstdint>

namespace kinetra
{
namespace statemachine
{
enum StateMachineMessage : std::int32_t
{
    kStateEnter = 1,
    kStateExit = 2,
    kStateUpdate = 4,
    kStateMove = 8,
    kStateIK = 16,
    kStateMachineEnter = 32,
    kStateMachineExit = 64,
    kNoStateMessage = 128
};
} // namespace statemachine
} // namespace kinetra
