#include "Runtime/Profiler/MemoryProfiler.h"
#include "Platform/POSIX/ThreadEndCallback.h"
#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Utilities/LogAssert.h"
#include <new>

MemoryProfiler* MemoryProfiler::s_MemoryProfiler = nullptr;
MemoryProfiler* MemoryProfiler::s_RetiredProfiler = nullptr;
__thread AllocationRootReference* MemoryProfiler::s_ThreadCurrentRoot = nullptr;

namespace
{
    const size_t kInitialRootStackCapacity = 10;

    // entries[0] is the empty root, so an emptied stack still answers "none".
    struct RootStack
    {
        AllocationRootReference** entries;
        AllocationRootReference** top;
        size_t capacity;
    };

    // Trivially destructible, so reads stay valid while other thread-local
    // objects are torn down.
    thread_local RootStack* t_RootStack = nullptr;

    void FreeRootStack()
    {
        RootStack* stack = t_RootStack;
        if (stack == nullptr)
            return;
        t_RootStack = nullptr;
        MemoryProfiler::s_ThreadCurrentRoot = nullptr;
        free_alloc_internal(stack->entries, kMemMemoryProfiler);
        free_alloc_internal(stack, kMemMemoryProfiler);
    }

    // Frees the stack of a thread that ends without the manager's cleanup.
    ThreadEndCallback g_RootStackReaper(FreeRootStack);

    RootStack* CreateRootStack()
    {
        RootStack* stack = static_cast<RootStack*>(NORVO_MALLOC_NULL(kMemMemoryProfiler, sizeof(RootStack)));
        AllocationRootReference** entries = static_cast<AllocationRootReference**>(
            NORVO_MALLOC_NULL(kMemMemoryProfiler, kInitialRootStackCapacity * sizeof(AllocationRootReference*)));
        if (stack == nullptr || entries == nullptr)
        {
            free_alloc_internal(stack, kMemMemoryProfiler);
            free_alloc_internal(entries, kMemMemoryProfiler);
            return nullptr;
        }
        entries[0] = nullptr;
        stack->entries = entries;
        stack->top = entries;
        stack->capacity = kInitialRootStackCapacity;
        t_RootStack = stack;
        g_RootStackReaper.Arm();
        return stack;
    }

    bool GrowRootStack(RootStack* stack)
    {
        size_t depth = stack->top - stack->entries;
        size_t capacity = stack->capacity * 2;
        void* entries = realloc_internal(stack->entries, capacity * sizeof(AllocationRootReference*), 16, kMemMemoryProfiler,
                                         kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
        if (entries == nullptr)
            return false;
        stack->entries = static_cast<AllocationRootReference**>(entries);
        stack->top = stack->entries + depth;
        stack->capacity = capacity;
        return true;
    }

    ProfilerAllocationHeader* HeaderOf(const void* block, BaseAllocator* allocator)
    {
        if (block == nullptr || allocator == nullptr)
            return nullptr;
        return allocator->GetProfilerHeader(block);
    }
}

void MemoryProfiler::StaticInitialize()
{
    if (s_MemoryProfiler != nullptr)
        return;
    void* memory = MemoryManager::LowLevelAllocate(sizeof(MemoryProfiler));
    if (memory == nullptr)
        return;
    s_MemoryProfiler = new (memory) MemoryProfiler();
}

void MemoryProfiler::StaticDestroy()
{
    MemoryProfiler* profiler = s_MemoryProfiler;
    if (profiler == nullptr)
        return;
    FreeRootStack();
    s_MemoryProfiler = nullptr;
    bool rootsAlive;
    {
        Mutex::AutoLock lock(profiler->m_Mutex);
        profiler->m_MemoryToID.clear();
        rootsAlive = profiler->m_Roots.GetLiveCount() != 0;
    }
    if (rootsAlive)
    {
        // Freeing the records now would leave blocks naming freed roots; the
        // last root's end frees a profiler retired earlier in its place.
        if (s_RetiredProfiler == nullptr)
        {
            s_RetiredProfiler = profiler;
            return;
        }
        AssertString("Memory profiler destroyed twice while allocation roots were alive");
        return;
    }
    profiler->~MemoryProfiler();
    MemoryManager::LowLevelFree(profiler, sizeof(MemoryProfiler));
}

MemoryProfiler* MemoryProfiler::OwnerOf(AllocationRootReference* root)
{
    MemoryProfiler* retired = s_RetiredProfiler;
    if (retired != nullptr)
    {
        Mutex::AutoLock lock(retired->m_Mutex);
        if (retired->m_Roots.HoldsLive(root))
            return retired;
    }
    return s_MemoryProfiler;
}

bool MemoryProfiler::PushAllocationRoot(const void* block, BaseAllocator* allocator, bool force)
{
    if (block != nullptr && allocator == nullptr)
        allocator = GetMemoryManager().GetAllocatorContainingPtr(block);
    ProfilerAllocationHeader* header = HeaderOf(block, allocator);
    AllocationRootReference* owner = header ? header->rootReference : nullptr;

    RootStack* stack = t_RootStack;
    if (!force && owner == (stack ? *stack->top : nullptr))
        return false;
    if (stack == nullptr && (stack = CreateRootStack()) == nullptr)
        return false;
    if (stack->top + 1 == stack->entries + stack->capacity && !GrowRootStack(stack))
        return false;
    *++stack->top = owner;
    s_ThreadCurrentRoot = owner;
    return true;
}

void MemoryProfiler::PopAllocationRoot()
{
    RootStack* stack = t_RootStack;
    if (stack == nullptr || stack->top == stack->entries)
    {
        AssertString("Allocation root popped without a matching push");
        return;
    }
    --stack->top;
    s_ThreadCurrentRoot = *stack->top;
}

void MemoryProfiler::RegisterRootAllocation(void* block, size_t size, BaseAllocator* allocator, const char* areaName, const char* objectName)
{
    ProfilerAllocationHeader* header = HeaderOf(block, allocator);
    if (header == nullptr)
        return;
    if (header->rootReference != nullptr)
        header->rootReference->RemoveReference(header, size);

    const size_t rootSize = allocator->GetRequestedPtrSize(block);
    Mutex::AutoLock lock(m_Mutex);
    void* memory = m_Roots.Acquire();
    if (memory == nullptr)
        return;
    header->rootReference = new (memory) AllocationRootReference(rootSize, areaName, objectName);
}

void MemoryProfiler::DestroyRoot(AllocationRootReference* root)
{
    bool lastOfRetired;
    {
        Mutex::AutoLock lock(m_Mutex);
        root->~AllocationRootReference();
        m_Roots.Release(root);
        lastOfRetired = this == s_RetiredProfiler && m_Roots.GetLiveCount() == 0;
    }
    if (lastOfRetired)
    {
        s_RetiredProfiler = nullptr;
        this->~MemoryProfiler();
        MemoryManager::LowLevelFree(this, sizeof(MemoryProfiler));
    }
}

void MemoryProfiler::RegisterThreadEnd()
{
    g_RootStackReaper.Arm();
}

void MemoryProfiler::ThreadCleanup()
{
    FreeRootStack();
}

void MemoryProfiler::RegisterMemoryToID(size_t id, size_t size)
{
    Mutex::AutoLock lock(m_Mutex);
    m_MemoryToID[id] += size;
}

void MemoryProfiler::UnregisterMemoryToID(size_t id, size_t size)
{
    Mutex::AutoLock lock(m_Mutex);
    IDSizeMap::iterator it = m_MemoryToID.find(id);
    if (it == m_MemoryToID.end())
    {
        ErrorString("Id not found in map");
        return;
    }
    // Removing more than was registered empties the entry instead of wrapping.
    if (it->second <= size)
        m_MemoryToID.erase(it);
    else
        it->second -= size;
}

size_t MemoryProfiler::GetRelatedIDMemorySize(size_t id)
{
    Mutex::AutoLock lock(m_Mutex);
    IDSizeMap::const_iterator it = m_MemoryToID.find(id);
    return it == m_MemoryToID.end() ? 0 : it->second;
}

size_t MemoryProfiler::GetRelatedMemorySize(const void* block)
{
    if (block == nullptr)
        return 0;
    ProfilerAllocationHeader* header = HeaderOf(block, GetMemoryManager().GetAllocatorContainingPtr(block));
    AllocationRootReference* root = header ? header->rootReference : nullptr;
    return root ? root->GetSize() : 0;
}

void MemoryProfiler::SetRootAllocationObjectName(void* block, const MemLabelId& label, const char* name)
{
    ProfilerAllocationHeader* header = HeaderOf(block, GetMemoryManager().GetAllocator(label));
    AllocationRootReference* root = header ? header->rootReference : nullptr;
    if (root == nullptr)
        return;
    Mutex::AutoLock lock(m_Mutex);
    // A root already gone from the set must not be touched.
    if (m_Roots.HoldsLive(root))
        root->SetObjectName(name);
}

void MemoryProfiler::GetRootAllocationInfos(std::vector<RootAllocationInfo>& out)
{
    Mutex::AutoLock lock(m_Mutex);
    out.reserve(out.size() + m_Roots.GetLiveCount());
    // Names are copied here: another thread may end a root right after.
    m_Roots.ForEachLive([&out](AllocationRootReference* root) {
        out.push_back(RootAllocationInfo{root->GetAreaName(), std::string(root->GetObjectName().c_str()), root->GetSize()});
    });
}

size_t MemoryProfiler::GetRootCount()
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Roots.GetLiveCount();
}
