#pragma once
// Runs one thread body on several threads at once, bracketed by set-up and
// check-up steps on the calling thread. Checks on shared results belong in
// After() or after Run(): all threads have been joined by then.
class Thread;

class MultiThreadedTestFixture
{
public:
    MultiThreadedTestFixture(unsigned threadCount, int startProcessor);
    virtual ~MultiThreadedTestFixture();
    MultiThreadedTestFixture(const MultiThreadedTestFixture&) = delete;
    MultiThreadedTestFixture& operator=(const MultiThreadedTestFixture&) = delete;

    // Stress-mode set-up, before Before(), when NORVO_NATIVE_TESTS_STRESS_MODE
    // starts with '1'.
    virtual void StressTestModeInit() {}
    virtual void Before() {}
    // Runs on every thread at once; the fixture gives the threads no lock.
    virtual void ThreadFunc(unsigned long threadIndex) = 0;
    virtual void After() {}

    // StressTestModeInit (in stress mode), Before, all threads, After.
    void Run();
    void StartWorkerThreads();
    void WaitForThreads();
    unsigned getThreadsCount() const { return m_ThreadCount; }

    static bool IsStressTestModeRequested();
    // Processor handed to a thread: counting up from a start of 0 or more, the
    // same negative value (no affinity) for every thread otherwise.
    static int GetThreadProcessor(int startProcessor, unsigned threadIndex);

private:
    unsigned m_ThreadCount;
    int m_StartProcessor;
    Thread* m_Threads;
};

// Entry of each fixture thread: runs the fixture's ThreadFunc for the start
// record it is given and frees the record.
void* ThreadFuncAdapter(void* record);
int GetStartProcessor();
int GetSuggestedThreadsCount();
