#pragma once
// The write step of an animator whose bone hierarchy was flattened: the
// skeleton's global pose made from the evaluated values, and the transforms
// left exposed under the avatar root placed at their bones' poses.
namespace math { struct affineX; }

namespace kinetra
{
struct ValueArray;
namespace animation
{
struct AvatarConstant;
struct AvatarMemory;
struct ControllerBindingConstant;
} // namespace animation
namespace skeleton
{
template<class T> struct SkeletonPoseT;
} // namespace skeleton
} // namespace kinetra

namespace NorvoEngine
{
namespace Animation
{
struct AnimatorGenericBindingConstant;
struct AvatarBindingConstant;

// Every node's local pose from the values its channels are bound to (the
// avatar's default pose for unbound channels), except on a humanoid the
// human nodes, which the retargeting placed, and node 0 there too; on other
// avatars node 0 is the avatar's root transform. Then all of it in global
// space. A pose shorter than the skeleton is left alone.
void ComputeFlattenedSkeletonPose(const kinetra::animation::AvatarConstant& avatar, const kinetra::animation::ControllerBindingConstant* binding,
                                  const kinetra::ValueArray* values, const kinetra::animation::AvatarMemory& memory,
                                  kinetra::skeleton::SkeletonPoseT<math::affineX>& pose);

// Each exposed transform (a direct child of the avatar root) gets the local
// position and rotation of its bone relative to node 0, and its scale too
// where that is animated; the values are only marked changed, the
// notification follows from the main thread.
void SetExposedSkeletonTransforms(const AnimatorGenericBindingConstant& genericBindings,
                                  const kinetra::skeleton::SkeletonPoseT<math::affineX>& globalPose, AvatarBindingConstant& avatarBindings);
} // namespace Animation
} // namespace NorvoEngine
