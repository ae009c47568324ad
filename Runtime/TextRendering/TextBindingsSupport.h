#pragma once
// What the text bindings units share: where their error entries say they
// come from, and the registration of a unit's table.
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Bindings/ICallEntry.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include <cstddef>

namespace bindings
{
    inline BindingSite TextSite(int line) { return BindingSite{NORVO_BINDINGS_UNIT("TextRendering"), line}; }

    template<std::size_t N>
    void RegisterTextCalls(const ICallEntry (&calls)[N])
    {
        RegisterICalls(calls);
    }
}
