#include "Runtime/Mono/SerializationBackend_DirectMemoryAccess/TransferEngineObjectCommands.h"

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Mono/SerializationBackend_DirectMemoryAccess/ManagedObjectFields.h"
#include "Runtime/Mono/SerializationBackend_DirectMemoryAccess/MonoBehaviourSerialization.h"
#include "Runtime/Mono/SerializationBackend_DirectMemoryAccess/TransferBuiltinCommands.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/ScriptingUtility.h"

#include <string>
#include <vector>

namespace
{
    // "m_FileID" and "m_PathID" at least.
    const std::uint64_t kStoredReferenceSize = 12;

    typedef std::vector<int, stl_allocator<int, kMemTempAllocId, 16>> InstanceIDs;

    // "$" marks a reference declared by a script. Built to any length.
    std::string ReferenceTypeName(MonoClass* klass)
    {
        return std::string("PPtr<$") + scripting_class_get_name(klass) + ">";
    }

    int InstanceIDOf(MonoObject* wrapper)
    {
        return Scripting::GetInstanceIDFromScriptingWrapper(wrapper);
    }

    MonoObject* WrapperOf(int instanceID, const StaticTransferFieldInfo& field, TransferInstructionFlags flags)
    {
        return TransferPPtrToMonoObject(instanceID, field.valueClass, nullptr, flags);
    }

    char* AddressOf(const GeneralMonoObject& holder, const StaticTransferFieldInfo& field)
    {
        return FieldAddressOf(holder, field.fieldOffset);
    }

    template<class TF>
    void TransferReference(TF& transfer, int& instanceID)
    {
        pptr_detail::TransferInstanceID(instanceID, transfer);
    }

    InstanceIDs IDsOf(const ArrayInfo& info)
    {
        const int count = builtin_detail::CollectionCount(info);
        InstanceIDs ids(size_t(count), 0);
        for (int i = 0; i < count; ++i)
            ids[size_t(i)] = InstanceIDOf(*Scripting::GetScriptingArrayObjectElementImpl(info.array, uint32_t(i)));
        return ids;
    }

    void StoreIDs(ArrayInfo& info, const InstanceIDs& ids, const StaticTransferFieldInfo& field, TransferInstructionFlags flags)
    {
        MonoArray* array = builtin_detail::ArrayForCount(info, field.valueClass, int(ids.size()));
        if (array == nullptr)
            return;
        for (size_t i = 0; i < ids.size(); ++i)
            Scripting::SetScriptingArrayObjectElementImpl(array, uint32_t(i), WrapperOf(ids[i], field, flags));
    }

    void DeclareReference(ProxyTransfer& proxy, const char* name, MonoClass* klass, TransferMetaFlags flags)
    {
        int instanceID = 0;
        const std::string typeName = ReferenceTypeName(klass);
        proxy.BeginTransfer(name, typeName.c_str(), reinterpret_cast<char*>(&instanceID), flags);
        TransferReference(proxy, instanceID);
        proxy.EndTransfer();
    }

    // The reference of an open stored node, by its member names.
    bool SafeReadReference(SafeBinaryRead& reader, const char* name, int& instanceID)
    {
        SafeBinaryRead::ConversionFunction* converter = nullptr;
        const int result = reader.BeginTransfer(name, "PPtr<$>", &converter, true);
        if (result == SafeBinaryRead::kNotFound)
            return false;
        if (result > 0)
            TransferReference(reader, instanceID);
        else if (converter != nullptr)
            converter(&instanceID, reader);
        reader.EndTransfer();
        return reader.DidReadLastProperty();
    }
}

namespace engineobject_detail
{
    void WriteField(StreamedBinaryWrite<false>& writer, const GeneralMonoObject& holder, const StaticTransferFieldInfo& field)
    {
        int instanceID = InstanceIDOf(LoadReferenceAt(AddressOf(holder, field)));
        TransferReference(writer, instanceID);
    }

    template<bool kSwap>
    void ReadField(StreamedBinaryRead<kSwap>& reader, const GeneralMonoObject& holder, const StaticTransferFieldInfo& field)
    {
        int instanceID = 0;
        TransferReference(reader, instanceID);
        StoreReferenceAt(holder, AddressOf(holder, field), WrapperOf(instanceID, field, reader.GetFlags()));
    }

    template void ReadField<false>(StreamedBinaryRead<false>&, const GeneralMonoObject&, const StaticTransferFieldInfo&);
    template void ReadField<true>(StreamedBinaryRead<true>&, const GeneralMonoObject&, const StaticTransferFieldInfo&);

    void SafeReadField(SafeBinaryRead& reader, const GeneralMonoObject& holder, const StaticTransferFieldInfo& field)
    {
        int instanceID = 0;
        if (SafeReadReference(reader, field.fieldName, instanceID))
            StoreReferenceAt(holder, AddressOf(holder, field), WrapperOf(instanceID, field, reader.GetFlags()));
    }

    void DeclareField(ProxyTransfer& proxy, const StaticTransferFieldInfo& field)
    {
        DeclareReference(proxy, field.fieldName, field.valueClass, field.metaFlags);
    }

    void RemapField(RemapPPtrTransfer& remapper, const GeneralMonoObject& holder, const StaticTransferFieldInfo& field)
    {
        char* address = AddressOf(holder, field);
        int instanceID = InstanceIDOf(LoadReferenceAt(address));
        const bool pushed = field.metaFlags != kNoTransferFlags;
        if (pushed)
            remapper.PushMetaFlag(field.metaFlags);
        remapper.RemapInstanceID(instanceID);
        if (pushed)
            remapper.PopMetaFlag();
        // Stored also without write-back: the field holds what the ID names.
        StoreReferenceAt(holder, address, WrapperOf(instanceID, field, remapper.GetFlags()));
    }

    void WriteArray(StreamedBinaryWrite<false>& writer, const ArrayInfo& info)
    {
        InstanceIDs ids = IDsOf(info);
        writer.GetCachedWriter().Write(std::int32_t(ids.size()));
        for (int& instanceID : ids)
            TransferReference(writer, instanceID);
    }

    template<bool kSwap>
    void ReadArray(StreamedBinaryRead<kSwap>& reader, ArrayInfo& info, const StaticTransferFieldInfo& field)
    {
        std::uint32_t stored = 0;
        reader.TransferBasicData(stored);
        if (builtin_detail::RefuseStreamedCount(reader.GetCachedReader(), stored, kStoredReferenceSize))
            return;
        InstanceIDs ids(stored, 0);
        for (int& instanceID : ids)
            TransferReference(reader, instanceID);
        StoreIDs(info, ids, field, reader.GetFlags());
    }

    template void ReadArray<false>(StreamedBinaryRead<false>&, ArrayInfo&, const StaticTransferFieldInfo&);
    template void ReadArray<true>(StreamedBinaryRead<true>&, ArrayInfo&, const StaticTransferFieldInfo&);

    void SafeReadArray(SafeBinaryRead& reader, ArrayInfo& info, const StaticTransferFieldInfo& field)
    {
        if (reader.BeginTransfer(field.fieldName, "vector", nullptr, true) == SafeBinaryRead::kNotFound)
            return;
        int count = 0;
        bool opened = false;
        const bool intact = builtin_detail::BeginSafeArray(reader, count, opened);
        InstanceIDs ids;
        if (intact)
        {
            ids.resize(size_t(count), 0);
            for (int& instanceID : ids)
                SafeReadReference(reader, "data", instanceID);
        }
        if (opened)
            reader.EndArrayTransfer();
        reader.EndTransfer();
        if (intact && reader.DidReadLastProperty())
            StoreIDs(info, ids, field, reader.GetFlags());
    }

    void DeclareArray(ProxyTransfer& proxy, const StaticTransferFieldInfo& field)
    {
        int placeholder = 0;
        proxy.BeginTransfer(field.fieldName, "vector", reinterpret_cast<char*>(&placeholder), field.metaFlags);
        int size = 0;
        proxy.BeginArrayTransfer("Array", "Array", size, kNoTransferFlags);
        DeclareReference(proxy, "data", field.valueClass, kNoTransferFlags);
        proxy.EndArrayTransfer();
        proxy.EndTransfer();
    }

    void RemapArray(RemapPPtrTransfer& remapper, ArrayInfo& info, const StaticTransferFieldInfo& field)
    {
        InstanceIDs ids = IDsOf(info);
        const bool pushed = field.metaFlags != kNoTransferFlags;
        if (pushed)
            remapper.PushMetaFlag(field.metaFlags);
        for (int& instanceID : ids)
            remapper.RemapInstanceID(instanceID);
        if (pushed)
            remapper.PopMetaFlag();
        StoreIDs(info, ids, field, remapper.GetFlags());
    }
}
