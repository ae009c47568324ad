#pragma once
// A named serial queue: work items run one at a time, in the order they were
// added, on the queue's own thread (named after the queue). Destroying the
// queue runs what is still queued, then joins the thread.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

class DispatchSerialQueue
{
public:
    explicit DispatchSerialQueue(const char* name);
    ~DispatchSerialQueue();
    DispatchSerialQueue(const DispatchSerialQueue&) = delete;
    DispatchSerialQueue& operator=(const DispatchSerialQueue&) = delete;

    void Async(std::function<void()> work);
    // Returns once every item added before the call has run. Not from the
    // queue's own thread.
    void Drain();

    const std::string& GetName() const { return m_Name; }
    bool IsCurrent() const { return std::this_thread::get_id() == m_Thread.get_id(); }

private:
    void Run();

    std::string m_Name;
    std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::condition_variable m_Idle;
    std::deque<std::function<void()>> m_Items;
    bool m_Running = false;
    bool m_Quit = false;
    std::thread m_Thread;
};
