// Labelled allocation entry points and allocation-owner functions; all
// forward to the memory manager and its memory profiler.
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Allocator/MemoryCommonPaths.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Profiler/MemoryProfiler.h"
#include <cstdint>
#include <cstring>

namespace
{
    // Trusts the label to name the allocator that holds the block; the address is not looked up.
    // The result is null for a null block or a label without an allocator, and callers must allow
    // for that.
    ProfilerAllocationHeader* ProfilerHeaderFor(void* block, const MemLabelId& label)
    {
        BaseAllocator* allocator = GetMemoryManager().GetAllocator(label);
        return block && allocator ? allocator->GetProfilerHeader(block) : nullptr;
    }
}

namespace
{
    // Out of line, so that the entry points keep no arguments aside around
    // the manager's creation.
    __attribute__((noinline, cold)) void* AllocateOnFirstUse(size_t size, size_t align, const MemLabelId& label, int options, const char* file,
                                                            int line)
    {
        return CreateMemoryManagerOnFirstUse().Allocate(size, align, label, options, file, line);
    }

    // Past the entry point's shortcut, with the entry point's own arguments,
    // so that it continues here without moving them.
    __attribute__((noinline)) void* AllocateInFull(size_t size, size_t align, const MemLabelId& label, int options, const char* file,
                                                   int line)
    {
        // Reached both when there is no manager yet and when the shortcut declined, so the pointer
        // is tested again here to tell the two apart.
        if (MemoryManager* manager = g_MemoryManager)
            return manager->AllocateUncommon(size, align, label, options, file, line);
        return AllocateOnFirstUse(size, align, label, options, file, line);
    }

    // Creates the manager even if the first call a process makes is a free, so that the block is
    // still judged by the manager's own rules.
    __attribute__((noinline, cold)) void DeallocateOnFirstUse(void* block, const MemLabelId& label)
    {
        CreateMemoryManagerOnFirstUse().Deallocate(block, label);
    }
}

void* malloc_internal(size_t size, size_t align, const MemLabelId& label, int options, const char* file, int line)
{
    MemoryManager* manager = g_MemoryManager;
    if (manager != nullptr)
    {
        // Null here means the shortcut declined, not that memory ran out. A size of 0 or an
        // alignment of 64, for example, goes on to the full path with nothing to undo.
        if (void* block = manager->TryAllocateCommon(size, align, label))
            return block;
    }
    return AllocateInFull(size, align, label, options, file, line);
}

void* calloc_internal(size_t count, size_t size, size_t align, const MemLabelId& label, int options, const char* file, int line)
{
    // A product that wraps saturates, so the manager refuses it as oversize
    // instead of handing out a short block.
    size_t total;
    if (__builtin_mul_overflow(count, size, &total))
        total = SIZE_MAX;
    void* block = GetMemoryManager().Allocate(total, align, label, options, file, line);
    // The saturated total is refused with null, so the fill covers only products that fitted.
    if (block)
        memset(block, 0, total);
    return block;
}

void* realloc_internal(void* block, size_t size, size_t align, const MemLabelId& label, int options, const char* file, int line)
{
    return GetMemoryManager().Reallocate(block, size, align, label, options, file, line);
}

void free_alloc_internal(void* block, const MemLabelId& label)
{
    if (MemoryManager* manager = g_MemoryManager)
        manager->Deallocate(block, label);
    else
        DeallocateOnFirstUse(block, label);
}

void free_internal(void* block)
{
    // Without a label the manager has to find the owning allocator from the address, which
    // free_alloc_internal's label can spare it.
    GetMemoryManager().Deallocate(block);
}

MemLabelId CreateMemLabel(MemLabelIdentifier identifier, ProfilerAllocationHeader* header)
{
    return MemLabelId{identifier, header ? header->rootReference : nullptr};
}

MemLabelId CreateMemLabel(MemLabelIdentifier identifier, void* block)
{
    // The owner word sits just in front of blocks of the owning allocators.
    AllocationRootReference* owner = block ? static_cast<ProfilerAllocationHeader*>(block)[-1].rootReference : nullptr;
    // The word in front of the block is read unchecked, so the block must come from an allocator
    // that puts a profiler header there. A null block gives a label without an owner.
    return MemLabelId{identifier, owner};
}

MemLabelId SetCurrentMemoryOwner(const MemLabelId& label)
{
    MemLabelId copy = label;
    // Fills in the current root only for regular labels that name no owner yet. A temporary label,
    // or one with an owner, comes back as it was passed.
    if (copy.identifier >= kMemRegularLabelsId && copy.rootReference == nullptr && MemoryProfiler::s_MemoryProfiler)
        copy.rootReference = MemoryProfiler::s_MemoryProfiler->GetCurrentRootReference();
    return copy;
}

bool push_allocation_root(void* block, BaseAllocator* allocator, bool force)
{
    MemoryProfiler* profiler = MemoryProfiler::s_MemoryProfiler;
    // Without a profiler nothing is pushed and the answer is false; pop_allocation_root then does
    // nothing either, so a pair of calls stays balanced.
    return profiler ? profiler->PushAllocationRoot(block, allocator, force) : false;
}

void pop_allocation_root()
{
    if (MemoryProfiler::s_MemoryProfiler)
        MemoryProfiler::s_MemoryProfiler->PopAllocationRoot();
}

AllocationRootReference* get_current_allocation_root_reference_internal()
{
    MemoryProfiler* profiler = MemoryProfiler::s_MemoryProfiler;
    return profiler ? profiler->GetCurrentRootReference() : nullptr;
}

AllocationRootReference* get_root_reference(void* block, const MemLabelId& label)
{
    ProfilerAllocationHeader* header = ProfilerHeaderFor(block, label);
    return header ? header->rootReference : nullptr;
}

void set_root_reference(void* block, size_t size, const MemLabelId& label, AllocationRootReference* owner)
{
    ProfilerAllocationHeader* header = ProfilerHeaderFor(block, label);
    // Moving a block to the owner it has would first drop what may be the
    // owner's last reference.
    if (header == nullptr || header->rootReference == owner)
        return;
    // The same size is taken from the old owner and given to the new one, so it must be the size
    // the block was registered with, or the owners' totals drift.
    if (header->rootReference)
        header->rootReference->RemoveReference(header, size);
    if (owner)
        owner->AddReference(header, size);
}

void transfer_ownership(void* block, const MemLabelId& label, AllocationRootReference* owner)
{
    BaseAllocator* allocator = GetMemoryManager().GetAllocator(label);
    // Uses the size the allocator recorded for the block, so the caller need not know it.
    if (block && allocator)
        set_root_reference(block, allocator->GetRequestedPtrSize(block), label, owner);
}

void assign_allocation_root(void* block, size_t size, const MemLabelId& label, const char* areaName, const char* objectName)
{
    MemoryProfiler* profiler = MemoryProfiler::s_MemoryProfiler;
    if (profiler && block)
        profiler->RegisterRootAllocation(block, size, GetMemoryManager().GetAllocator(label), areaName, objectName);
}

bool ValidateAllocatorIntegrity(const MemLabelId& label)
{
    BaseAllocator* allocator = GetMemoryManager().GetAllocator(label);
    // A label without an allocator has nothing to check and counts as intact.
    return allocator ? allocator->CheckIntegrity() : true;
}

void* operator new(size_t size, const MemLabelId& label, int align, const char* file, int line) noexcept
{
    // As the operator is noexcept, a null result makes the new-expression skip the constructor and
    // yield null, so callers have to test for it.
    return GetMemoryManager().Allocate(size, align, label, kAllocateOptionNone, file, line);
}

// Allocates an object that becomes an allocation root. The block is registered first and then
// pushed as the current root, so what its constructor allocates can be attributed to it until the
// caller pops it.
void* operator new(size_t size, const MemLabelId& label, int align, const char* areaName, const char* objectName,
                   const char* file, int line) noexcept
{
    MemoryManager& manager = GetMemoryManager();
    void* block = manager.Allocate(size, align, label, kAllocateOptionNone, file, line);
    MemoryProfiler* profiler = MemoryProfiler::s_MemoryProfiler;
    // Returning without a push is balanced, because pop_allocation_root does nothing while there
    // is no profiler.
    if (profiler == nullptr)
        return block;
    BaseAllocator* allocator = manager.GetAllocator(label);
    // Registers the size recorded by the allocator, which can differ from the one asked for: a
    // request for 0 bytes is served as 1.
    if (block && allocator)
        profiler->RegisterRootAllocation(block, allocator->GetRequestedPtrSize(block), allocator, areaName, objectName);
    // Pushed even when the allocation failed, so that the caller's pop pairs.
    profiler->PushAllocationRoot(block, allocator, true);
    return block;
}

// The language calls this form by itself only when a constructor throws after the matching new,
// and it passes the same arguments. The label is therefore the one the block was allocated under.
void operator delete(void* p, const MemLabelId& label, int, const char*, int) noexcept
{
    free_alloc_internal(p, label);
}

void operator delete(void* p, const MemLabelId& label, int, const char*, const char*, const char*, int) noexcept
{
    free_alloc_internal(p, label);
}
