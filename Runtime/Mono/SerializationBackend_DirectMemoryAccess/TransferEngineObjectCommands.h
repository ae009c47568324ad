#pragma once
// The commands of fields that hold engine objects: stored as persistent
// pointers, read back as the wrapper of the object the pointer names, and
// passed through the reference remapper.
#include "Runtime/Mono/SerializationBackend_DirectMemoryAccess/TransferKinds.h"

namespace engineobject_detail
{
    void WriteField(StreamedBinaryWrite<false>& writer, const GeneralMonoObject& holder, const StaticTransferFieldInfo& field);
    template<bool kSwap>
    void ReadField(StreamedBinaryRead<kSwap>& reader, const GeneralMonoObject& holder, const StaticTransferFieldInfo& field);
    void SafeReadField(SafeBinaryRead& reader, const GeneralMonoObject& holder, const StaticTransferFieldInfo& field);
    void DeclareField(ProxyTransfer& proxy, const StaticTransferFieldInfo& field);
    void RemapField(RemapPPtrTransfer& remapper, const GeneralMonoObject& holder, const StaticTransferFieldInfo& field);

    void WriteArray(StreamedBinaryWrite<false>& writer, const ArrayInfo& info);
    template<bool kSwap>
    void ReadArray(StreamedBinaryRead<kSwap>& reader, ArrayInfo& info, const StaticTransferFieldInfo& field);
    void SafeReadArray(SafeBinaryRead& reader, ArrayInfo& info, const StaticTransferFieldInfo& field);
    void DeclareArray(ProxyTransfer& proxy, const StaticTransferFieldInfo& field);
    void RemapArray(RemapPPtrTransfer& remapper, ArrayInfo& info, const StaticTransferFieldInfo& field);
}

template<class TF, bool kCollection>
void Transfer_NorvoEngineObject(const SerializationCommandArguments& arguments, RuntimeSerializationCommandInfo& info)
{
    using namespace engineobject_detail;
    TF& transfer = TransferOf<TF>(info);
    const StaticTransferFieldInfo& field = arguments.staticInfo;
    if constexpr (kCollection)
    {
        ArrayInfo& array = *info.arrayInfo;
        if constexpr (kIsWriteKind<TF>)
            WriteArray(transfer, array);
        else if constexpr (kIsStreamedRead<TF>)
            ReadArray(transfer, array, field);
        else if constexpr (std::is_same_v<TF, SafeBinaryRead>)
            SafeReadArray(transfer, array, field);
        else if constexpr (kIsTypeTreeKind<TF>)
            DeclareArray(transfer, field);
        else
            RemapArray(transfer, array, field);
    }
    else
    {
        if constexpr (kIsWriteKind<TF>)
            WriteField(transfer, info.object, field);
        else if constexpr (kIsStreamedRead<TF>)
            ReadField(transfer, info.object, field);
        else if constexpr (std::is_same_v<TF, SafeBinaryRead>)
            SafeReadField(transfer, info.object, field);
        else if constexpr (kIsTypeTreeKind<TF>)
            DeclareField(transfer, field);
        else
            RemapField(transfer, info.object, field);
    }
}
