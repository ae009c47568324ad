#pragma once
// An open line strip: one fixture holding one chain shape whose children are
// the segments between consecutive points. It has no area and no mass.
#include "Runtime/Physics2D/Collider2D.h"
#include <cstddef>

class Polygon2D;

class EdgeCollider2D : public Collider2D
{
    DECLARE_OBJECT_CLASS(EdgeCollider2D, Collider2D, 68)
    DECLARE_OBJECT_SERIALIZE()
public:
    EdgeCollider2D(MemLabelId label, ObjectCreationMode mode);

    static void InitializeClass();
    static void CleanupClass() {}

    void Reset() override;
    // Fits the collider to the game object's renderer; rebuilds nothing
    // unless the class says so.
    void SmartReset() override;
    void ThreadedCleanup() {}
    void CreateInternal(Rigidbody2D* ignoredRigidbody) override;

    // Fewer than two points, or a point that is not finite: false, nothing
    // changes.
    bool SetPoints(const Vector2f* points, size_t count);
    const dynamic_array<Vector2f>& GetPoints() const { return m_Points; }
    int GetPointCount() const { return int(m_Points.size()); }
    int GetEdgeCount() const { return int(m_Points.size()) - 1; }

    void UpdateFromPolygon(const Polygon2D& polygon);

private:
    dynamic_array<Vector2f> m_Points;
};

void RegisterClass_EdgeCollider2D();
