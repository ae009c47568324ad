/*
 * Builds the out-of-memory text in one static buffer, prints it, then gives the end hook its
 * chance before logging a fatal error. A thread-local flag stops a report from starting another on
 * the same thread, while a mutex makes other threads wait for the buffer.
 */
#include "Runtime/Allocator/OutOfMemoryReport.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Utilities/LogAssert.h"
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <mutex>

// constinit guarantees initialization before any dynamic initializer runs, so early allocations
// can already read the slot.
constinit HookSlot<OutOfMemoryEndHook> gOutOfMemoryEndHook;

void OutOfMemoryReportText::Append(const char* format, ...)
{
    if (m_Length + 1 >= kCapacity)
        return;
    va_list args;
    va_start(args, format);
    const int length = vsnprintf(m_Text + m_Length, kCapacity - m_Length, format, args);
    va_end(args);
    // vsnprintf returns the length it wanted, not what it wrote. With 30700 characters used, a
    // 100-character text writes 19 and the length is capped at 30719; later calls return at once.
    if (length > 0)
        m_Length = std::min(m_Length + size_t(length), kCapacity - 1);
}

namespace
{
    // The report's own logging may ask for memory too; it must not report again.
    thread_local bool t_WritingReport = false;
    // One report's text at a time, kept out of the heap and off small stacks.
    constinit std::mutex gReportMutex;
    OutOfMemoryReportText gReport;
}

void PrintShortMemoryStats(OutOfMemoryReportText& report, const MemLabelId&)
{
    MemoryManager& manager = GetMemoryManager();
    report.Append("Memory overview\n\n");
    for (int i = 0; i < manager.GetAllocatorCount(); ++i)
    {
        BaseAllocator* allocator = manager.GetAllocatorAtIndex(i);
        report.Append("[ %s ] used: %zuB | peak: %zuB | reserved: %zuB \n", allocator->GetName(),
                      allocator->GetAllocatedMemorySize(), allocator->GetPeakAllocatedMemorySize(),
                      allocator->GetReservedMemorySize());
    }
}

void OutOfMemoryError(size_t size, size_t align, const MemLabelId& label, int line, const char* file)
{
    // Must come before the lock: std::mutex is not recursive, so a nested report on this thread
    // would otherwise block on itself.
    if (t_WritingReport)
        return;
    t_WritingReport = true;
    {
        std::lock_guard<std::mutex> lock(gReportMutex);
        gReport.Clear();
        gReport.Append("Could not allocate memory: System out of memory!\n");
        gReport.Append("Trying to allocate: %zuB with %d alignment. MemoryLabel: %s\n", size, int(align),
                       MemoryManager::GetMemcatName(label));
        gReport.Append("Allocation happend at: Line:%d in %s\n", line, file ? file : "");
        PrintShortMemoryStats(gReport, label);
        // Passed as an argument, so percent signs in names are not read as formats.
        printf_console("%s", gReport.c_str());
        // Ended here, the process never hands the caller the null it cannot use.
        if (const OutOfMemoryEndHook end = gOutOfMemoryEndHook.Get())
            end(size);
        DebugStringToFile(gReport.c_str(), 0, __FILE__, __LINE__, kLogModeError | kLogModeFailedCheck | kLogModeFatal);
    }
    t_WritingReport = false;
}
