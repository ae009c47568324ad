/*
 * The tests drive the event arrays by hand in the order a frame uses them: add, sort, swap, then
 * send or read. The fixture gives the emitter and two hit objects a receiver that logs each
 * message, and the tests count log entries per game object. One more receiver class destroys the
 * emitter from inside its handler, to show that sending stops without touching the destroyed
 * system.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/MessageTestSupport.h"
#include "Runtime/ParticleSystem/ParticleSystemTestFixture.h"
#include <algorithm>
#include <utility>
#include <vector>

using namespace messagetest;

namespace
{
    const ClassIDType kReceiverID = 114;
    const ClassIDType kDestroyingReceiverID = 65;

    // Destroys the particle system's game object, whichever side it is on.
    void DestroyTheEmitter(void* receiver, int messageID, MessageData& data)
    {
        // Recorded before anything is destroyed, so the message is in the log either way.
        Record<'D'>(receiver, messageID, data);
        Norvo::GameObject* other = data.GetData<Norvo::GameObject*>();
        // The message carries the other side's object. Only a receiver on a hit object is handed
        // the emitter, so one attached to the emitter itself would destroy nothing.
        if (other != nullptr && other->QueryComponentExactTypeImplementation(ParticleSystem::kClassID) != nullptr)
            DestroyObjectHighLevel(other, true);
    }

    // A particle system and two hit objects, each with a receiver of the
    // collision message.
    struct EventsFixture : ParticleSystemFixture
    {
        ScopedMessageHandler handler;
        ParticleSystem* system;
        Norvo::GameObject* hit[2];
        int component[2];

        EventsFixture()
        {
            handler.Register(kReceiverID, kParticleCollisionEvent, &Record<'P'>, Norvo::GameObject::kClassID);
            handler.Register(kDestroyingReceiverID, kParticleCollisionEvent, &DestroyTheEmitter, Norvo::GameObject::kClassID);
            // Both handlers are registered before the table is built, and the table is built
            // before any message is sent.
            handler.Build();
            system = &MakeSystem("Emitter");
            AttachReceiver(*system->GetGameObjectPtr());
            for (int i = 0; i < 2; ++i)
            {
                hit[i] = &CreateGameObject("Hit", "Transform", nullptr);
                // Objects in this list are destroyed by the fixture, so a test that destroys one
                // itself has to take it out.
                m_GameObjects.push_back(hit[i]);
                AttachReceiver(*hit[i]);
                // The transform stands in for the hit collider or body: sending needs only some
                // component that leads to the game object.
                component[i] = hit[i]->GetTransformPtr()->GetInstanceID();
            }
        }

        void AttachReceiver(Norvo::GameObject& gameObject)
        {
            gameObject.AddComponentInternal(NewTestObject<TestComponent<kReceiverID> >(false));
        }

        // The x value marks an event, so a test can tell which one it got back.
        static ParticleCollisionEvent Event(int collider, int component, float x = 0.0F)
        {
            return ParticleCollisionEvent(Vector3f(x, 0, 0), Vector3f(0, 1, 0), Vector3f(0, -1, 0), collider, component);
        }

        ParticleCollisionEvents& Events() { return system->GetParticles().collisionEvents; }

        // Looks each receiver up by identifier, so messages to receivers destroyed since then are
        // not counted.
        int MessagesTo(const Norvo::GameObject& gameObject) const
        {
            int n = 0;
            for (const Received& received : Log())
            {
                Object* receiver = Object::IDToPointer(received.receiverID);
                Norvo::Component* c = dynamic_cast<Norvo::Component*>(receiver);
                n += c != nullptr && c->GetGameObjectPtr() == &gameObject;
            }
            return n;
        }
    };
}

SUITE(ParticleSystemCollisionEventsTests)
{
    TEST_FIXTURE(EventsFixture, FiftyHitsOnOneCollider_OneMessageToEachSide)
    {
        for (int i = 0; i < 50; ++i)
            Events().AddEvent(Event(11, component[0], float(i)));
        // All 50 events share one component, so sending treats them as one run and produces a
        // single pair.
        Events().SortCollisionEventThreadArray();
        Events().SwapCollisionEventArrays();
        CHECK_EQUAL(0u, Events().GetCollisionEventThreadArray().size());
        CHECK_EQUAL(50, system->GetSafeCollisionEventSize());
        Events().SendCollisionEvents(*system);
        CHECK_EQUAL(1, MessagesTo(*system->GetGameObjectPtr()));
        CHECK_EQUAL(1, MessagesTo(*hit[0]));
        // The argument is the other side's game object.
        REQUIRE CHECK_EQUAL(2u, Log().size());
        // The system's own object is told first, then the hit object; the log keeps that order.
        CHECK(Log()[0].data.GetData<Norvo::GameObject*>() == hit[0]);
        CHECK(Log()[1].data.GetData<Norvo::GameObject*>() == system->GetGameObjectPtr());
    }

    TEST_FIXTURE(EventsFixture, TwoCollidersOfOneBody_ShareOnePairOfMessages)
    {
        // The two events of component[1] are added with another component's between them. Sorting
        // makes them neighbours; without it they would cause two pairs and the emitter would get 3
        // messages, not 2.
        Events().AddEvent(Event(21, component[1]));
        Events().AddEvent(Event(11, component[0]));
        Events().AddEvent(Event(22, component[1]));
        Events().SortCollisionEventThreadArray();
        Events().SwapCollisionEventArrays();
        Events().SendCollisionEvents(*system);
        CHECK_EQUAL(2, MessagesTo(*system->GetGameObjectPtr()));
        CHECK_EQUAL(1, MessagesTo(*hit[0]));
        CHECK_EQUAL(1, MessagesTo(*hit[1]));
    }

    TEST_FIXTURE(EventsFixture, Reading_ByGameObject_FirstInOrder_AtMostMaxCount)
    {
        for (int i = 0; i < 5; ++i)
            Events().AddEvent(Event(30 + i, component[0], float(i)));
        Events().AddEvent(Event(40, component[1]));
        // Stale identifiers never match a game object, not even "none".
        Events().AddEvent(Event(41, 987654321));
        // Not sorted on purpose, so the events are read in the order they were added.
        Events().SwapCollisionEventArrays();

        MonoParticleCollisionEvent out[8];
        CHECK_EQUAL(5, system->GetCollisionEventsExternal(hit[0]->GetInstanceID(), out, 8));
        // The limit of 3 cuts the five matches to colliders 30, 31 and 32, so out[2] holds the
        // event with x = 2.
        CHECK_EQUAL(3, system->GetCollisionEventsExternal(hit[0]->GetInstanceID(), out, 3));
        CHECK_EQUAL(30, out[0].colliderInstanceID);
        CHECK_EQUAL(32, out[2].colliderInstanceID);
        CHECK_EQUAL(2.0F, out[2].intersection.x);
        CHECK_EQUAL(1, system->GetCollisionEventsExternal(hit[1]->GetInstanceID(), out, 8));
        CHECK_EQUAL(0, system->GetCollisionEventsExternal(system->GetGameObjectPtr()->GetInstanceID(), out, 8));
        CHECK_EQUAL(0, system->GetCollisionEventsExternal(0, out, 8));
        CHECK_EQUAL(0, system->GetCollisionEventsExternal(hit[0]->GetInstanceID(), out, 0));
        // The count covers all events, 5 + 1 + 1, including the one whose component can't be
        // found.
        CHECK_EQUAL(7, system->GetSafeCollisionEventSize());
        // Sending skips the stale one.
        Events().SendCollisionEvents(*system);
        // Two live components with one pair each make 4 messages.
        CHECK_EQUAL(4u, Log().size());
    }

    TEST_FIXTURE(EventsFixture, NextSwap_DropsTheOlderFrame)
    {
        Events().AddEvent(Event(11, component[0]));
        Events().SwapCollisionEventArrays();
        // The second swap hands the scripts an empty array, because the first one left the job's
        // array cleared.
        Events().SwapCollisionEventArrays();
        CHECK_EQUAL(0, system->GetSafeCollisionEventSize());
        MonoParticleCollisionEvent out[1];
        CHECK_EQUAL(0, system->GetCollisionEventsExternal(hit[0]->GetInstanceID(), out, 1));
    }

    TEST_FIXTURE(EventsFixture, HandlerDestroyingTheSystem_EndsTheSending)
    {
        Norvo::GameObject* third = &CreateGameObject("Hit", "Transform", nullptr);
        m_GameObjects.push_back(third);
        AttachReceiver(*third);
        // Hit objects in the order their events are sent; the middle one
        // destroys the emitter when told about it.
        std::vector<std::pair<int, Norvo::GameObject*> > order = {
            {component[0], hit[0]}, {component[1], hit[1]}, {third->GetTransformPtr()->GetInstanceID(), third}};
        // Sending goes by ascending component identifier, and creation order need not match it.
        // Sorting the same way tells which object will be in the middle.
        std::sort(order.begin(), order.end());
        // This object now has two receivers: the logging one from the fixture and the one that
        // destroys the emitter.
        order[1].second->AddComponentInternal(NewTestObject<TestComponent<kDestroyingReceiverID> >(false));
        for (const auto& entry : order)
            Events().AddEvent(Event(11, entry.first));
        Events().SortCollisionEventThreadArray();
        Events().SwapCollisionEventArrays();
        Norvo::GameObject* emitter = system->GetGameObjectPtr();
        const int emitterID = emitter->GetInstanceID();
        Events().SendCollisionEvents(*system);
        // The first object got its message before the emitter was destroyed. The third comes after
        // it in order and must get none, since sending returns once the system is gone.
        CHECK(Object::IDToPointer(emitterID) == nullptr);
        CHECK_EQUAL(1, MessagesTo(*order[0].second));
        CHECK_EQUAL(0, MessagesTo(*order[2].second));
        // Its object is gone; the fixture must not destroy it again.
        m_GameObjects.erase(std::find(m_GameObjects.begin(), m_GameObjects.end(), emitter));
    }
}
