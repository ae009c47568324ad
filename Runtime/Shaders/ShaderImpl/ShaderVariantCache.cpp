/*
 * Remembers which sub-program was chosen for a keyword set, in an open-addressing hash table. Free
 * buckets carry a reserved key with all 64 keywords enabled. Insertion keeps the table at most
 * half full, which guarantees that a probe ends. Sub-programs are plain pointers that the cache
 * does not own.
 */
#include "Runtime/Shaders/ShaderImpl/ShaderVariantCache.h"

#include "Runtime/Allocator/MemoryLabels.h"

namespace Prismal
{
    uint32_t HashShaderKeywordSet(const ShaderKeywordSet& keywords)
    {
        const uint64_t k = (uint64_t)keywords.GetWord(0) + ((uint64_t)keywords.GetWord(1) << 32);
        const uint64_t h64 = k + (k << 12) + 0x7ed55d16ull;
        uint32_t h = (uint32_t)(h64 >> 19) ^ (uint32_t)h64 ^ 0xc761c23cu;
        h = h + (h << 5) + 0x165667b1u;
        return h;
    }

    namespace
    {
        ShaderKeywordSet MakeEmptyKey()
        {
            ShaderKeywordSet key;
            for (int i = 0; i < 64; ++i)
                key.Enable(i);
            return key;
        }
    }

    ShaderKeywordSet ShaderVariantCache::EmptyKey()
    {
        // Every look-up compares against it: built once.
        static const ShaderKeywordSet kEmpty = MakeEmptyKey();
        return kEmpty;
    }

    ShaderVariantCache::ShaderVariantCache() : m_Buckets(kMemShader)
    {
        Reset();
    }

    void ShaderVariantCache::Reset()
    {
        const Bucket empty = {EmptyKey(), nullptr};
        m_Buckets.clear();
        m_Buckets.resize_initialized(kInitialBucketCount, empty);
        m_Count = 0;
    }

    // Returns the key's bucket or the free one where it belongs. The step grows by one each time,
    // which reaches every bucket if the count is a power of two: with 8 buckets, starting at 6, it
    // visits 6, 7, 1, 4.
    size_t ShaderVariantCache::FindSlot(const ShaderKeywordSet& key) const
    {
        const size_t mask = m_Buckets.size() - 1;
        const ShaderKeywordSet empty = EmptyKey();
        size_t bucket = HashShaderKeywordSet(key) & mask;
        for (size_t step = 1;; ++step)
        {
            const ShaderKeywordSet& stored = m_Buckets[bucket].key;
            if (stored == key || stored == empty)
                return bucket;
            bucket = (bucket + step) & mask;
        }
    }

    // On a miss, found keeps its old value.
    bool ShaderVariantCache::Find(const ShaderKeywordSet& wanted, SubProgram*& found) const
    {
        if (m_Count == 0)
            return false;
        const Bucket& bucket = m_Buckets[FindSlot(wanted)];
        if (bucket.key != wanted)
            return false;
        found = bucket.value;
        return true;
    }

    void ShaderVariantCache::Rehash(size_t bucketCount)
    {
        dynamic_array<Bucket> old(kMemShader);
        old.swap(m_Buckets);
        const Bucket empty = {EmptyKey(), nullptr};
        m_Buckets.resize_initialized(bucketCount, empty);
        const ShaderKeywordSet emptyKey = EmptyKey();
        // Buckets depend on the table size, so entries are placed anew; their number stays the
        // same.
        for (const Bucket& bucket : old)
            if (bucket.key != emptyKey)
                m_Buckets[FindSlot(bucket.key)] = bucket;
    }

    void ShaderVariantCache::Insert(const ShaderKeywordSet& wanted, SubProgram* choice)
    {
        if (wanted == EmptyKey())
            return; // the marker of free buckets can never be stored
        // Growing comes before the slot search because it moves the buckets. With 64 buckets and
        // 32 entries, 33 * 2 = 66 exceeds 64, so the table doubles to 128.
        if ((m_Count + 1) * 2 > m_Buckets.size())
            Rehash(m_Buckets.size() * 2);
        Bucket& bucket = m_Buckets[FindSlot(wanted)];
        if (bucket.key != wanted)
        {
            bucket.key = wanted;
            ++m_Count;
        }
        bucket.value = choice;
    }
}
