#pragma once
// While the quit question is open: the box is shown by a process the player
// waits for (MessageBoxProcess.h), so a quit signal cannot end the question
// by itself. Once a signal says the process is to end, the watch's thread
// closes every box shown for the question, ending the processes the asking
// thread started with their process groups, until the question returns.
#include <atomic>
#include <thread>

class AlertSignalWatch
{
public:
    // Watches for the thread that is about to ask.
    AlertSignalWatch();
    ~AlertSignalWatch();
    AlertSignalWatch(const AlertSignalWatch&) = delete;
    AlertSignalWatch& operator=(const AlertSignalWatch&) = delete;
    // A signal closed the question: its result is no answer.
    bool ClosedBySignal() const { return m_Closed; }

    // Safe in a signal handler: wakes the open question's watch, if any.
    static void CloseFromSignal();

private:
    void Watch(long asking);

    int m_Pipe[2] = {-1, -1};
    std::thread m_Thread;
    std::atomic<bool> m_Closed{false};
};
