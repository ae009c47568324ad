#pragma once
// Dynamic libraries opened by path, for engine code that binds to a library
// function by function. Each path is opened once and its handle kept until
// it is unloaded.
#include "Runtime/Core/Containers/String.h"

// The path with this platform's shared-library extension appended.
core::string GetPathWithPlatformSpecificDllExtension(const core::string& path);

// The known handle of the path, else the library opened with immediate
// binding; null (and nothing kept) when it does not load.
void* LoadDynamicLibrary(const core::string& path);
// Like LoadDynamicLibrary, but only finds a library the process has already
// loaded; never loads one.
void* GetLoadedLibrary(const core::string& path);

// Null with an error message when the symbol is not there.
void* LookupSymbol(void* handle, const char* name);
// Null without a message when the library does not load.
void* LoadAndLookupSymbol(const core::string& path, const char* name);
// Pairs of a symbol name and the address of a pointer, ended by a null name:
// each pointer receives its symbol. False at the first symbol that is not
// found (later pointers untouched), true when all are.
bool LoadAndLookupSymbols(const char* path, ...);

// Closes and forgets the library when some path holds this handle.
void UnloadDynamicLibrary(void* handle);
// Closes the library kept for the path, if any, and forgets the path.
void UnloadDynamicLibrary(const core::string& path);
