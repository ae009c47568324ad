#pragma once
// What the bundle suites share: bundles filled by hand, and the look-ups of
// their results as keys and IDs.
#include "Runtime/AssetBundles/AssetBundle.h"
#include <climits>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace bundletest
{
    inline void AddEntry(AssetBundle& bundle, const char* key, int asset, std::int32_t preloadIndex = 0, std::int32_t preloadSize = 0)
    {
        AssetBundle::AssetInfo info;
        info.preloadIndex = preloadIndex;
        info.preloadSize = preloadSize;
        info.asset = PPtr<Object>(asset);
        bundle.m_Container.insert(AssetBundle::Container::value_type(NorvoStr(key), info));
    }

    inline void SetPreloadTable(AssetBundle& bundle, std::initializer_list<int> instanceIDs)
    {
        bundle.m_PreloadTable.clear();
        for (int instanceID : instanceIDs)
            bundle.m_PreloadTable.push_back(PPtr<Object>(instanceID));
    }

    // Key and asset of every entry of the range, in order.
    inline std::vector<std::pair<std::string, int> > Entries(AssetBundle::Range range)
    {
        std::vector<std::pair<std::string, int> > out;
        for (AssetBundle::Container::const_iterator it = range.first; it != range.second; ++it)
            out.push_back(std::make_pair(std::string(it->first.c_str()), it->second.asset.GetInstanceID()));
        return out;
    }

    inline std::vector<int> ToVector(const dynamic_array<int>& ids)
    {
        return std::vector<int>(ids.begin(), ids.end());
    }
}
