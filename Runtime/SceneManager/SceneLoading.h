#pragma once
// Turning a scene name or build index into the files to read, and the hooks
// through which the scene manager makes its load operations.
#include "Runtime/Core/Hook.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Utilities/NorvoStr.h"

struct SceneBuildInfo
{
    // The path the scene is known by: the build's, or a bundle's.
    NorvoStr scenePath;
    NorvoStr sceneFilePath;
    NorvoStr sharedAssetFilePath;
    // -1 for a bundle scene or one that cannot be resolved.
    int buildIndex = -1;
};

// By name when buildIndex is -1 (a loaded bundle's scene wins over a build
// scene), else by index. False when the scene cannot be loaded: an index
// out of range says nothing, everything else logs why.
bool GetSceneBuildInfo(const char* name, int buildIndex, SceneBuildInfo& info);
// Whether a loaded asset bundle provides a scene of that name.
bool GetHasLateBoundSceneFromAssetBundle(const char* name);
// The scene path a loaded asset bundle gives the name; empty when none does.
NorvoStr GetAssetBundleScenePath(const char* name);

// The scene load operation and the unused-asset unload; the slot starts with
// the loading library's own (LoadSceneOperation.cpp). Suites put their own,
// and with empty factories no scene load can be queued.
struct SceneLoadOperationFactories
{
    // Not queued; the caller owns one reference.
    PreloadManagerOperation* (*createLoadSceneOperation)(NorvoScene& scene, const NorvoStr& filePath,
                                                         const NorvoStr& debugName,
                                                         RuntimeSceneManager::LoadingMode mode,
                                                         bool mustCompleteNextFrame) = nullptr;
    // Queued; the caller owns one reference.
    PreloadManagerOperation* (*createUnloadUnusedAssetsOperation)(bool followScriptReferences) = nullptr;
};
extern HookSlot<SceneLoadOperationFactories> gSceneLoadOperationHooks;
