#pragma once
// File helpers.
#include <string>

// Creates the folder and any missing parents (mkdir -p). True when the folder
// exists afterwards.
bool CreateDirectoryRecursive(const std::string& pathName);
