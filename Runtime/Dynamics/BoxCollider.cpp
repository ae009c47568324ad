/*
 * Turns a local size and centre into a box shape of the physics layer and keeps that shape in step
 * with later edits. Create, ScaleChanged and SetSize all take their numbers from GetGlobalExtents,
 * so the scale and the minimum extent are applied in one place. The centre is no part of the
 * geometry and travels through the pose functions instead. Size and centre can be set before a
 * shape exists: the setters then only store the value, and Create picks it up.
 */
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Dynamics/ColliderPhysicsTypes.h"
#include "Runtime/Geometry/AABBUtility.h"
#include "Runtime/Graphics/GameObjectRendererBounds.h"
#include "Runtime/Graphics/Transform.h"
#include <cmath>

namespace
{
    const float kMinBoxHalfExtent = 1.1920929e-7F;
}

BoxCollider::BoxCollider(MemLabelId label, ObjectCreationMode mode)
    : Collider(label, mode), m_Center(Vector3f::zero), m_Size(Vector3f::one)
{
}

BoxCollider::~BoxCollider() = default;

void BoxCollider::RegisterClass()
{
    RegisterObjectClass<BoxCollider>(kClassSealed);
}

template<class TransferFunction>
void BoxCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Align();
    if (transfer.IsVersionSmallerOrEqual(1))
    {
        // Older data kept half sizes.
        Vector3f extents = m_Size * 0.5F;
        // The extents are seeded from the current size, so if the transfer leaves them alone
        // m_Size comes back unchanged. A stored extent of 0.5 becomes a size of 1.
        transfer.Transfer(extents, "m_Extents");
        m_Size = extents * 2.0F;
    }
    else
        transfer.Transfer(m_Size, "m_Size", TransferMetaFlags(2048));
    transfer.Transfer(m_Center, "m_Center");
}

IMPLEMENT_OBJECT_SERIALIZE(BoxCollider)

void BoxCollider::Reset()
{
    Super::Reset();
    m_Center = Vector3f::zero;
    m_Size = Vector3f::one;
}

void BoxCollider::SmartReset()
{
    Super::SmartReset();
    AABB bounds;
    Norvo::GameObject* owner = GetGameObjectPtr();
    if (owner != nullptr && CalculateLocalAABB(GameObjectRendererBounds(*owner), bounds))
    {
        m_Size = bounds.m_Extent * 2.0F;
        m_Center = bounds.m_Center;
    }
    else
    {
        m_Size = Vector3f::one;
        m_Center = Vector3f::zero;
    }
    if (m_Shape != nullptr)
        TransformChanged(1 | 2 | kColliderGeometryChanged);
}

void BoxCollider::AwakeFromLoad(AwakeFromLoadMode mode)
{
    if (m_Shape != nullptr)
    {
        // SetSize writes the geometry even when the value equals the field, which is what carries
        // a freshly loaded m_Size into a shape that already exists.
        SetSize(m_Size);
        TransformChanged(1 | 2 | kColliderGeometryChanged);
    }
    Super::AwakeFromLoad(mode);
}

// Works axis by axis and drops the sign, so a mirrored scale still gives a positive box. Size (2,
// 1, 0) under scale (-3, 1, 5) gives (3, 0.5, 2^-23): the flat axis is lifted to the minimum.
Vector3f BoxCollider::ScaledHalfExtents(const Vector3f& size, const Vector3f& scale)
{
    Vector3f half;
    for (int axis = 0; axis < 3; ++axis)
    {
        float h = std::fabs(scale[axis] * size[axis] * 0.5F);
        // The negated test turns a NaN into the minimum as well.
        half[axis] = h > kMinBoxHalfExtent ? h : kMinBoxHalfExtent;
    }
    return half;
}

Vector3f BoxCollider::GetGlobalExtents(const Vector3f& multiplier) const
{
    return ScaledHalfExtents(m_Size, Scale(GetComponentTransform().GetWorldScaleLossy(), multiplier));
}

void BoxCollider::Create(const Rigidbody* ignoreRigidbody)
{
    if (m_Shape != nullptr)
        Cleanup();
    physicssdk::BoxGeometry geometry(ToSdk(GetGlobalExtents(Vector3f::one)));
    FinalizeCreate(geometry, ignoreRigidbody);
}

// Needs an existing shape: SetSize checks for one first, ScaleChanged leaves that to its caller.
void BoxCollider::WriteGeometry()
{
    physicssdk::BoxGeometry geometry(ToSdk(GetGlobalExtents(Vector3f::one)));
    m_Shape->setGeometry(geometry);
}

void BoxCollider::ScaleChanged()
{
    if (!HasActorRigidbody())
        MarkStaticModify();
    WriteGeometry();
}

void BoxCollider::SetSize(const Vector3f& size)
{
    if (size != m_Size)
        m_Size = size;
    // Without a shape the stored size is enough, since Create reads it later.
    if (m_Shape == nullptr)
        return;
    if (!HasActorRigidbody())
        MarkStaticModify();
    WriteGeometry();
    RigidbodyMassDistributionChanged();
}

void BoxCollider::SetCenter(const Vector3f& center)
{
    if (center != m_Center)
        m_Center = center;
    if (m_Shape != nullptr)
        TransformChanged(1 | 2 | kColliderGeometryChanged);
}

void BoxCollider::GetPositionAndRotation(const Transform& transform, Matrix4x4f& out) const
{
    GetPositionAndRotationUtility(transform, m_Center, out);
}

void BoxCollider::TransformChanged(int changeMask)
{
    FollowTransformChange(changeMask);
}

void BoxCollider::FetchPoseFromTransform()
{
    FetchPoseFromTransformUtility(m_Center);
}

NORVO_DEFINE_CLASS_REGISTRATION(BoxCollider)
