#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Stacktrace.h"
#include "Runtime/Utilities/Word.h"
#include <atomic>
#include <cstdint>
#include <cstring>

namespace
{
    std::atomic<int> g_IncrementIdentifier(0);
}

BaseAllocator::BaseAllocator(const char* name)
    : m_Name(name)
    , m_AllocatorIdentifier(g_IncrementIdentifier.fetch_add(1) + 1)
    , m_NumAllocations(0)
    , m_TotalAllocatedBytes(0)
    , m_TotalReservedBytes(0)
    , m_PeakAllocatedBytes(0)
    , m_BookKeepingMemoryUsage(0)
{
}

bool BaseAllocator::TryDeallocate(void* block)
{
    if (!Contains(block))
        return false;
    Deallocate(block);
    return true;
}

void BaseAllocator::LogAllocationInfo(const void* block, size_t size, void* const* frames, size_t frameCount)
{
    char message[4096];
    // Full-width size and address: this host's blocks and addresses pass 32 bits.
    int length = FormatBuffer(message, sizeof(message), "Allocation of %zu bytes at %08zx", size, size_t(uintptr_t(block)));
    if (frames != nullptr && frameCount > 0 && length >= 0 && length + 1 < (int)sizeof(message) - 1)
    {
        message[length++] = '\n';
        message[length] = '\0';
        GetReadableStackTrace(message + length, int(sizeof(message)) - length, frames, int(frameCount));
    }
    DebugStringToFile(message, 0, __FILE__, __LINE__, kLogModeLog);
}
