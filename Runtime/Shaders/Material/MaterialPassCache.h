#pragma once
// Recorded pass set-ups of one material pass, keyed by the combined keyword
// set: four entries in most-recently-used order kept in four bytes, so lookup
// and eviction move bytes, never entries.
#include "Runtime/Shaders/ShaderKeywordSet.h"
#include <cstdint>

class ChannelAssigns;
class GfxDisplayList;

namespace Norvo
{
    struct CachedShaderEntry
    {
        GfxDisplayList* displayList = nullptr; // one reference held
        const ChannelAssigns* channels = nullptr;
        ShaderKeywordSet keywords;

        void Release();
    };

    struct CachedShaderPass
    {
        enum { kEntryCount = 4, kInUse = 128, kIndexMask = 127 };

        CachedShaderEntry entries[kEntryCount];
        uint8_t mruIndices[kEntryCount];

        CachedShaderPass() { ResetMRUIndices(); }

        CachedShaderEntry* FindEntry(const ShaderKeywordSet& keywords);
        // The least recent entry takes entry's contents (its reference passes
        // to the cache) and becomes the most recent.
        void InsertEntry(CachedShaderEntry& entry);
        void ReleaseAll();
        void ResetMRUIndices();
        int CountInUse() const;
    };
}
