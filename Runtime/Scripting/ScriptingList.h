#pragma once
// Direct access to the runtime's System.Collections.Generic.List<T>: its item
// array, size and version, at offsets read by field name when the engine
// assembly loads (the runtime lays references out first, so the declared
// order does not give them).
#include "Runtime/Scripting/Backend/ScriptingTypes.h"

namespace Scripting
{
    // Logs and leaves lists unusable when the fields are missing or of
    // another type.
    bool ResolveScriptingListLayout();
    bool HasScriptingListLayout();

    // The list must be a List<T> instance; callers check HasScriptingListLayout.
    MonoArray* GetScriptingListItems(MonoObject* list);
    // Through the collector's write barrier.
    void SetScriptingListItems(MonoObject* list, MonoArray* items);
    int GetScriptingListSize(MonoObject* list);
    // The count native code may read or write: the stored size, which
    // reflection can set to anything, bounded to 0 ... the item array's
    // length (0 without an array).
    int GetScriptingListUsableSize(MonoObject* list);
    void SetScriptingListSize(MonoObject* list, int size);
    int GetScriptingListVersion(MonoObject* list);
    void SetScriptingListVersion(MonoObject* list, int version);
}
