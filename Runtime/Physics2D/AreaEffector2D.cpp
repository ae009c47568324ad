/*
 * Turns a stored angle and magnitude into one world-space force per fixed step and spreads it over
 * the contact records gathered by the base class. Setters and CheckConsistency keep the numbers
 * within the shared effector limits, so ContactUpdateCallback can use them unchecked. Old data
 * passes through a name conversion and a version test before it reaches the same fields.
 */
#include "Runtime/Physics2D/AreaEffector2D.h"
#include "External/Box2D/Box2D/Dynamics/b2Body.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Serialize/AllowNameConversions.h"
#include <cmath>

template<class TransferFunction>
void AreaEffector2D::Transfer(TransferFunction& transfer)
{
    // The order of these calls is the stored layout. Align follows the single bytes so that what
    // comes after them starts on an aligned position.
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_UseGlobalAngle, "m_UseGlobalAngle");
    transfer.Align();
    transfer.Transfer(m_ForceAngle, "m_ForceAngle");
    transfer.Transfer(m_ForceMagnitude, "m_ForceMagnitude");
    transfer.Transfer(m_ForceVariation, "m_ForceVariation");
    transfer.Transfer(m_Drag, "m_Drag");
    transfer.Transfer(m_AngularDrag, "m_AngularDrag");
    transfer.Transfer(m_ForceTarget, "m_ForceTarget");
    transfer.Align();
    // The first form stored a world direction.
    if (transfer.IsReading() && transfer.IsVersionSmallerOrEqual(1))
        m_UseGlobalAngle = true;
}

IMPLEMENT_OBJECT_SERIALIZE(AreaEffector2D)

AreaEffector2D::AreaEffector2D(MemLabelId label, ObjectCreationMode mode) : Effector2D(label, mode), m_Random(0) {}

void AreaEffector2D::RegisterClass() { RegisterObjectClass<AreaEffector2D>(kClassSealed); }

void AreaEffector2D::InitializeClass()
{
    // Version 1 stored the angle as m_ForceDirection. With this mapping a stored 30 arrives in
    // m_ForceAngle, and Transfer then marks it as a global angle.
    RegisterAllowNameConversion(GetClassStringStatic(), "m_ForceDirection", "m_ForceAngle");
}

void AreaEffector2D::Reset()
{
    Super::Reset();
    m_ForceAngle = 0.0F;
    m_ForceMagnitude = 10.0F;
    m_ForceVariation = 0.0F;
    m_Drag = 0.0F;
    m_AngularDrag = 0.0F;
    m_ForceTarget = kEffectorSelectionRigidbody;
    m_UseGlobalAngle = false;
}

void AreaEffector2D::CheckConsistency()
{
    Super::CheckConsistency();
    // The last argument replaces a value that is not finite: a stored NaN magnitude becomes 10.
    m_ForceAngle = CheckedEffectorValue2D(m_ForceAngle, -kEffector2DMaxAngle, kEffector2DMaxAngle, 0.0F);
    m_ForceMagnitude = CheckedEffectorValue2D(m_ForceMagnitude, -kEffector2DMaxValue, kEffector2DMaxValue, 10.0F);
    m_ForceVariation = CheckedEffectorValue2D(m_ForceVariation, -kEffector2DMaxValue, kEffector2DMaxValue, 0.0F);
    m_Drag = CheckedEffectorValue2D(m_Drag, 0.0F, kEffector2DMaxValue, 0.0F);
    m_AngularDrag = CheckedEffectorValue2D(m_AngularDrag, 0.0F, kEffector2DMaxValue, 0.0F);
    // SetForceTarget accepts any value, so an unknown selection such as 5 is put back to the
    // rigidbody here.
    if (m_ForceTarget > kEffectorSelectionCollider)
        m_ForceTarget = kEffectorSelectionRigidbody;
}

void AreaEffector2D::SetForceAngle(float angle)
{
    // Finite input is clamped and other input is ignored: 400 stores 359.9999, and a later
    // infinity leaves that in place.
    StoreEffectorValue2D(m_ForceAngle, angle, -kEffector2DMaxAngle, kEffector2DMaxAngle);
}

void AreaEffector2D::SetForceMagnitude(float magnitude)
{
    StoreEffectorValue2D(m_ForceMagnitude, magnitude, -kEffector2DMaxValue, kEffector2DMaxValue);
}

void AreaEffector2D::SetForceVariation(float variation)
{
    StoreEffectorValue2D(m_ForceVariation, variation, -kEffector2DMaxValue, kEffector2DMaxValue);
}

void AreaEffector2D::SetDrag(float drag)
{
    StoreEffectorValue2D(m_Drag, drag, 0.0F, kEffector2DMaxValue);
}

void AreaEffector2D::SetAngularDrag(float drag)
{
    StoreEffectorValue2D(m_AngularDrag, drag, 0.0F, kEffector2DMaxValue);
}

float AreaEffector2D::WorldForceAngle() const
{
    float angle = m_ForceAngle * kEffector2DDegreesToRadians;
    if (m_UseGlobalAngle)
        return angle;
    // The object's rotation about z is added to the angle, so an angle of 0 on an object turned by
    // 90 degrees pushes along world +y. Without a transform the angle is used as it stands.
    const Norvo::GameObject* gameObject = GetGameObjectPtr();
    const Transform* transform = gameObject != nullptr ? static_cast<const Transform*>(gameObject->QueryComponentTransform()) : nullptr;
    if (transform != nullptr)
        angle += Rigidbody2D::RotationToAngle2D(transform->GetRotation());
    return angle;
}

void AreaEffector2D::ContactUpdateCallback(float fixedTimeStep)
{
    // One draw serves every contact of the step.
    const float magnitude = m_ForceMagnitude + m_ForceVariation * m_Random.GetFloat();
    const float angle = WorldForceAngle();
    const b2Vec2 force(std::cos(angle) * magnitude, std::sin(angle) * magnitude);
    for (EffectorContact& record : m_Contacts)
    {
        // Records are per fixture: a body with two touching fixtures is pushed and slowed twice.
        b2Body& body = *record.targetBody;
        // The body's own calls apply only to dynamic bodies and wake them.
        if (m_ForceTarget != kEffectorSelectionRigidbody)
            body.ApplyForce(force, ShapeCentre(*record.targetFixture, record.targetChildIndex), true);
        else
            body.ApplyForceToCenter(force, true);
        // Drag scales the velocity directly, so it also slows kinematic bodies, which take no
        // force.
        ApplyDrag(body, m_Drag, m_AngularDrag, fixedTimeStep);
    }
}

NORVO_DEFINE_CLASS_REGISTRATION_WITH_INIT(AreaEffector2D)
