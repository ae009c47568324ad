#pragma once
// What the script runtime is given as text and as file names. It takes both
// as UTF-8 only and stops the process on anything else, while a Linux file
// name or argument is any bytes; long paths it handles no better. Names are
// made fit for it here, in one place, for every caller.
#include "Runtime/Misc/UTF8.h"
#include <string>

// The bytes the runtime opens for a script's path (UTF-8): with
// MONO_EXTERNAL_ENCODINGS set it converts each name into the first encoding
// of that list that holds it ("default_locale" is the locale's), else keeps
// UTF-8, as its manual says.
std::string ScriptRuntimeExternalName(const std::string& utf8);
// A name of the folder the runtime can take: the folder's own path when it is
// UTF-8 and short, else a path through a descriptor this process keeps open
// on it for good ("/proc/self/fd/<n>"); the path itself when it cannot be
// opened.
std::string ScriptRuntimeFolderPath(const std::string& folder);
// The file's path with its folder named as above.
std::string ScriptRuntimeFilePath(const std::string& path);
