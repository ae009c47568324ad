/*
 * Native side of the internal calls that scripts use for delayed invocations and coroutines. Apart
 * from the coroutine release, the entries turn the managed wrapper into its native MonoBehaviour
 * through one of two checking helpers, which raise a managed exception when that fails. They then
 * forward to the Scripting functions or to the behaviour's own coroutine methods. Entries handed a
 * managed Coroutine read the native record pointer out of a field in that object. The registration
 * function at the end binds the entries to their managed names.
 */
#include "Runtime/Mono/MonoBehaviourScriptCalls.h"

#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/DelayedInvocations.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingUtility.h"

#include <cstdint>
#include <cstring>

// Raises leave these functions without running destructors, so each one
// raises before it makes anything it owns.
namespace
{
    // A null self and a wrapper with no native object end the same way, in a null exception. The
    // downcast is unchecked, so it relies on self wrapping a MonoBehaviour.
    MonoBehaviour& BehaviourOrRaise(MonoObject* self)
    {
        Object* native = self != nullptr ? static_cast<Object*>(Scripting::GetCachedPtrFromScriptingWrapper(self)) : nullptr;
        if (native == nullptr)
            Scripting::RaiseNullException("%s", "");
        return *static_cast<MonoBehaviour*>(native);
    }

    // For the entries that also take other engine components.
    MonoBehaviour& ScriptComponentOrRaise(MonoObject* self, const char* message)
    {
        Object* native = self != nullptr ? static_cast<Object*>(Scripting::GetCachedPtrFromScriptingWrapper(self)) : nullptr;
        if (native == nullptr)
            Scripting::RaiseNullException("%s", "");
        // Runs after the null check because it dereferences native. An instance ID of 0, or a
        // class outside MonoBehaviour, raises the argument exception with the caller's message, so
        // the downcast below is reached only by a MonoBehaviour.
        if (native->GetInstanceID() == 0 || !native->IsDerivedFrom(MonoBehaviour::kClassID))
            Scripting::RaiseArgumentException("%s", message);
        return *static_cast<MonoBehaviour*>(native);
    }

    const char* const kStartMessage = "Coroutines can only be started from a MonoBehaviour";
    const char* const kStopMessage = "Coroutines can only be stopped on a MonoBehaviour";

    // Gives null for a null object, for an offset that is not positive, and for a field that
    // ReleaseCoroutine has already cleared. Callers therefore need just one null check.
    Coroutine* CoroutineRecordOf(MonoObject* coroutine)
    {
        const int offset = GetCoreScriptingClasses().coroutinePtrOffset;
        Coroutine* record = nullptr;
        // A managed object starts with its header, so no real field sits at offset 0. The pointer
        // is copied as bytes, in and out, because the field has no native type here.
        if (coroutine != nullptr && offset > 0)
            std::memcpy(&record, reinterpret_cast<char*>(coroutine) + offset, sizeof(record));
        return record;
    }

    void CancelInvokeAll(MonoObject* self) { Scripting::CancelInvoke(BehaviourOrRaise(self)); }
    uint8_t IsInvokingAll(MonoObject* self) { return Scripting::IsInvoking(BehaviourOrRaise(self)); }

    void Invoke(MonoObject* self, MonoString* name, float time)
    {
        // Shares its path with InvokeRepeating; a repeat rate of zero makes the two calls
        // identical.
        Scripting::InvokeDelayed(BehaviourOrRaise(self), name, time, 0.0f);
    }

    void InvokeRepeating(MonoObject* self, MonoString* name, float time, float repeatRate)
    {
        Scripting::InvokeDelayed(BehaviourOrRaise(self), name, time, repeatRate);
    }

    void CancelInvoke(MonoObject* self, MonoString* name)
    {
        // Resolved on its own line because it can raise. The string conversion below makes
        // temporaries whose destructors a raise would skip; they live until the end of that
        // statement, as long as the call needs the text.
        MonoBehaviour& behaviour = BehaviourOrRaise(self);
        Scripting::CancelInvoke(behaviour, ICallString(name).AsUTF8().c_str());
    }

    uint8_t IsInvoking(MonoObject* self, MonoString* name)
    {
        MonoBehaviour& behaviour = BehaviourOrRaise(self);
        return Scripting::IsInvoking(behaviour, ICallString(name).AsUTF8().c_str());
    }

    MonoObject* StartCoroutineAuto(MonoObject* self, MonoObject* routine)
    {
        // Tested before self, so when both are null the exception is the one about the routine.
        if (routine == nullptr)
            Scripting::RaiseNullException("(null)");
        return ScriptComponentOrRaise(self, kStartMessage).StartCoroutineManaged2(routine);
    }

    MonoObject* StartCoroutineByName(MonoObject* self, MonoString* name, MonoObject* value)
    {
        if (name == nullptr)
            Scripting::RaiseNullException("(null)");
        // The last step that can raise here comes before the name is converted.
        MonoBehaviour& behaviour = ScriptComponentOrRaise(self, kStartMessage);
        return behaviour.StartCoroutineManaged(ICallString(name).AsUTF8().c_str(), value);
    }

    void StopCoroutineByName(MonoObject* self, MonoString* name)
    {
        MonoBehaviour& behaviour = BehaviourOrRaise(self);
        behaviour.StopCoroutine(ICallString(name).AsUTF8().c_str());
    }

    void StopCoroutineViaEnumerator(MonoObject* self, MonoObject* routine)
    {
        if (routine == nullptr)
            Scripting::RaiseNullException("(null)");
        ScriptComponentOrRaise(self, kStopMessage).StopCoroutineFromEnumeratorManaged(routine);
    }

    void StopCoroutineAuto(MonoObject* self, MonoObject* coroutine)
    {
        // A null Coroutine and one whose record was already released look alike here, and both
        // raise before self is examined.
        Coroutine* record = CoroutineRecordOf(coroutine);
        if (record == nullptr)
            Scripting::RaiseNullException("(null)");
        ScriptComponentOrRaise(self, kStopMessage).StopCoroutineManaged(record);
    }

    void StopAllCoroutines(MonoObject* self) { BehaviourOrRaise(self).StopAllCoroutines(); }

    // From the collector's finaliser thread. The field is cleared so that the
    // record is handed over once.
    void ReleaseCoroutine(MonoObject* self)
    {
        // An empty field is an ordinary case here, so the function returns quietly instead of
        // raising.
        Coroutine* record = CoroutineRecordOf(self);
        if (record == nullptr)
            return;
        Coroutine* none = nullptr;
        // A non-null record proves that the offset is positive, so it is used again without a
        // check.
        std::memcpy(reinterpret_cast<char*>(self) + GetCoreScriptingClasses().coroutinePtrOffset, &none, sizeof(none));
        ReleaseCoroutineFromScripting(record);
    }

    void Register(const char* name, const void* function)
    {
        scripting_add_internal_call(name, function);
    }
}

// The casts to an untyped pointer drop the signatures, so the compiler cannot compare an entry
// with its managed declaration. Change the parameters or the return type on both sides together.
void RegisterMonoBehaviourCoroutineCalls()
{
    Register("NorvoEngine.MonoBehaviour::Internal_CancelInvokeAll", reinterpret_cast<const void*>(&CancelInvokeAll));
    Register("NorvoEngine.MonoBehaviour::Internal_IsInvokingAll", reinterpret_cast<const void*>(&IsInvokingAll));
    Register("NorvoEngine.MonoBehaviour::Invoke", reinterpret_cast<const void*>(&Invoke));
    Register("NorvoEngine.MonoBehaviour::InvokeRepeating", reinterpret_cast<const void*>(&InvokeRepeating));
    Register("NorvoEngine.MonoBehaviour::CancelInvoke", reinterpret_cast<const void*>(&CancelInvoke));
    Register("NorvoEngine.MonoBehaviour::IsInvoking", reinterpret_cast<const void*>(&IsInvoking));
    Register("NorvoEngine.MonoBehaviour::StartCoroutine_Auto", reinterpret_cast<const void*>(&StartCoroutineAuto));
    Register("NorvoEngine.MonoBehaviour::StartCoroutine", reinterpret_cast<const void*>(&StartCoroutineByName));
    Register("NorvoEngine.MonoBehaviour::StopCoroutine", reinterpret_cast<const void*>(&StopCoroutineByName));
    Register("NorvoEngine.MonoBehaviour::StopCoroutineViaEnumerator_Auto", reinterpret_cast<const void*>(&StopCoroutineViaEnumerator));
    Register("NorvoEngine.MonoBehaviour::StopCoroutine_Auto", reinterpret_cast<const void*>(&StopCoroutineAuto));
    Register("NorvoEngine.MonoBehaviour::StopAllCoroutines", reinterpret_cast<const void*>(&StopAllCoroutines));
    Register("NorvoEngine.Coroutine::ReleaseCoroutine", reinterpret_cast<const void*>(&ReleaseCoroutine));
}
