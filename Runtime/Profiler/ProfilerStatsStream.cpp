/*
 * Turns a frame's statistics into stream words and back. The memory part comes first and varies in
 * length, because its class counts are sparse pairs closed by -1; the other records are copied as
 * fixed blocks of words. There are no tags between the parts, so reader and writer must keep the
 * same order and sizes. Failure sticks to the reader, which lets some reads go unchecked until a
 * later test.
 */
#include "Runtime/Profiler/ProfilerStats.h"
#include "Runtime/Profiler/ProfilerWordStream.h"

namespace
{
    template <typename Record>
    void WriteRecord(ProfilerWordStream& stream, const Record& record)
    {
        static_assert(sizeof(Record) % 4 == 0, "records are whole words");
        // The record's memory is the stream format: adding, removing or reordering a field changes
        // what is streamed.
        WriteIntArray(stream, reinterpret_cast<const int32_t*>(&record), int(sizeof(Record) / 4));
    }

    template <typename Record>
    bool ReadRecord(ProfilerStreamReader& reader, Record& record)
    {
        return reader.ReadIntArray(reinterpret_cast<int32_t*>(&record), int(sizeof(Record) / 4));
    }
}

void MemoryStats::Serialize(ProfilerWordStream& stream) const
{
    // The shift drops the part below one kibibyte: 1536 bytes travel as 1 and come back as 1024.
    for (uint32_t bytes : byteTotals)
        stream.push_back(int32_t(bytes >> 10));
    WriteIntArray(stream, reinterpret_cast<const int32_t*>(counts), kCountWords);
    // The table length goes first, then the non-zero entries. Counts {0, 5, 0, 2} become 4, 1, 5,
    // 3, 2, -1.
    stream.push_back(int32_t(classCount.size()));
    for (size_t i = 0; i < classCount.size(); ++i)
        if (classCount[i] != 0)
        {
            stream.push_back(int32_t(i));
            stream.push_back(classCount[i]);
        }
    stream.push_back(-1);
    WriteIntArray(stream, reinterpret_cast<const int32_t*>(memoryManagerCounters), kMemoryManagerWords);
}

bool MemoryStats::Deserialize(ProfilerStreamReader& reader)
{
    for (uint32_t& bytes : byteTotals)
        bytes = reader.ReadUnsigned() << 10;
    reader.ReadIntArray(reinterpret_cast<int32_t*>(counts), kCountWords);
    const uint32_t length = reader.ReadUnsigned();
    // Catches a failure of any read above, and bounds the length before it sizes the vector.
    if (reader.Failed() || length > kClassCountLimit)
    {
        reader.Fail();
        return false;
    }
    // In a new record, classes without a pair in the stream stay at 0.
    classCount.resize(length, 0);
    for (;;)
    {
        int32_t index = 0;
        if (!reader.ReadWord(index))
            return false;
        if (index == -1)
            break;
        int32_t count = 0;
        // The index is checked before it is used to address classCount; the -1 that ends the list
        // was handled above.
        if (index < 0 || uint32_t(index) >= length || !reader.ReadWord(count))
        {
            reader.Fail();
            return false;
        }
        classCount[size_t(index)] = count;
    }
    return reader.ReadIntArray(reinterpret_cast<int32_t*>(memoryManagerCounters), kMemoryManagerWords);
}

void AllProfilerStats::Serialize(ProfilerWordStream& stream) const
{
    memoryStats.Serialize(stream);
    WriteRecord(stream, drawStats);
    WriteRecord(stream, physicsStats);
    WriteRecord(stream, physics2DStats);
    WriteRecord(stream, networkOperationStats);
    WriteRecord(stream, networkMessageStats);
    WriteRecord(stream, debugStats);
    WriteRecord(stream, audioStats);
    // The reserved blocks are plain arrays, so Record is deduced as the whole int32_t[15] and all
    // 15 words are written.
    WriteRecord(stream, reservedBlock0);
    WriteRecord(stream, reservedBlock1);
}

bool AllProfilerStats::Deserialize(ProfilerStreamReader& reader)
{
    // Same order as Serialize. The first failure stops the chain, leaving earlier parts
    // overwritten and later ones untouched.
    return memoryStats.Deserialize(reader) && ReadRecord(reader, drawStats) && ReadRecord(reader, physicsStats) &&
           ReadRecord(reader, physics2DStats) && ReadRecord(reader, networkOperationStats) && ReadRecord(reader, networkMessageStats) &&
           ReadRecord(reader, debugStats) && ReadRecord(reader, audioStats) && ReadRecord(reader, reservedBlock0) &&
           ReadRecord(reader, reservedBlock1);
}
