#pragma once
// A test's wait for an event that another thread, a process or a socket
// brings about. The wait ends when the event comes; its bound only ends a
// test whose event never comes, so it lies far past what any machine needs
// however busy it is: no verdict hangs on how long a frame, a sleep, a
// thread's turn or a round trip takes.
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace testwait
{
    constexpr std::chrono::seconds kEventBound{60};

    // Calls step() until done() holds, a millisecond apart; false when the
    // bound passed first.
    template<class Step, class Done>
    bool StepUntil(Step step, Done done, std::chrono::steady_clock::duration bound = kEventBound)
    {
        const auto giveUp = std::chrono::steady_clock::now() + bound;
        for (;;)
        {
            step();
            if (done())
                return true;
            if (std::chrono::steady_clock::now() > giveUp)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    template<class Done>
    bool Until(Done done)
    {
        return StepUntil([] {}, done);
    }

    // Runs work on a thread of its own until it ends, within the bound; false
    // when it never ended: the thread is then left running on what the work
    // holds, so the caller leaks rather than frees those objects, and the test
    // fails with its own line instead of hanging.
    inline bool EndsOnItsOwn(const std::function<void()>& work)
    {
        std::shared_ptr<std::atomic<bool>> done = std::make_shared<std::atomic<bool>>(false);
        std::thread worker([work, done] {
            work();
            done->store(true);
        });
        if (!Until([&] { return done->load(); }))
        {
            worker.detach();
            return false;
        }
        worker.join();
        return true;
    }
}
