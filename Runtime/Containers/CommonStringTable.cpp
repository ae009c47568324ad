#include "Runtime/Containers/CommonStringTable.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include <cstring>

CommonStringTable* gCommonStringTable = nullptr;

namespace
{
    RegisterRuntimeInitializeAndCleanup sCommonStringTableRegistration(CommonStringTable::StaticInitialize,
                                                                       CommonStringTable::StaticCleanup, 0);

    template<typename Visit>
    void ForEachBufferString(Visit visit)
    {
        for (const char* text = Norvo::CommonString::BufferBegin; text < Norvo::CommonString::BufferEnd;
             text += strlen(text) + 1)
            visit(text);
    }
}

CommonStringTable::CommonStringTable()
{
    // Counted first, so each bucket is allocated once at its exact size.
    size_t counts[kBucketCount] = {};
    ForEachBufferString([&](const char* text) { ++counts[BucketOf(Hash(text))]; });
    for (int bucket = 0; bucket < kBucketCount; ++bucket)
    {
        m_Buckets[bucket].set_memory_label(SetCurrentMemoryOwner(kMemString));
        m_Buckets[bucket].reserve(counts[bucket]);
    }
    ForEachBufferString([&](const char* text) {
        const std::uint32_t hash = Hash(text);
        m_Buckets[BucketOf(hash)].push_back(Entry{hash, text});
    });
}

std::uint32_t CommonStringTable::Hash(const char* text)
{
    std::uint32_t hash = 0;
    for (; *text != '\0'; ++text)
    {
        // Sign-extended: bytes above 0x7F hash as negative values.
        hash = (hash << 4) + std::uint32_t(std::int32_t(std::int8_t(*text)));
        const std::uint32_t high = hash & 0xF0000000u;
        hash ^= high >> 24;
        hash ^= high;
    }
    return hash;
}

const char* CommonStringTable::FindCommonString(const char* text) const
{
    if (text == nullptr)
        return nullptr;
    if (Norvo::CommonString::IsInBuffer(text))
        return text;
    const std::uint32_t hash = Hash(text);
    for (const Entry& entry : m_Buckets[BucketOf(hash)])
        if (entry.hash == hash && strcmp(entry.text, text) == 0)
            return entry.text;
    return nullptr;
}

void CommonStringTable::StaticInitialize(void*)
{
    if (gCommonStringTable == nullptr)
        gCommonStringTable = NORVO_NEW_AS_ROOT(CommonStringTable, kMemString, "SharedStrings", "");
}

void CommonStringTable::StaticCleanup(void*)
{
    NORVO_DELETE(gCommonStringTable, kMemString);
}
