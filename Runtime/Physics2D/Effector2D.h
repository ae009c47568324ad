#pragma once
// The base of the 2D effectors: it gathers the solver contacts of the
// colliders on its game object that are used by an effector, hands new ones
// to the concrete effector, is updated once per fixed step with those that
// touch, and can decide through its own collider mask which colliders its
// colliders touch at all.
#include "External/Box2D/Box2D/Common/b2Math.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Utilities/LinkedList.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <cstdint>

class Collider2D;
class b2Body;
class b2Contact;
class b2Fixture;

class Effector2D : public Behaviour
{
    DECLARE_OBJECT_CLASS(Effector2D, Behaviour, 248)
    DECLARE_OBJECT_SERIALIZE()
public:
    // One touching contact seen from this effector's side.
    struct EffectorContact
    {
        b2Body* effectorBody;
        Collider2D* effectorCollider;
        b2Fixture* effectorFixture;
        int32_t effectorChildIndex;
        b2Body* targetBody;
        Collider2D* targetCollider;
        b2Fixture* targetFixture;
        int32_t targetChildIndex;
        b2Contact* contact;
        // The contact's normal points from fixture A to fixture B.
        bool effectorIsFixtureA;
    };

    Effector2D(MemLabelId label, ObjectCreationMode mode);
    ~Effector2D() override;

    void Reset() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void AddToManager() override;
    void RemoveFromManager() override;
    void MainThreadCleanup() override;
    void ThreadedCleanup() {}

    virtual void BeginContactCallback(EffectorContact& contact) = 0;
    virtual void PreSolveContactCallback(EffectorContact& contact) = 0;
    // Once per fixed step, before the world step, while contacts are recorded.
    virtual void ContactUpdateCallback(float fixedTimeStep) = 0;
    // Records contacts and joins the manager's per-step list.
    virtual bool UseContactUpdate() const = 0;
    virtual bool IgnoreContacts() const { return false; }
    virtual bool RequiresCollider() const { return true; }
    virtual bool DesignedForTrigger() const = 0;
    virtual bool DesignedForNonTrigger() const = 0;
    // Refilters the contacts of this game object's effector colliders.
    virtual void RecalculateContacts();

    bool GetUseColliderMask() const { return m_UseColliderMask; }
    void SetUseColliderMask(bool use);
    int GetColliderMask() const { return int(m_ColliderMask); }
    void SetColliderMask(int mask);

    bool HasContacts() const { return !m_Contacts.empty(); }
    const dynamic_array<EffectorContact>& GetContacts() const { return m_Contacts; }
    void WakeAllContacts();
    // The first record of the contact goes; the later ones keep their order.
    void RemoveContact(const b2Contact* contact);
    // Every record whose effector side is the collider goes: the collider's
    // attached effector changed, so this effector would never see their end.
    void RemoveColliderContacts(const Collider2D* collider);

    // The solver's contact events, passed on to the effectors of both colliders.
    static void BeginContact(b2Contact* contact);
    static void PreSolveContact(b2Contact* contact);
    static void EndContact(b2Contact* contact);
    static void ProcessBeginContact(bool processingFixtureB, Collider2D* effectorCollider, Collider2D* otherCollider,
                                    b2Contact* contact);
    static void ProcessPreSolveContact(bool processingFixtureB, Collider2D* effectorCollider, Collider2D* otherCollider,
                                       b2Contact* contact);
    static void ProcessEndContact(Collider2D* collider, b2Contact* contact);
    // Whether the effector tests its own collider mask instead of the layer matrix.
    static bool UsesColliderMask(const Effector2D* effector);
    // Whether the collider masks of the effectors serving a and b let them touch.
    static bool CheckEffectorColliderMask(Collider2D* a, Collider2D* b);
    static bool ProcessCheckEffectorColliderMask(Collider2D* effectorCollider, Collider2D* otherCollider);

    ListNode<Effector2D> m_EffectorUpdateNode;

protected:
    // Linear and angular drag on a touching body that is not static: each
    // velocity times 1 / (drag * dt + 1), the angular one only without fixed
    // rotation.
    static void ApplyDrag(b2Body& body, float drag, float angularDrag, float fixedTimeStep);
    // The centre of a fixture child's box under its body's transform.
    static b2Vec2 ShapeCentre(const b2Fixture& fixture, int32_t childIndex);

    dynamic_array<EffectorContact> m_Contacts;

private:
    static EffectorContact MakeContact(bool processingFixtureB, Collider2D* effectorCollider, Collider2D* otherCollider,
                                       b2Contact* contact);

    bool m_UseColliderMask = true;
    uint32_t m_ColliderMask = 0xFFFFFFFFu;
};

void RegisterClass_Effector2D();
