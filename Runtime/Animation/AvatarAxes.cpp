// The joint axes of one human bone as tools and scripts inspect and edit
// them: length, frames, limit signs, the rotation muscle values give, the
// frame with the twist taken out, and one muscle's limits.
#include "Runtime/Animation/Avatar.h"

#include "Runtime/Animation/HumanTrait.h"
#include "Runtime/kinetra/animation/Avatar.h"
#include "Runtime/kinetra/skeleton/SkeletonAxes.h"

namespace
{
math::_float4 ToFloat4(const Quaternionf& q)
{
    return math::_float4(q.x, q.y, q.z, q.w);
}

Quaternionf ToQuaternion(const math::_float4& q)
{
    return Quaternionf(q.x, q.y, q.z, q.w);
}

// The joint record with its frames taken out, for conversions of joint
// rotations themselves.
math::Axes WithoutFrames(const math::Axes& axes)
{
    math::Axes bare = axes;
    bare.m_PreQ = math::quatIdentity();
    bare.m_PostQ = math::quatIdentity();
    return bare;
}
} // namespace

math::Axes* Avatar::GetBoneAxes(int bone) const
{
    const int node = HumanTrait::GetBoneId(*this, bone);
    if (node < 0)
        return nullptr;
    kinetra::skeleton::Skeleton* skeleton = m_Avatar->m_Human->m_Skeleton.Get();
    if (std::uint32_t(node) >= skeleton->m_Count)
        return nullptr;
    const int axesId = skeleton->m_Node[node].m_AxesId;
    if (axesId < 0 || std::uint32_t(axesId) >= skeleton->m_AxesCount)
        return nullptr;
    return &skeleton->m_AxesArray[axesId];
}

float Avatar::GetAxisLength(int bone) const
{
    const math::Axes* axes = GetBoneAxes(bone);
    return axes != nullptr ? axes->m_Length : 0.0f;
}

Quaternionf Avatar::GetPreRotation(int bone) const
{
    const math::Axes* axes = GetBoneAxes(bone);
    return axes != nullptr ? ToQuaternion(math::normalize(axes->m_PreQ)) : Quaternionf::identity();
}

Quaternionf Avatar::GetPostRotation(int bone) const
{
    const math::Axes* axes = GetBoneAxes(bone);
    return axes != nullptr ? ToQuaternion(math::normalize(axes->m_PostQ)) : Quaternionf::identity();
}

Vector3f Avatar::GetLimitSign(int bone) const
{
    const math::Axes* axes = GetBoneAxes(bone);
    return axes != nullptr ? Vector3f(axes->m_Sgn.x, axes->m_Sgn.y, axes->m_Sgn.z) : Vector3f(1.0f, 1.0f, 1.0f);
}

Quaternionf Avatar::GetZYRoll(int bone, const Vector3f& muscles) const
{
    const math::Axes* axes = GetBoneAxes(bone);
    if (axes == nullptr)
        return Quaternionf::identity();
    // Always the swing-after-twist composition, with the fast tangent.
    math::Axes joint = WithoutFrames(*axes);
    joint.m_Type = math::kAxesZYRoll;
    const math::_float4 q = math::axesToQuat(joint, math::_float4(muscles.x, muscles.y, muscles.z, 0.0f));
    return ToQuaternion(math::normalize(q));
}

Quaternionf Avatar::GetZYPostQ(int bone, const Quaternionf& parentQ, const Quaternionf& q) const
{
    const math::Axes* axes = GetBoneAxes(bone);
    if (axes == nullptr)
        return Quaternionf::identity();
    const math::_float4 parent = ToFloat4(parentQ);
    const math::_float4 local = math::normalize(math::quatMul(math::quatConj(parent), ToFloat4(q)));
    const math::_float4 jointRotation =
        math::normalize(math::quatMul(math::quatConj(axes->m_PreQ), math::quatMul(local, axes->m_PostQ)));
    const math::Axes bare = WithoutFrames(*axes);
    math::_float4 dof = kinetra::skeleton::AxesGetDoF(bare, jointRotation);
    dof = math::_float4(0.0f, dof.y, dof.z, 0.0f);
    const math::_float4 untwisted = math::normalize(kinetra::skeleton::AxesSetDoF(bare, dof));
    const math::_float4 untwistedLocal =
        math::normalize(math::quatMul(axes->m_PreQ, math::quatMul(untwisted, math::quatConj(axes->m_PostQ))));
    const math::_float4 result = math::normalize(math::quatMul(parent, math::quatMul(untwistedLocal, axes->m_PostQ)));
    return ToQuaternion(math::normalize(result));
}

void Avatar::SetMuscleMinMax(int muscle, float minDegrees, float maxDegrees)
{
    const int bone = HumanTrait::BoneFromMuscle(muscle);
    math::Axes* axes = bone >= 0 ? GetBoneAxes(bone) : nullptr;
    if (axes == nullptr)
        return;
    int dof = 0;
    while (dof < 3 && HumanTrait::MuscleFromBone(bone, dof) != muscle)
        ++dof;
    if (dof == 3)
        return;
    float minimum[4] = {axes->m_Limit.m_Min.x, axes->m_Limit.m_Min.y, axes->m_Limit.m_Min.z, axes->m_Limit.m_Min.w};
    float maximum[4] = {axes->m_Limit.m_Max.x, axes->m_Limit.m_Max.y, axes->m_Limit.m_Max.z, axes->m_Limit.m_Max.w};
    minimum[dof] = minDegrees * HumanTrait::kDegreesToRadians;
    maximum[dof] = maxDegrees * HumanTrait::kDegreesToRadians;
    axes->m_Limit.m_Min = math::_float4(minimum[0], minimum[1], minimum[2], minimum[3]);
    axes->m_Limit.m_Max = math::_float4(maximum[0], maximum[1], maximum[2], maximum[3]);
}
