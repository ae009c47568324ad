#pragma once
// One row of a bindings unit's registration table: the script name, the
// native function registered under it and the function's native shape.

#include "Runtime/Scripting/Backend/InternalCallShape.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"

namespace bindings
{
    struct ICallEntry
    {
        const char* name;
        const void* function;
        const InternalCallShape* shape;
    };

    inline void RegisterICall(const ICallEntry& entry)
    {
        scripting_add_internal_call(entry.name, entry.function, entry.shape);
    }

    // Hands a unit's table to the script runtime, row by row in its order.
    template<class Table>
    void RegisterICalls(const Table& table)
    {
        for (const ICallEntry& entry : table)
            RegisterICall(entry);
    }
}

#define NORVO_ICALL(name, function)                                                                                    \
    {                                                                                                                  \
        name, reinterpret_cast<const void*>(&function), InternalCallShapeOf<decltype(&function)>()                     \
    }
