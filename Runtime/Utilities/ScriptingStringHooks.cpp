#include "Runtime/Utilities/ScriptingStringHooks.h"
#include <atomic>

namespace
{
    std::atomic<const ScriptingStringHooks*> gHooks{nullptr};
}

const ScriptingStringHooks* SetScriptingStringHooks(const ScriptingStringHooks* hooks)
{
    return gHooks.exchange(hooks);
}

std::int32_t GetMonoStringLength(MonoString* string)
{
    const ScriptingStringHooks* hooks = gHooks.load();
    return string != nullptr && hooks != nullptr ? hooks->getLength(string) : 0;
}

const std::uint16_t* GetMonoStringCharacters(MonoString* string)
{
    const ScriptingStringHooks* hooks = gHooks.load();
    return string != nullptr && hooks != nullptr ? hooks->getCharacters(string) : nullptr;
}

MonoString* MonoStringNewUTF16(const std::uint16_t* units)
{
    const ScriptingStringHooks* hooks = gHooks.load();
    if (hooks == nullptr)
        return nullptr;
    MonoString* string = hooks->newFromUTF16(units);
    return string != nullptr ? string : hooks->newEmpty();
}
