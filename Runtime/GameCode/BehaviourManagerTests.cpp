/*
 * Checks the order and timing of a manager's passes: behaviours join at the next Update, run by
 * ascending execution order and then by addition, and may be added or removed from inside a
 * running call. Test behaviours append to the shared Calls() log, and the ordering tests compare
 * JoinedCalls() with the expected sequence. The log grows from pass to pass, so it is cleared
 * before a second Update that is judged on its own.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/GameCode/BehaviourTestFixture.h"

using namespace behaviourtest;

namespace
{
    struct ManagerFixture : BehaviourFixture
    {
        // Straight into the pending list, as AddToManager does.
        TestBehaviour* Added(const char* name, int executionOrder = 0)
        {
            TestBehaviour* behaviour = NewBehaviour(name, manager, executionOrder);
            behaviour->AddToManager();
            return behaviour;
        }

        // Destroyed before the fixture's behaviours, whose nodes it holds.
        BehaviourManager manager;
    };
}

SUITE(BehaviourManagerTests)
{
    TEST_FIXTURE(ManagerFixture, Update_RunsAscendingExecutionOrderThenAdditionOrder)
    {
        Added("b");
        Added("first", -1);
        Added("c");
        Added("late", 100);
        Added("early", -1);
        manager.Update();
        // Order -1 holds first and early, order 0 holds b and c, order 100 holds late; within an
        // order the sequence of the Added calls decides.
        CHECK_EQUAL("first early b c late", JoinedCalls());
        // The live lists keep the order from pass to pass.
        Calls().clear();
        manager.Update();
        CHECK_EQUAL("first early b c late", JoinedCalls());
    }

    TEST_FIXTURE(ManagerFixture, AddingTwice_LeavesOneNodeAtTheEnd)
    {
        TestBehaviour* a = Added("a");
        Added("b");
        a->AddToManager();
        manager.Update();
        CHECK_EQUAL("b a", JoinedCalls());
        // Once more after it is live: it moves to the end again, one node still.
        a->AddToManager();
        // The pending list is now a, c while b alone is still live, so the next pass appends them
        // behind b.
        Added("c");
        Calls().clear();
        manager.Update();
        CHECK_EQUAL("b a c", JoinedCalls());
    }

    TEST_FIXTURE(ManagerFixture, ABehaviourRemovedBeforeItsTurn_IsNotCalled)
    {
        TestBehaviour* a = Added("a");
        TestBehaviour* b = Added("b");
        TestBehaviour* c = Added("c", 5);
        TestBehaviour* d = Added("d");
        // a takes out b (same order, still to run) and c (later order);
        // d takes out itself and a, both already called.
        a->onCall = [&] {
            b->RemoveFromManager();
            c->RemoveFromManager();
        };
        d->onCall = [&] {
            d->RemoveFromManager();
            a->RemoveFromManager();
        };
        manager.Update();
        CHECK_EQUAL("a d", JoinedCalls());
        Calls().clear();
        manager.Update();
        // b and c left during a's call, a and d during d's, so the second pass finds nobody.
        CHECK(Calls().empty());
    }

    TEST_FIXTURE(ManagerFixture, ABehaviourAddedDuringAPass_WaitsForTheNextPass)
    {
        TestBehaviour* a = Added("a");
        // Neither is in a list yet. Order 7 will already have a list because of "seven", while
        // order 3 gets its first entry in the middle of the pass, so both a known and a new map
        // key are covered.
        TestBehaviour* later = NewBehaviour("later", manager, 7);
        TestBehaviour* newKey = NewBehaviour("newKey", manager, 3);
        a->onCall = [&] {
            later->AddToManager();
            newKey->AddToManager();
            a->onCall = nullptr;
        };
        Added("seven", 7);
        manager.Update();
        CHECK_EQUAL("a seven", JoinedCalls());
        Calls().clear();
        manager.Update();
        // Order 3 now runs between 0 and 7, and later stands behind seven because pending
        // behaviours join the end of the live list.
        CHECK_EQUAL("a newKey seven later", JoinedCalls());
    }

    TEST_FIXTURE(BehaviourFixture, EachManager_CallsItsPhase)
    {
        FixedBehaviourManager fixedManager;
        LateBehaviourManager lateManager;
        UpdateManager updateManager;
        BehaviourManager emptyManager;
        NewBehaviour("fixed", fixedManager)->AddToManager();
        NewBehaviour("late", lateManager)->AddToManager();
        NewBehaviour("update", updateManager)->AddToManager();
        emptyManager.Update();
        fixedManager.Update();
        lateManager.Update();
        updateManager.Update();
        CHECK_EQUAL("fixedF lateL update", JoinedCalls());
        // A pass over a manager that was never given a behaviour must not create list entries
        // either.
        CHECK(emptyManager.GetLists().empty());
    }

    TEST_FIXTURE(BehaviourFixture, TheFourManagers_ExistWhileTheClassIsInitialized)
    {
        CHECK(GetBehaviourManager() != nullptr);
        CHECK(GetFixedBehaviourManager() != nullptr);
        CHECK(GetLateBehaviourManager() != nullptr);
        CHECK(GetUpdateManager() != nullptr);
        // The two manager classes are siblings whose pointers do not compare directly, hence the
        // casts to void*.
        CHECK(static_cast<void*>(GetBehaviourManager()) != static_cast<void*>(GetUpdateManager()));
    }
}
