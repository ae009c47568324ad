#pragma once
// The commands of fields (and array or list elements) that hold objects of
// the game's own serializable classes and structs: their fields move inline
// with the commands of their class, which follow the command in the queue.
#include "Runtime/Mono/SerializationBackend_DirectMemoryAccess/TransferBuiltinCommands.h"
#include "Runtime/Mono/SerializationBackend_DirectMemoryAccess/TransferKinds.h"

// Serializable, concrete, not an interface, and from a loaded script
// assembly (never the core library).
bool CanTransferTypeAsNestedObject(MonoClass* klass);

namespace managedobject_detail
{
    // The nested instance of a field of holder; see the command.
    GeneralMonoObject NestedInstance(const GeneralMonoObject& holder, const StaticTransferFieldInfo& field);
    // Element index of the array, created and stored when a class element is null.
    GeneralMonoObject ElementInstance(MonoArray* array, int index, MonoClass* elementClass);
    // ElementInstance over one array's elements: the array's element size and
    // whether its elements are values are asked once, not once per element.
    class ArrayElements
    {
    public:
        ArrayElements(MonoArray* array, MonoClass* elementClass);
        GeneralMonoObject At(int index) const;

    private:
        MonoArray* m_Array;
        MonoClass* m_ElementClass;
        std::uint32_t m_ElementSize;
        bool m_ValueElements;
    };
    // Takes the block of count commands after the running one.
    const SerializationCommand* TakeBlock(RuntimeSerializationCommandInfo& info, int count);
    void RunBlock(const SerializationCommand* block, int count, const GeneralMonoObject& object, void* transfer);
    bool RefuseElementCount(CachedReader& reader, std::uint32_t count);
    void SafeReadManagedObjectArray(SafeBinaryRead& reader, const SerializationCommandArguments& arguments, ArrayInfo& array,
                                    const SerializationCommand* block);
}

template<class TF>
void TransferManagedObjectField(TF& transfer, const SerializationCommandArguments& arguments, RuntimeSerializationCommandInfo& info)
{
    using namespace managedobject_detail;
    const StaticTransferFieldInfo& field = arguments.staticInfo;
    const int count = arguments.nestedCommandCount;
    const SerializationCommand* block = TakeBlock(info, count);
    // Made before the kind is looked at: a read of data without the field
    // still leaves a new object in a null field.
    const GeneralMonoObject nested = NestedInstance(info.object, field);
    if constexpr (kIsWriteKind<TF> || kIsStreamedRead<TF>)
    {
        RunBlock(block, count, nested, &transfer);
    }
    else if constexpr (kIsRemapKind<TF>)
    {
        const bool pushed = field.metaFlags != kNoTransferFlags;
        if (pushed)
            transfer.PushMetaFlag(field.metaFlags);
        RunBlock(block, count, nested, &transfer);
        if (pushed)
            transfer.PopMetaFlag();
    }
    else if constexpr (kIsTypeTreeKind<TF>)
    {
        char placeholder = 0;
        transfer.BeginTransfer(field.fieldName, field.typeName, &placeholder, field.metaFlags);
        RunBlock(block, count, nested, &transfer);
        transfer.EndTransfer();
    }
    else
    {
        SafeBinaryRead::ConversionFunction* converter = nullptr;
        const int result = transfer.BeginTransfer(field.fieldName, field.typeName, &converter, true);
        if (result == SafeBinaryRead::kNotFound)
            return;
        if (result > 0)
            RunBlock(block, count, nested, &transfer);
        transfer.EndTransfer();
    }
}

template<class TF>
void TransferManagedObjectArray(TF& transfer, const SerializationCommandArguments& arguments, RuntimeSerializationCommandInfo& info)
{
    using namespace managedobject_detail;
    const StaticTransferFieldInfo& field = arguments.staticInfo;
    const int count = arguments.nestedCommandCount;
    const SerializationCommand* block = TakeBlock(info, count);
    ArrayInfo& array = *info.arrayInfo;
    MonoClass* elementClass = field.valueClass;
    auto runElements = [&](int elements) {
        const ArrayElements walk(array.array, elementClass);
        for (int i = 0; i < elements; ++i)
            RunBlock(block, count, walk.At(i), &transfer);
    };

    if constexpr (kIsWriteKind<TF>)
    {
        const std::int32_t elements = builtin_detail::CollectionCount(array);
        transfer.GetCachedWriter().Write(elements);
        runElements(elements);
    }
    else if constexpr (kIsStreamedRead<TF>)
    {
        std::uint32_t stored = 0;
        transfer.TransferBasicData(stored);
        if (RefuseElementCount(transfer.GetCachedReader(), stored))
            return;
        if (builtin_detail::ArrayForCount(array, elementClass, int(stored)) == nullptr)
            return;
        runElements(int(stored));
    }
    else if constexpr (kIsRemapKind<TF>)
    {
        const bool pushed = field.metaFlags != kNoTransferFlags;
        const int elements = builtin_detail::CollectionCount(array);
        const ArrayElements walk(array.array, elementClass);
        for (int i = 0; i < elements; ++i)
        {
            const GeneralMonoObject element = walk.At(i);
            if (pushed)
                transfer.PushMetaFlag(field.metaFlags);
            RunBlock(block, count, element, &transfer);
            if (pushed)
                transfer.PopMetaFlag();
        }
    }
    else if constexpr (kIsTypeTreeKind<TF>)
    {
        char placeholder = 0;
        transfer.BeginTransfer(field.fieldName, arguments.elementTypeName, &placeholder, field.metaFlags);
        int size = 0;
        transfer.BeginArrayTransfer("Array", "Array", size, kNoTransferFlags);
        transfer.BeginTransfer("data", "Generic Mono", nullptr, kNoTransferFlags);
        RunBlock(block, count, GeneralMonoObject{true, nullptr, nullptr}, &transfer);
        transfer.EndTransfer();
        transfer.EndArrayTransfer();
        transfer.EndTransfer();
    }
    else
    {
        SafeReadManagedObjectArray(transfer, arguments, array, block);
    }
}

template<class TF, bool kCollection>
void Transfer_ManagedObject(const SerializationCommandArguments& arguments, RuntimeSerializationCommandInfo& info)
{
    TF& transfer = TransferOf<TF>(info);
    if constexpr (kCollection)
        TransferManagedObjectArray(transfer, arguments, info);
    else
        TransferManagedObjectField(transfer, arguments, info);
}
