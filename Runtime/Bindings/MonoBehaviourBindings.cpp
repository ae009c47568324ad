// The internal calls of NorvoEngine.MonoBehaviour: delayed calls by name,
// coroutines and the GUI layout switch.
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Bindings/ICallEntry.h"
#include "Runtime/Bindings/CoroutineRecordAccess.h"
#include "Runtime/Export/ExportBindingsRegistration.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Scripting/DelayedInvocations.h"
#include "Runtime/Scripting/ICallString.h"

using namespace bindings;

namespace
{
    // Raised by ScriptComponentOrRaise when a coroutine call arrives on something other than a
    // script component; the caller picks the text that fits starting or stopping.
    const char* const kStartMessage = "Coroutines can only be started from a MonoBehaviour";
    const char* const kStopMessage = "Coroutines can only be stopped on a MonoBehaviour";

    // The instance of the coroutine entries, which also take other engine
    // components: it must be a script component.
    MonoBehaviour& ScriptComponentOrRaise(MonoObject* self, const char* message)
    {
        // Resolved as a plain Object first, so that another kind of component gets past this step
        // and is then refused with the coroutine message.
        Object& native = InstanceOrRaise<Object>(self);
        // Both conditions must come before the static_cast below, which checks nothing itself. The
        // message goes through %s so that a percent sign in it would not be read as a format.
        if (native.GetInstanceID() == 0 || !native.IsDerivedFrom(MonoBehaviour::kClassID))
            Scripting::RaiseArgumentException("%s", message);
        return static_cast<MonoBehaviour&>(native);
    }

    // Managed constructors run wherever the object is made, the loading
    // thread included; nothing to do.
    void MonoBehaviour_CUSTOM_MonoBehaviour(MonoObject*) {}

    void MonoBehaviour_CUSTOM_Internal_CancelInvokeAll(MonoObject* self)
    {
        // The thread check comes before self is resolved, and the other entries with a body below
        // keep that order. The name passed in is the one the error message shows to the script
        // author.
        CheckMainThread("Internal_CancelInvokeAll");
        Scripting::CancelInvoke(InstanceOrRaise<MonoBehaviour>(self));
    }

    // The answer crosses to managed code as one byte, converted by ToBool.
    unsigned char MonoBehaviour_CUSTOM_Internal_IsInvokingAll(MonoObject* self)
    {
        CheckMainThread("Internal_IsInvokingAll");
        return ToBool(Scripting::IsInvoking(InstanceOrRaise<MonoBehaviour>(self)));
    }

    // A delayed call is a repeating one with a repeat rate of 0: a time of 2 is handed on as 2 and
    // 0, exactly what InvokeRepeating passes for a time of 2 and a rate of 0.
    void MonoBehaviour_CUSTOM_Invoke(MonoObject* self, MonoString* methodName, float time)
    {
        CheckMainThread("Invoke");
        Scripting::InvokeDelayed(InstanceOrRaise<MonoBehaviour>(self), methodName, time, 0.0f);
    }

    void MonoBehaviour_CUSTOM_InvokeRepeating(MonoObject* self, MonoString* methodName, float time, float repeatRate)
    {
        CheckMainThread("InvokeRepeating");
        Scripting::InvokeDelayed(InstanceOrRaise<MonoBehaviour>(self), methodName, time, repeatRate);
    }

    void MonoBehaviour_CUSTOM_CancelInvoke(MonoObject* self, MonoString* methodName)
    {
        CheckMainThread("CancelInvoke");
        MonoBehaviour& behaviour = InstanceOrRaise<MonoBehaviour>(self);
        // The converted string is a temporary that lives until the end of this statement. Keeping
        // the c_str pointer in a variable for later use would leave it dangling.
        Scripting::CancelInvoke(behaviour, ICallString(methodName).AsUTF8().c_str());
    }

    unsigned char MonoBehaviour_CUSTOM_IsInvoking(MonoObject* self, MonoString* methodName)
    {
        CheckMainThread("IsInvoking");
        MonoBehaviour& behaviour = InstanceOrRaise<MonoBehaviour>(self);
        // Same lifetime rule as in CancelInvoke: conversion and call have to stay in one
        // statement.
        return ToBool(Scripting::IsInvoking(behaviour, ICallString(methodName).AsUTF8().c_str()));
    }

    MonoObject* MonoBehaviour_CUSTOM_StartCoroutine_Auto(MonoObject* self, MonoObject* routine)
    {
        CheckMainThread("StartCoroutine_Auto");
        // The routine is tested before self, so a null routine is reported first even when self is
        // also unusable.
        Scripting::RaiseIfNull(routine);
        return ScriptComponentOrRaise(self, kStartMessage).StartCoroutineManaged2(routine);
    }

    MonoObject* MonoBehaviour_CUSTOM_StartCoroutine(MonoObject* self, MonoString* methodName, MonoObject* value)
    {
        CheckMainThread("StartCoroutine");
        // The cast only lets the string go through the same null test as other managed objects. It
        // runs before the name is converted; value gets no such test and is handed on as received.
        Scripting::RaiseIfNull(reinterpret_cast<MonoObject*>(methodName));
        MonoBehaviour& behaviour = ScriptComponentOrRaise(self, kStartMessage);
        return behaviour.StartCoroutineManaged(ICallString(methodName).AsUTF8().c_str(), value);
    }

    void MonoBehaviour_CUSTOM_StopCoroutine(MonoObject* self, MonoString* methodName)
    {
        CheckMainThread("StopCoroutine");
        // Resolves self with InstanceOrRaise directly, so kStopMessage is not raised from this
        // entry, unlike in the two stop entries below.
        MonoBehaviour& behaviour = InstanceOrRaise<MonoBehaviour>(self);
        behaviour.StopCoroutine(ICallString(methodName).AsUTF8().c_str());
    }

    void MonoBehaviour_CUSTOM_StopCoroutineViaEnumerator_Auto(MonoObject* self, MonoObject* routine)
    {
        CheckMainThread("StopCoroutineViaEnumerator_Auto");
        Scripting::RaiseIfNull(routine);
        // Identifies the coroutine by its enumerator object, which is passed on as it is; no
        // native record is looked up here, in contrast to StopCoroutine_Auto.
        ScriptComponentOrRaise(self, kStopMessage).StopCoroutineFromEnumeratorManaged(routine);
    }

    void MonoBehaviour_CUSTOM_StopCoroutine_Auto(MonoObject* self, MonoObject* routine)
    {
        CheckMainThread("StopCoroutine_Auto");
        // The managed coroutine object is first turned into its native record, and the null test
        // applies to that record, not to the argument. Self is resolved last.
        Coroutine* record = CoroutineRecordOf(routine);
        Scripting::RaiseIfNull(static_cast<const void*>(record));
        ScriptComponentOrRaise(self, kStopMessage).StopCoroutineManaged(record);
    }

    // Pairs each managed method name with its native function. The names are plain strings, so a
    // renamed managed method has to be changed here by hand. The last three rows need no function
    // of their own: the Invoke, Get and Set templates wrap the MonoBehaviour member directly.
    const ICallEntry s_MonoBehaviourICalls[] = {
        NORVO_ICALL("NorvoEngine.MonoBehaviour::.ctor", MonoBehaviour_CUSTOM_MonoBehaviour),
        NORVO_ICALL("NorvoEngine.MonoBehaviour::Internal_CancelInvokeAll",
                    MonoBehaviour_CUSTOM_Internal_CancelInvokeAll),
        NORVO_ICALL("NorvoEngine.MonoBehaviour::Internal_IsInvokingAll", MonoBehaviour_CUSTOM_Internal_IsInvokingAll),
        NORVO_ICALL("NorvoEngine.MonoBehaviour::Invoke", MonoBehaviour_CUSTOM_Invoke),
        NORVO_ICALL("NorvoEngine.MonoBehaviour::InvokeRepeating", MonoBehaviour_CUSTOM_InvokeRepeating),
        NORVO_ICALL("NorvoEngine.MonoBehaviour::CancelInvoke", MonoBehaviour_CUSTOM_CancelInvoke),
        NORVO_ICALL("NorvoEngine.MonoBehaviour::IsInvoking", MonoBehaviour_CUSTOM_IsInvoking),
        NORVO_ICALL("NorvoEngine.MonoBehaviour::StartCoroutine_Auto", MonoBehaviour_CUSTOM_StartCoroutine_Auto),
        NORVO_ICALL("NorvoEngine.MonoBehaviour::StartCoroutine", MonoBehaviour_CUSTOM_StartCoroutine),
        NORVO_ICALL("NorvoEngine.MonoBehaviour::StopCoroutine", MonoBehaviour_CUSTOM_StopCoroutine),
        NORVO_ICALL("NorvoEngine.MonoBehaviour::StopCoroutineViaEnumerator_Auto",
                    MonoBehaviour_CUSTOM_StopCoroutineViaEnumerator_Auto),
        NORVO_ICALL("NorvoEngine.MonoBehaviour::StopCoroutine_Auto", MonoBehaviour_CUSTOM_StopCoroutine_Auto),
        NORVO_ICALL_OF("NorvoEngine.MonoBehaviour::StopAllCoroutines", Invoke<&MonoBehaviour::StopAllCoroutines>),
        NORVO_ICALL_OF("NorvoEngine.MonoBehaviour::get_useGUILayout", Get<&MonoBehaviour::GetUseGUILayout>),
        NORVO_ICALL_OF("NorvoEngine.MonoBehaviour::set_useGUILayout", Set<&MonoBehaviour::SetUseGUILayout>),
    };
}

// The one function here with external linkage. The table and its entries sit in an unnamed
// namespace, so managed code reaches them only after this has run.
void ExportNorvoEngineMonoBehaviourBindings()
{
    RegisterICalls(s_MonoBehaviourICalls);
}
