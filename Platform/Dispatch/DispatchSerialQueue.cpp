/*
 * One mutex guards the item list and both flags. Producers wake the worker through m_Wake, and the
 * worker tells Drain through m_Idle that nothing is left.
 */
#include "Platform/Dispatch/DispatchSerialQueue.h"
#include "Platform/POSIX/ThreadHelper.h"

DispatchSerialQueue::DispatchSerialQueue(const char* name) : m_Name(name != nullptr ? name : "")
{
    m_Thread = std::thread([this] { Run(); });
}

DispatchSerialQueue::~DispatchSerialQueue()
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Quit = true;
    }
    m_Wake.notify_all();
    m_Thread.join();
}

void DispatchSerialQueue::Async(std::function<void()> work)
{
    if (!work)
        return;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Items.push_back(std::move(work));
    }
    m_Wake.notify_one();
}

void DispatchSerialQueue::Drain()
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    // An empty list is not enough: the last item has left it while it still runs.
    m_Idle.wait(lock, [this] { return m_Items.empty() && !m_Running; });
}

void DispatchSerialQueue::Run()
{
    ThreadHelper::SetCurrentThreadName(m_Name.c_str());
    std::unique_lock<std::mutex> lock(m_Mutex);
    for (;;)
    {
        m_Wake.wait(lock, [this] { return m_Quit || !m_Items.empty(); });
        // Empty here means quitting, so items queued before destruction still run first.
        if (m_Items.empty())
            break;
        std::function<void()> work = std::move(m_Items.front());
        m_Items.pop_front();
        m_Running = true;
        // Unlocked while the item runs, so it can call Async on this queue without deadlock.
        lock.unlock();
        work();
        lock.lock();
        m_Running = false;
        if (m_Items.empty())
            m_Idle.notify_all();
    }
    m_Idle.notify_all();
}
