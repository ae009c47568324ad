/*
 * Applies four stored vectors to the body of the same game object on each fixed update. Adding the
 * component to the manager puts its list node into the fixed behaviour queue, and removing it
 * takes the node out again. The vectors are serialized and reset together, while the body is not
 * cached, so it may come and go between steps.
 */
#include "Runtime/Dynamics/ConstantForce.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/GameCode/BehaviourManager.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
    // The default queue of the fixed behaviour manager.
    const int kConstantForceQueue = -1;
    // The tests search the log for this exact text, so both copies have to change together.
    const char* const kConstantForceNeedsBody = "ConstantForce requires a Rigidbody component, but non is present.";
}

ConstantForce::ConstantForce(MemLabelId label, ObjectCreationMode mode)
    : Behaviour(label, mode),
      m_Force(Vector3f::zero),
      m_RelativeForce(Vector3f::zero),
      m_Torque(Vector3f::zero),
      m_RelativeTorque(Vector3f::zero),
      m_FixedUpdateNode(this)
{
}

ConstantForce::~ConstantForce() = default;

void ConstantForce::RegisterClass()
{
    RegisterObjectClass<ConstantForce>(kClassConcrete);
}

template<class TransferFunction>
void ConstantForce::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Force, "m_Force", TransferMetaFlags(0x200000));
    transfer.Transfer(m_RelativeForce, "m_RelativeForce", TransferMetaFlags(0x200000));
    transfer.Transfer(m_Torque, "m_Torque", TransferMetaFlags(0x200000));
    transfer.Transfer(m_RelativeTorque, "m_RelativeTorque", TransferMetaFlags(0x200000));
}

IMPLEMENT_OBJECT_SERIALIZE(ConstantForce)

void ConstantForce::Reset()
{
    Super::Reset();
    m_Force = m_RelativeForce = m_Torque = m_RelativeTorque = Vector3f::zero;
}

void ConstantForce::AddToManager()
{
    if (FixedBehaviourManager* manager = GetFixedBehaviourManager())
        manager->AddBehaviour(m_FixedUpdateNode, kConstantForceQueue);
}

void ConstantForce::RemoveFromManager()
{
    // Works from the node alone, so it needs no manager lookup and no null check.
    BaseBehaviourManager::RemoveBehaviour(m_FixedUpdateNode);
}

void ConstantForce::FixedUpdate()
{
    // The body itself, not a class derived from it.
    Norvo::GameObject* owner = GetGameObjectPtr();
    // The exact class match is what makes the static cast valid; a null owner ends in the same
    // error as a missing body.
    Rigidbody* body = owner != nullptr ? static_cast<Rigidbody*>(owner->QueryComponentExactTypeImplementation(Rigidbody::kClassID)) : nullptr;
    if (body == nullptr)
    {
        ErrorStringObject(kConstantForceNeedsBody, this);
        return;
    }
    // Mass and step length count: 10 on a body of mass 2 adds 10 / 2 * 0.02 = 0.1 to the velocity
    // per step. Zero vectors are passed on too.
    body->AddForce(m_Force, kBodyForce);
    body->AddRelativeForce(m_RelativeForce, kBodyForce);
    body->AddTorque(m_Torque, kBodyForce);
    body->AddRelativeTorque(m_RelativeTorque, kBodyForce);
}

NORVO_DEFINE_CLASS_REGISTRATION(ConstantForce)
