/*
 * Decides, when a contact begins, whether a body passes through the platform and which friction
 * and bounce its sides give. CalculateContactState goes from the broadest rule to the narrowest:
 * nothing to change, grouping, already disabled, surface arc, then sides; a contact disabled on
 * the way gets no side rules. The outcome is kept on the Box2D contact, not in the effector, and
 * that is how GroupOneWayContact later finds that a body is passing. Setters store a value and
 * then call RecalculateContacts, while loaded values come in through Transfer and are limited by
 * CheckConsistency.
 */
#include "Runtime/Physics2D/PlatformEffector2D.h"
#include "External/Box2D/Box2D/Dynamics/Contacts/b2Contact.h"
#include "External/Box2D/Box2D/Dynamics/b2Body.h"
#include "External/Box2D/Box2D/Dynamics/b2World.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/EffectorValues2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Serialize/AllowNameConversions.h"
#include <cmath>

namespace
{
    // Arcs are full angles and are halved before the cosine. A surface arc of 360 gives a limit of
    // -1, which no direction falls below, so nothing passes. The side arc applies to left and
    // right separately, so 180 for each already covers the full circle.
    const float kPlatformEffector2DMaxSurfaceArc = 360.0F;
    const float kPlatformEffector2DMaxSideArc = 180.0F;

    // In Box2D a contact disabled with SetEnabled stays so for the current step only. The flag
    // marks it as disabled for longer, and it is also what IsKeptDisabled looks for.
    void DisableContact(b2Contact& contact)
    {
        contact.SetEnabled(false);
        contact.m_flags |= b2Contact::e_keepDisabledFlag;
    }

    bool IsKeptDisabled(const b2Contact& contact) { return (contact.m_flags & b2Contact::e_keepDisabledFlag) != 0; }

    // The fixture's user data is read as its Collider2D and may be null. Being attached to the
    // effector is not enough: the collider must also be switched to use it.
    bool ServedBy(const b2Fixture* fixture, const Effector2D* effector)
    {
        const Collider2D* collider = static_cast<const Collider2D*>(fixture->GetUserData());
        return collider != nullptr && collider->GetUsedByEffector() && collider->GetAttachedEffector() == effector;
    }

    // The platform's rotation: its body's, or for a static platform the z
    // angle of its game object's rotation.
    void PlatformRotation(const Effector2D::EffectorContact& record, float& s, float& c)
    {
        if (record.effectorBody->GetType() != b2_staticBody)
        {
            s = record.effectorBody->GetTransform().q.s;
            c = record.effectorBody->GetTransform().q.c;
            return;
        }
        // Without a game object or transform the angle is 0, which gives s = 0 and c = 1, an
        // upright platform.
        const Norvo::GameObject* gameObject = record.effectorCollider->GetGameObjectPtr();
        const Transform* transform = gameObject != nullptr ? static_cast<const Transform*>(gameObject->QueryComponentTransform()) : nullptr;
        const float angle = transform != nullptr ? QuaternionToEuler(transform->GetRotation(), math::kRotationOrderZXY).z : 0.0F;
        s = std::sin(angle);
        c = std::cos(angle);
    }
}

// The order and the two Align calls fix the stored layout: each pair of bools is padded before the
// float that follows. The names must stay equal to the targets in InitializeClass, or older data
// no longer finds its field.
template<class TransferFunction>
void PlatformEffector2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_UseOneWay, "m_UseOneWay");
    transfer.Transfer(m_UseOneWayGrouping, "m_UseOneWayGrouping");
    transfer.Align();
    transfer.Transfer(m_SurfaceArc, "m_SurfaceArc");
    transfer.Transfer(m_UseSideFriction, "m_UseSideFriction");
    transfer.Transfer(m_UseSideBounce, "m_UseSideBounce");
    transfer.Align();
    transfer.Transfer(m_SideArc, "m_SideArc");
}

IMPLEMENT_OBJECT_SERIALIZE(PlatformEffector2D)

PlatformEffector2D::PlatformEffector2D(MemLabelId label, ObjectCreationMode mode) : Effector2D(label, mode) {}

void PlatformEffector2D::RegisterClass() { RegisterObjectClass<PlatformEffector2D>(kClassSealed); }

void PlatformEffector2D::InitializeClass()
{
    // Each call lets data stored under the first name be read into the field with the second. Only
    // the name is translated; the number stored as m_SideAngleVariance is taken as the side arc as
    // it is.
    RegisterAllowNameConversion(GetClassStringStatic(), "m_OneWay", "m_UseOneWay");
    RegisterAllowNameConversion(GetClassStringStatic(), "m_SideFriction", "m_UseSideFriction");
    RegisterAllowNameConversion(GetClassStringStatic(), "m_SideBounce", "m_UseSideBounce");
    RegisterAllowNameConversion(GetClassStringStatic(), "m_SideAngleVariance", "m_SideArc");
}

// The values repeat the member initialisers in the header, so a changed default has to be changed
// in both places.
void PlatformEffector2D::Reset()
{
    Super::Reset();
    m_UseOneWay = true;
    m_UseOneWayGrouping = false;
    m_UseSideFriction = false;
    m_UseSideBounce = false;
    m_SurfaceArc = 180.0F;
    m_SideArc = 1.0F;
}

void PlatformEffector2D::CheckConsistency()
{
    Super::CheckConsistency();
    // Unlike the setters, a stored arc that is not finite at all becomes 0.
    m_SurfaceArc = IsFinite(m_SurfaceArc) ? ClampEffectorValue2D(m_SurfaceArc, 0.0F, kPlatformEffector2DMaxSurfaceArc)
                                          : 0.0F;
    m_SideArc = IsFinite(m_SideArc) ? ClampEffectorValue2D(m_SideArc, 0.0F, kPlatformEffector2DMaxSideArc) : 0.0F;
}

void PlatformEffector2D::SetUseOneWay(bool use)
{
    m_UseOneWay = use;
    RecalculateContacts();
}

void PlatformEffector2D::SetUseOneWayGrouping(bool use)
{
    m_UseOneWayGrouping = use;
    RecalculateContacts();
}

void PlatformEffector2D::SetUseSideFriction(bool use)
{
    m_UseSideFriction = use;
    RecalculateContacts();
}

void PlatformEffector2D::SetUseSideBounce(bool use)
{
    m_UseSideBounce = use;
    RecalculateContacts();
}

// The switches recalculate on every call, an arc only when StoreEffectorValue2D returns true.
void PlatformEffector2D::SetSurfaceArc(float arc)
{
    if (StoreEffectorValue2D(m_SurfaceArc, arc, 0.0F, kPlatformEffector2DMaxSurfaceArc))
        RecalculateContacts();
}

void PlatformEffector2D::SetSideArc(float arc)
{
    if (StoreEffectorValue2D(m_SideArc, arc, 0.0F, kPlatformEffector2DMaxSideArc))
        RecalculateContacts();
}

void PlatformEffector2D::RecalculateContacts()
{
    // The platform records no contacts, so this destroys nothing: contacts it
    // keeps disabled stay so until they stop touching, which keeps a body
    // that is passing through passing.
    if (b2World* world = GetPhysicsWorld2D())
    {
        // The contact pointers are copied first, so the destroy loop does not depend on m_Contacts
        // staying unchanged while contacts end.
        dynamic_array<b2Contact*> recorded(kMemTempAlloc);
        for (const EffectorContact& record : m_Contacts)
            recorded.push_back(record.contact);
        for (b2Contact* contact : recorded)
            world->m_contactManager.Destroy(contact);
    }
    Effector2D::RecalculateContacts();
}

void PlatformEffector2D::GroupOneWayContact(EffectorContact& record) const
{
    // Walks the contacts of the touching body, whichever object the other side belongs to. One
    // kept disabled by another platform does not count; a single one served by this effector is
    // enough. The new contact may be in the list too, but is skipped unless already disabled.
    for (b2ContactEdge* edge = record.targetBody->GetContactList(); edge != nullptr; edge = edge->next)
    {
        const b2Contact& other = *edge->contact;
        if (!IsKeptDisabled(other))
            continue;
        if (ServedBy(other.GetFixtureA(), this) || ServedBy(other.GetFixtureB(), this))
        {
            DisableContact(*record.contact);
            return;
        }
    }
}

void PlatformEffector2D::CalculateContactState(EffectorContact& record) const
{
    b2Contact& contact = *record.contact;
    // With one-way off and both side properties allowed, no rule below could change the contact.
    if (!m_UseOneWay && m_UseSideFriction && m_UseSideBounce)
        return;
    // Grouping comes before the check below, so a contact it has just disabled leaves there and is
    // not judged by its own normal.
    if (m_UseOneWayGrouping)
        GroupOneWayContact(record);
    if (IsKeptDisabled(contact))
        return;

    b2WorldManifold manifold = {};
    contact.GetWorldManifold(&manifold);
    // Box2D's normal points from fixture A to fixture B. Turning it when the effector is B makes
    // it point from the platform to the body in both cases: (0, 1) for a body on top of an upright
    // platform.
    const b2Vec2 normal = record.effectorIsFixtureA ? manifold.normal : -manifold.normal;
    float s = 0.0F;
    float c = 1.0F;
    PlatformRotation(record, s, c);

    // Outside half the surface arc around local up (-s, c).
    if (m_UseOneWay && std::cos(m_SurfaceArc * 0.5F * kEffector2DDegreesToRadians) > c * normal.y - s * normal.x)
    {
        // With the default arc of 180 the limit is about 0. On an upright platform a body below
        // gives -1 and passes, while one above gives 1 and stays solid.
        DisableContact(contact);
        return;
    }
    if (m_UseSideFriction && m_UseSideBounce)
        return;

    // Within half the side arc of local left or right (c, s).
    const float sideLimit = std::cos(m_SideArc * 0.5F * kEffector2DDegreesToRadians);
    // The default arc of 1 gives a limit of cos 0.5 degrees, about 0.99996, so only a normal
    // almost exactly along local left (-1) or right (1) counts as a side. On a top contact this
    // value is 0.
    const float along = c * normal.x + s * normal.y;
    if (along < -sideLimit || along > sideLimit)
    {
        // Friction and bounce are dropped independently; a property that is allowed keeps the
        // value the contact already has.
        if (!m_UseSideFriction)
            contact.SetFriction(0.0F);
        if (!m_UseSideBounce)
            contact.SetRestitution(0.0F);
    }
    else
    {
        // Away from the sides the contact goes back to the values Box2D mixes from its two
        // fixtures.
        contact.ResetFriction();
        contact.ResetRestitution();
    }
}

NORVO_DEFINE_CLASS_REGISTRATION_WITH_INIT(PlatformEffector2D)
