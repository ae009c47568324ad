#pragma once
// Attributes memory to owners (allocation roots). Each thread keeps a stack of
// roots; its top owns the regular allocations made without an explicit owner.
// The profiler exists once the memory manager has initialised the main thread.
#include "Runtime/Allocator/STLAllocator.h"
#include "Runtime/Profiler/AllocationRootPool.h"
#include "Runtime/Profiler/AllocationRootReference.h"
#include "Runtime/Threads/Mutex.h"
#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <vector>

class BaseAllocator;

class MemoryProfiler
{
public:
    static MemoryProfiler* s_MemoryProfiler;
    // The top of the calling thread's root stack, kept beside the stack so
    // that attribution reads one thread-local word; none without a stack.
    // Written by the root stack's own code only.
    static __thread AllocationRootReference* s_ThreadCurrentRoot;

    // Creates the profiler on the system heap; later calls do nothing.
    static void StaticInitialize();
    // Stops tracking and frees the profiler with the calling thread's root
    // stack. Roots that blocks still reference keep their storage until the
    // last of them goes.
    static void StaticDestroy();
    // Nothing to give back: the root records are pooled for reuse.
    void ShrinkMemoryUsage() {}

    // Makes the owner of block (none for a null block) the calling thread's
    // current root when force is set or it differs from the current one.
    // True when something was pushed; only then must the caller pop.
    bool PushAllocationRoot(const void* block, BaseAllocator* allocator, bool force);
    void PopAllocationRoot();
    AllocationRootReference* GetCurrentRootReference() const { return s_ThreadCurrentRoot; }

    // Makes block the root of a new owner, detaching it from a previous one.
    void RegisterRootAllocation(void* block, size_t size, BaseAllocator* allocator, const char* areaName, const char* objectName);
    // Called by a root whose last reference went: takes it out of the root
    // set, destroys it and frees its record.
    void DestroyRoot(AllocationRootReference* root);

    // Gives a new block to its label's root, else the thread's current root,
    // through the block's owner word (null: the allocator keeps none).
    // Inline: most blocks have no owner.
    void AttributeAllocation(ProfilerAllocationHeader* header, const MemLabelId& label, size_t size)
    {
        if (header == nullptr)
            return;
        header->rootReference = nullptr;
        // The profiler's own memory would otherwise keep owners alive.
        if (label.identifier == kMemMemoryProfilerId)
            return;
        AllocationRootReference* owner = label.rootReference;
        if (owner == nullptr && label.identifier >= kMemRegularLabelsId)
            owner = s_ThreadCurrentRoot;
        if (owner != nullptr)
            owner->AddReference(header, size);
    }
    void DetachAllocation(ProfilerAllocationHeader* header, size_t size, const MemLabelId& label)
    {
        if (label.identifier != kMemMemoryProfilerId && header != nullptr && header->rootReference != nullptr)
            header->rootReference->RemoveReference(header, size);
    }

    // Frees the calling thread's root stack.
    void ThreadCleanup();
    // Registers the freeing of the calling thread's root stack at its end now
    // rather than with its first root.
    static void RegisterThreadEnd();

    // Sizes of memory kept outside the engine's heaps, grouped by identifier.
    void RegisterMemoryToID(size_t id, size_t size);
    void UnregisterMemoryToID(size_t id, size_t size);
    size_t GetRelatedIDMemorySize(size_t id);

    // The size of the owner block's root; 0 for a block no root holds or no
    // allocator contains.
    size_t GetRelatedMemorySize(const void* block);
    // Renames the root whose root block this is, if that root is still alive.
    void SetRootAllocationObjectName(void* block, const MemLabelId& label, const char* name);

    // One root as listed: copies, so the entry outlives the root.
    struct RootAllocationInfo
    {
        std::string areaName;
        std::string objectName;
        size_t memorySize;
    };
    // Appends an entry per live root, in the root set's order.
    void GetRootAllocationInfos(std::vector<RootAllocationInfo>& out);
    // No text overviews in the player.
    std::string GetOverview() const { return std::string(); }
    std::string GetUnrootedAllocationsOverview() const { return std::string(); }

    size_t GetRootCount();
    // Calls visit(AllocationRootReference*) for every root, in ascending
    // address order, under the profiler's mutex.
    template<class Visitor>
    void ForEachRoot(Visitor&& visit)
    {
        Mutex::AutoLock lock(m_Mutex);
        m_Roots.ForEachLive(visit);
    }

private:
    friend struct AllocationRootReference;
    typedef std::pair<const size_t, size_t> IDSize;
    typedef std::map<size_t, size_t, std::less<size_t>, stl_allocator<IDSize, kMemMemoryProfilerId> > IDSizeMap;

    MemoryProfiler() = default;
    ~MemoryProfiler() = default;
    // The profiler a root's record came from: the current one, or one
    // destroyed while roots were alive.
    static MemoryProfiler* OwnerOf(AllocationRootReference* root);
    static MemoryProfiler* s_RetiredProfiler;

    Mutex m_Mutex;
    // The root set: every root made here and not yet destroyed.
    AllocationRootPool m_Roots;
    IDSizeMap m_MemoryToID;
};
