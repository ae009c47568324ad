#pragma once
// The names of the RapidJSON document and value types of the JSON back ends,
// without RapidJSON's definitions.
#include <rapidjson/fwd.h>

class JSONAllocator;
typedef rapidjson::GenericValue<rapidjson::UTF8<char>, JSONAllocator> JSONValue;
typedef rapidjson::GenericDocument<rapidjson::UTF8<char>, JSONAllocator, JSONAllocator> JSONDocument;
