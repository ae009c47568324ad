#pragma once
// The base of the 2D effectors as the manager, the contact filter and the
// contact listener see it. The effectors themselves come later: until then
// no collider has an effector, no contact is gathered and every hook
// answers "none".
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Utilities/LinkedList.h"

class Collider2D;
class b2Contact;

class Effector2D : public Behaviour
{
    DECLARE_OBJECT_CLASS(Effector2D, Behaviour, 248)
public:
    Effector2D(MemLabelId label, ObjectCreationMode mode);
    ~Effector2D() override;

    // Whether the layer test of the contact filter is this effector's mask.
    virtual bool GetUseColliderMask() const { return false; }
    // Whether any contact has been gathered for the per-step callback.
    virtual bool HasContacts() const { return false; }
    // Once per fixed step, before the world step, with the fixed time step.
    virtual void ContactUpdateCallback(float) {}

    // The solver's contact events, passed on to the effectors of the two
    // colliders.
    static void BeginContact(b2Contact* contact);
    static void EndContact(b2Contact* contact);
    static void PreSolveContact(b2Contact* contact);
    // Whether a collider's attached effector tests its own collider mask
    // instead of the layer matrix; no effector does yet.
    static bool UsesColliderMask(const Norvo::Component* attachedEffector);
    // Whether the mask of the effector that serves a or b lets them touch.
    static bool CheckEffectorColliderMask(Collider2D* a, Collider2D* b);

    ListNode<Effector2D> m_EffectorUpdateNode;
};
