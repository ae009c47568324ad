#pragma once
// Describes a set of bundles: their names, which have variants, and each
// one's hash and direct dependencies, with every bundle known by an index.
// It answers questions only.
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Utilities/Hash128.h"
#include "Runtime/Utilities/NorvoStr.h"
#include "Runtime/Utilities/vector_map.h"
#include "Runtime/Utilities/vector_set.h"
#include <string>
#include <vector>

class AssetBundleManifest : public NamedObject
{
    DECLARE_OBJECT_CLASS(AssetBundleManifest, NamedObject, 290)
    DECLARE_OBJECT_SERIALIZE()
public:
    struct AssetBundleInfo
    {
        Hash128 AssetBundleHash;
        vector_set<int> AssetBundleDependencies;

        DECLARE_SERIALIZE_NO_PPTR(AssetBundleInfo)
    };

    AssetBundleManifest(MemLabelId label, ObjectCreationMode mode);
    ~AssetBundleManifest() override;
    void ThreadedCleanup() {}

    // The name is lower-cased with '/' separators; -1 when not listed.
    int GetAssetBundleIndex(const std::string& name) const;
    // Zero, after a warning, for a name not listed.
    Hash128 GetAssetBundleHash(const std::string& name) const;
    // Lists come back sorted byte-wise.
    void GetAllAssetBundles(std::vector<std::string>& out) const;
    void GetAllAssetBundlesWithVariant(std::vector<std::string>& out) const;
    void CollectDirectDependencies(const std::string& name, std::vector<std::string>& out) const;
    // Everything reachable; the bundle itself only through a cycle.
    void CollectAllDependencies(const std::string& name, std::vector<std::string>& out) const;

    vector_map<int, AssetBundleInfo> AssetBundleInfos;
    vector_map<int, NorvoStr> AssetBundleNames;
    vector_set<int> AssetBundlesWithVariant;

private:
    std::string NameOf(int index) const;
    const AssetBundleInfo* InfoOf(int index) const;
};

void RegisterClass_AssetBundleManifest();
