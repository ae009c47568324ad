#pragma once
// How every reader of JSON text in the player reads numbers: with full
// precision. RapidJSON's default conversion may land a double one step from
// the nearest, so a value written with the digits that round-trip (0.1 + 0.2
// as 0.30000000000000004) would read back as another value, and a saved
// balance or time stamp would creep at each save.
#include <rapidjson/reader.h>

inline constexpr unsigned kJSONNumberParseFlags = rapidjson::kParseFullPrecisionFlag;
