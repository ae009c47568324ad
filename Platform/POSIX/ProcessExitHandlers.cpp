/*
 * Puts a replaceable check before each registered handler: on_exit hands one wrapper the exit
 * status and the real handler as its argument.
 */
#include "Platform/POSIX/ProcessExitHandlers.h"
#include <atomic>
#include <cstdlib>

namespace
{
    std::atomic<ProcessExitHandlers::EndCheck> gEndCheck{nullptr};

    void RunBehindTheCheck(int status, void* handler)
    {
        // Loaded when the handler runs, so a check set after Register still applies.
        if (const ProcessExitHandlers::EndCheck check = gEndCheck.load(std::memory_order_acquire); check != nullptr)
            check(status);
        reinterpret_cast<void (*)()>(handler)();
    }
}

void ProcessExitHandlers::SetEndCheck(EndCheck check)
{
    gEndCheck.store(check, std::memory_order_release);
}

ProcessExitHandlers::EndCheck ProcessExitHandlers::GetEndCheck()
{
    return gEndCheck.load(std::memory_order_acquire);
}

bool ProcessExitHandlers::Register(void (*handler)())
{
    return on_exit(RunBehindTheCheck, reinterpret_cast<void*>(handler)) == 0;
}
