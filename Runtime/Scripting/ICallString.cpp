/*
 * Reads a managed string argument through Mono, in UTF-16 units or as a UTF-8 copy.
 */
#include "Runtime/Scripting/ICallString.h"

#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"

#include <mono/metadata/object.h>

int ICallString::Length() const
{
    return mono_string_length(m_String);
}

const uint16_t* ICallString::GetRawCharBuffer() const
{
    return mono_string_chars(m_String);
}

std::string ICallString::AsUTF8() const
{
    std::string text = scripting_cpp_string_for(m_String);
    // Going through c_str() cuts at the first zero: the characters a, U+0000, b give "a", though
    // Length() is 3.
    return std::string(text.c_str());
}

MonoString* ICallString::Clear()
{
    m_String = MonoStringNew("");
    return m_String;
}
