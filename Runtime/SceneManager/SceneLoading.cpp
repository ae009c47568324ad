#include "Runtime/SceneManager/SceneLoading.h"
#include "Runtime/AssetBundles/AssetBundleManager.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/PreloadManager/PreloadManager.h"
#include "Runtime/SceneManager/NorvoScene.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
    bool IsHeldByPersistentManager(const NorvoStr& path)
    {
        PersistentManager* manager = GetPersistentManagerPtr();
        return !path.empty() && manager != nullptr &&
               manager->HasMemoryOrCachedSerializedFile(std::string(path.c_str(), path.size()));
    }

    void TakeBuildScene(const BuildSettings& settings, int index, SceneBuildInfo& info)
    {
        info.scenePath = settings.scenes[size_t(index)];
        info.sceneFilePath = settings.GetScenePathName(index);
    }
}

NorvoStr GetAssetBundleScenePath(const char* name)
{
    return GetAssetBundleManager().GetAssetBundleScenePath(name);
}

bool GetHasLateBoundSceneFromAssetBundle(const char* name)
{
    return IsHeldByPersistentManager(GetAssetBundleScenePath(name));
}

bool GetSceneBuildInfo(const char* name, int buildIndex, SceneBuildInfo& info)
{
    info.scenePath.clear();
    info.sceneFilePath.clear();
    info.sharedAssetFilePath.clear();
    info.buildIndex = -1;

    const BuildSettings* settings = GetBuildSettingsPtr();
    if (buildIndex == -1)
    {
        const NorvoStr bundlePath = GetAssetBundleScenePath(name);
        if (IsHeldByPersistentManager(bundlePath))
        {
            info.scenePath = bundlePath;
            info.sceneFilePath = bundlePath;
            info.sharedAssetFilePath = bundlePath + ".sharedAssets";
            return true;
        }
        const int index = settings != nullptr ? settings->GetSceneIndex(name) : -1;
        if (index >= 0 && index < settings->GetLevelCount())
        {
            info.buildIndex = index;
            TakeBuildScene(*settings, index, info);
        }
    }
    else
    {
        info.buildIndex = buildIndex;
        const unsigned count = settings != nullptr ? unsigned(settings->GetLevelCount()) : 0u;
        if (unsigned(buildIndex) >= count)
            return false;
        TakeBuildScene(*settings, buildIndex, info);
    }

    if (!info.scenePath.empty())
    {
        info.sharedAssetFilePath = Format("sharedassets%d.assets", info.buildIndex);
        return true;
    }
    ErrorString(Format("Scene '%s' (%d) couldn't be loaded because it has not been added to the build settings or the "
                       "AssetBundle has not been loaded.\nTo add a scene to the build settings use the menu File->Build "
                       "Settings...",
                       name != nullptr ? name : "", buildIndex));
    return false;
}

PreloadManagerOperation* RuntimeSceneManager::LoadSceneAsync(const NorvoStr& path, const NorvoStr& filePath,
                                                             const NorvoStr& assetPath, const NorvoGUID& guid,
                                                             int buildIndex, LoadingMode mode, bool mustCompleteNextFrame,
                                                             NorvoScene*& scene)
{
    scene = nullptr;
    if (gSceneLoadOperationHooks.Get().createLoadSceneOperation == nullptr)
        return nullptr;
    scene = CreateScene(path, assetPath, guid, buildIndex);
    return LoadSceneAsyncInto(*scene, filePath, mode, mustCompleteNextFrame);
}

PreloadManagerOperation* RuntimeSceneManager::LoadSceneAsyncInto(NorvoScene& scene, const NorvoStr& filePath,
                                                                 LoadingMode mode, bool mustCompleteNextFrame)
{
    const SceneLoadOperationFactories& factories = gSceneLoadOperationHooks.Get();
    if (factories.createLoadSceneOperation == nullptr)
        return nullptr;
    const NorvoStr debugName(Format("Loading %s", filePath.c_str()));
    PreloadManagerOperation* operation = factories.createLoadSceneOperation(scene, filePath, debugName, mode,
                                                                            mustCompleteNextFrame);
    if (operation == nullptr)
        return nullptr;
    scene.SetLoadingState(NorvoScene::kLoading);
    GetPreloadManager().AddToQueue(operation);
    if ((mode == kLoadSceneSingle || mode == kLoadSceneSingleAfterFirst) &&
        factories.createUnloadUnusedAssetsOperation != nullptr)
    {
        if (PreloadManagerOperation* unload = factories.createUnloadUnusedAssetsOperation(true))
            unload->Release();
    }
    return operation;
}

NorvoScene* RuntimeSceneManager::LoadScene(const NorvoStr& path, const NorvoStr& filePath, const NorvoStr& assetPath,
                                           const NorvoGUID& guid, int buildIndex, LoadingMode mode)
{
    NorvoScene* scene = nullptr;
    PreloadManagerOperation* operation =
        LoadSceneAsync(path, filePath, assetPath, guid, buildIndex, mode, true, scene);
    GetPreloadManager().WaitForAllAsyncOperationsToComplete();
    if (operation != nullptr)
        operation->Release();
    return scene;
}
