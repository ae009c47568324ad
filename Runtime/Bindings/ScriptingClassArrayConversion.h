#pragma once
// Managed arrays of class objects (prototypes, lightmap records ...) turned
// into native lists one element at a time through each field block.
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/ScriptingIntPtrField.h"
#include "Runtime/Scripting/ScriptingUtility.h"

#include <cstring>

// Converts a managed array of class objects element by element; a null
// element frees the destination before the exception leaves, since raising
// skips this frame's destructors. A null array gives an empty list.
template<class Native, class Mirror, class Destination>
void ScriptingClassArrayToDynamicArray(MonoArray* source, Destination& destination, void (*convert)(Mirror&, Native&),
                                       const Native& defaults = Native())
{
    destination.clear_and_free();
    if (source == nullptr)
        return;
    const uint32_t length = scripting_array_length(source);
    destination.resize_initialized(length, defaults);
    for (uint32_t i = 0; i < length; ++i)
    {
        MonoObject* element = *static_cast<MonoObject**>(scripting_array_element_ptr(source, i, sizeof(MonoObject*)));
        if (element == nullptr)
        {
            destination.clear_and_free();
            Scripting::RaiseNullException("Element %d is null", int(i));
        }
        Mirror mirror;
        std::memcpy(&mirror, reinterpret_cast<char*>(element) + Scripting::kScriptingObjectHeaderSize, sizeof(Mirror));
        convert(mirror, destination[i]);
    }
}
