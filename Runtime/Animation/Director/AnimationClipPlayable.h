#pragma once
// Plays one clip. This least form holds what a controller's state machine
// writes into the node each frame; sampling comes with the animator.
#include "Runtime/Animation/AnimatorInfo.h"
#include "Runtime/Animation/Director/AnimationPlayable.h"
#include "Runtime/kinetra/animation/ClipBindings.h"

class AnimationClip;

namespace kinetra
{
namespace animation
{
struct ClipMuscleConstant;
struct ClipMemory;
} // namespace animation
namespace statemachine
{
struct StateMachineMemory;
}
} // namespace kinetra

class AnimationClipPlayable : public AnimationPlayable
{
public:
    struct Memory
    {
        virtual ~Memory() = default;
        const kinetra::animation::ClipMuscleConstant* m_ClipConstant = nullptr;
        kinetra::animation::ClipBindings m_ClipBindings;
        kinetra::animation::ClipMemory* m_ClipMemory = nullptr;
    };

    void SetClip(AnimationClip* clip) { m_Clip = clip; }
    AnimationClip* GetClip() const { return m_Clip; }
    Object* GetAsset() const override;
    void SetTime(double time) override
    {
        m_PreviousTime = m_Time;
        m_Time = static_cast<float>(time);
    }
    double GetTime() const override { return m_Time; }
    void SetStateMachineMessage(int message) override { m_StateMachineMessage = message; }

    Memory m_Memory;
    float m_Time = 0.0f;
    float m_PreviousTime = 0.0f;
    float m_Reverse = 1.0f;
    bool m_Mirror = false;
    float m_CycleOffset = 0.0f;
    bool m_WriteDefaultValues = true;
    int m_StateMachineMessage = 128;
    const kinetra::statemachine::StateMachineMemory* m_StateMachineMemory = nullptr;
    AnimatorStateInfo m_StateInfo;
    AnimationClip* m_Clip = nullptr;
    float m_Speed = 1.0f;
    std::int32_t m_LastUpdateId = -1;
};
