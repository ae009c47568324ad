#pragma once
// Blocks the memory manager's suites allocate before the allocator set
// exists: before any library's static initialiser has run.

struct BlocksBeforeActivation
{
    bool managerWasActive = true;
    void* audio = nullptr;
    void* unlabelledFree = nullptr;
    void* reallocated = nullptr;
};

extern BlocksBeforeActivation gBeforeActivation;
