#include "Runtime/Input/QuitRequest.h"

#include <atomic>

namespace
{
    constinit std::atomic<bool> gQuitRequested{false};
    static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");
}

namespace QuitRequest
{
    bool IsSet()
    {
        return gQuitRequested.load();
    }

    void Set()
    {
        gQuitRequested.store(true);
    }

    void Clear()
    {
        gQuitRequested.store(false);
    }
}
