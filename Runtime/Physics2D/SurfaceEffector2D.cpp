/*
 * Pushes touching bodies toward a surface speed by impulses, one on each update for every contact
 * record with a dynamic body. The friction and bounce switches act on the contacts themselves:
 * BeginContactCallback handles new ones, UpdateFrictionBounceContacts those already recorded. The
 * random generator is seeded with 0 and advances once per record, so the speed a body gets depends
 * on the order and number of records.
 */
#include "Runtime/Physics2D/SurfaceEffector2D.h"
#include "External/Box2D/Box2D/Dynamics/Contacts/b2Contact.h"
#include "External/Box2D/Box2D/Dynamics/b2Body.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"

template<class TransferFunction>
void SurfaceEffector2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Speed, "m_Speed");
    transfer.Transfer(m_SpeedVariation, "m_SpeedVariation");
    transfer.Transfer(m_ForceScale, "m_ForceScale");
    transfer.Transfer(m_UseContactForce, "m_UseContactForce");
    transfer.Transfer(m_UseFriction, "m_UseFriction");
    transfer.Transfer(m_UseBounce, "m_UseBounce");
    transfer.Align();
}

IMPLEMENT_OBJECT_SERIALIZE(SurfaceEffector2D)

SurfaceEffector2D::SurfaceEffector2D(MemLabelId label, ObjectCreationMode mode) : Effector2D(label, mode), m_Random(0) {}

void SurfaceEffector2D::RegisterClass() { RegisterObjectClass<SurfaceEffector2D>(kClassSealed); }

void SurfaceEffector2D::Reset()
{
    Super::Reset();
    m_Speed = 1.0F;
    m_SpeedVariation = 0.0F;
    m_ForceScale = 0.1F;
    m_UseContactForce = false;
    m_UseFriction = true;
    m_UseBounce = true;
}

void SurfaceEffector2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_Speed = CheckedEffectorValue2D(m_Speed, -kEffector2DMaxValue, kEffector2DMaxValue, 1.0F);
    m_SpeedVariation = CheckedEffectorValue2D(m_SpeedVariation, -kEffector2DMaxValue, kEffector2DMaxValue, 0.0F);
    m_ForceScale = CheckedEffectorValue2D(m_ForceScale, 0.0F, 1.0F, 0.1F);
}

void SurfaceEffector2D::SetSpeed(float speed)
{
    StoreEffectorValue2D(m_Speed, speed, -kEffector2DMaxValue, kEffector2DMaxValue);
}

void SurfaceEffector2D::SetSpeedVariation(float variation)
{
    StoreEffectorValue2D(m_SpeedVariation, variation, -kEffector2DMaxValue, kEffector2DMaxValue);
}

void SurfaceEffector2D::SetForceScale(float scale)
{
    StoreEffectorValue2D(m_ForceScale, scale, 0.0F, 1.0F);
}

void SurfaceEffector2D::SetUseFriction(bool use)
{
    // Stored first, because the update reads the member, not the argument.
    m_UseFriction = use;
    UpdateFrictionBounceContacts();
}

void SurfaceEffector2D::SetUseBounce(bool use)
{
    m_UseBounce = use;
    UpdateFrictionBounceContacts();
}

void SurfaceEffector2D::UpdateFrictionBounceContacts()
{
    // Both settings are written whichever switch changed. A reset mixes the value again from the
    // two fixtures, which undoes an earlier zero.
    for (EffectorContact& record : m_Contacts)
    {
        b2Contact& contact = *record.contact;
        if (m_UseFriction)
            contact.ResetFriction();
        else
            contact.SetFriction(0.0F);
        if (m_UseBounce)
            contact.ResetRestitution();
        else
            contact.SetRestitution(0.0F);
    }
}

void SurfaceEffector2D::BeginContactCallback(EffectorContact& record)
{
    // The solver mixes a contact's material only when it makes the contact,
    // so what is zeroed here stays for the contact's life.
    if (!m_UseFriction)
        record.contact->SetFriction(0.0F);
    if (!m_UseBounce)
        record.contact->SetRestitution(0.0F);
}

void SurfaceEffector2D::ContactUpdateCallback(float)
{
    for (EffectorContact& record : m_Contacts)
    {
        // A sensor contact has no points: a zero normal moves nothing.
        b2WorldManifold manifold = {};
        record.contact->GetWorldManifold(&manifold);
        // One draw per record, also for bodies that are not moved.
        const float variation = m_Random.GetFloat();
        b2Body& body = *record.targetBody;
        // Box2D ignores impulses on static and kinematic bodies.
        if (body.GetType() != b2_dynamicBody)
            continue;
        // Box2D's normal points from fixture A to B; the flip makes it point from the effector to
        // the body in either order.
        const b2Vec2 normal = record.effectorIsFixtureA ? manifold.normal : -manifold.normal;
        const b2Vec2& velocity = body.GetLinearVelocity();
        // With the mass as a factor, light and heavy bodies change velocity alike.
        const float scale = m_ForceScale * body.GetMass();
        // An impulse at the contact point can also spin the body; at the centre of mass it cannot.
        const b2Vec2 point = m_UseContactForce ? manifold.points[0] : body.GetWorldCenter();
        const float speed = m_Speed + m_SpeedVariation * variation;
        // On a level top the normal is (0, 1), so only x is pushed: with mass 2, force scale 0.1,
        // speed 1 and a body at rest, the impulse is 0.2 and the velocity rises by 0.1, a tenth of
        // the gap. A second record for the same body reads the new velocity and adds 0.09.
        const b2Vec2 impulse(scale * normal.y * (speed - velocity.x), scale * normal.x * (velocity.y - speed));
        body.ApplyLinearImpulse(impulse, point, true);
    }
}

NORVO_DEFINE_CLASS_REGISTRATION(SurfaceEffector2D)
