#pragma once
// Where an object lives, in process-wide terms: the persistent manager's
// index of its file and its local ID (path ID) in that file.
#include <cstdint>

struct SerializedObjectIdentifier
{
    int32_t serializedFileIndex = -1;
    int64_t localFileID = 0;

    SerializedObjectIdentifier() = default;
    SerializedObjectIdentifier(int32_t fileIndex, int64_t localID) : serializedFileIndex(fileIndex), localFileID(localID) {}

    bool operator==(const SerializedObjectIdentifier& other) const
    {
        return serializedFileIndex == other.serializedFileIndex && localFileID == other.localFileID;
    }
    // By file first, so one file's objects form a contiguous range.
    bool operator<(const SerializedObjectIdentifier& other) const
    {
        if (serializedFileIndex != other.serializedFileIndex)
            return serializedFileIndex < other.serializedFileIndex;
        return localFileID < other.localFileID;
    }
};
