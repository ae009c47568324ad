#include "Runtime/Profiler/AllocationRootReference.h"
#include "Runtime/Profiler/MemoryProfiler.h"

AllocationRootReference::AllocationRootReference(size_t size, const char* areaName, const char* objectName)
    : m_ReferenceCount(1)
    , m_Size(size)
    , m_AreaName(areaName ? areaName : "")
    , m_ObjectName(objectName ? objectName : "")
{
}

void AllocationRootReference::AddReference(ProfilerAllocationHeader* header, size_t size)
{
    m_ReferenceCount.fetch_add(1, std::memory_order_relaxed);
    header->rootReference = this;
    m_Size.fetch_add(size, std::memory_order_relaxed);
}

void AllocationRootReference::RemoveReference(ProfilerAllocationHeader* header, size_t size)
{
    header->rootReference = nullptr;
    m_Size.fetch_sub(size, std::memory_order_relaxed);
    Release();
}

void AllocationRootReference::Retain()
{
    m_ReferenceCount.fetch_add(1, std::memory_order_relaxed);
}

void AllocationRootReference::Release()
{
    if (m_ReferenceCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        Destroy();
}

void AllocationRootReference::Destroy()
{
    MemoryProfiler::OwnerOf(this)->DestroyRoot(this);
}

void AllocationRootReference::SetObjectName(const char* name)
{
    m_ObjectName = name ? name : "";
}
