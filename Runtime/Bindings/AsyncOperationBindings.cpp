// The internal calls of NorvoEngine.AsyncOperation, which forward to the
// native operation in the script object's pointer field, and the hand-over
// of native operations to scripts.
#include "Runtime/Bindings/AsyncOperationBindings.h"

#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Bindings/ICallEntry.h"
#include "Runtime/Export/ExportBindingsRegistration.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Utilities/LogAssert.h"

#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

using namespace bindings;

namespace
{
    // By the object's own class when the core classes are not there, as
    // when the finalizer runs while the script domain is replaced.
    int PointerFieldOffset(MonoObject* object)
    {
        const CoreScriptingClasses* core = GetCoreScriptingClassesPtr();
        if (core != nullptr && core->asyncOperationPtrOffset >= 0)
            return core->asyncOperationPtrOffset;
        MonoClassField* field = mono_class_get_field_from_name(mono_object_get_class(object), "m_Ptr");
        return field != nullptr ? int(mono_field_get_offset(field)) : -1;
    }

    AsyncOperation** PointerField(MonoObject* object)
    {
        if (object == nullptr)
            return nullptr;
        const int offset = PointerFieldOffset(object);
        return offset >= 0 ? reinterpret_cast<AsyncOperation**>(reinterpret_cast<char*>(object) + offset) : nullptr;
    }

    // No main-thread check: the finalizer calls it on the collector's thread.
    void AsyncOperation_CUSTOM_InternalDestroy(MonoObject* self)
    {
        AsyncOperation& operation = AsyncOperationOrRaise(self);
        *PointerField(self) = nullptr;
        operation.Release();
    }

    unsigned char AsyncOperation_Get_Custom_PropIsDone(MonoObject* self)
    {
        CheckMainThread("get_isDone");
        return ToBool(AsyncOperationOrRaise(self).IsDone());
    }

    float AsyncOperation_Get_Custom_PropProgress(MonoObject* self)
    {
        CheckMainThread("get_progress");
        return AsyncOperationOrRaise(self).GetProgress();
    }

    int AsyncOperation_Get_Custom_PropPriority(MonoObject* self)
    {
        CheckMainThread("get_priority");
        return AsyncOperationOrRaise(self).GetPriority();
    }

    void AsyncOperation_Set_Custom_PropPriority(MonoObject* self, int priority)
    {
        CheckMainThread("set_priority");
        // Logged before the operation is looked at, so a destroyed one logs too.
        if (priority < 0)
        {
            ErrorString("Priority can't be set to negative value");
            priority = 0;
        }
        AsyncOperationOrRaise(self).SetPriority(priority);
    }

    unsigned char AsyncOperation_Get_Custom_PropAllowSceneActivation(MonoObject* self)
    {
        CheckMainThread("get_allowSceneActivation");
        return ToBool(AsyncOperationOrRaise(self).GetAllowSceneActivation());
    }

    void AsyncOperation_Set_Custom_PropAllowSceneActivation(MonoObject* self, unsigned char allow)
    {
        CheckMainThread("set_allowSceneActivation");
        AsyncOperationOrRaise(self).SetAllowSceneActivation(allow != 0);
    }
}

MonoObject* bindings::AsyncOperationToScript(AsyncOperation* operation)
{
    const CoreScriptingClasses* core = GetCoreScriptingClassesPtr();
    if (operation == nullptr || core == nullptr || core->asyncOperation == nullptr)
    {
        if (operation != nullptr)
            operation->Release();
        return nullptr;
    }
    MonoObject* object = scripting_object_new(core->asyncOperation);
    *PointerField(object) = operation;
    return object;
}

AsyncOperation& bindings::AsyncOperationOrRaise(MonoObject* object)
{
    AsyncOperation** field = PointerField(object);
    if (field == nullptr || *field == nullptr)
        Scripting::RaiseNullException("GetRef");
    return **field;
}

void ExportNorvoEngineAsyncOperationBindings()
{
    const bindings::ICallEntry calls[] = {
        NORVO_ICALL("NorvoEngine.AsyncOperation::InternalDestroy", AsyncOperation_CUSTOM_InternalDestroy),
        NORVO_ICALL("NorvoEngine.AsyncOperation::get_isDone", AsyncOperation_Get_Custom_PropIsDone),
        NORVO_ICALL("NorvoEngine.AsyncOperation::get_progress", AsyncOperation_Get_Custom_PropProgress),
        NORVO_ICALL("NorvoEngine.AsyncOperation::get_priority", AsyncOperation_Get_Custom_PropPriority),
        NORVO_ICALL("NorvoEngine.AsyncOperation::set_priority", AsyncOperation_Set_Custom_PropPriority),
        NORVO_ICALL("NorvoEngine.AsyncOperation::get_allowSceneActivation",
                    AsyncOperation_Get_Custom_PropAllowSceneActivation),
        NORVO_ICALL("NorvoEngine.AsyncOperation::set_allowSceneActivation",
                    AsyncOperation_Set_Custom_PropAllowSceneActivation),
    };
    bindings::RegisterICalls(calls);
}
