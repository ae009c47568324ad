#include "Runtime/Physics2D/PointEffector2D.h"
#include "External/Box2D/Box2D/Dynamics/b2Body.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Physics2D/Collider2D.h"
#include <algorithm>

namespace
{
    const float kPointEffector2DMinDistanceScale = 0.0001F;
    const float kPointEffector2DTinyDistance = 1.1920929e-07F;
}

template<class TransferFunction>
void PointEffector2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_ForceMagnitude, "m_ForceMagnitude");
    transfer.Transfer(m_ForceVariation, "m_ForceVariation");
    transfer.Transfer(m_DistanceScale, "m_DistanceScale");
    transfer.Transfer(m_Drag, "m_Drag");
    transfer.Transfer(m_AngularDrag, "m_AngularDrag");
    transfer.Transfer(m_ForceSource, "m_ForceSource");
    transfer.Transfer(m_ForceTarget, "m_ForceTarget");
    transfer.Transfer(m_ForceMode, "m_ForceMode");
    transfer.Align();
}

IMPLEMENT_OBJECT_SERIALIZE(PointEffector2D)

PointEffector2D::PointEffector2D(MemLabelId label, ObjectCreationMode mode) : Effector2D(label, mode), m_Random(0) {}

void PointEffector2D::RegisterClass() { RegisterObjectClass<PointEffector2D>(kClassSealed); }

void PointEffector2D::Reset()
{
    Super::Reset();
    m_ForceMagnitude = -10.0F;
    m_ForceVariation = 0.0F;
    m_DistanceScale = 1.0F;
    m_Drag = 0.0F;
    m_AngularDrag = 0.0F;
    m_ForceSource = kEffectorSelectionRigidbody;
    m_ForceTarget = kEffectorSelectionRigidbody;
    m_ForceMode = kEffectorForceModeConstant;
}

void PointEffector2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_ForceMagnitude = CheckedEffectorValue2D(m_ForceMagnitude, -kEffector2DMaxValue, kEffector2DMaxValue, -10.0F);
    m_ForceVariation = CheckedEffectorValue2D(m_ForceVariation, -kEffector2DMaxValue, kEffector2DMaxValue, 0.0F);
    m_DistanceScale = CheckedEffectorValue2D(m_DistanceScale, kPointEffector2DMinDistanceScale, kEffector2DMaxValue, 1.0F);
    m_Drag = CheckedEffectorValue2D(m_Drag, 0.0F, kEffector2DMaxValue, 0.0F);
    m_AngularDrag = CheckedEffectorValue2D(m_AngularDrag, 0.0F, kEffector2DMaxValue, 0.0F);
    if (m_ForceSource > kEffectorSelectionCollider)
        m_ForceSource = kEffectorSelectionRigidbody;
    if (m_ForceTarget > kEffectorSelectionCollider)
        m_ForceTarget = kEffectorSelectionRigidbody;
    if (m_ForceMode > kEffectorForceModeInverseSquared)
        m_ForceMode = kEffectorForceModeInverseSquared;
}

void PointEffector2D::SetForceMagnitude(float magnitude)
{
    StoreEffectorValue2D(m_ForceMagnitude, magnitude, -kEffector2DMaxValue, kEffector2DMaxValue);
}

void PointEffector2D::SetForceVariation(float variation)
{
    StoreEffectorValue2D(m_ForceVariation, variation, -kEffector2DMaxValue, kEffector2DMaxValue);
}

void PointEffector2D::SetDistanceScale(float scale)
{
    StoreEffectorValue2D(m_DistanceScale, scale, kPointEffector2DMinDistanceScale, kEffector2DMaxValue);
}

void PointEffector2D::SetDrag(float drag)
{
    StoreEffectorValue2D(m_Drag, drag, 0.0F, kEffector2DMaxValue);
}

void PointEffector2D::SetAngularDrag(float drag)
{
    StoreEffectorValue2D(m_AngularDrag, drag, 0.0F, kEffector2DMaxValue);
}

b2Vec2 PointEffector2D::SourcePoint(const EffectorContact& record) const
{
    if (m_ForceSource != kEffectorSelectionRigidbody)
        return ShapeCentre(*record.effectorFixture, record.effectorChildIndex);
    // A body's origin, not its centre of mass; the ground body's origin says
    // nothing of where the effector is.
    if (record.effectorBody->GetType() != b2_staticBody)
        return record.effectorBody->GetPosition();
    const Norvo::GameObject* gameObject = record.effectorCollider->GetGameObjectPtr();
    const Transform* transform = gameObject != nullptr ? static_cast<const Transform*>(gameObject->QueryComponentTransform()) : nullptr;
    if (transform == nullptr)
        return record.effectorBody->GetPosition();
    const Vector3f position = transform->GetPosition();
    return b2Vec2(position.x, position.y);
}

void PointEffector2D::ContactUpdateCallback(float fixedTimeStep)
{
    const float magnitude = m_ForceMagnitude + m_ForceVariation * m_Random.GetFloat();
    for (EffectorContact& record : m_Contacts)
    {
        b2Body& body = *record.targetBody;
        const b2Vec2 source = SourcePoint(record);
        const b2Vec2 target = m_ForceTarget != kEffectorSelectionRigidbody
                                  ? ShapeCentre(*record.targetFixture, record.targetChildIndex)
                                  : body.GetWorldCenter();
        const b2Vec2 offset = target - source;
        float distance = offset.Length();
        b2Vec2 direction = offset;
        if (distance < kPointEffector2DTinyDistance)
            distance = 0.0F;
        else
            direction = (1.0F / distance) * offset;
        // Never below 1: the laws never amplify the force.
        const float scaled = std::max(distance * m_DistanceScale, 1.0F);
        b2Vec2 force = direction;
        if (m_ForceMode == kEffectorForceModeConstant)
            force = magnitude * direction;
        else if (m_ForceMode == kEffectorForceModeInverseLinear)
            force = (magnitude / scaled) * direction;
        else if (m_ForceMode == kEffectorForceModeInverseSquared)
            force = (magnitude / (scaled * scaled)) * direction;
        body.ApplyForce(force, target, true);
        ApplyDrag(body, m_Drag, m_AngularDrag, fixedTimeStep);
    }
}

NORVO_DEFINE_CLASS_REGISTRATION(PointEffector2D)
