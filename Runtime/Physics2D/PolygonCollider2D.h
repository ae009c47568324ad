#pragma once
// Any 2D area bounded by closed paths, concave, with holes or overlapping.
// Each creation maps the paths into the body frame, tessellates them (odd
// winding) into convex pieces of at most eight vertices and makes every piece
// the solver accepts its own fixture.
#include "Runtime/Geometry/Polygon2D.h"
#include "Runtime/Physics2D/Collider2D.h"

class b2PolygonShape;
class PolygonPieceStorage2D;

class PolygonCollider2D : public Collider2D
{
    DECLARE_OBJECT_CLASS(PolygonCollider2D, Collider2D, 60)
    DECLARE_OBJECT_SERIALIZE()
public:
    PolygonCollider2D(MemLabelId label, ObjectCreationMode mode);

    static void InitializeClass();
    static void CleanupClass() {}

    void Reset() override;
    // Fits the collider to the game object's renderer; rebuilds nothing
    // unless the class says so.
    void SmartReset() override;
    void ThreadedCleanup() {}
    void CreateInternal(Rigidbody2D* ignoredRigidbody) override;
    virtual Polygon2D& GetPoly() { return m_Points; }

    void CreatePrimitive(int sides, const Vector2f& scale, const Vector2f& offset, bool rebuild);
    void RefreshPoly();
    void UpdateFromPolygon(const Polygon2D& polygon);

    // Whether the solver builds a proper convex polygon from the points.
    static bool ValidatePolygonShape(const Vector2f* points, int count);

private:
    // The accepted convex pieces of the paths in the body frame, appended to
    // shapes and living in storage; error state 2 when a piece is dropped.
    void ExtractConvexShapes(PolygonPieceStorage2D& storage, dynamic_array<b2Shape*>& shapes, const Matrix4x4f& matrix);

    Polygon2D m_Points;
};

void RegisterClass_PolygonCollider2D();
