#include "Runtime/Allocator/ExternalGfxAllocations.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Allocator/STLAllocator.h"
#include "Runtime/Profiler/MemoryProfiler.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/LogAssert.h"
#include <cstdio>
#include <functional>
#include <map>

namespace
{
    struct ExternalAllocInfo
    {
        size_t size;
        size_t relatedID;
        const char* file;
        int line;
    };

    typedef std::pair<void* const, ExternalAllocInfo> ExternalAllocation;
    typedef std::map<void*, ExternalAllocInfo, std::less<void*>, stl_allocator<ExternalAllocation, kMemMemoryProfilerId> >
        ExternalAllocationMap;

    Mutex g_ExternalAllocationLock;
    ExternalAllocationMap* g_ExternalAllocations = nullptr;

    size_t ProfilerID(size_t relatedID, void* object) { return relatedID != 0 ? relatedID : reinterpret_cast<size_t>(object); }
}

void register_external_gfx_allocation(void* object, size_t size, size_t relatedID, const char* file, int line)
{
    Mutex::AutoLock lock(g_ExternalAllocationLock);
    if (g_ExternalAllocations == nullptr)
    {
        // The registry belongs to no owner.
        const bool pushed = push_allocation_root(nullptr, nullptr, false);
        g_ExternalAllocations = NORVO_NEW(ExternalAllocationMap, kMemNewDelete)();
        if (pushed)
            pop_allocation_root();
        if (g_ExternalAllocations == nullptr)
            return;
    }

    ExternalAllocationMap::iterator it = g_ExternalAllocations->find(object);
    if (it != g_ExternalAllocations->end())
    {
        char message[512];
        snprintf(message, sizeof(message), "allocation 0x%p already registered @ %s:l%d size %d; now calling from %s:l%d size %d?", object,
                 it->second.file, it->second.line, int(it->second.size), file, line, int(size));
        DebugStringToFile(message, 0, __FILE__, __LINE__, kLogModeError);
    }
    else
    {
        g_ExternalAllocations->insert(ExternalAllocation(object, ExternalAllocInfo{size, ProfilerID(relatedID, object), file, line}));
    }

    GetMemoryManager().AddRegisteredGfxDriverMemory(size);
    if (MemoryProfiler::s_MemoryProfiler)
        MemoryProfiler::s_MemoryProfiler->RegisterMemoryToID(ProfilerID(relatedID, object), size);
}

void register_external_gfx_deallocation(void* object, const char*, int)
{
    if (object == nullptr)
        return;
    Mutex::AutoLock lock(g_ExternalAllocationLock);
    if (g_ExternalAllocations == nullptr)
        return;
    ExternalAllocationMap& allocations = *g_ExternalAllocations;
    ExternalAllocationMap::iterator it = allocations.find(object);
    if (it == allocations.end())
        return;

    const ExternalAllocInfo info = it->second;
    GetMemoryManager().RemoveRegisteredGfxDriverMemory(info.size);
    allocations.erase(it);
    if (MemoryProfiler::s_MemoryProfiler)
        MemoryProfiler::s_MemoryProfiler->UnregisterMemoryToID(info.relatedID, info.size);
    if (allocations.empty())
        NORVO_DELETE(g_ExternalAllocations, kMemNewDelete);
}
