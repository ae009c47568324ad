#pragma once
// One animator's value layout: which values it evaluates, their defaults,
// which value drives each avatar skeleton node, and which layers let the
// root-motion bone through.
#include <cstdint>

namespace kinetra
{
struct ValueArrayConstant;
struct ValueArray;
namespace animation
{
struct AvatarConstant;
struct ControllerConstant;
struct AnimationSet;

// Index among the position, rotation and scale values, or -1.
struct NodeValueIndex
{
    std::int32_t positionIndex;
    std::int32_t rotationIndex;
    std::int32_t scaleIndex;
};

struct ControllerBindingConstant
{
    ValueArrayConstant* m_ValueLayout = nullptr;
    ValueArray* m_DefaultValueArray = nullptr;
    NodeValueIndex* m_NodeValueIndices = nullptr; // per avatar skeleton node
    bool* m_LayerPassesRootMotionBone = nullptr;  // per controller layer
    const AvatarConstant* m_AvatarConstant = nullptr;
    const ControllerConstant* m_ControllerConstant = nullptr;
    const AnimationSet* m_AnimationSetConstant = nullptr;
};
} // namespace animation
} // namespace kinetra
