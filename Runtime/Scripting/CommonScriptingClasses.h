#pragma once
// The runtime's system classes and enumerator methods that native code uses
// all the time, looked up once after every assembly load, and the fill and
// clear pairs through which each engine module keeps its own table of
// managed members in step with the loaded assemblies.
#include "Runtime/Scripting/Backend/ScriptingTypes.h"

struct CommonScriptingClasses
{
    MonoImage* engineImage;
    MonoClass* enumClass;
    MonoClass* ienumeratorClass;
    MonoClass* objectClass;
    MonoClass* intPtrClass;
    MonoClass* uint16Class;
    MonoClass* uint32Class;
    MonoClass* int16Class;
    MonoClass* int64Class;
    MonoClass* booleanClass;
    MonoClass* multicastDelegateClass;
    MonoClass* hashtableClass;
    MonoClass* arrayListClass;
    MonoClass* dateTimeClass;
    MonoClass* idictionaryClass;
    MonoClass* ilistClass;
    MonoClass* byteClass;
    MonoClass* charClass;
    MonoClass* int32Class;
    MonoClass* stringClass;
    MonoClass* singleClass;
    MonoClass* singleArrayClass;
    MonoClass* doubleClass;
    ScriptingMethodMono moveNextMethod;
    ScriptingMethodMono getCurrentMethod;
    ScriptingMethodMono disposeMethod;
};

typedef void (*ModuleScriptingClassesCallback)();

// Appends the pair; each list logs and drops a registration past its 64th.
void SetupModuleScriptingClasses(ModuleScriptingClassesCallback fill, ModuleScriptingClassesCallback clear);
// Tests only: removes a pair they registered.
void RemoveModuleScriptingClassesForTesting(ModuleScriptingClassesCallback fill, ModuleScriptingClassesCallback clear);

// Look-ups by assembly file name; the Require forms log what is missing.
MonoClass* RequireType(const char* assemblyName, const char* nameSpace, const char* className);
MonoClass* OptionalType(const char* assemblyName, const char* nameSpace, const char* className);
ScriptingMethodMono RequireMethod(const char* assemblyName, const char* nameSpace, const char* className, const char* methodName);
ScriptingMethodMono OptionalMethod(const char* assemblyName, const char* nameSpace, const char* className, const char* methodName);

// Module fill callbacks first, then the record. A missing entry is logged and
// stays null.
void FillCommonScriptingClasses(CommonScriptingClasses& classes);
// Module clear callbacks, then every entry null.
void ClearCommonScriptingClasses(CommonScriptingClasses& classes);
// Every entry null, no callbacks.
void ResetCommonScriptingClasses(CommonScriptingClasses& classes);
