// Starting and stopping the coroutines of a script component, and calling a
// script method by name with at most one argument.
#include "Runtime/Mono/MonoBehaviour.h"

#include "Runtime/AssetBundles/WWW.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/Misc/AsyncOperation.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingExceptionLog.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
    // Element type codes of the runtime's type signatures.
    enum
    {
        // The numeric order matters: AddCoroutineArgument takes every code from kTypeBoolean to
        // kTypeDouble as a primitive value, including the ones between that have no name here.
        kTypeBoolean = 0x02,
        kTypeInt32 = 0x08,
        kTypeSingle = 0x0c,
        kTypeDouble = 0x0d,
        kTypeString = 0x0e,
        kTypeValueType = 0x11,
        kTypeClass = 0x12,
        kTypeObject = 0x1c
    };

    const int kCoroutineContinueMode = DelayedCallManager::kDelayedRunInFrame | DelayedCallManager::kDelayedWaitForNextFrame;

    int ElementTypeOf(MonoClass* klass)
    {
        return scripting_type_get_type(scripting_class_get_type(klass));
    }

    // Only boxed int, float and double convert.
    bool ReadNumber(MonoObject* value, int type, double& number)
    {
        // The type must be the element code of the boxed value itself, because the payload is read
        // raw as that C++ type. Int and float both fit a double exactly, so no precision is lost
        // at this stage. For other codes number keeps its old value.
        switch (type)
        {
            case kTypeInt32:
                number = *static_cast<int*>(scripting_object_unbox(value));
                return true;
            case kTypeSingle:
                number = *static_cast<float*>(scripting_object_unbox(value));
                return true;
            case kTypeDouble:
                number = *static_cast<double*>(scripting_object_unbox(value));
                return true;
            default:
                return false;
        }
    }

    MonoClass* EnumeratorClass()
    {
        // Null before the scripting manager exists; HandleCoroutineReturnValue then starts
        // nothing.
        ScriptingManager* manager = GetScriptingManagerPtr();
        return manager != nullptr ? manager->GetCommonClasses().ienumeratorClass : nullptr;
    }

    // A coroutine started from a bare enumerator has a null method, so it matches no name and has
    // to be stopped through its enumerator or its record.
    bool MatchesMethodName(const Coroutine& coroutine, const char* name)
    {
        return !coroutine.m_CoroutineMethod.IsNull() && std::strcmp(scripting_method_get_name(coroutine.m_CoroutineMethod), name) == 0;
    }
}

// Turns an enumerator into a running record: find its two step methods, link the record into
// m_ActiveCoroutines, run the first step, then give up the reference held by this call. A null
// method means the caller had only an enumerator; it affects the error text and later stopping by
// name.
Coroutine* MonoBehaviour::CreateCoroutine(MonoObject* enumerator, const ScriptingMethodMono& method)
{
    ScriptingManager* manager = GetScriptingManagerPtr();
    ScriptingMethodMono moveNext = ScriptingMethodMono::Null;
    ScriptingMethodMono current = ScriptingMethodMono::Null;
    if (enumerator != nullptr && manager != nullptr)
    {
        const CommonScriptingClasses& common = manager->GetCommonClasses();
        // The runtime aborts when asked for a method of an interface the
        // object does not implement.
        if (!common.moveNextMethod.IsNull() && !common.getCurrentMethod.IsNull() && common.ienumeratorClass != nullptr &&
            scripting_class_is_subclass_of(scripting_object_get_class(enumerator), common.ienumeratorClass))
        {
            // The common classes hold the interface's methods. Each is resolved against this
            // object, so that the steps call the enumerator's own implementation.
            moveNext = scripting_object_get_virtual_method(enumerator, common.moveNextMethod);
            current = scripting_object_get_virtual_method(enumerator, common.getCurrentMethod);
        }
    }
    // Reached with nulls for a null enumerator, an absent manager or an object that is no
    // enumerator, so one test covers all these failures.
    if (moveNext.IsNull() || current.IsNull())
    {
        const std::string message =
            method.IsNull() ? std::string("Coroutine couldn't be started!") : Format("Coroutine '%s' couldn't be started!", scripting_method_get_name(method));
        DebugStringToFile(message.c_str(), 0, __FILE__, __LINE__, kLogModeLog, GetInstanceID());
        return nullptr;
    }

    Coroutine* coroutine = new Coroutine(*this, enumerator, method);
    coroutine->SetMoveNextMethod(moveNext);
    coroutine->SetCurrentMethod(current);
    // Linked before Run, so that script code in the first step can already find and stop this
    // coroutine.
    m_ActiveCoroutines.push_back(coroutine->m_ListNode);
    // Script code runs here and may destroy the behaviour. From this line on only the record is
    // used, no member of this object.
    coroutine->Run();
    // The count is read before the clean-up, since the record may be gone after it. A count of 1
    // means that only this call still held the record, so null is returned; 2 means that something
    // else, such as a wait, holds it too, and the caller gets the record.
    const int count = coroutine->m_RefCount;
    Coroutine::CleanupCoroutine(coroutine);
    return count >= 2 ? coroutine : nullptr;
}

// Checks the game object, looks the method up by name and calls it. The call goes ahead whatever
// the method returns, so a plain method runs once and gives null, just as a coroutine that
// finishes in its first step does.
Coroutine* MonoBehaviour::StartCoroutine(const char* name, MonoObject* value)
{
    Norvo::GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActive())
    {
        ErrorStringObject(Format("Coroutine '%s' couldn't be started because the the game object '%s' is inactive!", name, GetName()).c_str(),
                          this);
        return nullptr;
    }
    // Null for an unknown name and also when the behaviour has no managed instance.
    ScriptingMethodMono method = FindMethod(name);
    if (method.IsNull())
    {
        ErrorStringObject(Format("Coroutine '%s' couldn't be started!", name).c_str(), this);
        return nullptr;
    }
    return InvokeMethodOrCoroutineChecked(method, value);
}

// Ties a native record to a new managed object by writing the record's address into it. A null
// record passes straight through, which lets callers hand over a start's result unchecked.
MonoObject* MonoBehaviour::WrapCoroutine(Coroutine* coroutine)
{
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    // An offset of zero or less counts as not resolved; writing there would overwrite the managed
    // object's header or memory before it.
    if (coroutine == nullptr || core.coroutine == nullptr || core.coroutinePtrOffset <= 0)
        return nullptr;
    MonoObject* wrapper = scripting_object_new(core.coroutine);
    if (wrapper == nullptr)
        return nullptr;
    // Set only once the wrapper exists, so a failed allocation leaves the record unmarked and the
    // coroutine simply goes on without a managed handle.
    coroutine->m_IsReferencedByMono = 1;
    // Copies the pointer, not the record: sizeof(coroutine) is the size of an address.
    std::memcpy(reinterpret_cast<char*>(wrapper) + core.coroutinePtrOffset, &coroutine, sizeof(coroutine));
    return wrapper;
}

MonoObject* MonoBehaviour::StartCoroutineManaged(const char* name, MonoObject* value)
{
    return WrapCoroutine(StartCoroutine(name, value));
}

MonoObject* MonoBehaviour::StartCoroutineManaged2(MonoObject* enumerator)
{
    Norvo::GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActive())
    {
        ErrorStringObject(Format("Coroutine couldn't be started because the the game object '%s' is inactive!", GetName()).c_str(), this);
        return nullptr;
    }
    // With no method to name, a failed start is logged without one.
    return WrapCoroutine(CreateCoroutine(enumerator, ScriptingMethodMono::Null));
}

Coroutine* MonoBehaviour::HandleCoroutineReturnValue(const ScriptingMethodMono& method, MonoObject* returnValue)
{
    if (returnValue == nullptr || method.IsNull())
        return nullptr;
    MonoClass* enumerator = EnumeratorClass();
    // The declared return type decides, not the object returned. A method declared to return
    // object starts no coroutine even if it hands back an enumerator.
    if (enumerator == nullptr || scripting_class_from_type(scripting_method_get_returntype(method)) != enumerator)
        return nullptr;
    return CreateCoroutine(returnValue, method);
}

// Adds value to the invocation directly, or converts it into a new box first. Each false return
// comes before anything is added, and the caller then takes the reflection call instead.
bool MonoBehaviour::AddCoroutineArgument(ScriptingInvocation& invocation, MonoType* parameterType, MonoObject* value, MonoObject*& boxed)
{
    const int parameter = scripting_type_get_type(parameterType);
    MonoClass* parameterClass = scripting_class_from_type(parameterType);
    MonoClass* valueClass = scripting_object_get_class(value);
    const int valueType = ElementTypeOf(valueClass);

    if (parameter >= kTypeBoolean && parameter <= kTypeDouble)
    {
        // The same primitive code needs no conversion, so the payload of the caller's own box is
        // passed and boxed stays null.
        if (valueType == parameter)
        {
            invocation.arguments.AddStruct(scripting_object_unbox(value));
            return true;
        }
        double number = 0.0;
        if (!ReadNumber(value, valueType, number))
            return false;
        if (parameter == kTypeDouble && (valueType == kTypeSingle || valueType == kTypeInt32))
            boxed = scripting_value_box(parameterClass, &number);
        else if (parameter == kTypeSingle && (valueType == kTypeDouble || valueType == kTypeInt32))
        {
            // Narrowing may round: an int of 16777217 reaches number exactly but becomes 16777216
            // as a float.
            float single = float(number);
            boxed = scripting_value_box(parameterClass, &single);
        }
        else if (parameter == kTypeInt32 && (valueType == kTypeDouble || valueType == kTypeSingle))
        {
            // A value no int can hold is left to the reflection road, which
            // reports it.
            const double truncated = std::trunc(number);
            // The test is written as a negated range so that NaN, which fails both comparisons, is
            // rejected too. For example 3.9 becomes 3 and -3.9 becomes -3, while 3000000000.0 is
            // refused.
            if (!(truncated >= double(std::numeric_limits<int>::min()) && truncated <= double(std::numeric_limits<int>::max())))
                return false;
            int integer = int(truncated);
            boxed = scripting_value_box(parameterClass, &integer);
        }
        // Still null when no conversion applies, such as an int given to a boolean parameter, or
        // when boxing failed.
        if (boxed == nullptr)
            return false;
        // The argument points into the new box, which is why the box goes back to the caller
        // through boxed instead of staying in a local here.
        invocation.arguments.AddStruct(scripting_object_unbox(boxed));
        return true;
    }
    switch (parameter)
    {
        case kTypeString:
            if (valueType != kTypeString)
                return false;
            invocation.arguments.AddObject(value);
            return true;
        case kTypeObject:
            invocation.arguments.AddObject(value);
            return true;
        case kTypeValueType:
            // A struct must be of exactly the parameter's class, since its bytes are handed over
            // as they are.
            if (valueClass != parameterClass)
                return false;
            invocation.arguments.AddStruct(scripting_object_unbox(value));
            return true;
        case kTypeClass:
            if (parameterClass == nullptr || (valueClass != parameterClass && !scripting_class_is_subclass_of(valueClass, parameterClass)))
                return false;
            invocation.arguments.AddObject(value);
            return true;
        default:
            return false;
    }
}

// Makes the call without starting a coroutine. The early returns leave exception unwritten, so the
// caller must set it to null beforehand.
MonoObject* MonoBehaviour::InvokeMethodOrCoroutineChecked(const ScriptingMethodMono& method, MonoObject* value, MonoException** exception)
{
    MonoObject* instance = GetInstance();
    ScriptingInvocation invocation(instance, method);
    // The exception goes back to the caller, which decides on logging; logging here as well would
    // report it twice.
    invocation.logExceptions = false;
    invocation.errorContextInstanceID = GetInstanceID();

    // A method without parameters is called even when a value was given; the value is dropped.
    const int parameterCount = scripting_method_get_argument_count(method);
    if (parameterCount == 0)
        return invocation.Invoke(exception);
    // A null value counts as no argument, so it cannot be passed to a one-parameter method this
    // way.
    if (value == nullptr || parameterCount > 1)
    {
        const std::string reason =
            value == nullptr ? Format("Calling function %s with no parameters but the function requires %d.", scripting_method_get_name(method), parameterCount)
                             : Format("Calling function %s with 1 parameter but the function requires %d.", scripting_method_get_name(method), parameterCount);
        ErrorStringObject((Format("Failed to call function %s of class %s\n", scripting_method_get_name(method), GetScriptClassName().c_str()) + reason).c_str(),
                          this);
        return nullptr;
    }

    // Kept on this stack, where the collector sees it, until the call returns.
    MonoObject* boxed = nullptr;
    if (AddCoroutineArgument(invocation, scripting_method_get_nth_argumenttype(method, 0), value, boxed))
        return invocation.Invoke(exception);

    // The fallback hands the instance, the method's name and the unconverted value to a managed
    // helper, which makes the call by name. Without the helper the result is null and nothing is
    // logged.
    const ScriptingMethodMono& invokeMember = GetCoreScriptingClasses().setupCoroutine_InvokeMember;
    if (invokeMember.IsNull())
        return nullptr;
    ScriptingInvocation byReflection(invokeMember);
    byReflection.logExceptions = false;
    byReflection.errorContextInstanceID = GetInstanceID();
    byReflection.arguments.AddObject(instance);
    byReflection.arguments.AddString(scripting_method_get_name(method));
    byReflection.arguments.AddObject(value);
    return byReflection.Invoke(exception);
}

Coroutine* MonoBehaviour::InvokeMethodOrCoroutineChecked(const ScriptingMethodMono& method, MonoObject* value)
{
    // Taken before the call, because afterwards the behaviour may no longer exist to be asked for
    // it.
    const int instanceID = GetInstanceID();
    MonoException* exception = nullptr;
    MonoObject* result = InvokeMethodOrCoroutineChecked(method, value, &exception);
    if (exception != nullptr)
    {
        // Uses the saved ID, as a method can destroy its behaviour and then throw.
        Scripting::LogException(exception, instanceID, std::string());
        return nullptr;
    }
    // The method may have destroyed this behaviour.
    if (Object::IDToPointer(instanceID) != this)
        return nullptr;
    return HandleCoroutineReturnValue(method, result);
}

// Unlinks one record and undoes whatever it waits for. The three branches cover another coroutine,
// an async operation and a download; a pending ContinueCoroutine call is not among them, so the
// stop methods cancel that first.
void MonoBehaviour::StopActiveCoroutine(Coroutine& coroutine)
{
    coroutine.m_ListNode.RemoveFromList();
    // Marks the record as stopped: StopCoroutineManaged compares this pointer, so stopping the
    // same record twice does nothing the second time.
    coroutine.m_Behaviour = nullptr;
    if (Coroutine* waitedFor = coroutine.m_WaitingFor)
    {
        // The link is cut on both sides. The coroutine waited for keeps running but no longer
        // resumes this one, and the clean-up gives back the reference that the wait held.
        waitedFor->m_ContinueWhenFinished = nullptr;
        coroutine.m_WaitingFor = nullptr;
        Coroutine::CleanupCoroutine(&coroutine);
    }
    else if (coroutine.m_AsyncOperation != nullptr && coroutine.m_AsyncOperation->HasCoroutineCallback())
    {
        // Detached first, so the operation's completion never reaches the
        // reference dropped here.
        coroutine.m_AsyncOperation->SetCoroutineCallback(nullptr, nullptr, nullptr, nullptr);
        Coroutine::CleanupCoroutine(&coroutine);
    }
    else if (DelayedCallManager* manager = GetDelayedCallManager())
    {
        // A download's wait would otherwise resume a stopped record; its
        // clean-up drops the wait's reference.
        manager->CancelCallDelayed(PPtr<Object>(this), &WWWDelayCall::Callback, &WWWDelayCall::IsCallFor, &coroutine);
    }
}

void MonoBehaviour::StopCoroutine(const char* name)
{
    if (name == nullptr)
        return;
    if (DelayedCallManager* manager = GetDelayedCallManager())
        manager->CancelCallDelayed(PPtr<Object>(this), &Coroutine::ContinueCoroutine, &Coroutine::CompareCoroutineMethodName,
                                   const_cast<char*>(name));
    for (ListNode<Coroutine>& node : m_ActiveCoroutines)
    {
        if (MatchesMethodName(*node.GetData(), name))
        {
            // The stop unlinks the node the loop stands on, so the method must return at once
            // instead of stepping on.
            StopActiveCoroutine(*node.GetData());
            return;
        }
    }
}

void MonoBehaviour::StopCoroutineFromEnumeratorManaged(MonoObject* enumerator)
{
    if (enumerator == nullptr)
        return;
    // Passes the address of the local pointer, which is good only until this method returns.
    if (DelayedCallManager* manager = GetDelayedCallManager())
        manager->CancelCallDelayed(PPtr<Object>(this), &Coroutine::ContinueCoroutine, &Coroutine::CompareCoroutineEnumerator, &enumerator);
    for (ListNode<Coroutine>& node : m_ActiveCoroutines)
    {
        // Compares identity: two enumerators made by the same method are different coroutines.
        if (node.GetData()->m_CoroutineEnumerator == enumerator)
        {
            StopActiveCoroutine(*node.GetData());
            return;
        }
    }
}

void MonoBehaviour::StopCoroutineManaged(Coroutine* coroutine)
{
    if (coroutine == nullptr)
        return;
    if (DelayedCallManager* manager = GetDelayedCallManager())
        manager->CancelCallDelayed(PPtr<Object>(this), &Coroutine::ContinueCoroutine, &Coroutine::CompareCoroutineDirect, coroutine);
    // A finished record, or one of another behaviour, is not this one's to stop.
    if (coroutine->m_Behaviour == this)
        StopActiveCoroutine(*coroutine);
}

void MonoBehaviour::StopAllCoroutines()
{
    if (m_ActiveCoroutines.empty())
        return;
    // Coroutines waiting for a download wait through the download's own call.
    if (DelayedCallManager* manager = GetDelayedCallManager())
        manager->CancelCallDelayed2(PPtr<Object>(this), &Coroutine::ContinueCoroutine, &WWWDelayCall::Callback);
    // Takes the front anew on each pass, because every stop unlinks its node. That unlinking is
    // also what ends the loop.
    while (!m_ActiveCoroutines.empty())
        StopActiveCoroutine(*m_ActiveCoroutines.front().GetData());
}

int MonoBehaviour::GetActiveCoroutineCount() const
{
    // Stopped records are not counted, since stopping takes them out of the list at once.
    return int(m_ActiveCoroutines.size_slow());
}

void MonoBehaviour::VisitCoroutineEnumerators(void (*visit)(MonoObject* enumerator, void* userData), void* userData)
{
    // Walks the live list, so visit must not stop a coroutine of this behaviour.
    for (ListNode<Coroutine>& node : m_ActiveCoroutines)
        visit(node.GetData()->m_CoroutineEnumerator, userData);
}
