/*
 * Tests callbacks that wait for a download to finish, using the delayed call manager with a
 * hand-driven clock. The fixture swaps in its own clock and manager and restores the former ones
 * at the end. A scripted download finishes when a flag is set and counts its deletions, which
 * shows who still holds a reference. The callbacks append words to a record, so one string
 * comparison checks what ran, how often and in which order.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/AssetBundles/WWW.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include <string>

namespace
{
    // Time stands still until a test moves it; all three time queries give the same value, so a
    // call's time mode makes no difference.
    class FrameClock : public DelayedCallClock
    {
    public:
        double GetFixedStepTime() override { return time; }
        double GetFrameTime() override { return time; }
        double GetActiveTime() override { return time; }
        int GetFrameCount() override { return frame; }
        double time = 0.0;
        int frame = 0;
    };

    // A download that is done when the test says so; counts its deletion.
    class ScriptedDownload : public WWW
    {
    public:
        explicit ScriptedDownload(int& deleted) : WWW(Hash128(), 0), m_Deleted(deleted) {}
        const std::uint8_t* GetData() override { return nullptr; }
        size_t GetSize() override { return 0; }
        void Cancel() override {}
        float GetProgress() override { return done ? 1.0f : 0.0f; }
        const char* GetUrl() override { return "http://host.example/"; }
        bool HasDownloadedOrMayBlock() override { return done; }
        void BlockUntilDone() override {}
        bool IsDownloadingDone() override { return done; }
        bool done = false;

    protected:
        // Reached through the last Release. The counter lives in the fixture, so it can still be
        // read after the download is gone.
        ~ScriptedDownload() override { ++m_Deleted; }

    private:
        int& m_Deleted;
    };

    // One per registered call, passed as its user data, so several calls on the same object can be
    // told apart.
    struct Record
    {
        std::string events;
        Object* seenObject = nullptr;
    };

    void NoteDone(Object* object, void* userData)
    {
        Record& record = *static_cast<Record*>(userData);
        record.events += "done ";
        record.seenObject = object;
    }

    void NoteCleanup(void* userData)
    {
        static_cast<Record*>(userData)->events += "cleanup ";
    }

    struct CallWhenDoneFixture : TestFixtureBase
    {
        CallWhenDoneFixture()
            : savedClock(GetDelayedCallClock()), savedManager(GetManagerPtrFromContext(ManagerContext::kDelayedCallManager))
        {
            SetDelayedCallClock(&clock);
            manager = NewTestObject<DelayedCallManager>(true);
            SetManagerPtrInContext(ManagerContext::kDelayedCallManager, manager);
            target = NewTestObject<Norvo::GameObject>(true);
            download = new ScriptedDownload(deleted);
        }
        ~CallWhenDoneFixture() override
        {
            // Pending calls go first, while the clock, the manager and the records' functions they
            // may use are still in place; only then is the creator's reference given up.
            manager->ClearAll();
            if (download != nullptr)
                download->Release();
            SetManagerPtrInContext(ManagerContext::kDelayedCallManager, savedManager);
            SetDelayedCallClock(savedClock);
        }

        void Frame()
        {
            // Frame number and time move together before the update, so a call registered earlier
            // sees a later frame.
            ++clock.frame;
            clock.time += 0.02;
            manager->Update(DelayedCallManager::kDelayedRunInFrame);
        }

        // The creator's reference goes; the calls may still hold theirs.
        void DropCreatorReference()
        {
            download->Release();
            // Null tells the destructor that this reference is already gone and must not be
            // released twice.
            download = nullptr;
        }

        FrameClock clock;
        DelayedCallClock* savedClock;
        Object* savedManager;
        DelayedCallManager* manager;
        Norvo::GameObject* target;
        int deleted = 0;
        ScriptedDownload* download;
    };
}

SUITE(WWWCallWhenDone)
{
    TEST_FIXTURE(CallWhenDoneFixture, Function_RunsOnceInTheFirstFrameThatFindsTheDownloadDone)
    {
        Record record;
        // A bare pointer without a reference of its own: it is valid only as long as the waiting
        // call keeps the download alive.
        ScriptedDownload* held = download;
        held->CallWhenDone(&NoteDone, target, &record, &NoteCleanup);
        DropCreatorReference();
        for (int i = 0; i < 3; ++i)
            Frame();
        CHECK_EQUAL("", record.events);
        // The call keeps the download alive while it waits.
        CHECK_EQUAL(0, deleted);
        held->done = true;
        Frame();
        CHECK_EQUAL("done cleanup ", record.events);
        CHECK(record.seenObject == target);
        // The call gave up the last reference after it ran, so held must not be used from here on.
        CHECK_EQUAL(1, deleted);
        CHECK_EQUAL(0, manager->GetQueuedCallCount());
        Frame();
        CHECK_EQUAL("done cleanup ", record.events);
    }

    TEST_FIXTURE(CallWhenDoneFixture, DoneAlready_StillWaitsForTheNextFrame)
    {
        Record record;
        download->done = true;
        download->CallWhenDone(&NoteDone, target, &record, nullptr);
        // Updates without moving the clock: the frame is the one the call was registered in, so
        // nothing runs although the download is done.
        manager->Update(DelayedCallManager::kDelayedRunInFrame);
        CHECK_EQUAL("", record.events);
        Frame();
        CHECK_EQUAL("done ", record.events);
    }

    TEST_FIXTURE(CallWhenDoneFixture, SeveralCalls_EachEndsOnlyItself)
    {
        Record first;
        Record second;
        download->CallWhenDone(&NoteDone, target, &first, &NoteCleanup);
        download->CallWhenDone(&NoteDone, target, &second, &NoteCleanup);
        // One frame with the download unfinished shows that both calls keep waiting before both
        // end in the same later frame.
        Frame();
        download->done = true;
        Frame();
        CHECK_EQUAL("done cleanup ", first.events);
        CHECK_EQUAL("done cleanup ", second.events);
        CHECK_EQUAL(0, manager->GetQueuedCallCount());
    }

    TEST_FIXTURE(CallWhenDoneFixture, ObjectGoneOrCallsCleared_CleansUpWithoutCalling)
    {
        Record objectGone;
        Record cleared;
        // Made with false, unlike the fixture's target, and destroyed by the test itself while a
        // call still refers to it.
        Norvo::GameObject* other = NewTestObject<Norvo::GameObject>(false);
        download->CallWhenDone(&NoteDone, other, &objectGone, &NoteCleanup);
        download->CallWhenDone(&NoteDone, target, &cleared, &NoteCleanup);
        DropCreatorReference();
        DestroySingleObject(other);
        Frame();
        CHECK_EQUAL("cleanup ", objectGone.events);
        // The call on the destroyed object has ended, but the one on target still holds its
        // reference to the download.
        CHECK_EQUAL(0, deleted);
        manager->CancelAllCallDelayed(target);
        CHECK_EQUAL("cleanup ", cleared.events);
        // Cancelling ends the last call, and with it goes the last reference.
        CHECK_EQUAL(1, deleted);
    }
}
