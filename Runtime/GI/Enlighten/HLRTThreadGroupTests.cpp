#include "Runtime/GI/Enlighten/HLRTManager.h"
#include "Runtime/GI/Enlighten/HLRTThreadGroup.h"
#include "Runtime/GI/testing/GIDataBuilder.h"
#include "Runtime/Utilities/LogTestHelpers.h"

#include <UnitTest++/UnitTest++.h>

#include <atomic>
#include <mutex>
#include <set>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace
{
    using gitest::CountOf;

    struct StageRecord
    {
        std::mutex mutex;
        std::multiset<int> ran;
        std::set<int> threadIndices;
        std::set<std::thread::id> threads;
        int lowestNice = 100;
    };

    // A stage of taskCount tasks on the manager's worker, run as a command.
    void RunStage(HLRTManager& manager, StageRecord& record, int taskCount)
    {
        std::vector<std::function<void(int)>> tasks;
        for (int i = 0; i < taskCount; ++i)
        {
            tasks.push_back([&record, i](int threadIndex) {
                const int nice = getpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid)));
                std::lock_guard<std::mutex> lock(record.mutex);
                record.ran.insert(i);
                record.threadIndices.insert(threadIndex);
                record.threads.insert(std::this_thread::get_id());
                record.lowestNice = std::min(record.lowestNice, nice);
            });
        }
        CHECK(manager.EnqueueCommand([&manager, tasks]() mutable { manager.GetWorker().RunStage(std::move(tasks), L"Test"); }));
        manager.FlushCommands();
    }

    HLRTManager* MakeManager(int threads)
    {
        Enlighten::UpdateManagerProperties properties;
        properties.m_ThreadGroup = HLRTThreadGroup::Create(threads);
        return HLRTManager::Create(properties);
    }
}

SUITE(HLRTThreadGroupTests)
{
    TEST(StagesRunEveryTaskOnceOnTheWorkerThreads)
    {
        logtest::LogCapture log;
        const int processNice = getpriority(PRIO_PROCESS, 0);
        for (int threads : {1, 3})
        {
            HLRTManager* manager = MakeManager(threads);
            REQUIRE CHECK(manager != nullptr);
            StageRecord record;
            RunStage(*manager, record, 40);
            CHECK_EQUAL(40u, record.ran.size());
            for (int i = 0; i < 40; ++i)
                CHECK_EQUAL(1u, record.ran.count(i));
            CHECK(record.threads.count(std::this_thread::get_id()) == 0);
            CHECK(*record.threadIndices.rbegin() < threads);
            if (threads == 1)
                CHECK_EQUAL(1u, record.threads.size());
            // Below normal: a raised nice value.
            CHECK(record.lowestNice > processNice || record.lowestNice == 19);
            // A second stage reuses the same sleeping threads.
            StageRecord again;
            RunStage(*manager, again, 5);
            CHECK_EQUAL(5u, again.ran.size());
            manager->Release();
        }
        const std::string text = log.Text();
        CHECK_EQUAL(1u, CountOf(text, "Setting up 1 worker threads for Enlighten.\n"));
        CHECK_EQUAL(1u, CountOf(text, "Setting up 3 worker threads for Enlighten.\n"));
        CHECK_EQUAL(4u, CountOf(text, "  Thread -> id: "));
        CHECK_EQUAL(4u, CountOf(text, " -> priority: 1 \n"));
    }

    TEST(InitTwice_JoinsTheFirstSetBeforeMakingTheSecond)
    {
        logtest::LogCapture log;
        HLRTThreadGroup* group = HLRTThreadGroup::Create(2);
        group->Init();
        group->Init();
        group->Shutdown();
        const std::string text = log.Text();
        CHECK_EQUAL(2u, CountOf(text, "Setting up 2 worker threads for Enlighten.\n"));
        CHECK_EQUAL(4u, CountOf(text, "  Thread -> id: "));
        group->Shutdown();
        group->Release();
    }

    TEST(Updates_AreLimitedWhileOneIsInFlight)
    {
        logtest::LogCapture log;
        HLRTManager* manager = MakeManager(2);
        REQUIRE CHECK(manager != nullptr);
        // Hold the command thread so the update stays queued.
        std::atomic<bool> release{false};
        manager->EnqueueCommand([&release] {
            while (!release.load())
                std::this_thread::yield();
        });
        manager->Update();
        CHECK(manager->IsUpdateLimited());
        manager->Update();
        release = true;
        manager->FlushCommands();
        CHECK(!manager->IsUpdateLimited());
        CHECK_EQUAL(1, manager->GetCompletedUpdates());
        manager->Release();
    }
}
