#pragma once
// What the animator hands to an event it fires: the playing state and the
// clip with its weight. Least forms; the animator fills them.
#include <cstdint>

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

struct AnimatorClipInfo
{
    std::int32_t clipInstanceID = 0;
    float weight = 0.0f;
};

// The 8-byte script form of a clip info.
struct MonoAnimatorClipInfo
{
    std::int32_t instanceID;
    float weight;
};

inline void AnimatorClipInfoToMono(const AnimatorClipInfo& info, MonoAnimatorClipInfo& mono)
{
    mono.instanceID = info.clipInstanceID;
    mono.weight = info.weight;
}
