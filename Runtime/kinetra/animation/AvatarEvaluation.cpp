/*
 * Turns one step of blended motion into the avatar's new transform and final skeleton pose, in
 * stages that hand results on through AvatarMemory, AvatarWorkspace and AvatarOutput.
 * EvaluateAvatarDX corrects the root delta and plans a transform in the workspace; EvaluateAvatarX
 * applies the delta to the one kept in memory. EvaluateAvatarRetarget fills the human pose and can
 * set foot goals, EvaluateAvatarIK solves towards them, and EvaluateAvatarEnd writes the skeleton.
 * The goal weights decide whether IK solves, so they are cleared after use.
 */
#include "Runtime/kinetra/animation/AvatarEvaluation.h"

#include "Runtime/kinetra/human/HumanRetarget.h"
#include "Runtime/kinetra/human/HumanSolve.h"

#include <cmath>

namespace kinetra
{
namespace animation
{
namespace
{
inline float StageLength(const math::_float4& v)
{
    return float(math::length(math::_float3(v)));
}

// X^-1 p.
inline math::_float4 StageInversePoint(const math::trsX& x, const math::_float4& p)
{
    // The conjugate equals the inverse only for a unit quaternion, so x.q must be normalised.
    return math::quatMulVec(math::quatConj(x.q), p - x.t) / x.s;
}

// 2 atan of each vector component over w: the per-axis angles of a rotation.
inline math::_float4 StageAngles(const math::_float4& q)
{
    const float w = q.w == 0.0f ? 1e-6f : float(q.w);
    return math::_float4(2.0f * std::atan(q.x / w), 2.0f * std::atan(q.y / w), 2.0f * std::atan(q.z / w), 0.0f);
}

// Undoes StageAngles for one axis: tan(angle / 2) is the component over w. An angle of 3.5 wraps
// to about -2.783, halves to -1.392 and gives about -5.52.
inline float StageHalfAngleTangent(float angle)
{
    const float pi = 3.14159265f;
    float wrapped = std::fmod(angle, 2.0f * pi);
    if (wrapped > pi)
        wrapped -= 2.0f * pi;
    else if (wrapped < -pi)
        wrapped += 2.0f * pi;
    float half = 0.5f * wrapped;
    // The bound lies just under pi / 2, which keeps the tangent finite and its sign right.
    half = half > 1.57079542f ? 1.57079542f : (half < -1.57079542f ? -1.57079542f : half);
    return std::tan(half);
}

// Clears only the weights; the goal transforms stay, and the next evaluation can still read them.
void StageClearIK(human::HumanPose& pose)
{
    for (human::HumanGoal& goal : pose.m_GoalArray)
        goal.m_WeightT = goal.m_WeightR = goal.m_HintWeightT = 0.0f;
    pose.m_LookAtWeight = math::_float4(0.0f);
}

// The motion output is not part of this test, so code that follows it must check m_MotionOutput
// itself.
bool StageHasHumanWork(const AvatarConstant* constant, const AvatarOutput* output, const AvatarWorkspace* workspace)
{
    return AvatarIsHuman(constant) && output != nullptr && output->m_HumanPose != nullptr && workspace != nullptr &&
           workspace->m_HumanLocalPose != nullptr && workspace->m_HumanGlobalPose != nullptr && workspace->m_HumanWorkPose != nullptr;
}

// Globals of index and its ancestors up to stop, parents first, in place; a loop, bounded by the node count.
template<class T>
void StageChainGlobal(const skeleton::Skeleton* skel, skeleton::SkeletonPoseT<T>* pose, int index, int stop)
{
    // Counts the steps from index up to stop. The node-count bound ends the walk even if the
    // parent links form a loop.
    int depth = 0;
    for (int n = index; n != stop && n >= 0 && std::uint32_t(depth) < skel->m_Count; n = skel->m_Node[n].m_ParentId)
        ++depth;
    // Walks up again from index for every k, which needs no list of ancestors. For a chain 5, 2, 0
    // with stop 0, depth is 2 and the nodes are handled as 0, 2, 5, so each parent is already
    // global when its child is multiplied.
    for (int k = depth; k >= 0; --k)
    {
        int n = index;
        for (int i = 0; i < k && n >= 0; ++i)
            n = skel->m_Node[n].m_ParentId;
        // If stop is not an ancestor, the first walk runs past the root, and the longest step
        // count ends at -1.
        if (n < 0)
            continue;
        const int parent = skel->m_Node[n].m_ParentId;
        if (parent >= 0)
            pose->m_X[n] = math::mul(pose->m_X[parent], pose->m_X[n]);
    }
}

// The human root takes the avatar hierarchy's transform above it while the hips keep their placement;
// then every human node that has an avatar node is copied there.
template<class T, class ToHuman>
void StageFinalPose(const AvatarConstant* constant, skeleton::SkeletonPose* human, skeleton::SkeletonPoseT<T>* avatar, ToHuman toHuman)
{
    const skeleton::Skeleton* avatarSkeleton = constant->m_AvatarSkeleton.Get();
    const skeleton::Skeleton* humanSkeleton = constant->m_Human->m_Skeleton.Get();
    // The smaller count keeps the copy inside both the index table and the human pose.
    const std::uint32_t count = constant->m_HumanSkeletonIndexCount < human->m_Count ? constant->m_HumanSkeletonIndexCount : human->m_Count;
    if (count == 0 || constant->m_HumanSkeletonIndexArray.IsNull())
        return;
    const int r = constant->m_HumanSkeletonIndexArray[0];
    if (r >= 0 && std::uint32_t(r) < avatarSkeleton->m_Count && humanSkeleton->m_Count > 1)
    {
        // The hips (node 1) become global under the old root before that root is replaced. With
        // translations only, root 10 and hips 1 give 11. If the avatar root is at 6 and node r is
        // 2 from it, r is at 8, so the hips' new local value is 3.
        skeleton::SkeletonPoseComputeGlobal(humanSkeleton, human, human, 1, 1);
        StageChainGlobal(avatarSkeleton, avatar, r, 0);
        human->m_X[0] = toHuman(avatar->m_X[r]);
        // The avatar chain goes back to local transforms, which is what the final pose holds.
        skeleton::SkeletonPoseComputeLocal(avatarSkeleton, avatar, avatar, r, 0);
        skeleton::SkeletonPoseComputeLocal(humanSkeleton, human, human, 1, 1);
        // The root was global just for re-expressing the hips; the copy below needs its local
        // value, 2 in the example, and 6 + 2 + 3 is 11 again.
        human->m_X[0] = toHuman(avatar->m_X[r]);
    }
    skeleton::SkeletonPoseCopy(human, avatar, count, constant->m_HumanSkeletonIndexArray.Get());
}
} // namespace

// Keeps the pivot between the feet from sliding, then plans the next avatar transform. It reads
// the pivot and weight left by the previous call before storing new ones, so the order of the
// blocks matters.
void EvaluateAvatarDX(const ControllerBindingConstant* binding, const AvatarInput* input, AvatarMemory* memory, AvatarWorkspace* workspace,
                      AvatarOutput* output)
{
    const AvatarConstant* constant = binding != nullptr ? binding->m_AvatarConstant : nullptr;
    if (!AvatarIsHuman(constant) || output == nullptr || output->m_MotionOutput == nullptr || output->m_HumanPose == nullptr)
        return;
    MotionOutput* motion = output->m_MotionOutput;
    math::trsX delta = MotionOutputGetDeltaTransform(motion);
    const math::_float4 left = output->m_HumanPose->m_GoalArray[human::kLeftFootGoal].m_X.t;
    const math::_float4 right = output->m_HumanPose->m_GoalArray[human::kRightFootGoal].m_X.t;
    const math::trsX& prevLeft = motion->m_PrevLeftFootX;
    const math::trsX& prevRight = motion->m_PrevRightFootX;
    const float dt = motion->m_DeltaTime;

    float speedLeft = 0.0f, speedRight = 0.0f;
    // With no time passed both speeds stay 0, which leads to an even pivot weight below instead of
    // a division by zero.
    if (!(dt == 0.0f))
    {
        // Carries the current foot through the root delta and expresses it in the previous foot's
        // frame. A planted foot lands near the origin there, so its speed is near 0.
        speedLeft = StageLength(StageInversePoint(prevLeft, math::mulPoint(delta, left))) / dt;
        speedRight = StageLength(StageInversePoint(prevRight, math::mulPoint(delta, right))) / dt;
    }

    if (!memory->m_FirstEval)
    {
        const math::_float4 pivot = prevLeft.t + (prevRight.t - prevLeft.t) * math::_float4(memory->m_PivotWeight);
        const math::_float4 d = memory->m_Pivot - pivot;
        const float k = input->m_FeetPivotActive * motion->m_FeetPivotWeight;
        // The height part stays 0, so the correction moves the avatar along x and z of the delta's
        // frame but never lifts it by itself.
        const math::_float4 correction(k * float(d.x), 0.0f, k * float(d.z), 0.0f);
        delta.t = delta.t + math::quatMulVec(delta.q, delta.s * correction);
        // EvaluateAvatarX reads the delta from the motion output again, so the corrected position
        // has to be written back.
        MotionOutputSetDeltaPosition(motion, delta.t);
    }

    const float sum = speedLeft + speedRight;
    float v = 0.0f;
    if (sum > 0.0f)
    {
        // The pivot leans towards the slower foot. Speeds 1 and 3 give a left share of 0.25, so v
        // is -0.25, and a full m_FeetPivotWeight gives 0.25, a quarter of the way from left to
        // right.
        float share = speedLeft / sum;
        // The nested comparisons also turn a NaN share, as from two infinite speeds, into 0.
        share = share > 0.0f ? (share < 1.0f ? share : 1.0f) : 0.0f;
        v = share - 0.5f;
    }
    memory->m_PivotWeight = 0.5f + v * motion->m_FeetPivotWeight;
    memory->m_Pivot = left + (right - left) * math::_float4(memory->m_PivotWeight);

    const math::trsX& a = memory->m_AvatarX;
    // The delta is in units of the human's scale, while the avatar transform is not.
    const math::_float4 scaled = delta.t * math::_float4(constant->m_Human->m_Scale);
    // Only the workspace gets the planned transform. m_AvatarX in memory stays as it was, so
    // SetIKOnFeet can measure the difference between the two.
    workspace->m_AvatarX = math::trsX(a.t + math::quatMulVec(a.q, a.s * scaled), math::normalize(math::quatMul(a.q, delta.q)), a.s * delta.s);
}

void EvaluateAvatarX(const AvatarConstant* constant, const AvatarInput*, AvatarOutput* output, AvatarMemory* memory, AvatarWorkspace*)
{
    if (constant == nullptr || output == nullptr || output->m_MotionOutput == nullptr)
        return;
    math::trsX delta = MotionOutputGetDeltaTransform(output->m_MotionOutput);
    if (AvatarIsHuman(constant))
        delta.t = delta.t * math::_float4(constant->m_Human->m_Scale);
    math::trsX& a = memory->m_AvatarX;
    // The position is updated first because the step is measured in the old rotation and scale.
    a.t = a.t + math::quatMulVec(a.q, a.s * delta.t);
    // Normalising each time stops rounding errors from building up over many steps.
    a.q = math::normalize(math::quatMul(a.q, delta.q));
    a.s = a.s * delta.s;
}

void EvaluateAvatarRetarget(const AvatarConstant* constant, const AvatarInput* input, AvatarOutput* output, AvatarMemory* memory,
                            AvatarWorkspace* workspace, bool baseLayerIsFullPose)
{
    if (!StageHasHumanWork(constant, output, workspace) || output->m_BaseLayerHumanPose == nullptr)
        return;
    const math::trsX x = memory->m_AvatarX;
    human::HumanPose full;
    const human::HumanPose* fullPose = nullptr;
    if (baseLayerIsFullPose)
        human::HumanPoseCopy(*output->m_BaseLayerHumanPose, *output->m_HumanPose, false);
    else
    {
        // RetargetTo also receives output->m_HumanPose itself, so the full pose is passed as a
        // separate copy.
        full = *output->m_HumanPose;
        fullPose = &full;
    }
    human::RetargetTo(constant->m_Human.Get(), output->m_BaseLayerHumanPose, fullPose, x, output->m_HumanPose, workspace->m_HumanLocalPose,
                      workspace->m_HumanGlobalPose);
    // The clearing must come before SetIKOnFeet, which sets the foot weights to 1 for
    // EvaluateAvatarIK.
    StageClearIK(*output->m_HumanPose);
    if (input->m_IKOnFeet)
    {
        SetIKOnFeet(true, *constant, *input, *memory, *workspace, *output);
        SetIKOnFeet(false, *constant, *input, *memory, *workspace, *output);
    }
}

// Makes the foot's current transform an IK goal at full weight. With stabilising on, the goal may
// leave the previous foot transform only as fast as the avatar's own motion and the clip's foot
// speed allow.
void SetIKOnFeet(bool left, const AvatarConstant& constant, const AvatarInput& input, AvatarMemory& memory, AvatarWorkspace& workspace,
                 AvatarOutput& output)
{
    if (!AvatarIsHuman(&constant) || output.m_HumanPose == nullptr)
        return;
    const human::Human& h = *constant.m_Human;
    human::HumanGoal& goal = output.m_HumanPose->m_GoalArray[left ? human::kLeftFootGoal : human::kRightFootGoal];
    math::trsX& previous = left ? memory.m_LeftFootX : memory.m_RightFootX;
    const float dt = input.m_DeltaTime;

    const math::_float4 turn = StageAngles(math::normalize(math::quatMul(math::quatConj(memory.m_AvatarX.q), workspace.m_AvatarX.q)));
    const math::_float4 displacement = workspace.m_AvatarX.t - memory.m_AvatarX.t;
    goal.m_WeightT = 1.0f;
    goal.m_WeightR = 1.0f;

    // On a first evaluation there is no previous foot transform to hold to, so the goal is used as
    // it is.
    if (input.m_StabilizeFeet && !memory.m_FirstEval)
    {
        const MotionOutput* motion = output.m_MotionOutput;
        const float footSpeedT = motion == nullptr ? 0.0f : (left ? motion->m_LeftFootSpeedT : motion->m_RightFootSpeedT);
        const float footSpeedQ = motion == nullptr ? 0.0f : (left ? motion->m_LeftFootSpeedQ : motion->m_RightFootSpeedQ);
        // Position and rotation changes are both taken in the previous foot's frame, the frame in
        // which they are added back below.
        math::_float4 dp = math::quatMulVec(math::quatConj(previous.q), goal.m_X.t - previous.t);
        math::_float4 dq = math::normalize(math::quatMul(math::quatConj(previous.q), goal.m_X.q));
        // Without time passing no speed is allowed: the goal keeps the previous foot transform.
        if (!(dt > 0.0f))
        {
            dp = math::_float4(0.0f);
            dq = math::quatIdentity();
        }
        else
        {
            float angularLimit = StageLength(turn) / dt + footSpeedQ;
            const float moved = StageLength(dp);
            if (moved > 0.0f)
            {
                // With dt 0.02, a displacement of 0.01 gives 0.5, and a foot speed of 0.1 raises
                // the limit to 0.6. A foot that moved 0.05 has speed 2.5, so dp is scaled by 0.6 /
                // 2.5 = 0.24.
                float linearLimit = StageLength(displacement) / dt + footSpeedT;
                // A limit of 0.1 or less, or NaN, becomes 0, which pins the foot in place. Above 1
                // it doubles, so a fast foot catches up with its goal sooner.
                if (!(linearLimit > 0.1f))
                    linearLimit = 0.0f;
                if (linearLimit > 1.0f)
                    linearLimit *= 2.0f;
                const float speed = moved / dt;
                linearLimit = linearLimit < speed ? linearLimit : speed;
                dp = dp * math::_float4(linearLimit / speed);
            }
            math::_float4 b = StageAngles(dq);
            const float turned = StageLength(b);
            if (turned > 0.0f)
            {
                const float speed = turned / dt;
                if (!(angularLimit > 0.17453292f))
                    angularLimit = 0.0f;
                if (angularLimit > 1.74532926f)
                    angularLimit *= 2.0f;
                angularLimit = angularLimit < speed ? angularLimit : speed;
                b = b * math::_float4(angularLimit / speed);
                // Rebuilds a quaternion from half-angle tangents with w as 1; normalising restores
                // unit length. With an unreduced angle this gives back the rotation that
                // StageAngles took apart.
                dq = math::normalize(math::_float4(StageHalfAngleTangent(b.x), StageHalfAngleTangent(b.y), StageHalfAngleTangent(b.z), 1.0f));
            }
        }
        // The position uses the previous rotation, so it must be updated before that rotation
        // changes.
        previous.t = previous.t + math::quatMulVec(previous.q, previous.s * dp);
        previous.q = math::normalize(math::quatMul(previous.q, dq));
        goal.m_X = previous;
    }

    // Moves the feet apart along each foot's own z axis, left negative and right positive. Scale 1
    // and spacing 0.1 move them by -0.1 and 0.1 before the avatar's scale.
    const float offset = (left ? -1.0f : 1.0f) * h.m_Scale * h.m_FeetSpacing;
    math::_float4 v = math::quatMulVec(goal.m_X.q, math::_float4(0.0f, 0.0f, offset, 0.0f));
    // Dropping y keeps a tilted foot at its height.
    v = math::_float4(v.x, 0.0f, v.z, 0.0f);
    goal.m_X.t = goal.m_X.t + memory.m_AvatarX.s * v;
}

void EvaluateAvatarIK(const AvatarConstant* constant, const AvatarInput*, AvatarOutput* output, AvatarMemory* memory,
                      AvatarWorkspace* workspace, bool computeHints)
{
    if (!StageHasHumanWork(constant, output, workspace))
        return;
    const human::Human* h = constant->m_Human.Get();
    human::HumanPose& pose = *output->m_HumanPose;
    bool solve = float(pose.m_LookAtWeight.x) > 0.0f || float(pose.m_LookAtWeight.y) > 0.0f || float(pose.m_LookAtWeight.z) > 0.0f ||
                 float(pose.m_LookAtWeight.w) > 0.0f;
    for (const human::HumanGoal& goal : pose.m_GoalArray)
        solve = solve || goal.m_WeightT > 0.0f || goal.m_WeightR > 0.0f || goal.m_HintWeightT > 0.0f;
    // The root is set even when nothing is solved, because EvaluateAvatarEnd builds the final pose
    // from this local pose.
    workspace->m_HumanLocalPose->m_X[0] = pose.m_RootX;
    if (solve || computeHints)
    {
        skeleton::SkeletonPoseComputeGlobal(h->m_Skeleton.Get(), workspace->m_HumanLocalPose, workspace->m_HumanGlobalPose);
        // Hints are taken from the pose before FullBodySolve, since they describe how the limbs
        // bend in the animation.
        if (computeHints)
            for (int g = 0; g < human::kLastGoal; ++g)
                pose.m_GoalArray[g].m_HintT = human::HumanGetHintPosition(h, workspace->m_HumanGlobalPose, human::Goal(g));
        if (solve)
            human::FullBodySolve(h, &pose, workspace->m_HumanLocalPose, workspace->m_HumanGlobalPose, workspace->m_HumanWorkPose);
    }
    // Stores the feet for the next call's stabilising. This runs even without a solve, so the
    // previous transforms do not go stale.
    memory->m_LeftFootX = pose.m_GoalArray[human::kLeftFootGoal].m_X;
    memory->m_RightFootX = pose.m_GoalArray[human::kRightFootGoal].m_X;
    StageClearIK(pose);
}

void EvaluateAvatarEnd(const AvatarConstant* constant, const AvatarInput*, AvatarOutput* output, AvatarMemory* memory,
                       AvatarWorkspace* workspace)
{
    if (!StageHasHumanWork(constant, output, workspace))
        return;
    const human::Human* h = constant->m_Human.Get();
    // Reuses the global pose's buffer as scratch. From here on it holds local transforms, and
    // TwistSolve leaves m_HumanLocalPose as it was.
    skeleton::SkeletonPose* finalPose = workspace->m_HumanGlobalPose;
    skeleton::SkeletonPoseCopy(workspace->m_HumanLocalPose, finalPose);
    human::TwistSolve(h, finalPose, workspace->m_HumanWorkPose);
    const skeleton::SkeletonPose* avatarPose = constant->m_AvatarSkeletonPose.Get();
    if (constant->m_AvatarSkeleton.IsNull() || avatarPose == nullptr)
        return;
    if (output->m_SkeletonPoseTRS != nullptr)
    {
        skeleton::SkeletonPose* p = output->m_SkeletonPoseTRS;
        if (p->m_Count == 0)
            return;
        // Starts from the avatar's stored pose, so nodes that no human node maps to still get a
        // transform.
        skeleton::SkeletonPoseCopy(avatarPose, p);
        // The root must be set after the copy, which would overwrite it, and before
        // StageFinalPose, which multiplies it down the chain.
        p->m_X[0] = memory->m_AvatarX;
        StageFinalPose(constant, finalPose, p, [](const math::trsX& x) { return x; });
    }
    else if (output->m_SkeletonPoseAffine != nullptr)
    {
        // Used only when there is no TRS pose. The steps are the same, but the lambda must turn
        // the affine matrix back into a trsX for the human root.
        skeleton::SkeletonPoseT<math::affineX>* a = output->m_SkeletonPoseAffine;
        if (a->m_Count == 0)
            return;
        skeleton::SkeletonPoseCopy(avatarPose, a);
        a->m_X[0] = math::affineFromTrs(memory->m_AvatarX);
        StageFinalPose(constant, finalPose, a, [](const math::affineX& x) { return math::trsFromAffine(x); });
    }
}
} // namespace animation
} // namespace kinetra
