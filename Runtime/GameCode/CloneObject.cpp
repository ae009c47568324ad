#include "Runtime/GameCode/CloneObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ScriptingClassSeam.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Serialize/AwakeFromLoadQueue.h"
#include "Runtime/Serialize/SerializationCaching/BlockMemoryCacheWriter.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/TransferFunctions/RemapPPtrTransfer.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include <algorithm>

using Norvo::Component;
using Norvo::GameObject;

namespace
{
    const ClassIDType kRectTransformClassID = 224;
    // Read back into a live object: the clone's own allocations.
    const TransferInstructionFlags kCloneReadFlags = TransferInstructionFlags(kInstrCopyingObject | (1u << 28));

    ProfilerInformation gInstantiateMarker("Instantiate", kGroupOther, false);
    ProfilerInformation gInstantiateProduceMarker("Instantiate.Produce", kGroupOther, false);
    ProfilerInformation gInstantiateCopyMarker("Instantiate.Copy", kGroupOther, false);
    ProfilerInformation gInstantiateAwakeMarker("Instantiate.Awake", kGroupOther, false);

    Object* FindObject(int instanceID)
    {
        Object* object = Object::IDToPointer(instanceID);
        return object != nullptr ? object : ReadObjectFromPersistentManager(instanceID);
    }

    Object* ProduceUnderHeldLock(Object& source)
    {
        return Object::Produce(source.GetClassID(), 0, kMemBaseObject, kObjectCreationCallerHoldsLock);
    }

    Object* ProduceBoundClone(Object& source, TempRemapTable& table)
    {
        Object* clone = ProduceUnderHeldLock(source);
        if (clone == nullptr)
            return nullptr;
        if (clone->IsDerivedFrom(kMonoBehaviourClassID))
            scriptingclasses::SetScriptingDataFrom(*clone, source);
        table.push_unsorted(std::make_pair(source.GetInstanceID(), clone->GetInstanceID()));
        return clone;
    }

    void AppendCloneName(Object& clone)
    {
        std::string name = clone.GetName();
        name += "(Clone)";
        clone.SetName(name.c_str());
    }

    Transform* TransformOfClone(Object& clone)
    {
        if (clone.IsDerivedFrom(Component::kClassID))
        {
            GameObject* gameObject = static_cast<Component&>(clone).GetGameObjectPtr();
            return gameObject != nullptr ? gameObject->GetTransformPtr() : nullptr;
        }
        if (clone.IsDerivedFrom(GameObject::kClassID))
            return static_cast<GameObject&>(clone).GetTransformPtr();
        return nullptr;
    }

    void CopyThroughStream(Object& source, Object& clone, BlockMemoryCacheWriter& blocks, RemapPPtrTransfer& remap)
    {
        StreamedBinaryWrite<false> writer;
        CachedWriter& cachedWriter = writer.Init(kInstrCopyingObject, BuildTargetSelection::NoTarget());
        cachedWriter.InitWrite(blocks);
        source.VirtualRedirectTransfer(writer);
        cachedWriter.CompleteWriting();

        MemoryCacherReadBlocks readBlocks(blocks.GetCacheBlocks(), blocks.GetFileLength(), BlockMemoryCacheWriter::kBlockSize);
        StreamedBinaryRead<false> reader;
        CachedReader& cachedReader = reader.Init(kCloneReadFlags, clone.GetMemoryLabel());
        cachedReader.InitRead(readBlocks, 0, blocks.GetFileLength());
        clone.VirtualRedirectTransfer(reader);
        cachedReader.End();

        clone.VirtualRedirectTransfer(remap);
    }
}

int RemapFunctorTempRemapTable::GenerateInstanceID(int instanceID, TransferMetaFlags)
{
    TempRemapTable::const_iterator found = m_Table.find(instanceID);
    return found != m_Table.end() ? found->second : instanceID;
}

Object* CollectAndProduceSingleObject(Object& source, TempRemapTable& table)
{
    return ProduceBoundClone(source, table);
}

Transform* CollectAndProduceGameObjectHierarchy(GameObject& source, Transform* sourceTransform, TempRemapTable& table)
{
    Object* produced = Object::Produce(GameObject::kClassID, 0, kMemBaseObject, kObjectCreationCallerHoldsLock);
    if (produced == nullptr)
        return nullptr;
    GameObject& clone = static_cast<GameObject&>(*produced);
    table.push_unsorted(std::make_pair(source.GetInstanceID(), clone.GetInstanceID()));
    source.CopyProperties(clone);

    for (int i = 0; i < source.GetComponentCount(); ++i)
    {
        Component* component = source.GetComponentPtrAtIndex(i);
        if (component == nullptr)
            continue;
        Object* componentClone = ProduceBoundClone(*component, table);
        if (componentClone != nullptr)
            GameObject::AddComponentInternal(clone, static_cast<Component&>(*componentClone));
    }

    if (sourceTransform == nullptr)
        return nullptr;
    Transform* cloneTransform = clone.GetTransformPtr();
    if (cloneTransform == nullptr)
        return nullptr;
    cloneTransform->CopyTRSNoNotification(*sourceTransform);
    for (int i = 0; i < sourceTransform->GetChildrenCount(); ++i)
    {
        Transform* child = sourceTransform->GetChild(i);
        GameObject* childObject = child != nullptr ? child->GetGameObjectPtr() : nullptr;
        if (childObject == nullptr)
            continue;
        Transform* childClone = CollectAndProduceGameObjectHierarchy(*childObject, child, table);
        if (childClone == nullptr)
            continue;
        childClone->SetParentInternal(cloneTransform);
        cloneTransform->GetChildrenInternal().push_back(childClone);
    }
    return cloneTransform;
}

void CollectAndProduceClonedIsland(Object& source, TempRemapTable& table)
{
    PROFILER_AUTO(gInstantiateProduceMarker);
    if (table.capacity() < 64)
        table.reserve(64);

    GameObject* root = nullptr;
    if (source.IsDerivedFrom(GameObject::kClassID))
        root = static_cast<GameObject*>(&source);
    else if (source.IsDerivedFrom(Component::kClassID))
        root = static_cast<Component&>(source).GetGameObjectPtr();

    {
        ObjectCreationLock lock;
        if (root != nullptr)
            CollectAndProduceGameObjectHierarchy(*root, root->GetTransformPtr(), table);
        else
            CollectAndProduceSingleObject(source, table);
    }
    table.sort_clear_duplicates();
}

Object* CloneObjectImpl(Object* source, TempRemapTable& table)
{
    if (source == nullptr)
        return nullptr;
    CollectAndProduceClonedIsland(*source, table);

    {
        PROFILER_AUTO(gInstantiateCopyMarker);
        BlockMemoryCacheWriter blocks(kMemTempAlloc);
        RemapFunctorTempRemapTable functor(table);
        RemapPPtrTransfer remap(kInstrCopyingObject, true);
        remap.SetGenerateIDFunctor(&functor);
        for (const std::pair<int, int>& pair : table)
        {
            Object* original = FindObject(pair.first);
            if (original == nullptr)
                continue;
            const ClassIDType classID = original->GetClassID();
            if (classID == GameObject::kClassID || classID == Transform::kClassID)
                continue;
            Object* clone = Object::IDToPointer(pair.second);
            if (clone != nullptr)
                CopyThroughStream(*original, *clone, blocks, remap);
        }
    }

    TempRemapTable::const_iterator found = table.find(source->GetInstanceID());
    return found != table.end() && found->second != 0 ? Object::IDToPointer(found->second) : nullptr;
}

void AwakeAndActivateClonedObjects(const TempRemapTable& table)
{
    PROFILER_AUTO(gInstantiateAwakeMarker);
    AwakeFromLoadQueue queue(kMemTempAlloc);
    queue.Reserve(unsigned(table.size()));
    for (const std::pair<int, int>& pair : table)
    {
        Object* clone = FindObject(pair.second);
        if (clone == nullptr)
            continue;
        clone->SetHideFlags(0);
        queue.Add(*clone, nullptr, false, AwakeFromLoadMode(-1));
    }
    queue.AwakeFromLoad(kAwakeCreatedByCode, false);
}

Object* CloneObject(Object& source)
{
    PROFILER_AUTO_OBJECT(gInstantiateMarker, &source);
    TempRemapTable table;
    Object* clone = CloneObjectImpl(&source, table);
    if (clone != nullptr)
        AppendCloneName(*clone);
    AwakeAndActivateClonedObjects(table);
    return clone;
}

Object* InstantiateObject(Object& source, const Vector3f& position, const Quaternionf& rotation, TempRemapTable& table)
{
    Object* clone = CloneObjectImpl(&source, table);
    if (clone == nullptr)
        return nullptr;
    Transform* transform = TransformOfClone(*clone);
    AppendCloneName(*clone);
    if (transform != nullptr)
    {
        if (transform->GetClassID() == kRectTransformClassID)
            transform->AwakeFromLoad(kAwakeDefault);
        transform->SetPosition(position);
        transform->SetRotationSafe(rotation);
    }
    return clone;
}

Object* InstantiateObject(Object& source, const Vector3f& position, const Quaternionf& rotation)
{
    PROFILER_AUTO_OBJECT(gInstantiateMarker, &source);
    TempRemapTable table;
    Object* clone = InstantiateObject(source, position, rotation, table);
    AwakeAndActivateClonedObjects(table);
    return clone;
}
