#pragma once
// The native coroutine record behind a script Coroutine, read from and
// cleared in its native-pointer field.
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"

#include <cstring>

namespace bindings
{
    inline Coroutine* CoroutineRecordOf(MonoObject* coroutine)
    {
        const int offset = GetCoroutinePtrOffset();
        Coroutine* record = nullptr;
        if (coroutine != nullptr && offset > 0)
            std::memcpy(&record, reinterpret_cast<char*>(coroutine) + offset, sizeof(record));
        return record;
    }

    inline void ClearCoroutineRecord(MonoObject* coroutine)
    {
        const int offset = GetCoroutinePtrOffset();
        Coroutine* none = nullptr;
        if (coroutine != nullptr && offset > 0)
            std::memcpy(reinterpret_cast<char*>(coroutine) + offset, &none, sizeof(none));
    }
}
