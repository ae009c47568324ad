#pragma once
// The base of the 2D joints as the fixed step sees it: a node in the
// manager's break-limit list and the break test. The joints themselves come
// later; until then no joint breaks.
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Utilities/LinkedList.h"

class Joint2D : public Behaviour
{
    DECLARE_OBJECT_CLASS(Joint2D, Behaviour, 230)
public:
    Joint2D(MemLabelId label, ObjectCreationMode mode);
    ~Joint2D() override;

    // Whether the joint's reaction over the step (inverse time step given)
    // exceeds its break force or break torque.
    virtual bool ExceedsBreakLimits(float) const { return false; }
    // Rebuilds the solver joint (a body it hangs on moved or changed); the
    // flag says whether the world is being edited rather than played.
    virtual void ReCreate(bool) {}
    // Drops the solver joint; the flag says whether the component goes.
    virtual void Cleanup(bool) {}

    ListNode<Joint2D> m_JointBreakNode;
};
