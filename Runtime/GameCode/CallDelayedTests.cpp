#include <UnitTest++/UnitTest++.h>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include <deque>
#include <functional>
#include <string>

namespace
{
    class FakeClock : public DelayedCallClock
    {
    public:
        double GetFixedStepTime() override { return fixedTime; }
        double GetFrameTime() override { return frameTime; }
        double GetActiveTime() override { return activeTime; }
        int GetFrameCount() override { return frameCount; }

        double fixedTime = 0.0;
        double frameTime = 0.0;
        double activeTime = 0.0;
        int frameCount = 0;
    };

    // What ran, in order: a call's label, or "~label" for its clean-up.
    std::string& Ran()
    {
        static std::string ran;
        return ran;
    }

    void Note(const std::string& event)
    {
        Ran() += (Ran().empty() ? "" : " ") + event;
    }

    // A call's user data: its label and what else it does when run.
    struct Action
    {
        std::string label;
        std::function<void()> body;
    };

    void RunAction(Object*, void* userData)
    {
        Action& action = *static_cast<Action*>(userData);
        Note(action.label);
        if (action.body)
            action.body();
    }

    void OtherRunAction(Object* object, void* userData)
    {
        RunAction(object, userData);
    }

    void ThirdRunAction(Object* object, void* userData)
    {
        RunAction(object, userData);
    }

    void CleanupAction(void* userData)
    {
        Note("~" + static_cast<Action*>(userData)->label);
    }

    bool SameLabel(void* callbackUserData, void* matchUserData)
    {
        return static_cast<Action*>(callbackUserData)->label == *static_cast<std::string*>(matchUserData);
    }

    const int kFixed = DelayedCallManager::kDelayedRunInFixedStep;
    const int kFrame = DelayedCallManager::kDelayedRunInFrame;
    const int kNextFrame = DelayedCallManager::kDelayedWaitForNextFrame;

    struct DelayedCallFixture : TestFixtureBase
    {
        DelayedCallFixture()
            : savedClock(GetDelayedCallClock()), savedManager(GetManagerPtrFromContext(ManagerContext::kDelayedCallManager))
        {
            SetDelayedCallClock(&clock);
            manager = NewTestObject<DelayedCallManager>(true);
            SetManagerPtrInContext(ManagerContext::kDelayedCallManager, manager);
            target = NewTestObject<Norvo::GameObject>(true);
            Ran().clear();
        }
        ~DelayedCallFixture() override
        {
            // Whatever is left is cleared while the clock and actions exist.
            manager->ClearAll();
            SetManagerPtrInContext(ManagerContext::kDelayedCallManager, savedManager);
            SetDelayedCallClock(savedClock);
            Ran().clear();
        }

        Action& NewAction(const std::string& label, std::function<void()> body = nullptr)
        {
            actions.push_back(Action{label, body});
            return actions.back();
        }

        void Queue(const std::string& label, float delay, int mode, std::function<void()> body = nullptr, float repeat = 0.0F,
                   Object* on = nullptr)
        {
            manager->CallDelayed(&RunAction, on != nullptr ? on : target, delay, &NewAction(label, body), repeat, &CleanupAction, mode);
        }

        // A new frame at the time: the frame and active clocks follow.
        void StartFrame(double time)
        {
            ++clock.frameCount;
            clock.frameTime = clock.activeTime = time;
        }

        FakeClock clock;
        DelayedCallClock* savedClock;
        Object* savedManager;
        DelayedCallManager* manager;
        Norvo::GameObject* target;
        std::deque<Action> actions;
    };
}

SUITE(CallDelayedTests)
{
    TEST_FIXTURE(DelayedCallFixture, Update_RunsDueCallsByTimeThenQueueOrder)
    {
        Queue("late", 1.0F, kFrame);
        Queue("first", 0.5F, kFrame);
        Queue("second", 0.5F, kFrame);
        Queue("notYet", 2.0F, kFrame);
        Queue("third", 0.5F, kFrame);
        StartFrame(1.0);
        manager->Update(kFrame);
        CHECK_EQUAL("first ~first second ~second third ~third late ~late", Ran());
        CHECK_EQUAL(1, manager->GetQueuedCallCount());
    }

    TEST_FIXTURE(DelayedCallFixture, Update_RunsOnlyModesSharingABitWithTheMask)
    {
        struct Case
        {
            int mode;
            int mask;
            bool runs;
        };
        const Case cases[] = {
            {kFixed, kFixed, true},
            {kFixed, kFrame, false},
            {kFrame, kFixed, false},
            {kFixed | kFrame, kFixed, true},
            {kFixed | kFrame, kFrame, true},
            {DelayedCallManager::kDelayedRunAtFrameStart, 4, true},
            {DelayedCallManager::kDelayedRunAtFrameStart, kFrame, false},
            {DelayedCallManager::kDelayedRunAtEndOfFrame, 32, true},
            {DelayedCallManager::kDelayedRunOnClearAll, 0xFF & ~DelayedCallManager::kDelayedRunOnClearAll, false},
            // Due at once but waiting for the next frame.
            {kFrame | kNextFrame, kFrame, false},
        };
        for (const Case& test : cases)
        {
            Ran().clear();
            Queue("call", -1.0F, test.mode);
            manager->Update(test.mask);
            CHECK_EQUAL(test.runs ? "call ~call" : "", Ran());
            manager->CancelAllCallDelayed(target);
        }
    }

    TEST_FIXTURE(DelayedCallFixture, CallDelayed_TakesItsTimeBaseFromTheModesClocks)
    {
        struct Case
        {
            int mode;
            double dueTime;
        };
        // Fixed-step clock 10, frame clock 5, active clock 7; delay 1.
        const Case cases[] = {
            {kFixed, 11.0},
            {kFrame, 6.0},
            {kFixed | kFrame, 6.0},
            {DelayedCallManager::kDelayedRunAtFrameStart, 8.0},
            {DelayedCallManager::kDelayedRunAtEndOfFrame, 8.0},
        };
        for (const Case& test : cases)
        {
            clock.fixedTime = 10.0;
            clock.frameTime = 5.0;
            clock.activeTime = 7.0;
            Ran().clear();
            Queue("call", 1.0F, test.mode);
            clock.activeTime = test.dueTime - 0.25;
            manager->Update(0xFF);
            CHECK_EQUAL("", Ran());
            clock.activeTime = test.dueTime;
            manager->Update(0xFF);
            CHECK_EQUAL("call ~call", Ran());
        }
    }

    TEST_FIXTURE(DelayedCallFixture, CallQueuedDuringUpdate_WaitsForTheNextUpdate)
    {
        StartFrame(1.0);
        Queue("outer", 0.0F, kFrame, [this] { Queue("inner", 0.0F, kFrame); });
        manager->Update(kFrame);
        CHECK_EQUAL("outer ~outer", Ran());
        // The late update's pass of the same frame.
        manager->Update(kFrame);
        CHECK_EQUAL("outer ~outer inner ~inner", Ran());
    }

    TEST_FIXTURE(DelayedCallFixture, WaitForNextFrame_RunsInTheFirstUpdateOfTheNextFrame)
    {
        StartFrame(1.0);
        Queue("wait", 0.0F, kFrame | kNextFrame);
        manager->Update(kFrame);
        manager->Update(kFrame);
        CHECK_EQUAL("", Ran());
        StartFrame(1.02);
        manager->Update(kFrame);
        CHECK_EQUAL("wait ~wait", Ran());
    }

    TEST_FIXTURE(DelayedCallFixture, RepeatingCall_RunsAtItsRateUntilItsObjectGoes)
    {
        Norvo::GameObject* other = NewTestObject<Norvo::GameObject>(false);
        Queue("tick", 1.0F, kFrame, nullptr, 1.0F, other);
        const double times[] = {1.0, 1.5, 2.0, 3.0};
        for (double time : times)
        {
            StartFrame(time);
            manager->Update(kFrame);
        }
        CHECK_EQUAL("tick tick tick", Ran());

        DestroySingleObject(other);
        StartFrame(4.0);
        manager->Update(kFrame);
        CHECK_EQUAL("tick tick tick ~tick", Ran());
        CHECK_EQUAL(0, manager->GetQueuedCallCount());
    }

    TEST_FIXTURE(DelayedCallFixture, RepeatingCallWaitingForFrames_RunsOncePerFrame)
    {
        // How a poll stays due: a negative rate and the next-frame bit.
        StartFrame(1.0);
        Queue("poll", 0.0F, kFrame | kNextFrame, nullptr, -1.0F);
        for (int frame = 0; frame < 3; ++frame)
        {
            StartFrame(2.0 + frame);
            manager->Update(kFrame);
            manager->Update(kFrame);
        }
        CHECK_EQUAL("poll poll poll", Ran());
        manager->CancelAllCallDelayed(target);
        CHECK_EQUAL("poll poll poll ~poll", Ran());
    }

    TEST_FIXTURE(DelayedCallFixture, Cancelling_RemovesMatchingCallsWithTheirCleanups)
    {
        Norvo::GameObject* other = NewTestObject<Norvo::GameObject>(true);
        manager->CallDelayed(&RunAction, target, 1.0F, &NewAction("a"), 0.0F, &CleanupAction, kFrame);
        manager->CallDelayed(&RunAction, target, 1.0F, &NewAction("b"), 0.0F, &CleanupAction, kFrame);
        manager->CallDelayed(&OtherRunAction, target, 1.0F, &NewAction("c"), 0.0F, &CleanupAction, kFrame);
        manager->CallDelayed(&ThirdRunAction, target, 1.0F, &NewAction("e"), 0.0F, &CleanupAction, kFrame);
        manager->CallDelayed(&RunAction, other, 1.0F, &NewAction("d"), 0.0F, &CleanupAction, kFrame);

        std::string wanted = "a";
        CHECK(manager->HasDelayedCall(target, &RunAction, &SameLabel, &wanted));
        manager->CancelCallDelayed(target, &RunAction, &SameLabel, &wanted);
        CHECK_EQUAL("~a", Ran());
        CHECK(!manager->HasDelayedCall(target, &RunAction, &SameLabel, &wanted));
        CHECK(manager->HasDelayedCall(target, &RunAction, nullptr, nullptr));

        manager->CancelCallDelayed2(target, &OtherRunAction, &ThirdRunAction);
        CHECK_EQUAL("~a ~c ~e", Ran());
        manager->CancelAllCallDelayed(target);
        CHECK_EQUAL("~a ~c ~e ~b", Ran());
        CHECK(manager->HasDelayedCall(other, &RunAction, nullptr, nullptr));
        CHECK_EQUAL(1, manager->GetQueuedCallCount());
    }

    TEST_FIXTURE(DelayedCallFixture, CancellingTheNextCallFromARunningOne_UpdateGoesOnBehindIt)
    {
        Norvo::GameObject* other = NewTestObject<Norvo::GameObject>(true);
        Queue("canceller", 0.0F, kFrame, [this, other] { manager->CancelAllCallDelayed(other); });
        Queue("cancelled", 0.0F, kFrame, nullptr, 0.0F, other);
        Queue("after", 0.0F, kFrame);
        StartFrame(1.0);
        manager->Update(kFrame);
        CHECK_EQUAL("canceller ~cancelled ~canceller after ~after", Ran());
    }

    TEST_FIXTURE(DelayedCallFixture, DestroyObjectDelayed_DestroysAtTheNextFixedStepOrFrameUpdate)
    {
        struct Case
        {
            int mask;
            bool destroys;
        };
        const Case cases[] = {{kFixed, true}, {kFrame, true}, {4, false}, {32, false}};
        for (const Case& test : cases)
        {
            Norvo::GameObject* doomed = NewTestObject<Norvo::GameObject>(false);
            const int doomedID = doomed->GetInstanceID();
            DestroyObjectDelayed(doomed, 0.0F);
            CHECK(Object::IDToPointer(doomedID) != nullptr);
            manager->Update(test.mask);
            CHECK_EQUAL(test.destroys, Object::IDToPointer(doomedID) == nullptr);
            if (!test.destroys)
                manager->Update(kFrame);
            CHECK(Object::IDToPointer(doomedID) == nullptr);
        }

        DestroyObjectDelayed(nullptr, 0.0F);
        manager->Update(kFrame);
        CHECK_EQUAL(0, manager->GetQueuedCallCount());
    }

    TEST_FIXTURE(DelayedCallFixture, DestroyObjectDelayed_TakesAGameObjectsComponentsAndChildrenDown)
    {
        Norvo::GameObject& parent = CreateGameObject("Parent", "Transform", nullptr);
        Norvo::GameObject& child = CreateGameObject("Child", "Transform", nullptr);
        child.GetTransformPtr()->SetParent(parent.GetTransformPtr());
        const int ids[] = {parent.GetInstanceID(), parent.GetTransformPtr()->GetInstanceID(), child.GetInstanceID(),
                           child.GetTransformPtr()->GetInstanceID()};

        DestroyObjectDelayed(&parent, 0.0F);
        manager->Update(kFrame);
        for (int id : ids)
            CHECK(Object::IDToPointer(id) == nullptr);
    }

    TEST_FIXTURE(DelayedCallFixture, ClearAll_RunsPendingDestructionsOnly_ThenEveryCleanup)
    {
        Norvo::GameObject* doomed = NewTestObject<Norvo::GameObject>(false);
        const int doomedID = doomed->GetInstanceID();
        Norvo::GameObject* alreadyGone = NewTestObject<Norvo::GameObject>(false);
        DestroyObjectDelayed(doomed, 5.0F);
        DestroyObjectDelayed(alreadyGone, 5.0F);
        DestroySingleObject(alreadyGone);
        Queue("invoke", 5.0F, kFixed | kFrame);
        Queue("repeat", 1.0F, kFrame, nullptr, 1.0F);

        manager->ClearAll();
        CHECK(Object::IDToPointer(doomedID) == nullptr);
        CHECK_EQUAL("~repeat ~invoke", Ran());
        CHECK_EQUAL(0, manager->GetQueuedCallCount());
    }

    TEST_FIXTURE(DelayedCallFixture, ClearAllDuringUpdate_StopsTheUpdate)
    {
        StartFrame(1.0);
        Queue("clearing", 0.0F, kFrame, [this] { manager->ClearAll(); });
        Queue("dropped", 0.0F, kFrame);
        manager->Update(kFrame);
        CHECK_EQUAL("clearing ~dropped ~clearing", Ran());
        CHECK_EQUAL(0, manager->GetQueuedCallCount());

        Queue("later", 0.0F, kFrame);
        manager->Update(kFrame);
        CHECK_EQUAL("clearing ~dropped ~clearing later ~later", Ran());
    }

    TEST_FIXTURE(DelayedCallFixture, ManagerDestroyedByOneOfItsCalls_UpdateStopsCleanly)
    {
        DelayedCallManager* doomed = NewTestObject<DelayedCallManager>(false);
        Action& destroying = NewAction("destroying", [doomed] { DestroySingleObject(doomed); });
        doomed->CallDelayed(&RunAction, target, 0.0F, &destroying, 0.0F, &CleanupAction, kFrame);
        doomed->CallDelayed(&RunAction, target, 0.0F, &NewAction("dropped"), 0.0F, &CleanupAction, kFrame);
        StartFrame(1.0);
        doomed->Update(kFrame);
        CHECK_EQUAL("destroying ~dropped ~destroying", Ran());
    }
}
