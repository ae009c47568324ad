/*
 * Keeps a joint's two anchors in unscaled local units and turns them into the scaled points that
 * Box2D works with. The setters accept finite values only and recreate a joint that already
 * exists, so a change reaches the simulation. ConfigureAnchors yields both points and, when it
 * derives the connected one, also overwrites the stored field. ConfigureDistance measures the gap
 * between two such points in world space.
 */
#include "Runtime/Physics2D/AnchoredJoint2D.h"
#include "External/Box2D/Box2D/Dynamics/b2Body.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/FloatConversion.h"
#include "Runtime/Physics2D/Rigidbody2D.h"

namespace
{
    // Falls back to a scale of 1 when the component, its game object or the transform is missing,
    // so anchors then pass through unscaled.
    Vector3f AnchoredJoint2DLossyScale(const Norvo::Component* component)
    {
        const Norvo::GameObject* gameObject = component != nullptr ? component->GetGameObjectPtr() : nullptr;
        const Transform* transform =
            gameObject != nullptr ? static_cast<const Transform*>(gameObject->QueryComponentTransform()) : nullptr;
        return transform != nullptr ? transform->GetWorldScaleLossy() : Vector3f(1.0F, 1.0F, 1.0F);
    }

    bool AnchoredJoint2DFinite(const Vector2f& v) { return IsFinite(v.x) && IsFinite(v.y); }
}

template<class TransferFunction>
void AnchoredJoint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_AutoConfigureConnectedAnchor, "m_AutoConfigureConnectedAnchor");
    transfer.Align();
    transfer.Transfer(m_Anchor, "m_Anchor");
    transfer.Transfer(m_ConnectedAnchor, "m_ConnectedAnchor");
    // Older data chose its connected anchor by hand.
    if (transfer.IsReading() && transfer.IsVersionSmallerOrEqual(3))
        m_AutoConfigureConnectedAnchor = false;
}

IMPLEMENT_OBJECT_SERIALIZE(AnchoredJoint2D)

AnchoredJoint2D::AnchoredJoint2D(MemLabelId label, ObjectCreationMode mode) : Joint2D(label, mode) {}

void AnchoredJoint2D::RegisterClass() { RegisterObjectClass<AnchoredJoint2D>(kClassAbstract); }

void AnchoredJoint2D::ResetAnchors()
{
    m_Anchor = Vector2f(0.0F, 0.0F);
    m_ConnectedAnchor = Vector2f(0.0F, 0.0F);
}

void AnchoredJoint2D::Reset()
{
    Super::Reset();
    m_AutoConfigureConnectedAnchor = true;
    ResetAnchors();
}

void AnchoredJoint2D::CheckConsistency()
{
    Super::CheckConsistency();
    // One bad coordinate resets both anchors, not just the one it belongs to.
    if (!AnchoredJoint2DFinite(m_Anchor) || !AnchoredJoint2DFinite(m_ConnectedAnchor))
        ResetAnchors();
}

void AnchoredJoint2D::SetAnchor(const Vector2f& anchor)
{
    if (!AnchoredJoint2DFinite(anchor))
        return;
    m_Anchor = anchor;
    // Without a live joint the value just stays in the field, and there is nothing to rebuild.
    if (m_Joint != nullptr)
        ReCreate(false);
}

void AnchoredJoint2D::SetConnectedAnchor(const Vector2f& anchor)
{
    if (!AnchoredJoint2DFinite(anchor))
        return;
    m_ConnectedAnchor = anchor;
    if (m_Joint != nullptr)
        ReCreate(false);
}

void AnchoredJoint2D::SetAutoConfigureConnectedAnchor(bool enable)
{
    m_AutoConfigureConnectedAnchor = enable;
    if (m_Joint != nullptr)
        ReCreate(false);
}

// Gives anchorA in body A's space and anchorB in body B's. Without a connected body, anchorB is a
// world point.
void AnchoredJoint2D::ConfigureAnchors(b2Vec2& anchorA, b2Vec2& anchorB)
{
    const Vector3f ownScale = AnchoredJoint2DLossyScale(this);
    // An anchor of 2 under a scale of 3 becomes 6, as the body itself is not scaled.
    anchorA.Set(m_Anchor.x * ownScale.x, m_Anchor.y * ownScale.y);

    Rigidbody2D* connected = GetConnectedBody();
    const Vector3f connectedScale = connected != nullptr ? AnchoredJoint2DLossyScale(connected) : Vector3f(1.0F, 1.0F, 1.0F);
    // The stored anchor is also used when m_CreatedWhilePlaying is set, even with
    // auto-configuration on, and is then left unchanged.
    if (!m_AutoConfigureConnectedAnchor || m_CreatedWhilePlaying)
    {
        anchorB.Set(m_ConnectedAnchor.x * connectedScale.x, m_ConnectedAnchor.y * connectedScale.y);
        return;
    }

    const b2Body* bodyA = FetchBodyA();
    // Both anchors are made to meet at this one world point, so the joint starts with no gap
    // between them. Without a body A, the scaled anchor itself serves as the point.
    const b2Vec2 world = bodyA != nullptr ? bodyA->GetWorldPoint(anchorA) : anchorA;
    const b2Body* bodyB = connected != nullptr ? FetchBodyB() : nullptr;
    if (bodyB == nullptr)
    {
        // The ground body sits at the origin without rotation.
        m_ConnectedAnchor = Vector2f(world.x, world.y);
        anchorB = world;
        return;
    }
    // Box2D gets the scaled point while the field below stores it divided by the scale, so the
    // branch above can multiply it back: 6 under a scale of 3 is stored as 2.
    anchorB = bodyB->GetLocalPoint(world);
    // A zero scale would store infinities: keep that axis unscaled.
    m_ConnectedAnchor = Vector2f(connectedScale.x != 0.0F ? anchorB.x / connectedScale.x : anchorB.x,
                                 connectedScale.y != 0.0F ? anchorB.y / connectedScale.y : anchorB.y);
}

// Expects anchors in the bodies' local, already scaled units. A result of 0 means either that the
// points coincide or that a body is missing.
float AnchoredJoint2D::ConfigureDistance(const b2Vec2& anchorA, const b2Vec2& anchorB) const
{
    const b2Body* bodyA = FetchBodyA();
    const b2Body* bodyB = FetchBodyB();
    if (bodyA == nullptr || bodyB == nullptr)
        return 0.0F;
    return (bodyB->GetWorldPoint(anchorB) - bodyA->GetWorldPoint(anchorA)).Length();
}

NORVO_DEFINE_CLASS_REGISTRATION_WITH_INIT(AnchoredJoint2D)
