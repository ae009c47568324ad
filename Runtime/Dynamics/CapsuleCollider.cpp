/*
 * Feeds a capsule's radius, height, axis and centre to the physics shape. ScaledExtents turns the
 * first three into a scaled radius and cylinder length, which Create, the geometry writes and
 * GetBounds share. The physics geometry takes half of that cylinder, so the callers halve the
 * second value. The axis is used twice, to pick the scale components for the extents and to pick
 * the local rotation for the pose, and both uses must agree on it.
 */
#include "Runtime/Dynamics/CapsuleCollider.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Dynamics/ColliderPhysicsTypes.h"
#include "Runtime/Geometry/AABBUtility.h"
#include "Runtime/Graphics/GameObjectRendererBounds.h"
#include "Runtime/Graphics/Transform.h"
#include <algorithm>
#include <cmath>

namespace
{
    const float kMinCapsuleSize = 0.00001F;

    // Sizes and bounds index the axis; other values behave as X there too.
    int CapsuleAxisIndex(int direction)
    {
        return direction >= 0 && direction <= 2 ? direction : 0;
    }
}

CapsuleCollider::CapsuleCollider(MemLabelId label, ObjectCreationMode mode)
    : Collider(label, mode), m_Radius(0.5F), m_Height(1.0F), m_Direction(1), m_Center(Vector3f::zero)
{
}

CapsuleCollider::~CapsuleCollider() = default;

void CapsuleCollider::RegisterClass()
{
    RegisterObjectClass<CapsuleCollider>(kClassSealed);
}

template<class TransferFunction>
void CapsuleCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Align();
    transfer.Transfer(m_Radius, "m_Radius", TransferMetaFlags(2048));
    transfer.Transfer(m_Height, "m_Height", TransferMetaFlags(2048));
    transfer.Transfer(m_Direction, "m_Direction");
    transfer.Transfer(m_Center, "m_Center");
}

IMPLEMENT_OBJECT_SERIALIZE(CapsuleCollider)

void CapsuleCollider::Reset()
{
    Super::Reset();
    m_Radius = 0.5F;
    m_Height = 1.0F;
    m_Direction = 1;
    m_Center = Vector3f::zero;
}

void CapsuleCollider::SmartReset()
{
    Super::SmartReset();
    AABB bounds;
    Norvo::GameObject* owner = GetGameObjectPtr();
    if (owner != nullptr && CalculateLocalAABB(GameObjectRendererBounds(*owner), bounds))
    {
        // The fit is for an upright capsule, so the wider of the two horizontal half sizes becomes
        // the radius. Bounds with extents (0.4, 1, 0.6) give radius 0.6 and height 2.
        m_Radius = std::max(bounds.m_Extent.x, bounds.m_Extent.z);
        m_Height = bounds.m_Extent.y * 2.0F;
        m_Center = bounds.m_Center;
    }
    else
    {
        m_Radius = 0.5F;
        m_Height = 1.0F;
        m_Center = Vector3f::zero;
    }
    if (m_Shape != nullptr)
        TransformChanged(1 | 2 | kColliderGeometryChanged);
    m_Direction = 1;
    // The call above still ran with the old direction; this one runs with the axis set to Y.
    if (m_Shape != nullptr)
        TransformChanged(kColliderGeometryChanged);
}

void CapsuleCollider::AwakeFromLoad(AwakeFromLoadMode mode)
{
    if (m_Shape != nullptr)
    {
        // Both setters write the geometry even when the value equals the field, so the loaded
        // numbers reach a shape that already exists.
        SetRadius(m_Radius);
        SetHeight(m_Height);
        TransformChanged(1 | 2 | kColliderGeometryChanged);
        TransformChanged(kColliderGeometryChanged);
    }
    Super::AwakeFromLoad(mode);
}

// The axis' own scale stretches the height, the larger of the other two the radius. Radius 0.5 and
// height 2 along Y under scale (1, 2, 3) give r = 3 * 0.5 = 1.5, a total of 4 and a cylinder of 4
// - 3 = 1, so the result is (1.5, 1). With height 1 the total is 2, the cylinder would be -1 and
// is raised to the minimum, which leaves practically a sphere.
Vector2f CapsuleCollider::ScaledExtents(float radius, float height, int direction, const Vector3f& scale)
{
    int d = CapsuleAxisIndex(direction);
    int a = (d + 1) % 3;
    int b = (d + 2) % 3;
    float r = std::max(std::fabs(scale[a]), std::fabs(scale[b])) * radius;
    // Negated tests turn NaNs into the minimum as well.
    float scaledRadius = !(r >= kMinCapsuleSize) ? kMinCapsuleSize : r;
    float scaledHeight = std::fabs(height * scale[d]);
    if (!(scaledHeight >= kMinCapsuleSize))
        scaledHeight = kMinCapsuleSize;
    // The cylinder subtracts the radius before its clamp.
    float cylinder = scaledHeight - 2.0F * r;
    if (!(cylinder >= kMinCapsuleSize))
        cylinder = kMinCapsuleSize;
    return Vector2f(scaledRadius, cylinder);
}

Vector2f CapsuleCollider::GetGlobalExtents(const Vector3f& multiplier) const
{
    return ScaledExtents(m_Radius, m_Height, m_Direction, Scale(GetComponentTransform().GetWorldScaleLossy(), multiplier));
}

// Quarter turns: -90 degrees about Z takes X onto the Y axis, +90 degrees about Y takes it onto
// the Z axis. Which end points up does not matter, as a capsule is the same both ways. Any other
// direction means no turn, matching CapsuleAxisIndex.
Quaternionf CapsuleCollider::LocalRotationForDirection(int direction)
{
    if (direction == 1)
        return Quaternionf(0.0F, 0.0F, -0.70710677F, 0.70710677F);
    if (direction == 2)
        return Quaternionf(0.0F, 0.70710677F, 0.0F, 0.70710677F);
    return Quaternionf::identity();
}

Quaternionf CapsuleCollider::GetLocalRotation() const
{
    return LocalRotationForDirection(m_Direction);
}

Vector3f CapsuleCollider::GetGlobalCenter() const
{
    return GetComponentTransform().TransformPoint(m_Center);
}

Matrix4x4f CapsuleCollider::CalculateTransform() const
{
    Matrix4x4f matrix;
    GetPositionAndRotation(GetComponentTransform(), matrix);
    return matrix;
}

AABB CapsuleCollider::GetBounds()
{
    if (m_Shape == nullptr)
        return Collider::GetBounds();
    Vector2f extents = GetGlobalExtents(Vector3f::one);
    Vector3f axis = Vector3f::zero;
    axis[CapsuleAxisIndex(m_Direction)] = extents.y * 0.5F;
    Vector3f world = Abs(GetComponentTransform().TransformDirection(axis));
    return AABB(GetGlobalCenter(), world + Vector3f(extents.x, extents.x, extents.x));
}

void CapsuleCollider::Create(const Rigidbody* ignoreRigidbody)
{
    if (m_Shape != nullptr)
        Cleanup();
    Vector2f extents = GetGlobalExtents(Vector3f::one);
    physicssdk::CapsuleGeometry geometry(extents.x, extents.y * 0.5F);
    FinalizeCreate(geometry, ignoreRigidbody);
}

// Needs an existing shape. It replaces radius and half height together, because the cylinder
// length depends on both fields.
void CapsuleCollider::WriteGeometry()
{
    Vector2f extents = GetGlobalExtents(Vector3f::one);
    physicssdk::CapsuleGeometry geometry(extents.x, extents.y * 0.5F);
    m_Shape->setGeometry(geometry);
}

void CapsuleCollider::ScaleChanged()
{
    WriteGeometry();
    if (!HasActorRigidbody())
        MarkStaticModify();
}

void CapsuleCollider::SetRadius(float radius)
{
    if (!(radius == m_Radius))
        m_Radius = radius;
    if (m_Shape == nullptr)
        return;
    if (!HasActorRigidbody())
        MarkStaticModify();
    WriteGeometry();
    RigidbodyMassDistributionChanged();
}

void CapsuleCollider::SetHeight(float height)
{
    if (!(height == m_Height))
        m_Height = height;
    if (m_Shape == nullptr)
        return;
    if (!HasActorRigidbody())
        MarkStaticModify();
    // The radius the shape holds stays; only the half height follows.
    physicssdk::CapsuleGeometry geometry;
    m_Shape->getCapsuleGeometry(geometry);
    // Height 2 and radius 0.5 at unit scale leave a cylinder of 1, so the half height is 0.5.
    geometry.halfHeight = GetGlobalExtents(Vector3f::one).y * 0.5F;
    m_Shape->setGeometry(geometry);
    RigidbodyMassDistributionChanged();
}

void CapsuleCollider::SetDirection(int direction)
{
    if (direction != m_Direction)
        m_Direction = direction;
    TransformChanged(kColliderGeometryChanged);
}

void CapsuleCollider::SetCenter(const Vector3f& center)
{
    if (center != m_Center)
        m_Center = center;
    if (m_Shape != nullptr)
        TransformChanged(1 | 2 | kColliderGeometryChanged);
}

// The local rotation stands on the right, so it acts first: the X capsule is laid onto its axis,
// then turned with the object. FetchPoseFromTransform must build the same pose.
void CapsuleCollider::GetPositionAndRotation(const Transform& transform, Matrix4x4f& out) const
{
    out.SetTR(transform.TransformPoint(m_Center), transform.GetRotation() * GetLocalRotation());
}

void CapsuleCollider::TransformChanged(int changeMask)
{
    FollowTransformChange(changeMask);
}

// Writes the pose straight to the shape's actor, so both must exist.
void CapsuleCollider::FetchPoseFromTransform()
{
    const Transform& transform = GetComponentTransform();
    m_Shape->getActor()->setGlobalPose(ToSdkPose(transform.TransformPoint(m_Center), transform.GetRotation() * GetLocalRotation()), true);
}

NORVO_DEFINE_CLASS_REGISTRATION(CapsuleCollider)
