/*
 * Feeds two stored forces and a torque to a Rigidbody2D each time FixedUpdate runs. The setters
 * and Transfer store values unchecked, and CheckConsistency replaces those that are not finite
 * with zero. The body is looked up anew on every call, so no pointer to it is kept between steps.
 */
#include "Runtime/Physics2D/ConstantForce2D.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Math/FloatConversion.h"
#include "Runtime/Physics2D/Rigidbody2D.h"

namespace
{
    const float kConstantForce2DDegToRad = 0.017453292F;

    // One bad component clears the whole vector: (NaN, 1) becomes (0, 0), not (0, 1).
    Vector2f FiniteOrZero2D(const Vector2f& v)
    {
        return IsFinite(v.x) && IsFinite(v.y) ? v : Vector2f(0.0F, 0.0F);
    }
}

ConstantForce2D::ConstantForce2D(MemLabelId label, ObjectCreationMode mode)
    : PhysicsUpdateBehaviour2D(label, mode), m_Torque(0.0F)
{
}

ConstantForce2D::~ConstantForce2D() = default;

void ConstantForce2D::RegisterClass()
{
    RegisterObjectClass<ConstantForce2D>(kClassSealed);
}

NORVO_DEFINE_CLASS_REGISTRATION(ConstantForce2D)

template<class TransferFunction>
void ConstantForce2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Force, "m_Force");
    transfer.Transfer(m_RelativeForce, "m_RelativeForce");
    transfer.Transfer(m_Torque, "m_Torque");
}

IMPLEMENT_OBJECT_SERIALIZE(ConstantForce2D)

void ConstantForce2D::Reset()
{
    Super::Reset();
    m_Force = Vector2f(0.0F, 0.0F);
    m_RelativeForce = Vector2f(0.0F, 0.0F);
    m_Torque = 0.0F;
}

void ConstantForce2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_Force = FiniteOrZero2D(m_Force);
    m_RelativeForce = FiniteOrZero2D(m_RelativeForce);
    if (!IsFinite(m_Torque))
        m_Torque = 0.0F;
}

void ConstantForce2D::FixedUpdate()
{
    Norvo::GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    Rigidbody2D* body = static_cast<Rigidbody2D*>(gameObject->QueryComponentExactTypeImplementation(Rigidbody2D::kClassID));
    if (body == nullptr)
        return;
    // Zero values are passed on too, because even a zero push wakes a sleeping body.
    body->AddForce(m_Force, kForceMode2DForce);
    body->AddRelativeForce(m_RelativeForce, kForceMode2DForce);
    // The field is in degrees while the solver works in radians: 90 becomes about 1.5708.
    body->AddTorque(m_Torque * kConstantForce2DDegToRad, kForceMode2DForce);
}
