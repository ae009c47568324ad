// The internal calls of NorvoEngine.Coroutine and NorvoEngine.ScriptableObject:
// releasing a finalised coroutine and creating scriptable objects.
#include "Runtime/Bindings/BaseClassBindings.h"
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Bindings/CoroutineRecordAccess.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingObjectLifetime.h"

using namespace bindings;

namespace
{
    // From the collector's finaliser thread: no thread check. The field is
    // cleared so that the record is handed over once; off the main thread
    // the release waits for the main thread.
    void Coroutine_CUSTOM_ReleaseCoroutine(MonoObject* self)
    {
        Coroutine* record = CoroutineRecordOf(self);
        if (record == nullptr)
            return;
        ClearCoroutineRecord(self);
        ReleaseCoroutineFromScripting(record);
    }

    // The script constructor; the thread is checked only for objects made
    // with the new operator.
    void ScriptableObject_CUSTOM_Internal_CreateScriptableObject(MonoObject* self)
    {
        Scripting::CreateEngineScriptableObject(self);
    }

    void ScriptableObject_CUSTOM_INTERNAL_CALL_SetDirty(MonoObject* self)
    {
        CheckMainThread("INTERNAL_CALL_SetDirty");
        InstanceOrRaise<Object>(self);
    }

    MonoObject* ScriptableObject_CUSTOM_CreateInstance(MonoString* className)
    {
        CheckMainThread("CreateInstance");
        return Scripting::CreateScriptableObject(ICallString(className).AsUTF8());
    }

    MonoObject* ScriptableObject_CUSTOM_CreateInstanceFromType(MonoObject* type)
    {
        CheckMainThread("CreateInstanceFromType");
        return Scripting::CreateScriptableObjectWithType(type, true);
    }

    const ICallEntry s_CoroutineAndScriptableObjectICalls[] = {
        NORVO_ICALL("NorvoEngine.Coroutine::ReleaseCoroutine", Coroutine_CUSTOM_ReleaseCoroutine),
        NORVO_ICALL("NorvoEngine.ScriptableObject::Internal_CreateScriptableObject", ScriptableObject_CUSTOM_Internal_CreateScriptableObject),
        NORVO_ICALL("NorvoEngine.ScriptableObject::INTERNAL_CALL_SetDirty", ScriptableObject_CUSTOM_INTERNAL_CALL_SetDirty),
        NORVO_ICALL("NorvoEngine.ScriptableObject::CreateInstance", ScriptableObject_CUSTOM_CreateInstance),
        NORVO_ICALL("NorvoEngine.ScriptableObject::CreateInstanceFromType", ScriptableObject_CUSTOM_CreateInstanceFromType),
    };
}

namespace bindings
{
    const ICallEntry* GetCoroutineAndScriptableObjectICalls(size_t& count)
    {
        count = sizeof(s_CoroutineAndScriptableObjectICalls) / sizeof(s_CoroutineAndScriptableObjectICalls[0]);
        return s_CoroutineAndScriptableObjectICalls;
    }
}
