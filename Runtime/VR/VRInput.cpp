/*
 * Combines a node's tracked pose with the pose its camera transform had when it was recorded, and
 * builds view matrices from the result. Recording is explicit: until
 * InsertReferenceTransformIfNecessary has run for a transform, lookups fall back to an identity
 * reference, so tracking applies alone. The getters read the recorded pose, not the live one, so a
 * camera may be moved by tracking without the offset adding up frame after frame.
 * ResetAllReferenceTransforms ends the cycle by writing the recorded poses back.
 */
#include "Runtime/VR/VRInput.h"
#include <cmath>
#include "Runtime/Graphics/Transform.h"

namespace
{
const VRInput::ReferenceTransform& IdentityReference()
{
    // Static because GetReferenceTransform returns by reference: a local value would dangle as
    // soon as the call ended.
    static const VRInput::ReferenceTransform identity = {Vector3f(0.0F, 0.0F, 0.0F), Quaternionf::identity(),
                                                         Matrix4x4f::identity};
    return identity;
}

Matrix4x4f RotationMatrix(const Quaternionf& rotation)
{
    Matrix4x4f matrix;
    QuaternionToMatrix(rotation, matrix);
    return matrix;
}
}

VRInput::VRInput()
{
    // The map is still empty here, so this only puts the node poses at rest.
    ResetAllReferenceTransforms();
}

void VRInput::ResetNodePoses()
{
    for (int node = 0; node < kVRNodeCount; ++node)
    {
        m_LocalPosition[node] = Vector3f(0.0F, 0.0F, 0.0F);
        m_LocalRotation[node] = Quaternionf::identity();
    }
}

void VRInput::ResetAllReferenceTransforms()
{
    for (const auto& entry : m_References)
    {
        Transform* transform = entry.first;
        if (transform == nullptr)
            continue;
        transform->SetLocalPosition(entry.second.position);
        transform->SetLocalRotation(entry.second.rotation);
    }
    m_References.clear();
    ResetNodePoses();
}

void VRInput::InsertReferenceTransformIfNecessary(PPtr<Transform> transformPtr)
{
    Transform* transform = transformPtr;
    // The first record wins. Recording again after tracking has moved the transform would make the
    // moved pose the new base.
    if (transform == nullptr || m_References.count(transformPtr) != 0)
        return;
    ReferenceTransform reference;
    reference.position = transform->GetLocalPosition();
    reference.rotation = transform->GetLocalRotation();
    reference.inversePose.SetTRInverse(reference.position, reference.rotation);
    m_References.emplace(transformPtr, reference);
}

const VRInput::ReferenceTransform& VRInput::GetReferenceTransform(PPtr<Transform> transform) const
{
    auto found = m_References.find(transform);
    return found == m_References.end() ? IdentityReference() : found->second;
}

Vector3f VRInput::GetLocalPosition(int node, PPtr<Transform> transform) const
{
    // The node is checked before the transform, so an invalid node gives zero even when a
    // reference exists.
    if (!IsValidVRNode(node))
        return Vector3f(0.0F, 0.0F, 0.0F);
    const Vector3f& position = m_LocalPosition[node];
    if (static_cast<Transform*>(transform) == nullptr)
        return position;
    const ReferenceTransform& reference = GetReferenceTransform(transform);
    // The offset is turned into the reference's axes first. With reference (0, 0, 1), no rotation
    // and node (0, 0.1, 0), the result is (0, 0.1, 1).
    return reference.position + RotateVectorByQuaternion(reference.rotation, position);
}

Quaternionf VRInput::GetLocalRotation(int node, PPtr<Transform> transform) const
{
    if (!IsValidVRNode(node))
        return Quaternionf::identity();
    const Quaternionf& rotation = m_LocalRotation[node];
    if (static_cast<Transform*>(transform) == nullptr)
        return rotation;
    return GetReferenceTransform(transform).rotation * rotation;
}

Matrix4x4f VRInput::GetWorldToCameraMatrix(int node, PPtr<Transform> transformPtr) const
{
    Matrix4x4f matrix;
    // Each later factor is multiplied on the right, so this z flip is the last step applied to a
    // point.
    matrix.SetScale(Vector3f(1.0F, 1.0F, -1.0F));
    if (IsValidVRNode(node))
    {
        matrix *= RotationMatrix(Conjugate(m_LocalRotation[node]));
        Matrix4x4f translation;
        translation.SetTranslate(-m_LocalPosition[node]);
        matrix *= translation;
    }
    Transform* transform = transformPtr;
    if (transform == nullptr)
        return matrix;
    matrix *= GetReferenceTransform(transformPtr).inversePose;
    if (Transform* parent = transform->GetParent())
    {
        // The tracked space follows a scaled parent: scale the translation,
        // then undo the parent's unscaled pose.
        const Vector3f scale = parent->GetWorldScaleLossy();
        matrix.Get(0, 3) *= scale.x;
        matrix.Get(1, 3) *= scale.y;
        matrix.Get(2, 3) *= scale.z;
        Matrix4x4f parentInverse;
        parent->GetWorldToLocalMatrixNoScale(parentInverse);
        matrix *= parentInverse;
    }
    return matrix;
}

float VRInput::GetEyeSeparation() const
{
    float along[2];
    for (int eye = 0; eye < 2; ++eye)
        along[eye] = RotateVectorByQuaternion(Conjugate(m_LocalRotation[eye]), m_LocalPosition[eye]).x;
    return std::fabs(along[1] - along[0]);
}
