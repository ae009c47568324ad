// What trampolines call: each thread keeps the instrumented calls it is
// inside, innermost last, each with the stack slot whose return address its
// trampoline swapped for the return point. An exception makes the script
// runtime walk those slots: while it is on its way they hold the callers' own
// addresses again, the calls it unwinds end their samples, and the calls it
// leaves running return through their trampolines again once a handler
// catches it. Slots lie deeper the later the call (the stack grows down), so
// a call found deeper than one that begins or returns has ended without its
// trampoline and is dropped with its sample.
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Profiler/Instrumentation/InstrumentationHooksManager.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Profiler/ProfilerInformation.h"
#include <algorithm>
#include <cstdint>
#include <cstring>

namespace
{
    const size_t kInitialReturnSlots = 512;
    // Exceptions thrown while others are on their way (in a finally block)
    // that are told apart; deeper ones count as the innermost.
    const int kMaxNestedExceptions = 16;

    struct ReturnEntry
    {
        void** slot;
        void* returnAddress;
        ProfilerInformation* marker;
        // What the slot held before an exception put the return address
        // back: the trampoline's return point.
        void* returnPoint;
    };

    struct ReturnStack
    {
        ReturnEntry* entries = nullptr;
        size_t count = 0;
        size_t capacity = 0;
        // Entries [0, restored) hold their callers' addresses in their slots
        // while an exception is on its way.
        size_t restored = 0;
        // Per exception on its way, outermost first: how many entries were
        // restored before it was thrown.
        size_t restoredBefore[kMaxNestedExceptions] = {};
        int exceptions = 0;
    };
    // Never freed: a thread may be inside an instrumented call until it exits.
    thread_local ReturnStack t_ReturnStack;

    void Push(const ReturnEntry& entry)
    {
        ReturnStack& stack = t_ReturnStack;
        if (stack.count == stack.capacity)
        {
            // Deep recursion grows the block, keeping the entries below.
            const size_t capacity = stack.capacity == 0 ? kInitialReturnSlots : stack.capacity * 2;
            ReturnEntry* grown = static_cast<ReturnEntry*>(
                NORVO_MALLOC_ALIGNED(kMemProfiler, capacity * sizeof(ReturnEntry), 16));
            if (stack.count > 0)
                std::memcpy(grown, stack.entries, stack.count * sizeof(ReturnEntry));
            if (stack.entries != nullptr)
                NORVO_FREE(kMemProfiler, stack.entries);
            stack.entries = grown;
            stack.capacity = capacity;
        }
        stack.entries[stack.count++] = entry;
    }

    void PopWithSample(ReturnStack& stack)
    {
        profiler_end();
        --stack.count;
        stack.restored = std::min(stack.restored, stack.count);
        for (int i = 0; i < stack.exceptions; ++i)
            stack.restoredBefore[i] = std::min(stack.restoredBefore[i], stack.count);
        if (stack.count == 0)
            stack.exceptions = 0;
    }

    // Calls whose slots lie below `slot` (or at it) ended unseen.
    void DropCallsBelow(void** slot, bool atSlotToo)
    {
        ReturnStack& stack = t_ReturnStack;
        while (stack.count > 0)
        {
            const uintptr_t top = uintptr_t(stack.entries[stack.count - 1].slot);
            if (top > uintptr_t(slot) || (top == uintptr_t(slot) && !atSlotToo))
                break;
            PopWithSample(stack);
        }
    }
}

void profiler::ProfilerBegin(void** returnSlot, ProfilerInformation* marker)
{
    DropCallsBelow(returnSlot, true);
    profiler_begin_object(marker, nullptr);
    Push(ReturnEntry{returnSlot, *returnSlot, marker, nullptr});
}

void profiler::ProfilerEnd(void** slot)
{
    // The return point takes the slot the call's return address had.
    DropCallsBelow(slot, false);
    profiler_end();
    ReturnStack& stack = t_ReturnStack;
    *slot = stack.entries[--stack.count].returnAddress;
    stack.restored = std::min(stack.restored, stack.count);
}

void profiler::RestoreReturnAddressesForException()
{
    ReturnStack& stack = t_ReturnStack;
    if (stack.exceptions < kMaxNestedExceptions)
        stack.restoredBefore[stack.exceptions++] = stack.restored;
    for (size_t i = stack.restored; i < stack.count; ++i)
    {
        ReturnEntry& entry = stack.entries[i];
        entry.returnPoint = *entry.slot;
        *entry.slot = entry.returnAddress;
    }
    stack.restored = stack.count;
}

bool profiler::IsExceptionOnItsWay()
{
    return t_ReturnStack.exceptions != 0;
}

void profiler::EndCallUnwoundByException(const char* functionName)
{
    ReturnStack& stack = t_ReturnStack;
    if (stack.restored == 0 || stack.count != stack.restored)
        return;
    const ReturnEntry& top = stack.entries[stack.count - 1];
    if (top.marker != nullptr && std::strcmp(top.marker->name, functionName) == 0)
        PopWithSample(stack);
}

void profiler::ResumeCallsAfterException()
{
    ReturnStack& stack = t_ReturnStack;
    if (stack.exceptions == 0)
        return;
    // The innermost exception is caught: the calls it restored run on. An
    // outer one, still on its way, keeps what it restored.
    --stack.exceptions;
    const size_t keep = stack.exceptions > 0 ? std::min(stack.restoredBefore[stack.exceptions], stack.restored) : 0;
    for (size_t i = keep; i < stack.restored; ++i)
        *stack.entries[i].slot = stack.entries[i].returnPoint;
    stack.restored = keep;
}

size_t profiler::GetInstrumentedCallDepth()
{
    return t_ReturnStack.count;
}
