#pragma once
// Method look-ups by class or by assembly and class name, and the mapping
// between managed classes and engine class IDs.
#include "Runtime/Scripting/Backend/ScriptingMethodFiltering.h"
#include "Runtime/Scripting/Backend/ScriptingTypes.h"

namespace Scripting
{
    ScriptingMethodMono GetMethod(MonoClass* klass, const char* name);
    ScriptingMethodMono GetMethod(const char* assemblyName, const char* nameSpace, const char* className, const char* methodName);
    // Walks to the base classes unless the filter has kFilterOwnClassOnly.
    ScriptingMethodMono GetMethodWithSearchOptions(MonoClass* klass, const char* name, int filter);
    ScriptingMethodMono GetMethodWithSearchOptions(const char* assemblyName, const char* nameSpace, const char* className,
                                                   const char* methodName, int filter);
    // Only what the class and its ancestors below baseClass declare.
    ScriptingMethodMono GetOverrideMethodOnly(const char* name, MonoClass* klass, MonoClass* baseClass);

    // -1 for a class that maps to no engine class.
    int GetClassIDFromScriptingClass(MonoClass* klass);
    MonoClass* ClassIDToScriptingType(int classID);
}
