#pragma once
// The preset text of procedural materials: one element per line, read by a
// line scanner that relies on that layout.
#include <cstddef>
#include <string>
#include <vector>

// The comma-separated values of key's attribute in line: the first
// occurrence of key must be followed by =" and the values run to the
// closing quote. An empty value between commas counts, a trailing empty
// one does not. Returns their number.
size_t ProceduralPreset_parseValues(std::vector<std::string>& values, const std::string& key, const std::string& line);
