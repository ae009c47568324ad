#pragma once
// Writes serialized files byte by byte from the format's tables, for tests
// and for the tool that makes the bundled sample game. It shares no code
// with the reader, so a reader that misreads a table is caught.
//
// Any format 0 to 16 can be written (1 and 16 only to see them refused), in
// either byte order (the header words are always big-endian), with or
// without type trees. Objects are raw bytes or a live object's streamed
// form; the knobs in Overrides replace computed header words, counts and
// object positions to make damaged files.
#include "Runtime/Serialize/FileIdentifier.h"
#include "Runtime/Serialize/SerializationMetaFlags.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Utilities/Hash128.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class Object;

class SerializedFileBuilder
{
public:
    struct TypeEntry
    {
        // A class ID, or a negative script type.
        std::int32_t typeID = 0;
        Hash128 scriptID;
        Hash128 typeHash;
        // Written when the file carries trees; a type without one gets a
        // bare root.
        std::optional<TypeTree> tree;
    };

    struct ObjectEntry
    {
        std::int64_t pathID = 0;
        std::int32_t typeID = 0;
        std::int16_t classID = 0;
        std::int16_t scriptTypeIndex = -1;
        std::uint8_t stripped = 0;
        // In the file's byte order.
        dynamic_array<std::uint8_t> data;
        // Knobs: the stored byte start (relative as the version stores it)
        // and byte size instead of the real ones.
        std::optional<std::uint32_t> byteStart;
        std::optional<std::uint32_t> byteSize;
    };

    struct ExternalEntry
    {
        FileIdentifier identifier;
        // The text before each entry from format 6 on, which readers skip.
        std::string leadingText;
    };

    // Values written instead of the computed ones.
    struct Overrides
    {
        std::optional<std::uint32_t> metadataSize;
        std::optional<std::uint32_t> fileSize;
        std::optional<std::uint32_t> dataOffset;
        std::optional<std::uint8_t> endianness;
        std::optional<std::int32_t> typeCount;
        std::optional<std::int32_t> objectCount;
        std::optional<std::int32_t> scriptTypeCount;
        std::optional<std::int32_t> externalCount;
    };

    // Where Build put things, as file offsets.
    struct Layout
    {
        // The metadata proper (after the endianness byte below format 9).
        std::uint32_t metadataBegin = 0;
        std::uint32_t metadataEnd = 0;
        std::uint32_t dataOffset = 0;
        std::uint32_t fileSize = 0;
        // One per object in table order: the entry's bytes (alignment
        // before it excluded) and where its data landed.
        std::vector<std::uint32_t> objectEntryBegin;
        std::vector<std::uint32_t> objectEntryEnd;
        std::vector<std::uint32_t> objectDataBegin;
    };

    int formatVersion = 15;
    bool bigEndian = false;
    bool typeTrees = false;
    std::string engineVersion = "5.3.1v1";
    std::int32_t targetPlatform = 2;
    std::string trailingText;
    Overrides overrides;

    // Types and objects may be added in any order; objects are stored
    // sorted by path ID. A returned entry is valid until the next add.
    TypeEntry& AddType(std::int32_t typeID);
    // An existing entry of typeID, or null.
    TypeEntry* FindType(std::int32_t typeID);
    ObjectEntry& AddObject(std::int64_t pathID, std::int16_t classID, const std::uint8_t* data, size_t size);
    // The object's streamed form, written with flags plus file references,
    // byte-swapped by its type tree for a big-endian file. With trees on,
    // the class's type gets the object's tree unless it already has one.
    ObjectEntry& AddObject(std::int64_t pathID, Object& object,
                           TransferInstructionFlags flags = kNoTransferInstructionFlags);
    void AddScriptType(std::int32_t fileIndex, std::int64_t localID);
    size_t GetScriptTypeCount() const { return m_ScriptTypes.size(); }
    void AddExternal(const std::string& pathName, const NorvoGUID& guid = NorvoGUID(), std::int32_t type = 0,
                     const std::string& leadingText = std::string());

    // In the order added; entries may be changed before Build.
    std::vector<TypeEntry>& GetTypes() { return m_Types; }
    const std::vector<TypeEntry>& GetTypes() const { return m_Types; }
    std::vector<ObjectEntry>& GetObjects() { return m_Objects; }
    const std::vector<ObjectEntry>& GetObjects() const { return m_Objects; }
    const std::vector<ExternalEntry>& GetExternals() const { return m_Externals; }

    // A path ID that two objects share, if any: such a file is never built.
    std::optional<std::int64_t> FindRepeatedPathID() const;
    // Empty (and the layout untouched) when a path ID repeats.
    dynamic_array<std::uint8_t> Build(Layout* layout = nullptr) const;
    // False, with a message naming it, when a path ID repeats; false when
    // the file cannot be written.
    bool WriteToFile(const std::string& path, Layout* layout = nullptr) const;

private:
    struct ScriptTypeEntry
    {
        std::int32_t fileIndex;
        std::int64_t localID;
    };

    std::vector<TypeEntry> m_Types;
    std::vector<ObjectEntry> m_Objects;
    std::vector<ScriptTypeEntry> m_ScriptTypes;
    std::vector<ExternalEntry> m_Externals;
};

// Reverses, in place, the byte order of every value of one streamed object
// whose layout is root; false when the bytes run out before the layout does.
bool SwapStreamedBytesByTypeTree(const TypeTreeIterator& root, std::uint8_t* data, size_t size);
