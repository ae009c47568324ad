#pragma once
// The owner word an allocator keeps for each block it can attribute.
struct AllocationRootReference;

struct ProfilerAllocationHeader
{
    AllocationRootReference* rootReference;
};
