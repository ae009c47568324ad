#pragma once
// Script objects that are no engine objects but own a plain native object
// (gradients, property blocks, command buffers, rect offsets ...) keep its
// address in their first field, a pointer-sized integer right after the
// object header.
#include "Runtime/Scripting/Backend/ScriptingTypes.h"

namespace Scripting
{
    // The runtime's object header: the class table and the lock word.
    inline constexpr size_t kScriptingObjectHeaderSize = 2 * sizeof(void*);

    inline void** IntPtrFieldSlot(MonoObject* object)
    {
        return reinterpret_cast<void**>(reinterpret_cast<char*>(object) + kScriptingObjectHeaderSize);
    }

    inline void* LoadIntPtrField(void** slot) { return __atomic_load_n(slot, __ATOMIC_ACQUIRE); }

    // Takes the address and leaves 0 in one step: of two releases (Dispose
    // on a script thread, then the finalizer on its own) only the first gets
    // the object to free.
    inline void* TakeAndClearIntPtrField(void** slot) { return __atomic_exchange_n(slot, nullptr, __ATOMIC_ACQ_REL); }

    // Stores a new address and gives back the one it replaces.
    inline void* ExchangeIntPtrField(void** slot, void* value) { return __atomic_exchange_n(slot, value, __ATOMIC_ACQ_REL); }
}
