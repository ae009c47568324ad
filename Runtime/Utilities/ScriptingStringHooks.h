#pragma once
// The few things native text code needs of managed strings, reached through
// hooks that the script runtime installs when it starts. Without hooks there
// are no managed strings: reads give nothing and creation gives null.
#include <cstdint>
#include "Runtime/Core/Hook.h"

// Declared as the script runtime's own headers declare it, so both may be included.
typedef struct _MonoString MonoString;

struct ScriptingStringHooks
{
    // The string's length in UTF-16 units and its characters, in place.
    std::int32_t (*getLength)(MonoString* string);
    const std::uint16_t* (*getCharacters)(MonoString* string);
    // A new managed string from zero-terminated UTF-16 units; null when the
    // runtime cannot make one.
    MonoString* (*newFromUTF16)(const std::uint16_t* units);
    MonoString* (*newEmpty)();
};

// The installed table must outlive its installation.
extern HookSlot<const ScriptingStringHooks*> gScriptingStringHooks;

// 0 for a null string or without hooks.
std::int32_t GetMonoStringLength(MonoString* string);
// Null for a null string or without hooks.
const std::uint16_t* GetMonoStringCharacters(MonoString* string);
// A managed string from zero-terminated units; a new empty one when the
// runtime's constructor gives none. Null only without hooks.
MonoString* MonoStringNewUTF16(const std::uint16_t* units);
