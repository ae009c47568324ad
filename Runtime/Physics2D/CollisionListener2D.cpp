#include "Runtime/Physics2D/CollisionListener2D.h"
#include "External/Box2D/Box2D/Dynamics/Contacts/b2Contact.h"
#include "External/Box2D/Box2D/Dynamics/b2Body.h"
#include "External/Box2D/Box2D/Dynamics/b2Fixture.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Effector2D.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Profiler/Profiler.h"

namespace
{
    ProfilerInformation gContactBeginMarker2D("Physics2D.ContactBeginAcquire", kGroupPhysics);
    ProfilerInformation gContactEndMarker2D("Physics2D.ContactEndAcquire", kGroupPhysics);
    ProfilerInformation gContactPreSolveMarker2D("Physics2D.ContactPreSolveAcquire", kGroupPhysics);
    ProfilerInformation gContactReportingMarker2D("Physics2D.ContactReporting", kGroupPhysics);
    ProfilerInformation gContactTriggersMarker2D("Physics2D.ContactReportTriggers", kGroupPhysics);
    ProfilerInformation gContactCollisionsMarker2D("Physics2D.ContactReportCollisions", kGroupPhysics);

    const size_t kCollisionTableInitialBuckets = 32;

    Collider2D* FixtureCollider2D(b2Fixture* fixture)
    {
        return static_cast<Collider2D*>(fixture->GetUserData());
    }

    bool IsReportedTouching(const Collision2D& record)
    {
        return record.m_ContactEnabled &&
               (record.m_ContactMode == Collision2D::kContactModeEnter || record.m_ContactMode == Collision2D::kContactModeStay);
    }

    bool IsColliderLive2D(const Collider2D* collider)
    {
        const Norvo::GameObject* gameObject = collider != nullptr ? collider->GetGameObjectPtr() : nullptr;
        return gameObject != nullptr && gameObject->IsActive() && collider->GetEnabled();
    }

    bool IsAwakeRigidbody2D(const Rigidbody2D* body)
    {
        return body != nullptr && !body->IsSleeping();
    }

    template<class T>
    T* ResolveReportObject2D(int instanceID)
    {
        return instanceID != 0 ? static_cast<T*>(Object::IDToPointer(instanceID)) : nullptr;
    }

    int InstanceIDOf2D(const Object* object)
    {
        return object != nullptr ? object->GetInstanceID() : 0;
    }

    const MessageIdentifier& ReportMessage2D(int32_t mode, bool trigger)
    {
        if (mode == Collision2D::kContactModeEnter)
            return trigger ? kTriggerEnter2D : kCollisionEnter2D;
        if (mode == Collision2D::kContactModeExit)
            return trigger ? kTriggerExit2D : kCollisionExit2D;
        return trigger ? kTriggerStay2D : kCollisionStay2D;
    }

    bool SameGameObject2D(const Norvo::Component* a, const Norvo::Component* b)
    {
        return a != nullptr && b != nullptr && a->GetGameObjectPtr() == b->GetGameObjectPtr();
    }
}

CollisionListener2D::CollisionListener2D() : m_Collisions(kCollisionTableInitialBuckets), m_ReportList(kMemDynamicArray)
{
}

CollisionListener2D::~CollisionListener2D() = default;

void CollisionListener2D::BeginContact(b2Contact* contact)
{
    PROFILER_AUTO(gContactBeginMarker2D);
    Effector2D::BeginContact(contact);
    Collider2D* a = FixtureCollider2D(contact->GetFixtureA());
    Collider2D* b = FixtureCollider2D(contact->GetFixtureB());
    const ColliderPair2D key = MakeColliderPair2D(a, b);
    if (key.first == nullptr)
        return;

    bool preserve = false;
    CollisionTable::iterator found = m_Collisions.find(key);
    if (found != m_Collisions.end())
    {
        Collision2D& existing = found->second;
        existing.m_ContactEnabled = contact->IsEnabled();
        if (existing.m_ContactMode == Collision2D::kContactModeEnter || existing.m_ContactMode == Collision2D::kContactModeStay)
        {
            ++existing.m_TouchingCount;
            return;
        }
        preserve = existing.m_ContactMode == Collision2D::kContactModePreserve;
    }
    else
        found = m_Collisions.emplace(key, Collision2D()).first;

    Collision2D& record = found->second;
    if (!preserve)
        record.m_EnterReported = false;
    record.m_ContactEnabled = contact->IsEnabled();
    record.m_TouchingCount = 1;
    record.m_RigidbodyA = a->GetAttachedRigidbody(false);
    record.m_RigidbodyB = b->GetAttachedRigidbody(false);
    record.m_ColliderA = a;
    record.m_ColliderB = b;
    record.m_ReportFlipped = false;
    record.m_ContactMode = preserve ? Collision2D::kContactModeStay : Collision2D::kContactModeEnter;
    record.m_IsTriggerContact = contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor();
    record.m_PointCount = 0;
    record.m_RelativeVelocity = Vector2f(0.0f, 0.0f);
}

void CollisionListener2D::EndContact(b2Contact* contact)
{
    PROFILER_AUTO(gContactEndMarker2D);
    Effector2D::EndContact(contact);
    contact->m_flags &= ~uint32(b2Contact::e_keepDisabledFlag);
    contact->SetEnabled(true);

    // The record is gone when a collider was deactivated while its
    // contacts lived on.
    CollisionTable::iterator found =
        m_Collisions.find(MakeColliderPair2D(FixtureCollider2D(contact->GetFixtureA()), FixtureCollider2D(contact->GetFixtureB())));
    if (found == m_Collisions.end())
        return;
    Collision2D& record = found->second;
    if (record.m_TouchingCount == 0)
        return;
    if (--record.m_TouchingCount != 0)
        return;
    if (IsColliderLive2D(record.m_ColliderA) && IsColliderLive2D(record.m_ColliderB))
    {
        if (record.m_ContactMode != Collision2D::kContactModeNone && record.m_ContactMode != Collision2D::kContactModePreserve)
            record.m_ContactMode = record.m_EnterReported ? Collision2D::kContactModeExit : Collision2D::kContactModeEnterExit;
    }
    else
        record.m_ContactMode = Collision2D::kContactModeNone;
}

void CollisionListener2D::PreSolve(b2Contact* contact, const b2Manifold*)
{
    PROFILER_AUTO(gContactPreSolveMarker2D);
    if ((contact->m_flags & b2Contact::e_keepDisabledFlag) != 0)
        contact->SetEnabled(false);
    else
        Effector2D::PreSolveContact(contact);

    CollisionTable::iterator found =
        m_Collisions.find(MakeColliderPair2D(FixtureCollider2D(contact->GetFixtureA()), FixtureCollider2D(contact->GetFixtureB())));
    if (found == m_Collisions.end())
        return;
    Collision2D& record = found->second;
    record.m_ContactEnabled = contact->IsEnabled();
    if (record.m_ContactMode != Collision2D::kContactModeEnter && record.m_ContactMode != Collision2D::kContactModeStay &&
        record.m_ContactMode != Collision2D::kContactModePreserve)
        return;

    record.m_PointCount = uint32_t(contact->GetManifold()->pointCount);
    contact->GetWorldManifold(&record.m_WorldManifold);
    const b2Body* bodyA = contact->GetFixtureA()->GetBody();
    const b2Body* bodyB = contact->GetFixtureB()->GetBody();
    const b2Vec2 point = record.m_WorldManifold.points[0];
    const b2Vec2 velocityA = bodyA->GetLinearVelocityFromWorldPoint(point);
    const b2Vec2 velocityB = bodyB->GetLinearVelocityFromWorldPoint(point);
    record.m_RelativeVelocity = Vector2f(velocityB.x - velocityA.x, velocityB.y - velocityA.y);
}

void CollisionListener2D::AppendReport(const Collision2D& collision, int32_t mode)
{
    m_ReportList.emplace_back();
    ReportEntry& entry = m_ReportList.back();
    entry.collision = collision;
    entry.collision.m_ContactMode = mode;
    entry.reportedMode = mode;
    entry.rigidbodyAID = InstanceIDOf2D(collision.m_RigidbodyA);
    entry.rigidbodyBID = InstanceIDOf2D(collision.m_RigidbodyB);
    entry.colliderAID = InstanceIDOf2D(collision.m_ColliderA);
    entry.colliderBID = InstanceIDOf2D(collision.m_ColliderB);
}

void CollisionListener2D::ReportCollisions()
{
    PROFILER_AUTO(gContactReportingMarker2D);
    for (CollisionTable::iterator it = m_Collisions.begin(); it != m_Collisions.end();)
    {
        Collision2D& record = it->second;
        switch (record.m_ContactMode)
        {
            case Collision2D::kContactModeEnterExit:
                AppendReport(record, Collision2D::kContactModeEnter);
                [[fallthrough]];
            case Collision2D::kContactModePreserve:
            case Collision2D::kContactModeExit:
                AppendReport(record, Collision2D::kContactModeExit);
                it = m_Collisions.erase(it);
                continue;
            case Collision2D::kContactModeNone:
                it = m_Collisions.erase(it);
                continue;
            default:
                record.m_EnterReported = true;
                if (record.m_ContactMode == Collision2D::kContactModeEnter)
                    AppendReport(record, Collision2D::kContactModeEnter);
                else if (record.m_ContactMode == Collision2D::kContactModeStay &&
                         (IsAwakeRigidbody2D(record.m_RigidbodyA) || IsAwakeRigidbody2D(record.m_RigidbodyB)))
                    AppendReport(record, Collision2D::kContactModeStay);
                record.m_ContactMode = Collision2D::kContactModeStay;
                ++it;
                break;
        }
    }

    // Handlers may change modes of the list's entries but never its length.
    for (size_t i = 0; i < m_ReportList.size(); ++i)
    {
        ReportEntry& entry = m_ReportList[i];
        PROFILER_AUTO(entry.collision.m_IsTriggerContact ? gContactTriggersMarker2D : gContactCollisionsMarker2D);
        SendReport(entry);
    }
    // The buffer is kept: the next step reports about as many contacts.
    m_ReportList.clear();
}

void CollisionListener2D::SendReport(ReportEntry& entry)
{
    Collision2D& collision = entry.collision;
    // A handler earlier in the pass disabled, deactivated or destroyed a
    // collider of the pair: it ended without a word, as its record does.
    for (int colliderID : {entry.colliderAID, entry.colliderBID})
        if (!IsColliderLive2D(ResolveReportObject2D<Collider2D>(colliderID)))
            return;
    const bool trigger = collision.m_IsTriggerContact;
    const MessageIdentifier& message = ReportMessage2D(entry.reportedMode, trigger);
    const Physics2DSettings* settings = GetPhysics2DSettingsPtr();
    const bool changeStops = settings != nullptr && settings->GetChangeStopsCallbacks();

    for (int turn = 0; turn < 4; ++turn)
    {
        // A handler of an earlier turn may have destroyed any participant.
        collision.m_RigidbodyA = ResolveReportObject2D<Rigidbody2D>(entry.rigidbodyAID);
        collision.m_RigidbodyB = ResolveReportObject2D<Rigidbody2D>(entry.rigidbodyBID);
        collision.m_ColliderA = ResolveReportObject2D<Collider2D>(entry.colliderAID);
        collision.m_ColliderB = ResolveReportObject2D<Collider2D>(entry.colliderBID);

        Norvo::Component* recipient = nullptr;
        Collider2D* other = nullptr;
        switch (turn)
        {
            case 0:
                collision.m_ReportFlipped = true;
                recipient = collision.m_RigidbodyA;
                other = collision.m_ColliderB;
                break;
            case 1:
                if (!(collision.m_RigidbodyA != nullptr && SameGameObject2D(collision.m_RigidbodyA, collision.m_ColliderA)))
                    recipient = collision.m_ColliderA;
                other = collision.m_ColliderB;
                break;
            case 2:
                collision.m_ReportFlipped = false;
                recipient = collision.m_RigidbodyB;
                other = collision.m_ColliderA;
                break;
            default:
                if (!(collision.m_RigidbodyB != nullptr && SameGameObject2D(collision.m_RigidbodyB, collision.m_ColliderB)))
                    recipient = collision.m_ColliderB;
                other = collision.m_ColliderA;
                break;
        }

        // Script messages reach active objects only.
        if (recipient != nullptr && recipient->GetGameObjectPtr() != nullptr &&
            recipient->GetGameObjectPtr()->IsActive())
        {
            MessageData data;
            if (!trigger)
            {
                data.SetData(&collision, kMessageParamCollision2D);
                recipient->SendMessageAny(message, data);
            }
            else if (other != nullptr)
            {
                data.SetData(static_cast<Object*>(other), Collider2D::kClassID);
                recipient->SendMessageAny(message, data);
            }
        }

        if (turn < 3 && changeStops &&
            (collision.m_ContactMode == Collision2D::kContactModeNone || collision.m_ContactMode == Collision2D::kContactModePreserve))
            break;
    }
}

void CollisionListener2D::SetColliderCollisions(Collider2D* collider, Collision2D::ContactMode mode)
{
    for (CollisionTable::iterator it = m_Collisions.begin(); it != m_Collisions.end(); ++it)
    {
        if ((it->first.first == collider || it->first.second == collider) && it->second.m_ContactMode != Collision2D::kContactModeNone)
            it->second.m_ContactMode = mode;
    }
    for (ReportEntry& entry : m_ReportList)
    {
        if (entry.collision.m_ColliderA == collider || entry.collision.m_ColliderB == collider)
            entry.collision.m_ContactMode = Collision2D::kContactModeNone;
    }
}

void CollisionListener2D::DestroyColliderCollisions(Collider2D* collider)
{
    for (CollisionTable::iterator it = m_Collisions.begin(); it != m_Collisions.end();)
    {
        if (it->first.first == collider || it->first.second == collider)
            it = m_Collisions.erase(it);
        else
            ++it;
    }
    for (ReportEntry& entry : m_ReportList)
    {
        if (entry.collision.m_ColliderA == collider || entry.collision.m_ColliderB == collider)
            entry.collision.m_ContactMode = Collision2D::kContactModeNone;
    }
}

void CollisionListener2D::DestroyRigidbodyCollisions(Rigidbody2D* body)
{
    for (CollisionTable::iterator it = m_Collisions.begin(); it != m_Collisions.end();)
    {
        if (it->second.m_RigidbodyA == body || it->second.m_RigidbodyB == body)
            it = m_Collisions.erase(it);
        else
            ++it;
    }
    for (ReportEntry& entry : m_ReportList)
    {
        if (entry.collision.m_RigidbodyA == body || entry.collision.m_RigidbodyB == body)
            entry.collision.m_ContactMode = Collision2D::kContactModeNone;
    }
}

bool CollisionListener2D::IsTouching(Collider2D* a, Collider2D* b) const
{
    if (a == b)
        return false;
    CollisionTable::const_iterator found = m_Collisions.find(MakeColliderPair2D(a, b));
    return found != m_Collisions.end() && IsReportedTouching(found->second);
}

bool CollisionListener2D::IsTouchingLayers(Collider2D* collider, int layerMask) const
{
    for (const CollisionTable::value_type& entry : m_Collisions)
    {
        if (!IsReportedTouching(entry.second))
            continue;
        const Collider2D* other = nullptr;
        if (entry.first.first == collider)
            other = entry.first.second;
        else if (entry.first.second == collider)
            other = entry.first.first;
        const Norvo::GameObject* gameObject = other != nullptr ? other->GetGameObjectPtr() : nullptr;
        if (gameObject != nullptr && gameObject->GetLayer() < 32 && (uint32_t(layerMask) & (1u << gameObject->GetLayer())) != 0)
            return true;
    }
    return false;
}
