/*
 * Compares a managed value type with a native record in a fixed order, class, size, then fields as
 * listed, and stops at the first difference.
 */
#include "Runtime/Scripting/ScriptingStructLayout.h"

#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"

#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

std::string DescribeScriptingStructMismatch(MonoClass* klass, std::size_t nativeSize, const ScriptingStructField* fields,
                                            std::size_t count)
{
    if (klass == nullptr)
        return "the type is missing";
    const std::size_t size = std::size_t(mono_class_value_size(klass, nullptr));
    // The array element size must match as well, or stepping through a managed array by nativeSize
    // would go astray from the second element on.
    if (size != nativeSize || std::size_t(scripting_class_array_element_size(klass)) != nativeSize)
        return "it is " + std::to_string(size) + " bytes, the engine reads " + std::to_string(nativeSize);
    for (std::size_t i = 0; i < count; ++i)
    {
        MonoClassField* field = mono_class_get_field_from_name(klass, fields[i].name);
        if (field == nullptr)
            return "it has no field '" + std::string(fields[i].name) + "'";
        // Offsets of value-type fields count from the boxed object's start.
        const long offset = long(mono_field_get_offset(field)) - long(sizeof(MonoObject));
        // With a 16-byte object header, a reported offset of 20 means 4 within the value. Signed
        // arithmetic keeps an offset below the header negative, so it shows up as a mismatch
        // instead of wrapping.
        if (offset != long(fields[i].offset))
            return "field '" + std::string(fields[i].name) + "' lies at " + std::to_string(offset) + ", the engine reads it at " +
                   std::to_string(fields[i].offset);
    }
    return std::string();
}
