/*
 * Turns the contact manifolds Bullet holds after a step into found, persisting and lost events for
 * shape pairs, and hands them to a callback. A walk over the manifolds builds a list of touching
 * pairs sorted by key and compares it with the list kept from the last walk; the differences
 * become queued contact or trigger events. Removing a shape takes its pairs out of the kept list
 * and queues their ends at once. Delivery moves both queues into separate arrays before it calls a
 * handler, so events queued from inside a handler wait for the next delivery.
 */
#include <algorithm>

#include "Platform/PhysicsSdk/BulletLayer.h"

namespace physicssdk::detail
{
    namespace
    {
        // Sorting by key puts a pair's duplicate records side by side and lets collect() compare
        // two lists in one pass. m_Previous has to stay in this order too.
        struct PhysicsTouchOrder
        {
            bool operator()(const TouchRecord& a, const TouchRecord& b) const { return a.key < b.key; }
        };

        // A static or kinematic body counts as resting even while active, so a sleeping body on a
        // kinematic one makes a resting pair.
        bool physicsBodyResting(const btCollisionObject* object)
        {
            return !object->isActive() || object->isStaticOrKinematicObject();
        }
    }

    // Forgets the touching pairs without queueing lost events for them; the next collect() has to
    // walk and finds whatever still touches as new.
    void ContactReporter::clear()
    {
        m_Previous.clear();
        m_Contacts.clear();
        m_Triggers.clear();
        m_SolidPairs = m_TriggerPairs = 0;
        m_Walked = false;
    }

    // Bullet refreshes a manifold only in the near callback of a pair with an
    // awake body. With no body awake from the step's start to its solve
    // (nothing in the step wakes one later), no manifold made, freed or
    // cleared and no verdict or contact offset changed since the last walk,
    // every manifold holds what that walk read: a walk now would find the
    // same pairs, all resting, and report nothing. A sleeping pile then
    // costs no pass over its pairs.
    bool ContactReporter::unchangedSinceLastWalk(const SceneImpl& scene) const
    {
        return m_Walked && m_WalkedAtGeneration == scene.verdictGeneration() &&
               m_WalkedAtContactChanges == scene.contactChanges() && !scene.awakeAtStepStart() && !scene.awakeAtSolve();
    }

    void ContactReporter::collect(SceneImpl& scene, btAlignedObjectArray<TouchRecord>& touching)
    {
        // The early return leaves m_Previous, the pair counts and the caller's array as they were,
        // so the next real walk still compares with the last state seen.
        if (unchangedSinceLastWalk(scene))
            return;
        touching.resize(0);
        m_SolidPairs = m_TriggerPairs = 0;
        btDispatcher* dispatcher = scene.world().getDispatcher();
        const int manifoldCount = dispatcher->getNumManifolds();
        btPersistentManifold** manifolds = dispatcher->getInternalManifoldPointer();
        for (int i = 0; i < manifoldCount; ++i)
        {
            btPersistentManifold* m = manifolds[i];
            int count = m->getNumContacts();
            // Bullet keeps a manifold while two bounding boxes overlap, so one without points is
            // normal and means no touch.
            if (!count)
                continue;
            const ManifoldVerdict& verdict = scene.verdictOf(i, *m);
            if (!verdict.collides)
                continue;
            // Pairs nobody listens to count as touching while Bullet keeps points for them.
            if (!verdict.wantsReports())
            {
                ++(verdict.trigger ? m_TriggerPairs : m_SolidPairs);
                continue;
            }
            ShapeImpl* s0 = verdict.shapes[0];
            ShapeImpl* s1 = verdict.shapes[1];
            // Solid shapes touch within their contact offsets; triggers only when they overlap.
            float limit = verdict.trigger ? 0.0f : s0->getContactOffset() + s1->getContactOffset();
            TouchRecord record;
            // Only accepted points advance pointCount, so points beyond the limit do not use up
            // the record's room.
            for (int p = 0; p < count && record.pointCount < kMaxContactPointsPerPair; ++p)
            {
                const btManifoldPoint& point = m->getContactPoint(p);
                // With contact offsets of 0.02 each the limit is 0.04: a solid pair 0.03 apart
                // touches, while a trigger pair needs a distance of 0 or less.
                if (point.getDistance() > limit)
                    continue;
                ContactPairPoint& out = record.points[record.pointCount++];
                out.position = fromBt(point.getPositionWorldOnB());
                out.normal = fromBt(point.m_normalWorldOnB);
                out.separation = point.getDistance();
                out.impulse = fromBt(point.m_normalWorldOnB * point.getAppliedImpulse());
            }
            // A pair whose points all lie too far apart gets no record; if it touched at the last
            // walk, the comparison below reports it lost.
            if (!record.pointCount)
                continue;
            ++(verdict.trigger ? m_TriggerPairs : m_SolidPairs);
            record.key = PairKey(s0->getId(), s1->getId());
            record.shapes[0] = s0;
            record.shapes[1] = s1;
            record.pairFlags = verdict.pairFlags;
            record.trigger = verdict.trigger;
            record.resting = physicsBodyResting(m->getBody0()) && physicsBodyResting(m->getBody1());
            touching.push_back(record);
        }
        touching.quickSort(PhysicsTouchOrder());

        // One record per shape pair, even where Bullet keeps several manifolds.
        int unique = 0;
        // Compacts in place: keys 3, 3, 5 leave the first 3 with the second's points added, then 5
        // moves to slot 1 and the size becomes 2.
        for (int i = 0; i < touching.size(); ++i)
        {
            if (unique && touching[unique - 1].key == touching[i].key)
            {
                TouchRecord& into = touching[unique - 1];
                for (uint32_t p = 0; p < touching[i].pointCount && into.pointCount < kMaxContactPointsPerPair; ++p)
                    into.points[into.pointCount++] = touching[i].points[p];
                // The merged pair rests only if the bodies of each of its manifolds do.
                into.resting = into.resting && touching[i].resting;
                continue;
            }
            if (unique != i)
                touching[unique] = touching[i];
            ++unique;
        }
        touching.resize(unique);

        int a = 0, b = 0;
        // Merges two sorted lists. With 2 and 5 touching now and 2 and 4 before, 2 persists, 4 is
        // lost and 5 is found.
        while (a < touching.size() || b < m_Previous.size())
        {
            if (b == m_Previous.size() || (a < touching.size() && touching[a].key < m_Previous[b].key))
                queueEvent(touching[a++], kEventTouchFound, 0);
            else if (a == touching.size() || m_Previous[b].key < touching[a].key)
                queueEvent(m_Previous[b++], kEventTouchLost, 0);
            else
            {
                // Resting pairs stay silent while they last, but their found and lost events are
                // still queued.
                if (!touching[a].resting)
                    queueEvent(touching[a], kEventTouchPersists, 0);
                ++a;
                ++b;
            }
        }
        m_Previous.copyFromArray(touching);
        m_Walked = true;
        m_WalkedAtGeneration = scene.verdictGeneration();
        m_WalkedAtContactChanges = scene.contactChanges();
    }

    void ContactReporter::queueEvent(const TouchRecord& record, uint32_t event, uint32_t removedFlags)
    {
        if (!(record.pairFlags & event))
            return;
        ShapeImpl* s0 = (removedFlags & kContactPairRemovedShape0) ? nullptr : record.shapes[0];
        ShapeImpl* s1 = (removedFlags & kContactPairRemovedShape1) ? nullptr : record.shapes[1];
        // The ids come from the record even for a removed shape, whose pointer is reported as
        // null, so that shape must still be alive here.
        uint64_t id0 = record.shapes[0]->getId(), id1 = record.shapes[1]->getId();
        if (record.trigger)
        {
            if (event == kEventTouchPersists)
                return;
            // If both shapes are triggers, the first takes the trigger role.
            bool firstIsTrigger = record.shapes[0]->isTrigger();
            PendingTrigger pending;
            TriggerPair& pair = pending.pair;
            pair.triggerShape = firstIsTrigger ? s0 : s1;
            pair.otherShape = firstIsTrigger ? s1 : s0;
            pair.triggerShapeId = firstIsTrigger ? id0 : id1;
            pair.otherShapeId = firstIsTrigger ? id1 : id0;
            pair.triggerActor = pair.triggerShape ? pair.triggerShape->getActor() : nullptr;
            pair.otherActor = pair.otherShape ? pair.otherShape->getActor() : nullptr;
            pair.status = event;
            // Translates removal by slot into removal by role: if shape 1 is the trigger and is
            // removed, the event says the trigger was removed.
            if (removedFlags & (firstIsTrigger ? kContactPairRemovedShape0 : kContactPairRemovedShape1))
                pair.flags |= kTriggerPairRemovedTrigger;
            if (removedFlags & (firstIsTrigger ? kContactPairRemovedShape1 : kContactPairRemovedShape0))
                pair.flags |= kTriggerPairRemovedOther;
            m_Triggers.push_back(pending);
            return;
        }
        PendingContact pending;
        pending.header.actors[0] = s0 ? s0->getActor() : nullptr;
        pending.header.actors[1] = s1 ? s1->getActor() : nullptr;
        for (int side = 0; side < 2; ++side)
        {
            RigidActor* actor = pending.header.actors[side];
            if (actor != nullptr && actor->getType() == ActorType::RigidDynamic)
                pending.header.preSolverVelocities[side] = fromBt(coreOf(*actor).preSolverVelocity);
        }
        ContactPair& pair = pending.pair;
        pair.shapes[0] = s0;
        pair.shapes[1] = s1;
        pair.shapeIds[0] = id0;
        pair.shapeIds[1] = id1;
        pair.events = event;
        pair.flags = removedFlags;
        // A lost pair carries no points, since its record holds those of an earlier walk.
        if (event != kEventTouchLost && (record.pairFlags & kPairNotifyContactPoints))
        {
            pair.contactCount = record.pointCount;
            for (uint32_t p = 0; p < record.pointCount; ++p)
                pair.contacts[p] = record.points[p];
            pair.flags |= kContactPairHasImpulses;
        }
        m_Contacts.push_back(pending);
    }

    void ContactReporter::shapeRemoved(const ShapeImpl& shape, bool actorRemoved)
    {
        uint64_t id = shape.getId();
        // Pairs waiting for a handler still to be called are dropped.
        for (int i = 0; i < m_DeliveringContacts.size(); ++i)
        {
            const ContactPair& pair = m_DeliveringContacts[i].pair;
            // Entries are marked, not erased, because deliver() may be looping over this array by
            // index when a handler removes a shape.
            if (pair.shapeIds[0] == id || pair.shapeIds[1] == id)
                m_DeliveringContacts[i].dropped = true;
        }
        for (int i = 0; i < m_DeliveringTriggers.size(); ++i)
        {
            const TriggerPair& pair = m_DeliveringTriggers[i].pair;
            if (pair.triggerShapeId == id || pair.otherShapeId == id)
                m_DeliveringTriggers[i].dropped = true;
        }
        // Its touching pairs end now, reported at the next fetch.
        m_Walked = false;
        // Closing the gaps in order keeps m_Previous sorted for the next comparison.
        int kept = 0;
        for (int i = 0; i < m_Previous.size(); ++i)
        {
            const TouchRecord& record = m_Previous[i];
            if (record.key.low != id && record.key.high != id)
            {
                if (kept != i)
                    m_Previous[kept] = m_Previous[i];
                ++kept;
                continue;
            }
            uint32_t removed = record.shapes[0]->getId() == id ? kContactPairRemovedShape0 : kContactPairRemovedShape1;
            int contactsBefore = m_Contacts.size();
            queueEvent(record, kEventTouchLost, removed);
            // queueEvent() may have queued nothing, or a trigger event; only a grown contact queue
            // means the last header belongs to this pair.
            if (actorRemoved && m_Contacts.size() > contactsBefore)
            {
                ContactPairHeader& header = m_Contacts[m_Contacts.size() - 1].header;
                header.flags |= removed == kContactPairRemovedShape0 ? kContactHeaderRemovedActor0 : kContactHeaderRemovedActor1;
            }
        }
        m_Previous.resize(kept);
    }

    void ContactReporter::deliver(SimulationEventCallback* callback)
    {
        m_DeliveringContacts.copyFromArray(m_Contacts);
        m_DeliveringTriggers.copyFromArray(m_Triggers);
        m_Contacts.resize(0);
        m_Triggers.resize(0);
        // Without a callback the events taken over above are discarded, not kept for later.
        if (callback)
        {
            m_Delivering = true;
            // The dropped mark is read just before each call, so a shape removed by one handler is
            // kept from the later ones. Contacts all go out before triggers.
            for (int i = 0; i < m_DeliveringContacts.size(); ++i)
                if (!m_DeliveringContacts[i].dropped)
                {
                    const PendingContact& pending = m_DeliveringContacts[i];
                    // The handler gets a copy of the pair, so what it writes there does not reach
                    // the queue.
                    ContactPair pair = pending.pair;
                    callback->onContact(pending.header, &pair, 1);
                }
            for (int i = 0; i < m_DeliveringTriggers.size(); ++i)
                if (!m_DeliveringTriggers[i].dropped)
                {
                    TriggerPair pair = m_DeliveringTriggers[i].pair;
                    callback->onTrigger(&pair, 1);
                }
            m_Delivering = false;
        }
        m_DeliveringContacts.resize(0);
        m_DeliveringTriggers.resize(0);
    }
}
