/*
 * Ties native values to managed wrapper objects through an address kept inside the wrapper.
 * Initialization fills an empty slot, cleanup empties it and frees the value, and
 * NativeValueOfWrapper reads it in between. Managed code reaches the GUIStyle pair as internal
 * calls, registered through the module list that the runtime goes through at start. Allocation and
 * deletion have to use the same memory label.
 */
#include "Runtime/Mono/SerializationBackend_DirectMemoryAccess/NativeValueWrappers.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Bindings/ICallEntry.h"
#include "Runtime/Export/RegisterAllInternalCalls.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Mono/SerializationBackend_DirectMemoryAccess/SerializationCommand.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/ScriptingIntPtrField.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include <cstring>

namespace
{
    // The address lives in the wrapper class's first instance field.
    void** PointerSlot(MonoObject* wrapper)
    {
        // A null iterator makes Mono start with the class's first field, so a wrapper class has to
        // declare its pointer before its other fields. For a class without fields the slot is
        // taken to lie right behind the object header.
        void* iterator = nullptr;
        MonoClassField* first = mono_class_get_fields(mono_object_get_class(wrapper), &iterator);
        const uint32_t offset = first != nullptr ? mono_field_get_offset(first) : uint32_t(kMonoObjectHeaderSize);
        return reinterpret_cast<void**>(reinterpret_cast<char*>(wrapper) + offset);
    }

    template<class Native>
    void InitWrapper(MonoObject* wrapper)
    {
        // A slot that already holds an address is kept, so a second Init neither leaks nor
        // replaces the value.
        if (wrapper != nullptr && *PointerSlot(wrapper) == nullptr)
            *PointerSlot(wrapper) = NORVO_NEW(Native, kMemScriptingNativeRuntime)();
    }

    template<class Native>
    void CleanupWrapper(MonoObject* wrapper)
    {
        if (wrapper == nullptr)
            return;
        // Dispose and the finalizer may both get here: only one takes it.
        Native* native = static_cast<Native*>(Scripting::TakeAndClearIntPtrField(PointerSlot(wrapper)));
        // Null here means that another caller took the address first, or that no value was ever
        // made.
        if (native != nullptr)
            NORVO_DELETE(native, kMemScriptingNativeRuntime);
    }

    void RegisterNativeValueWrapperCalls()
    {
        // RectOffset's pair is the GUI element area's.
        const bindings::ICallEntry calls[] = {
            NORVO_ICALL("NorvoEngine.GUIStyle::Init", InitGUIStyleWrapper),
            NORVO_ICALL("NorvoEngine.GUIStyle::Cleanup", CleanupGUIStyleWrapper),
        };
        bindings::RegisterICalls(calls);
    }

    // Joins the internal calls the runtime registers when it starts.
    void AddWrapperCalls(void*) { GetModuleICallRegistrations().Register(&RegisterNativeValueWrapperCalls); }
    // Unregistering finds the entry by function address, so it has to name the same function as
    // AddWrapperCalls.
    void RemoveWrapperCalls(void*) { GetModuleICallRegistrations().Unregister(&RegisterNativeValueWrapperCalls); }

    RegisterRuntimeInitializeAndCleanup gNativeValueWrapperCalls(AddWrapperCalls, RemoveWrapperCalls);
}

void InitGUIStyleWrapper(MonoObject* wrapper)
{
    InitWrapper<GUIStyle>(wrapper);
}

void CleanupGUIStyleWrapper(MonoObject* wrapper)
{
    CleanupWrapper<GUIStyle>(wrapper);
}

void InvokeStyleAfterDeserialize(MonoObject* wrapper)
{
    if (wrapper == nullptr)
        return;
    // Looked up on every call: nothing is cached across reloads.
    const ScriptingMethodMono method = scripting_class_get_method_from_name_filter(
        scripting_object_get_class(wrapper), "InternalOnAfterDeserialize", 0, ScriptingMethodFiltering::kFilterInstanceOnly);
    if (method.IsNull())
        return;
    // The wrapper is the target of the call, which is why the lookup above leaves out static
    // methods; it also asks for zero parameters, matching an invocation without arguments.
    ScriptingInvocationNoArgs invocation(wrapper, method);
    invocation.Invoke();
}

void* NativeValueOfWrapper(MonoObject* wrapper)
{
    return wrapper != nullptr ? *PointerSlot(wrapper) : nullptr;
}

MonoObject* NewNativeValueWrapper(MonoClass* wrapperClass)
{
    // Allocation alone runs no constructor, so the slot is still empty here; the constructor run
    // below is what gives the wrapper its native value.
    MonoObject* wrapper = scripting_object_new(wrapperClass);
    if (wrapper != nullptr)
        mono_runtime_object_init_log_exception(wrapper);
    return wrapper;
}
