#pragma once
// Holds a frozen pose: captures the node state handed to its next evaluation
// once, then replays it (least form: the capture request).
#include "Runtime/Animation/Director/AnimationPlayable.h"

namespace kinetra
{
namespace animation
{
struct AnimationNodeState;
}
} // namespace kinetra

class AnimationPosePlayable : public AnimationPlayable
{
public:
    // Set by the creator right after construction; cleared once captured.
    bool m_CapturePending = false;
    kinetra::animation::AnimationNodeState* m_Pose = nullptr;
};
