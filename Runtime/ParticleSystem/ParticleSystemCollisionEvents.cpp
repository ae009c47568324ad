/*
 * Sorts a frame's collision events by hit component, turns them into messages and copies them out
 * for scripts. Sorting works on the job's array and has to come before the swap, because sending
 * reads the swapped array and recognises repeats only when they are neighbours. Components are
 * kept as instance identifiers and looked up at each use, so one destroyed in the meantime is
 * skipped.
 */
#include "Runtime/ParticleSystem/ParticleSystemCollisionEvents.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include <algorithm>

namespace
{
    // Null when the identifier finds no object or one that isn't a component: dynamic_cast passes
    // a null pointer through as null.
    Norvo::GameObject* GameObjectOfInstance(int instanceID)
    {
        Object* object = Object::IDToPointer(instanceID);
        Norvo::Component* component = dynamic_cast<Norvo::Component*>(object);
        return component != nullptr ? component->GetGameObjectPtr() : nullptr;
    }

    void SendParticleCollision(Norvo::GameObject& receiver, Norvo::GameObject& other)
    {
        MessageData data;
        data.SetData(&other, Norvo::GameObject::kClassID);
        receiver.SendMessageAny(kParticleCollisionEvent, data);
    }
}

void ParticleCollisionEvents::SortCollisionEventThreadArray()
{
    // std::sort is not stable, so events of the same component may change places among themselves.
    std::sort(current.begin(), current.end(), [](const ParticleCollisionEvent& a, const ParticleCollisionEvent& b) {
        return a.colliderComponentInstanceID < b.colliderComponentInstanceID;
    });
}

void ParticleCollisionEvents::SendCollisionEvents(ParticleSystem& system) const
{
    if (previous.empty() || system.GetGameObjectPtr() == nullptr)
        return;
    // A handler may destroy the system, and these events with it.
    const int systemID = system.GetInstanceID();
    // Compares addresses only and never reads through the reference, which may already refer to a
    // destroyed system.
    auto systemAlive = [&system, systemID] { return Object::IDToPointer(systemID) == &system; };
    int last = -1;
    // A handler may clear or swap the events: the count is read each time.
    for (size_t i = 0; i < previous.size(); ++i)
    {
        const int id = previous[i].colliderComponentInstanceID;
        // Relies on the sorted order: identifiers 5, 5, 9 give two pairs of messages, while 5, 9,
        // 5 would give three.
        if (id == last)
            continue;
        Norvo::GameObject* hit = GameObjectOfInstance(id);
        Norvo::GameObject* self = system.GetGameObjectPtr();
        if (hit == nullptr || self == nullptr)
            continue;
        SendParticleCollision(*self, *hit);
        if (!systemAlive())
            return;
        // The first handler may have destroyed the hit object or changed the system's, so both are
        // looked up again before the second message.
        self = system.GetGameObjectPtr();
        hit = GameObjectOfInstance(id);
        if (self != nullptr && hit != nullptr)
        {
            SendParticleCollision(*hit, *self);
            if (!systemAlive())
                return;
        }
        last = id;
    }
}

int ParticleCollisionEvents::GetCollisionEvents(int gameObjectInstanceID, MonoParticleCollisionEvent* out, int maxCount) const
{
    // No live object has identifier 0, however many events lost theirs.
    if (previous.empty() || maxCount < 1 || out == nullptr || gameObjectInstanceID == 0)
        return 0;
    int written = 0;
    for (const ParticleCollisionEvent& event : previous)
    {
        const Norvo::GameObject* gameObject = GameObjectOfInstance(event.colliderComponentInstanceID);
        const int id = gameObject != nullptr ? gameObject->GetInstanceID() : 0;
        if (id != gameObjectInstanceID)
            continue;
        out[written++] = MonoParticleCollisionEvent{event.intersection, event.normal, event.velocity, event.colliderInstanceID};
        // Stops as soon as the caller's buffer is full.
        if (written == maxCount)
            break;
    }
    return written;
}
