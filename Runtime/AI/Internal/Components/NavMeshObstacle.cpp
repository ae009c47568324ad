#include "Runtime/AI/Internal/Components/NavMeshObstacle.h"

#include "Runtime/AI/Internal/NavMeshManager.h"
#include "Runtime/AI/Internal/Obstacles/HullAvoidance.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Geometry/AABBUtility.h"
#include "Runtime/Graphics/GameObjectRendererBounds.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cmath>

const Vector3f NavMeshObstacle::s_DefaultCylinderExtents(0.5F, 1.0F, 0.5F);
const Vector3f NavMeshObstacle::s_DefaultBoxExtents(0.5F, 0.5F, 0.5F);

namespace
{
    const float kMinimumExtent = 0.00001F;
    // The flag that asks a rigid body on the object for its velocity.
    const int kSupportsVelocityChange = 32;

    float PositiveOrZero(float value)
    {
        return value > 0.0F ? value : 0.0F;
    }

    float RoundToMillis(float value)
    {
        return std::floor(value / 0.001F + 0.5F) * 0.001F;
    }

    Vector3f RoundToMillis(const Vector3f& v)
    {
        return Vector3f(RoundToMillis(v.x), RoundToMillis(v.y), RoundToMillis(v.z));
    }

    Vector3f AbsScale(const Transform& transform)
    {
        const Vector3f scale = transform.GetWorldScaleLossy();
        return Vector3f(std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z));
    }

    void OnObstacleTransformChanged(void* receiver, int, MessageData& data)
    {
        static_cast<NavMeshObstacle*>(receiver)->OnTransformChanged(data.GetData<int>());
    }

    void OnObstacleVelocityChanged(void* receiver, int, MessageData& data)
    {
        if (const Vector3f* velocity = data.GetData<const Vector3f*>())
            static_cast<NavMeshObstacle*>(receiver)->OnVelocityChanged(*velocity);
    }
}

template<class TransferFunction>
void NavMeshObstacle::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_Shape, "m_Shape");
    transfer.Transfer(m_Extents, "m_Extents");
    transfer.Transfer(m_MoveThreshold, "m_MoveThreshold");
    transfer.Transfer(m_Carve, "m_Carve");
    transfer.Transfer(m_CarveOnlyStationary, "m_CarveOnlyStationary");
    transfer.Align();
    transfer.Transfer(m_Center, "m_Center");
    transfer.Transfer(m_TimeToStationary, "m_TimeToStationary");

    if (transfer.IsOldVersion(1))
    {
        float radius = 0.5F;
        float height = 2.0F;
        transfer.Transfer(radius, "m_Radius");
        transfer.Transfer(height, "m_Height");
        m_Extents = Vector3f(radius, height * 0.5F, radius);
        m_Center.y = height * 0.5F;
        m_Shape = kNavMeshObstacleCapsule;
        m_CarveOnlyStationary = false;
    }
    else if (transfer.IsOldVersion(2))
    {
        Vector3f size = m_Extents * 2.0F;
        transfer.Transfer(size, "m_Size");
        if (m_Shape == kNavMeshObstacleBox)
            m_Extents = size * 0.5F;
        else if (m_Shape == kNavMeshObstacleCapsule)
        {
            m_Extents = Vector3f(size.x, size.y * 0.5F, size.z);
            m_Center.y = size.y * 0.5F;
        }
        m_CarveOnlyStationary = false;
    }
}

IMPLEMENT_OBJECT_SERIALIZE(NavMeshObstacle)

NavMeshObstacle::NavMeshObstacle(MemLabelId label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_ManagerIndex(-1), m_Velocity(Vector3f::zero), m_SnapshotPosition(Vector3f::zero),
      m_SnapshotRotation(Quaternionf::identity()), m_SnapshotScale(1.0F, 1.0F, 1.0F), m_SnapshotSize(0.0F),
      m_ChangeFlags(kSettingsChanged), m_Moving(0), m_RestingTime(0.0F), m_CarveVersion(0)
{
    Reset();
}

void NavMeshObstacle::RegisterClass() { RegisterObjectClass<NavMeshObstacle>(kClassConcrete); }

void NavMeshObstacle::InitializeClass()
{
    Norvo::GameObject::RegisterMessageHandler(kClassID, kTransformChanged, &OnObstacleTransformChanged,
                                              kMessageParamInt);
    Norvo::GameObject::RegisterMessageHandler(kClassID, kDidVelocityChange, &OnObstacleVelocityChanged,
                                              kMessageParamVelocity);
}

void NavMeshObstacle::Reset()
{
    Super::Reset();
    m_Shape = kNavMeshObstacleBox;
    m_Extents = s_DefaultCylinderExtents;
    m_Center = Vector3f::zero;
    m_TimeToStationary = 0.5F;
    m_MoveThreshold = 0.1F;
    m_Carve = false;
    m_CarveOnlyStationary = true;
}

void NavMeshObstacle::SmartReset()
{
    Super::SmartReset();
    FitExtents();
}

void NavMeshObstacle::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    m_ChangeFlags |= kSettingsChanged;
}

void NavMeshObstacle::CheckConsistency()
{
    Super::CheckConsistency();
    if (m_Shape != kNavMeshObstacleBox)
        m_Shape = kNavMeshObstacleCapsule;
    m_Extents = Vector3f(std::max(m_Extents.x, kMinimumExtent), std::max(m_Extents.y, kMinimumExtent),
                         std::max(m_Extents.z, kMinimumExtent));
    m_MoveThreshold = PositiveOrZero(m_MoveThreshold);
    m_TimeToStationary = PositiveOrZero(m_TimeToStationary);
}

int NavMeshObstacle::CalculateSupportedMessages()
{
    return kSupportsVelocityChange;
}

void NavMeshObstacle::AddToManager()
{
    GetNavMeshManager().RegisterObstacle(*this, m_ManagerIndex);
    m_ChangeFlags |= kSettingsChanged;
}

void NavMeshObstacle::RemoveFromManager()
{
    if (m_ManagerIndex != -1)
        GetNavMeshManager().UnregisterObstacle(m_ManagerIndex);
}

void NavMeshObstacle::OnTransformChanged(int mask)
{
    if ((mask & ::kPositionChanged) != 0)
        m_ChangeFlags |= kPositionChanged;
    if ((mask & ::kRotationChanged) != 0)
        m_ChangeFlags |= kRotationChanged;
    if ((mask & ::kScaleChanged) != 0)
        m_ChangeFlags |= kScaleChanged;
}

void NavMeshObstacle::SetShape(int shape)
{
    if (m_Shape == shape)
        return;
    m_Shape = shape;
    FitExtents();
    m_ChangeFlags |= kSettingsChanged;
}

void NavMeshObstacle::SetCenter(const Vector3f& center)
{
    m_Center = center;
    m_ChangeFlags |= kSettingsChanged;
}

void NavMeshObstacle::SetExtents(const Vector3f& extents)
{
    m_Extents = extents;
    m_ChangeFlags |= kSettingsChanged;
}

void NavMeshObstacle::SetRadius(float radius)
{
    const float stored = radius > kMinimumExtent ? radius : kMinimumExtent;
    m_Extents.x = stored;
    m_Extents.z = stored;
    m_ChangeFlags |= kSettingsChanged;
}

void NavMeshObstacle::SetHeight(float height)
{
    m_Extents.y = height > kMinimumExtent ? height * 0.5F : kMinimumExtent * 0.5F;
    m_ChangeFlags |= kSettingsChanged;
}

void NavMeshObstacle::SetCarving(bool carve)
{
    if (m_Carve == carve)
        return;
    m_Carve = carve;
    m_ChangeFlags |= kSettingsChanged;
}

void NavMeshObstacle::SetCarveOnlyStationary(bool only)
{
    if (m_CarveOnlyStationary == only)
        return;
    m_CarveOnlyStationary = only;
    m_ChangeFlags |= kSettingsChanged;
}

void NavMeshObstacle::SetMoveThreshold(float threshold)
{
    m_MoveThreshold = threshold;
}

void NavMeshObstacle::SetTimeToStationary(float seconds)
{
    m_TimeToStationary = seconds;
}

void NavMeshObstacle::FitExtents()
{
    if (m_Shape != kNavMeshObstacleBox && m_Shape != kNavMeshObstacleCapsule)
    {
        ErrorStringObject("Unknown NavMeshObstacle shape", this);
        return;
    }
    AABB bounds;
    Norvo::GameObject* gameObject = GetGameObjectPtr();
    const bool hasBounds = gameObject != nullptr && CalculateLocalAABB(GameObjectRendererBounds(*gameObject), bounds);
    if (m_Shape == kNavMeshObstacleBox)
    {
        m_Center = hasBounds ? RoundToMillis(bounds.GetCenter()) : Vector3f::zero;
        m_Extents = hasBounds ? RoundToMillis(bounds.GetExtent()) : s_DefaultBoxExtents;
    }
    else if (hasBounds)
    {
        m_Center = RoundToMillis(bounds.GetCenter());
        const Vector3f e = RoundToMillis(bounds.GetExtent());
        const float radius = std::max(e.x, e.z);
        m_Extents = Vector3f(radius, e.y, radius);
    }
    else
    {
        m_Center = Vector3f::zero;
        m_Extents = s_DefaultCylinderExtents;
    }
    m_ChangeFlags |= kSettingsChanged;
}

Vector3f NavMeshObstacle::GetWorldExtents() const
{
    const Vector3f s = AbsScale(*GetGameObjectPtr()->GetTransformPtr());
    if (m_Shape == kNavMeshObstacleCapsule)
    {
        const float horizontal = m_Extents.x * std::max(s.x, s.z);
        return Vector3f(horizontal, m_Extents.y * s.y, horizontal);
    }
    return Vector3f(m_Extents.x * s.x, m_Extents.y * s.y, m_Extents.z * s.z);
}

void NavMeshObstacle::GetWorldCenterAndAxes(Vector3f& center, Vector3f axes[3]) const
{
    const Transform& transform = *GetGameObjectPtr()->GetTransformPtr();
    center = transform.TransformPoint(m_Center);
    Matrix3x3f rotation;
    QuaternionToMatrix(transform.GetRotation(), rotation);
    for (int axis = 0; axis < 3; ++axis)
        axes[axis] = rotation.GetColumn(axis);
}

void NavMeshObstacle::GetCarveData(NavMeshCarveData& data) const
{
    Vector3f axes[3];
    data.shape = m_Shape;
    GetWorldCenterAndAxes(data.center, axes);
    data.extents = GetWorldExtents();
    data.xAxis = axes[0];
    data.yAxis = axes[1];
    data.zAxis = axes[2];
    Vector3f half;
    if (m_Shape == kNavMeshObstacleCapsule)
        CalcCapsuleWorldExtents(half.GetPtr(), data.extents.GetPtr(), axes[0].GetPtr(), axes[1].GetPtr());
    else
        CalcBoxWorldExtents(half.GetPtr(), data.extents.GetPtr(), axes[0].GetPtr(), axes[1].GetPtr(), axes[2].GetPtr());
    data.boundsMin = data.center - half;
    data.boundsMax = data.center + half;
}

void NavMeshObstacle::SnapshotTransform()
{
    const Transform& transform = *GetGameObjectPtr()->GetTransformPtr();
    m_SnapshotPosition = transform.GetPosition();
    m_SnapshotRotation = transform.GetRotation();
    m_SnapshotScale = transform.GetWorldScaleLossy();
    m_SnapshotSize = SqrMagnitude(GetWorldExtents());
    m_ChangeFlags = 0;
}

bool NavMeshObstacle::HasMoved(float threshold) const
{
    if (m_ChangeFlags == 0)
        return false;
    if ((m_ChangeFlags & kSettingsChanged) != 0)
        return true;
    const Transform& transform = *GetGameObjectPtr()->GetTransformPtr();
    const float limit = threshold * threshold;
    if ((m_ChangeFlags & kPositionChanged) != 0 && SqrMagnitude(m_SnapshotPosition - transform.GetPosition()) > limit)
        return true;
    if ((m_ChangeFlags & kRotationChanged) != 0)
    {
        const float angle = AngularDistance(m_SnapshotRotation, transform.GetRotation());
        if (angle * angle * SqrMagnitude(m_SnapshotScale) * m_SnapshotSize > limit)
            return true;
    }
    if ((m_ChangeFlags & kScaleChanged) != 0 &&
        SqrMagnitude(m_SnapshotScale - transform.GetWorldScaleLossy()) * m_SnapshotSize > limit)
        return true;
    return false;
}

void NavMeshObstacle::UpdateState(float deltaTime)
{
    if ((m_ChangeFlags & kSettingsChanged) != 0)
    {
        ++m_CarveVersion;
        SnapshotTransform();
    }
    const float threshold = std::max(m_MoveThreshold, kMinimumExtent);
    if (m_CarveOnlyStationary)
    {
        if (m_Moving != 0)
        {
            if (HasMoved(std::max(0.1F * m_MoveThreshold, kMinimumExtent)))
            {
                m_RestingTime = 0.0F;
                SnapshotTransform();
            }
            else
            {
                m_RestingTime += deltaTime;
                if (m_RestingTime > m_TimeToStationary)
                {
                    m_Moving = 0;
                    ++m_CarveVersion;
                }
            }
        }
        else if (HasMoved(threshold))
        {
            m_Moving = 1;
            m_RestingTime = 0.0F;
            ++m_CarveVersion;
            SnapshotTransform();
        }
        return;
    }
    if (HasMoved(threshold))
    {
        ++m_CarveVersion;
        SnapshotTransform();
    }
    m_Moving = 0;
    m_RestingTime = 0.0F;
}

NORVO_DEFINE_CLASS_REGISTRATION_WITH_INIT(NavMeshObstacle)
