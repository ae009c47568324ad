#pragma once
#include <string>

// Where a native plug-in's executable is: inside the bundle
// <application>/Contents/Plugins/<name>.bundle, as its description names it.

// The executable's full path, or name unchanged when the bundle cannot be
// resolved (the loader then tries the plain name).
std::string FindPluginExecutable(const char* name);
std::string FindPluginExecutableInApplication(const std::string& applicationPath, const char* name);

// The executable inside the bundle folder at path; path itself when it
// names a file; empty otherwise.
std::string BundlePathToExecutablePath(const std::string& path);
