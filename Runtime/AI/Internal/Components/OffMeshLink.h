#pragma once
// The component that joins two points of the navigation mesh the mesh does
// not join, given by two transforms: while enabled and active it keeps one
// off-mesh connection in the manager's mesh and re-creates it when its
// settings change or, if asked to, when an end moves. Main thread only.
#include "Runtime/AI/Internal/NavMesh/NavMeshStatus.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Math/Vector3.h"

class Transform;

class OffMeshLink : public Behaviour
{
    DECLARE_OBJECT_CLASS(OffMeshLink, Behaviour, 191)
    DECLARE_OBJECT_SERIALIZE()
public:
    OffMeshLink(MemLabelId label, ObjectCreationMode mode);

    void Reset() override {}
    void SmartReset() override {}
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void AddToManager() override;
    void RemoveFromManager() override;
    void ThreadedCleanup() {}

    // Re-creates the connection now when enabled and active.
    void UpdatePositions();
    // The manager's per-frame call while playing.
    void UpdateMovedPositions();
    void OnNavMeshCleanup() { RemoveConnection(); }
    void RemoveConnection();
    bool HasEndpointsMoved() const;

    dtRef GetConnection() const { return m_Connection; }
    int& GetManagerIndex() { return m_ManagerIndex; }
    int GetManagerIndex() const { return m_ManagerIndex; }

    float GetCostOverride() const { return m_CostOverride; }
    void SetCostOverride(float cost);
    bool GetActivated() const { return m_Activated; }
    void SetActivated(bool activated);
    unsigned int GetArea() const { return m_AreaIndex; }
    void SetArea(unsigned int area);
    bool GetBiDirectional() const { return m_BiDirectional; }
    void SetBiDirectional(bool biDirectional) { m_BiDirectional = biDirectional; }
    bool GetAutoUpdatePositions() const { return m_AutoUpdatePositions; }
    void SetAutoUpdatePositions(bool on) { m_AutoUpdatePositions = on; }
    bool GetOccupied() const;
    Transform* GetStartTransform() const;
    void SetStartTransform(Transform* transform);
    Transform* GetEndTransform() const;
    void SetEndTransform(Transform* transform);
    bool IsUpdatePending() const { return m_UpdatePending; }
    const Vector3f& GetStartPosition() const { return m_StartPosition; }
    const Vector3f& GetEndPosition() const { return m_EndPosition; }
    float GetConnectionRadius() const { return m_ConnectionRadius; }

private:
    bool IsActiveAndEnabled() const;
    void MarkEndsChanged();
    void RecreateConnection();
    void AddConnection();

    dtRef m_Connection;
    PPtr<Transform> m_Start;
    PPtr<Transform> m_End;
    Vector3f m_EndPosition;
    Vector3f m_StartPosition;
    float m_ConnectionRadius;
    float m_CostOverride;
    unsigned int m_AreaIndex;
    int m_ManagerIndex;
    bool m_AutoUpdatePositions;
    bool m_UpdatePending;
    bool m_BiDirectional;
    bool m_Activated;
};

void RegisterClass_OffMeshLink();
