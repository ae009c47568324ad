/*
 * Solves the look-at first, then limb positions and bend hints, then end rotations, each by its
 * weight. The order matters: turning the trunk moves the arms, and placing a limb turns its end
 * bone. FullBodyContext ties the local and global poses together; a turn updates one node, and the
 * bones below it keep their old globals until Down recomputes the chain. The spine, head and limb
 * bones are used without a check and need nodes, while chest, neck and eyes may be absent.
 */
#include "Runtime/kinetra/human/HumanRetarget.h"
#include "Runtime/kinetra/human/HumanSolve.h"
#include "Runtime/kinetra/skeleton/SkeletonIK.h"

#include <cmath>

namespace kinetra
{
namespace human
{
namespace
{
struct FullBodyContext
{
    const Human* human;
    const skeleton::Skeleton* skel;
    skeleton::SkeletonPose* local;
    skeleton::SkeletonPose* global;
    math::_float4 target;

    int Node(int bone) const { return human->m_HumanBoneIndex[bone]; }
    math::_float4 Frame(int node) const { return AddAxis(human, node, global->m_X[node].q); }
    void Down(int node, int stop) const { skeleton::SkeletonPoseComputeGlobal(skel, local, global, node, stop); }
    void LocalQ(int node) const { skeleton::SkeletonPoseComputeLocalQ(skel, global, local, node, node); }

    // Between the eyes when both are there, else the head.
    math::_float4 EyePoint() const
    {
        const int head = Node(kHead), left = Node(kLeftEye), right = Node(kRightEye);
        const math::trsX& h = global->m_X[head];
        if (left < 0 || right < 0)
            return h.t;
        const skeleton::SkeletonPose* reference = human->m_SkeletonPose.Get();
        const math::_float4 mid = math::_float4(0.5f) * (reference->m_X[left].t + reference->m_X[right].t);
        // The eyes' reference translations are read as offsets from the head, so their midpoint is
        // scaled and turned by the head before it is added.
        return h.t + math::quatMulVec(h.q, h.s * mid);
    }

    // The delta is a global rotation, so it goes in front of the node's own. Call Down before
    // reading the globals of bones below.
    void Turn(int node, const math::_float4& pivot, const math::_float4& position, const math::_float4& frame, const math::_float4& axis,
              float weight) const
    {
        const math::_float4 dq = GetLookAtDeltaQ(pivot, position, frame, axis, target, math::_float1(weight));
        global->m_X[node].q = math::normalize(math::quatMul(dq, global->m_X[node].q));
        LocalQ(node);
    }
};

inline float FullBodyClampWeight(float w)
{
    // NaN fails the first comparison and so becomes 0.
    return w > 0.0f ? (w < 1.0f ? w : 1.0f) : 0.0f;
}

// Keeps the target within the angle the clamp weight allows from the current look direction.
void FullBodyClampTarget(FullBodyContext& c, float clampWeight)
{
    const math::_float4 eye = c.EyePoint();
    const math::_float4 d = math::_float4(math::_float3(c.target - eye), 0.0f);
    const math::_float4 look = math::quatMulVec(c.Frame(c.Node(kHead)), math::_float4(0.0f, -float(math::length(d)), 0.0f, 0.0f));
    math::_float4 q = math::quatArcRotate(look, d);
    // q and -q are the same rotation; the comparison with the limit needs the one whose w is not
    // negative.
    if (q.w < 0.0f)
        q = -q;
    // w is the cosine of half the turn, and so is the limit. A clamp weight of 0.5 gives cos 45
    // degrees, about 0.707, which leaves targets up to 90 degrees from the look direction alone.
    const float limit = std::cos((1.0f - clampWeight) * 1.57079637f);
    // At a limit of half a turn every target is allowed (and the share below would divide by zero).
    if (!(limit > 1e-6f))
        return;
    if (q.w < limit)
    {
        // Past the limit the turn eases back: t grows from 0 at the limit to 1 for a target
        // directly behind, where q becomes identity and the target moves straight ahead.
        const float t = (limit - float(q.w)) / limit;
        q = math::_float4((1.0f - t) * float(q.x), (1.0f - t) * float(q.y), (1.0f - t) * float(q.z), limit + t * (1.0f - limit));
    }
    const math::_float3 u(q), v(look);
    const math::_float3 uv = math::cross(u, v);
    const math::_float3 moved = v + math::_float3(2.0f * float(q.w)) * uv + math::_float3(2.0f) * math::cross(u, uv);
    c.target = eye + math::_float4(moved, 0.0f);
}
} // namespace

// Takes the point the gaze reaches at the target's distance and finds the turn about the pivot
// that brings it towards the target. The gaze runs against axis. When pivot and position coincide,
// full weight aims exactly; otherwise the two arms can differ in length and one turn may miss a
// little.
math::_float4 GetLookAtDeltaQ(const math::_float4& pivot, const math::_float4& position, const math::_float4& rotation,
                              const math::_float4& axis, const math::_float4& target, const math::_float1& weight)
{
    const math::_float4 distance(math::length(math::_float3(target - position)));
    const math::_float4 y = position - math::quatMulVec(rotation, distance * axis) - pivot;
    const math::_float4 q = math::quatArcRotate(y, target - pivot);
    const float w = weight;
    // Scaling x, y and z but not w scales the half-angle tangent: weight 0.5 on a 90 degree turn
    // gives about 53 degrees, not 45. Weight 0 on a half turn leaves all zeros, which needs the
    // identity fallback.
    return math::quatNormalizeOrIdentity(math::_float4(w * float(q.x), w * float(q.y), w * float(q.z), q.w));
}

void FullBodySolve(const Human* human, const HumanPose* pose, skeleton::SkeletonPose* localPose, skeleton::SkeletonPose* globalPose,
                   skeleton::SkeletonPose* workPose)
{
    FullBodyContext c{human, human->m_Skeleton.Get(), localPose, globalPose, pose->m_LookAtPosition};
    const float wClamp = FullBodyClampWeight(pose->m_LookAtWeight.x);
    const float wBody = FullBodyClampWeight(pose->m_LookAtWeight.y);
    const float wHead = FullBodyClampWeight(pose->m_LookAtWeight.z);
    const float wEyes = FullBodyClampWeight(pose->m_LookAtWeight.w);
    const math::_float4 up(0.0f, 1.0f, 0.0f, 0.0f);
    const int spine = c.Node(kSpine), chest = c.Node(kChest), neck = c.Node(kNeck), head = c.Node(kHead);

    if (wClamp > 0.0f)
        FullBodyClampTarget(c, wClamp);

    if (wBody > 0.0f)
    {
        // With a chest, the spine takes half the weight and the chest then works on what remains:
        // 0.8 becomes 0.4 on the spine and 0.8 on the chest.
        c.Turn(spine, globalPose->m_X[spine].t, globalPose->m_X[head].t, c.Frame(head), up, chest >= 0 ? wBody * 0.5f : wBody);
        if (chest >= 0)
        {
            c.Down(head, spine);
            c.Turn(chest, globalPose->m_X[chest].t, globalPose->m_X[head].t, c.Frame(head), up, wBody);
        }
    }

    if (wHead > 0.0f)
    {
        c.Down(head, spine);
        // The head keeps its global transform from before the neck turned until its first iteration.
        if (neck >= 0)
            c.Turn(neck, globalPose->m_X[neck].t, c.EyePoint(), c.Frame(head), up, wHead * 0.5f);
        for (int i = 0; i < 3; ++i)
        {
            // The squared weight acts in each of the three passes on the error still left: 0.5
            // gives 0.25 per pass.
            c.Turn(head, globalPose->m_X[head].t, c.EyePoint(), c.Frame(head), up, wHead * wHead);
            c.Down(head, head);
        }
    }

    if (wEyes > 0.0f)
    {
        const int eyes[2] = {c.Node(kLeftEye), c.Node(kRightEye)};
        for (int eye : eyes)
        {
            if (eye < 0)
                continue;
            c.Down(eye, spine);
            const math::_float4 at = globalPose->m_X[eye].t;
            // The eyes look along +X of their frame and the head along -Y; the axis passed is the
            // opposite of the look direction.
            c.Turn(eye, at, at, c.Frame(eye), math::_float4(-1.0f, 0.0f, 0.0f, 0.0f), wEyes);
        }
    }

    const int hips = c.Node(kHips);
    for (int g = 0; g < kLastGoal; ++g)
    {
        const HumanGoal& goal = pose->m_GoalArray[g];
        const HumanGoalInfo& info = s_HumanGoalInfo[g];
        const int top = c.Node(info.m_TopIndex), mid = c.Node(info.m_MidIndex), end = c.Node(info.m_EndIndex);
        if (goal.m_WeightT > 0.0f)
        {
            const float wt = FullBodyClampWeight(goal.m_WeightT);
            c.Down(end, hips);
            const math::_float4 endAt = globalPose->m_X[end].t;
            // This weighted point serves the length adjustment; the IK below gets the full goal
            // and the weight separately, so the weight is not applied twice to its target.
            const math::_float4 reach = endAt + math::_float4(wt) * (goal.m_X.t - endAt);
            const float stretch = wt * (g < kLeftHandGoal ? human->m_LegStretch : human->m_ArmStretch);
            skeleton::Skeleton2BoneAdjustLength(c.skel, top, mid, end, reach, math::_float1(stretch), localPose, globalPose);
            c.Down(end, top);
            skeleton::Skeleton2BoneIK(c.skel, top, mid, end, goal.m_X.t, wt, localPose, globalPose);
        }
        if (goal.m_HintWeightT > 0.0f)
        {
            c.Down(end, top);
            skeleton::Skeleton2BoneAdjustHint(c.skel, top, mid, end, goal.m_HintT, FullBodyClampWeight(goal.m_HintWeightT), localPose,
                                              globalPose, 0.05f);
        }
    }

    for (int g = 0; g < kLastGoal; ++g)
    {
        const HumanGoal& goal = pose->m_GoalArray[g];
        if (!(goal.m_WeightR > 0.0f))
            continue;
        const HumanGoalInfo& info = s_HumanGoalInfo[g];
        const int end = c.Node(info.m_EndIndex);
        c.Down(end, hips);
        // The blend happens in the joint frame, the one the goal rotation is compared in;
        // RemoveAxis then leads back to the node's own rotation.
        const math::_float4 wanted = math::quatLerp(c.Frame(end), goal.m_X.q, math::_float1(FullBodyClampWeight(goal.m_WeightR)));
        const math::_float4 rotation = RemoveAxis(human, end, wanted);
        const int parent = c.skel->m_Node[end].m_ParentId;
        const math::_float4 parentQ = parent >= 0 ? globalPose->m_X[parent].q : math::quatIdentity();
        localPose->m_X[end].q = math::normalize(math::quatMul(math::quatConj(parentQ), rotation));
        // One pass hands the end bone's twist to the middle bone, unless it is already under 0.05
        // degrees.
        HumanFixEndDoF(human, localPose, workPose, info.m_MidIndex, info.m_EndIndex, 0.05f, 1);
    }
}
} // namespace human
} // namespace kinetra
