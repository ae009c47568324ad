#pragma once
// The distinct property names a whole shader reads, kept sorted.
#include "Runtime/Utilities/dynamic_array.h"
#include <algorithm>
#include <cstdint>

struct PropertyNamesSet
{
    dynamic_array<int32_t> names;

    // Built-in names (tagged indices) are never kept: their values come from
    // the device, not from a sheet.
    void Insert(int32_t name)
    {
        if (name != -1 && (uint32_t)name > 0x3FFFFFFFu)
            return;
        int32_t* position = std::lower_bound(names.begin(), names.end(), name);
        if (position != names.end() && *position == name)
            return;
        names.insert(position, name);
    }
    bool Contains(int32_t name) const { return std::binary_search(names.begin(), names.end(), name); }
};
