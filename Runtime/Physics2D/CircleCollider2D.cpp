/*
 * Gives a collider its circular shape: a radius and the inherited offset become one Box2D circle
 * fixture. CreateInternal asks the base class for the body and matrix, places and scales the
 * circle, and hands it to FinalizeCreate. Values set, loaded or fitted to a renderer are limited
 * to 0.0001 to 1000000, and a changed radius rebuilds a fixture that already exists.
 */
#include "Runtime/Physics2D/CircleCollider2D.h"
#include "External/Box2D/Box2D/Collision/Shapes/b2CircleShape.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/FloatConversion.h"
#include "Runtime/Profiler/Profiler.h"
#include <algorithm>
#include <cmath>

namespace
{
    const float kCircleCollider2DMinRadius = 0.0001F;
    const float kCircleCollider2DMaxRadius = 1000000.0F;
    const float kCircleCollider2DChangeTolerance = 0.000001F;

    ProfilerInformation gCircleCollider2DCreate("Physics2D.CircleColliderCreate", kGroupPhysics, false);

    // NaN would pass through both comparisons, so CheckConsistency and SetRadius test for it
    // beforehand.
    float CircleCollider2DLimitRadius(float radius)
    {
        return std::min(std::max(radius, kCircleCollider2DMinRadius), kCircleCollider2DMaxRadius);
    }
}

template<class TransferFunction>
void CircleCollider2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Radius, "m_Radius");
    // Version 1 data holds the offset under another name. It is read after the base class, so it
    // replaces what that put in m_Offset.
    if (transfer.IsVersionSmallerOrEqual(1))
        transfer.Transfer(m_Offset, "m_Center");
}

IMPLEMENT_OBJECT_SERIALIZE(CircleCollider2D)

CircleCollider2D::CircleCollider2D(MemLabelId label, ObjectCreationMode mode) : Collider2D(label, mode) {}

void CircleCollider2D::RegisterClass() { RegisterObjectClass<CircleCollider2D>(kClassSealed); }

void CircleCollider2D::Reset()
{
    Super::Reset();
    m_Radius = 0.5F;
}

void CircleCollider2D::SmartReset()
{
    AABB bounds;
    if (!CalculateRendererLocalBounds(bounds))
        return;
    // The larger half extent is taken: extents of 2 x 1 give a radius of 2.
    m_Radius = CircleCollider2DLimitRadius(std::max(bounds.m_Extent.y, bounds.m_Extent.x));
    m_Offset = Vector2f(bounds.m_Center.x, bounds.m_Center.y);
}

void CircleCollider2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_Radius = IsNAN(m_Radius) ? 0.5F : CircleCollider2DLimitRadius(m_Radius);
}

// With no fixture yet the radius is just stored, and the next CreateInternal uses it.
void CircleCollider2D::SetRadius(float radius)
{
    if (IsNAN(radius) || std::fabs(radius - m_Radius) <= kCircleCollider2DChangeTolerance)
        return;
    m_Radius = CircleCollider2DLimitRadius(radius);
    if (GetShapeCount() > 0)
        RecreateCollider(true, nullptr);
}

void CircleCollider2D::CreateInternal(Rigidbody2D* ignoredRigidbody)
{
    PROFILER_AUTO(gCircleCollider2DCreate);
    if (!IsGameObjectActiveForCollider())
        return;
    b2Body* body = nullptr;
    Matrix4x4f matrix;
    CalculateColliderTransformation(body, matrix, ignoredRigidbody);

    const Vector3f center = matrix.MultiplyPoint3(Vector3f(m_Offset.x, m_Offset.y, 0.0F));
    const Transform* transform = static_cast<const Transform*>(GetGameObjectPtr()->QueryComponentTransform());
    // Signs are dropped below, so mirroring does no harm: scale (2, -3) with radius 0.5 gives 1.5.
    const Vector3f scale = transform != nullptr ? transform->GetWorldScaleLossy() : Vector3f(1.0F, 1.0F, 1.0F);
    // The larger axis scale wins: a circle stays a circle.
    float radius = std::max(std::fabs(scale.x), std::fabs(scale.y)) * m_Radius;
    // Written as a negated test so that NaN also ends up at the minimum.
    if (!(radius > kCircleCollider2DMinRadius))
        radius = kCircleCollider2DMinRadius;
    radius = CircleCollider2DLimitRadius(radius);
    if (!std::isfinite(center.x) || !std::isfinite(center.y))
    {
        // No fixture is made in this case; Cleanup clears the state again.
        m_ErrorState = kShapeErrorAllRejected;
        return;
    }

    // A local shape is enough, since Box2D clones it while FinalizeCreate runs.
    b2CircleShape shape;
    shape.m_p.Set(center.x, center.y);
    shape.m_radius = radius;
    b2FixtureDef def = MakeShapeFixtureDef();
    def.shape = &shape;
    FinalizeCreate(matrix, def, body, nullptr);
}

NORVO_DEFINE_CLASS_REGISTRATION_WITH_INIT(CircleCollider2D)
