/*
 * Exercises batched destruction with objects whose destructors leave traces a test can read: a
 * count of runs, a count of runs away from the main thread, and a semaphore pair that holds a
 * worker in mid-batch. Some tests use the engine's shared worker, others build a local one, fill
 * its batches by hand and end with Cleanup. The counters are globals that the fixture resets
 * before a test body runs. Destructors run on another thread, so a test reads the counters after
 * WaitForCommittedBatches, StopThread or Cleanup has returned.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/BatchDeleteObjects.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include "Runtime/Threads/CurrentThread.h"
#include "Runtime/Threads/Semaphore.h"
#include <atomic>
#include <dirent.h>
#include <fstream>
#include <string>
#include <vector>

using Norvo::Component;
using Norvo::GameObject;

namespace
{
    // Atomic because destructors raise it on the worker's thread while the test thread resets and
    // reads it.
    std::atomic<int> gDestructions(0);
    std::atomic<int> gDestructionsOffMainThread(0);

    // Counts its destructor runs and whether they ran on the main thread.
    class CountedComponent : public Component
    {
    public:
        CountedComponent(MemLabelId label, ObjectCreationMode mode) : Component(label, mode) {}
        ~CountedComponent() override
        {
            ++gDestructions;
            if (!CurrentThread::IsMainThread())
                ++gDestructionsOffMainThread;
        }
    };

    // Holds the worker inside its destructor until the test lets it go.
    Semaphore gInsideDestructor;
    Semaphore gMayFinish;
    class BlockingComponent : public Component
    {
    public:
        BlockingComponent(MemLabelId label, ObjectCreationMode mode) : Component(label, mode) {}
        // The two semaphores form a handshake: the first tells the test that the destructor has
        // begun, the second lets it end. A test must signal gMayFinish once per object of this
        // class, or the worker stays here and a wait for its batches does not return.
        ~BlockingComponent() override
        {
            gInsideDestructor.Signal();
            gMayFinish.WaitForSignal();
        }
    };

    // Walks the process's threads in Linux's /proc and compares the text of comm, which getline
    // returns without its line end. A thread that ends during the walk has no readable comm file,
    // fails getline and counts as no match. The result is also false when the directory cannot be
    // opened.
    bool SomeThreadIsNamed(const std::string& name)
    {
        DIR* tasks = opendir("/proc/self/task");
        if (tasks == nullptr)
            return false;
        bool found = false;
        while (dirent* entry = readdir(tasks))
        {
            std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
            std::string threadName;
            found = found || (std::getline(comm, threadName) && threadName == name);
        }
        closedir(tasks);
        return found;
    }

    struct BatchFixture : TestFixtureBase
    {
        BatchFixture()
        {
            gDestructions = 0;
            gDestructionsOffMainThread = 0;
        }

        CountedComponent* NewCounted() { return NewTestObject<CountedComponent>(false); }
    };
}

SUITE(BatchDeleteObjectsTests)
{
    TEST_FIXTURE(BatchFixture, DestroyingALargeHierarchy_UsesSeveralBatchesAndDestroysEachObjectOnceOnTheWorker)
    {
        BatchDeleteWorker* worker = GetBatchDeleteWorker();
        CHECK(worker != nullptr);
        if (worker == nullptr)
            return;
        GameObject& root = CreateGameObject("Root", "Transform", nullptr);
        // A child contributes its game object, its transform and a counted component, so 333
        // children make 999 objects. Three batches of 256 hold 768, which is why a fourth must be
        // sent.
        const int kChildren = 333;
        std::vector<int> ids;
        for (int i = 0; i < kChildren; ++i)
        {
            GameObject& child = CreateGameObject("Child", "Transform", nullptr);
            child.GetTransformPtr()->SetParent(root.GetTransformPtr());
            child.AddComponentInternal(NewCounted());
            ids.push_back(child.GetInstanceID());
        }
        // The engine's worker is shared with other tests and its count keeps growing, so the check
        // below uses the difference.
        const unsigned batchesBefore = worker->GetCommittedBatchCount();

        DestroyObjectHighLevel(&root, false);
        worker->WaitForCommittedBatches();

        // 1 + 333 * 3 objects in batches of at most 256.
        CHECK(worker->GetCommittedBatchCount() - batchesBefore >= 4);
        CHECK_EQUAL(kChildren, gDestructions.load());
        // Equal to the full number of children, so none of these destructors ran on the main
        // thread.
        CHECK_EQUAL(kChildren, gDestructionsOffMainThread.load());
        for (int id : ids)
            CHECK(Object::IDToPointer(id) == nullptr);
    }

    TEST_FIXTURE(BatchFixture, ABatchCommittedBelowItsReservation_SendsEmptySlots)
    {
        BatchDeleteWorker worker;
        worker.Initialize();
        BatchDelete batch;
        worker.Create(batch, 3);
        CHECK_EQUAL(3u, batch.reserved);
        // The system keeps 15 bytes of a thread's name.
        CHECK(SomeThreadIsNamed("BatchDeleteObje"));
        AddToBatchDelete(batch, NewCounted());
        AddToBatchDelete(batch, NewCounted());
        CommitBatchDelete(batch);
        // The slots lie in the stream, so this is read before Cleanup frees it. Two of three slots
        // were filled, and Commit set the third to null.
        CHECK(batch.slots[2] == nullptr);
        worker.Cleanup();
        CHECK_EQUAL(2, gDestructions.load());
    }

    TEST_FIXTURE(BatchFixture, AFullBatch_OverflowsIntoANewOne)
    {
        BatchDeleteWorker worker;
        worker.Initialize();
        BatchDelete batch;
        // The request for 1000 is cut to 256 slots.
        worker.Create(batch, 1000);
        CHECK_EQUAL(kMaxBatchDeleteObjects, batch.reserved);
        // The first 256 objects fill the batch. Adding number 257 sends it, reserves another and
        // puts the object there, so the count is back at 1 and the final commit makes two batches.
        for (unsigned i = 0; i < kMaxBatchDeleteObjects + 1; ++i)
            AddToBatchDelete(batch, NewCounted());
        CHECK_EQUAL(1u, batch.count);
        CommitBatchDelete(batch);
        CHECK_EQUAL(2u, worker.GetCommittedBatchCount());
        // Clean-up waits for everything sent.
        worker.Cleanup();
        CHECK_EQUAL(int(kMaxBatchDeleteObjects + 1), gDestructions.load());
        CHECK(!worker.IsInitialized());
    }

    TEST_FIXTURE(BatchFixture, StopThread_DestroysWhatWasSentAndTheNextBatchRunsOnANewThread)
    {
        BatchDeleteWorker worker;
        worker.Initialize();
        BatchDelete batch;
        worker.Create(batch, 2);
        AddToBatchDelete(batch, NewCounted());
        CommitBatchDelete(batch);
        // StopThread returns after the sent batch is destroyed, so the counter can be read without
        // a separate wait.
        worker.StopThread();
        CHECK_EQUAL(1, gDestructions.load());
        CHECK(worker.IsInitialized());

        // The stream outlived the thread, so the same worker takes another batch without a second
        // Initialize.
        worker.Create(batch, 2);
        AddToBatchDelete(batch, NewCounted());
        CommitBatchDelete(batch);
        worker.WaitForCommittedBatches();
        CHECK_EQUAL(2, gDestructions.load());
        CHECK_EQUAL(2, gDestructionsOffMainThread.load());
        worker.Cleanup();
        CHECK(!worker.IsInitialized());
    }

    TEST_FIXTURE(BatchFixture, StopBatchDeleteThread_EndsTheEngineWorkerThreadAndTheEngineKeepsDestroyingOnAWorker)
    {
        BatchDeleteWorker* worker = GetBatchDeleteWorker();
        CHECK(worker != nullptr);
        if (worker == nullptr)
            return;
        GameObject& first = CreateGameObject("First", "Transform", nullptr);
        first.AddComponentInternal(NewCounted());
        DestroyObjectHighLevel(&first, false);
        // This also waits for the batch holding the first object's component, hence the exact
        // count right after it.
        StopBatchDeleteThread();
        CHECK_EQUAL(1, gDestructions.load());
        // The name is looked up across the whole process, so this holds only if no local worker of
        // another test is still running.
        CHECK(!SomeThreadIsNamed("BatchDeleteObje"));
        CHECK(GetBatchDeleteWorker() == worker);

        GameObject& second = CreateGameObject("Second", "Transform", nullptr);
        second.AddComponentInternal(NewCounted());
        DestroyObjectHighLevel(&second, false);
        worker->WaitForCommittedBatches();
        CHECK_EQUAL(2, gDestructions.load());
        CHECK_EQUAL(2, gDestructionsOffMainThread.load());
    }

    TEST_FIXTURE(BatchFixture, BatchDeleteObjectInternal_SkipsIDsThatAreNotLoaded)
    {
        CountedComponent* first = NewCounted();
        CountedComponent* second = NewCounted();
        // Two live IDs alternate with two that are not loaded, so the gaps fall both between
        // objects and at the end.
        const int ids[] = {first->GetInstanceID(), -999998, second->GetInstanceID(), 0};
        BatchDeleteObjectInternal(ids, 4);
        BatchDeleteObjectInternal(ids, 0);
        // Checked before the wait below: the IDs must stop resolving by the time the call returns,
        // even if the destructors have not run yet.
        CHECK(Object::IDToPointer(ids[0]) == nullptr);
        CHECK(Object::IDToPointer(ids[2]) == nullptr);
        // Without an engine worker the objects are destroyed on the spot and there is nothing to
        // wait for.
        if (BatchDeleteWorker* worker = GetBatchDeleteWorker())
            worker->WaitForCommittedBatches();
        CHECK_EQUAL(2, gDestructions.load());
    }

    // Pending while a committed batch waits behind one the worker is still
    // destroying; not once the worker has read everything.
    TEST_FIXTURE(BatchFixture, HasBatchDeleteObjects_WhileACommittedBatchIsUnread)
    {
        BatchDeleteWorker* worker = GetBatchDeleteWorker();
        REQUIRE CHECK(worker != nullptr);
        // Drains batches left by earlier tests, which would otherwise count as pending.
        worker->WaitForCommittedBatches();
        CHECK(!HasBatchDeleteObjects());

        BatchDelete first;
        worker->Create(first, 1);
        AddToBatchDelete(first, NewTestObject<BlockingComponent>(false));
        CommitBatchDelete(first);
        // Once the destructor has begun, the worker has read the first batch and is stuck in it.
        // The second batch committed below therefore stays unread until the release, and the
        // pending check does not depend on timing.
        gInsideDestructor.WaitForSignal();
        BatchDelete second;
        worker->Create(second, 1);
        AddToBatchDelete(second, NewCounted());
        CommitBatchDelete(second);
        CHECK(HasBatchDeleteObjects());

        // Must come before the wait, which would otherwise block on the held destructor.
        gMayFinish.Signal();
        worker->WaitForCommittedBatches();
        CHECK(!HasBatchDeleteObjects());
        // The blocking component does not touch the counter, so the one run is that of the second
        // batch.
        CHECK_EQUAL(1, gDestructions.load());
    }
}
