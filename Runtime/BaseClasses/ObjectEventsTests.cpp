/*
 * Tests an object's event listeners: the order they are called in, what they receive, and what
 * happens when one is removed during destruction. The listeners A, B and C share one callback that
 * logs each call, and the tests compare the logged names as a string. The event manager's entry
 * count is compared with its starting value to show that no entry is left behind.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/EventManager.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include <string>
#include <vector>

namespace
{
    struct Call
    {
        char listener;
        void* sender;
        int kind;
    };

    // Passed to the callback as user data. Its address also tells entries apart, as all of them
    // use the same function.
    struct ObjectEventListener
    {
        char name;
        std::vector<Call>* calls;
        Object* owner;
        // Removed from the owner's list when this listener is called.
        ObjectEventListener* removes;
    };

    // The call is logged before the removal, so a listener that removes itself still appears in
    // the log.
    void ObjectEventListenerCallback(void* userData, void* sender, int kind)
    {
        ObjectEventListener* self = static_cast<ObjectEventListener*>(userData);
        self->calls->push_back(Call{self->name, sender, kind});
        if (self->removes != nullptr)
            self->owner->RemoveEvent(ObjectEventListenerCallback, self->removes);
    }

    std::string Names(const std::vector<Call>& calls)
    {
        std::string names;
        for (const Call& call : calls)
            names += call.listener;
        return names;
    }

    // Members are initialised in declaration order, so the entry count is taken before the object
    // is created.
    struct ObjectEventsFixture : TestFixtureBase
    {
        ObjectEventsFixture() : entriesBefore(GetEventManager().GetEntryCount()), object(NewTestObject<EditorExtension>(false))
        {
            for (int i = 0; i < 3; ++i)
                listeners[i] = ObjectEventListener{char('A' + i), &calls, object, nullptr};
        }
        // Listeners still attached are called here and write to calls, which is still alive
        // because members are destroyed after this body. A null object is ignored.
        ~ObjectEventsFixture() { DestroySingleObject(object); }

        // Adds A, then B, then C, which gives the call order "CBA".
        void AddAll()
        {
            for (ObjectEventListener& listener : listeners)
                object->AddEvent(ObjectEventListenerCallback, &listener);
        }

        int entriesBefore;
        EditorExtension* object;
        std::vector<Call> calls;
        ObjectEventListener listeners[3];
    };
}

SUITE(ObjectEventsTests)
{
    TEST_FIXTURE(ObjectEventsFixture, InvokeEvent_CallsMostRecentListenerFirstWithSenderAndKind)
    {
        AddAll();
        object->InvokeEvent(kEventBecameVisible);
        CHECK_EQUAL("CBA", Names(calls));
        for (const Call& call : calls)
        {
            CHECK(call.sender == object);
            CHECK_EQUAL(int(kEventBecameVisible), call.kind);
        }
        CHECK(object->HasEvent(ObjectEventListenerCallback, &listeners[1]));
        object->RemoveEvent(ObjectEventListenerCallback, &listeners[1]);
        CHECK(!object->HasEvent(ObjectEventListenerCallback, &listeners[1]));
        calls.clear();
        object->InvokeEvent(kEventAnimatorCleared);
        CHECK_EQUAL("CA", Names(calls));
    }

    TEST_FIXTURE(ObjectEventsFixture, Destroy_CallsWillDestroyOnceAndLeavesNoEntry)
    {
        AddAll();
        // Read now, because the object's memory is gone after the next line.
        int instanceID = object->GetInstanceID();
        DestroySingleObject(object);
        CHECK_EQUAL("CBA", Names(calls));
        for (const Call& call : calls)
            CHECK_EQUAL(int(kEventWillDestroy), call.kind);
        CHECK_EQUAL(entriesBefore, GetEventManager().GetEntryCount());
        CHECK(Object::IDToPointer(instanceID) == nullptr);
        // Keeps the fixture's destructor from destroying the object a second time.
        object = nullptr;
    }

    // C is called first; A last.
    TEST_FIXTURE(ObjectEventsFixture, Destroy_ListenerRemovingItselfOrAnotherEntry_IsSafe)
    {
        struct Case
        {
            int remover;
            int removed;
            const char* called;
        };
        // The indices are 0 for A, 1 for B and 2 for C. In {2, 1}, C runs first and removes B, so
        // the walk must go on to A and the log reads "CA". In {0, 2}, A runs last and removes C,
        // which has already been called, so the log is still "CBA".
        const Case cases[] = {
            {2, 2, "CBA"},  // the first called removes itself
            {1, 1, "CBA"},
            {2, 1, "CA"},   // removes the walk's next entry
            {2, 0, "CB"},   // removes the last entry
            {0, 2, "CBA"},  // removes an entry already called
        };
        for (const Case& test : cases)
        {
            calls.clear();
            // Each case destroys its own target, so the fixture's object stays without listeners
            // in this test.
            EditorExtension* target = NewTestObject<EditorExtension>(false);
            for (ObjectEventListener& listener : listeners)
            {
                listener.owner = target;
                listener.removes = nullptr;
            }
            listeners[test.remover].removes = &listeners[test.removed];
            for (ObjectEventListener& listener : listeners)
                target->AddEvent(ObjectEventListenerCallback, &listener);

            DestroySingleObject(target);
            CHECK_EQUAL(test.called, Names(calls));
            // Holds whether an entry was removed by a listener or was still in the list when
            // destruction released it.
            CHECK_EQUAL(entriesBefore, GetEventManager().GetEntryCount());
        }
    }
}
