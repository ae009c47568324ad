#pragma once
// The avatar stages of one frame, in the order the animator calls them: the
// feet-pivot correction of root motion, its commit, retargeting with feet IK,
// the full-body IK pass and the final pose of the avatar's own skeleton.
// Every stage but the commit returns at once for an avatar without a human.
#include "Runtime/kinetra/animation/Avatar.h"
#include "Runtime/kinetra/animation/ControllerBindingConstant.h"

namespace kinetra
{
namespace animation
{
void EvaluateAvatarDX(const ControllerBindingConstant* binding, const AvatarInput* input, AvatarMemory* memory, AvatarWorkspace* workspace,
                      AvatarOutput* output);
void EvaluateAvatarX(const AvatarConstant* constant, const AvatarInput* input, AvatarOutput* output, AvatarMemory* memory,
                     AvatarWorkspace* workspace);
void EvaluateAvatarRetarget(const AvatarConstant* constant, const AvatarInput* input, AvatarOutput* output, AvatarMemory* memory,
                            AvatarWorkspace* workspace, bool baseLayerIsFullPose);
void SetIKOnFeet(bool left, const AvatarConstant& constant, const AvatarInput& input, AvatarMemory& memory, AvatarWorkspace& workspace,
                 AvatarOutput& output);
void EvaluateAvatarIK(const AvatarConstant* constant, const AvatarInput* input, AvatarOutput* output, AvatarMemory* memory,
                      AvatarWorkspace* workspace, bool computeHints);
void EvaluateAvatarEnd(const AvatarConstant* constant, const AvatarInput* input, AvatarOutput* output, AvatarMemory* memory,
                       AvatarWorkspace* workspace);
} // namespace animation
} // namespace kinetra
