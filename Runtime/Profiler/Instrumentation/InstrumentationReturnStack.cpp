// What trampolines call: each thread keeps the caller return addresses of
// the instrumented calls it is inside, innermost last.
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Profiler/Instrumentation/InstrumentationHooksManager.h"
#include "Runtime/Profiler/Profiler.h"
#include <cstring>

namespace
{
    const size_t kInitialReturnSlots = 512;

    struct ReturnStack
    {
        void** slots = nullptr;
        size_t count = 0;
        size_t capacity = 0;
    };
    // Never freed: a thread may be inside an instrumented call until it exits.
    thread_local ReturnStack t_ReturnStack;

    void Push(void* returnAddress)
    {
        ReturnStack& stack = t_ReturnStack;
        if (stack.count == stack.capacity)
        {
            // Deep recursion grows the block, keeping the entries below.
            const size_t capacity = stack.capacity == 0 ? kInitialReturnSlots : stack.capacity * 2;
            void** grown = static_cast<void**>(NORVO_MALLOC_ALIGNED(kMemProfiler, capacity * sizeof(void*), 16));
            if (stack.count > 0)
                std::memcpy(grown, stack.slots, stack.count * sizeof(void*));
            if (stack.slots != nullptr)
                NORVO_FREE(kMemProfiler, stack.slots);
            stack.slots = grown;
            stack.capacity = capacity;
        }
        stack.slots[stack.count++] = returnAddress;
    }
}

void profiler::ProfilerBegin(void* returnAddress, ProfilerInformation* marker)
{
    profiler_begin_object(marker, nullptr);
    Push(returnAddress);
}

void profiler::ProfilerEnd(void** slot)
{
    profiler_end();
    ReturnStack& stack = t_ReturnStack;
    *slot = stack.slots[--stack.count];
}
