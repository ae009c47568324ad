#pragma once
// How a scene's step reaches the engine's threads: the scene hands each step
// to the dispatcher as one task; the engine runs it on any thread.
#include <cstdint>

namespace physicssdk
{
    // Called once a step's last task has finished, on that task's thread.
    using CompletionCallback = void (*)(void* user);

    class Task
    {
    public:
        virtual void run() = 0;
        virtual const char* getName() const = 0;
        // Called once after run; the task must not be touched afterwards.
        virtual void release() = 0;

    protected:
        virtual ~Task() = default;
    };

    class CpuDispatcher
    {
    public:
        virtual void submitTask(Task& task) = 0;
        virtual uint32_t getWorkerCount() const = 0;

    protected:
        virtual ~CpuDispatcher() = default;
    };
}
