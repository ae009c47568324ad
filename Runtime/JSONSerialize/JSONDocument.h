#pragma once
// The RapidJSON types of the JSON back ends, over the temporary-memory
// allocator. Included by the back ends' units only; their headers name the
// types through JSONNodeTypes.h.
#include "Runtime/JSONSerialize/JSONAllocator.h"
#include "Runtime/JSONSerialize/JSONNodeTypes.h"

#include <rapidjson/document.h>

// Values are never freed one by one, so destroying a deeply nested document
// frees the pool's blocks and never recurses through the values.
static_assert(!JSONPoolAllocator::kNeedFree, "document values are freed with their pool");
