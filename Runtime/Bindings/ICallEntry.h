#pragma once
// One row of a bindings unit's registration table: the script name and the
// native function registered under it.

namespace bindings
{
    struct ICallEntry
    {
        const char* name;
        const void* function;
    };
}

#define NORVO_ICALL(name, function) {name, reinterpret_cast<const void*>(&function)}
