#pragma once
// Pushes a block as the thread's allocation root for the scope, when asked
// and when it is not the current root already; pops exactly what it pushed.
#include "Runtime/Allocator/MemoryMacros.h"

class AllocationRootScope
{
public:
    explicit AllocationRootScope(void* block, bool needed = true)
        : m_Pushed(needed && push_allocation_root(block, nullptr, false))
    {}
    ~AllocationRootScope()
    {
        if (m_Pushed)
            pop_allocation_root();
    }
    AllocationRootScope(const AllocationRootScope&) = delete;
    AllocationRootScope& operator=(const AllocationRootScope&) = delete;

private:
    bool m_Pushed;
};
