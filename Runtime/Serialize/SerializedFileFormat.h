#pragma once
// Facts of the serialized file format that more than the reader needs: the
// header size, the versions read, what each version carries, and the
// build targets accepted.
#include <cstdint>

enum
{
    // Four big-endian words, the endianness byte and three reserved bytes.
    kSerializedFileHeaderSize = 20,
    // Version 1 was never read; above the newest the file is too new.
    kOldestSerializedFileFormat = 0,
    kNewestSerializedFileFormat = 15,
    // From here on the metadata follows the header instead of ending the file.
    kMetadataAfterHeaderFormat = 9
};

// Results of opening a file.
enum
{
    kSerializedFileRead = 0,
    kSerializedFileTooNew = 1,
    kSerializedFileUnreadable = -1
};

// Kept even though our table entries differ in size from those the limit
// was derived from: files near it are refused the same way everywhere.
const std::int32_t kMaxSerializedObjectCount = 153391690;

// The engine version text files without type trees must carry.
inline constexpr const char kSerializedFileEngineVersion[] = "5.3.1v1";
// The part after the first line break of an asset bundle's version text.
inline constexpr const char kSerializedFileBundleFormat[] = "2";

inline bool HasScriptTypeIndex(int formatVersion)
{
    return formatVersion >= 11;
}
inline bool HasTypeTreeHashes(int formatVersion)
{
    return formatVersion >= 13;
}
inline bool CanHaveStrippedObject(int formatVersion)
{
    return formatVersion >= 15;
}
// Negative type IDs name script types; the rest are class IDs.
inline bool IsTypeIDScript(std::int32_t typeID)
{
    return typeID < 0;
}

// Targets a file may name (versions 8 and later); -2 is not among them.
bool IsSerializedFileBuildTargetSupported(std::int32_t platform);

