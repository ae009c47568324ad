/*
 * Routes Box2D contact events to the effectors attached to the colliders on both sides and
 * decides, through a layer mask per effector, which colliders may touch. A begin event becomes a
 * record seen from the effector's side, stored if the effector wants per-step updates, and handed
 * to its callback if it is enabled. Pre-solve builds a fresh record, and the end event removes the
 * stored one. Records hold raw body, fixture and contact pointers, so they must go before Box2D
 * frees what they point to. Mask changes refilter the effector's colliders and wake the recorded
 * targets.
 */
#include "Runtime/Physics2D/Effector2D.h"
#include "External/Box2D/Box2D/Dynamics/Contacts/b2Contact.h"
#include "External/Box2D/Box2D/Dynamics/b2Body.h"
#include "External/Box2D/Box2D/Dynamics/b2Fixture.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Camera/StoredCullingMask.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include <algorithm>

namespace
{
    const int kEffector2DAwakeAnimated = 16;

    Collider2D* FixtureCollider(b2Fixture* fixture)
    {
        // User data must have been stored as a Collider2D pointer, because the cast from void*
        // checks nothing.
        return fixture != nullptr ? static_cast<Collider2D*>(fixture->GetUserData()) : nullptr;
    }

    // The effector that serves the collider's contacts, when it is used by one.
    Effector2D* ServingEffector(const Collider2D* collider)
    {
        return collider != nullptr && collider->GetUsedByEffector() ? collider->GetAttachedEffector() : nullptr;
    }

    bool IsStaticAttachedBody(const Collider2D& collider)
    {
        const b2Body* body = collider.GetAttachedBody();
        return body != nullptr && body->GetType() == b2_staticBody;
    }

    uint32_t LayerBit(const Collider2D& collider)
    {
        const Norvo::GameObject* gameObject = collider.GetGameObjectPtr();
        // Masking with 31 keeps the shift within 32 bits; layer 9 gives 0x200, and a collider with
        // no game object counts as layer 0.
        return 1u << (gameObject != nullptr ? (gameObject->GetLayer() & 31u) : 0u);
    }
}

template<class TransferFunction>
void Effector2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_UseColliderMask, "m_UseColliderMask");
    transfer.Align();
    StoredCullingMask colliderMask{m_ColliderMask};
    transfer.Transfer(colliderMask, "m_ColliderMask");
}

IMPLEMENT_OBJECT_SERIALIZE(Effector2D)

Effector2D::Effector2D(MemLabelId label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_EffectorUpdateNode(this), m_Contacts(kMemPhysics2D)
{
}

Effector2D::~Effector2D() { m_Contacts.clear_and_free(); }

void Effector2D::RegisterClass()
{
    // The base has to be registered first, as this class is registered under its ID. The class is
    // abstract, hence a factory that produces nothing.
    if (Object::ClassIDToRTTI(Super::kClassID) == nullptr)
        Super::RegisterClass();
    Object::RegisterClass(kClassID, Super::kClassID, GetClassStringStatic(), int(sizeof(Effector2D)), &ProduceNothing, true, false);
}

void Effector2D::Reset()
{
    Super::Reset();
    m_UseColliderMask = true;
    m_ColliderMask = 0xFFFFFFFFu;
}

void Effector2D::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if (mode == kAwakeDefault || (mode & (kAwakeCreatedByCode | kEffector2DAwakeAnimated)) != 0)
        RecalculateContacts();
}

void Effector2D::AddToManager()
{
    if (!UseContactUpdate())
        return;
    if (Physics2DManager* manager = GetPhysicsManager2D())
        manager->AddEffectorUpdates(this);
}

void Effector2D::RemoveFromManager()
{
    // UseContactUpdate has to answer as it did in AddToManager, otherwise the node would stay
    // linked here. Without a manager the node unlinks itself.
    if (!UseContactUpdate())
        return;
    if (Physics2DManager* manager = GetPhysicsManager2D())
        manager->RemoveEffectorUpdates(this);
    else
        m_EffectorUpdateNode.RemoveFromList();
}

void Effector2D::MainThreadCleanup() { m_EffectorUpdateNode.RemoveFromList(); }

void Effector2D::SetUseColliderMask(bool use)
{
    m_UseColliderMask = use;
    RecalculateContacts();
}

void Effector2D::SetColliderMask(int mask)
{
    // A mask of -1 becomes 0xFFFFFFFF, which is every layer. It is stored before the refiltering,
    // since the filter reads it.
    m_ColliderMask = uint32_t(mask);
    RecalculateContacts();
}

void Effector2D::RecalculateContacts()
{
    if (!GetEnabled())
        return;
    Norvo::GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    dynamic_array<Collider2D*> colliders(kMemTempAlloc);
    for (int i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        Norvo::Component* component = gameObject->GetComponentPtrAtIndex(i);
        if (component != nullptr && component->IsDerivedFrom(Collider2D::kClassID))
            colliders.push_back(static_cast<Collider2D*>(component));
    }
    if (colliders.empty())
        return;
    for (Collider2D* collider : colliders)
        if (collider->GetEnabled() && collider->GetUsedByEffector() && collider->GetShapeCount() > 0)
            collider->RecalculateContacts();
    WakeAllContacts();
}

void Effector2D::WakeAllContacts()
{
    // No null test is needed: MakeContact falls back to the target fixture's body.
    for (EffectorContact& record : m_Contacts)
        record.targetBody->Wake();
}

void Effector2D::RemoveContact(const b2Contact* contact)
{
    for (size_t i = 0; i < m_Contacts.size(); ++i)
    {
        if (m_Contacts[i].contact == contact)
        {
            m_Contacts.erase(m_Contacts.begin() + i);
            // Stops after one record: if both colliders share an effector, BeginContact stores
            // two, and EndContact calls here twice to remove them.
            return;
        }
    }
}

void Effector2D::RemoveColliderContacts(const Collider2D* collider)
{
    // Survivors move forward in order and the tail is cut off. Records that have the collider as
    // their target stay.
    EffectorContact* kept = std::remove_if(m_Contacts.begin(), m_Contacts.end(), [collider](const EffectorContact& record) {
        return record.effectorCollider == collider;
    });
    m_Contacts.resize_uninitialized(size_t(kept - m_Contacts.begin()));
}

// Builds the effector's view of a contact. processingFixtureB says that the effector's collider
// owns fixture B, so fixtures and child indices are swapped together. effectorCollider must not be
// null, while otherCollider may be.
Effector2D::EffectorContact Effector2D::MakeContact(bool processingFixtureB, Collider2D* effectorCollider,
                                                    Collider2D* otherCollider, b2Contact* contact)
{
    EffectorContact record;
    record.effectorBody = effectorCollider->GetAttachedBody();
    record.effectorCollider = effectorCollider;
    record.targetBody = otherCollider != nullptr ? otherCollider->GetAttachedBody() : nullptr;
    record.targetCollider = otherCollider;
    if (processingFixtureB)
    {
        record.effectorFixture = contact->GetFixtureB();
        record.effectorChildIndex = contact->GetChildIndexB();
        record.targetFixture = contact->GetFixtureA();
        record.targetChildIndex = contact->GetChildIndexA();
    }
    else
    {
        record.effectorFixture = contact->GetFixtureA();
        record.effectorChildIndex = contact->GetChildIndexA();
        record.targetFixture = contact->GetFixtureB();
        record.targetChildIndex = contact->GetChildIndexB();
    }
    // A fixture always has a body; the collider's first fixture may be gone
    // mid-rebuild, the contact's own fixtures never are.
    if (record.effectorBody == nullptr)
        record.effectorBody = record.effectorFixture->GetBody();
    if (record.targetBody == nullptr)
        record.targetBody = record.targetFixture->GetBody();
    record.contact = contact;
    record.effectorIsFixtureA = !processingFixtureB;
    return record;
}

void Effector2D::ProcessBeginContact(bool processingFixtureB, Collider2D* effectorCollider, Collider2D* otherCollider,
                                     b2Contact* contact)
{
    Effector2D* effector = ServingEffector(effectorCollider);
    if (effector == nullptr)
        return;
    EffectorContact record = MakeContact(processingFixtureB, effectorCollider, otherCollider, contact);
    // Recorded even while the effector is disabled: Box2D reports the begin once, so a later
    // enable could not recover contacts skipped here. The callback gets a local copy, and its
    // changes do not reach the stored record.
    if (effector->UseContactUpdate())
        effector->m_Contacts.push_back(record);
    if (effector->GetEnabled())
        effector->BeginContactCallback(record);
}

void Effector2D::ProcessPreSolveContact(bool processingFixtureB, Collider2D* effectorCollider, Collider2D* otherCollider,
                                        b2Contact* contact)
{
    Effector2D* effector = ServingEffector(effectorCollider);
    if (effector == nullptr || !effector->GetEnabled())
        return;
    EffectorContact record = MakeContact(processingFixtureB, effectorCollider, otherCollider, contact);
    effector->PreSolveContactCallback(record);
}

void Effector2D::ProcessEndContact(Collider2D* collider, b2Contact* contact)
{
    // The used-by-effector flag may have changed since the begin: the
    // attached effector alone decides.
    if (collider != nullptr)
        if (Effector2D* effector = collider->GetAttachedEffector())
            effector->RemoveContact(contact);
}

void Effector2D::BeginContact(b2Contact* contact)
{
    Collider2D* a = FixtureCollider(contact->GetFixtureA());
    Collider2D* b = FixtureCollider(contact->GetFixtureB());
    // Each collider takes a turn as the effector side, so a contact between two effector colliders
    // is handled twice, with opposite effectorIsFixtureA.
    ProcessBeginContact(false, a, b, contact);
    ProcessBeginContact(true, b, a, contact);
}

void Effector2D::PreSolveContact(b2Contact* contact)
{
    Collider2D* a = FixtureCollider(contact->GetFixtureA());
    Collider2D* b = FixtureCollider(contact->GetFixtureB());
    ProcessPreSolveContact(false, a, b, contact);
    ProcessPreSolveContact(true, b, a, contact);
}

void Effector2D::EndContact(b2Contact* contact)
{
    // Both sides must drop their pointers now, whether or not the effector is enabled. Removing a
    // contact that was not recorded does nothing.
    ProcessEndContact(FixtureCollider(contact->GetFixtureA()), contact);
    ProcessEndContact(FixtureCollider(contact->GetFixtureB()), contact);
}

bool Effector2D::UsesColliderMask(const Effector2D* effector)
{
    return effector != nullptr && effector->GetUseColliderMask();
}

// Needs both colliders non-null, which CheckEffectorColliderMask ensures. A collider flagged for
// an effector but attached to none is refused. With mask 0xFFFFFDFF and layer 9, mask & 0x200 is 0
// and the pair is refused; a static body is refused even when its bit is set.
bool Effector2D::ProcessCheckEffectorColliderMask(Collider2D* effectorCollider, Collider2D* otherCollider)
{
    const Effector2D* effector = effectorCollider->GetAttachedEffector();
    if (effector == nullptr || effector->IgnoreContacts())
        return false;
    if ((effector->m_ColliderMask & LayerBit(*otherCollider)) == 0)
        return false;
    return !IsStaticAttachedBody(*otherCollider);
}

bool Effector2D::CheckEffectorColliderMask(Collider2D* a, Collider2D* b)
{
    if (a == nullptr || b == nullptr || !a->GetEnabled() || !b->GetEnabled())
        return false;
    // Either side can veto; a collider not used by an effector has no say, so two such colliders
    // pass.
    if (a->GetUsedByEffector() && !ProcessCheckEffectorColliderMask(a, b))
        return false;
    if (b->GetUsedByEffector() && !ProcessCheckEffectorColliderMask(b, a))
        return false;
    return true;
}

// Dividing by 1 + drag * dt keeps the factor between 0 and 1, so even strong drag slows a body
// without reversing it. With drag 2 and a step of 0.02, a speed of 10 becomes 10 / 1.04, about
// 9.6. Zero or negative drag leaves the velocity alone.
void Effector2D::ApplyDrag(b2Body& body, float drag, float angularDrag, float fixedTimeStep)
{
    if (body.GetType() == b2_staticBody)
        return;
    // SetLinearVelocity and SetAngularVelocity wake a body that still moves.
    if (drag > 0.0F)
        body.SetLinearVelocity((1.0F / (drag * fixedTimeStep + 1.0F)) * body.GetLinearVelocity());
    if (angularDrag > 0.0F && !body.IsFixedRotation())
        body.SetAngularVelocity(body.GetAngularVelocity() * (1.0F / (angularDrag * fixedTimeStep + 1.0F)));
}

// The box is aligned to the world axes and computed from the current transform. Its middle need
// not be the centroid: for a triangle at (0, 0), (4, 0), (0, 4) it is about (2, 2). childIndex
// must be valid for the shape.
b2Vec2 Effector2D::ShapeCentre(const b2Fixture& fixture, int32_t childIndex)
{
    b2AABB box;
    fixture.GetShape()->ComputeAABB(&box, fixture.GetBody()->GetTransform(), childIndex);
    return 0.5F * (box.lowerBound + box.upperBound);
}

NORVO_DEFINE_CLASS_REGISTRATION(Effector2D)
