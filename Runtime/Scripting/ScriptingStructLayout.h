#pragma once
// Managed value types that native code reads by layout: their field offsets
// and size, compared with the native record's, so that a changed engine
// assembly is refused with a reason instead of being read wrongly.
#include "Runtime/Scripting/Backend/ScriptingTypes.h"

#include <cstddef>
#include <string>

struct ScriptingStructField
{
    const char* name;
    std::size_t offset;
};

#define SCRIPTING_STRUCT_FIELD(nativeType, managedName, member) ScriptingStructField{managedName, offsetof(nativeType, member)}

// Empty when the value type klass has the native size and every listed field
// at its native offset; otherwise the first difference, in words.
std::string DescribeScriptingStructMismatch(MonoClass* klass, std::size_t nativeSize, const ScriptingStructField* fields,
                                            std::size_t count);
