/*
 * Finds managed classes and methods by assembly, namespace and name, and uses that to fill one
 * record of system classes. A fill runs the registered module callbacks, then takes the engine
 * image from the core table, then looks up the record's entries one by one; a missing entry does
 * not stop the rest. A clear runs the modules' clear callbacks before it empties the record. A
 * module registered after a fill is not called until the next one.
 */
#include "Runtime/Scripting/CommonScriptingClasses.h"

#include "Runtime/Core/Callbacks/CallbackArray.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <mono/metadata/appdomain.h>
#include <mono/metadata/class.h>

namespace
{
    // Zero before any static initialiser runs.
    CallbackArray<ModuleScriptingClassesCallback> s_ModuleFillCallbacks;
    // A list of its own, so clearing runs in a separate pass over the modules and never depends on
    // a fill having succeeded.
    CallbackArray<ModuleScriptingClassesCallback> s_ModuleClearCallbacks;

    const char* const kCorLib = "mscorlib.dll";

    // A missing class and a missing method both end as the null method. The count of -1 accepts
    // any overload, so a name with several gives whichever the search meets first.
    ScriptingMethodMono FindMethod(const char* assemblyName, const char* nameSpace, const char* className, const char* methodName)
    {
        MonoClass* klass = scripting_class_from_fullname(assemblyName, nameSpace, className);
        if (klass == nullptr)
            return ScriptingMethodMono::Null;
        return scripting_class_get_method_from_name(klass, methodName, -1);
    }
}

void SetupModuleScriptingClasses(ModuleScriptingClassesCallback fill, ModuleScriptingClassesCallback clear)
{
    s_ModuleFillCallbacks.Register(fill);
    s_ModuleClearCallbacks.Register(clear);
}

void RemoveModuleScriptingClassesForTesting(ModuleScriptingClassesCallback fill, ModuleScriptingClassesCallback clear)
{
    s_ModuleFillCallbacks.Unregister(fill);
    s_ModuleClearCallbacks.Unregister(clear);
}

// Logs and still returns null, so callers must test the result. A missing Int32 would read "Unable
// to find type [mscorlib.dll]System.Int32".
MonoClass* RequireType(const char* assemblyName, const char* nameSpace, const char* className)
{
    MonoClass* klass = OptionalType(assemblyName, nameSpace, className);
    if (klass == nullptr)
        ErrorString(Format("Unable to find type [%s]%s.%s", assemblyName, nameSpace, className));
    return klass;
}

MonoClass* OptionalType(const char* assemblyName, const char* nameSpace, const char* className)
{
    return scripting_class_from_fullname(assemblyName, nameSpace, className);
}

// The message names the method even when it is the class that could not be found.
ScriptingMethodMono RequireMethod(const char* assemblyName, const char* nameSpace, const char* className, const char* methodName)
{
    ScriptingMethodMono method = FindMethod(assemblyName, nameSpace, className, methodName);
    if (method.IsNull())
        ErrorString(Format("Unable to find method %s in [%s]%s.%s", methodName, assemblyName, nameSpace, className));
    return method;
}

ScriptingMethodMono OptionalMethod(const char* assemblyName, const char* nameSpace, const char* className, const char* methodName)
{
    return FindMethod(assemblyName, nameSpace, className, methodName);
}

void FillCommonScriptingClasses(CommonScriptingClasses& classes)
{
    // While these run the record still holds its previous contents, so a module's fill callback
    // must not read new system classes from it.
    s_ModuleFillCallbacks.Invoke();

    MonoClass* engineObject = GetCoreScriptingClasses().object;
    // Without the engine's object class there is no class to ask for its image, so the engine
    // assembly's image is fetched directly.
    classes.engineImage = engineObject != nullptr ? scripting_class_get_image(engineObject) : GetEngineAssemblyImage();

    classes.ienumeratorClass = RequireType(kCorLib, "System.Collections", "IEnumerator");
    classes.objectClass = RequireType(kCorLib, "System", "Object");
    classes.stringClass = RequireType(kCorLib, "System", "String");
    classes.int32Class = RequireType(kCorLib, "System", "Int32");
    classes.singleClass = RequireType(kCorLib, "System", "Single");
    classes.doubleClass = RequireType(kCorLib, "System", "Double");
    classes.byteClass = RequireType(kCorLib, "System", "Byte");
    classes.charClass = RequireType(kCorLib, "System", "Char");
    classes.intPtrClass = RequireType(kCorLib, "System", "IntPtr");
    classes.uint16Class = RequireType(kCorLib, "System", "UInt16");
    classes.uint32Class = RequireType(kCorLib, "System", "UInt32");
    classes.int16Class = RequireType(kCorLib, "System", "Int16");
    classes.int64Class = RequireType(kCorLib, "System", "Int64");
    classes.booleanClass = RequireType(kCorLib, "System", "Boolean");
    classes.multicastDelegateClass = RequireType(kCorLib, "System", "MulticastDelegate");
    classes.hashtableClass = RequireType(kCorLib, "System.Collections", "Hashtable");
    classes.arrayListClass = RequireType(kCorLib, "System.Collections", "ArrayList");
    classes.ilistClass = RequireType(kCorLib, "System.Collections", "IList");
    classes.idictionaryClass = RequireType(kCorLib, "System.Collections", "IDictionary");
    classes.dateTimeClass = RequireType(kCorLib, "System", "DateTime");

    // These are declared by interfaces and have no body of their own; the code that runs comes
    // from the class of the object at hand. Dispose is taken from IDisposable because the
    // non-generic IEnumerator does not declare it.
    classes.moveNextMethod = RequireMethod(kCorLib, "System.Collections", "IEnumerator", "MoveNext");
    classes.getCurrentMethod = RequireMethod(kCorLib, "System.Collections", "IEnumerator", "get_Current");
    classes.disposeMethod = RequireMethod(kCorLib, "System", "IDisposable", "Dispose");

    classes.enumClass = mono_get_enum_class();
    // The array class is built from its element class, so a failed Single look-up leaves this
    // entry null as well.
    classes.singleArrayClass = classes.singleClass != nullptr ? scripting_array_class_get(classes.singleClass, 1) : nullptr;
}

void ClearCommonScriptingClasses(CommonScriptingClasses& classes)
{
    // Module callbacks run first and can still read the old entries of the record.
    s_ModuleClearCallbacks.Invoke();
    ResetCommonScriptingClasses(classes);
}

void ResetCommonScriptingClasses(CommonScriptingClasses& classes)
{
    // Only the pointers are dropped; the classes belong to the runtime and nothing is freed here.
    classes = CommonScriptingClasses{};
    classes.moveNextMethod = ScriptingMethodMono::Null;
    classes.getCurrentMethod = ScriptingMethodMono::Null;
    classes.disposeMethod = ScriptingMethodMono::Null;
}
