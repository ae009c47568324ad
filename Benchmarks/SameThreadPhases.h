#pragma once
// A fixed set of threads that run one piece of work at a time, all starting
// together. A comparison runs ours and the peer on the same threads one
// after the other: a thread placed on a slow core, or a core in a slow
// spell, then slows both sides alike instead of one of them.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class SameThreadPhases
{
    using Clock = std::chrono::steady_clock;

public:
    explicit SameThreadPhases(int threadCount)
    {
        for (int index = 0; index < threadCount; ++index)
            m_Threads.emplace_back([this, index] { Serve(index); });
    }

    ~SameThreadPhases()
    {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Stopping = true;
            ++m_Generation;
        }
        m_Wake.notify_all();
        for (std::thread& thread : m_Threads)
            thread.join();
    }

    SameThreadPhases(const SameThreadPhases&) = delete;
    SameThreadPhases& operator=(const SameThreadPhases&) = delete;

    // Runs work(thread index) on every thread at once; nanoseconds from the
    // common start to the last thread's end. The calling thread sleeps
    // meanwhile, so that it takes no core from the work.
    double Run(const std::function<void(int)>& work)
    {
        const int count = int(m_Threads.size());
        m_Ready = 0;
        m_Go = false;
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Work = &work;
            m_Done = 0;
            m_LastEnd = Clock::time_point::min();
            ++m_Generation;
        }
        m_Wake.notify_all();
        while (m_Ready.load() < count)
            std::this_thread::yield();
        const Clock::time_point start = Clock::now();
        m_Go = true;
        std::unique_lock<std::mutex> lock(m_Mutex);
        m_AllDone.wait(lock, [&] { return m_Done == count; });
        return std::chrono::duration<double, std::nano>(m_LastEnd - start).count();
    }

private:
    void Serve(int index)
    {
        unsigned seen = 0;
        for (;;)
        {
            const std::function<void(int)>* work = nullptr;
            {
                std::unique_lock<std::mutex> lock(m_Mutex);
                m_Wake.wait(lock, [&] { return m_Generation != seen; });
                seen = m_Generation;
                if (m_Stopping)
                    return;
                work = m_Work;
            }
            m_Ready.fetch_add(1);
            while (!m_Go.load())
                std::this_thread::yield();
            (*work)(index);
            const Clock::time_point end = Clock::now();
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_LastEnd = std::max(m_LastEnd, end);
            if (++m_Done == int(m_Threads.size()))
                m_AllDone.notify_one();
        }
    }

    std::vector<std::thread> m_Threads;
    std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::condition_variable m_AllDone;
    unsigned m_Generation = 0;
    bool m_Stopping = false;
    const std::function<void(int)>* m_Work = nullptr;
    // Written under the mutex.
    int m_Done = 0;
    Clock::time_point m_LastEnd;
    std::atomic<int> m_Ready{0};
    std::atomic<bool> m_Go{false};
};
