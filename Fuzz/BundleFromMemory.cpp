// Asset bundles made from archive bytes: the archive converted into the
// memory file system, its serialized files opened under "archive:/", the
// bundle object read or made, then looked up and unloaded again.
#include "Fuzz/ObjectModelFuzzing.h"
#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleLoadFromMemoryAsyncOperation.h"
#include "Runtime/AssetBundles/AssetBundleUnloading.h"
#include "Runtime/AssetBundles/AssetBundleUtility.h"
#include "Runtime/File/AsyncReadManagerThreaded.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include <string>
#include <vector>

namespace
{
    // Also a device for the calls the object makes, installed once.
    void StartObjectModelAndDevice()
    {
        fuzz::StartObjectModel();
        static const bool started = [] {
            InitializeAsyncReadManager();
            InitPathNamePersistentManager();
            return true;
        }();
        (void)started;
    }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    StartObjectModelAndDevice();
    // The creator's reference, the one released at the end: the operation
    // holds its own for the work and drops it when integrated.
    AssetBundleLoadFromMemoryAsyncOperation* operation = new AssetBundleLoadFromMemoryAsyncOperation();
    // Converted on this thread, and kept whatever the compatibility marker
    // says, so the bundle's own contents are reached too.
    operation->SetConvertOnOwnThread(false);
    operation->SetTestCompatibility(false);
    operation->ExecuteSynchronously(data, size);
    if (AssetBundle* bundle = operation->GetAssetBundle())
    {
        std::vector<std::string> names;
        GetAllAssetNamesFromAssetBundle(*bundle, names);
        GetAllSceneNamesFromAssetBundle(*bundle, names);
        dynamic_array<int> ids(kMemTempAlloc);
        for (const auto& entry : bundle->m_Container)
            bundle->GetPreloadData(entry.second.asset.GetInstanceID(), ids);
        LoadMainObjectFromAssetBundle(*bundle);
        UnloadAssetBundle(*bundle, true);
    }
    operation->Release();
    return 0;
}
