#pragma once
// A loaded bundle's table of contents (object 1 or 2 of the first serialized
// file of its archive): the assets by path, the main asset, the flat preload
// table whose runs list what each asset needs loaded with it, and the
// bundles its objects reference.
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Containers/ConstantString.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Utilities/NorvoStr.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

class ArchiveStorageReader;

class AssetBundle : public NamedObject
{
    DECLARE_OBJECT_CLASS(AssetBundle, NamedObject, 142)
    DECLARE_OBJECT_SERIALIZE()
public:
    struct AssetInfo
    {
        // Entries preloadIndex .. preloadIndex + preloadSize - 1 of the
        // preload table; a size of 0 or less is an empty run.
        std::int32_t preloadIndex = 0;
        std::int32_t preloadSize = 0;
        PPtr<Object> asset;

        DECLARE_SERIALIZE(AssetInfo)
    };

    // Byte-wise, a shorter common prefix first.
    struct ByteOrder
    {
        bool operator()(const NorvoStr& a, const NorvoStr& b) const;
    };
    // Equal keys keep the order read (insertion goes at the upper bound).
    typedef std::multimap<NorvoStr, AssetInfo, ByteOrder> Container;
    typedef std::pair<Container::const_iterator, Container::const_iterator> Range;

    static const char* const kAssetBundleRootPath;   // "archive:/"

    AssetBundle(MemLabelId label, ObjectCreationMode mode);
    ~AssetBundle() override;

    bool ShouldIgnoreInGarbageDependencyTracking() override { return true; }
    void ThreadedCleanup() {}

    // The entries of an asset name or path: the query is lower-cased and
    // '\' becomes '/'; a query without '/' first picks the first key, in key
    // order, whose file name (without extension unless the query has one)
    // equals it.
    Range GetPathRange(const std::string& path) const;
    Range GetAll() const { return Range(m_Container.begin(), m_Container.end()); }
    // Appends the run of every entry whose asset is instanceID.
    bool GetPreloadData(int instanceID, dynamic_array<int>& out) const;
    // Appends the instance IDs of the info's run; a run not wholly inside
    // the table appends nothing.
    void AppendPreloadRun(const AssetInfo& info, dynamic_array<int>& out) const;
    void DebugPrintContents() const;

    std::uint32_t m_RuntimeCompatibility;
    AssetInfo m_MainAsset;
    dynamic_array<PPtr<Object> > m_PreloadTable;
    Container m_Container;
    // Not stored: the archive the bundle was opened from (one reference held)
    // and a folder written for this bundle alone.
    ArchiveStorageReader* m_ArchiveStorage;
    std::string m_TemporaryFolder;
    ConstantString m_AssetBundleName;
    std::vector<ConstantString> m_Dependencies;
    bool m_IsStreamedSceneAssetBundle;

private:
    template<class TransferFunction>
    void TransferVersion1(TransferFunction& transfer);
};

void RegisterClass_AssetBundle();
