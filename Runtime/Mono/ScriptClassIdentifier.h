#pragma once
// The textual name of a script class, "<assembly>:<namespace>:<class>", with
// the assembly name as the runtime reports it (no extension) and nested
// classes joined outermost first by "+". It keys the script class caches.
#include "Runtime/Scripting/Backend/ScriptingTypes.h"
#include "Runtime/Utilities/NorvoStr.h"
#include <string>

std::string BuildScriptClassId(MonoClass* klass);
std::string BuildScriptClassId(const std::string& assemblyName, const std::string& nameSpace, const std::string& className);
void GetScriptClassIdComponents(MonoClass* klass, std::string& assemblyName, std::string& nameSpace, std::string& className);
void AppendNestedClassName(MonoClass* klass, std::string& name);
// Three pieces fill all three; two leave the namespace empty; any other
// count sets only what the pieces give (nothing when there are none).
void GetScriptClassIdComponents(const NorvoStr& identifier, NorvoStr& assemblyName, NorvoStr& nameSpace, NorvoStr& className);
// Null for an empty identifier or one naming no loaded class.
MonoClass* GetClassFromScriptClassId(const NorvoStr& identifier);
