/*
 * Gives array fields and List fields one way to read and write their elements' array and count.
 * The constructor settles which object holds the array reference: the field's holder for an array,
 * the list object for a List. GetArray and SetArray then work on that container, and do nothing
 * useful to memory when it or the array field is null.
 */
#include "Runtime/Mono/SerializationBackend_DirectMemoryAccess/LinearCollectionField.h"

#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Mono/SerializationBackend_DirectMemoryAccess/FieldSelection.h"
#include "Runtime/Mono/SerializationBackend_DirectMemoryAccess/ManagedObjectFields.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"

#include <mono/metadata/class.h>

#include <cstring>

MonoClass* LinearCollectionElementClass(MonoClass* collectionClass)
{
    if (collectionClass == nullptr)
        return nullptr;
    if (scripting_type_get_type(scripting_class_get_type(collectionClass)) == kTypeSingleDimensionArray)
        return mono_class_get_element_class(collectionClass);
    // A List's element type is taken from its backing array: for a list of int that field is an
    // int[], whose element class is int.
    MonoClassField* backing = Scripting::BackingArrayFieldForListOfT(collectionClass);
    if (backing == nullptr)
        return nullptr;
    return mono_class_get_element_class(scripting_class_from_type(scripting_field_get_type(backing)));
}

LinearCollectionField::LinearCollectionField(const GeneralMonoObject& holder, MonoClassField* field, MonoClass* fieldClass)
    : m_Holder(holder), m_Container(holder), m_Field(field), m_ArrayField(nullptr), m_SizeField(nullptr), m_ElementClass(nullptr),
      m_IsArray(scripting_type_get_type(scripting_class_get_type(fieldClass)) == kTypeSingleDimensionArray)
{
    m_ElementClass = LinearCollectionElementClass(fieldClass);
    if (m_IsArray)
    {
        m_ArrayField = field;
        return;
    }
    m_ArrayField = Scripting::BackingArrayFieldForListOfT(fieldClass);
    // Mono 6.8 keeps _version between _items and _size: found by name.
    m_SizeField = scripting_class_get_field_from_name(fieldClass, "_size");
    // Without a size field the list cannot be handled, and clearing the array field makes both
    // GetArray and SetArray stop at their first test.
    if (m_SizeField == nullptr)
        m_ArrayField = nullptr;
    m_Container = GeneralMonoObject{true, nullptr, fieldClass};
    // With no holder instance the container stays null, so the object still tells the element
    // class but reads and writes nothing.
    if (holder.instance != nullptr && m_ArrayField != nullptr)
        m_Container.instance = GetOrCreateObjectStoredInField(field, fieldClass, holder, false);
}

ArrayInfo LinearCollectionField::GetArray() const
{
    // A count of -1 means there is no array, as distinct from an empty one with count 0.
    if (m_ArrayField == nullptr || m_Container.instance == nullptr)
        return ArrayInfo{nullptr, -1};
    MonoArray* array =
        reinterpret_cast<MonoArray*>(LoadReferenceAt(FieldAddressOf(m_Container, int(scripting_field_get_offset(m_ArrayField)))));
    if (array == nullptr)
        return ArrayInfo{nullptr, -1};
    // A List may have spare room: three items in a backing array of four must give 3, which only
    // the size field knows.
    return ArrayInfo{array, m_IsArray ? int(scripting_array_length(array)) : GetSizeFieldFromListObject()};
}

void LinearCollectionField::SetArray(const ArrayInfo& info)
{
    if (m_ArrayField == nullptr || m_Container.instance == nullptr)
        return;
    StoreReferenceAt(m_Container, FieldAddressOf(m_Container, int(scripting_field_get_offset(m_ArrayField))),
                     reinterpret_cast<MonoObject*>(info.array));
    if (m_IsArray)
        return;
    // A List needs its count stored along with the array, and then the list object itself stored
    // in the holder's field, so that the holder refers to the list just filled.
    SetSizeFieldInListObject(info.count);
    StoreReferenceAt(m_Holder, FieldAddressOf(m_Holder, int(scripting_field_get_offset(m_Field))),
                     static_cast<MonoObject*>(m_Container.instance));
}

int LinearCollectionField::GetSizeFieldFromListObject() const
{
    if (m_SizeField == nullptr || m_Container.instance == nullptr)
        return -1;
    // Copied bytewise into a 32-bit integer, the width of the managed field, with no typed pointer
    // into the object.
    std::int32_t size;
    std::memcpy(&size, FieldAddressOf(m_Container, int(scripting_field_get_offset(m_SizeField))), sizeof(size));
    return size;
}

void LinearCollectionField::SetSizeFieldInListObject(int count)
{
    if (m_SizeField == nullptr || m_Container.instance == nullptr)
        return;
    const std::int32_t size = count;
    std::memcpy(FieldAddressOf(m_Container, int(scripting_field_get_offset(m_SizeField))), &size, sizeof(size));
}
