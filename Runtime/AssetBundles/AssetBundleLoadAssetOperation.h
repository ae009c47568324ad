#pragma once
// Brings an asset of a loaded bundle into memory with everything its
// preload run and the bundle's dependencies need: read on the loading
// thread and awakened on the main thread in slices, or read at once for
// the main asset.
#include "Runtime/PreloadManager/LoadOperation.h"
#include <string>

class AssetBundle;

class AssetBundleLoadAssetOperation : public LoadOperation
{
public:
    explicit AssetBundleLoadAssetOperation(const NorvoStr& debugName) : LoadOperation(debugName) {}

    // Without sub-assets: the first entry of the name, or the main asset for
    // an empty name; with them: every entry of the name, or of the bundle.
    // Queued unless nothing is to be read, in which case it is done at once.
    // The caller owns one reference. Main thread.
    static AssetBundleLoadAssetOperation* LoadAsset(AssetBundle& bundle, const std::string& name, bool withSubAssets);
    // Reads the main asset's run on this thread; the main asset's ID, 0 when
    // the bundle has none.
    static int PreloadSyncAndGetMainObject(AssetBundle& bundle);

protected:
    ~AssetBundleLoadAssetOperation() override = default;
};

// Fills list with what to read; the main asset's ID in the main-asset case,
// else 0.
int CalculatePreloadAssetsAndObjectToLoad(AssetBundle& bundle, const std::string& name, bool withSubAssets, dynamic_array<int>& list);
