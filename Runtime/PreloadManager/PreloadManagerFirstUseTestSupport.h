#pragma once
// Tests: makes a worker's and the main thread's first uses of the loading
// manager meet. Both are held once they found no manager, until the other
// has too; then the worker goes on to make it, and the main thread only once
// the worker's manager is there, so a first use that does not look again
// makes a second manager after the worker's. A side that is never met goes
// on after a bound and marks the race missed.
#include "Runtime/PreloadManager/PreloadManager.h"
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace preloadfirstusetest
{
    struct FirstUseRace
    {
        std::mutex mutex;
        std::condition_variable arrived;
        bool mainArrived = false;
        bool workerArrived = false;
        bool missed = false;
    };
    inline FirstUseRace gFirstUseRace;
    inline constexpr std::chrono::seconds kFirstUseRaceBound{30};

    inline void HoldFirstUse()
    {
        FirstUseRace& race = gFirstUseRace;
        const bool onMain = CurrentThread::IsMainThread();
        const auto deadline = std::chrono::steady_clock::now() + kFirstUseRaceBound;
        {
            std::unique_lock<std::mutex> lock(race.mutex);
            bool& mine = onMain ? race.mainArrived : race.workerArrived;
            if (mine)
                return;
            mine = true;
            race.arrived.notify_all();
            if (!race.arrived.wait_until(lock, deadline, [&] { return race.mainArrived && race.workerArrived; }))
            {
                race.missed = true;
                return;
            }
        }
        if (!onMain)
            return;
        while (GetPreloadManagerPtr() == nullptr && std::chrono::steady_clock::now() < deadline)
            Thread::Sleep(0.001);
        if (GetPreloadManagerPtr() == nullptr)
        {
            std::lock_guard<std::mutex> lock(race.mutex);
            race.missed = true;
        }
    }

    // Drops the current manager, so the next uses are first uses, and holds
    // them for the scope.
    class ScopedFirstUseRace
    {
    public:
        ScopedFirstUseRace()
        {
            ReleasePreloadManager();
            {
                std::lock_guard<std::mutex> lock(gFirstUseRace.mutex);
                gFirstUseRace.mainArrived = gFirstUseRace.workerArrived = gFirstUseRace.missed = false;
            }
            m_Previous = gPreloadManagerFirstUseHook.Install(&HoldFirstUse);
        }
        ~ScopedFirstUseRace() { gPreloadManagerFirstUseHook.Install(m_Previous); }
        ScopedFirstUseRace(const ScopedFirstUseRace&) = delete;
        ScopedFirstUseRace& operator=(const ScopedFirstUseRace&) = delete;

        // Both sides found no manager and went on in the order above.
        bool Met()
        {
            std::lock_guard<std::mutex> lock(gFirstUseRace.mutex);
            return gFirstUseRace.mainArrived && gFirstUseRace.workerArrived && !gFirstUseRace.missed;
        }

    private:
        PreloadManagerFirstUseHook m_Previous = nullptr;
    };
}
