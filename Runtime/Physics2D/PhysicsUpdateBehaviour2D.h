#pragma once
// The base of behaviours that act on the 2D world in the scripts' fixed
// step, before the world steps: while enabled on an active game object it
// sits in the fixed behaviour manager, which calls its FixedUpdate.
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Utilities/LinkedList.h"

class PhysicsUpdateBehaviour2D : public Behaviour
{
    DECLARE_OBJECT_CLASS(PhysicsUpdateBehaviour2D, Behaviour, 246)
public:
    PhysicsUpdateBehaviour2D(MemLabelId label, ObjectCreationMode mode);
    ~PhysicsUpdateBehaviour2D() override;

    void AddToManager() override;
    void RemoveFromManager() override;
    void ThreadedCleanup() {}

private:
    ListNode<Behaviour> m_FixedUpdateNode;
};

void RegisterClass_PhysicsUpdateBehaviour2D();
