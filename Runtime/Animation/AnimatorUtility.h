#pragma once
// Flattening a character's bone hierarchy under its avatar root (skinned
// meshes then take their matrices from the animator's pose, and only chosen
// exposed transforms stay), restoring it from the avatar, and pruning the
// transforms nothing needs.
#include "Runtime/Utilities/NorvoStr.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <vector>

class Transform;
struct HumanDescription;
namespace Norvo { class GameObject; }
namespace kinetra { namespace skeleton { struct Skeleton; } }

// Each does nothing when its animator, avatar, hierarchy state or avatar root does not allow it.
void OptimizeTransformHierarchy(Norvo::GameObject& gameObject, const NorvoStr* exposedTransformPaths, unsigned long count);
void DeoptimizeTransformHierarchy(Norvo::GameObject& gameObject);
// Destroys every transform below the game object that carries nothing but
// its Transform and leads to nothing kept: kept are transforms with other
// components, the description's human and root-motion bones, the exposed
// paths, with keepSkinnedMeshBones the skinned meshes' bones, and the
// ancestors of all of them.
void RemoveUnnecessaryTransforms(Norvo::GameObject& gameObject, const HumanDescription* description, const NorvoStr* exposedTransformPaths,
                                 unsigned long count, bool keepSkinnedMeshBones);

// Walking down from the avatar root through the skeleton's nodes, the first
// transform of every branch that is no skeleton node.
void GetNonSkeletonTransformsRecursive(const kinetra::skeleton::Skeleton& skeleton, const Transform& avatarRoot, const Transform& transform,
                                       dynamic_array<const Transform*>& out);
// Moves every descendant of transform not in keepInPlace directly under the avatar root, keeping its world pose.
void FlattenSkeletonTransformHierarchyRecurse(const dynamic_array<const Transform*>& keepInPlace, Transform& avatarRoot, Transform& transform);

// Depth first, the path below root of every transform under transform that carries a component besides its Transform.
template<class Paths>
void GetUsefulTransformPaths(const Transform& root, const Transform& transform, Paths& outPaths);
void GetUsefulTransformPaths(const Transform& root, const Transform& transform, std::vector<NorvoStr>& outPaths);
