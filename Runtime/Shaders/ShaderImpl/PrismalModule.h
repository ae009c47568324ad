#pragma once
// The shader-language module's lifetime: the allocation root its objects
// are charged to, the keyword registry and tag table it starts, and the
// once-per-run state shaders reset.
#include "Runtime/Allocator/MemoryLabels.h"
#include <cstdint>

namespace Prismal
{
    // Run by the ordered runtime start-up and shut-down; exposed for tests
    // that start the module afresh in a child process.
    void StaticInitializePrismal();
    void StaticDestroyPrismal();

    // The owner tags, keywords and test objects made outside a loading
    // object are charged to; null outside the module's lifetime.
    void* GetPrismalContainer();

    extern int32_t g_GlobalMaximumShaderLOD;
}

// Once per run (later calls do nothing until CleanupPrismal): the global
// maximum shader LOD becomes the largest int32.
void InitPrismal();
// Lets the next InitPrismal run and releases the last parsed shader's name.
void CleanupPrismal();
