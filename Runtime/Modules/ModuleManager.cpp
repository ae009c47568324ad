/*
 * Creates the one ModuleManager on first use, fills its lists once in Load and runs them for the
 * engine. Class registration and clean-up call Load themselves; the internal-call and
 * initialisation runners take the lists as they stand, so they depend on an earlier Load.
 */
#include "Runtime/Modules/ModuleManager.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include <cstring>

namespace
{
    ModuleManager* gModuleManager = nullptr;

    void DestroyModuleManager(void*)
    {
        if (gModuleManager == nullptr)
            return;
        gModuleManager->~ModuleManager();
        NORVO_FREE(kMemManager, gModuleManager);
        // Lets a later Get create a new manager, which starts out not loaded.
        gModuleManager = nullptr;
    }

    // No initialiser: the manager is made on first use, which may come from
    // the initialisers themselves.
    RegisterRuntimeInitializeAndCleanup gModuleManagerCleanup(nullptr, DestroyModuleManager, 0);
}

ModuleManager& ModuleManager::Get()
{
    if (gModuleManager == nullptr)
    {
        void* storage = NORVO_MALLOC_ALIGNED(kMemManager, sizeof(ModuleManager), 16);
        // Zeroed storage is the empty state of every list.
        memset(storage, 0, sizeof(ModuleManager));
        gModuleManager = static_cast<ModuleManager*>(storage);
    }
    return *gModuleManager;
}

void ModuleManager::Load()
{
    if (m_Loaded)
        return;
    // Set before the work, so that a Load called from an initialiser or load callback returns at
    // once instead of registering the modules again.
    m_Loaded = true;
    RegisterStaticallyLinkedModules();
    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
    m_LoadCallbacks.Invoke(*this);
}

int ModuleManager::AddInitCallback(LoadCallback callback)
{
    // Read before Register appends, when the count equals the slot about to be filled: 0 for the
    // first callback.
    const int index = int(m_LoadCallbacks.GetNumRegistered());
    m_LoadCallbacks.Register(callback);
    return index;
}

void RunModuleClassRegistrations(ClassRegistrationContext& context)
{
    ModuleManager& manager = ModuleManager::Get();
    manager.Load();
    manager.m_RegisterClassesCallbacks.Invoke(context);
}

void RunModuleInternalCallRegistrations()
{
    ModuleManager::Get().m_InternalCallCallbacks.Invoke();
}

void RunModuleInitializations()
{
    ModuleManager::Get().m_InitializeCallbacks.Invoke();
}

void RunModuleCleanups()
{
    ModuleManager& manager = ModuleManager::Get();
    manager.Load();
    manager.m_CleanupCallbacks.Invoke();
}
