#pragma once
// The three records an animator hands the root of its graph for one
// evaluation: what the whole graph shares (value layout, defaults, avatar,
// the clips' bindings), what flows down (frame input, additive flag, masks,
// current values) and where every playable writes (a node state).
#include "Runtime/kinetra/generic/bitset.h"

#include <cstdint>

namespace kinetra
{
struct ValueArray;
struct ValueArrayConstant;
namespace animation
{
struct AnimationNodeState;
struct AnimationSetClip;
struct AvatarConstant;
struct AvatarInput;
struct SkeletonTQSMap;
} // namespace animation
} // namespace kinetra

struct AnimationPlayableEvaluationConstant
{
    const kinetra::ValueArrayConstant* valueArrayConstant = nullptr;
    const kinetra::ValueArray* defaultValues = nullptr;
    const kinetra::animation::AvatarConstant* avatarConstant = nullptr;
    // Per avatar-skeleton node, its value slots (-1 when not animated).
    const kinetra::animation::SkeletonTQSMap* skeletonTQSMap = nullptr;
    // The animation set's clips with their bindings.
    const kinetra::animation::AnimationSetClip* clipBindings = nullptr;
    std::uint32_t clipBindingCount = 0;
    std::int32_t gravityWeightIndex = -1;
    std::int32_t pptrCurveMappingStride = 4;
    // Clip memory covers only the curves the animator binds.
    bool useBindingCurveCount = false;
    bool hasRootMotion = false;
    bool isHuman = false;
    // Node states get no second human pose when set.
    bool layersAffectMassCenter = false;
};

struct AnimationPlayableEvaluationInput
{
    const kinetra::animation::AvatarInput* avatarInput = nullptr;
    bool additive = false;
    const kinetra::bitset<66>* humanPoseMask = nullptr;
    // What a clip keeps where it writes no defaults; null at the animator's root.
    const kinetra::ValueArray* currentValues = nullptr;
};

struct AnimationPlayableEvaluationOutput
{
    kinetra::animation::AnimationNodeState* nodeState = nullptr;
};

// Whether the evaluation carries root motion (generic root motion or a humanoid).
inline bool EvaluatesMotion(const AnimationPlayableEvaluationConstant& constant) { return constant.hasRootMotion || constant.isHuman; }
