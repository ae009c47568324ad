#pragma once
// Calls into managed code. An invocation names a method and its target,
// checks the call on request, runs it inside a profiler sample and keeps the
// exception it threw, logging it unless told not to. Invoke itself checks
// nothing: call Check() or InvokeChecked() first where needed.
#include "Runtime/Scripting/Backend/ScriptingArguments.h"
#include "Runtime/Scripting/Backend/ScriptingTypes.h"

class ScriptingInvocationNoArgs
{
public:
    ScriptingInvocationNoArgs();
    explicit ScriptingInvocationNoArgs(const ScriptingMethodMono& method);
    ScriptingInvocationNoArgs(MonoObject* target, const ScriptingMethodMono& method);
    virtual ~ScriptingInvocationNoArgs() = default;

    virtual MonoObject* Invoke(MonoException** exception);
    // Logs why a call cannot be made and returns false.
    virtual bool Check();

    MonoObject* Invoke();
    MonoObject* InvokeChecked();
    void SetDefaults();

    ScriptingMethodMono method;
    MonoObject* target;
    int errorContextInstanceID;
    MonoClass* profilerClassContext;
    bool profilerNamesTarget;
    bool logExceptions;
    // Kept until SetDefaults; a later successful call does not clear it.
    MonoException* lastException;

protected:
    MonoObject* InvokeWith(ScriptingArguments& arguments, MonoObject* profiledObject, MonoException** exception);
};

class ScriptingInvocation : public ScriptingInvocationNoArgs
{
public:
    ScriptingInvocation();
    explicit ScriptingInvocation(const ScriptingMethodMono& method);
    ScriptingInvocation(MonoObject* target, const ScriptingMethodMono& method);
    // The first method of that name in the target's class or a base class.
    ScriptingInvocation(MonoObject* target, const char* methodName);
    ScriptingInvocation(MonoClass* klass, const char* methodName);
    ScriptingInvocation(const char* assemblyName, const char* nameSpace, const char* className, const char* methodName);
    explicit ScriptingInvocation(MonoMethod* method);

    MonoObject* Invoke(MonoException** exception) override;
    bool Check() override;
    // The flag has no effect with this runtime.
    MonoObject* Invoke(MonoException** exception, bool);
    // For methods returning bool, int or an object: false, 0 or null after
    // an exception.
    template<class T>
    T Invoke(MonoException** exception, bool unused);
    using ScriptingInvocationNoArgs::Invoke;

    int AdjustArgumentsToMatchMethod() { return arguments.AdjustArgumentsToMatchMethod(method); }

    ScriptingArguments arguments;
};

template<> bool ScriptingInvocation::Invoke<bool>(MonoException** exception, bool unused);
template<> int ScriptingInvocation::Invoke<int>(MonoException** exception, bool unused);
template<> MonoObject* ScriptingInvocation::Invoke<MonoObject*>(MonoException** exception, bool unused);

// Static calls by class (and namespace) name with a ready argument array
// (runtime argument addresses, or null). Null when the method is missing
// (logged) or threw (logged; kept in the slot where there is one).
MonoObject* CallStaticMonoMethod(MonoClass* klass, const char* methodName, void** arguments);
MonoObject* CallStaticMonoMethod(MonoClass* klass, const char* methodName, void** arguments, MonoException** exception);
MonoObject* CallStaticMonoMethod(const char* className, const char* methodName, void** arguments);
MonoObject* CallStaticMonoMethod(const char* className, const char* methodName, void** arguments, MonoException** exception);
MonoObject* CallStaticMonoMethod(const char* className, const char* nameSpace, const char* methodName, void** arguments);
MonoObject* CallStaticMonoMethod(const char* className, const char* nameSpace, const char* methodName, void** arguments,
                                 MonoException** exception);
