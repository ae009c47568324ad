#include "Runtime/Mono/MonoBehaviourTransferHooks.h"

#include <atomic>

namespace
{
    std::atomic<const MonoBehaviourTransferHooks*> gHooks(nullptr);
}

void SetMonoBehaviourTransferHooks(const MonoBehaviourTransferHooks* hooks)
{
    gHooks.store(hooks, std::memory_order_release);
}

const MonoBehaviourTransferHooks* GetMonoBehaviourTransferHooks()
{
    return gHooks.load(std::memory_order_acquire);
}
