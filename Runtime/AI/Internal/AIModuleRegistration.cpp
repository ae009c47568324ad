// The navigation module's classes and start-up: every allocation of the navigation core
// is labelled as navigation memory, temporary ones from the thread's
// temporary allocator.
#include "Runtime/AI/Internal/Components/NavMeshAgent.h"
#include "Runtime/AI/Internal/Components/NavMeshObstacle.h"
#include "Runtime/AI/Internal/Components/OffMeshLink.h"
#include "Runtime/AI/Internal/NavMesh/NavMeshAlloc.h"
#include "Runtime/AI/Internal/NavMeshAreas.h"
#include "Runtime/AI/Internal/NavMeshData.h"
#include "Runtime/AI/Internal/NavMeshManager.h"
#include "Runtime/AI/Internal/NavMeshSettings.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Modules/StaticModules.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cstdlib>

namespace
{
    // Returns null when memory runs out, so the navigation core has to test the result. The size
    // must not be negative, as the cast would turn it into a huge request.
    void* NorvoDetourAlloc(int size)
    {
        return malloc_internal((size_t)size, 16, kMemAI, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
    }

    // Frees with the label the block was allocated under, so only blocks from NorvoDetourAlloc or
    // NorvoDetourRealloc belong here. Null is ignored.
    void NorvoDetourFree(void* memory)
    {
        if (memory != nullptr)
            free_alloc_internal(memory, kMemAI);
    }

    // Blocks from here carry the temporary label and must go back through NorvoDetourFreeTemp.
    void* NorvoDetourAllocTemp(int size)
    {
        return malloc_internal((size_t)size, 16, kMemTempAlloc, kAllocateOptionReturnNullIfOutOfMemory, __FILE__,
                               __LINE__);
    }

    void NorvoDetourFreeTemp(void* memory)
    {
        if (memory != nullptr)
            free_alloc_internal(memory, kMemTempAlloc);
    }

    // For lasting blocks only: it names the navigation label, which a temporary block does not
    // have.
    void* NorvoDetourRealloc(void* memory, int size)
    {
        return realloc_internal(memory, (size_t)size, 16, kMemAI, kAllocateOptionReturnNullIfOutOfMemory, __FILE__,
                                __LINE__);
    }
}

void RegisterModuleClasses_AI(ClassRegistrationContext& context)
{
    NORVO_MODULE_CLASS(context, NavMeshAreas);
    NORVO_MODULE_CLASS(context, NavMeshData);
    NORVO_MODULE_CLASS(context, NavMeshAgent);
    NORVO_MODULE_CLASS(context, NavMeshSettings);
    NORVO_MODULE_CLASS(context, OffMeshLink);
    NORVO_MODULE_CLASS(context, NavMeshObstacle);
}

// Has to run before the navigation core allocates anything, or a block from another allocator
// would later be released through these functions.
void InitializeModule_AI()
{
    dtAllocSetCustom(&NorvoDetourAlloc, &NorvoDetourFree, &NorvoDetourAllocTemp, &NorvoDetourFreeTemp,
                     &NorvoDetourRealloc);
}

// Blocks allocated through the functions above must be released before this call, because later
// frees no longer reach them.
void CleanupModule_AI()
{
    dtAllocSetCustom(nullptr, nullptr, nullptr, nullptr, nullptr);
}
