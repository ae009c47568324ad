#pragma once
// Samples one clip at its own time into the evaluation output: the values
// bound to the clip's curves, its root motion and, for humanoids, its muscle
// pose; and reports the clip's events for the frame. Scripts drive its time
// through the frame clock; a controller's state machine writes the times,
// the message and the state record directly and pauses it.
#include "Runtime/Animation/AnimatorInfo.h"
#include "Runtime/Animation/Director/AnimationPlayable.h"
#include "Runtime/kinetra/animation/ClipBindings.h"

#include <cstdint>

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

// One clip's events due this frame, fired by the animator.
struct AnimationClipEventInfo
{
    AnimationClip* clip = nullptr;
    // Seconds in the clip.
    float time = 0.0f;
    float previousTime = 0.0f;
    AnimatorStateInfo stateInfo;
    std::int32_t clipInstanceID = 0;
    float weight = 0.0f;
    float speed = 0.0f;
};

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

    explicit AnimationClipPlayable(MonoObject* scriptObject = nullptr) : AnimationPlayable(scriptObject) {}
    ~AnimationClipPlayable() override;

    void SetClip(AnimationClip* clip);
    AnimationClip* GetClip() const { return m_Clip; }
    // Null once the clip has been destroyed (scripts may hold the playable longer).
    AnimationClip* GetLiveClip() const;
    Object* GetAsset() const override;
    void SetTime(double time) override
    {
        m_PreviousTime = m_Time;
        m_Time = static_cast<float>(time);
    }
    double GetTime() const override { return m_Time; }
    void SetStateMachineMessage(std::int32_t message) override { m_StateMachineMessage = message; }
    // Advances the time once per frame update, by the frame's delta times the speed.
    void PrepareFrame(const FrameData& frameData, Playable* output) override;

    // Binds to the clip's entry of the constant's animation set.
    void AnimationPlayableAllocate(const AnimationPlayableEvaluationConstant& constant) override;
    void DeallocateResources() override;
    void ClearBindings() override;
    void ProcessAnimation(const AnimationPlayableEvaluationConstant& constant, const AnimationPlayableEvaluationInput& input,
                          const AnimationPlayableEvaluationOutput& output) override;
    void GetAnimationClips(std::vector<AnimationClip*>& clips) override;
    void PrepareAnimationEvents(float weight, std::vector<AnimationClipEventInfo>& events) override;

    Memory m_Memory;
    float m_Time = 0.0f;
    float m_PreviousTime = 0.0f;
    // Negative: the clip plays mirrored in time.
    float m_Reverse = 1.0f;
    bool m_Mirror = false;
    float m_CycleOffset = 0.0f;
    bool m_WriteDefaultValues = true;
    std::int32_t m_StateMachineMessage = 128;
    const kinetra::statemachine::StateMachineMemory* m_StateMachineMemory = nullptr;
    AnimatorStateInfo m_StateInfo;
    AnimationClip* m_Clip = nullptr;
    int m_ClipInstanceID = 0;
    float m_Speed = 1.0f;
    std::int32_t m_LastUpdateId = -1;

private:
    void ReleaseClipMemory();
    void ProcessUnbound(const AnimationPlayableEvaluationConstant& constant, const AnimationPlayableEvaluationInput& input,
                        const AnimationPlayableEvaluationOutput& output) const;
};
