#include "Runtime/Scripting/ScriptingUtility.h"

#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Utilities/LogAssert.h"

#include <mono/metadata/appdomain.h>
#include <mono/metadata/class.h>
#include <mono/metadata/exception.h>
#include <mono/metadata/object.h>

#include <cstdio>
#include <cstring>

namespace
{
    // Until the engine assembly is read: right after a two-pointer header.
    uint32_t s_InstanceIDOffset = 2 * sizeof(void*);
    uint32_t s_CachedPtrOffset = 3 * sizeof(void*);

    template<class T>
    T* FieldAt(MonoObject* object, uint32_t offset)
    {
        return reinterpret_cast<T*>(reinterpret_cast<char*>(object) + offset);
    }

    // Only plain data lives in the raising frames: the runtime skips their destructors.
    [[noreturn]] void Raise(MonoImage* image, const char* nameSpace, const char* className, const char* message)
    {
        MonoException* exception = mono_exception_from_name_msg(image, nameSpace, className, message);
        scripting_raise_exception(exception);
    }

    [[noreturn]] void RaiseFormatted(MonoImage* image, const char* nameSpace, const char* className, const char* format, va_list arguments)
    {
        char message[Scripting::kExceptionMessageBufferSize];
        vsnprintf(message, sizeof(message), format, arguments);
        Raise(image, nameSpace, className, message);
    }

    MonoObject** ReferenceElement(MonoArray* array, uint32_t index)
    {
        return static_cast<MonoObject**>(scripting_array_element_ptr(array, index, sizeof(MonoObject*)));
    }
}

namespace Scripting
{
    void RaiseDotNetExceptionImpl(const char* nameSpace, const char* className, const char* format, va_list arguments)
    {
        RaiseFormatted(mono_get_corlib(), nameSpace, className, format, arguments);
    }

    void RaiseSystemExceptionImpl(const char* className, const char* format, va_list arguments)
    {
        RaiseDotNetExceptionImpl("System", className, format, arguments);
    }

    void RaiseManagedException(const char* nameSpace, const char* className, const char* format, ...)
    {
        va_list arguments;
        va_start(arguments, format);
        RaiseDotNetExceptionImpl(nameSpace, className, format, arguments);
    }

#define NORVO_DEFINE_SYSTEM_RAISE(function, nameSpace, className) \
    void function(const char* format, ...)                         \
    {                                                              \
        va_list arguments;                                         \
        va_start(arguments, format);                               \
        RaiseDotNetExceptionImpl(nameSpace, className, format, arguments); \
    }

    NORVO_DEFINE_SYSTEM_RAISE(RaiseOutOfRangeException, "System", "IndexOutOfRangeException")
    NORVO_DEFINE_SYSTEM_RAISE(RaiseNullException, "System", "NullReferenceException")
    NORVO_DEFINE_SYSTEM_RAISE(RaiseArgumentException, "System", "ArgumentException")
    NORVO_DEFINE_SYSTEM_RAISE(RaiseInvalidOperationException, "System", "InvalidOperationException")
    NORVO_DEFINE_SYSTEM_RAISE(RaiseNotImplementedException, "System", "NotImplementedException")
    NORVO_DEFINE_SYSTEM_RAISE(RaiseSecurityException, "System.Security", "SecurityException")
#undef NORVO_DEFINE_SYSTEM_RAISE

    void RaiseMonoException(const char* format, ...)
    {
        va_list arguments;
        va_start(arguments, format);
        RaiseFormatted(GetEngineAssemblyImage(), "NorvoEngine", "NorvoException", format, arguments);
    }

    void RaiseArgumentNullException(const char* parameterName)
    {
        scripting_raise_exception(mono_get_exception_argument_null(parameterName));
    }

    void RaiseNullExceptionObject(MonoObject*)
    {
        Raise(mono_get_corlib(), "System", "NullReferenceException", "");
    }

    void RaiseIfNull(MonoObject* object)
    {
        if (object == nullptr)
            RaiseNullException("(null)");
    }

    void RaiseIfNull(const void* pointer)
    {
        if (pointer == nullptr)
            RaiseNullException("(null)");
    }

    bool ResolveScriptingWrapperLayout(MonoClass* objectClass)
    {
        MonoClassField* first = nullptr;
        MonoClassField* second = nullptr;
        void* iter = nullptr;
        while (MonoClassField* field = objectClass != nullptr ? mono_class_get_fields(objectClass, &iter) : nullptr)
        {
            if (mono_field_get_flags(field) & 0x10)  // static
                continue;
            if (first == nullptr)
                first = field;
            else
            {
                second = field;
                break;
            }
        }
        bool matches = first != nullptr && second != nullptr && std::strcmp(mono_field_get_name(first), "m_InstanceID") == 0 &&
                       std::strcmp(mono_field_get_name(second), "m_CachedPtr") == 0;
        if (!matches)
        {
            ErrorString("The engine assembly's Object does not start with the fields m_InstanceID and m_CachedPtr");
            return false;
        }
        s_InstanceIDOffset = mono_field_get_offset(first);
        s_CachedPtrOffset = mono_field_get_offset(second);
        return true;
    }

    int GetInstanceIDFromScriptingWrapper(MonoObject* wrapper)
    {
        return wrapper != nullptr ? *FieldAt<int32_t>(wrapper, s_InstanceIDOffset) : 0;
    }

    void SetInstanceIDOnScriptingWrapper(MonoObject* wrapper, int instanceID)
    {
        *FieldAt<int32_t>(wrapper, s_InstanceIDOffset) = instanceID;
    }

    void* GetCachedPtrFromScriptingWrapper(MonoObject* wrapper)
    {
        return *FieldAt<void*>(wrapper, s_CachedPtrOffset);
    }

    void SetCachedPtrOnScriptingWrapper(MonoObject* wrapper, void* cachedPtr)
    {
        *FieldAt<void*>(wrapper, s_CachedPtrOffset) = cachedPtr;
    }

    void SetScriptingArrayObjectElementImpl(MonoArray* array, uint32_t index, MonoObject* object)
    {
        scripting_gc_wbarrier_set_arrayref(array, ReferenceElement(array, index), object);
    }

    void SetScriptingArrayStringElementImpl(MonoArray* array, uint32_t index, MonoString* string)
    {
        SetScriptingArrayObjectElementImpl(array, index, reinterpret_cast<MonoObject*>(string));
    }

    MonoObject** GetScriptingArrayObjectElementImpl(MonoArray* array, uint32_t index) { return ReferenceElement(array, index); }
    MonoString** GetScriptingArrayStringElementImpl(MonoArray* array, uint32_t index)
    {
        return reinterpret_cast<MonoString**>(ReferenceElement(array, index));
    }
    MonoString** GetScriptingArrayStringStartImpl(MonoArray* array) { return GetScriptingArrayStringElementImpl(array, 0); }
    MonoObject* GetScriptingArrayObjectElementNoRefImpl(MonoArray* array, uint32_t index) { return *ReferenceElement(array, index); }
    MonoString* GetScriptingArrayStringElementNoRefImpl(MonoArray* array, uint32_t index)
    {
        return *GetScriptingArrayStringElementImpl(array, index);
    }
    MonoObject* GetScriptingArrayTypeElementNoRefImpl(MonoArray* array, uint32_t index) { return *ReferenceElement(array, index); }
}

MonoObject* SetReferenceDataOnScriptingWrapper(MonoObject* wrapper, const NorvoEngineObjectMemoryLayout& data)
{
    Scripting::SetInstanceIDOnScriptingWrapper(wrapper, data.instanceID);
    Scripting::SetCachedPtrOnScriptingWrapper(wrapper, data.cachedPtr);
    return wrapper;
}
