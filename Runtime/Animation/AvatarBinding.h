#pragma once
// The least the avatar code needs of the animator's bindings: the transforms
// that play an avatar's skeleton nodes below a root, reading and writing
// their local poses, and the table of strings that name hashes go into.
#include "Runtime/Animation/Avatar.h"
#include "Runtime/kinetra/skeleton/Skeleton.h"

#include <cstdint>

class Transform;

namespace NorvoEngine
{
namespace Animation
{
// Per avatar skeleton node, the instance ID of its transform (0 when none);
// a transform destroyed later is skipped, never followed.
struct AvatarBindingConstant
{
    std::uint32_t skeletonBindingsCount;
    std::int32_t* skeletonBindings;
};

// Binds each node to the first transform at or below root (in pre-order)
// whose name hashes to the node's name ID.
AvatarBindingConstant* CreateAvatarBindingConstant(Transform& root, const kinetra::animation::AvatarConstant* constant,
                                                   kinetra::memory::Allocator& allocator);
void DestroyAvatarBindingConstant(AvatarBindingConstant* binding, kinetra::memory::Allocator& allocator);

// Local positions and rotations of the bound transforms into their nodes;
// scales and unbound nodes stay as they are.
void GetHumanTransformPropertyValues(const AvatarBindingConstant& binding, kinetra::skeleton::SkeletonPose& pose);
// The nodes' translations and normalised rotations into their transforms'
// local pose (from node 1 when skipRoot), marked as changed for a later
// SendTransformChangedToModifiedTransforms; scales are not written.
void SetHumanTransformPropertyValues(const AvatarBindingConstant& binding, const kinetra::skeleton::SkeletonPose& pose, bool skipRoot);
} // namespace Animation
} // namespace NorvoEngine

// The CRC-32 of text, recorded in the table (with text) when the hash is new.
std::uint32_t ProccessString(Avatar::TOSMap& table, const NorvoStr& text);
