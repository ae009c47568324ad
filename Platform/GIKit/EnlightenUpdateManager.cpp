#include "Platform/GIKit/EnlightenUpdateManager.h"

namespace Enlighten
{
MultithreadCpuWorkerCommon::MultithreadCpuWorkerCommon(IThreadGroup* group) : m_Group(group)
{
    const int count = group != nullptr && group->GetNumThreads() > 0 ? group->GetNumThreads() : 0;
    for (int i = 0; i < count; ++i)
        m_Processors.push_back(TaskProcessor{this, nullptr, i});
}

MultithreadCpuWorkerCommon::~MultithreadCpuWorkerCommon()
{
    if (m_Group != nullptr)
        m_Group->Release();
}

bool MultithreadCpuWorkerCommon::DoNextTask(int threadIndex)
{
    std::function<void(int)>* task = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_TaskMutex);
        if (m_NextTask < m_Tasks.size())
            task = &m_Tasks[m_NextTask++];
    }
    if (task == nullptr)
        return false;
    (*task)(threadIndex);
    return true;
}

void MultithreadCpuWorkerCommon::RunStage(std::vector<std::function<void(int)>> tasks, const wchar_t* name)
{
    {
        std::lock_guard<std::mutex> lock(m_TaskMutex);
        m_Tasks = std::move(tasks);
        m_NextTask = 0;
    }
    if (m_Processors.empty())
    {
        // No thread to run on: the command thread does the work itself.
        while (DoNextTask(0))
        {
        }
    }
    else
        m_Group->Run(m_Processors.data(), name);
    std::lock_guard<std::mutex> lock(m_TaskMutex);
    m_Tasks.clear();
}

MultithreadCpuUpdateManager::MultithreadCpuUpdateManager(const UpdateManagerProperties& properties)
    : m_Worker(properties.m_ThreadGroup), m_MaxUpdatesInFlight(properties.m_MaxUpdatesInFlight < 1 ? 1 : properties.m_MaxUpdatesInFlight)
{
    m_CommandThread = std::thread([this] { CommandLoop(); });
}

void MultithreadCpuUpdateManager::Release()
{
    delete this;
}

MultithreadCpuUpdateManager::~MultithreadCpuUpdateManager()
{
    StopWorking();
}

void MultithreadCpuUpdateManager::CommandLoop()
{
    if (m_Worker.GetThreadGroup() != nullptr)
        m_Worker.GetThreadGroup()->Init();
    std::unique_lock<std::mutex> lock(m_Mutex);
    for (;;)
    {
        m_Wake.wait(lock, [this] { return m_Stopping || !m_Commands.empty(); });
        if (m_Commands.empty())
            break;
        std::function<void()> command = std::move(m_Commands.front());
        m_Commands.pop_front();
        m_Executing = true;
        lock.unlock();
        command();
        lock.lock();
        m_Executing = false;
        if (m_Commands.empty())
            m_Drained.notify_all();
    }
    m_Finished = true;
    m_Drained.notify_all();
    lock.unlock();
    if (m_Worker.GetThreadGroup() != nullptr)
        m_Worker.GetThreadGroup()->Shutdown();
}

bool MultithreadCpuUpdateManager::EnqueueCommand(std::function<void()> command)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_Stopping)
        return false;
    m_Commands.push_back(std::move(command));
    m_Wake.notify_one();
    return true;
}

void MultithreadCpuUpdateManager::FlushCommands()
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    m_Drained.wait(lock, [this] { return (m_Commands.empty() && !m_Executing) || m_Finished; });
}

void MultithreadCpuUpdateManager::StopWorking()
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Stopping = true;
        m_Wake.notify_one();
    }
    // Commands queued before the stop still run.
    if (m_CommandThread.joinable())
        m_CommandThread.join();
}

bool MultithreadCpuUpdateManager::IsUpdateLimited() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_UpdatesInFlight >= m_MaxUpdatesInFlight;
}

int MultithreadCpuUpdateManager::GetCompletedUpdates() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_CompletedUpdates;
}

void MultithreadCpuUpdateManager::Update()
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (m_Stopping || m_UpdatesInFlight >= m_MaxUpdatesInFlight)
            return;
        ++m_UpdatesInFlight;
    }
    const bool queued = EnqueueCommand([this] {
        // The systems' solves join this stage as they are registered.
        m_Worker.RunStage({}, L"RadiosityUpdate");
        std::lock_guard<std::mutex> lock(m_Mutex);
        --m_UpdatesInFlight;
        ++m_CompletedUpdates;
    });
    if (!queued)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        --m_UpdatesInFlight;
    }
}
}
