#pragma once
// The commands of curve, gradient and rect-offset fields: the wrapper's
// native value moves with the native class's own transfer, so script data
// carries the form engine objects use for the same class.
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Mono/SerializationBackend_DirectMemoryAccess/ManagedObjectFields.h"
#include "Runtime/Mono/SerializationBackend_DirectMemoryAccess/NativeValueWrappers.h"
#include "Runtime/Mono/SerializationBackend_DirectMemoryAccess/TransferBuiltinCommands.h"
#include "Runtime/Mono/SerializationBackend_DirectMemoryAccess/TransferKinds.h"
#include "Runtime/Scripting/ScriptingUtility.h"

#include <vector>

namespace nativevalue_detail
{
    // Styles run their managed after-deserialize step after every read.
    template<class Native>
    inline constexpr bool kHasAfterDeserialize = std::is_same_v<Native, GUIStyle>;

    // The wrapper's value, or the default one for a missing or unconstructed
    // wrapper (which is treated as absent).
    template<class Native>
    Native ValueOf(MonoObject* wrapper)
    {
        const Native* native = static_cast<const Native*>(NativeValueOfWrapper(wrapper));
        return native != nullptr ? *native : Native();
    }

    // The wrapper to read into: the held one, or a new one.
    inline MonoObject* WrapperToFill(MonoObject* held, MonoClass* wrapperClass)
    {
        return NativeValueOfWrapper(held) != nullptr ? held : NewNativeValueWrapper(wrapperClass);
    }

    template<class Native>
    void Assign(MonoObject* wrapper, const Native& value)
    {
        if (Native* native = static_cast<Native*>(NativeValueOfWrapper(wrapper)))
            *native = value;
    }

    template<class Native>
    using NativeBuffer = std::vector<Native, stl_allocator<Native, kMemTempAllocId, 16>>;

    template<class Native>
    void WriteArray(StreamedBinaryWrite<false>& writer, const ArrayInfo& info)
    {
        const int count = builtin_detail::CollectionCount(info);
        writer.GetCachedWriter().Write(std::int32_t(count));
        for (int i = 0; i < count; ++i)
        {
            Native value = ValueOf<Native>(*Scripting::GetScriptingArrayObjectElementImpl(info.array, uint32_t(i)));
            writer.Transfer(value, "data");
        }
    }

    // Each element gets its value; null and unconstructed elements new
    // wrappers, existing ones keep their identity.
    template<class Native>
    void StoreArray(ArrayInfo& info, const NativeBuffer<Native>& values, MonoClass* wrapperClass)
    {
        MonoArray* array = builtin_detail::ArrayForCount(info, wrapperClass, int(values.size()));
        if (array == nullptr)
            return;
        for (size_t i = 0; i < values.size(); ++i)
        {
            MonoObject* held = *Scripting::GetScriptingArrayObjectElementImpl(array, uint32_t(i));
            MonoObject* wrapper = WrapperToFill(held, wrapperClass);
            Assign(wrapper, values[i]);
            if (wrapper != held)
                Scripting::SetScriptingArrayObjectElementImpl(array, uint32_t(i), wrapper);
        }
        if constexpr (kHasAfterDeserialize<Native>)
            for (size_t i = 0; i < values.size(); ++i)
                InvokeStyleAfterDeserialize(*Scripting::GetScriptingArrayObjectElementImpl(array, uint32_t(i)));
    }

    template<class Native, bool kSwap>
    void ReadArray(StreamedBinaryRead<kSwap>& reader, ArrayInfo& info, MonoClass* wrapperClass)
    {
        CachedReader& cache = reader.GetCachedReader();
        std::uint32_t stored = 0;
        reader.TransferBasicData(stored);
        if (builtin_detail::RefuseStreamedCount(cache, stored, GetMinimumStreamedByteSize<Native>()))
            return;
        const bool damagedBefore = cache.HasOutOfBoundsError();
        NativeBuffer<Native> values(stored);
        for (Native& value : values)
            reader.Transfer(value, "data");
        if (!damagedBefore && cache.HasOutOfBoundsError())
            return;
        StoreArray(info, values, wrapperClass);
    }

    template<class Native>
    void SafeReadArray(SafeBinaryRead& reader, ArrayInfo& info, const StaticTransferFieldInfo& field)
    {
        if (reader.BeginTransfer(field.fieldName, "vector", nullptr, true) == SafeBinaryRead::kNotFound)
            return;
        int count = 0;
        bool opened = false;
        const bool intact = builtin_detail::BeginSafeArray(reader, count, opened);
        NativeBuffer<Native> values;
        if (intact)
        {
            values.resize(size_t(count));
            for (Native& value : values)
                reader.Transfer(value, "data");
        }
        if (opened)
            reader.EndArrayTransfer();
        reader.EndTransfer();
        if (intact && reader.DidReadLastProperty())
            StoreArray(info, values, field.valueClass);
    }

    template<class Native>
    void DeclareArray(ProxyTransfer& proxy, const StaticTransferFieldInfo& field)
    {
        NativeBuffer<Native> values;
        proxy.BeginTransfer(field.fieldName, "vector", reinterpret_cast<char*>(&values), field.metaFlags);
        int size = 0;
        proxy.BeginArrayTransfer("Array", "Array", size, kNoTransferFlags);
        Native value;
        proxy.Transfer(value, "data");
        proxy.EndArrayTransfer();
        proxy.EndTransfer();
    }

    // The held or a new wrapper takes the value; the field then holds it.
    template<class Native>
    void StoreValue(const GeneralMonoObject& holder, char* address, const Native& value, MonoClass* wrapperClass)
    {
        MonoObject* held = LoadReferenceAt(address);
        MonoObject* wrapper = WrapperToFill(held, wrapperClass);
        Assign(wrapper, value);
        StoreReferenceAt(holder, address, wrapper);
        if constexpr (kHasAfterDeserialize<Native>)
            InvokeStyleAfterDeserialize(wrapper);
    }

    // One field: read into a default value, then into the held or a new
    // wrapper, which the field then holds. A damaged stream leaves the field.
    template<class Native, class TF>
    void ReadField(TF& transfer, const GeneralMonoObject& holder, const StaticTransferFieldInfo& field)
    {
        CachedReader& cache = transfer.GetCachedReader();
        const bool damagedBefore = cache.HasOutOfBoundsError();
        Native value;
        transfer.Transfer(value, field.fieldName);
        if (!transfer.DidReadLastProperty() || (!damagedBefore && cache.HasOutOfBoundsError()))
            return;
        StoreValue(holder, FieldAddressOf(holder, field.fieldOffset), value, field.valueClass);
    }

    // The remapper visits the style's references on a copy, then the copy
    // goes back into the held or a new wrapper.
    template<class Native>
    void RemapField(RemapPPtrTransfer& remapper, const GeneralMonoObject& holder, const StaticTransferFieldInfo& field)
    {
        char* address = FieldAddressOf(holder, field.fieldOffset);
        Native value = ValueOf<Native>(LoadReferenceAt(address));
        const bool pushed = field.metaFlags != kNoTransferFlags;
        if (pushed)
            remapper.PushMetaFlag(field.metaFlags);
        value.Transfer(remapper);
        if (pushed)
            remapper.PopMetaFlag();
        StoreValue(holder, address, value, field.valueClass);
    }

    template<class Native>
    void RemapArray(RemapPPtrTransfer& remapper, ArrayInfo& info, const StaticTransferFieldInfo& field)
    {
        const int count = builtin_detail::CollectionCount(info);
        NativeBuffer<Native> values(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
            values[size_t(i)] = ValueOf<Native>(*Scripting::GetScriptingArrayObjectElementImpl(info.array, uint32_t(i)));
        const bool pushed = field.metaFlags != kNoTransferFlags;
        if (pushed)
            remapper.PushMetaFlag(field.metaFlags);
        for (Native& value : values)
            value.Transfer(remapper);
        if (pushed)
            remapper.PopMetaFlag();
        StoreArray(info, values, field.valueClass);
    }
}

template<class TF, class Native, bool kCollection>
void Transfer_SimpleNativeClass(const SerializationCommandArguments& arguments, RuntimeSerializationCommandInfo& info)
{
    using namespace nativevalue_detail;
    TF& transfer = TransferOf<TF>(info);
    const StaticTransferFieldInfo& field = arguments.staticInfo;
    if constexpr (kCollection)
    {
        ArrayInfo& array = *info.arrayInfo;
        if constexpr (kIsWriteKind<TF>)
            WriteArray<Native>(transfer, array);
        else if constexpr (kIsStreamedRead<TF>)
            ReadArray<Native>(transfer, array, field.valueClass);
        else if constexpr (std::is_same_v<TF, SafeBinaryRead>)
            SafeReadArray<Native>(transfer, array, field);
        else if constexpr (kIsTypeTreeKind<TF>)
            DeclareArray<Native>(transfer, field);
        else if constexpr (kHasAfterDeserialize<Native>)
            RemapArray<Native>(transfer, array, field);
    }
    else
    {
        if constexpr (kIsWriteKind<TF>)
        {
            // A null field writes a fresh wrapper's value and stays null.
            Native value = ValueOf<Native>(LoadReferenceAt(FieldAddressOf(info.object, field.fieldOffset)));
            transfer.Transfer(value, field.fieldName);
        }
        else if constexpr (kIsReadKind<TF>)
        {
            ReadField<Native>(transfer, info.object, field);
        }
        else if constexpr (kIsTypeTreeKind<TF>)
        {
            Native value;
            transfer.Transfer(value, field.fieldName, field.metaFlags);
        }
        else if constexpr (kHasAfterDeserialize<Native>)
        {
            RemapField<Native>(transfer, info.object, field);
        }
    }
}
