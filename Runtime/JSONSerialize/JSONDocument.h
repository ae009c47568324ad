#pragma once
// The RapidJSON types of the JSON back ends, over the temporary-memory
// allocator. Included by the back ends' units only; their headers name the
// types through JSONNodeTypes.h.
#include "Runtime/JSONSerialize/JSONAllocator.h"
#include "Runtime/JSONSerialize/JSONNodeTypes.h"

#include <rapidjson/document.h>

// Frees a value's children without recursion, so a deeply nested document
// cannot exhaust the stack while it is destroyed. The value ends up null.
void ReleaseJSONValue(JSONValue& value);
