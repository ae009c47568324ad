/*
 * Owns the process-wide interface registry and the function table through which plug-ins reach it.
 * Calls through the table and calls from engine code meet in the same two free functions, which
 * forward to the registry, where a mutex guards the map. Without a registry a lookup gives null
 * and a registration is dropped without notice.
 */
#include "Runtime/PluginInterface/PluginInterface.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

INorvoInterface* NorvoInterfaceRegistry::Get(const NorvoInterfaceGUID& guid) const
{
    Mutex::AutoLock lock(m_Mutex);
    InterfaceMap::const_iterator found = m_Interfaces.find(guid);
    // Null means either an unknown identifier or one registered with a null interface; a caller
    // cannot tell the two apart.
    return found != m_Interfaces.end() ? found->second : nullptr;
}

void NorvoInterfaceRegistry::Register(const NorvoInterfaceGUID& guid, INorvoInterface* ptr)
{
    Mutex::AutoLock lock(m_Mutex);
    // insert leaves an existing entry alone, so the first registration wins; operator[] would
    // replace it.
    m_Interfaces.insert(Entry(guid, ptr));
}

namespace
{
    NorvoInterfaceRegistry* s_NorvoInterfaceRegistry = nullptr;
    INorvoInterfaces s_NorvoInterfaces = {};

    INorvoInterface* GetInterfaceForPlugins(NorvoInterfaceGUID guid)
    {
        return GetNorvoInterface(guid);
    }

    void RegisterInterfaceForPlugins(NorvoInterfaceGUID guid, INorvoInterface* ptr)
    {
        RegisterNorvoInterface(guid, ptr);
    }

    void InitializePluginInterface(void*)
    {
        if (s_NorvoInterfaceRegistry == nullptr)
            s_NorvoInterfaceRegistry = NORVO_NEW(NorvoInterfaceRegistry, kMemPermanent)();
        s_NorvoInterfaces.GetInterface = GetInterfaceForPlugins;
        s_NorvoInterfaces.RegisterInterface = RegisterInterfaceForPlugins;
    }

    void CleanupPluginInterface(void*)
    {
        NORVO_DELETE(s_NorvoInterfaceRegistry, kMemPermanent);
    }

    // Before every other step, so the registry is there before any plug-in loads.
    RegisterRuntimeInitializeAndCleanup s_PluginInterfaceRegistration(InitializePluginInterface,
                                                                      CleanupPluginInterface, -1);
}

INorvoInterfaces* GetNorvoInterfaces()
{
    // The address is valid at once, but both function pointers stay null until
    // InitializePluginInterface has run.
    return &s_NorvoInterfaces;
}

INorvoInterface* GetNorvoInterface(const NorvoInterfaceGUID& guid)
{
    return s_NorvoInterfaceRegistry != nullptr ? s_NorvoInterfaceRegistry->Get(guid) : nullptr;
}

void RegisterNorvoInterface(const NorvoInterfaceGUID& guid, INorvoInterface* ptr)
{
    if (s_NorvoInterfaceRegistry != nullptr)
        s_NorvoInterfaceRegistry->Register(guid, ptr);
}
