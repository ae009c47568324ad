// Runs from the executable's pre-initialisation array, ahead of every static
// initialiser of the executable and of the libraries it loads, so the
// manager is not yet active whether the engine is linked in or loaded.
#include "Runtime/Allocator/BlocksBeforeActivation.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Allocator/MemoryManager.h"
#include <cstring>

BlocksBeforeActivation gBeforeActivation;

namespace
{
    void AllocateBeforeActivation()
    {
        gBeforeActivation.managerWasActive = GetMemoryManager().IsActive();
        gBeforeActivation.audio = malloc_internal(100, 16, kMemAudio, kAllocateOptionNone, __FILE__, __LINE__);
        gBeforeActivation.unlabelledFree = malloc_internal(200, 16, kMemDefault, kAllocateOptionNone, __FILE__, __LINE__);
        gBeforeActivation.reallocated = malloc_internal(300, 16, kMemTexture, kAllocateOptionNone, __FILE__, __LINE__);
        memset(gBeforeActivation.reallocated, 0x6B, 300);
    }

    __attribute__((section(".preinit_array"), used)) void (*const kAllocateBeforeActivation)() = AllocateBeforeActivation;
}
