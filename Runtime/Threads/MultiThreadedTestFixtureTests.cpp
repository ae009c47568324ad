/*
 * Checks the order of steps, the thread count and the processor choice of MultiThreadedTestFixture
 * through a spy that overrides its hooks. The main-thread hooks append a letter each to m_Steps
 * (S, B, A), while ThreadFunc, which runs concurrently, touches only atomics. Stress mode is read
 * from an environment variable that the whole process shares. Tests that depend on its value
 * therefore hold a StressVariableScope, which puts the earlier state back when the test ends.
 */
#include <UnitTest++/UnitTest++.h>
#include "Platform/POSIX/ThreadHelper.h"
#include "Runtime/Testing/MultiThreadedTestFixture.h"
#include <atomic>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
    const char* const kStressVariable = "NORVO_NATIVE_TESTS_STRESS_MODE";

    // Puts the stress variable back as it was, whatever a test set.
    class StressVariableScope
    {
    public:
        StressVariableScope()
        {
            const char* value = getenv(kStressVariable);
            m_WasSet = value != nullptr;
            // Copied into a string because a later setenv or unsetenv may invalidate the pointer
            // that getenv returned.
            if (value)
                m_Saved = value;
        }
        ~StressVariableScope()
        {
            // A variable that was absent is removed again rather than set to an empty value, so
            // m_WasSet is kept apart from the text.
            if (m_WasSet)
                setenv(kStressVariable, m_Saved.c_str(), 1);
            else
                unsetenv(kStressVariable);
        }
        // Null removes the variable; other values replace it. The saved state is untouched, so Set
        // can be called repeatedly.
        void Set(const char* value)
        {
            if (value)
                setenv(kStressVariable, value, 1);
            else
                unsetenv(kStressVariable);
        }

    private:
        bool m_WasSet;
        std::string m_Saved;
    };

    // Records the order of the steps and what each thread was given.
    class MultiThreadedTestSpy : public MultiThreadedTestFixture
    {
    public:
        static constexpr unsigned kMaxThreads = 8;

        MultiThreadedTestSpy(unsigned threads, int startProcessor) : MultiThreadedTestFixture(threads, startProcessor) {}

        void StressTestModeInit() override { m_Steps += "S"; }
        void Before() override { m_Steps += "B"; }
        void ThreadFunc(unsigned long threadIndex) override
        {
            // Guards the arrays against an index past kMaxThreads; such a call is still counted in
            // m_ThreadCalls.
            if (threadIndex < kMaxThreads)
            {
                ++m_CallsPerIndex[threadIndex];
                m_TagPerIndex[threadIndex] = ThreadHelper::GetCurrentThreadAffinityTag();
            }
            ++m_ThreadCalls;
        }
        void After() override
        {
            m_Steps += "A";
            // Snapshot of the counter at this moment. It equals the thread count only if every
            // worker had finished before After was called.
            m_ThreadCallsSeenByAfter = m_ThreadCalls.load();
        }

        std::string m_Steps;
        std::atomic<int> m_CallsPerIndex[kMaxThreads] = {};
        std::atomic<int> m_TagPerIndex[kMaxThreads] = {};
        std::atomic<int> m_ThreadCalls{0};
        // Starts at -1 so that an After that never ran differs from one that saw no thread calls.
        int m_ThreadCallsSeenByAfter = -1;
    };

    struct StressCase
    {
        const char* value;   // null: variable removed
        const char* expectedSteps;
    };
}

SUITE(MultiThreadedTestFixture)
{
    TEST(ThreadCountIsCorrect)
    {
        MultiThreadedTestSpy spy(2, GetStartProcessor());
        CHECK_EQUAL(2u, spy.getThreadsCount());
        // Constructing the fixture must not start threads.
        CHECK_EQUAL(0, spy.m_ThreadCalls.load());
    }

    TEST(Run_CallsEveryThreadOnce_BetweenBeforeAndAfter)
    {
        StressVariableScope stress;
        // With the variable set to a value starting with 1, the steps would read SBA and the check
        // below would fail.
        stress.Set(nullptr);
        MultiThreadedTestSpy spy(3, GetStartProcessor());
        spy.Run();
        CHECK_EQUAL("BA", spy.m_Steps);
        for (unsigned i = 0; i < 3; ++i)
            CHECK_EQUAL(1, spy.m_CallsPerIndex[i].load());
        // Three threads use indices 0 to 2, so index 3 must stay untouched.
        CHECK_EQUAL(0, spy.m_CallsPerIndex[3].load());
        CHECK_EQUAL(3, spy.m_ThreadCallsSeenByAfter);
    }

    TEST(StressModeInit_RunsOnlyForAValueStartingWithOne)
    {
        // Only the first character decides: "1x" turns the mode on, while "x1" does not.
        const StressCase cases[] = {
            {"1", "SBA"},
            {"1x", "SBA"},
            {"0", "BA"},
            {"", "BA"},
            {"x1", "BA"},
            {nullptr, "BA"},
        };
        StressVariableScope stress;
        for (const StressCase& c : cases)
        {
            stress.Set(c.value);
            // A new spy for each case, since m_Steps accumulates over runs.
            MultiThreadedTestSpy spy(2, GetStartProcessor());
            spy.Run();
            CHECK_EQUAL(c.expectedSteps, spy.m_Steps);
        }
    }

    TEST(StressModeVariable_IsRestoredAfterATest)
    {
        // Covers both ways the scope can end: first with a value to write back, then with a
        // variable that was absent and must be removed.
        setenv(kStressVariable, "keep", 1);
        {
            StressVariableScope stress;
            stress.Set("1");
        }
        const char* value = getenv(kStressVariable);
        CHECK(value != nullptr);
        if (value)
            CHECK_EQUAL("keep", value);
        unsetenv(kStressVariable);
        {
            StressVariableScope stress;
            stress.Set("1");
        }
        CHECK(getenv(kStressVariable) == nullptr);
    }

    TEST(Processors_CountUpFromTheStart_OrStayNegative)
    {
        CHECK_EQUAL(0, MultiThreadedTestFixture::GetThreadProcessor(0, 0));
        CHECK_EQUAL(2, MultiThreadedTestFixture::GetThreadProcessor(0, 2));
        // The processor is the start plus the thread index, 5 + 2 = 7. A negative start means no
        // processor is chosen, and it stays -1 whatever the index.
        CHECK_EQUAL(7, MultiThreadedTestFixture::GetThreadProcessor(5, 2));
        CHECK_EQUAL(-1, MultiThreadedTestFixture::GetThreadProcessor(-1, 0));
        CHECK_EQUAL(-1, MultiThreadedTestFixture::GetThreadProcessor(-1, 3));

        // The thread layer tags each thread with its processor + 1, 0 for none.
        MultiThreadedTestSpy counting(3, 0);
        // Starting at processor 0, thread 2 gets processor 2 and so the tag 3.
        counting.Run();
        for (unsigned i = 0; i < 3; ++i)
            CHECK_EQUAL((int)i + 1, counting.m_TagPerIndex[i].load());

        MultiThreadedTestSpy none(3, -1);
        none.Run();
        for (unsigned i = 0; i < 3; ++i)
            CHECK_EQUAL(0, none.m_TagPerIndex[i].load());
    }

    TEST(ZeroThreads_RunsBeforeAndAfterOnly)
    {
        StressVariableScope stress;
        stress.Set(nullptr);
        // With no workers to start or wait for, Run must still call both main-thread hooks and
        // return.
        MultiThreadedTestSpy spy(0, GetStartProcessor());
        spy.Run();
        CHECK_EQUAL("BA", spy.m_Steps);
        CHECK_EQUAL(0, spy.m_ThreadCalls.load());
    }

    TEST(StartAndWait_AreTheThreadHalvesOfRun)
    {
        MultiThreadedTestSpy spy(2, GetStartProcessor());
        spy.StartWorkerThreads();
        spy.WaitForThreads();
        // No letters at all: Before and After belong to Run, and the two halves only start and
        // join the workers.
        CHECK_EQUAL("", spy.m_Steps);
        CHECK_EQUAL(2, spy.m_ThreadCalls.load());
    }

    TEST(SuggestedThreadsCount_IsAtLeastOne)
    {
        CHECK(GetSuggestedThreadsCount() >= 1);
        CHECK_EQUAL(0, GetStartProcessor());
    }
}
