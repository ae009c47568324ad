/*
 * Holds the plain record that evaluations read and write, with defaults that describe a machine in
 * state 0 and no transition. Transfer passes the fields on in the order they are declared, except
 * for the last flag, which lives only at run time.
 */
#pragma once
// What one layer's state machine remembers between evaluations: the current,
// next and exit states with their times, durations and speed modifiers, and
// the transition in progress.
#include "Runtime/Serialize/Blobification/OffsetPtr.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/kinetra/generic/BlobArrayTransfer.h"

#include <cstdint>

namespace kinetra
{
namespace statemachine
{
struct StateMachineMemory
{
    std::uint32_t m_MotionSetAutoWeightCount = 0;
    OffsetPtr<float> m_MotionSetAutoWeightArray;
    std::uint32_t m_CurrentStateIndex = 0;
    std::uint32_t m_NextStateIndex = 0;
    std::uint32_t m_ExitStateIndex = 0;
    // Position in the list the transition was taken from, so it needs m_TransitionSourceStateIndex
    // to be read correctly; -1 means none.
    std::int32_t m_TransitionIndex = -1;
    std::int32_t m_TransitionSourceStateIndex = -1;
    // Bits: 1 is set for a transition, 2 is added by an entry selector and 4 by an exit selector,
    // so a path through both gives 7.
    std::uint32_t m_TransitionType = 1;
    // Normalised time: the exit time test uses its fraction as the place within a loop.
    float m_CurrentStatePreviousTime = 0.0f;
    float m_NextStatePreviousTime = 0.0f;
    float m_CurrentStateDuration = 0.0f;
    float m_NextStateDuration = 0.0f;
    float m_ExitStateDuration = 0.0f;
    float m_CurrentStateSpeedModifier = 0.0f;
    float m_NextStateSpeedModifier = 0.0f;
    float m_ExitStateSpeedModifier = 0.0f;
    float m_TransitionStartTime = 0.0f;
    // Progress as a fraction of the duration: 0.05 into a duration of 0.5 is 0.1.
    float m_TransitionTime = 0.0f;
    float m_TransitionDuration = 0.0f;
    float m_TransitionOffset = 0.0f;
    // Takes the old value of m_InTransition when a transition starts, so it is true if one was
    // already running.
    bool m_InInterruptedTransition = false;
    bool m_InTransition = false;
    bool m_InDynamicTransition = false;
    bool m_ActiveGotoState = false;
    bool m_FixedTransition = false;
    // Not stored: a transition ended last evaluation and its playables still wait to be swapped.
    bool m_PendingEndTransition = false;

    static const char* GetTypeString() { return "StateMachineMemory"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        KINETRA_TRANSFER_BLOB_VECTOR(m_MotionSetAutoWeightArray, m_MotionSetAutoWeightCount);
        TRANSFER(m_CurrentStateIndex);
        TRANSFER(m_NextStateIndex);
        TRANSFER(m_ExitStateIndex);
        TRANSFER(m_TransitionIndex);
        TRANSFER(m_TransitionSourceStateIndex);
        TRANSFER(m_TransitionType);
        TRANSFER(m_CurrentStatePreviousTime);
        TRANSFER(m_NextStatePreviousTime);
        TRANSFER(m_CurrentStateDuration);
        TRANSFER(m_NextStateDuration);
        TRANSFER(m_ExitStateDuration);
        TRANSFER(m_CurrentStateSpeedModifier);
        TRANSFER(m_NextStateSpeedModifier);
        TRANSFER(m_ExitStateSpeedModifier);
        TRANSFER(m_TransitionStartTime);
        TRANSFER(m_TransitionTime);
        TRANSFER(m_TransitionDuration);
        TRANSFER(m_TransitionOffset);
        TRANSFER(m_InInterruptedTransition);
        TRANSFER(m_InTransition);
        TRANSFER(m_InDynamicTransition);
        TRANSFER(m_ActiveGotoState);
        TRANSFER(m_FixedTransition);
        // The record ends in five bools, so the position is aligned again for what follows.
        transfer.Align();
    }
};
} // namespace statemachine
} // namespace kinetra
