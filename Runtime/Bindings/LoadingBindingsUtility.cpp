#include "Runtime/Bindings/LoadingBindingsUtility.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Misc/AsyncOperation.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingUtility.h"

#include <mono/metadata/appdomain.h>
#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include <cstring>

std::string bindings::Utf8(MonoString* text)
{
    return ICallString(text).AsUTF8();
}

MonoArray* bindings::NewStringArray(const std::vector<std::string>& strings)
{
    MonoArray* array = scripting_array_new(mono_get_string_class(), sizeof(MonoString*), strings.size());
    for (size_t i = 0; array != nullptr && i < strings.size(); ++i)
        Scripting::SetScriptingArrayStringElementImpl(array, uint32_t(i), scripting_string_new(strings[i].data(), strings[i].size()));
    return array;
}

MonoArray* bindings::NewObjectArray(const std::vector<Object*>& objects)
{
    MonoArray* array = scripting_array_new(GetCoreScriptingClasses().object, sizeof(MonoObject*), uint32_t(objects.size()));
    for (size_t i = 0; i < objects.size(); ++i)
        Scripting::SetScriptingArrayObjectElementImpl(array, uint32_t(i), Scripting::ScriptingWrapperFor(objects[i]));
    return array;
}

MonoArray* bindings::NewByteArray(const void* bytes, size_t size)
{
    MonoArray* array = scripting_array_new(mono_get_byte_class(), 1, size);
    if (array != nullptr && size > 0)
        std::memcpy(scripting_array_element_ptr(array, 0, 1), bytes, size);
    return array;
}

MonoArray* bindings::NewByteArrayOrRaise(const void* bytes, size_t size, const char* what)
{
    if (!scripting_length_fits(size))
        RaiseTooLongForScripts(what, size);
    return NewByteArray(bytes, size);
}

MonoClass* bindings::ClassOfType(MonoObject* systemType)
{
    return systemType != nullptr ? scripting_class_from_systemtypeinstance(systemType) : nullptr;
}

MonoObject* bindings::WrapperIfOfType(Object* object, MonoClass* type)
{
    if (object == nullptr || type == nullptr)
        return nullptr;
    MonoObject* wrapper = Scripting::ScriptingWrapperFor(object);
    if (wrapper == nullptr)
        return nullptr;
    MonoClass* klass = scripting_object_get_class(wrapper);
    return klass == type || scripting_class_is_subclass_of(klass, type) ? wrapper : nullptr;
}

Object* bindings::ResolveInstanceID(int instanceID)
{
    if (instanceID == 0)
        return nullptr;
    Object* object = Object::IDToPointer(instanceID);
    return object != nullptr ? object : ReadObjectFromPersistentManager(instanceID);
}

MonoObject* bindings::NewRequest(MonoClass* requestClass, AsyncOperation* operation)
{
    if (operation == nullptr)
        return nullptr;
    MonoClassField* field = requestClass != nullptr ? mono_class_get_field_from_name(requestClass, "m_Ptr") : nullptr;
    if (field == nullptr)
    {
        operation->Release();
        return nullptr;
    }
    MonoObject* request = scripting_object_new(requestClass);
    *reinterpret_cast<AsyncOperation**>(reinterpret_cast<char*>(request) + mono_field_get_offset(field)) = operation;
    return request;
}

void bindings::SetReferenceField(MonoObject* object, const char* name, MonoObject* value)
{
    MonoClassField* field = mono_class_get_field_from_name(scripting_object_get_class(object), name);
    if (field == nullptr)
        return;
    scripting_gc_wbarrier_set_field(object, reinterpret_cast<char*>(object) + mono_field_get_offset(field), value);
}

AsyncOperation* bindings::OperationOf(MonoObject* request)
{
    if (request == nullptr)
        return nullptr;
    MonoClassField* field = mono_class_get_field_from_name(scripting_object_get_class(request), "m_Ptr");
    return field != nullptr ? *reinterpret_cast<AsyncOperation**>(reinterpret_cast<char*>(request) + mono_field_get_offset(field))
                            : nullptr;
}
