/*
 * Expands the module list twice: first into one RegisterModule_ function per module, which appends
 * its four callbacks to the manager's lists, then into the calls of those functions. Each module
 * adds one entry to each list, so an index stands for the same module in all four.
 */
#include "Runtime/Modules/StaticModules.h"
#include "Runtime/Modules/ModuleManager.h"

#define NORVO_DEFINE_REGISTER_MODULE(Name)                                                  \
    void RegisterModule_##Name()                                                            \
    {                                                                                       \
        ModuleManager& manager = ModuleManager::Get();                                      \
        manager.m_RegisterClassesCallbacks.Register(&RegisterModuleClasses_##Name);         \
        manager.m_InternalCallCallbacks.Register(&RegisterModuleICalls_##Name);             \
        manager.m_InitializeCallbacks.Register(&InitializeModule_##Name);                   \
        manager.m_CleanupCallbacks.Register(&CleanupModule_##Name);                         \
    }

NORVO_STATIC_MODULES(NORVO_DEFINE_REGISTER_MODULE)

#undef NORVO_DEFINE_REGISTER_MODULE

void RegisterStaticallyLinkedModules()
{
#define NORVO_CALL_REGISTER_MODULE(Name) RegisterModule_##Name();
    // Calls run in list order, and that becomes the order of the callbacks.
    NORVO_STATIC_MODULES(NORVO_CALL_REGISTER_MODULE)
#undef NORVO_CALL_REGISTER_MODULE
}
