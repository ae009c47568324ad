#pragma once
// The commands of script-class queues for the two JSON kinds: each moves one
// field (or one array or list) of the instance into a member of the current
// JSON object, or out of it. A missing member leaves its field as it was.
// Included by the unit that builds the JSON queues only.
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/JSONSerialize/JSONRead.h"
#include "Runtime/JSONSerialize/JSONWrite.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Mono/SerializationBackend_DirectMemoryAccess/LinearCollectionField.h"
#include "Runtime/Mono/SerializationBackend_DirectMemoryAccess/ManagedObjectFields.h"
#include "Runtime/Mono/SerializationBackend_DirectMemoryAccess/MonoBehaviourSerialization.h"
#include "Runtime/Mono/SerializationBackend_DirectMemoryAccess/TransferBuiltinCommands.h"
#include "Runtime/Mono/SerializationBackend_DirectMemoryAccess/TransferCollectionCommands.h"
#include "Runtime/Mono/SerializationBackend_DirectMemoryAccess/TransferManagedObjectCommands.h"
#include "Runtime/Mono/SerializationBackend_DirectMemoryAccess/TransferNativeValueCommands.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/ScriptingUtility.h"

#include <cstring>
#include <type_traits>
#include <vector>

namespace jsoncommand_detail
{
    // The native value a builtin field's memory holds.
    template<class Value>
    struct NativeOf;
    template<class T>
    struct NativeOf<ScalarValue<T>>
    {
        typedef T type;
    };
#define NORVO_JSON_NATIVE_OF(ValueType, NativeType) \
    template<>                                      \
    struct NativeOf<ValueType>                      \
    {                                               \
        typedef NativeType type;                    \
    };                                              \
    static_assert(sizeof(NativeType) == ValueType::kSize, "the managed layout is the native one");
    NORVO_JSON_NATIVE_OF(Vector2Value, Vector2f)
    NORVO_JSON_NATIVE_OF(Vector3Value, Vector3f)
    NORVO_JSON_NATIVE_OF(Vector4Value, Vector4f)
    NORVO_JSON_NATIVE_OF(RectValue, Rectf)
    NORVO_JSON_NATIVE_OF(QuaternionValue, Quaternionf)
    NORVO_JSON_NATIVE_OF(Matrix4x4Value, Matrix4x4f)
    NORVO_JSON_NATIVE_OF(BoundsValue, AABB)
    NORVO_JSON_NATIVE_OF(ColorValue, ColorRGBAf)
    NORVO_JSON_NATIVE_OF(Color32Value, ColorRGBA32)
    NORVO_JSON_NATIVE_OF(LayerMaskValue, JSONLayerMask)
#undef NORVO_JSON_NATIVE_OF

    template<class T>
    using TempVector = std::vector<T, stl_allocator<T, kMemTempAllocId, 16>>;

    template<class TF>
    inline constexpr bool kReads = std::is_same_v<TF, JSONRead>;

    // The array to fill with count elements: the held one when it fits, else
    // a new one; null when none could be made or it holds fewer elements.
    inline MonoArray* ArrayToFill(ArrayInfo& info, MonoClass* elementClass, size_t count)
    {
        if (count > size_t(INT32_MAX))
            return nullptr;
        MonoArray* array = builtin_detail::ArrayForCount(info, elementClass, int(count));
        if (array == nullptr || scripting_array_length(array) < count)
            return nullptr;
        return array;
    }

    // Values are read into a copy of the field, so members missing inside a
    // compound value keep their part of it.
    template<class Native>
    void ReadInPlace(JSONRead& reader, const StaticTransferFieldInfo& field, char* address)
    {
        Native value;
        std::memcpy(static_cast<void*>(&value), address, sizeof(Native));
        reader.Transfer(value, field.fieldName, field.metaFlags);
        if (reader.DidReadLastProperty())
            std::memcpy(address, static_cast<const void*>(&value), sizeof(Native));
    }

    template<class Native>
    void WriteInPlace(JSONWrite& writer, const StaticTransferFieldInfo& field, const char* address)
    {
        Native value;
        std::memcpy(static_cast<void*>(&value), address, sizeof(Native));
        writer.Transfer(value, field.fieldName, field.metaFlags);
    }

    template<class Native>
    void ReadArray(JSONRead& reader, const StaticTransferFieldInfo& field, ArrayInfo& info)
    {
        TempVector<Native> values;
        reader.Transfer(values, field.fieldName, field.metaFlags);
        if (!reader.DidReadLastProperty())
            return;
        MonoArray* array = ArrayToFill(info, field.valueClass, values.size());
        if (array != nullptr && !values.empty())
            std::memcpy(builtin_detail::ArrayElementAddress(array, 0, int(sizeof(Native))), static_cast<const void*>(values.data()),
                        values.size() * sizeof(Native));
    }

    template<class Native>
    void WriteArray(JSONWrite& writer, const StaticTransferFieldInfo& field, const ArrayInfo& info)
    {
        const int count = builtin_detail::CollectionCount(info);
        TempVector<Native> values(static_cast<size_t>(count));
        if (count > 0)
            std::memcpy(static_cast<void*>(values.data()), builtin_detail::ArrayElementAddress(info.array, 0, int(sizeof(Native))),
                        size_t(count) * sizeof(Native));
        writer.Transfer(values, field.fieldName, field.metaFlags);
    }

    // Strings (a null one is written as "") and engine-object references
    // (their instance IDs): field and collection forms for each kind.
    struct StringKind
    {
    };
    struct ReferenceKind
    {
    };
    void TransferField(JSONRead& reader, StringKind, const StaticTransferFieldInfo& field, const GeneralMonoObject& holder);
    void TransferField(JSONWrite& writer, StringKind, const StaticTransferFieldInfo& field, const GeneralMonoObject& holder);
    void TransferArray(JSONRead& reader, StringKind, const StaticTransferFieldInfo& field, ArrayInfo& info);
    void TransferArray(JSONWrite& writer, StringKind, const StaticTransferFieldInfo& field, ArrayInfo& info);
    void TransferField(JSONRead& reader, ReferenceKind, const StaticTransferFieldInfo& field, const GeneralMonoObject& holder);
    void TransferField(JSONWrite& writer, ReferenceKind, const StaticTransferFieldInfo& field, const GeneralMonoObject& holder);
    void TransferArray(JSONRead& reader, ReferenceKind, const StaticTransferFieldInfo& field, ArrayInfo& info);
    void TransferArray(JSONWrite& writer, ReferenceKind, const StaticTransferFieldInfo& field, ArrayInfo& info);

    // Nested objects: the commands that follow the running one, run for the
    // field's object (false) or each element of the collection (true).
    void TransferNested(JSONRead& reader, const SerializationCommandArguments& arguments, RuntimeSerializationCommandInfo& info, std::false_type);
    void TransferNested(JSONWrite& writer, const SerializationCommandArguments& arguments, RuntimeSerializationCommandInfo& info, std::false_type);
    void TransferNested(JSONRead& reader, const SerializationCommandArguments& arguments, RuntimeSerializationCommandInfo& info, std::true_type);
    void TransferNested(JSONWrite& writer, const SerializationCommandArguments& arguments, RuntimeSerializationCommandInfo& info, std::true_type);
}

template<class Value, class TF, bool kCollection>
void JSONTransfer_Builtin(const SerializationCommandArguments& arguments, RuntimeSerializationCommandInfo& info)
{
    using namespace jsoncommand_detail;
    typedef typename NativeOf<Value>::type Native;
    TF& transfer = TransferOf<TF>(info);
    const StaticTransferFieldInfo& field = arguments.staticInfo;
    if constexpr (kCollection)
    {
        if constexpr (kReads<TF>)
            ReadArray<Native>(transfer, field, *info.arrayInfo);
        else
            WriteArray<Native>(transfer, field, *info.arrayInfo);
    }
    else
    {
        char* address = FieldAddressOf(info.object, field.fieldOffset);
        if constexpr (kReads<TF>)
            ReadInPlace<Native>(transfer, field, address);
        else
            WriteInPlace<Native>(transfer, field, address);
    }
}

// A boolean field is a literal; the elements of a boolean array are bytes,
// so they are written as 0 and 1.
template<class TF, bool kCollection>
void JSONTransfer_Boolean(const SerializationCommandArguments& arguments, RuntimeSerializationCommandInfo& info)
{
    if constexpr (kCollection)
    {
        JSONTransfer_Builtin<ScalarValue<std::uint8_t>, TF, true>(arguments, info);
    }
    else
    {
        TF& transfer = TransferOf<TF>(info);
        const StaticTransferFieldInfo& field = arguments.staticInfo;
        char* address = FieldAddressOf(info.object, field.fieldOffset);
        bool value = *address != 0;
        transfer.Transfer(value, field.fieldName, field.metaFlags);
        if constexpr (jsoncommand_detail::kReads<TF>)
            if (transfer.DidReadLastProperty())
                *address = value ? 1 : 0;
    }
}

template<class Kind, class TF, bool kCollection>
void JSONTransfer_ByKind(const SerializationCommandArguments& arguments, RuntimeSerializationCommandInfo& info)
{
    if constexpr (kCollection)
        jsoncommand_detail::TransferArray(TransferOf<TF>(info), Kind(), arguments.staticInfo, *info.arrayInfo);
    else
        jsoncommand_detail::TransferField(TransferOf<TF>(info), Kind(), arguments.staticInfo, info.object);
}

// Curves, gradients, rect offsets and styles: the wrapper's native value in
// the native class's JSON form. A read fills a fresh default value, so
// members missing from the JSON take the defaults, not the old values.
template<class TF, class Native, bool kCollection>
void JSONTransfer_NativeClass(const SerializationCommandArguments& arguments, RuntimeSerializationCommandInfo& info)
{
    using namespace nativevalue_detail;
    TF& transfer = TransferOf<TF>(info);
    const StaticTransferFieldInfo& field = arguments.staticInfo;
    if constexpr (kCollection)
    {
        ArrayInfo& array = *info.arrayInfo;
        NativeBuffer<Native> values;
        if constexpr (jsoncommand_detail::kReads<TF>)
        {
            transfer.Transfer(values, field.fieldName, field.metaFlags);
            if (transfer.DidReadLastProperty())
                StoreArray(array, values, field.valueClass);
        }
        else
        {
            const int count = builtin_detail::CollectionCount(array);
            values.resize(static_cast<size_t>(count));
            for (int i = 0; i < count; ++i)
                values[size_t(i)] = ValueOf<Native>(*Scripting::GetScriptingArrayObjectElementImpl(array.array, uint32_t(i)));
            transfer.Transfer(values, field.fieldName, field.metaFlags);
        }
    }
    else
    {
        char* address = FieldAddressOf(info.object, field.fieldOffset);
        if constexpr (jsoncommand_detail::kReads<TF>)
        {
            Native value;
            transfer.Transfer(value, field.fieldName, field.metaFlags);
            if (transfer.DidReadLastProperty())
                StoreValue(info.object, address, value, field.valueClass);
        }
        else
        {
            // A null field writes the default value and stays null.
            Native value = ValueOf<Native>(LoadReferenceAt(address));
            transfer.Transfer(value, field.fieldName, field.metaFlags);
        }
    }
}

template<class TF, bool kCollection>
void JSONTransfer_ManagedObject(const SerializationCommandArguments& arguments, RuntimeSerializationCommandInfo& info)
{
    jsoncommand_detail::TransferNested(TransferOf<TF>(info), arguments, info, std::bool_constant<kCollection>());
}

// A null array field is written as an empty array and stays null; a read
// stores the array the element command left (a null list field thus ends up
// holding a list).
template<class TF>
void JSONTransferField_LinearCollection(const SerializationCommandArguments& arguments, RuntimeSerializationCommandInfo& info)
{
    const StaticTransferFieldInfo& field = arguments.staticInfo;
    LinearCollectionField collection(info.object, field.field, field.fieldClass);
    ArrayInfo array = collection.GetArray();
    if constexpr (!jsoncommand_detail::kReads<TF>)
    {
        if (array.count == -1)
        {
            MonoArray* empty = scripting_array_new(field.valueClass, scripting_class_array_element_size(field.valueClass), 0);
            array = ArrayInfo{empty, empty != nullptr ? 0 : -1};
        }
    }
    RuntimeSerializationCommandInfo elementInfo = info;
    elementInfo.arrayInfo = &array;
    arguments.elementFunction(arguments, elementInfo);
    if constexpr (jsoncommand_detail::kReads<TF>)
    {
        if (array.count != -1)
            collection.SetArray(array);
    }
}

template<class TF>
void JSONInvokeMethod(const SerializationCommandArguments& arguments, RuntimeSerializationCommandInfo& info)
{
    const bool call = jsoncommand_detail::kReads<TF> ? arguments.isAfterCallback : arguments.isBeforeCallback;
    if (call)
        InvokeSerializationCallback(arguments, info);
}

template<class TF>
struct JSONScriptTransferCommands
{
    template<class Value, bool kCollection>
    static SerializationCommandFunction Builtin() { return &JSONTransfer_Builtin<Value, TF, kCollection>; }
    // No alignment in a JSON document.
    template<class Value, bool kCollection>
    static SerializationCommandFunction BuiltinAligned() { return &JSONTransfer_Builtin<Value, TF, kCollection>; }
    template<bool kCollection>
    static SerializationCommandFunction Boolean() { return &JSONTransfer_Boolean<TF, kCollection>; }
    template<bool kCollection>
    static SerializationCommandFunction String() { return &JSONTransfer_ByKind<jsoncommand_detail::StringKind, TF, kCollection>; }
    template<class Native, bool kCollection>
    static SerializationCommandFunction NativeClass() { return &JSONTransfer_NativeClass<TF, Native, kCollection>; }
    template<bool kCollection>
    static SerializationCommandFunction EngineObject() { return &JSONTransfer_ByKind<jsoncommand_detail::ReferenceKind, TF, kCollection>; }
    template<bool kCollection>
    static SerializationCommandFunction ManagedObject() { return &JSONTransfer_ManagedObject<TF, kCollection>; }
    static SerializationCommandFunction LinearCollection() { return &JSONTransferField_LinearCollection<TF>; }
    static SerializationCommandFunction Callback() { return &JSONInvokeMethod<TF>; }
};
