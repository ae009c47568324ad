/*
 * Puts a 2D physics behaviour into the fixed behaviour manager and takes it out again, through a
 * list node that the behaviour itself owns.
 */
#include "Runtime/Physics2D/PhysicsUpdateBehaviour2D.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/GameCode/BehaviourManager.h"

namespace
{
    // The default queue of the fixed behaviour manager.
    const int kPhysicsUpdateBehaviourQueue2D = -1;
}

PhysicsUpdateBehaviour2D::PhysicsUpdateBehaviour2D(MemLabelId label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_FixedUpdateNode(this)
{
}

PhysicsUpdateBehaviour2D::~PhysicsUpdateBehaviour2D() = default;

void PhysicsUpdateBehaviour2D::AddToManager()
{
    // With no manager the behaviour is left unlisted, without an error.
    if (FixedBehaviourManager* manager = GetFixedBehaviourManager())
        manager->AddBehaviour(m_FixedUpdateNode, kPhysicsUpdateBehaviourQueue2D);
}

void PhysicsUpdateBehaviour2D::RemoveFromManager()
{
    // Removal needs only the node, so it works without looking up the manager.
    BaseBehaviourManager::RemoveBehaviour(m_FixedUpdateNode);
}

void PhysicsUpdateBehaviour2D::RegisterClass()
{
    RegisterObjectClass<PhysicsUpdateBehaviour2D>(kClassAbstract);
}

NORVO_DEFINE_CLASS_REGISTRATION(PhysicsUpdateBehaviour2D)
