#include <UnitTest++/UnitTest++.h>
#include "Runtime/PreloadManager/TimeSliceAwakeFromLoadQueue.h"
#include "Runtime/SceneManager/LoadingTestFixture.h"
#include <atomic>

namespace
{
    using loadtest::LoadingFixture;
    AsyncFence Fence(int sequence) { return AsyncFence(std::uint64_t(sequence) << 32 | 1u); }

    // Every read moves a millisecond on, as though each object took that long.
    double gLeapingNow = 0.0;
    double LeapingClock()
    {
        gLeapingNow += 0.001;
        return gLeapingNow;
    }
}

SUITE(TimeSliceAwakeFromLoadQueueTests)
{
    TEST_FIXTURE(LoadingFixture, BudgetOfZero_IntegratesNothingAndAnswersFalseWhileQueued)
    {
        TimeSliceAwakeFromLoadQueue empty;
        CHECK(empty.IntegrateTimeSliced(0));

        for (int queue = 0; queue < 2; ++queue)
        {
            TimeSliceAwakeFromLoadQueue timeSliced;
            if (queue == 0)
                timeSliced.Add(1234);
            else
                timeSliced.AddUpload(Fence(1), 1234);
            CHECK(!timeSliced.IntegrateTimeSliced(0));
            CHECK_EQUAL(queue == 0 ? 1u : 0u, timeSliced.Size());
            CHECK_EQUAL(queue == 1 ? 1u : 0u, timeSliced.UploadSize());
            CHECK(timeSliced.IntegrateTimeSliced(100000));
            CHECK(timeSliced.IsEmpty());
        }
    }

    TEST_FIXTURE(LoadingFixture, Budget_IsCheckedBeforeEveryObject)
    {
        ScopedHook<TimeSliceClock> clock{gTimeSliceClockHook, &LeapingClock};
        TimeSliceAwakeFromLoadQueue timeSliced;
        for (int i = 0; i < 40; ++i)
            timeSliced.Add(400000 + 2 * i);

        // Read at the start, then before each object: the fourth read finds
        // the four milliseconds spent, so three objects fit.
        CHECK(!timeSliced.IntegrateTimeSliced(4));
        CHECK_EQUAL(37u, timeSliced.Size());
        CHECK(!timeSliced.IntegrateTimeSliced(2));
        CHECK_EQUAL(36u, timeSliced.Size());
        CHECK(timeSliced.IntegrateTimeSliced(1000));
        CHECK(timeSliced.IsEmpty());
    }

    TEST_FIXTURE(LoadingFixture, UploadQueue_GrowsPastItsFirstBlockAndWaitsForEveryFenceInOrder)
    {
        // 1,365 entries of 12 bytes fill the first 16 KiB block.
        const int kEntries = 1400;
        TimeSliceAwakeFromLoadQueue timeSliced;
        for (int i = 1; i <= kEntries; ++i)
        {
            GetAsyncUploadManager().SetPendingFence(100000 + 2 * i, Fence(i));
            timeSliced.AddUpload(Fence(i), 100000 + 2 * i);
        }
        CHECK_EQUAL(size_t(kEntries), timeSliced.UploadSize());
        CHECK(timeSliced.GetUploadBlockCountForTesting() > 1);

        CHECK(!timeSliced.IntegrateTimeSliced(100000));
        CHECK_EQUAL(size_t(kEntries), timeSliced.UploadSize());

        // Every fence but the 1,366th completes: the queue stops at it.
        for (int i = 1; i <= kEntries; ++i)
        {
            if (i != 1366)
                GetAsyncUploadManager().CompleteFence(Fence(i));
        }
        CHECK(!timeSliced.IntegrateTimeSliced(100000));
        CHECK_EQUAL(size_t(kEntries - 1365), timeSliced.UploadSize());

        GetAsyncUploadManager().CompleteFence(Fence(1366));
        CHECK(timeSliced.IntegrateTimeSliced(100000));
        CHECK(timeSliced.IsEmpty());
    }

    TEST_FIXTURE(LoadingFixture, AwakeQueue_KeepsEveryEntryAcrossBlocksAndCanBeReusedAfterRelease)
    {
        TimeSliceAwakeFromLoadQueue timeSliced;
        for (int round = 0; round < 2; ++round)
        {
            for (int i = 0; i < 5000; ++i)
                timeSliced.Add(200000 + 2 * i);
            CHECK_EQUAL(5000u, timeSliced.Size());
            CHECK_EQUAL(3000, timeSliced.IntegrateSome(3000));
            CHECK_EQUAL(2000u, timeSliced.Size());
            if (round == 0)
                timeSliced.Release();
            else
                CHECK(timeSliced.IntegrateTimeSliced(100000));
            CHECK(timeSliced.IsEmpty());
        }
    }

    TEST_FIXTURE(LoadingFixture, AppendingWhileRemoving_LosesAndRepeatsNothing)
    {
        // The loading thread appends across many blocks while the main
        // thread takes entries out and frees the spent blocks.
        const int kEntries = 60000;
        TimeSliceAwakeFromLoadQueue timeSliced;
        std::atomic<bool> done(false);
        std::pair<TimeSliceAwakeFromLoadQueue*, std::atomic<bool>*> shared(&timeSliced, &done);
        Thread producer;
        producer.Run(
            [](void* data) -> void* {
                auto* shared = static_cast<std::pair<TimeSliceAwakeFromLoadQueue*, std::atomic<bool>*>*>(data);
                for (int i = 0; i < kEntries; ++i)
                {
                    shared->first->Add(300000 + 2 * i);
                    if (i % 4 == 0)
                        shared->first->AddUpload(0, 300000 + 2 * i);
                }
                shared->second->store(true);
                return nullptr;
            },
            &shared);
        int taken = 0;
        while (!done.load() || timeSliced.Size() > 0)
            taken += timeSliced.IntegrateSome(97);
        producer.WaitForExit();
        CHECK_EQUAL(kEntries, taken);
        CHECK_EQUAL(size_t(kEntries / 4), timeSliced.UploadSize());
        CHECK(timeSliced.IntegrateTimeSliced(100000));
        CHECK(timeSliced.IsEmpty());
    }
}
