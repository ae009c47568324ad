#pragma once
// Recorded pass set-ups of one material pass, keyed by the combined keyword
// set: four entries in most-recently-used order kept in four bytes, so lookup
// and eviction move bytes, never entries. A recorded list calls the device
// that recorded it, so the entries hold only under the device generation
// they were recorded in; releasing one never reaches its device.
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
        // The device generation every entry was recorded under.
        uint32_t deviceGeneration = 0;

        CachedShaderPass() { ResetMRUIndices(); }

        // Entries of another device generation go before a lookup: their
        // device may be gone, or no longer the one drawn with.
        void KeepOnlyGeneration(uint32_t generation)
        {
            if (generation == deviceGeneration)
                return;
            ReleaseAll();
            deviceGeneration = generation;
        }

        CachedShaderEntry* FindEntry(const ShaderKeywordSet& keywords);
        // The least recent entry takes entry's contents (its reference passes
        // to the cache) and becomes the most recent.
        void InsertEntry(CachedShaderEntry& entry);
        void ReleaseAll();
        void ResetMRUIndices();
        int CountInUse() const;
    };
}
