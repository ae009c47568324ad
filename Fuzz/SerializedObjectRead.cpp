// Objects read out of a serialized file into live objects of their class:
// the streamed reader where the stored layout matches the running class,
// the safe reader where it does not. Only a few classes are produced, those
// that stand alone without a scene around them. Bundle tables of contents
// and manifests are queried after reading: their preload runs and
// dependency links come from the file.
#include "Fuzz/ObjectModelFuzzing.h"
#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleManifest.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/File/AsyncReadManagerThreaded.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/SerializedFileFormat.h"

namespace
{
    // GameObject, Transform, AssetBundle and AssetBundleManifest.
    bool IsProducedHere(ClassIDType classID)
    {
        return classID == 1 || classID == 4 || classID == AssetBundle::kClassID || classID == AssetBundleManifest::kClassID;
    }

    void QueryReadObject(Object& object)
    {
        if (object.GetClassID() == AssetBundle::kClassID)
        {
            AssetBundle& bundle = static_cast<AssetBundle&>(object);
            dynamic_array<int> ids(kMemTempAlloc);
            for (const auto& entry : bundle.m_Container)
            {
                bundle.GetPreloadData(entry.second.asset.GetInstanceID(), ids);
                bundle.GetPathRange(std::string(entry.first.c_str(), entry.first.size()));
            }
            bundle.AppendPreloadRun(bundle.m_MainAsset, ids);
        }
        else if (object.GetClassID() == AssetBundleManifest::kClassID)
        {
            AssetBundleManifest& manifest = static_cast<AssetBundleManifest&>(object);
            std::vector<std::string> names, dependencies;
            manifest.GetAllAssetBundles(names);
            for (const std::string& name : names)
            {
                manifest.CollectAllDependencies(name, dependencies);
                manifest.CollectDirectDependencies(name, dependencies);
            }
            manifest.GetAllAssetBundlesWithVariant(names);
        }
    }

    // Also a device for the calls the object makes, installed once.
    void StartObjectModelAndDevice()
    {
        fuzz::StartObjectModel();
        static const bool started = [] {
            InitializeAsyncReadManager();
            return true;
        }();
        (void)started;
    }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    StartObjectModelAndDevice();
    fuzz::MemoryFileScope input("mem:/fuzz/objects.assets", data, size);
    SerializedFile* file = NORVO_NEW(SerializedFile, kMemSerialization)();
    ResourceImageGroup noImages;
    if (file->InitializeRead(input.Path(), noImages, 7168, 2, kNoTransferInstructionFlags) == kSerializedFileRead)
    {
        dynamic_array<std::int64_t> ids(kMemTempAlloc);
        file->GetAllFileIDs(ids);
        for (std::int64_t id : ids)
        {
            ClassIDType classID;
            LocalSerializedObjectIdentifier script;
            MemLabelId label;
            if (!file->GetProduceData(id, classID, script, label) || !IsProducedHere(classID))
                continue;
            Object* object = Object::Produce(classID, 0, kMemBaseObject, kObjectCreationMainThread);
            if (object == nullptr)
                continue;
            bool didSafeRead = false;
            file->ReadObject(id, kObjectCreationMainThread, true, nullptr, &didSafeRead, *object);
            QueryReadObject(*object);
            DestroySingleObject(object);
        }
    }
    file->Release();
    return 0;
}
