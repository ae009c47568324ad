#pragma once
// Where an object lives as seen from a file that refers to it: the index of
// its file in the referring file's list of files (0: the referring file
// itself) and its local ID in that file. Local ID 0 is the null reference.
#include <cstdint>

struct LocalSerializedObjectIdentifier
{
    int32_t localSerializedFileIndex = 0;
    int64_t localIdentifierInFile = 0;

    bool operator==(const LocalSerializedObjectIdentifier& other) const
    {
        return localSerializedFileIndex == other.localSerializedFileIndex && localIdentifierInFile == other.localIdentifierInFile;
    }
};
