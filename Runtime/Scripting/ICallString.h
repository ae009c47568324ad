#pragma once
// A managed string argument of an internal call. Owns nothing: the managed
// caller keeps the string alive for the call.
#include "Runtime/Scripting/Backend/ScriptingTypes.h"
#include <cstdint>
#include <string>

class ICallString
{
public:
    explicit ICallString(void* managedString) : m_String(static_cast<MonoString*>(managedString)) {}

    bool IsNull() const { return m_String == nullptr; }
    // The string must not be null.
    int Length() const;
    const uint16_t* GetRawCharBuffer() const;
    // UTF-8 text up to the first U+0000; "" for null.
    std::string AsUTF8() const;
    operator std::string() const { return AsUTF8(); }

    MonoString* GetScriptingString() const { return m_String; }
    void SetScriptingString(MonoString* string) { m_String = string; }
    // Holds a new empty managed string and returns it.
    MonoString* Clear();

private:
    MonoString* m_String;
};
