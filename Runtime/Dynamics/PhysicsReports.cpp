/*
 * Collects trigger, contact and joint-break reports from the physics SDK and turns them into
 * script messages later. The Record methods only store, and the Process methods take the stored
 * records and send, because a handler may disable, move or destroy what the next record names.
 * Trigger pairs that have entered are kept by their two shape IDs: m_StayMap holds those that get
 * a message on every stay pass, m_EnterCache those remembered without one. These maps also give
 * the colliders of a pair whose shape has been released. Colliders are reached through an access
 * table, which has to be installed before contacts are recorded or messages sent.
 */
#include "Runtime/Dynamics/PhysicsReports.h"
#include "Platform/PhysicsSdk/PhysicsSdk.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Dynamics/ColliderPhysicsTypes.h"
#include "Runtime/Dynamics/Joint.h"
#include "Runtime/Dynamics/PhysicsFilter.h"
#include "Runtime/Profiler/Profiler.h"
#include <algorithm>

namespace
{
    // Held but not owned, so the table has to outlive its use here. The Report helpers follow it
    // without a check; ViewCollisionFromSide is the one place that allows for null.
    const PhysicsReportColliderAccess* gPhysicsReportColliderAccess = nullptr;
    // Tells the receiver what type the message argument has. It fits because SendTriggerEvent
    // passes a collider's component as the argument each time, even when the receiver is a body.
    const int kColliderClassID = 56;

    ProfilerInformation gPhysicsTriggerEnterExitsMarker("Physics.TriggerEnterExits", kGroupPhysics, false);
    ProfilerInformation gPhysicsTriggerStaysMarker("Physics.TriggerStays", kGroupPhysics, false);
    ProfilerInformation gPhysicsContactsMarker("Physics.Contacts", kGroupPhysics, false);
    ProfilerInformation gPhysicsJointBreaksMarker("Physics.JointBreaks", kGroupPhysics, false);

    Norvo::Component& ReportComponent(Collider& collider) { return *gPhysicsReportColliderAccess->component(collider); }
    uint64_t ReportShapeID(const Collider& collider)
    {
        physicssdk::Shape* shape = gPhysicsReportColliderAccess->shape(collider);
        // Zero stands for a collider without a shape. The passes below take it to mean that the
        // pair is no longer live.
        return shape != nullptr ? shape->getId() : 0;
    }
    Norvo::Component* ReportBody(const Collider& collider) { return gPhysicsReportColliderAccess->rigidbody(collider); }
    bool ReportIsTrigger(const Collider& collider) { return gPhysicsReportColliderAccess->isTrigger(collider); }

    // The body the collider is attached to, or the collider itself.
    Norvo::Component& ReportBodyOrCollider(Collider& collider)
    {
        Norvo::Component* body = ReportBody(collider);
        return body != nullptr ? *body : ReportComponent(collider);
    }

    // Script messages reach active objects only: a handler earlier in the
    // pass may have put the receiver away (a pooled object) or its body's.
    void SendToActive(Norvo::Component* receiver, const MessageIdentifier& message, MessageData& data)
    {
        // A null receiver is allowed and gets nothing, as does a component without a game object.
        Norvo::GameObject* gameObject = receiver != nullptr ? receiver->GetGameObjectPtr() : nullptr;
        if (gameObject != nullptr && gameObject->IsActive())
            receiver->SendMessageAny(message, data);
    }

    void SendReportMessage(Norvo::Component& target, const MessageIdentifier& message, Norvo::Component& argument)
    {
        MessageData data;
        data.SetData(static_cast<Object*>(&argument), kColliderClassID);
        SendToActive(&target, message, data);
    }

    // Sends up to four messages for one event. Take a trigger on a child of body A and a plain
    // collider on a child of body B: the trigger's object, then B, then A are told, each with the
    // collider from the opposite side. B's child hears nothing itself unless its collider is a
    // trigger too.
    void SendTriggerEvent(Collider& trigger, Collider& other, const MessageIdentifier& message)
    {
        Norvo::Component& triggerComponent = ReportComponent(trigger);
        Norvo::Component& otherComponent = ReportComponent(other);
        SendReportMessage(triggerComponent, message, otherComponent);
        Norvo::Component& otherTarget = ReportBodyOrCollider(other);
        SendReportMessage(otherTarget, message, triggerComponent);
        // The collider's own object is told as well only if it is a trigger and its body sits on
        // another object. Without the object comparison, one object would get the message twice.
        if (ReportBody(other) != nullptr && otherTarget.GetGameObjectPtr() != otherComponent.GetGameObjectPtr() &&
            ReportIsTrigger(other))
            SendReportMessage(otherComponent, message, triggerComponent);
        Norvo::Component* triggerBody = ReportBody(trigger);
        // The same comparison for the trigger's side: a body on the trigger's own object was
        // already reached by the first message.
        if (triggerBody != nullptr && triggerBody->GetGameObjectPtr() != triggerComponent.GetGameObjectPtr())
            SendReportMessage(*triggerBody, message, otherComponent);
    }

    bool HasStayReceiver(Norvo::Component& component)
    {
        Norvo::GameObject* gameObject = component.GetGameObjectPtr();
        return gameObject != nullptr && (gameObject->GetSupportedMessages() & Norvo::kSupportsTriggerStay) != 0;
    }

    Collider* ShapeCollider(const physicssdk::Shape* shape)
    {
        return shape != nullptr ? FilterDataCollider(shape->getSimulationFilterData()) : nullptr;
    }

    // A handler earlier in the pass may have disabled or deactivated either
    // collider, which releases its shape: the pair no longer touches, as the
    // trigger pass finds.
    bool ShapesStillLive(const Collision& collision)
    {
        // A null collider is passed over and does not end the pair, so the side that is known can
        // still get its message.
        for (const Collider* collider : {collision.collider0, collision.collider1})
            if (collider != nullptr && ReportShapeID(*collider) == 0)
                return false;
        return true;
    }
}

void SetPhysicsReportColliderAccess(const PhysicsReportColliderAccess* access)
{
    gPhysicsReportColliderAccess = access;
}

const PhysicsReportColliderAccess* GetPhysicsReportColliderAccess()
{
    return gPhysicsReportColliderAccess;
}

void PhysicsReports::RecordTriggers(const physicssdk::TriggerPair* pairs, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        const physicssdk::TriggerPair& pair = pairs[i];
        RecordedTrigger record{pair.status, nullptr, nullptr};
        if ((pair.flags & (physicssdk::kTriggerPairRemovedTrigger | physicssdk::kTriggerPairRemovedOther)) != 0)
        {
            // A released shape may not be followed: only its ID names it.
            const TriggerKey key(pair.triggerShapeId, pair.otherShapeId);
            // Both maps are searched even after a find, because AddToTriggerStayStatesIfRequired
            // leaves a pair in both. An entry left behind would keep pointers to colliders that
            // may soon be gone.
            bool found = false;
            for (TriggerMap* map : {&m_StayMap, &m_EnterCache})
            {
                TriggerMap::iterator entry = map->find(key);
                if (entry == map->end())
                    continue;
                record.trigger = entry->second.first;
                record.other = entry->second.second;
                map->erase(entry);
                found = true;
            }
            // A pair in neither map either had no enter processed or has been taken out since, so
            // there is nobody to name and the report is dropped.
            if (!found)
                continue;
        }
        else
        {
            record.trigger = ShapeCollider(pair.triggerShape);
            record.other = ShapeCollider(pair.otherShape);
        }
        // Only pairs with both colliders known are stored. The trigger passes and Involves
        // dereference them without a check and rely on this.
        if (record.trigger != nullptr && record.other != nullptr)
            m_Triggers.push_back(record);
    }
}

void PhysicsReports::RecordContacts(const physicssdk::ContactPairHeader& header, const physicssdk::ContactPair* pairs,
                                    uint32_t count)
{
    // When either actor has been removed, the whole report is dropped before any shape in it is
    // followed.
    if ((header.flags & (physicssdk::kContactHeaderRemovedActor0 | physicssdk::kContactHeaderRemovedActor1)) != 0)
        return;
    // Before the solver: after it, a pair that met has mostly stopped.
    const Vector3f relativeVelocity = FromSdk(header.preSolverVelocities[0]) - FromSdk(header.preSolverVelocities[1]);
    // All pairs under one header share this velocity, body 0's minus body 1's.
    for (uint32_t i = 0; i < count; ++i)
    {
        const physicssdk::ContactPair& pair = pairs[i];
        // A released shape rules out only its own pair; the others under the header are still
        // recorded.
        if ((pair.flags & (physicssdk::kContactPairRemovedShape0 | physicssdk::kContactPairRemovedShape1)) != 0)
            continue;
        Collision collision;
        collision.events = pair.events;
        collision.collider0 = ShapeCollider(pair.shapes[0]);
        collision.collider1 = ShapeCollider(pair.shapes[1]);
        // Null when the collider has no body. ProcessContacts then sends to the collider's own
        // component.
        collision.rigidbody0 = collision.collider0 != nullptr ? ReportBody(*collision.collider0) : nullptr;
        collision.rigidbody1 = collision.collider1 != nullptr ? ReportBody(*collision.collider1) : nullptr;
        collision.relativeVelocity = relativeVelocity;
        physicssdk::ContactPairPoint points[kMaxContactPointsPerPair];
        // Points beyond the buffer's size are not taken, so the impulse below is the sum over the
        // extracted points only.
        const uint32_t pointCount = pair.extractContacts(points, kMaxContactPointsPerPair);
        const bool hasImpulses = (pair.flags & physicssdk::kContactPairHasImpulses) != 0;
        for (uint32_t p = 0; p < pointCount; ++p)
        {
            ContactPoint point;
            point.collider0 = collision.collider0;
            point.collider1 = collision.collider1;
            point.point = FromSdk(points[p].position);
            point.normal = FromSdk(points[p].normal);
            collision.contacts.push_back(point);
            // Without the flag the points' impulse values are not read, and the collision keeps
            // its initial impulse.
            if (hasImpulses)
                collision.impulse += FromSdk(points[p].impulse);
        }
        m_Collisions.push_back(std::move(collision));
    }
}

void PhysicsReports::ProcessTriggerEnterExits()
{
    PROFILER_AUTO(gPhysicsTriggerEnterExitsMarker);
    std::vector<RecordedTrigger> triggers;
    // Taken out first, so that reports recorded while a handler runs go into the emptied member
    // and wait for the next pass, without disturbing this loop.
    triggers.swap(m_Triggers);
    for (const RecordedTrigger& record : triggers)
    {
        Collider& trigger = *record.trigger;
        Collider& other = *record.other;
        const uint64_t triggerShape = ReportShapeID(trigger);
        const uint64_t otherShape = ReportShapeID(other);
        // Covers colliders that lost their shape since the report, perhaps through a handler
        // earlier in this loop. A removed pair left the maps when it was recorded, so its exit
        // goes out only if both colliders have shapes again by now.
        if (triggerShape == 0 || otherShape == 0)
            continue;
        const TriggerKey key(triggerShape, otherShape);
        // The status is compared as one whole value, unlike the contact events below, which are
        // tested bit by bit.
        if (record.status == physicssdk::kEventTouchLost)
        {
            // The pair leaves both maps before the message goes out, so a handler already finds it
            // ended.
            m_StayMap.erase(key);
            m_EnterCache.erase(key);
            SendTriggerEvent(trigger, other, kExitTrigger);
        }
        else if (record.status == physicssdk::kEventTouchFound)
        {
            // Asks the objects of both colliders and of both bodies, the ones SendTriggerEvent can
            // reach. If none handles stay, the pair goes to the enter cache and costs nothing in
            // the stay pass.
            const bool wantsStay = HasStayReceiver(ReportComponent(trigger)) || HasStayReceiver(ReportComponent(other)) ||
                                   HasStayReceiver(ReportBodyOrCollider(other)) || HasStayReceiver(ReportBodyOrCollider(trigger));
            (wantsStay ? m_StayMap : m_EnterCache)[key] = TriggerColliders(&trigger, &other);
            // Sent after the pair is stored, so that a handler that disables a collider can have
            // the new entry removed again.
            SendTriggerEvent(trigger, other, kEnterTrigger);
        }
    }
}

void PhysicsReports::ProcessTriggerStays()
{
    PROFILER_AUTO(gPhysicsTriggerStaysMarker);
    // A handler may change the map: one that disables or deactivates a
    // collider takes that collider's pairs out of it, the next one among
    // them. Each pair is looked up again when its turn comes.
    std::vector<TriggerKey> keys;
    keys.reserve(m_StayMap.size());
    for (const TriggerMap::value_type& entry : m_StayMap)
        keys.push_back(entry.first);
    for (const TriggerKey& key : keys)
    {
        TriggerMap::iterator entry = m_StayMap.find(key);
        if (entry == m_StayMap.end())
            continue;
        Collider& trigger = *entry->second.first;
        Collider& other = *entry->second.second;
        // The IDs are read anew, as a collider may have been given another shape since it entered.
        // A pair stored as (7, 9) whose trigger now has shape 12 no longer matches and is dropped;
        // the new shape's pair is stored under its own key.
        const TriggerKey current(ReportShapeID(trigger), ReportShapeID(other));
        if (current.first == 0 || current.second == 0 || current != entry->first)
        {
            m_StayMap.erase(entry);
            continue;
        }
        SendTriggerEvent(trigger, other, kStayTrigger);
    }
}

void PhysicsReports::ProcessContacts()
{
    PROFILER_AUTO(gPhysicsContactsMarker);
    std::vector<Collision> collisions;
    // As with the triggers, collisions recorded while handlers run wait for the next pass.
    collisions.swap(m_Collisions);
    // The order of the rows is the order of sending. The events are bits, so a pair that both met
    // and parted in one report gets its enter message before its exit.
    const struct
    {
        uint32_t event;
        const MessageIdentifier* message;
    } kContactMessages[] = {{physicssdk::kEventTouchFound, &kEnterContact},
                            {physicssdk::kEventTouchLost, &kExitContact},
                            {physicssdk::kEventTouchPersists, &kStayContact}};
    for (Collision& collision : collisions)
    {
        for (const auto& row : kContactMessages)
        {
            // Checked again for each row, because the handler of one message may have released a
            // shape before the next is due.
            if ((collision.events & row.event) == 0 || !ShapesStillLive(collision))
                continue;
            MessageData data;
            // The message points at this local record, which lives only until the pass ends. A
            // receiver that wants to keep the contents has to copy them.
            data.SetData(&collision, kMessageParamCollision);
            // Set before each send: it tells ViewCollisionFromSide which side is reading, and both
            // receivers share the one record.
            collision.deliveredToSecond = false;
            Norvo::Component* first = collision.rigidbody0;
            if (first == nullptr && collision.collider0 != nullptr)
                first = &ReportComponent(*collision.collider0);
            SendToActive(first, *row.message, data);
            collision.deliveredToSecond = true;
            Norvo::Component* second = collision.rigidbody1;
            if (second == nullptr && collision.collider1 != nullptr)
                second = &ReportComponent(*collision.collider1);
            SendToActive(second, *row.message, data);
        }
    }
}

bool PhysicsReports::Involves(const TriggerColliders& colliders, const Norvo::Component& colliderOrBody) const
{
    for (Collider* collider : {colliders.first, colliders.second})
    {
        // Matches a collider's component or the body it is attached to, so a body finds the pairs
        // of all its colliders.
        if (&ReportComponent(*collider) == &colliderOrBody || ReportBody(*collider) == &colliderOrBody)
            return true;
    }
    return false;
}

// For a component whose pairs entered before it needed stay messages. It does not ask for a stay
// receiver itself: each matching pair joins the stay pass. The pair stays in the enter cache too,
// which is why removal has to look in both maps.
void PhysicsReports::AddToTriggerStayStatesIfRequired(const Norvo::Component& colliderOrBody)
{
    for (const TriggerMap::value_type& entry : m_EnterCache)
    {
        if (Involves(entry.second, colliderOrBody))
            m_StayMap[entry.first] = entry.second;
    }
}

// Clears matching pairs from the stay map as well as the enter cache, and sends no exit message
// for them.
void PhysicsReports::RemoveFromTriggerEnterCacheIfRequired(const Norvo::Component& colliderOrBody)
{
    for (TriggerMap* map : {&m_EnterCache, &m_StayMap})
    {
        // Erasing ends the entry's iterator, so the loop goes on from the one that erase returns.
        for (TriggerMap::iterator entry = map->begin(); entry != map->end();)
            entry = Involves(entry->second, colliderOrBody) ? map->erase(entry) : std::next(entry);
    }
}

void PhysicsReports::ClearTriggerStates()
{
    // Forgets the pairs without exit messages. Reports that were recorded but not yet processed
    // are left in place.
    m_StayMap.clear();
    m_EnterCache.clear();
}

// Turns the shared record into what one receiver should see: the other side's collider and body,
// with directions as seen from its own side. It reads deliveredToSecond, so it gives the right
// side only while that side's message is being handled.
void ViewCollisionFromSide(const Collision& collision, CollisionSideView& view)
{
    const bool second = collision.deliveredToSecond;
    Collider* own = second ? collision.collider1 : collision.collider0;
    Collider* other = second ? collision.collider0 : collision.collider1;
    // Gives 0 when the collider is missing or no access table is installed.
    const auto instanceOf = [](Collider* collider) {
        return collider != nullptr && gPhysicsReportColliderAccess != nullptr ? ReportComponent(*collider).GetInstanceID() : 0;
    };
    view.impulse = collision.impulse;
    // Either way the receiver gets the other side's velocity minus its own. For a ball falling at
    // 5 m/s as side 0 onto resting ground, the stored y is -5; the ball reads 5 and the ground
    // reads -5. The impulse above is handed to both sides unchanged.
    view.relativeVelocity = second ? collision.relativeVelocity : -collision.relativeVelocity;
    view.rigidbody = second ? collision.rigidbody0 : collision.rigidbody1;
    view.collider = other != nullptr && gPhysicsReportColliderAccess != nullptr ? &ReportComponent(*other) : nullptr;
    const int ownID = instanceOf(own);
    const int otherID = instanceOf(other);
    // Emptied first, so that a view used again does not keep points from an earlier collision.
    view.contacts.clear();
    for (const ContactPoint& contact : collision.contacts)
        view.contacts.push_back(CollisionSideView::Point{contact.point, second ? -contact.normal : contact.normal, ownID, otherID});
}

void PhysicsReports::RecordBrokenJoints(const physicssdk::ConstraintInfo* constraints, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        // Only joints carry their component as the reference.
        if (Joint* joint = static_cast<Joint*>(constraints[i].externalReference))
            m_BrokenJoints.push_back(joint->GetInstanceID());
    }
}

void PhysicsReports::ProcessJointBreaks()
{
    PROFILER_AUTO(gPhysicsJointBreaksMarker);
    // Taken first: a destruction may run the next step's reports.
    std::vector<int> broken;
    broken.swap(m_BrokenJoints);
    ProcessBrokenJoints(broken.data(), int(broken.size()));
}
