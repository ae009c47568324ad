/*
 * Maps asset paths to assets and to runs of a shared preload table, and reads and writes that
 * mapping. Loading fills the container and the table together, and each entry names its run by a
 * start index and a length. Path lookups normalise the query and return a range of entries.
 * Preload lookups go the other way, from an instance ID through matching entries to the IDs in
 * their runs.
 */
#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Serialize/ConstantStringSerialization.h"
#include "Runtime/Utilities/LogAssert.h"
#include <algorithm>
#include <cstring>

const char* const AssetBundle::kAssetBundleRootPath = "archive:/";

namespace
{
    const int kBundleHideFlags = 61;

    // Folds only ASCII letters, so the result does not depend on the locale and the bytes of
    // multi-byte characters pass through unchanged.
    std::string LowerCaseWithForwardSlashes(const std::string& path)
    {
        std::string copy(path);
        for (char& c : copy)
        {
            if (c >= 'A' && c <= 'Z')
                c = char(c - 'A' + 'a');
            else if (c == '\\')
                c = '/';
        }
        return copy;
    }

    // The key's file name, without its extension unless keepExtension.
    std::string FileNameOfKey(const NorvoStr& key, bool keepExtension)
    {
        const std::string text(key.c_str(), key.size());
        const size_t slash = text.rfind('/');
        const size_t nameBegin = slash == std::string::npos ? 0 : slash + 1;
        size_t nameEnd = text.size();
        if (!keepExtension)
        {
            // The dot must lie within the name: for "a.b/c" the name begins at 4 and the dot is at
            // 1, so "c" stays whole. Only the last extension goes, so "x/b.tar.gz" gives "b.tar".
            const size_t dot = text.rfind('.');
            if (dot != std::string::npos && dot >= nameBegin)
                nameEnd = dot;
        }
        return text.substr(nameBegin, nameEnd - nameBegin);
    }

    bool HasNonEmptyExtension(const std::string& path)
    {
        const size_t dot = path.rfind('.');
        return dot != std::string::npos && dot + 1 < path.size();
    }
}

bool AssetBundle::ByteOrder::operator()(const NorvoStr& a, const NorvoStr& b) const
{
    // Compares the shared prefix as unsigned bytes, then puts the shorter string first, so "ab"
    // sorts before "ab/c".
    const size_t common = std::min(a.size(), b.size());
    const int order = std::memcmp(a.data(), b.data(), common);
    return order != 0 ? order < 0 : a.size() < b.size();
}

AssetBundle::AssetBundle(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode),
      m_RuntimeCompatibility(1),
      m_PreloadTable(kMemDynamicArray),
      m_ArchiveStorage(nullptr),
      m_IsStreamedSceneAssetBundle(false)
{
    SetHideFlags(kBundleHideFlags);
}

AssetBundle::~AssetBundle()
{
}

void AssetBundle::RegisterClass()
{
    // The base class has to be registered before this one, and the check keeps it from being
    // registered twice.
    if (!Object::ClassIDToRTTI(NamedObject::kClassID))
        NamedObject::RegisterClass();
    RegisterObjectClass<AssetBundle>(kClassConcrete);
}

NORVO_DEFINE_CLASS_REGISTRATION(AssetBundle)

template<class TransferFunction>
void AssetBundle::AssetInfo::Transfer(TransferFunction& transfer)
{
    TRANSFER(preloadIndex);
    TRANSFER(preloadSize);
    TRANSFER(asset);
}

template<class TransferFunction>
void AssetBundle::TransferVersion1(TransferFunction& transfer)
{
    // Paths mapped straight to assets, with no preload runs.
    std::multimap<NorvoStr, PPtr<Object>, ByteOrder> container;
    transfer.Transfer(container, "m_Container");
    if (transfer.DidReadLastProperty())
    {
        m_Container.clear();
        for (const auto& entry : container)
        {
            AssetInfo info;
            info.asset = entry.second;
            m_Container.insert(Container::value_type(entry.first, info));
        }
    }
    PPtr<Object> mainAsset;
    transfer.Transfer(mainAsset, "m_MainAsset");
    if (transfer.DidReadLastProperty())
    {
        // Resetting the whole struct stops an earlier preload run from staying attached to the new
        // main asset.
        m_MainAsset = AssetInfo();
        m_MainAsset.asset = mainAsset;
    }
}

template<class TransferFunction>
void AssetBundle::Transfer(TransferFunction& transfer)
{
    // Data without the field reads as incompatible.
    if (transfer.IsReading())
        m_RuntimeCompatibility = 0;
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    if (transfer.IsVersionSmallerOrEqual(1))
    {
        // This path returns before m_RuntimeCompatibility is read, so a bundle loaded from version
        // 1 data keeps the 0 set above, not the constructor's 1.
        TransferVersion1(transfer);
        return;
    }
    TRANSFER(m_PreloadTable);
    if (transfer.IsReading())
    {
        // Read as a whole; a stored container replaces the current one.
        Container container;
        transfer.Transfer(container, "m_Container");
        if (transfer.DidReadLastProperty())
            m_Container.swap(container);
    }
    else
    {
        TRANSFER(m_Container);
    }
    TRANSFER(m_MainAsset);
    TRANSFER(m_RuntimeCompatibility);
    TransferConstantString(m_AssetBundleName, "m_AssetBundleName", kNoTransferFlags, kMemString, transfer);

    TransferConstantStrings(m_Dependencies, "m_Dependencies", kMemString, transfer);
    TRANSFER(m_IsStreamedSceneAssetBundle);
    transfer.Align();
}

IMPLEMENT_OBJECT_SERIALIZE(AssetBundle)

AssetBundle::Range AssetBundle::GetPathRange(const std::string& path) const
{
    // Only the query is folded, so a stored key containing capitals or backslashes is not matched.
    std::string query = LowerCaseWithForwardSlashes(path);
    if (query.find('/') == std::string::npos)
    {
        // A bare name may omit the extension: "boss" finds "assets/boss.prefab", while
        // "boss.prefab" must match the full file name.
        const bool withExtension = HasNonEmptyExtension(query);
        for (const auto& entry : m_Container)
        {
            if (FileNameOfKey(entry.first, withExtension) == query)
            {
                // Switches to the stored key so the search below works on a full path. The first
                // match in byte order wins: with "a/boss.prefab" and "b/boss.prefab", only entries
                // under the former are returned.
                query.assign(entry.first.c_str(), entry.first.size());
                break;
            }
        }
    }
    // The iterators point into m_Container, so they must not be used after a read replaces its
    // contents.
    return m_Container.equal_range(NorvoStr(query.c_str(), query.size()));
}

void AssetBundle::AppendPreloadRun(const AssetInfo& info, dynamic_array<int>& out) const
{
    // The run comes from the file: one not wholly inside the table is empty.
    const std::int64_t first = info.preloadIndex;
    // Widening before the addition keeps a large index plus size from wrapping past the bounds
    // check. With a table of 10, index 8 and size 2 append entries 8 and 9, while size 3 appends
    // nothing.
    const std::int64_t count = info.preloadSize;
    if (count <= 0 || first < 0 || first + count > std::int64_t(m_PreloadTable.size()))
        return;
    for (std::int64_t i = first; i < first + count; ++i)
        out.push_back(m_PreloadTable[size_t(i)].GetInstanceID());
}

// Scans the whole container because it is keyed by path. An asset listed under several paths
// contributes each run, repeats included, after whatever out already holds. The result is true for
// a listed asset even when its run is empty.
bool AssetBundle::GetPreloadData(int instanceID, dynamic_array<int>& out) const
{
    bool found = false;
    for (const auto& entry : m_Container)
    {
        if (entry.second.asset.GetInstanceID() != instanceID)
            continue;
        AppendPreloadRun(entry.second, out);
        found = true;
    }
    return found;
}

void AssetBundle::DebugPrintContents() const
{
    for (const auto& entry : m_Container)
        printf_console("- %s\n", entry.first.c_str());
}
