#pragma once
// The registry of loaded asset bundles: by name, by the scenes they carry,
// and the expansion of a preload list through the bundles it depends on.
//
// Registration and unregistration run on the main thread; the loading
// thread expands scene preload lists while they happen, so every reader
// holds the registry's lock shared for its whole run, writers exclusively.
// A bundle is unregistered before it is destroyed, so no reader ever sees a
// bundle being destroyed.
#include "Runtime/Containers/ConstantString.h"
#include "Runtime/Serialize/SerializedObjectIdentifier.h"
#include "Runtime/Utilities/NorvoStr.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <map>
#include <set>
#include <shared_mutex>
#include <string>
#include <utility>
#include <vector>

class AssetBundle;

class AssetBundleManager
{
public:
    struct PreloadData
    {
        int instanceID;
        // (0, 0) for an object of no file.
        SerializedObjectIdentifier identifier;
        // -1 for scripts, read first.
        int group;
    };

    AssetBundleManager() = default;
    AssetBundleManager(const AssetBundleManager&) = delete;
    AssetBundleManager& operator=(const AssetBundleManager&) = delete;

    void RegisterAssetBundle(AssetBundle* bundle);
    void UnloadAssetBundle(AssetBundle* bundle);

    // Where the scene's file of a loaded bundle is found; empty when none.
    NorvoStr GetAssetBundleScenePath(const char* sceneName);
    AssetBundle* FindAssetBundleWithName(const char* name);

    // Replaces instanceIDs by the complete list to read: with dependencies,
    // every ID once plus the runs the dependency bundles give them; scripts
    // first, then by file and local ID.
    void CollectPreloadData(const std::vector<ConstantString>& dependencies, dynamic_array<int>& instanceIDs, bool scriptsOnly);
    // The first loaded dependency bundle listing instanceID as an asset,
    // whose run is appended to out; null when none.
    AssetBundle* CollectPreloadData(int instanceID, const std::vector<ConstantString>& dependencies, dynamic_array<int>& out);

    size_t GetBundleCountForTests() const { return m_BundlesByName.size(); }
    size_t GetSceneCountForTests() const { return m_BundlesBySceneName.size(); }

private:
    typedef std::vector<std::pair<ConstantString, AssetBundle*> > BundlesByName;

    BundlesByName::iterator LowerBound(const char* name);
    AssetBundle* FindLocked(const char* name);
    AssetBundle* CollectPreloadDataLocked(int instanceID, const std::vector<ConstantString>& dependencies, dynamic_array<int>& out);
    void CollectPreloadDataRecursively(const std::vector<ConstantString>& dependencies, const dynamic_array<int>& instanceIDs,
                                       std::set<int>& visited);
    static void AddPreloadData(int instanceID, std::vector<PreloadData>& records, bool scriptsOnly);
    static void SortPreloadDataArray(std::vector<PreloadData>& records, dynamic_array<int>& instanceIDs);

    BundlesByName m_BundlesByName;
    std::map<std::string, AssetBundle*> m_BundlesBySceneName;
    std::shared_mutex m_Lock;
};

AssetBundleManager& GetAssetBundleManager();
