#pragma once
// Engine memory allocated while the script domain's managed code runs for
// the engine (a script object's transfer, a script instance's constructor)
// is counted under the domain's allocation root.
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Mono/MonoRuntimeStartup.h"

class ScriptDomainAllocationRoot
{
public:
    // Pushes nothing when not needed, without a domain, or when the domain
    // is the current root already.
    explicit ScriptDomainAllocationRoot(bool needed = true)
        : m_Pushed(needed && s_MonoDomainContainer != nullptr && push_allocation_root(s_MonoDomainContainer, nullptr, false))
    {
    }
    ~ScriptDomainAllocationRoot()
    {
        if (m_Pushed)
            pop_allocation_root();
    }
    ScriptDomainAllocationRoot(const ScriptDomainAllocationRoot&) = delete;
    ScriptDomainAllocationRoot& operator=(const ScriptDomainAllocationRoot&) = delete;

private:
    bool m_Pushed;
};
