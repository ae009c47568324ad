#pragma once
// The names of the RapidJSON document and value types of the JSON back ends,
// without RapidJSON's definitions.
#include <rapidjson/fwd.h>

class JSONAllocator;
// A document's values and strings come from its own pool, which hands its
// blocks back all at once when the document goes: no value is freed alone.
typedef rapidjson::MemoryPoolAllocator<JSONAllocator> JSONPoolAllocator;
typedef rapidjson::GenericValue<rapidjson::UTF8<char>, JSONPoolAllocator> JSONValue;
typedef rapidjson::GenericDocument<rapidjson::UTF8<char>, JSONPoolAllocator, JSONAllocator> JSONDocument;
