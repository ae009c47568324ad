#pragma once
// The report written when an allocator fails. OutOfMemoryError itself is
// declared with the memory manager. The report allocates nothing: the heap
// it would ask is the one that just refused.
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Core/Hook.h"
#include <cstddef>

// Called once the report of a request that may not fail is on the console:
// the player ends the process there, since whoever asked goes on with null.
// Without a record the request returns null.
using OutOfMemoryEndHook = void (*)(size_t size);
extern HookSlot<OutOfMemoryEndHook> gOutOfMemoryEndHook;

// A report's text in a buffer of its own.
class OutOfMemoryReportText
{
public:
    void Clear()
    {
        m_Length = 0;
        m_Text[0] = 0;
    }
    void Append(const char* format, ...) __attribute__((format(printf, 2, 3)));
    const char* c_str() const { return m_Text; }

private:
    static constexpr size_t kCapacity = 30720;
    char m_Text[kCapacity] = {};
    size_t m_Length = 0;
};

// Appends "Memory overview" and one usage line per allocator of the list.
void PrintShortMemoryStats(OutOfMemoryReportText& report, const MemLabelId& label);
