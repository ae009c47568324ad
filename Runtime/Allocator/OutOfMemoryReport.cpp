#include "Runtime/Allocator/OutOfMemoryReport.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Utilities/LogAssert.h"
#include <cstdarg>
#include <cstdio>

namespace
{
    const size_t kReportCapacity = 30720;

    void AppendFormat(core::string& report, const char* format, ...) __attribute__((format(printf, 2, 3)));
    void AppendFormat(core::string& report, const char* format, ...)
    {
        char line[1024];
        va_list args;
        va_start(args, format);
        int length = vsnprintf(line, sizeof(line), format, args);
        va_end(args);
        if (length > 0)
            report.append(line, size_t(length) < sizeof(line) ? size_t(length) : sizeof(line) - 1);
    }

    // The report's own allocation may fail too; it must not report again.
    thread_local bool t_WritingReport = false;
}

void PrintShortMemoryStats(core::string& report, const MemLabelId&)
{
    MemoryManager& manager = GetMemoryManager();
    report.append("Memory overview\n\n");
    for (int i = 0; i < manager.GetAllocatorCount(); ++i)
    {
        BaseAllocator* allocator = manager.GetAllocatorAtIndex(i);
        AppendFormat(report, "[ %s ] used: %zuB | peak: %zuB | reserved: %zuB \n", allocator->GetName(), allocator->GetAllocatedMemorySize(),
                     allocator->GetPeakAllocatedMemorySize(), allocator->GetReservedMemorySize());
    }
}

void OutOfMemoryError(size_t size, size_t align, const MemLabelId& label, int line, const char* file)
{
    if (t_WritingReport)
        return;
    t_WritingReport = true;
    {
        core::string report(kMemTempAlloc);
        report.reserve(kReportCapacity);
        report.append("Could not allocate memory: System out of memory!\n");
        AppendFormat(report, "Trying to allocate: %zuB with %d alignment. MemoryLabel: %s\n", size, int(align),
                     MemoryManager::GetMemcatName(label));
        AppendFormat(report, "Allocation happend at: Line:%d in %s\n", line, file ? file : "");
        PrintShortMemoryStats(report, label);
        printf_console("%s", report.c_str());
        DebugStringToFile(report.c_str(), 0, __FILE__, __LINE__, kLogModeError | kLogModeFailedCheck | kLogModeFatal);
    }
    t_WritingReport = false;
}
