#pragma once
// Finds, below an animator's transform, the transform that plays the root of
// its avatar's skeleton: the one whose subtree reproduces most node paths
// (or, in a flattened hierarchy, whose children carry most node names).
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

class Transform;

namespace kinetra { namespace skeleton { struct Skeleton; } }

namespace NorvoEngine
{
namespace Animation
{
// Starting at child startIndex and wrapping around; childState gets the match's running path state.
Transform* FindChildWithID(Transform* parent, std::uint32_t parentState, std::uint32_t id, std::uint32_t& childState, int startIndex);
int HiearchyMatches(Transform* candidate, const kinetra::skeleton::Skeleton* skeleton, int parentNode, std::uint32_t parentState);
int HiearchyMatchesOpt(Transform* candidate, const kinetra::skeleton::Skeleton* skeleton, const std::uint32_t* nameIDs);
void BuildTransformList(Transform& root, dynamic_array<Transform*>& list);
// Null when no transform matches any node; the earlier in pre-order wins ties.
Transform* FindAvatarRoot(const kinetra::skeleton::Skeleton* skeleton, const std::uint32_t* nameIDs, Transform& root, bool hasTransformHierarchy);
} // namespace Animation
} // namespace NorvoEngine
