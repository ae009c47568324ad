#pragma once
// The statically linked feature modules: each registers its class
// registration, script internal calls, initialisation and clean-up here, and
// the engine runs each list in registration order at its moment of start-up
// or shutdown. One process-wide instance, created on first use.
#include "Runtime/Core/Callbacks/CallbackArray.h"

struct ClassRegistrationContext;

class ModuleManager
{
public:
    typedef void (*ModuleCallback)();
    typedef void (*RegisterClassesCallback)(ClassRegistrationContext& context);
    typedef void (*LoadCallback)(ModuleManager& manager);

    static ModuleManager& Get();

    // Once: registers the static modules, runs the ordered runtime
    // initialisers not yet run, then every load callback.
    void Load();
    bool IsLoaded() const { return m_Loaded; }
    // The index the callback got.
    int AddInitCallback(LoadCallback callback);

    CallbackArray<ModuleCallback> m_InitializeCallbacks;
    CallbackArray<RegisterClassesCallback> m_RegisterClassesCallbacks;
    CallbackArray<ModuleCallback> m_InternalCallCallbacks;
    CallbackArray<ModuleCallback> m_CleanupCallbacks;
    CallbackArray<LoadCallback> m_LoadCallbacks;
    bool m_Loaded;
};

// Appends every statically linked module in its fixed order.
void RegisterStaticallyLinkedModules();

// What the engine runs of the lists.
void RunModuleClassRegistrations(ClassRegistrationContext& context);
void RunModuleInternalCallRegistrations();
void RunModuleInitializations();
void RunModuleCleanups();
