#pragma once
// Which transforms below an animator's root play the nodes of its avatar's
// skeleton: the human bones and the chain above them for a full hierarchy,
// or the transforms left visible under the root of an optimised one. Also
// the transform map that binding builds, and reading and writing the human
// nodes' local poses.
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/KinetraUtility.h"
#include "Runtime/Utilities/dynamic_array.h"
#include "Runtime/kinetra/skeleton/Skeleton.h"

#include <cstdint>

class Object;
class Transform;

namespace NorvoEngine
{
namespace Animation
{
// One transform at or below the animated root.
struct BoundTransform
{
    std::uint32_t pathHash; // 0 for the root
    Transform* transform;
    std::int32_t nodeIndex; // avatar skeleton node, or -1
};

// A transform that stays directly under the root of an optimised hierarchy.
struct ExposedBone
{
    Transform* transform;
    std::int32_t nodeIndex;       // node named like the transform, or -1
    std::int32_t updateNodeIndex; // node whose pose it takes
};

struct AvatarBindingConstant
{
    std::int32_t nodeTransformCount;
    Transform** nodeTransforms; // per node, null when none
    std::uint32_t humanChangedMask;
    std::int32_t rootGameObjectID;
    std::uint32_t exposedCount;
    ExposedBone* exposed;
    kinetra::skeleton::SkeletonPoseT<math::trsX>* bindPose;
};

// Appends transform and its descendants in pre-order. pathState is the
// running CRC-32 state of transform's path; nodes are matched by that path
// hash against the skeleton's node IDs, or else by name hash.
void GenerateTransformBindingMapRecursive(Transform& transform, std::uint32_t pathState, dynamic_array<BoundTransform>& map,
                                          const kinetra::animation::AvatarConstant* avatar, bool matchNodesByPath);
int FindTransformBindingIndexByBindingHash(const dynamic_array<BoundTransform>& map, std::uint32_t pathHash);
int FindTransformBindingIndexBySkeletonIndex(const dynamic_array<BoundTransform>& map, int nodeIndex);
int SkeletonFindNodeIndexByNameID(const kinetra::animation::AvatarConstant* avatar, std::uint32_t nameID);

AvatarBindingConstant* CreateAvatarBindingConstant(Transform& root, const kinetra::animation::AvatarConstant* avatar,
                                                   kinetra::memory::Allocator& allocator);
AvatarBindingConstant* CreateAvatarBindingConstantOpt(Transform& root, const kinetra::animation::AvatarConstant* avatar,
                                                      kinetra::memory::Allocator& allocator);
void DestroyAvatarBindingConstant(AvatarBindingConstant* binding, kinetra::memory::Allocator& allocator);

// Bound transforms that are destroyed become null entries.
void RegisterAvatarBindingObjects(AvatarBindingConstant* binding);
void UnregisterAvatarBindingObjects(AvatarBindingConstant* binding);
void AvatarBindingCallback(void* userData, void* object, int event);
void InvalidateAvatarBindingObject(AvatarBindingConstant* binding, Object* object);

// Local positions and rotations of the bound transforms into their nodes;
// scales and unbound nodes stay as they are.
void GetHumanTransformPropertyValues(const AvatarBindingConstant& binding, kinetra::skeleton::SkeletonPose& pose);
// The nodes' translations and normalised rotations into their transforms
// (from node 1 when skipFirstNode), marked as changed for a later
// SendTransformChangedToModifiedTransforms; scales are not written.
void SetHumanTransformPropertyValues(const AvatarBindingConstant& binding, const kinetra::skeleton::SkeletonPose& pose,
                                     bool skipFirstNode);
} // namespace Animation
} // namespace NorvoEngine
