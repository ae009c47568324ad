#pragma once
// An allocation owner: an engine object or area with the bytes attributed to
// it. Every attributed block holds one reference; the record dies with its
// last reference.
#include "Runtime/Allocator/STLAllocator.h"
#include "Runtime/Profiler/ProfilerAllocationHeader.h"
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

typedef std::basic_string<char, std::char_traits<char>, stl_allocator<char, kMemMemoryProfilerId, 16> > MemoryProfilerString;

struct AllocationRootReference
{
    AllocationRootReference(size_t size, const char* areaName, const char* objectName);

    // Attributes a block: the header names this owner from now on.
    void AddReference(ProfilerAllocationHeader* header, size_t size);
    // Detaches a block; the last reference destroys the owner.
    void RemoveReference(ProfilerAllocationHeader* header, size_t size);
    // A reference not tied to a block, for callers that must keep the owner
    // alive across a deregistration (reallocation).
    void Retain();
    void Release();

    uint32_t GetReferenceCount() const { return m_ReferenceCount.load(std::memory_order_relaxed); }
    size_t GetSize() const { return m_Size.load(std::memory_order_relaxed); }
    const char* GetAreaName() const { return m_AreaName; }
    const MemoryProfilerString& GetObjectName() const { return m_ObjectName; }
    // Null stores the empty name. The profiler calls it under its lock.
    void SetObjectName(const char* name);

private:
    friend class MemoryProfiler;
    ~AllocationRootReference() = default;
    void Destroy();

    std::atomic<uint32_t> m_ReferenceCount;
    std::atomic<size_t> m_Size;
    const char* m_AreaName;
    MemoryProfilerString m_ObjectName;
};
