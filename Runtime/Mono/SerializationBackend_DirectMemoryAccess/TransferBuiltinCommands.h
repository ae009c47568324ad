#pragma once
// The commands of number, boolean, char, enum, math-value and string fields,
// in the field form (one field of the instance) and the collection form (the
// elements of an array or list, given by the run's ArrayInfo).
#include "Runtime/Mono/SerializationBackend_DirectMemoryAccess/ManagedObjectFields.h"
#include "Runtime/Mono/SerializationBackend_DirectMemoryAccess/TransferBuiltinValues.h"
#include "Runtime/Mono/SerializationBackend_DirectMemoryAccess/TransferKinds.h"
#include "Runtime/Utilities/NorvoStr.h"

namespace builtin_detail
{
    char* ArrayElementAddress(MonoArray* array, int index, int elementSize);
    // The elements that belong to the collection, never more than the array holds.
    int CollectionCount(const ArrayInfo& info);
    // Keeps the array when it has count elements and is exactly an array of
    // elementClass (a field may hold an array of a derived class); otherwise
    // a new one. The info then names it.
    MonoArray* ArrayForCount(ArrayInfo& info, MonoClass* elementClass, int count);
    // A stored count that is negative or whose elements cannot fit in what is
    // left is reported as corruption (once per reader); true when refused.
    bool RefuseStreamedCount(CachedReader& reader, std::uint32_t count, std::uint64_t minimumElementSize);
    // Opens the stored array of the field node that is open. False, with
    // the corruption reported, for a damaged count; count 0 and true when the
    // node has no "Array".
    bool BeginSafeArray(SafeBinaryRead& reader, int& count, bool& opened);

    MonoString* StringAt(const char* address);
    // The managed string's text up to its first NUL.
    NorvoStr TextOf(MonoString* string);
    // True when string holds exactly these length bytes, all ASCII: a reader
    // then keeps it rather than making an equal one.
    bool HoldsAsciiText(MonoString* string, const char* text, size_t length);
}

// Field form.

template<class Value, class TransferFunction>
inline void TransferBuiltinField(TransferFunction& transfer, const StaticTransferFieldInfo& info, const GeneralMonoObject& object)
{
    char* address = FieldAddressOf(object, info.fieldOffset);
    if constexpr (kIsWriteKind<TransferFunction>)
        WriteBuiltinValue<Value>(transfer, address);
    else if constexpr (kIsStreamedRead<TransferFunction>)
        ReadBuiltinValue<Value>(transfer, address);
    else if constexpr (std::is_same_v<TransferFunction, SafeBinaryRead>)
        SafeReadBuiltinValue<Value>(transfer, info.fieldName, address);
    else if constexpr (kIsTypeTreeKind<TransferFunction>)
        DeclareBuiltinValue<Value>(transfer, info.fieldName, address, info.metaFlags);
}

// Collection form.

template<class Value>
void WriteBuiltinArray(StreamedBinaryWrite<false>& writer, const ArrayInfo& info)
{
    const std::int32_t count = builtin_detail::CollectionCount(info);
    CachedWriter& cache = writer.GetCachedWriter();
    cache.Write(count);
    if (count > 0)
    {
        char* first = builtin_detail::ArrayElementAddress(info.array, 0, Value::kSize);
        if constexpr (Value::kIsScalar)
            cache.Write(first, static_cast<unsigned long>(count) * Value::kSize);
        else if (Value::Layout().streamMatchesMemory)
            cache.Write(first, static_cast<unsigned long>(count) * Value::kSize);
        else
            for (int i = 0; i < count; ++i)
                WriteBuiltinValue<Value>(writer, first + i * Value::kSize);
    }
    if constexpr (Value::kIsUnsignedByte)
        writer.Align();
}

template<class Value, bool kSwap>
void ReadBuiltinArray(StreamedBinaryRead<kSwap>& reader, ArrayInfo& info, MonoClass* elementClass)
{
    CachedReader& cache = reader.GetCachedReader();
    std::uint32_t stored = 0;
    reader.TransferBasicData(stored);
    if (builtin_detail::RefuseStreamedCount(cache, stored, Value::kSize))
        return;
    const int count = int(stored);
    MonoArray* array = builtin_detail::ArrayForCount(info, elementClass, count);
    if (array == nullptr)
        return;
    if (count > 0)
    {
        char* first = builtin_detail::ArrayElementAddress(array, 0, Value::kSize);
        bool asBlock = !kSwap;
        if constexpr (!Value::kIsScalar)
            asBlock = asBlock && Value::Layout().streamMatchesMemory;
        if (asBlock)
            cache.Read(first, static_cast<unsigned long>(count) * Value::kSize);
        else
            for (int i = 0; i < count; ++i)
                ReadBuiltinValue<Value, kSwap>(reader, first + i * Value::kSize);
    }
    if constexpr (Value::kIsUnsignedByte)
        reader.Align();
}

template<class Value>
void SafeReadBuiltinArray(SafeBinaryRead& reader, const StaticTransferFieldInfo& field, ArrayInfo& info)
{
    if (reader.BeginTransfer(field.fieldName, "vector", nullptr, true) == SafeBinaryRead::kNotFound)
        return;
    dynamic_array<std::uint8_t> buffer(kMemTempAlloc);
    int count = 0;
    bool opened = false;
    const bool intact = builtin_detail::BeginSafeArray(reader, count, opened);
    if (intact && count > 0)
    {
        buffer.resize_initialized(size_t(count) * Value::kSize, 0);
        for (int i = 0; i < count; ++i)
        {
            char* element = reinterpret_cast<char*>(buffer.data()) + size_t(i) * Value::kSize;
            SafeBinaryRead::ConversionFunction* converter = nullptr;
            const int result = reader.BeginTransfer("data", Value::TypeName(), &converter, Value::kMatchByNameOnly);
            if (result == SafeBinaryRead::kNotFound)
                continue;
            if (result > 0)
                SafeReadBuiltinContents<Value>(reader, element);
            else if (converter != nullptr)
                converter(element, reader);
            reader.EndTransfer();
        }
    }
    if (opened)
        reader.EndArrayTransfer();
    reader.EndTransfer();
    if (!intact || !reader.DidReadLastProperty())
        return;
    MonoArray* array = builtin_detail::ArrayForCount(info, field.valueClass, count);
    if (array != nullptr && count > 0)
        std::memcpy(builtin_detail::ArrayElementAddress(array, 0, Value::kSize), buffer.data(), buffer.size());
}

template<class Value>
void DeclareBuiltinArray(ProxyTransfer& proxy, const StaticTransferFieldInfo& field)
{
    alignas(16) char element[64] = {};
    proxy.BeginTransfer(field.fieldName, "vector", element, field.metaFlags);
    int size = 0;
    proxy.BeginArrayTransfer("Array", "Array", size, kNoTransferFlags);
    DeclareBuiltinValue<Value>(proxy, "data", element, kNoTransferFlags);
    proxy.EndArrayTransfer();
    if constexpr (Value::kIsUnsignedByte)
        proxy.Align();
    proxy.EndTransfer();
}

template<class Value, class TransferFunction>
inline void TransferBuiltinArray(TransferFunction& transfer, const StaticTransferFieldInfo& field, ArrayInfo& info)
{
    if constexpr (kIsWriteKind<TransferFunction>)
        WriteBuiltinArray<Value>(transfer, info);
    else if constexpr (std::is_same_v<TransferFunction, StreamedBinaryRead<false>>)
        ReadBuiltinArray<Value, false>(transfer, info, field.valueClass);
    else if constexpr (std::is_same_v<TransferFunction, StreamedBinaryRead<true>>)
        ReadBuiltinArray<Value, true>(transfer, info, field.valueClass);
    else if constexpr (std::is_same_v<TransferFunction, SafeBinaryRead>)
        SafeReadBuiltinArray<Value>(transfer, field, info);
    else if constexpr (kIsTypeTreeKind<TransferFunction>)
        DeclareBuiltinArray<Value>(transfer, field);
}

// The commands.

template<class Value, class TransferFunction, bool kCollection>
void Transfer_Builtin(const SerializationCommandArguments& arguments, RuntimeSerializationCommandInfo& info)
{
    TransferFunction& transfer = TransferOf<TransferFunction>(info);
    if constexpr (kCollection)
        TransferBuiltinArray<Value>(transfer, arguments.staticInfo, *info.arrayInfo);
    else
        TransferBuiltinField<Value>(transfer, arguments.staticInfo, info.object);
}

// 1- and 2-byte values pad the stream to four bytes after them; the safe
// reader takes positions from the stored tree instead.
template<class TransferFunction>
inline void AlignAfterField(TransferFunction& transfer)
{
    if constexpr (kIsWriteKind<TransferFunction> || kIsStreamedRead<TransferFunction> || kIsTypeTreeKind<TransferFunction>)
        transfer.Align();
}

template<class Value, class TransferFunction, bool kCollection>
void Transfer_Builtin_Align(const SerializationCommandArguments& arguments, RuntimeSerializationCommandInfo& info)
{
    Transfer_Builtin<Value, TransferFunction, kCollection>(arguments, info);
    AlignAfterField(TransferOf<TransferFunction>(info));
}

// Strings.

void WriteStringField(StreamedBinaryWrite<false>& writer, const char* address);
template<bool kSwap>
void ReadStringField(StreamedBinaryRead<kSwap>& reader, const GeneralMonoObject& holder, char* address);
void SafeReadStringField(SafeBinaryRead& reader, const char* name, const GeneralMonoObject& holder, char* address);
void DeclareStringField(ProxyTransfer& proxy, const char* name, TransferMetaFlags flags);

void WriteStringArray(StreamedBinaryWrite<false>& writer, const ArrayInfo& info);
template<bool kSwap>
void ReadStringArray(StreamedBinaryRead<kSwap>& reader, ArrayInfo& info, MonoClass* elementClass);
void SafeReadStringArray(SafeBinaryRead& reader, const StaticTransferFieldInfo& field, ArrayInfo& info);
void DeclareStringArray(ProxyTransfer& proxy, const StaticTransferFieldInfo& field);

template<class TransferFunction, bool kCollection>
void Transfer_String(const SerializationCommandArguments& arguments, RuntimeSerializationCommandInfo& info)
{
    TransferFunction& transfer = TransferOf<TransferFunction>(info);
    const StaticTransferFieldInfo& field = arguments.staticInfo;
    if constexpr (kCollection)
    {
        ArrayInfo& array = *info.arrayInfo;
        if constexpr (kIsWriteKind<TransferFunction>)
            WriteStringArray(transfer, array);
        else if constexpr (std::is_same_v<TransferFunction, StreamedBinaryRead<false>>)
            ReadStringArray<false>(transfer, array, field.valueClass);
        else if constexpr (std::is_same_v<TransferFunction, StreamedBinaryRead<true>>)
            ReadStringArray<true>(transfer, array, field.valueClass);
        else if constexpr (std::is_same_v<TransferFunction, SafeBinaryRead>)
            SafeReadStringArray(transfer, field, array);
        else if constexpr (kIsTypeTreeKind<TransferFunction>)
            DeclareStringArray(transfer, field);
    }
    else
    {
        char* address = FieldAddressOf(info.object, field.fieldOffset);
        if constexpr (kIsWriteKind<TransferFunction>)
            WriteStringField(transfer, address);
        else if constexpr (std::is_same_v<TransferFunction, StreamedBinaryRead<false>>)
            ReadStringField<false>(transfer, info.object, address);
        else if constexpr (std::is_same_v<TransferFunction, StreamedBinaryRead<true>>)
            ReadStringField<true>(transfer, info.object, address);
        else if constexpr (std::is_same_v<TransferFunction, SafeBinaryRead>)
            SafeReadStringField(transfer, field.fieldName, info.object, address);
        else if constexpr (kIsTypeTreeKind<TransferFunction>)
            DeclareStringField(transfer, field.fieldName, field.metaFlags);
    }
}
