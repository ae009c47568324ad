#include "Runtime/AssetBundles/AssetBundleLoadAssetOperation.h"
#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleManager.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/PreloadManager/PreloadManager.h"

namespace
{
    bool IsLoaded(const PPtr<Object>& asset)
    {
        return Object::IDToPointer(asset.GetInstanceID()) != nullptr;
    }
}

int CalculatePreloadAssetsAndObjectToLoad(AssetBundle& bundle, const std::string& name, bool withSubAssets, dynamic_array<int>& list)
{
    list.clear_and_free();
    if (withSubAssets || !name.empty())
    {
        const AssetBundle::Range range = name.empty() ? bundle.GetAll() : bundle.GetPathRange(name);
        for (AssetBundle::Container::const_iterator it = range.first; it != range.second; ++it)
        {
            if (!IsLoaded(it->second.asset))
                bundle.AppendPreloadRun(it->second, list);
            if (!withSubAssets)
                break;
        }
        GetAssetBundleManager().CollectPreloadData(bundle.m_Dependencies, list, false);
        return 0;
    }

    const AssetBundle::AssetInfo& main = bundle.m_MainAsset;
    if (main.preloadSize == 0)
        return 0;
    if (IsLoaded(main.asset))
        return main.asset.GetInstanceID();
    bundle.AppendPreloadRun(main, list);
    GetAssetBundleManager().CollectPreloadData(bundle.m_Dependencies, list, false);
    return main.asset.GetInstanceID();
}

AssetBundleLoadAssetOperation* AssetBundleLoadAssetOperation::LoadAsset(AssetBundle& bundle, const std::string& name, bool withSubAssets)
{
    dynamic_array<int> list(kMemDynamicArray);
    CalculatePreloadAssetsAndObjectToLoad(bundle, name, withSubAssets, list);
    AssetBundleLoadAssetOperation* operation =
        new AssetBundleLoadAssetOperation(NorvoStr("Loading AssetBundle asset: ") + name.c_str());
    if (list.empty())
    {
        operation->SetNoWorkToDo();
        return operation;
    }
    operation->GetInstanceIDs().swap(list);
    GetPreloadManager().AddToQueue(operation);
    return operation;
}

int AssetBundleLoadAssetOperation::PreloadSyncAndGetMainObject(AssetBundle& bundle)
{
    dynamic_array<int> list(kMemTempAlloc);
    const int mainInstanceID = CalculatePreloadAssetsAndObjectToLoad(bundle, std::string(), false, list);
    if (mainInstanceID != 0)
    {
        for (int instanceID : list)
        {
            if (instanceID != 0 && Object::IDToPointer(instanceID) == nullptr)
                ReadObjectFromPersistentManager(instanceID);
        }
    }
    return mainInstanceID;
}
