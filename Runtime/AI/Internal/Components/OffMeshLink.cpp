#include "Runtime/AI/Internal/Components/OffMeshLink.h"

#include "Runtime/AI/Internal/NavMesh/NavMeshTileFormat.h"
#include "Runtime/AI/Internal/NavMeshManager.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Graphics/Transform.h"

namespace
{
    // A link on this area is never put into the mesh.
    const unsigned int kNotWalkableArea = 1;
}

template<class TransferFunction>
void OffMeshLink::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    if (transfer.IsOldVersion(2))
        transfer.Transfer(m_AreaIndex, "m_NavMeshLayer");
    else
        transfer.Transfer(m_AreaIndex, "m_AreaIndex");
    transfer.Transfer(m_Start, "m_Start");
    transfer.Transfer(m_End, "m_End");
    transfer.Transfer(m_CostOverride, "m_CostOverride");
    transfer.Align();
    transfer.Transfer(m_BiDirectional, "m_BiDirectional");
    transfer.Transfer(m_Activated, "m_Activated");
    transfer.Transfer(m_AutoUpdatePositions, "m_AutoUpdatePositions");
}

IMPLEMENT_OBJECT_SERIALIZE(OffMeshLink)

OffMeshLink::OffMeshLink(MemLabelId label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_Connection(0), m_EndPosition(Vector3f::infinity, Vector3f::infinity, Vector3f::infinity),
      m_StartPosition(Vector3f::infinity, Vector3f::infinity, Vector3f::infinity), m_ConnectionRadius(0.5F),
      m_CostOverride(-1.0F), m_AreaIndex(0), m_ManagerIndex(-1), m_AutoUpdatePositions(false), m_UpdatePending(false),
      m_BiDirectional(true), m_Activated(true)
{
}

void OffMeshLink::RegisterClass() { RegisterObjectClass<OffMeshLink>(kClassConcrete); }

bool OffMeshLink::IsActiveAndEnabled() const
{
    const Norvo::GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr && gameObject->IsActive() && GetEnabled();
}

void OffMeshLink::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if (IsActiveAndEnabled())
        UpdatePositions();
}

void OffMeshLink::AddToManager()
{
    if (m_ManagerIndex != -1)
        return;
    GetNavMeshManager().RegisterOffMeshLink(*this, m_ManagerIndex);
    m_UpdatePending = true;
}

void OffMeshLink::RemoveFromManager()
{
    RemoveConnection();
    if (m_ManagerIndex != -1)
        GetNavMeshManager().UnregisterOffMeshLink(m_ManagerIndex);
}

void OffMeshLink::UpdatePositions()
{
    if (!IsActiveAndEnabled())
        return;
    RecreateConnection();
    m_UpdatePending = false;
}

void OffMeshLink::UpdateMovedPositions()
{
    if (m_UpdatePending || (m_AutoUpdatePositions && HasEndpointsMoved()))
        UpdatePositions();
}

void OffMeshLink::RemoveConnection()
{
    if (m_Connection == 0)
        return;
    if (NavMeshManager* manager = GetNavMeshManagerPtr())
        manager->RemoveOffMeshConnection(m_Connection);
    m_Connection = 0;
}

void OffMeshLink::RecreateConnection()
{
    RemoveConnection();
    AddConnection();
}

void OffMeshLink::AddConnection()
{
    const Transform* start = m_Start;
    const Transform* end = m_End;
    if (start == nullptr || end == nullptr || m_AreaIndex == kNotWalkableArea)
        return;
    const Vector3f startPosition = start->GetPosition();
    const Vector3f endPosition = end->GetPosition();
    NavMeshManager& manager = GetNavMeshManager();
    // The mesh takes the area as a byte: an area past the last one would
    // wrap onto another, so it is refused like any area the mesh cannot take.
    m_Connection = m_AreaIndex < (unsigned int)kMaxAreas
                       ? manager.AddOffMeshConnection(startPosition, endPosition, GetInstanceID(), m_BiDirectional,
                                                      (uint8_t)m_AreaIndex)
                       : 0;
    if (m_Connection == 0)
    {
        m_StartPosition = startPosition;
        m_EndPosition = endPosition;
        return;
    }
    manager.SetOffMeshConnectionCostOverride(m_Connection, m_CostOverride);
    manager.SetOffMeshConnectionActive(m_Connection, m_Activated);
    manager.GetOffMeshConnection(m_Connection, m_StartPosition, m_EndPosition, m_ConnectionRadius);
}

bool OffMeshLink::HasEndpointsMoved() const
{
    const Transform* start = m_Start;
    const Transform* end = m_End;
    if (start == nullptr || end == nullptr)
        return false;
    const float radiusSquared = m_ConnectionRadius * m_ConnectionRadius;
    // Infinite stored ends (no attempt yet) always count as moved.
    const auto moved = [radiusSquared](const Vector3f& now, const Vector3f& stored) {
        const float distance = SqrMagnitude(now - stored);
        return !(distance <= radiusSquared);
    };
    return moved(start->GetPosition(), m_StartPosition) || moved(end->GetPosition(), m_EndPosition);
}

void OffMeshLink::SetCostOverride(float cost)
{
    if (m_CostOverride == cost)
        return;
    m_CostOverride = cost;
    if (m_Connection != 0)
        GetNavMeshManager().SetOffMeshConnectionCostOverride(m_Connection, cost);
}

void OffMeshLink::SetActivated(bool activated)
{
    if (m_Activated == activated)
        return;
    m_Activated = activated;
    if (m_Connection != 0)
        GetNavMeshManager().SetOffMeshConnectionActive(m_Connection, activated);
}

void OffMeshLink::SetArea(unsigned int area)
{
    if (m_AreaIndex == area)
        return;
    m_AreaIndex = area;
    UpdatePositions();
}

bool OffMeshLink::GetOccupied() const
{
    NavMeshManager* manager = GetNavMeshManagerPtr();
    return manager != nullptr && manager->IsOffMeshConnectionOccupied(m_Connection);
}

// A link that follows its ends, or a registered one without a connection
// yet (just registered, or without both ends until now), connects at the
// manager's next update; a pending update the registration asked for is
// never taken back.
void OffMeshLink::MarkEndsChanged()
{
    if (m_AutoUpdatePositions || (m_ManagerIndex != -1 && m_Connection == 0))
        m_UpdatePending = true;
}

Transform* OffMeshLink::GetStartTransform() const { return m_Start; }
Transform* OffMeshLink::GetEndTransform() const { return m_End; }

void OffMeshLink::SetStartTransform(Transform* transform)
{
    if (m_Start.GetInstanceID() == (transform != nullptr ? transform->GetInstanceID() : 0))
        return;
    m_Start = transform;
    MarkEndsChanged();
}

void OffMeshLink::SetEndTransform(Transform* transform)
{
    if (m_End.GetInstanceID() == (transform != nullptr ? transform->GetInstanceID() : 0))
        return;
    m_End = transform;
    MarkEndsChanged();
}

NORVO_DEFINE_CLASS_REGISTRATION(OffMeshLink)
