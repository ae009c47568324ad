/*
 * Exercises the listener chains: which listeners are called, removal by callback and user data,
 * and changes a callback makes in the middle of a walk. Listeners carry their actions as data and
 * append their letter to a shared log, so a walk is checked as a string such as "cba". The entry
 * count, read after a removal or a walk, shows whether the blocks went back to the pool.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/BaseClasses/EventManager.h"
#include <cstring>
#include <string>

namespace
{
    // The user data is the int to count in, so listeners sharing this callback are told apart by
    // their counters.
    void LoggingCallback(void* userData, void*, int)
    {
        ++*static_cast<int*>(userData);
    }

    // Listeners that write their name into a shared log and may act on the
    // list of the walk that calls them.
    struct Listener;
    // The head sits here because a callback's removal or insertion can change it; the test and the
    // callbacks must read and write the same copy.
    struct WalkState
    {
        EventManager* manager;
        EventEntry* head;
        std::string log;
    };

    // Serves as the user data of its entries; the last three fields say what it does when called,
    // with null or false for nothing.
    struct Listener
    {
        char name;
        WalkState* state;
        Listener* removes;
        bool removesSelf;
        Listener* addsAfterRemoving;
    };

    // Logs first, then removes itself, removes another and adds, in that order. Each result is
    // stored as the new head before the next step uses it.
    void ListenerCallback(void* userData, void*, int)
    {
        Listener* self = static_cast<Listener*>(userData);
        WalkState& state = *self->state;
        state.log += self->name;
        if (self->removesSelf)
            state.head = state.manager->RemoveEvent(state.head, ListenerCallback, self);
        if (self->removes != nullptr)
        {
            state.head = state.manager->RemoveEvent(state.head, ListenerCallback, self->removes);
            // Cleared so that a second call of this listener doesn't repeat the action.
            self->removes = nullptr;
        }
        if (self->addsAfterRemoving != nullptr)
        {
            state.head = state.manager->AddEvent(ListenerCallback, self->addsAfterRemoving, state.head);
            self->addsAfterRemoving = nullptr;
        }
    }

    // Follows the next links without calling anything, so it shows what is linked, while the log
    // shows what was called.
    std::string Walk(EventEntry* head)
    {
        std::string names;
        for (EventEntry* entry = head; entry != nullptr; entry = entry->next)
            names += static_cast<Listener*>(entry->userData)->name;
        return names;
    }
}

SUITE(EventsManagerTest)
{
    TEST(EventsManager_EventsSimple)
    {
        EventManager manager;
        int counter = 0;
        EventEntry* list = manager.AddEvent(LoggingCallback, &counter, nullptr);
        manager.InvokeEvent(list, nullptr, 0);
        CHECK_EQUAL(1, counter);
        manager.RemoveEvent(list);
        CHECK_EQUAL(0, manager.GetEntryCount());
    }

    TEST(EventsManager_EventsChaining)
    {
        EventManager manager;
        int a = 0, b = 0, c = 0;
        EventEntry* e1 = manager.AddEvent(LoggingCallback, &a, nullptr);
        EventEntry* e2 = manager.AddEvent(LoggingCallback, &b, e1);
        EventEntry* e3 = manager.AddEvent(LoggingCallback, &c, e2);
        manager.InvokeEvent(e3, nullptr, 0);
        CHECK_EQUAL(1, a);
        CHECK_EQUAL(1, b);
        CHECK_EQUAL(1, c);

        // The entry for b sits in the middle, so the list is relinked around it and the head stays
        // e3.
        EventEntry* head = manager.RemoveEvent(e3, LoggingCallback, &b);
        CHECK(head == e3);
        a = b = c = 0;
        manager.InvokeEvent(head, nullptr, 0);
        CHECK_EQUAL(1, a);
        CHECK_EQUAL(0, b);
        CHECK_EQUAL(1, c);
        manager.RemoveEvent(head);
    }

    TEST(RemoveEvent_HeadMissingAndDuplicatePairs)
    {
        EventManager manager;
        WalkState state{&manager, nullptr, ""};
        Listener a{'a', &state, nullptr, false, nullptr};
        Listener b{'b', &state, nullptr, false, nullptr};
        Listener missing{'x', &state, nullptr, false, nullptr};
        EventEntry* head = manager.AddEvent(ListenerCallback, &a, nullptr);
        head = manager.AddEvent(ListenerCallback, &b, head);
        head = manager.AddEvent(ListenerCallback, &a, head);
        CHECK_EQUAL("aba", Walk(head));

        CHECK(manager.RemoveEvent(head, ListenerCallback, &missing) == head);
        // Same user data but another callback: both values must match, so nothing is removed.
        CHECK(manager.RemoveEvent(head, LoggingCallback, &a) == head);
        CHECK_EQUAL("aba", Walk(head));

        // The duplicate nearer the head (the most recent) goes first.
        EventEntry* second = head->next;
        head = manager.RemoveEvent(head, ListenerCallback, &a);
        CHECK(head == second);
        CHECK_EQUAL("ba", Walk(head));
        CHECK(manager.HasEvent(head, ListenerCallback, &a));
        CHECK(!manager.HasEvent(head, ListenerCallback, &missing));

        CHECK(manager.RemoveEvent(nullptr, ListenerCallback, &a) == nullptr);
        manager.InvokeEvent(nullptr, nullptr, 0);
        CHECK_EQUAL("", state.log);
        CHECK(manager.RemoveEvent(head) == nullptr);
        CHECK_EQUAL(0, manager.GetEntryCount());
    }

    // List c, b, a (c is the head). Each case lets one listener change the
    // list during the walk and states who must have been called.
    TEST(InvokeEvent_ListChangedDuringTheWalk_CallsOnlyLinkedListeners)
    {
        // called is the log of one walk from c, remaining the list after it; 0 in removes means no
        // other entry is removed.
        struct Case
        {
            const char* what;
            char actor;
            char removes;
            bool removesSelf;
            bool addsAfterRemoving;
            const char* called;
            const char* remaining;
        };
        // The third case, traced: the walk saves b as its next entry, then c removes b and adds d,
        // giving d, c, a. The block of b is held back, so d can't land in it; the walk reaches b,
        // skips it and goes on to a. The log is "ca" and the list "dca".
        const Case cases[] = {
            {"self", 'c', 0, true, false, "cba", "ba"},
            {"the walk's next entry", 'c', 'b', false, false, "ca", "ca"},
            {"the next entry, reusing the space at once", 'c', 'b', false, true, "ca", "dca"},
            {"an entry already called", 'b', 'c', false, false, "cba", "ba"},
            {"the last entry", 'b', 'a', false, false, "cb", "cb"},
        };
        for (const Case& test : cases)
        {
            EventManager manager;
            WalkState state{&manager, nullptr, ""};
            Listener a{'a', &state, nullptr, false, nullptr};
            Listener b{'b', &state, nullptr, false, nullptr};
            Listener c{'c', &state, nullptr, false, nullptr};
            Listener d{'d', &state, nullptr, false, nullptr};
            Listener* byName[] = {&a, &b, &c};
            // The letter gives the index: 'c' - 'a' is 2, the third listener.
            Listener& actor = *byName[test.actor - 'a'];
            actor.removesSelf = test.removesSelf;
            actor.removes = test.removes ? byName[test.removes - 'a'] : nullptr;
            actor.addsAfterRemoving = test.addsAfterRemoving ? &d : nullptr;

            state.head = manager.AddEvent(ListenerCallback, &a, nullptr);
            state.head = manager.AddEvent(ListenerCallback, &b, state.head);
            state.head = manager.AddEvent(ListenerCallback, &c, state.head);
            manager.InvokeEvent(state.head, nullptr, 2);

            // Put on both sides of the comparison, so a failure message names its case.
            std::string label = std::string(test.what) + ": ";
            CHECK_EQUAL(label + test.called, label + state.log);
            CHECK_EQUAL(label + test.remaining, label + Walk(state.head));
            // Removed entries are back in the pool once the walk is over.
            CHECK_EQUAL(int(strlen(test.remaining)), manager.GetEntryCount());
            manager.RemoveEvent(state.head);
        }
    }
}
