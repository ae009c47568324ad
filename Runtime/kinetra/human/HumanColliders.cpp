/*
 * Builds colliders for the body bones that have a skeleton node, converts between bone and
 * collider space, and answers queries on joint records, muscle ranges, handles and limb goals.
 * HumanSetupCollider has to run before the two transform queries, because it fills m_ColliderIndex
 * and the collider array that they read. Both queries work in the joint frame, which is the bone's
 * rotation times m_PostQ. A failed lookup gives a fallback value instead of an error.
 */
#include "Runtime/kinetra/human/Human.h"

namespace kinetra
{
namespace human
{
namespace
{
// The limits are in the order minimum X, maximum X, maximum Y, maximum Z; Y and Z have no minimum
// of their own here.
struct HumanColliderRow
{
    unsigned type;
    unsigned motion[3];
    bool limits;
    float limit[4];
};

// Rows are picked by the Bones value, so their order must follow that enum. The lower arms mirror
// each other about X: the left runs from -130 to 0, the right from 0 to 130.
const HumanColliderRow kHumanColliderRows[kLastBone] = {
    {1, {0, 0, 0}, false, {}},                 // Hips
    {4, {2, 2, 2}, true, {-70, 10, 45, 60}},   // LeftUpperLeg
    {4, {2, 2, 2}, true, {-70, 10, 45, 60}},   // RightUpperLeg
    {4, {2, 1, 2}, true, {0, 130, 0, 10}},     // LeftLowerLeg
    {4, {2, 1, 2}, true, {0, 130, 0, 10}},     // RightLowerLeg
    {1, {2, 2, 2}, true, {-45, 20, 30, 50}},   // LeftFoot
    {1, {2, 2, 2}, true, {-45, 20, 30, 50}},   // RightFoot
    {2, {2, 2, 2}, true, {-7, 7, 7, 7}},       // Spine
    {1, {2, 2, 2}, true, {-11, 11, 11, 11}},   // Chest
    {2, {2, 2, 2}, true, {-10, 10, 20, 5}},    // Neck
    {2, {2, 2, 2}, true, {-5, 8, 20, 10}},     // Head
    {0, {0, 0, 0}, false, {}},                 // LeftShoulder
    {0, {0, 0, 0}, false, {}},                 // RightShoulder
    {4, {2, 2, 2}, true, {-100, 100, 20, 45}}, // LeftUpperArm
    {4, {2, 2, 2}, true, {-100, 100, 20, 45}}, // RightUpperArm
    {4, {2, 1, 2}, true, {-130, 0, 5, 20}},    // LeftLowerArm
    {4, {2, 1, 2}, true, {0, 130, 5, 20}},     // RightLowerArm
    {1, {2, 2, 2}, true, {-30, 30, 40, 25}},   // LeftHand
    {1, {2, 2, 2}, true, {-30, 30, 40, 25}},   // RightHand
    {0, {0, 0, 0}, false, {}},                 // LeftToes
    {0, {0, 0, 0}, false, {}},                 // RightToes
    {0, {0, 0, 0}, false, {}},                 // LeftEye
    {0, {0, 0, 0}, false, {}},                 // RightEye
    {0, {0, 0, 0}, false, {}},                 // Jaw
};

// The collider of a bone with a joint record, or null (then callers answer identity).
const math::Collider* HumanBoneCollider(const Human* human, int bone, const math::Axes*& axes)
{
    axes = HumanBoneAxes(human, bone);
    if (axes == nullptr)
        return nullptr;
    const int index = human->m_ColliderIndex[bone];
    // A negative index or one past the array counts as no collider, which spares the callers a
    // bounds check.
    if (index < 0 || std::uint32_t(index) >= human->m_ColliderCount)
        return nullptr;
    return &human->m_ColliderArray[index];
}

inline math::_float4 HumanColliderRotate(const math::_float4& q, const math::_float4& v)
{
    return math::quatMulVec(q, v);
}

inline math::trsX HumanColliderCompose(const math::trsX& f, const math::trsX& c)
{
    // The offset of c is scaled by f before it is turned by f; swapping the two would scale along
    // the wrong axes.
    return math::trsX(f.t + HumanColliderRotate(f.q, f.s * c.t), math::normalize(math::quatMul(f.q, c.q)), f.s * c.s);
}
} // namespace

void HumanSetupCollider(Human* human, const skeleton::SkeletonPose* pose)
{
    auto position = [human, pose](int bone) {
        const int node = human->m_HumanBoneIndex[bone];
        return node >= 0 && std::uint32_t(node) < pose->m_Count ? math::_float3(pose->m_X[node].t) : math::_float3(0.0f);
    };
    // Two widths set the proportions: h between the upper arms and r between the upper legs. The
    // pose must hold global positions, and a bone without a node in it counts as lying at the
    // origin.
    const float h = float(math::length(position(kLeftUpperArm) - position(kRightUpperArm)));
    const float r = float(math::length(position(kLeftUpperLeg) - position(kRightUpperLeg)));

    std::uint32_t k = 0;
    for (int b = 0; b < kLastBone; ++b)
    {
        if (human->m_HumanBoneIndex[b] < 0)
            continue;
        // Colliders beyond the array's end are not written.
        if (k >= human->m_ColliderCount)
            break;
        // Slots are handed out without gaps, so a slot number is not a bone number. If the left
        // upper leg has no node, the right upper leg takes slot 1, after the hips.
        human->m_ColliderIndex[b] = int(k);
        math::Collider& collider = human->m_ColliderArray[k++];
        const math::Axes* axes = HumanBoneAxes(human, b);
        const float w = axes != nullptr ? axes->m_Length : 1.0f;
        const HumanColliderRow& row = kHumanColliderRows[b];
        collider.m_Type = row.type;
        collider.m_XMotionType = row.motion[0];
        collider.m_YMotionType = row.motion[1];
        collider.m_ZMotionType = row.motion[2];
        // Bones without limits leave the collider's limit fields as they were.
        if (row.limits)
        {
            collider.m_MinLimitX = row.limit[0];
            collider.m_MaxLimitX = row.limit[1];
            collider.m_MaxLimitY = row.limit[2];
            collider.m_MaxLimitZ = row.limit[3];
        }
        math::_float4 t = collider.m_X.t;
        math::_float4 s = collider.m_X.s;
        // The collider is centred half a bone length along X: with w = 0.4, t.x is 0.2. The hips
        // stay centred on their node. The head takes its X size from the shoulder width but its
        // offset from its own length.
        t.x = b == kHips ? 0.0f : 0.5f * w;
        s.x = b == kHead ? 0.6f * h : w;
        switch (b)
        {
            case kHips: s.y = r; s.z = 1.5f * r; break;
            case kLeftUpperLeg: case kRightUpperLeg: case kLeftLowerLeg: case kRightLowerLeg:
                s.y = 0.175f * w; s.z = 0.175f * w; break;
            // The foot drops by a quarter of its Y size: h = 0.4 gives s.y = 0.34 and t.y =
            // -0.085.
            case kLeftFoot: case kRightFoot: t.y = -0.25f * 0.85f * h; s.y = 0.85f * h; s.z = 0.4f * h; break;
            case kSpine: s.y = 0.8f * r; s.z = 1.2f * r; break;
            case kChest: s.y = 0.6f * h; s.z = h; break;
            case kNeck: t.y = 0.1f * w; s.y = 0.33f * w; s.z = 0.33f * w; break;
            case kHead: t.y = 0.2f * 0.6f * h; s.y = 0.45f * h; s.z = 0.4f * h; break;
            case kLeftShoulder: case kRightShoulder: s.y = 0.2f * h; s.z = 0.1f * h; break;
            case kLeftUpperArm: case kRightUpperArm: case kLeftLowerArm: case kRightLowerArm:
                s.y = 0.25f * w; s.z = 0.25f * w; break;
            case kLeftHand: case kRightHand: s.y = 0.2f * w; s.z = 0.5f * w; break;
            case kLeftToes: case kRightToes: t.y = -0.5f * 0.2f * h; s.y = 0.2f * h; s.z = 0.4f * h; break;
            default: break;
        }
        collider.m_X.t = t;
        collider.m_X.s = s;
    }
}

math::trsX HumanGetColliderXform(const Human* human, const math::trsX& boneX, int bone)
{
    const math::Axes* axes = nullptr;
    const math::Collider* collider = HumanBoneCollider(human, bone, axes);
    if (collider == nullptr)
        return math::trsIdentity();
    const math::trsX frame(boneX.t, math::normalize(math::quatMul(boneX.q, axes->m_PostQ)), boneX.s);
    return HumanColliderCompose(frame, collider->m_X);
}

// Undoes HumanGetColliderXform by composing with the inverse of the collider's local transform and
// then taking m_PostQ off again. Apart from rounding, the round trip holds when the collider has
// no rotation of its own or the bone's scale is uniform.
math::trsX HumanSubColliderXform(const Human* human, const math::trsX& colliderX, int bone)
{
    const math::Axes* axes = nullptr;
    const math::Collider* collider = HumanBoneCollider(human, bone, axes);
    if (collider == nullptr)
        return math::trsIdentity();
    const math::trsX& c = collider->m_X;
    const math::_float4 conj = math::quatConj(c.q);
    const math::_float4 inverseScale = math::rcp(c.s);
    // The offset is divided by the scale because composing multiplies by it again: 0.2 at scale
    // 0.4 becomes -0.5, and -0.5 * 0.4 is -0.2. A zero in the collider's scale has no inverse.
    const math::trsX inverse(-HumanColliderRotate(conj, c.t) * inverseScale, conj, inverseScale);
    const math::trsX y = HumanColliderCompose(colliderX, inverse);
    return math::trsX(y.t, math::normalize(math::quatMul(y.q, math::quatConj(axes->m_PostQ))), y.s);
}

// Expresses a handle in the joint frame of its parent bone, using the human's own pose. The bone's
// position is left out, so the result is relative to the bone, but the bone's scale is applied to
// both offset and size.
math::trsX NormalizedHandleX(const Human* human, int handle)
{
    if (handle < 0 || std::uint32_t(handle) >= human->m_HandlesCount || human->m_SkeletonPose.IsNull())
        return math::trsIdentity();
    const Handle& h = human->m_Handles[handle];
    // A default Handle has the parent 0xFFFFFFFF, which ends here with identity.
    if (h.m_ParentHumanIndex >= std::uint32_t(kLastBone))
        return math::trsIdentity();
    const int node = human->m_HumanBoneIndex[h.m_ParentHumanIndex];
    const skeleton::SkeletonPose* pose = human->m_SkeletonPose.Get();
    if (node < 0 || std::uint32_t(node) >= pose->m_Count)
        return math::trsIdentity();
    const math::trsX& x = pose->m_X[node];
    const math::Axes* axes = HumanNodeAxes(human, node);
    const math::_float4 r = axes != nullptr ? math::normalize(math::quatMul(x.q, axes->m_PostQ)) : x.q;
    const math::_float4 conj = math::quatConj(r);
    return math::trsX(HumanColliderRotate(conj, HumanColliderRotate(x.q, x.s * h.m_X.t)),
                      math::normalize(math::quatMul(conj, math::normalize(math::quatMul(x.q, h.m_X.q)))), x.s * h.m_X.s);
}

math::Axes GetAxes(const Human* human, int bone)
{
    const math::Axes* axes = HumanBoneAxes(human, bone);
    return axes != nullptr ? *axes : math::Axes();
}

// Records are matched by body bone, not by node number, so the two skeletons may order their nodes
// differently. A bone with a record on one side alone is skipped.
void HumanCopyAxes(const Human* src, Human* dst)
{
    for (int b = 0; b < kLastBone; ++b)
    {
        const math::Axes* from = HumanBoneAxes(src, b);
        math::Axes* to = const_cast<math::Axes*>(HumanBoneAxes(dst, b));
        if (from != nullptr && to != nullptr)
            *to = *from;
    }
}

void GetMuscleRange(const Human* human, int muscle, float& min, float& max)
{
    // A minimum above the maximum tells the caller that no range was found.
    min = 1.0f;
    max = -1.0f;
    const math::Axes* axes = HumanBoneAxes(human, BoneFromMuscle(muscle));
    if (axes == nullptr)
        return;
    const int dof = BoneDoFFromMuscle(muscle);
    const float mins[3] = {axes->m_Limit.m_Min.x, axes->m_Limit.m_Min.y, axes->m_Limit.m_Min.z};
    const float maxs[3] = {axes->m_Limit.m_Max.x, axes->m_Limit.m_Max.y, axes->m_Limit.m_Max.z};
    min = mins[dof];
    max = maxs[dof];
}

// The quaternions are x, y, z, w. The feet share a 120 degree turn about (1, -1, 1), the left hand
// gets a half turn about (1, 0, 1) and the right hand a quarter turn about Y.
math::_float4 HumanGetGoalOrientationOffset(Goal goal)
{
    const float h = 0.70710701f;
    switch (goal)
    {
        case kLeftFootGoal:
        case kRightFootGoal: return math::_float4(0.5f, -0.5f, 0.5f, 0.5f);
        case kLeftHandGoal: return math::_float4(h, 0.0f, h, 0.0f);
        case kRightHandGoal: return math::_float4(0.0f, h, 0.0f, h);
        default: return math::quatIdentity();
    }
}

math::_float4 HumanGetHintPosition(const Human* human, const skeleton::SkeletonPose* pose, Goal goal)
{
    if (unsigned(goal) >= unsigned(kLastGoal))
        return math::_float4(0.0f);
    const HumanGoalInfo& info = s_HumanGoalInfo[goal];
    const int mid = human->m_HumanBoneIndex[info.m_MidIndex];
    if (mid < 0 || std::uint32_t(mid) >= pose->m_Count)
        return math::_float4(0.0f);
    const math::_float4 knee = pose->m_X[mid].t;
    if (goal == kLeftHandGoal || goal == kRightHandGoal)
        return knee;
    const int end = human->m_HumanBoneIndex[info.m_EndIndex];
    if (end < 0 || std::uint32_t(end) >= pose->m_Count)
        return knee;
    const math::Axes* axes = HumanNodeAxes(human, end);
    const math::_float4 qf = axes != nullptr ? math::normalize(math::quatMul(pose->m_X[end].q, axes->m_PostQ)) : pose->m_X[end].q;
    // The foot hint is the knee moved against the foot's Y axis by a quarter of the human's scale,
    // so by 0.25 at scale 1, and it follows the foot as it turns.
    return knee - math::_float4(0.25f * human->m_Scale) * HumanColliderRotate(qf, math::_float4(0.0f, 1.0f, 0.0f, 0.0f));
}
} // namespace human
} // namespace kinetra
