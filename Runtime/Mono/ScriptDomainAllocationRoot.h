#pragma once
// Engine memory allocated while the script domain's managed code runs for
// the engine (a script object's transfer, a script instance's constructor)
// is counted under the domain's allocation root.
#include "Runtime/Allocator/AllocationRootScope.h"
#include "Runtime/Mono/MonoRuntimeStartup.h"

class ScriptDomainAllocationRoot : public AllocationRootScope
{
public:
    // Pushes nothing when not needed, without a domain, or when the domain
    // is the current root already.
    explicit ScriptDomainAllocationRoot(bool needed = true)
        : AllocationRootScope(s_MonoDomainContainer, needed && s_MonoDomainContainer != nullptr)
    {}
};
