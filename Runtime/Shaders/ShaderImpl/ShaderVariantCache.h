#pragma once
// Requested keyword set -> chosen sub-program (null when nothing fits), an
// open-addressing table with triangular probing. Keys are whole 128-bit sets;
// only the first 64 bits feed the hash.
#include "Runtime/Shaders/ShaderKeywordSet.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <cstdint>

namespace Prismal
{
    class SubProgram;

    uint32_t HashShaderKeywordSet(const ShaderKeywordSet& keywords);

    class ShaderVariantCache
    {
    public:
        enum { kInitialBucketCount = 32 };

        ShaderVariantCache();

        // True when the set is cached; `found` then holds its choice (maybe null).
        bool Find(const ShaderKeywordSet& wanted, SubProgram*& found) const;
        // Inserts or replaces, doubling first when the table would pass half full.
        void Insert(const ShaderKeywordSet& wanted, SubProgram* choice);
        void Reset();
        bool IsEmpty() const { return m_Count == 0; }
        size_t GetCount() const { return m_Count; }
        size_t GetBucketCount() const { return m_Buckets.size(); }

        // Keywords 0..63 present, 64..127 absent: never a real request.
        static ShaderKeywordSet EmptyKey();

    private:
        struct Bucket
        {
            ShaderKeywordSet key;
            SubProgram* value;
        };
        size_t FindSlot(const ShaderKeywordSet& key) const;
        void Rehash(size_t bucketCount);

        dynamic_array<Bucket> m_Buckets;
        size_t m_Count = 0;
    };
}
