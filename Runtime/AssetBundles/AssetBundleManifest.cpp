#include "Runtime/AssetBundles/AssetBundleManifest.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Serialize/Hash128Serialization.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include <algorithm>
#include <set>

namespace
{
    const int kManifestHideFlags = 61;

    void SortNames(std::vector<std::string>& names)
    {
        std::sort(names.begin(), names.end());
    }
}

AssetBundleManifest::AssetBundleManifest(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode)
{
    SetHideFlags(kManifestHideFlags);
}

AssetBundleManifest::~AssetBundleManifest()
{
}

void AssetBundleManifest::RegisterClass()
{
    if (!Object::ClassIDToRTTI(NamedObject::kClassID))
        NamedObject::RegisterClass();
    RegisterObjectClass<AssetBundleManifest>(kClassConcrete);
}

NORVO_DEFINE_CLASS_REGISTRATION(AssetBundleManifest)

template<class TransferFunction>
void AssetBundleManifest::AssetBundleInfo::Transfer(TransferFunction& transfer)
{
    TRANSFER(AssetBundleHash);
    TRANSFER(AssetBundleDependencies);
}

template<class TransferFunction>
void AssetBundleManifest::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(AssetBundleNames);
    TRANSFER(AssetBundlesWithVariant);
    TRANSFER(AssetBundleInfos);
}

IMPLEMENT_OBJECT_SERIALIZE(AssetBundleManifest)

std::string AssetBundleManifest::NameOf(int index) const
{
    vector_map<int, NorvoStr>::const_iterator found = AssetBundleNames.find(index);
    return found != AssetBundleNames.end() ? std::string(found->second.c_str(), found->second.size()) : std::string();
}

const AssetBundleManifest::AssetBundleInfo* AssetBundleManifest::InfoOf(int index) const
{
    vector_map<int, AssetBundleInfo>::const_iterator found = AssetBundleInfos.find(index);
    return found != AssetBundleInfos.end() ? &found->second : nullptr;
}

int AssetBundleManifest::GetAssetBundleIndex(const std::string& name) const
{
    std::string key(name);
    for (char& c : key)
        c = c == '\\' ? '/' : ToLower(c);
    for (const auto& entry : AssetBundleNames)
    {
        if (std::strcmp(entry.second.c_str(), key.c_str()) == 0)
            return entry.first;
    }
    return -1;
}

Hash128 AssetBundleManifest::GetAssetBundleHash(const std::string& name) const
{
    const int index = GetAssetBundleIndex(name);
    if (index == -1)
    {
        WarningString(Format("AssetBundle with name \"%s\" doesn't exist in the AssetBundleManifest.", name.c_str()));
        return Hash128();
    }
    const AssetBundleInfo* info = InfoOf(index);
    return info != nullptr ? info->AssetBundleHash : Hash128();
}

void AssetBundleManifest::GetAllAssetBundles(std::vector<std::string>& out) const
{
    out.clear();
    for (const auto& entry : AssetBundleNames)
        out.push_back(std::string(entry.second.c_str(), entry.second.size()));
    SortNames(out);
}

void AssetBundleManifest::GetAllAssetBundlesWithVariant(std::vector<std::string>& out) const
{
    out.clear();
    for (int index : AssetBundlesWithVariant)
        out.push_back(NameOf(index));
    SortNames(out);
}

void AssetBundleManifest::CollectDirectDependencies(const std::string& name, std::vector<std::string>& out) const
{
    out.clear();
    const int index = GetAssetBundleIndex(name);
    const AssetBundleInfo* info = index == -1 ? nullptr : InfoOf(index);
    if (info == nullptr)
        return;
    for (int dependency : info->AssetBundleDependencies)
        out.push_back(NameOf(dependency));
    SortNames(out);
}

void AssetBundleManifest::CollectAllDependencies(const std::string& name, std::vector<std::string>& out) const
{
    out.clear();
    const int index = GetAssetBundleIndex(name);
    if (index == -1)
        return;
    // The chain of dependencies comes from the data: walked with a stack of
    // (info, next dependency) in the order a recursion would take.
    std::set<int> reached;
    std::vector<std::pair<const AssetBundleInfo*, size_t> > stack;
    if (const AssetBundleInfo* info = InfoOf(index))
        stack.push_back(std::make_pair(info, size_t(0)));
    while (!stack.empty())
    {
        std::pair<const AssetBundleInfo*, size_t>& top = stack.back();
        if (top.second == top.first->AssetBundleDependencies.size())
        {
            stack.pop_back();
            continue;
        }
        const int dependency = *(top.first->AssetBundleDependencies.begin() + top.second++);
        if (!reached.insert(dependency).second)
            continue;
        if (const AssetBundleInfo* info = InfoOf(dependency))
            stack.push_back(std::make_pair(info, size_t(0)));
    }
    for (int dependency : reached)
        out.push_back(NameOf(dependency));
    SortNames(out);
}
