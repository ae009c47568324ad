#include "Runtime/Physics2D/PolygonCollider2D.h"
#include "External/Box2D/Box2D/Collision/Shapes/b2PolygonShape.h"
#include "External/libtess2/tesselator.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Graphics/Mesh/SpriteRenderer.h"
#include "Runtime/Graphics/Sprite.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Serialize/AllowNameConversions.h"
#include "Runtime/Utilities/ScratchBuffer.h"
#include <algorithm>
#include <cmath>
#include <new>

namespace
{
    // Vertices closer (squared) than the solver's weld distance are one.
    const float kPolygonCollider2DWeldDistanceSq = 6.25e-6F;
    const float kPolygonCollider2DMinEdgeLengthSq = 1.4210855e-14F;
    const float kPolygonCollider2DMinArea = 1.1920929e-7F;
    // Points farther (squared) from the body origin than this drop their path.
    const float kPolygonCollider2DMaxDistanceSq = 1e12F;
    const int kPolygonCollider2DMaxVertices = 8;

    ProfilerInformation gPolygonCollider2DCreate("Physics2D.PolygonColliderCreate", kGroupPhysics, false);
    ProfilerInformation gPolygonCollider2DDecomposition("Physics2D.PolygonColliderDecomposition", kGroupPhysics, false);

    void OnPolygonCollider2DUpdate(void* receiver, int, MessageData& data)
    {
        if (const Polygon2D* polygon = data.GetData<const Polygon2D*>())
            static_cast<PolygonCollider2D*>(receiver)->UpdateFromPolygon(*polygon);
    }

    float PolygonCollider2DCross(const Vector2f& a, const Vector2f& b) { return a.x * b.y - a.y * b.x; }

    // The path in the body frame, consecutive repeats merged; 0 when a point
    // is not finite or too far away.
    size_t TransformPolygonPath2D(const Polygon2D::TPath& path, const Matrix4x4f& matrix, const Vector2f& offset, Vector2f* out)
    {
        size_t count = 0;
        for (const Vector2f& p : path)
        {
            const Vector3f q = matrix.MultiplyPoint3(Vector3f(p.x + offset.x, p.y + offset.y, 0.0F));
            if (!std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z) ||
                q.x * q.x + q.y * q.y + q.z * q.z > kPolygonCollider2DMaxDistanceSq)
                return 0;
            const Vector2f point(q.x, q.y);
            if (count > 0 && SqrMagnitude(point - out[count - 1]) <= kPolygonCollider2DWeldDistanceSq)
                continue;
            out[count++] = point;
        }
        return count;
    }
}

// Temporary room for the pieces of one creation; the solver copies them.
class PolygonPieceStorage2D
{
public:
    PolygonPieceStorage2D() = default;
    ~PolygonPieceStorage2D()
    {
        for (size_t i = 0; i < m_Used; ++i)
            m_Shapes[i].~b2PolygonShape();
        if (m_Shapes != nullptr)
            free_alloc_internal(m_Shapes, kMemTempAlloc);
    }
    PolygonPieceStorage2D(const PolygonPieceStorage2D&) = delete;
    PolygonPieceStorage2D& operator=(const PolygonPieceStorage2D&) = delete;

    bool Reserve(size_t count)
    {
        m_Shapes = static_cast<b2PolygonShape*>(
            malloc_internal(count * sizeof(b2PolygonShape), 16, kMemTempAlloc, kAllocateOptionNone, __FILE__, __LINE__));
        m_Capacity = m_Shapes != nullptr ? count : 0;
        return m_Shapes != nullptr;
    }
    b2PolygonShape* Next()
    {
        if (m_Used >= m_Capacity)
            return nullptr;
        return new (&m_Shapes[m_Used++]) b2PolygonShape();
    }

private:
    b2PolygonShape* m_Shapes = nullptr;
    size_t m_Capacity = 0;
    size_t m_Used = 0;
};

template<class TransferFunction>
void PolygonCollider2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Points, "m_Points");
}

IMPLEMENT_OBJECT_SERIALIZE(PolygonCollider2D)

PolygonCollider2D::PolygonCollider2D(MemLabelId label, ObjectCreationMode mode) : Collider2D(label, mode) {}

void PolygonCollider2D::RegisterClass() { RegisterObjectClass<PolygonCollider2D>(kClassSealed); }

void PolygonCollider2D::InitializeClass()
{
    RegisterAllowNameConversion(GetClassStringStatic(), "m_Poly", "m_Points");
    Norvo::GameObject::RegisterMessageHandler(kClassID, kUpdateCollider2D, &OnPolygonCollider2DUpdate,
                                              kMessageParamCollider2DUpdate);
}

void PolygonCollider2D::Reset()
{
    Super::Reset();
    m_Points.Clear();
}

void PolygonCollider2D::SmartReset()
{
    Norvo::GameObject* gameObject = GetGameObjectPtr();
    if (gameObject != nullptr)
    {
        // The sprite's outline, holes included, when there is one.
        const SpriteRenderer* renderer =
            static_cast<const SpriteRenderer*>(gameObject->QueryComponentExactTypeImplementation(SpriteRenderer::kClassID));
        if (renderer != nullptr)
            if (Sprite* sprite = renderer->GetSprite())
            {
                m_Points.GenerateFrom(sprite, Vector2f(0.0F, 0.0F), 0.25F, 200, true);
                if (m_Points.GetPathCount() > 0)
                    return;
            }
    }
    float size = 1.0F;
    Vector2f center(0.0F, 0.0F);
    AABB bounds;
    if (CalculateRendererLocalBounds(bounds))
    {
        size = std::max(bounds.m_Extent.y, bounds.m_Extent.x);
        if (!(size > 0.0F))
            size = 1.0F;
        center = Vector2f(bounds.m_Center.x, bounds.m_Center.y);
    }
    m_Points.GenerateNSidedPolygon(5, Vector2f(size, size), center);
}

void PolygonCollider2D::CreatePrimitive(int sides, const Vector2f& scale, const Vector2f& offset, bool rebuild)
{
    if (!IsFinite(scale) || !IsFinite(offset))
        return;
    m_Points.GenerateNSidedPolygon(sides, scale, offset);
    if (rebuild)
        RecreateCollider(true, nullptr);
}

void PolygonCollider2D::RefreshPoly() { RecreateCollider(true, nullptr); }

void PolygonCollider2D::UpdateFromPolygon(const Polygon2D& polygon)
{
    if (polygon.GetPathCount() > 0)
        m_Points.SetPath(0, polygon.GetPath(0));
    RecreateCollider(true, nullptr);
}

bool PolygonCollider2D::ValidatePolygonShape(const Vector2f* points, int count)
{
    if (points == nullptr || count < 3 || count > kPolygonCollider2DMaxVertices)
        return false;

    Vector2f welded[kPolygonCollider2DMaxVertices];
    int retained = 0;
    for (int i = 0; i < count; ++i)
    {
        bool unique = true;
        for (int j = 0; j < retained && unique; ++j)
            unique = !(SqrMagnitude(points[i] - welded[j]) < kPolygonCollider2DWeldDistanceSq);
        if (unique)
            welded[retained++] = points[i];
    }
    if (retained < 3)
        return false;

    // Gift wrapping from the rightmost point (lowest on ties).
    int start = 0;
    for (int i = 1; i < retained; ++i)
        if (welded[i].x > welded[start].x || (welded[i].x == welded[start].x && welded[i].y < welded[start].y))
            start = i;
    int hull[kPolygonCollider2DMaxVertices];
    int hullCount = 0;
    int current = start;
    for (;;)
    {
        if (hullCount == kPolygonCollider2DMaxVertices)
            return false;
        hull[hullCount++] = current;
        int next = 0;
        for (int j = 1; j < retained; ++j)
        {
            const Vector2f r = welded[next] - welded[current];
            const Vector2f v = welded[j] - welded[current];
            const float c = PolygonCollider2DCross(r, v);
            if (c < 0.0F || (c == 0.0F && SqrMagnitude(v) > SqrMagnitude(r)))
                next = j;
        }
        current = next;
        if (next == start)
            break;
    }
    if (hullCount < 3)
        return false;

    float area = 0.0F;
    for (int i = 0; i < hullCount; ++i)
    {
        const Vector2f& a = welded[hull[i]];
        const Vector2f& b = welded[hull[(i + 1) % hullCount]];
        if (!(SqrMagnitude(b - a) > kPolygonCollider2DMinEdgeLengthSq))
            return false;
        area += (a.x * b.y - a.y * b.x) * 0.5F;
    }
    return std::isfinite(area) && area > kPolygonCollider2DMinArea;
}

void PolygonCollider2D::ExtractConvexShapes(PolygonPieceStorage2D& storage, dynamic_array<b2Shape*>& shapes,
                                            const Matrix4x4f& matrix)
{
    TESStesselator* tess = tessNewTess(nullptr);
    if (tess == nullptr)
        return;
    bool anyContour = false;
    for (int pathIndex = 0; pathIndex < m_Points.GetPathCount(); ++pathIndex)
    {
        const Polygon2D::TPath& path = m_Points.GetPath(pathIndex);
        if (path.size() <= 2)
            continue;
        // 8 bytes a point and 15 of slack: the stack serves up to 248 points.
        ScratchBuffer scratch(path.size() * sizeof(Vector2f));
        Vector2f* points = scratch.As<Vector2f>();
        const size_t count = TransformPolygonPath2D(path, matrix, m_Offset, points);
        if (count > 2 && count <= size_t(INT32_MAX / int(sizeof(Vector2f))))
        {
            tessAddContour(tess, 2, points, int(sizeof(Vector2f)), int(count));
            anyContour = true;
        }
    }

    const int elementCount = anyContour && tessTesselate(tess, TESS_WINDING_ODD, TESS_POLYGONS, kPolygonCollider2DMaxVertices, 2, nullptr)
                                 ? tessGetElementCount(tess)
                                 : 0;
    if (elementCount <= 0 || !storage.Reserve(size_t(elementCount)))
    {
        tessDeleteTess(tess);
        return;
    }

    const TESSindex* elements = tessGetElements(tess);
    const TESSreal* vertices = tessGetVertices(tess);
    const int vertexCount = tessGetVertexCount(tess);
    for (int element = 0; element < elementCount; ++element)
    {
        const TESSindex* indices = elements + size_t(element) * kPolygonCollider2DMaxVertices;
        Vector2f piece[kPolygonCollider2DMaxVertices];
        b2Vec2 pieceVertices[kPolygonCollider2DMaxVertices];
        int pieceCount = 0;
        for (int k = 0; k < kPolygonCollider2DMaxVertices && indices[k] != TESS_UNDEF; ++k)
        {
            if (indices[k] < 0 || indices[k] >= vertexCount)
                break;
            const Vector2f p(vertices[size_t(indices[k]) * 2], vertices[size_t(indices[k]) * 2 + 1]);
            if (pieceCount > 0 && SqrMagnitude(p - piece[pieceCount - 1]) <= kPolygonCollider2DWeldDistanceSq)
                continue;
            pieceVertices[pieceCount].Set(p.x, p.y);
            piece[pieceCount++] = p;
        }
        if (pieceCount < 3 || !ValidatePolygonShape(piece, pieceCount))
        {
            m_ErrorState = kShapeErrorSomeRejected;
            continue;
        }
        b2PolygonShape* shape = storage.Next();
        if (shape == nullptr)
            break;
        shape->Set(pieceVertices, pieceCount);
        shapes.push_back(shape);
    }
    tessDeleteTess(tess);
}

void PolygonCollider2D::CreateInternal(Rigidbody2D* ignoredRigidbody)
{
    PROFILER_AUTO(gPolygonCollider2DCreate);
    if (!IsGameObjectActiveForCollider())
        return;
    // Only the first path decides whether there is anything to build.
    if (m_Points.GetPathCount() == 0 || m_Points.GetPath(0).size() <= 2)
    {
        m_ErrorState = kShapeErrorAllRejected;
        return;
    }
    b2Body* body = nullptr;
    Matrix4x4f matrix;
    CalculateColliderTransformation(body, matrix, ignoredRigidbody);

    PolygonPieceStorage2D storage;
    dynamic_array<b2Shape*> shapes(kMemTempAlloc);
    {
        PROFILER_AUTO(gPolygonCollider2DDecomposition);
        ExtractConvexShapes(storage, shapes, matrix);
    }
    if (shapes.empty())
    {
        m_ErrorState = kShapeErrorAllRejected;
        return;
    }
    b2FixtureDef def = MakeShapeFixtureDef();
    FinalizeCreate(matrix, def, body, &shapes);
}

NORVO_DEFINE_CLASS_REGISTRATION_WITH_INIT(PolygonCollider2D)
