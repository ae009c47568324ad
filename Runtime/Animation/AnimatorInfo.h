#pragma once
// The records that describe what an animator controller's layers are doing:
// the state, transition and clip information scripts and behaviours receive
// by value, the per-layer request to jump to a state, and the result bits of
// parameter access.
#include <cstdint>

// Bits; a call that reaches several controller playables ORs their results.
enum GetSetValueResult
{
    kGetSetSuccess = 1,
    kGetSetTypeMismatch = 2,
    kGetSetParameterNotFound = 4,
    // The controller playable has no controller memory.
    kGetSetNotInitialized = 8,
    // Driven by an animation curve; cannot be written.
    kGetSetControlledByCurve = 16,
    // No graph, or no controller playable in it.
    kGetSetNoPlayable = 64
};

enum StateInfoIndex
{
    kCurrentState = 0,
    kNextState = 1,
    kExitState = 2
};

struct AnimatorStateInfo
{
    std::int32_t m_NameHash = 0;
    std::int32_t m_PathHash = 0;
    std::int32_t m_FullPathHash = 0;
    float m_NormalizedTime = 0.0f;
    float m_Length = 0.0f;
    float m_Speed = 0.0f;
    float m_SpeedMultiplier = 0.0f;
    std::int32_t m_TagHash = 0;
    std::int32_t m_Loop = 0;
};

static_assert(sizeof(AnimatorStateInfo) == 36, "the state info is copied into script records as 36 bytes");

struct AnimatorTransitionInfo
{
    std::int32_t m_FullPathHash = 0;
    std::int32_t m_UserNameHash = 0;
    std::int32_t m_NameHash = 0;
    float m_NormalizedTime = 0.0f;
    // The transition comes from the any-state list.
    bool m_AnyState = false;
    std::int32_t m_TransitionType = 0;
};

static_assert(sizeof(AnimatorTransitionInfo) == 24, "the transition info reaches scripts as 24 bytes");

struct AnimatorClipInfo
{
    std::int32_t m_ClipInstanceID = 0;
    // The clip's effective weight in the layer.
    float m_Weight = 0.0f;
};

// One per layer; consumed by the next state machine evaluation.
struct GotoStateRequest
{
    // Full path, path or name hash of the target state.
    std::uint32_t m_StateID = 0;
    float m_NormalizedTime = 0.0f;
    // Normalised unless m_FixedDuration.
    float m_TransitionDuration = 0.0f;
    float m_TransitionTime = 0.0f;
    // Seconds; turned into normalised time by the evaluation, then 0.
    float m_FixedTime = 0.0f;
    bool m_FixedDuration = false;
};

// The 8-byte script form of a clip info.
struct MonoAnimatorClipInfo
{
    std::int32_t instanceID;
    float weight;
};

inline void AnimatorClipInfoToMono(const AnimatorClipInfo& info, MonoAnimatorClipInfo& mono)
{
    mono.instanceID = info.m_ClipInstanceID;
    mono.weight = info.m_Weight;
}
