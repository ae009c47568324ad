#include "Runtime/Serialize/ObjectTransferUtility.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ScriptingObjectSeam.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacheReader.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacheWriter.h"
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "Runtime/Serialize/TypeTreeQueries.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
    const char* const kTypesDoNotMatch = "Source and Destination Types do not match";
}

void GenerateTypeTree(Object& object, TypeTree* tree, TransferInstructionFlags flags)
{
    *tree = TypeTree(kMemTypeTree);
    const Object::RTTI* rtti = Object::ClassIDToRTTI(object.GetClassID());
    ProxyTransfer proxy(*tree, flags, &object, rtti != nullptr ? rtti->size : 0);
    if (object.GetClassID() == kMonoBehaviourClassID)
    {
        // The behaviour's wrapper is its script instance.
        ScriptingObjectPtr instance = object.GetCachedScriptingObject();
        proxy.SetScriptingObject(instance, objectscripting::GetInstanceSize(instance));
    }
    object.VirtualRedirectTransfer(proxy);
}

void WriteObjectToVector(Object& object, dynamic_array<std::uint8_t>* data, TransferInstructionFlags flags)
{
    data->clear_and_free();
    MemoryCacheWriter sink(*data);
    StreamedBinaryWrite<false> writer;
    CachedWriter& cache = writer.Init(flags, BuildTargetSelection::NoTarget());
    cache.InitWrite(sink);
    object.VirtualRedirectTransfer(writer);
    const bool completed = cache.CompleteWriting();
    if (!completed || cache.GetPosition() != data->size())
        ErrorString("Error while writing serialized data.");
}

void ReadObjectFromVector(Object* object, const dynamic_array<std::uint8_t>& data, TransferInstructionFlags flags)
{
    MemoryCacheReader source(data);
    StreamedBinaryRead<false> reader;
    CachedReader& cache = reader.Init(flags, object->GetMemoryLabel());
    cache.InitRead(source, 0, data.size());
    object->VirtualRedirectTransfer(reader);
    if (cache.End() > data.size())
        ErrorString("Error while reading serialized data.");
}

void CompletedReadObjectFromVector(Object& object)
{
    object.CheckConsistency();
    object.AwakeFromLoad(kAwakeDefault);
}

void CopySerialized(Object& source, Object& destination)
{
    if (source.GetClassID() != destination.GetClassID())
    {
        ErrorString(kTypesDoNotMatch);
        return;
    }
    if (source.GetNeedsPerObjectTypeTree())
    {
        // Script behaviours: the layout depends on the script.
        TypeTree sourceTree(kMemTempAlloc);
        TypeTree destinationTree(kMemTempAlloc);
        GenerateTypeTree(source, &sourceTree, kInstrCopyingObject);
        GenerateTypeTree(destination, &destinationTree, kInstrCopyingObject);
        if (!IsStreamedBinaryCompatible(sourceTree.Root(), destinationTree.Root()))
        {
            ErrorString(kTypesDoNotMatch);
            return;
        }
    }
    dynamic_array<std::uint8_t> buffer(kMemTempAlloc);
    WriteObjectToVector(source, &buffer, kInstrCopyingObject);
    ReadObjectFromVector(&destination, buffer, kInstrCopyingObject);
    destination.AwakeFromLoad(kAwakeCreatedByCode);
}

void CollectPPtrs(Object& object, std::set<int>* ids)
{
    IDCollectorFunctor collector(ids);
    collector.GenerateInstanceID(object.GetInstanceID(), kMetaOwningReference);
}

void CollectPPtrs(Object& object, std::vector<Object*>& objects)
{
    std::set<int> ids;
    CollectPPtrs(object, &ids);
    for (int id : ids)
    {
        Object* found = Object::IDToPointer(id);
        if (found == nullptr)
            found = ReadObjectFromPersistentManager(id);
        if (found != nullptr)
            objects.push_back(found);
    }
}
