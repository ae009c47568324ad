#pragma once
// The array-or-list command, which hands a field's collection to the
// collection form of its element command and stores a replaced array back,
// and the command that runs the serialization callbacks.
#include "Runtime/Mono/SerializationBackend_DirectMemoryAccess/LinearCollectionField.h"
#include "Runtime/Mono/SerializationBackend_DirectMemoryAccess/TransferKinds.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"

template<class TF>
void TransferField_LinearCollection(const SerializationCommandArguments& arguments, RuntimeSerializationCommandInfo& info)
{
    const StaticTransferFieldInfo& field = arguments.staticInfo;
    LinearCollectionField collection(info.object, field.field, field.fieldClass);
    ArrayInfo array{nullptr, -1};
    if (info.object.instance != nullptr)
        array = collection.GetArray();

    // A missing collection is written (and visited) as an empty one; the
    // field itself is not changed.
    if constexpr (kIsWriteKind<TF> || kIsRemapKind<TF>)
    {
        if (info.object.instance == nullptr || array.count == -1)
        {
            MonoArray* empty = scripting_array_new(field.valueClass, scripting_class_array_element_size(field.valueClass), 0);
            array = ArrayInfo{empty, empty != nullptr ? 0 : -1};
        }
    }

    RuntimeSerializationCommandInfo elementInfo = info;
    elementInfo.arrayInfo = &array;
    arguments.elementFunction(arguments, elementInfo);

    if constexpr (kIsReadKind<TF>)
    {
        if (array.count != -1)
            collection.SetArray(array);
    }
    else if constexpr (kIsRemapKind<TF>)
    {
        if (TransferOf<TF>(info).IsWritingBack() && array.count != -1)
            collection.SetArray(array);
    }
}

void InvokeSerializationCallback(const SerializationCommandArguments& arguments, const RuntimeSerializationCommandInfo& info);

template<class TF>
void InvokeMethod(const SerializationCommandArguments& arguments, RuntimeSerializationCommandInfo& info)
{
    bool call = false;
    if constexpr (kIsWriteKind<TF>)
        call = arguments.isBeforeCallback;
    else if constexpr (kIsReadKind<TF>)
        call = arguments.isAfterCallback;
    else if constexpr (kIsRemapKind<TF>)
        call = arguments.isBeforeCallback || (arguments.isAfterCallback && TransferOf<TF>(info).IsWritingBack());
    if (call)
        InvokeSerializationCallback(arguments, info);
}
