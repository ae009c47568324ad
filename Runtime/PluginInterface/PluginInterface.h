#pragma once
// The process's interface registry behind the table handed to plug-ins. It
// exists from the earliest runtime initialisation step until the clean-up,
// and plug-ins may call into it from whichever thread loads them.
#include "Runtime/PluginInterface/INorvoInterface.h"
#include "Runtime/Allocator/STLAllocator.h"
#include "Runtime/Threads/Mutex.h"
#include <map>

class NorvoInterfaceRegistry
{
public:
    INorvoInterface* Get(const NorvoInterfaceGUID& guid) const;
    // A second registration under a known identifier is ignored; a null
    // interface may be registered.
    void Register(const NorvoInterfaceGUID& guid, INorvoInterface* ptr);

private:
    typedef std::pair<const NorvoInterfaceGUID, INorvoInterface*> Entry;
    typedef std::map<NorvoInterfaceGUID, INorvoInterface*, std::less<NorvoInterfaceGUID>,
                     stl_allocator<Entry, kMemPermanentId>> InterfaceMap;

    // Plug-ins register from their load entry on the loading thread.
    mutable Mutex m_Mutex;
    InterfaceMap m_Interfaces;
};

// The table whose address every plug-in's load entry receives.
INorvoInterfaces* GetNorvoInterfaces();

// The same services for engine code.
INorvoInterface* GetNorvoInterface(const NorvoInterfaceGUID& guid);
void RegisterNorvoInterface(const NorvoInterfaceGUID& guid, INorvoInterface* ptr);
