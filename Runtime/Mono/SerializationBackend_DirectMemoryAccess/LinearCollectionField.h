#pragma once
// The accessor through which commands read and replace the contents of an
// array field or a List<T> field of one holder.
#include "Runtime/Mono/SerializationBackend_DirectMemoryAccess/SerializationCommand.h"

class LinearCollectionField
{
public:
    // A list field of a holder with an instance takes the list in the field,
    // or a new one (not stored) when the field is null.
    LinearCollectionField(const GeneralMonoObject& holder, MonoClassField* field, MonoClass* fieldClass);

    // The backing array field was found (always for arrays).
    bool IsValid() const { return m_ArrayField != nullptr; }
    MonoClass* GetElementClass() const { return m_ElementClass; }
    // (null, -1) without a collection.
    ArrayInfo GetArray() const;
    // Stores the array; a list also gets the count as its size and becomes
    // the holder's field value.
    void SetArray(const ArrayInfo& info);
    int GetSizeFieldFromListObject() const;
    void SetSizeFieldInListObject(int count);

private:
    GeneralMonoObject m_Holder;
    GeneralMonoObject m_Container;
    MonoClassField* m_Field;
    MonoClassField* m_ArrayField;
    MonoClassField* m_SizeField;
    MonoClass* m_ElementClass;
    bool m_IsArray;
};

// The element class of an array or list class.
MonoClass* LinearCollectionElementClass(MonoClass* collectionClass);
