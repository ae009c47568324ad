/*
 * Forwards string reads and creation to whichever hook table is installed, loading the pointer
 * once per call so that the null check and the use see the same table.
 */
#include "Runtime/Utilities/ScriptingStringHooks.h"

// Constant initialisation lets static constructors elsewhere use the slot before this file's own
// would run.
constinit HookSlot<const ScriptingStringHooks*> gScriptingStringHooks;

std::int32_t GetMonoStringLength(MonoString* string)
{
    const ScriptingStringHooks* hooks = gScriptingStringHooks.Get();
    return string != nullptr && hooks != nullptr ? hooks->getLength(string) : 0;
}

const std::uint16_t* GetMonoStringCharacters(MonoString* string)
{
    const ScriptingStringHooks* hooks = gScriptingStringHooks.Get();
    return string != nullptr && hooks != nullptr ? hooks->getCharacters(string) : nullptr;
}

MonoString* MonoStringNewUTF16(const std::uint16_t* units)
{
    const ScriptingStringHooks* hooks = gScriptingStringHooks.Get();
    if (hooks == nullptr)
        return nullptr;
    MonoString* string = hooks->newFromUTF16(units);
    return string != nullptr ? string : hooks->newEmpty();
}
