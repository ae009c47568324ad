/*
 * Finds, reorders and evicts recorded pass set-ups by moving order bytes, each a slot number plus
 * 128 once the slot is filled. Filled slots always come first, so a lookup can stop at the first
 * byte without that bit.
 */
#include "Runtime/Shaders/Material/MaterialPassCache.h"

#include "Runtime/GfxDevice/GfxDisplayList.h"

namespace Norvo
{
    void CachedShaderEntry::Release()
    {
        if (displayList != nullptr)
            displayList->Release();
        displayList = nullptr;
        channels = nullptr;
    }

    void CachedShaderPass::ResetMRUIndices()
    {
        // Gives 3, 2, 1, 0, so slots fill from 0 upward, as insertion takes the last byte.
        for (int position = 0; position < kEntryCount; ++position)
            mruIndices[position] = uint8_t(kEntryCount - 1 - position);
    }

    int CachedShaderPass::CountInUse() const
    {
        int count = 0;
        for (uint8_t byte : mruIndices)
            count += (byte & kInUse) != 0 ? 1 : 0;
        return count;
    }

    CachedShaderEntry* CachedShaderPass::FindEntry(const ShaderKeywordSet& keywords)
    {
        for (int position = 0; position < kEntryCount; ++position)
        {
            const uint8_t byte = mruIndices[position];
            if ((byte & kInUse) == 0)
                return nullptr;
            CachedShaderEntry& entry = entries[byte & kIndexMask];
            if (entry.keywords == keywords)
            {
                for (int i = position; i > 0; --i)
                    mruIndices[i] = mruIndices[i - 1];
                mruIndices[0] = byte;
                return &entry;
            }
        }
        return nullptr;
    }

    // The first insert takes slot 0 and leaves 128, 3, 2, 1; the second leaves 129, 128, 3, 2. A
    // fifth evicts slot 0 unless a lookup moved it forward.
    void CachedShaderPass::InsertEntry(CachedShaderEntry& entry)
    {
        const int victimIndex = mruIndices[kEntryCount - 1] & kIndexMask;
        CachedShaderEntry& victim = entries[victimIndex];
        victim.Release();
        victim = entry;
        for (int i = kEntryCount - 1; i > 0; --i)
            mruIndices[i] = mruIndices[i - 1];
        mruIndices[0] = uint8_t(victimIndex | kInUse);
    }

    void CachedShaderPass::ReleaseAll()
    {
        for (CachedShaderEntry& entry : entries)
            entry.Release();
        ResetMRUIndices();
    }
}
