#pragma once
// One row of a bindings unit's registration table: the script name and the
// native function registered under it.

#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"

namespace bindings
{
    struct ICallEntry
    {
        const char* name;
        const void* function;
    };

    // Hands a unit's table to the script runtime, row by row in its order.
    template<class Table>
    void RegisterICalls(const Table& table)
    {
        for (const ICallEntry& entry : table)
            scripting_add_internal_call(entry.name, entry.function);
    }
}

#define NORVO_ICALL(name, function) {name, reinterpret_cast<const void*>(&function)}
