#pragma once
// The kit's multithreaded CPU update manager: a command thread that runs
// queued commands in order, and a worker whose parallel stages run on the
// program's thread group. The main thread enqueues; FlushCommands is the
// barrier after which data the kit referenced may be freed.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace Enlighten
{
    class MultithreadCpuWorkerCommon;

    struct TaskProcessor
    {
        MultithreadCpuWorkerCommon* m_Worker;
        // Asks a worker thread to stop pulling tasks; none in the player.
        void* m_Limiter;
        int m_ThreadIndex;
    };

    // Supplied by the program: the threads a stage runs on.
    class IThreadGroup
    {
    public:
        virtual void Release() = 0;
        virtual ~IThreadGroup() {}
        // On the command thread: when it starts and when it ends.
        virtual void Init() = 0;
        virtual void Shutdown() = 0;
        virtual int GetNumThreads() const = 0;
        // Gives processor i to thread i and returns once every thread is done.
        virtual void Run(TaskProcessor* processors, const wchar_t* stageName) = 0;
    };

    struct UpdateManagerProperties
    {
        // Owned by the update manager from its creation on.
        IThreadGroup* m_ThreadGroup = nullptr;
        // Radiosity updates allowed in flight at once.
        int m_MaxUpdatesInFlight = 1;
    };

    class MultithreadCpuWorkerCommon
    {
    public:
        explicit MultithreadCpuWorkerCommon(IThreadGroup* group);
        ~MultithreadCpuWorkerCommon();

        // One task of the running stage; false when none is left.
        bool DoNextTask(int threadIndex);
        // On the command thread: runs the tasks on the group's threads.
        void RunStage(std::vector<std::function<void(int)>> tasks, const wchar_t* name);
        IThreadGroup* GetThreadGroup() const { return m_Group; }

    private:
        IThreadGroup* m_Group;
        std::vector<TaskProcessor> m_Processors;
        std::vector<std::function<void(int)>> m_Tasks;
        std::mutex m_TaskMutex;
        size_t m_NextTask = 0;
    };

    class MultithreadCpuUpdateManager
    {
    public:
        explicit MultithreadCpuUpdateManager(const UpdateManagerProperties& properties);
        virtual void Release();
        virtual ~MultithreadCpuUpdateManager();
        // Hands the worker a new radiosity update unless the limit is reached.
        virtual void Update();

        // Runs command after every command queued before it; false once the
        // manager stopped working.
        bool EnqueueCommand(std::function<void()> command);
        // Returns when every command queued so far has run.
        void FlushCommands();
        // Ends the command thread (the thread group shuts down there).
        void StopWorking();
        bool IsUpdateLimited() const;
        int GetCompletedUpdates() const;
        MultithreadCpuWorkerCommon& GetWorker() { return m_Worker; }

    private:
        void CommandLoop();

        MultithreadCpuWorkerCommon m_Worker;
        int m_MaxUpdatesInFlight;
        mutable std::mutex m_Mutex;
        std::condition_variable m_Wake;
        std::condition_variable m_Drained;
        std::deque<std::function<void()>> m_Commands;
        bool m_Executing = false;
        bool m_Stopping = false;
        bool m_Finished = false;
        int m_UpdatesInFlight = 0;
        int m_CompletedUpdates = 0;
        std::thread m_CommandThread;
    };
}
