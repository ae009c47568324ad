/*
 * Checks that repeated messages are logged once per text, mode and object, that clearing or
 * destroying the remembered set makes them log again, and that concurrent callers agree on who was
 * first. The fixture supplies an empty set and a console capture, so most tests simply count
 * captured lines. The threaded test calls Remember directly and counts its true results instead.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include "Runtime/Utilities/LogUtility.h"
#include <atomic>
#include <string>
#include <thread>
#include <vector>

using namespace logtest;

namespace
{
    // The remembered set exists and is empty during a test; afterwards it is
    // put back as it was (emptied).
    struct RepeatingFixture
    {
        // Read before Initialize below, which would otherwise make the answer true every time and
        // leave the set alive after the test.
        RepeatingFixture() : existed(GetRepeatingLogMessages().IsInitialized())
        {
            GetRepeatingLogMessages().Initialize();
            ClearRepeatingLogMessageState();
        }
        ~RepeatingFixture()
        {
            ClearRepeatingLogMessageState();
            if (!existed)
                GetRepeatingLogMessages().Destroy();
        }
        bool existed;
        // Members go after the destructor body has run, so the capture still covers the clean-up
        // above.
        LogCapture console;
    };
}

SUITE(LogUtilityTests)
{
    TEST_FIXTURE(RepeatingFixture, SameTextModeAndObject_LogsOnce)
    {
        struct Call { const char* text; int mode; int objectInstanceID; bool logged; };
        // The rows share one set, so their order matters: a row expects false only when an earlier
        // row had the same text, mode and object. The empty text counts as a message like the
        // others.
        const Call calls[] = {
            { "a", kLogModeError, 0, true },
            { "a", kLogModeError, 0, false },
            { "a", kLogModeWarning, 0, true },
            { "a", kLogModeError, 7, true },
            { "ab", kLogModeError, 0, true },
            { "", kLogModeError, 0, true },
            { "", kLogModeError, 0, false },
            { "ab", kLogModeError, 0, false },
            { "a", kLogModeWarning, 0, false },
        };
        for (const Call& call : calls)
        {
            size_t before = console.Count();
            LogRepeatingStringWithFlags(call.text, call.mode, call.objectInstanceID);
            CHECK_EQUAL(call.logged ? before + 1 : before, console.Count());
        }
        // One entry for each row marked true; the four repeats add none.
        CHECK_EQUAL(5u, GetRepeatingLogMessages()->GetCount());
    }

    TEST_FIXTURE(RepeatingFixture, LogsWithoutSourceLocation)
    {
        LogRepeatingStringWithFlags("M", kLogModeError, 0);
        CHECK_EQUAL("M\n \n(Filename:  Line: 0)\n\n", console.Text());
    }

    TEST_FIXTURE(RepeatingFixture, AfterClear_LogsAgain)
    {
        LogRepeatingStringWithFlags("M", kLogModeError, 3);
        LogRepeatingStringWithFlags("M", kLogModeError, 3);
        ClearRepeatingLogMessageState();
        LogRepeatingStringWithFlags("M", kLogModeError, 3);
        LogRepeatingStringWithFlags("M", kLogModeError, 3);
        CHECK_EQUAL(2u, console.Count());
    }

    TEST_FIXTURE(RepeatingFixture, WithoutTheSet_EveryCallLogs)
    {
        // With the set gone, both calls log and the clear has nothing to do, which gives the count
        // of 2. After Initialize the set is new, so "M" is logged once more and the total is 3.
        GetRepeatingLogMessages().Destroy();
        LogRepeatingStringWithFlags("M", kLogModeError, 0);
        LogRepeatingStringWithFlags("M", kLogModeError, 0);
        ClearRepeatingLogMessageState();
        CHECK_EQUAL(2u, console.Count());
        GetRepeatingLogMessages().Initialize();
        LogRepeatingStringWithFlags("M", kLogModeError, 0);
        LogRepeatingStringWithFlags("M", kLogModeError, 0);
        CHECK_EQUAL(3u, console.Count());
    }

    TEST_FIXTURE(RepeatingFixture, ConcurrentCallers_RememberEachMessageOnce)
    {
        // The main and the render thread both log; each distinct message must
        // be taken exactly once.
        const int kThreads = 4;
        const int kDistinct = 300;
        std::atomic<int> firstTimes{0};
        std::atomic<int> ready{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
        {
            // The thread number is captured by value because the loop goes on changing t while the
            // threads run.
            threads.emplace_back([t, &firstTimes, &ready] {
                RepeatingLogMessages& messages = *GetRepeatingLogMessages();
                // Start together, so the calls overlap.
                for (++ready; ready.load() < kThreads;)
                    std::this_thread::yield();
                // 7 and 300 share no factor, so each run of 300 steps visits all 300 messages, and
                // 6000 steps do so 20 times. Adding t shifts the sequence: thread 0 starts 0, 7,
                // 14 and thread 1 starts 1, 8, 15.
                for (int i = 0; i < 6000; ++i)
                    firstTimes += messages.Remember("message " + std::to_string((i * 7 + t) % kDistinct), kLogModeError, 0);
            });
        }
        for (std::thread& thread : threads)
            thread.join();
        // Of the 24000 calls, exactly 300 may return true; a higher sum would mean two threads
        // were both told they were first.
        CHECK_EQUAL(kDistinct, firstTimes.load());
        CHECK_EQUAL(size_t(kDistinct), GetRepeatingLogMessages()->GetCount());
    }
}
