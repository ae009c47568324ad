#include "Runtime/Scripting/ScriptingInvocation.h"

#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Profiler/MonoProfilerSamples.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingExceptionLog.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <mono/metadata/appdomain.h>
#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

ScriptingInvocationNoArgs::ScriptingInvocationNoArgs()
{
    SetDefaults();
}

ScriptingInvocationNoArgs::ScriptingInvocationNoArgs(const ScriptingMethodMono& method_)
{
    SetDefaults();
    method = method_;
}

ScriptingInvocationNoArgs::ScriptingInvocationNoArgs(MonoObject* target_, const ScriptingMethodMono& method_)
{
    SetDefaults();
    target = target_;
    method = method_;
}

void ScriptingInvocationNoArgs::SetDefaults()
{
    method = ScriptingMethodMono::Null;
    target = nullptr;
    errorContextInstanceID = 0;
    profilerClassContext = nullptr;
    profilerNamesTarget = true;
    logExceptions = true;
    lastException = nullptr;
}

bool ScriptingInvocationNoArgs::Check()
{
    if (method.IsNull())
    {
        ErrorString("Failed to call function because it was null");
        return false;
    }
    bool isInstance = method.isInstance;
    if (isInstance && target == nullptr)
    {
        DebugStringToFile(Format("Failed to call instance function %s because the no object was provided", scripting_method_get_name(method)),
                          0, __FILE__, __LINE__, kLogModeError, errorContextInstanceID);
        return false;
    }
    if (!isInstance && target != nullptr)
    {
        DebugStringToFile(Format("Failed to call static function %s because an object was provided", scripting_method_get_name(method)),
                          0, __FILE__, __LINE__, kLogModeError, errorContextInstanceID);
        return false;
    }
    return true;
}

MonoObject* ScriptingInvocationNoArgs::InvokeWith(ScriptingArguments& arguments, MonoObject* profiledObject, MonoException** exception)
{
    *exception = nullptr;
    // A call from an unattached thread would abort the process on this Mono.
    if (!CheckThreadAttachedToScriptingRuntime())
        return nullptr;
    int sample = mono_profiler_begin(method.monoMethod, profilerClassContext, profiledObject);
    MonoObject* result = scripting_method_invoke(method, target, arguments, exception);
    mono_profiler_end(sample);
    if (*exception == nullptr)
        return result;
    lastException = *exception;
    if (logExceptions)
        Scripting::LogException(*exception, errorContextInstanceID, std::string());
    return nullptr;
}

MonoObject* ScriptingInvocationNoArgs::Invoke(MonoException** exception)
{
    ScriptingArguments none;
    return InvokeWith(none, profilerNamesTarget ? target : nullptr, exception);
}

MonoObject* ScriptingInvocationNoArgs::Invoke()
{
    MonoException* exception = nullptr;
    return Invoke(&exception);
}

MonoObject* ScriptingInvocationNoArgs::InvokeChecked()
{
    if (!Check())
        return nullptr;
    MonoException* exception = nullptr;
    return Invoke(&exception);
}

ScriptingInvocation::ScriptingInvocation() {}
ScriptingInvocation::ScriptingInvocation(const ScriptingMethodMono& method_) : ScriptingInvocationNoArgs(method_) {}
ScriptingInvocation::ScriptingInvocation(MonoObject* target_, const ScriptingMethodMono& method_)
    : ScriptingInvocationNoArgs(target_, method_) {}

ScriptingInvocation::ScriptingInvocation(MonoObject* target_, const char* methodName)
    : ScriptingInvocationNoArgs(target_, scripting_class_get_method_from_name(mono_object_get_class(target_), methodName, -1)) {}

ScriptingInvocation::ScriptingInvocation(MonoClass* klass, const char* methodName)
    : ScriptingInvocationNoArgs(scripting_class_get_method_from_name(klass, methodName, -1)) {}

ScriptingInvocation::ScriptingInvocation(const char* assemblyName, const char* nameSpace, const char* className, const char* methodName)
{
    if (MonoClass* klass = GetMonoClassWithAssemblyName(className, nameSpace, assemblyName))
        method = scripting_class_get_method_from_name(klass, methodName, -1);
}

ScriptingInvocation::ScriptingInvocation(MonoMethod* method_)
    : ScriptingInvocationNoArgs(scripting_produce_method_from_backend(method_)) {}

bool ScriptingInvocation::Check()
{
    return ScriptingInvocationNoArgs::Check() && arguments.CheckArgumentsAgainstMethod(method);
}

MonoObject* ScriptingInvocation::Invoke(MonoException** exception)
{
    return Invoke(exception, false);
}

MonoObject* ScriptingInvocation::Invoke(MonoException** exception, bool)
{
    return InvokeWith(arguments, target, exception);
}

template<>
bool ScriptingInvocation::Invoke<bool>(MonoException** exception, bool)
{
    MonoObject* result = Invoke(exception, false);
    if (*exception != nullptr || result == nullptr)
        return false;
    return *static_cast<uint8_t*>(mono_object_unbox(result)) != 0;
}

template<>
int ScriptingInvocation::Invoke<int>(MonoException** exception, bool)
{
    MonoObject* result = Invoke(exception, false);
    if (*exception != nullptr || result == nullptr)
        return 0;
    return *static_cast<int32_t*>(mono_object_unbox(result));
}

template<>
MonoObject* ScriptingInvocation::Invoke<MonoObject*>(MonoException** exception, bool)
{
    MonoObject* result = Invoke(exception, false);
    return *exception != nullptr ? nullptr : result;
}

// Every form tests the attachment first: this Mono aborts the process when an
// unattached thread so much as looks a method up.
namespace
{
    // The engine's own namespace in the engine assembly.
    MonoMethod* FindEngineStaticMethod(const char* className, const char* methodName)
    {
        MonoImage* engine = GetEngineAssemblyImage();
        MonoClass* klass = engine != nullptr ? mono_class_from_name(engine, "NorvoEngine", className) : nullptr;
        return klass != nullptr ? scripting_class_get_method_from_name(klass, methodName, -1).monoMethod : nullptr;
    }

    // The core library first, then the loaded script assemblies.
    MonoMethod* FindStaticMethodInNamespace(const char* nameSpace, const char* className, const char* methodName)
    {
        MonoClass* klass = mono_class_from_name(mono_get_corlib(), nameSpace, className);
        if (klass == nullptr && GetEngineAssemblyImage() != nullptr)
            klass = mono_class_from_name(GetEngineAssemblyImage(), nameSpace, className);
        return klass != nullptr ? scripting_class_get_method_from_name(klass, methodName, -1).monoMethod : nullptr;
    }

    MonoObject* CallFound(MonoMethod* method, void** arguments, MonoException** exception)
    {
        int sample = mono_profiler_begin(method, nullptr, nullptr);
        MonoObject* thrown = nullptr;
        MonoObject* result = mono_runtime_invoke(method, nullptr, arguments, &thrown);
        mono_profiler_end(sample);
        *exception = reinterpret_cast<MonoException*>(thrown);
        if (thrown == nullptr)
            return result;
        Scripting::LogException(*exception, 0, std::string());
        return nullptr;
    }
}

MonoObject* CallStaticMonoMethod(MonoClass* klass, const char* methodName, void** arguments, MonoException** exception)
{
    *exception = nullptr;
    if (!CheckThreadAttachedToScriptingRuntime())
        return nullptr;
    MonoMethod* method = mono_class_get_method_from_name(klass, methodName, -1);
    if (method == nullptr)
    {
        ErrorString(Format("Couldn't call method %s in class %s because it wasn't found.", methodName, mono_class_get_name(klass)));
        return nullptr;
    }
    return CallFound(method, arguments, exception);
}

MonoObject* CallStaticMonoMethod(MonoClass* klass, const char* methodName, void** arguments)
{
    MonoException* exception = nullptr;
    return CallStaticMonoMethod(klass, methodName, arguments, &exception);
}

MonoObject* CallStaticMonoMethod(const char* className, const char* methodName, void** arguments, MonoException** exception)
{
    *exception = nullptr;
    if (!CheckThreadAttachedToScriptingRuntime())
        return nullptr;
    MonoMethod* method = FindEngineStaticMethod(className, methodName);
    if (method == nullptr)
    {
        ErrorString(Format("Couldn't call method %s because the class %s or method couldn't be found.", methodName, className));
        return nullptr;
    }
    return CallFound(method, arguments, exception);
}

MonoObject* CallStaticMonoMethod(const char* className, const char* methodName, void** arguments)
{
    MonoException* exception = nullptr;
    return CallStaticMonoMethod(className, methodName, arguments, &exception);
}

MonoObject* CallStaticMonoMethod(const char* className, const char* nameSpace, const char* methodName, void** arguments,
                                 MonoException** exception)
{
    *exception = nullptr;
    if (!CheckThreadAttachedToScriptingRuntime())
        return nullptr;
    MonoMethod* method = FindStaticMethodInNamespace(nameSpace, className, methodName);
    if (method == nullptr)
    {
        ErrorString(Format("Couldn't call method %s because the class %s couldn't be found.", methodName, className));
        return nullptr;
    }
    return CallFound(method, arguments, exception);
}

MonoObject* CallStaticMonoMethod(const char* className, const char* nameSpace, const char* methodName, void** arguments)
{
    if (!CheckThreadAttachedToScriptingRuntime())
        return nullptr;
    MonoMethod* method = FindStaticMethodInNamespace(nameSpace, className, methodName);
    if (method == nullptr)
    {
        ErrorString(Format("Couldn't call method %s because the class %s or method couldn't be found.", methodName, className));
        return nullptr;
    }
    MonoException* exception = nullptr;
    return CallFound(method, arguments, &exception);
}
