#pragma once
// Lookup index over the common-string buffer: 19 buckets of (hash, pointer)
// pairs. Built once at start-up and read-only afterwards, so any thread may
// search it without a lock.
#include "Runtime/Containers/CommonString.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <cstdint>

class CommonStringTable
{
public:
    enum { kBucketCount = 19 };

    CommonStringTable();

    // The buffer's copy of text, or null. A null text gives null; a pointer
    // that already lies in the buffer is returned unchanged.
    const char* FindCommonString(const char* text) const;

    size_t GetBucketSize(int bucket) const { return m_Buckets[bucket].size(); }
    size_t GetBucketCapacity(int bucket) const { return m_Buckets[bucket].capacity(); }

    // ELF hash with every byte taken as a signed 8-bit value.
    static std::uint32_t Hash(const char* text);
    static int BucketOf(std::uint32_t hash) { return int(hash % kBucketCount); }

    static void StaticInitialize(void* userData);
    static void StaticCleanup(void* userData);

private:
    struct Entry
    {
        std::uint32_t hash;
        const char* text;
    };

    dynamic_array<Entry> m_Buckets[kBucketCount];
};

// Null before runtime start-up and after cleanup.
extern CommonStringTable* gCommonStringTable;
// Only valid between start-up and cleanup.
inline CommonStringTable& GetCommonStringTable() { return *gCommonStringTable; }
