/*
 * Turns a list of local points into one open Box2D chain shape. SetPoints, polygon updates and the
 * renderer bounds all end in m_Points, and CreateInternal builds the shape from them: it adds the
 * offset, transforms into the body frame, welds close neighbours and passes the chain to
 * FinalizeCreate. Input that cannot form an edge sets m_ErrorState and makes no shape.
 */
#include "Runtime/Physics2D/EdgeCollider2D.h"
#include "External/Box2D/Box2D/Collision/Shapes/b2ChainShape.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Geometry/Polygon2D.h"
#include "Runtime/Math/FloatConversion.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Utilities/ScratchBuffer.h"
#include <cmath>

namespace
{
    // Consecutive body-frame points this close (squared) are one point.
    const float kEdgeCollider2DWeldDistanceSq = 5.0249997e-5F;

    ProfilerInformation gEdgeCollider2DCreate("Physics2D.EdgeColliderCreate", kGroupPhysics, false);

    // A message without a polygon leaves the points as they are.
    void OnEdgeCollider2DUpdate(void* receiver, int, MessageData& data)
    {
        if (const Polygon2D* polygon = data.GetData<const Polygon2D*>())
            static_cast<EdgeCollider2D*>(receiver)->UpdateFromPolygon(*polygon);
    }
}

template<class TransferFunction>
void EdgeCollider2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Points, "m_Points");
}

IMPLEMENT_OBJECT_SERIALIZE(EdgeCollider2D)

EdgeCollider2D::EdgeCollider2D(MemLabelId label, ObjectCreationMode mode) : Collider2D(label, mode), m_Points(kMemPhysics2D) {}

void EdgeCollider2D::RegisterClass() { RegisterObjectClass<EdgeCollider2D>(kClassSealed); }

void EdgeCollider2D::InitializeClass()
{
    Norvo::GameObject::RegisterMessageHandler(kClassID, kUpdateCollider2D, &OnEdgeCollider2DUpdate, kMessageParamCollider2DUpdate);
}

void EdgeCollider2D::Reset()
{
    Super::Reset();
    m_Points.clear();
    m_Points.push_back(Vector2f(-0.5F, 0.0F));
    m_Points.push_back(Vector2f(0.5F, 0.0F));
}

void EdgeCollider2D::SmartReset()
{
    AABB bounds;
    if (!CalculateRendererLocalBounds(bounds))
        return;
    const Vector3f& c = bounds.m_Center;
    const Vector3f& e = bounds.m_Extent;
    // Bounds with almost no width would give an edge of no length, so the default unit edge is
    // used.
    if (e.x < kEdgeCollider2DWeldDistanceSq)
    {
        m_Points.clear();
        m_Points.push_back(Vector2f(-0.5F, 0.0F));
        m_Points.push_back(Vector2f(0.5F, 0.0F));
        return;
    }
    // One horizontal edge across the middle of the bounds.
    const Vector2f points[2] = {Vector2f(c.x - e.x, c.y), Vector2f(c.x + e.x, c.y)};
    // With centre (1, 2) and an x extent of 3, the edge runs from (-2, 2) to (4, 2).
    SetPoints(points, 2);
}

// All or nothing: every point is checked before m_Points is touched, so a false return leaves the
// old points and shape in place.
bool EdgeCollider2D::SetPoints(const Vector2f* points, size_t count)
{
    if (points == nullptr || count < 2)
        return false;
    for (size_t i = 0; i < count; ++i)
        if (!IsFinite(points[i].x) || !IsFinite(points[i].y))
            return false;
    m_Points.assign(points, points + count);
    RecreateCollider(true, nullptr);
    return true;
}

void EdgeCollider2D::UpdateFromPolygon(const Polygon2D& polygon)
{
    if (polygon.GetPathCount() == 0)
        return;
    // Only the first path is used. It becomes an open line, with no edge from its last point back
    // to the first, and SetPoints refuses it if it has fewer than two points.
    const Polygon2D::TPath& path = polygon.GetPath(0);
    SetPoints(path.data(), path.size());
}

void EdgeCollider2D::CreateInternal(Rigidbody2D* ignoredRigidbody)
{
    PROFILER_AUTO(gEdgeCollider2DCreate);
    if (!IsGameObjectActiveForCollider())
        return;
    const size_t count = m_Points.size();
    if (count < 2)
    {
        m_ErrorState = kShapeErrorAllRejected;
        return;
    }
    b2Body* body = nullptr;
    Matrix4x4f matrix;
    CalculateColliderTransformation(body, matrix, ignoredRigidbody);

    // 8 bytes a point and 23 of slack: the stack serves up to 247 points.
    ScratchBuffer scratch(count * sizeof(b2Vec2) + 8);
    b2Vec2* vertices = scratch.As<b2Vec2>();
    size_t kept = 0;
    for (size_t i = 0; i < count; ++i)
    {
        const Vector2f& p = m_Points[i];
        // The offset is added in the collider's local space, so the matrix scales and rotates it
        // along with the point.
        const Vector3f q = matrix.MultiplyPoint3(Vector3f(p.x + m_Offset.x, p.y + m_Offset.y, 0.0F));
        // One point off the finite numbers would poison the broad phase.
        if (!std::isfinite(q.x) || !std::isfinite(q.y))
        {
            m_ErrorState = kShapeErrorAllRejected;
            return;
        }
        const b2Vec2 point(q.x, q.y);
        // Box2D's chain asserts on neighbours that are too close. The distance is taken from the
        // last kept point, not the last one read: with x at 0, 0.005 and 0.01, the second is
        // dropped and the third kept, since 0.01 squared is 0.0001.
        if (kept > 0 && b2DistanceSquared(point, vertices[kept - 1]) <= kEdgeCollider2DWeldDistanceSq)
            continue;
        vertices[kept++] = point;
    }
    // Welding can leave a single point: (0, 0) and (0.001, 0) pass the first count check but merge
    // into one.
    if (kept < 2)
    {
        m_ErrorState = kShapeErrorAllRejected;
        return;
    }

    b2ChainShape chain;
    // CreateChain copies the vertices, so the chain does not depend on the scratch buffer.
    chain.CreateChain(vertices, int(kept));
    dynamic_array<b2Shape*> shapes(kMemTempAlloc);
    // The array only points at the local chain, which has to stay alive until FinalizeCreate
    // returns.
    shapes.push_back(&chain);
    b2FixtureDef def = MakeShapeFixtureDef();
    FinalizeCreate(matrix, def, body, &shapes);
}

NORVO_DEFINE_CLASS_REGISTRATION_WITH_INIT(EdgeCollider2D)
