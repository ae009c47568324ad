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
        // Calls run(user, i) once for each i below count, as work named
        // `name`, in any order and on any of the engine's threads, and returns
        // once every call has returned. Without threads to share them, they
        // run here in order.
        virtual void runEach(const char* name, uint32_t count, void (*run)(void* user, uint32_t index), void* user)
        {
            (void)name;
            for (uint32_t i = 0; i < count; ++i)
                run(user, i);
        }

    protected:
        virtual ~CpuDispatcher() = default;
    };
}
