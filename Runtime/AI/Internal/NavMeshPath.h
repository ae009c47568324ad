#pragma once
// A calculated path: the polygons from the source's to the last one reached,
// the snapped end points, whether it reaches the target, and the mesh's
// change counter when it was made.
#include "Runtime/AI/Internal/NavMesh/NavMeshStatus.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/dynamic_array.h"

enum NavMeshPathStatus
{
    kPathComplete = 0,
    kPathPartial = 1,
    kPathInvalid = 2
};

class NavMeshPath
{
public:
    NavMeshPath() = default;

    // Room for at least count polygons in steps of 32; what is held stays.
    // False (nothing changed) when the capacity cannot be represented.
    bool ReservePolygons(size_t count);
    size_t GetPolygonCapacity() const { return m_Polygons.capacity(); }

    int GetPolygonCount() const { return (int)m_Polygons.size(); }
    const dtRef* GetPolygonPath() const { return m_Polygons.data(); }
    dtRef* GetPolygonPath() { return m_Polygons.data(); }
    // Grows the array to count when it is smaller.
    void SetPolygonCount(size_t count);

    int32_t GetTimeStamp() const { return m_TimeStamp; }
    void SetTimeStamp(int32_t stamp) { m_TimeStamp = stamp; }
    NavMeshPathStatus GetStatus() const { return m_Status; }
    void SetStatus(NavMeshPathStatus status) { m_Status = status; }
    const Vector3f& GetSourcePosition() const { return m_SourcePosition; }
    void SetSourcePosition(const Vector3f& position) { m_SourcePosition = position; }
    const Vector3f& GetTargetPosition() const { return m_TargetPosition; }
    void SetTargetPosition(const Vector3f& position) { m_TargetPosition = position; }

private:
    int32_t m_TimeStamp = 0;
    NavMeshPathStatus m_Status = kPathInvalid;
    dynamic_array<dtRef, 8> m_Polygons{kMemDynamicArray};
    Vector3f m_SourcePosition = Vector3f::zero;
    Vector3f m_TargetPosition = Vector3f::zero;
};
