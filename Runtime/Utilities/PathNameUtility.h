#pragma once
// Path name helpers over '/'-separated text.
#include <string>

// Joins two path pieces with exactly one '/' between them.
std::string AppendPathName(const std::string& pathName, const std::string& append);
