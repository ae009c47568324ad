/*
 * Builds a box collider as a four-corner Box2D polygon in the space of its body. The size is kept
 * finite and above a small minimum by SetSize and CheckConsistency; SetSize then asks for a
 * rebuild, and CreateInternal reads size and offset to make the fixture. Position, rotation and
 * scale enter only there, through the matrix from CalculateColliderTransformation.
 */
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "External/Box2D/Box2D/Collision/Shapes/b2PolygonShape.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Math/FloatConversion.h"
#include "Runtime/Physics2D/PolygonCollider2D.h"
#include "Runtime/Profiler/Profiler.h"

namespace
{
    const float kBoxCollider2DMinSize = 0.0001F;
    const float kBoxCollider2DChangeTolerance = 0.00001F;

    ProfilerInformation gBoxCollider2DCreate("Physics2D.BoxColliderCreate", kGroupPhysics, false);

    Vector2f BoxCollider2DLimitSize(const Vector2f& size)
    {
        // Works per axis: (-2, 3) becomes (0.0001, 3). Callers rule out non-finite sizes first.
        return Vector2f(size.x > kBoxCollider2DMinSize ? size.x : kBoxCollider2DMinSize,
                        size.y > kBoxCollider2DMinSize ? size.y : kBoxCollider2DMinSize);
    }
}

template<class TransferFunction>
void BoxCollider2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Size, "m_Size");
    // Version 1 data kept the offset under the name m_Center.
    if (transfer.IsVersionSmallerOrEqual(1))
        transfer.Transfer(m_Offset, "m_Center");
}

IMPLEMENT_OBJECT_SERIALIZE(BoxCollider2D)

BoxCollider2D::BoxCollider2D(MemLabelId label, ObjectCreationMode mode) : Collider2D(label, mode) {}

void BoxCollider2D::RegisterClass() { RegisterObjectClass<BoxCollider2D>(kClassSealed); }

void BoxCollider2D::Reset()
{
    Super::Reset();
    m_Size = Vector2f(1.0F, 1.0F);
}

void BoxCollider2D::SmartReset()
{
    AABB bounds;
    if (!CalculateRendererLocalBounds(bounds))
        return;
    // Extents are half sizes, hence the doubling; the depth of the bounds is dropped.
    m_Size = Vector2f(2.0F * bounds.m_Extent.x, 2.0F * bounds.m_Extent.y);
    m_Offset = Vector2f(bounds.m_Center.x, bounds.m_Center.y);
}

void BoxCollider2D::CheckConsistency()
{
    Super::CheckConsistency();
    // One bad component resets both: (NaN, 3) becomes (1, 1).
    if (!IsFinite(m_Size.x) || !IsFinite(m_Size.y))
        m_Size = Vector2f(1.0F, 1.0F);
    else
        m_Size = BoxCollider2DLimitSize(m_Size);
}

void BoxCollider2D::SetSize(const Vector2f& size)
{
    if (!IsFinite(size.x) || !IsFinite(size.y))
        return;
    // A rebuild is costly, so a change no longer than the tolerance is dropped. Squared lengths
    // avoid a square root.
    if (SqrMagnitude(size - m_Size) <= kBoxCollider2DChangeTolerance * kBoxCollider2DChangeTolerance)
        return;
    m_Size = BoxCollider2DLimitSize(size);
    RecreateCollider(true, nullptr);
}

void BoxCollider2D::CreateInternal(Rigidbody2D* ignoredRigidbody)
{
    PROFILER_AUTO(gBoxCollider2DCreate);
    if (!IsGameObjectActiveForCollider())
        return;
    b2Body* body = nullptr;
    Matrix4x4f matrix;
    CalculateColliderTransformation(body, matrix, ignoredRigidbody);

    const Vector2f h = m_Size * 0.5F;
    const Vector2f o = m_Offset;
    // Counter-clockwise from the lower left: size (2, 1) with offset (1, 0) gives (0, -0.5), (2,
    // -0.5), (2, 0.5), (0, 0.5).
    const Vector2f corners[4] = {Vector2f(o.x - h.x, o.y - h.y), Vector2f(o.x + h.x, o.y - h.y),
                                 Vector2f(o.x + h.x, o.y + h.y), Vector2f(o.x - h.x, o.y + h.y)};
    Vector2f points[4];
    b2Vec2 vertices[4];
    for (int i = 0; i < 4; ++i)
    {
        const Vector3f p = matrix.MultiplyPoint3(Vector3f(corners[i].x, corners[i].y, 0.0F));
        points[i] = Vector2f(p.x, p.y);
        vertices[i].Set(p.x, p.y);
    }
    // Checked before Box2D sees the points, as a scale can flatten the box. A rejected shape
    // leaves only the error state and no fixture.
    if (!PolygonCollider2D::ValidatePolygonShape(points, 4))
    {
        m_ErrorState = kShapeErrorAllRejected;
        return;
    }
    b2PolygonShape shape;
    shape.Set(vertices, 4);
    b2FixtureDef def = MakeShapeFixtureDef();
    // The definition merely points at the local shape, so it must be used before this method
    // returns.
    def.shape = &shape;
    FinalizeCreate(matrix, def, body, nullptr);
}

NORVO_DEFINE_CLASS_REGISTRATION_WITH_INIT(BoxCollider2D)
