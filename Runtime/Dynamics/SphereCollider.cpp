/*
 * Keeps a physics-layer sphere in step with a stored local radius and centre. Create builds the
 * geometry from the radius times the world scale, and WriteGeometry rebuilds it whenever radius or
 * scale changes, since the shape holds only the scaled result. Edits go to the fields first and
 * reach the layer only while m_Shape exists; otherwise the next Create picks them up. Centre
 * changes travel separately, as a pose change through TransformChanged.
 */
#include "Runtime/Dynamics/SphereCollider.h"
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
    // Stops a zero radius or a zero scale from producing a sphere of no size.
    const float kMinSphereRadius = 0.00001F;
}

SphereCollider::SphereCollider(MemLabelId label, ObjectCreationMode mode)
    : Collider(label, mode), m_Radius(0.5F), m_Center(Vector3f::zero)
{
}

SphereCollider::~SphereCollider() = default;

void SphereCollider::RegisterClass()
{
    RegisterObjectClass<SphereCollider>(kClassSealed);
}

template<class TransferFunction>
void SphereCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Align();
    transfer.Transfer(m_Radius, "m_Radius", TransferMetaFlags(2048));
    transfer.Transfer(m_Center, "m_Center");
}

IMPLEMENT_OBJECT_SERIALIZE(SphereCollider)

void SphereCollider::Reset()
{
    Super::Reset();
    m_Radius = 0.5F;
    m_Center = Vector3f::zero;
}

void SphereCollider::SmartReset()
{
    Super::SmartReset();
    AABB bounds;
    Norvo::GameObject* owner = GetGameObjectPtr();
    // An extent is half a box's size, so the largest one makes the sphere reach the farthest
    // faces, while corners may stick out: extents (1, 2, 0.5) give radius 2, though the corner
    // lies about 2.29 from the centre.
    if (owner != nullptr && CalculateLocalAABB(GameObjectRendererBounds(*owner), bounds))
    {
        m_Radius = std::max(bounds.m_Extent.x, std::max(bounds.m_Extent.y, bounds.m_Extent.z));
        m_Center = bounds.m_Center;
    }
    else
    {
        m_Radius = 0.5F;
        m_Center = Vector3f::zero;
    }
    if (m_Shape != nullptr)
        TransformChanged(1 | 2 | kColliderGeometryChanged);
}

void SphereCollider::AwakeFromLoad(AwakeFromLoadMode mode)
{
    if (m_Shape != nullptr)
    {
        // Loading may have changed the field behind a live shape. Passing m_Radius to its own
        // setter works because SetRadius writes the geometry even when the value is unchanged.
        SetRadius(m_Radius);
        TransformChanged(1 | 2 | kColliderGeometryChanged);
    }
    Super::AwakeFromLoad(mode);
}

// Signs are dropped, so mirrored objects keep a positive radius: radius 0.5 under scale (1, -3, 2)
// gives 3 * 0.5 = 1.5.
float SphereCollider::ScaledRadius(float radius, const Vector3f& scale)
{
    float largest = std::max(std::fabs(scale.x), std::max(std::fabs(scale.y), std::fabs(scale.z)));
    float r = std::fabs(largest * radius);
    // The negated test turns a NaN into the minimum as well.
    return !(r >= kMinSphereRadius) ? kMinSphereRadius : r;
}

// The multiplier is combined with the world scale before the largest axis is chosen, so it can
// change which axis wins.
float SphereCollider::GetScaledRadius(const Vector3f& multiplier) const
{
    return ScaledRadius(m_Radius, Scale(GetComponentTransform().GetWorldScaleLossy(), multiplier));
}

Vector3f SphereCollider::GetGlobalCenter() const
{
    return GetComponentTransform().TransformPoint(m_Center);
}

AABB SphereCollider::GetBounds()
{
    if (m_Shape == nullptr)
        return Collider::GetBounds();
    float radius = GetScaledRadius(Vector3f::one);
    // A sphere looks the same under any rotation, so the radius serves as the half size on all
    // three axes.
    return AABB(GetGlobalCenter(), Vector3f(radius, radius, radius));
}

void SphereCollider::Create(const Rigidbody* ignoreRigidbody)
{
    // An existing shape is released first, so calling this again replaces it.
    if (m_Shape != nullptr)
        Cleanup();
    physicssdk::SphereGeometry geometry(GetScaledRadius(Vector3f::one));
    FinalizeCreate(geometry, ignoreRigidbody);
}

// Dereferences m_Shape unchecked, so a shape must exist before the call.
void SphereCollider::WriteGeometry()
{
    physicssdk::SphereGeometry geometry(GetScaledRadius(Vector3f::one));
    m_Shape->setGeometry(geometry);
}

void SphereCollider::ScaleChanged()
{
    WriteGeometry();
}

void SphereCollider::SetRadius(float radius)
{
    if (!(radius == m_Radius))
        m_Radius = radius;
    if (m_Shape == nullptr)
        return;
    // Without a rigidbody the shape counts as static, and the change is announced before the
    // geometry is written.
    if (!HasActorRigidbody())
        MarkStaticModify();
    WriteGeometry();
    // Runs after the write, when the shape already has its new size.
    RigidbodyMassDistributionChanged();
}

void SphereCollider::SetCenter(const Vector3f& center)
{
    if (center != m_Center)
        m_Center = center;
    if (m_Shape != nullptr)
        TransformChanged(1 | 2 | kColliderGeometryChanged);
}

void SphereCollider::GetPositionAndRotation(const Transform& transform, Matrix4x4f& out) const
{
    GetPositionAndRotationUtility(transform, m_Center, out);
}

void SphereCollider::TransformChanged(int changeMask)
{
    FollowTransformChange(changeMask);
}

void SphereCollider::FetchPoseFromTransform()
{
    FetchPoseFromTransformUtility(m_Center);
}

NORVO_DEFINE_CLASS_REGISTRATION(SphereCollider)
