/*
 * Reads a serialized file: first its header and tables, then single objects on request.
 * InitializeRead sets up the cached file and the byte range, ReadHeader checks the header words,
 * and ReadMetadata fills the tables, after which script references and class IDs of old data are
 * adjusted. Lookups by path ID go through FindObject, which needs m_Objects in ascending order of
 * ID. ReadObject chooses between reading by name and streaming by comparing the stored type tree
 * with the running class's.
 */
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Allocator/AllocationRootScope.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ScriptingObjectSeam.h"
#include "Runtime/Serialize/BuildTarget.h"
#include "Runtime/Serialize/ObjectTransferUtility.h"
#include "Runtime/Serialize/SerializationCaching/FileCacherRead.h"
#include "Runtime/Serialize/SerializedFileFormat.h"
#include "Runtime/Serialize/SerializedFileMetadataReader.h"
#include "Runtime/Serialize/SwapEndianBytes.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeIO.h"
#include "Runtime/Serialize/TypeTreeQueries.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include <algorithm>
#include <limits>

namespace
{
    const ClassIDType kTerrainClassID = 218;
    const std::int64_t kBuiltinScriptLocalID = 12000;
    const int kAllHideFlags = 63;

    // The header words are big-endian whatever the byte order mark says. The bytes 00 00 01 02
    // give 258.
    std::uint32_t BigEndianWord(const std::uint8_t* bytes)
    {
        return std::uint32_t(bytes[0]) << 24 | std::uint32_t(bytes[1]) << 16 | std::uint32_t(bytes[2]) << 8 | std::uint32_t(bytes[3]);
    }

    // The fewest bytes one entry of each table can take, to refuse counts
    // the rest of the metadata cannot hold before anything is allocated.
    std::uint64_t MinimumTypeEntrySize(int version, bool hasTypeTrees)
    {
        const std::uint64_t binaryTree = 8 + sizeof(TypeTreeNode);
        // The 4 is the type ID and the hash is the one all these entries have. The second hash of
        // script types is left out, so the result stays a lower bound.
        if (version >= 13)
            return 4 + sizeof(Hash128) + (hasTypeTrees ? binaryTree : 0);
        if (version == 10 || version == 12)
            return 4 + binaryTree;
        // Two empty texts and the node's words.
        const std::uint64_t words = version == 3 ? 4 : version == 2 ? 7 : 6;
        // Version 2 gives 4 + 2 + 28 = 34 bytes, version 3 gives 22 and the others 30.
        return 4 + 2 + 4 * words;
    }

    std::uint64_t MinimumObjectEntrySize(int version)
    {
        // The 25 are 8 for the ID, 4 each for start, size and type ID, 2 each for class ID and
        // script index, and 1 for the stripped mark. Version 14 lacks the last byte, and older
        // ones have a 4-byte ID. Padding is not counted, as it can only make an entry longer.
        return version >= 15 ? 25 : version == 14 ? 24 : 20;
    }

    std::uint64_t MinimumScriptTypeEntrySize(int version)
    {
        // A 4-byte file index and a local ID of 8 bytes, or 4 before version 14.
        return version >= 14 ? 12 : 8;
    }

    std::uint64_t MinimumExternalEntrySize(int version)
    {
        // From version 6 an entry has two texts of at least one byte, a 16-byte GUID and a 4-byte
        // type: 22. Version 5 has one text less, and older versions have the path name alone.
        return version >= 6 ? 22 : version == 5 ? 21 : 1;
    }

    bool IsAcceptedEngineVersion(const std::string& version)
    {
        // With a line break, the part after the first one decides and the text before it is not
        // looked at. Without one, the whole string must equal the engine version.
        const size_t lineBreak = version.find('\n');
        if (lineBreak != std::string::npos)
            return version.compare(lineBreak + 1, std::string::npos, kSerializedFileBundleFormat) == 0;
        return version == kSerializedFileEngineVersion;
    }
}

SerializedFile::Type::~Type()
{
    // The entry owns its stored tree, and setting null frees it.
    SetOldType(nullptr);
}

SerializedFile::Type::Type(Type&& other) noexcept
    : m_ScriptID(other.m_ScriptID), m_TypeHash(other.m_TypeHash), m_OldType(other.m_OldType), m_EqualState(other.m_EqualState)
{
    // The tree belongs to this entry now; a pointer left in other would have it deleted twice.
    other.m_OldType = nullptr;
}

SerializedFile::Type& SerializedFile::Type::operator=(Type&& other) noexcept
{
    if (this != &other)
    {
        // Frees the tree held so far before taking over the new one. ReadMetadata relies on this
        // when a type ID occurs twice.
        SetOldType(other.m_OldType);
        other.m_OldType = nullptr;
        m_ScriptID = other.m_ScriptID;
        m_TypeHash = other.m_TypeHash;
        m_EqualState = other.m_EqualState;
    }
    return *this;
}

void SerializedFile::Type::SetOldType(TypeTree* tree)
{
    // Setting the tree that is already held must not delete it, or m_OldType would dangle.
    if (m_OldType != nullptr && m_OldType != tree)
        NORVO_DELETE(m_OldType, kMemTypeTree);
    m_OldType = tree;
}

void SerializedFile::Type::CompareAgainstNewType(const TypeTree* newTree)
{
    // A missing tree on either side counts as needing the safe read. Either way the state leaves
    // kNotCompared, so the comparison is not repeated.
    const bool compatible =
        m_OldType != nullptr && newTree != nullptr && IsStreamedBinaryCompatible(m_OldType->Root(), newTree->Root());
    m_EqualState = compatible ? kStreamedCompatible : kNeedsSafeRead;
}

// The count starts at 1: whoever creates the file holds the first reference and gives it up with
// Release.
SerializedFile::SerializedFile()
    : m_ReadOffset(0)
    , m_ReadEndOffset(0)
    , m_Objects(kMemSerialization)
    , m_SwapEndian(false)
    , m_IsMemoryStream(false)
    , m_IsCachedFileStream(false)
    , m_Options(kNoTransferInstructionFlags)
    , m_HasTypeTree(false)
    , m_TargetPlatform(kBuildNoTargetPlatform)
    , m_FormatVersion(0)
    , m_MemLabel(kMemBaseObject)
    , m_ScriptTypes(kMemSerialization)
    , m_Externals(kMemSerialization)
    , m_ReadFile(nullptr)
    , m_RefCount(1)
{
}

SerializedFile::~SerializedFile()
{
    NORVO_DELETE(m_ReadFile, kMemFile);
    m_ResourceImageGroup.Cleanup();
}

int SerializedFile::InitializeRead(const std::string& path, ResourceImageGroup& resourceImages,
                                   unsigned long cacheBlockSize, unsigned long cacheBlockCount,
                                   TransferInstructionFlags flags, std::uint32_t readOffset,
                                   std::uint32_t readEndOffset, std::shared_ptr<const AsyncReadSource> source)
{
    AllocationRootScope root(this);

    // Images from an earlier call are destroyed before their slots are overwritten.
    m_ResourceImageGroup.Cleanup();
    for (int i = 0; i < kResourceImageCount; ++i)
    {
        m_ResourceImageGroup.resourceImages[i] = resourceImages.resourceImages[i];
        // Ownership moves to this file, and the cleared slot keeps the caller's Cleanup from
        // destroying the same image. This comes before the checks below, so the images are taken
        // over even when the call fails.
        resourceImages.resourceImages[i] = nullptr;
    }

    // Blocks are addressed in whole words.
    if (cacheBlockSize == 0 || cacheBlockSize % 4 != 0)
        return kSerializedFileUnreadable;
    NORVO_DELETE(m_ReadFile, kMemFile);
    m_ReadFile = NORVO_NEW(FileCacherRead, kMemFile)(path, cacheBlockSize, cacheBlockCount, std::move(source));

    // An end beyond the file would let its header words ask for bytes that
    // are not there.
    const std::uint64_t fileLength = std::min<std::uint64_t>(m_ReadFile->GetFileLength(), 0xFFFFFFFFu);
    m_ReadOffset = readOffset;
    // A caller may pass the largest 32-bit value for a range that runs to the end: for a file of
    // 5000 bytes it becomes 5000.
    m_ReadEndOffset = std::uint32_t(std::min<std::uint64_t>(readEndOffset, fileLength));
    return FinalizeInit(flags);
}

int SerializedFile::FinalizeInit(TransferInstructionFlags flags)
{
    m_Options = flags | kInstrReadingSerializedFile;
    // A starting value; ReadHeader replaces it with the file's own byte order mark.
    m_SwapEndian = (flags & kInstrSwapBytes) != 0;
    if (m_ReadFile == nullptr)
        return kSerializedFileUnreadable;
    return ReadHeader();
}

void SerializedFile::ClearTables()
{
    // ReadMetadata fills this map by key, so entries of an earlier read would otherwise survive
    // among the new ones.
    m_Types.clear();
    m_Objects.clear();
    m_ScriptTypes.clear();
    m_HasTypeTree = false;
    m_TargetPlatform = kBuildNoTargetPlatform;
    m_FormatVersion = 0;
    m_EngineVersion.clear();
}

// Keeps the reason as text and returns the failure code, so that a check can end ReadHeader in one
// statement. Offsets are positions in the opened file, with m_ReadOffset included.
int SerializedFile::Damaged(std::uint64_t offset, const std::string& why)
{
    m_ReadProblem = "is damaged at offset " + std::to_string(offset) + ": " + why;
    return kSerializedFileUnreadable;
}

int SerializedFile::ReadHeader()
{
    ClearTables();
    m_ReadProblem.clear();
    // Copied to 64 bits so that the sums below cannot wrap: in 32 bits, 16 + 0xFFFFFFF8 would
    // become 8 and pass the test against end.
    const std::uint64_t readOffset = m_ReadOffset;
    const std::uint64_t end = m_ReadEndOffset;
    if (readOffset >= end)
        return Damaged(readOffset, "it is empty");
    if (readOffset + kSerializedFileHeaderSize > end)
        return Damaged(end, "it ends inside its " + std::to_string(int(kSerializedFileHeaderSize)) + "-byte header");

    std::uint8_t header[kSerializedFileHeaderSize];
    ReadFileCache(*m_ReadFile, header, (unsigned long)readOffset, kSerializedFileHeaderSize);
    // Bytes that could not be read are zeros, whose words say nothing of
    // the file.
    if (m_ReadFile->HasFailedRead())
        return Damaged(readOffset, "its bytes cannot be read there");
    const std::uint32_t metadataSize = BigEndianWord(header);
    const std::uint32_t fileSize = BigEndianWord(header + 4);
    const std::uint32_t version = BigEndianWord(header + 8);
    std::uint32_t dataOffset = BigEndianWord(header + 12);

    if (metadataSize == 0xFFFFFFFFu)
        return Damaged(readOffset, "its header gives no metadata size");
    if (version == 1)
        return Damaged(readOffset + 8, "its header gives the format version 1, which no file has");
    if (version > kNewestSerializedFileFormat)
    {
        // A random file mostly lands here; the line says which word decided.
        m_ReadProblem = "is too new or damaged at offset " + std::to_string(readOffset + 8) +
                        ": its header gives the format version " + std::to_string(version) +
                        ", and this player reads versions up to " + std::to_string(int(kNewestSerializedFileFormat));
        return kSerializedFileTooNew;
    }
    if (readOffset + fileSize > end)
        return Damaged(end, "it ends there, but its header gives it " + std::to_string(fileSize) + " bytes");

    std::uint64_t metadataStart, metadataProperSize, dataEnd;
    std::uint8_t endianness;
    if (version < kMetadataAfterHeaderFormat)
    {
        if (metadataSize == 0 || metadataSize > fileSize)
            return Damaged(readOffset, "its header gives " + std::to_string(metadataSize) +
                                           " bytes of metadata in a file of " + std::to_string(fileSize));
        // The metadata is the last block here. With a file size of 1000 and a metadata size of 200
        // it starts at 800: the byte at 800 is the byte order mark, the tables take the 199 bytes
        // from 801 on, and object data must end by 800.
        const std::uint64_t blockStart = fileSize - metadataSize;
        ReadFileCache(*m_ReadFile, &endianness, (unsigned long)(readOffset + blockStart), 1);
        metadataStart = blockStart + 1;
        // Cannot wrap, as a metadata size of 0 was refused above.
        metadataProperSize = metadataSize - 1;
        // In this layout object positions count from the start of the file, so the fourth header
        // word is dropped.
        dataOffset = 0;
        dataEnd = blockStart;
    }
    else
    {
        // The metadata must lie inside the file: a short file may not
        // demand gigabytes of metadata.
        if (dataOffset > fileSize || std::uint64_t(kSerializedFileHeaderSize) + metadataSize > fileSize)
            return Damaged(readOffset, "its header places " + std::to_string(metadataSize) +
                                           " bytes of metadata and the data at " + std::to_string(dataOffset) +
                                           " in a file of " + std::to_string(fileSize));
        // The byte right after the four header words; in this layout the mark is part of the
        // header.
        endianness = header[16];
        metadataStart = kSerializedFileHeaderSize;
        metadataProperSize = metadataSize;
        dataEnd = fileSize;
    }
    if (endianness > 1)
        return Damaged(version < kMetadataAfterHeaderFormat ? readOffset + fileSize - metadataSize : readOffset + 16,
                       "its byte order mark is " + std::to_string(int(endianness)) + ", not 0 or 1");
    // Governs the metadata as well as the object data read later, so it must be set before the
    // metadata reader is made.
    m_SwapEndian = endianness == 1;
    m_FormatVersion = int(version);

    // The metadata is read in one piece and parsed from this buffer, which lives until ReadHeader
    // returns.
    dynamic_array<std::uint8_t> metadata(kMemSerialization);
    metadata.resize_uninitialized(size_t(metadataProperSize));
    if (metadataProperSize > 0)
        ReadFileCache(*m_ReadFile, metadata.data(), (unsigned long)(readOffset + metadataStart), (unsigned long)metadataProperSize);
    SerializedFileMetadataReader in(metadata.data(), metadata.data() + metadata.size(), m_SwapEndian);
    // On failure the cursor stands where parsing stopped, and its distance from the buffer's start
    // gives the offset to report.
    if (!ReadMetadata(in, dataOffset, std::uint32_t(dataEnd)))
        return Damaged(readOffset + metadataStart + std::uint64_t(in.Cursor() - metadata.data()),
                       "its metadata (its types, objects and references) do not read");

    // Old formats take the script index from the object's own bytes. This must run before the
    // class IDs are patched, since that step looks at scriptTypeIndex.
    if (version <= 10 && !ExtractLegacyScriptReferences())
        return Damaged(readOffset + metadataStart, "its script references do not read");
    PatchRemapDeprecatedClasses();
    return kSerializedFileRead;
}

// Parses the tables in their stored order, with the version deciding which fields exist and how
// wide they are. A false return may leave tables partly filled; the next ReadHeader clears or
// resizes them.
bool SerializedFile::ReadMetadata(SerializedFileMetadataReader& in, std::uint32_t dataOffset, std::uint32_t dataEnd)
{
    const int version = m_FormatVersion;

    if (version >= 7 && !in.ReadText(m_EngineVersion))
        return false;

    if (version >= 8)
    {
        std::int32_t platform;
        if (!in.Read(platform))
            return false;
        if (!IsSerializedFileBuildTargetSupported(platform))
        {
            ErrorString(Format("The file can not be loaded because it was created for another build target that is not "
                               "compatible with this platform.\nPlease make sure to build AssetBundles using the build "
                               "target platform that it is used by.\nFile's Build target is: %d\n",
                               platform));
            return false;
        }
        m_TargetPlatform = platform;
    }

    // Type table.
    if (version >= 13)
    {
        std::uint8_t hasTypeTrees;
        if (!in.Read(hasTypeTrees))
            return false;
        m_HasTypeTree = hasTypeTrees != 0;
    }
    std::int32_t typeCount;
    if (!in.ReadCount(typeCount, MinimumTypeEntrySize(version, m_HasTypeTree)))
        return false;
    // These versions store no flag, but their type entries all come with a tree, so a single entry
    // means that there are trees.
    if (version < 13)
        m_HasTypeTree = typeCount > 0;
    const bool readTrees = version < 13 || m_HasTypeTree;
    for (std::int32_t i = 0; i < typeCount; ++i)
    {
        std::int32_t typeID;
        if (!in.Read(typeID))
            return false;
        Type type;
        if (version >= 13)
        {
            Hash128 hash;
            // Script types store two hashes, the script's ID first and the type's hash second;
            // other types store the second alone.
            if (IsTypeIDScript(typeID))
            {
                if (!in.ReadHash(hash))
                    return false;
                type.SetScriptID(hash);
            }
            if (!in.ReadHash(hash))
                return false;
            type.SetOldTypeHash(hash);
        }
        if (readTrees)
        {
            TypeTree* tree = NORVO_NEW(TypeTree, kMemTypeTree)(kMemTypeTree);
            // Owned at once, so a tree that fails to read is freed with the entry.
            type.SetOldType(tree);
            if (!ReadTypeTree(*tree, in.Cursor(), in.End(), version, m_SwapEndian))
                return false;
        }
        // A later entry with the same key replaces the earlier one.
        m_Types[typeID] = std::move(type);
    }

    // These four bytes are not used, but left unread they would be taken for the object count.
    if (version >= 7 && version <= 13 && !in.Skip(4))
        return false;

    // Object table.
    std::int32_t objectCount;
    if (!in.ReadCount(objectCount, MinimumObjectEntrySize(version)) || objectCount >= kMaxSerializedObjectCount)
        return false;
    // The new entries hold no defined values, so the loop has to set scriptTypeIndex and stripped
    // even for versions that do not store them.
    m_Objects.resize_uninitialized(size_t(objectCount));
    for (std::int32_t i = 0; i < objectCount; ++i)
    {
        ObjectEntry& entry = m_Objects[size_t(i)];
        ObjectInfo& info = entry.second;
        if (version >= 14)
        {
            // Padding comes before the ID of each entry, the first included, so this belongs
            // inside the loop.
            in.Align();
            if (!in.Read(entry.first))
                return false;
        }
        else
        {
            std::int32_t pathID;
            if (!in.Read(pathID))
                return false;
            entry.first = pathID;
        }
        std::uint32_t byteStart;
        if (!in.Read(byteStart) || !in.Read(info.byteSize) || !in.Read(info.typeID) || !in.Read(info.classID))
            return false;
        info.scriptTypeIndex = -1;
        if (HasScriptTypeIndex(version))
        {
            if (!in.Read(info.scriptTypeIndex))
                return false;
        }
        else if (!in.Skip(2))
        {
            return false;
        }
        info.stripped = 0;
        if (CanHaveStrippedObject(version) && !in.Read(info.stripped))
            return false;

        // The stored start counts from the data block: 64 with a data offset of 4096 becomes 4160,
        // still relative to m_ReadOffset. The sum is made in 64 bits so that large values fail the
        // test instead of wrapping, and what passes fits 32 bits because dataEnd does.
        const std::uint64_t start = std::uint64_t(byteStart) + dataOffset;
        if (start + info.byteSize > dataEnd)
            return false;
        info.byteStart = std::uint32_t(start);
    }

    // Without stored trees an object can only be streamed in the layout of the running classes, so
    // the engine version has to match. Files with trees, files without objects and built-in
    // resource files are exempt.
    if (!m_Objects.empty() && !m_HasTypeTree && (m_Options & kInstrBuiltinResourceFile) == 0 &&
        !IsAcceptedEngineVersion(m_EngineVersion))
    {
        ErrorString(Format("Invalid serialized file version. File: \"%s\". Expected version: %s. Actual version: %s.",
                           m_ReadFile->GetPathName().c_str(), kSerializedFileEngineVersion, m_EngineVersion.c_str()));
        return false;
    }

    if (HasScriptTypeIndex(version))
    {
        std::int32_t scriptTypeCount;
        if (!in.ReadCount(scriptTypeCount, MinimumScriptTypeEntrySize(version)))
            return false;
        m_ScriptTypes.resize_uninitialized(size_t(scriptTypeCount));
        for (LocalSerializedObjectIdentifier& script : m_ScriptTypes)
        {
            if (!in.Read(script.localSerializedFileIndex))
                return false;
            // Same change of width as in the object table: from version 14 the local ID is 64 bits
            // and aligned, before that 32 bits and unaligned.
            if (version >= 14)
            {
                in.Align();
                if (!in.Read(script.localIdentifierInFile))
                    return false;
            }
            else
            {
                std::int32_t localID;
                if (!in.Read(localID))
                    return false;
                script.localIdentifierInFile = localID;
            }
        }
        // An index the table does not hold means no script.
        for (ObjectEntry& entry : m_Objects)
            if (entry.second.scriptTypeIndex < -1 || entry.second.scriptTypeIndex >= scriptTypeCount)
                entry.second.scriptTypeIndex = -1;
    }

    std::int32_t externalCount;
    if (!in.ReadCount(externalCount, MinimumExternalEntrySize(version)))
        return false;
    m_Externals.resize(size_t(externalCount));
    for (std::int32_t i = 0; i < externalCount; ++i)
    {
        FileIdentifier& external = m_Externals[size_t(i)];
        std::string ignored;
        // This text is not kept, but has to be read to reach the GUID behind it.
        if (version >= 6 && !in.ReadText(ignored))
            return false;
        if (version >= 5 && (!in.ReadWords(external.guid.data) || !in.Read(external.type)))
            return false;
        if (!in.ReadText(external.pathName))
            return false;
    }

    // One last text follows the externals. Its content is dropped, yet failing to read it fails
    // the whole metadata.
    std::string trailing;
    if (version >= 5 && !in.ReadText(trailing))
        return false;
    return true;
}

// Walks the stored type tree of each script behaviour to find where m_Script lies in the object's
// bytes, reads the reference there and stores its index in m_ScriptTypes. One behaviour without a
// readable reference fails the file.
bool SerializedFile::ExtractLegacyScriptReferences()
{
    for (ObjectEntry& entry : m_Objects)
    {
        ObjectInfo& info = entry.second;
        if (info.classID != kMonoBehaviourClassID)
            continue;
        TypeMap::const_iterator type = m_Types.find(info.typeID);
        // Without the stored tree the position of m_Script cannot be worked out.
        if (FindObject(entry.first) == nullptr || type == m_Types.end() || type->second.GetOldType() == nullptr)
        {
            ErrorString("Script extraction failure");
            return false;
        }

        std::uint64_t offset = 0;
        bool found = false;
        for (TypeTreeIterator child = type->second.GetOldType()->Root().Children(); !child.IsNull(); child = child.Next())
        {
            // Past a field with a byte size of -1 the offsets of later fields cannot be added up,
            // so the search ends there.
            if (child->m_ByteSize == -1)
                break;
            if (child.Name() == "m_Script")
            {
                // The reference must lie inside the object's own bytes.
                if (offset + 8 > info.byteSize)
                    break;
                // The file index comes first, then the local ID. ReadFileCache delivers the bytes
                // as stored, so a file in the other byte order needs both words swapped.
                std::int32_t reference[2];
                ReadFileCache(*m_ReadFile, reference, (unsigned long)(m_ReadOffset + info.byteStart + offset), 8);
                if (m_SwapEndian)
                {
                    SwapEndianBytes(reference[0]);
                    SwapEndianBytes(reference[1]);
                }
                LocalSerializedObjectIdentifier script;
                script.localSerializedFileIndex = reference[0];
                script.localIdentifierInFile = reference[1];
                // Behaviours with the same script share one table entry.
                ScriptTypeTable::iterator known = std::find(m_ScriptTypes.begin(), m_ScriptTypes.end(), script);
                if (known == m_ScriptTypes.end())
                {
                    // The index is 16 bits wide.
                    if (m_ScriptTypes.size() > size_t(std::numeric_limits<std::int16_t>::max()))
                        break;
                    m_ScriptTypes.push_back(script);
                    known = m_ScriptTypes.end() - 1;
                }
                // Fits in 16 bits: an entry is added while the table holds at most 32767, so the
                // highest index is 32767.
                info.scriptTypeIndex = std::int16_t(known - m_ScriptTypes.begin());
                found = true;
                break;
            }
            // Follows the stream's layout: a 4-byte field and then a 1-byte field that aligns
            // after itself give 4, then 5, rounded up to 8 for the next field.
            offset += std::uint64_t(child->m_ByteSize);
            if ((child->m_MetaFlag & kMetaAlignAfter) != 0)
                offset = (offset + 3) & ~std::uint64_t(3);
        }
        if (!found)
        {
            ErrorString("Script extraction failure");
            return false;
        }
    }
    return true;
}

// Gives objects of replaced or renumbered classes their present class ID. The type ID is left
// alone, because the stored tree is still filed under the old number.
void SerializedFile::PatchRemapDeprecatedClasses()
{
    for (ObjectEntry& entry : m_Objects)
    {
        ObjectInfo& info = entry.second;
        if (info.classID == kMonoBehaviourClassID && info.scriptTypeIndex != -1)
        {
            const LocalSerializedObjectIdentifier* script = GetScriptType(info.scriptTypeIndex);
            // An external index beyond the list names no file.
            if (script == nullptr || script->localSerializedFileIndex < 1 ||
                size_t(script->localSerializedFileIndex) > m_Externals.size())
                continue;
            // External files are numbered from 1, so index 1 names m_Externals[0].
            const FileIdentifier& external = m_Externals[size_t(script->localSerializedFileIndex) - 1];
            if (RemapMonoBehaviourToBuiltinClassID(external, script->localIdentifierInFile) == kTerrainClassID)
            {
                info.classID = std::int16_t(kTerrainClassID);
                // The object is no script behaviour any more, so GetProduceData must not report a
                // script for it.
                info.scriptTypeIndex = -1;
            }
        }
        else
        {
            // Also runs for behaviours without a script; IDs the mapping does not list come back
            // unchanged.
            info.classID = std::int16_t(RemapClassIDToNewClassID(info.classID));
        }
    }
}

void SerializedFile::Retain()
{
    // Relaxed order is enough: the caller already holds a reference, so the file cannot go away in
    // the meantime.
    m_RefCount.fetch_add(1, std::memory_order_relaxed);
}

void SerializedFile::Release()
{
    // fetch_sub returns the count before the decrement, so 1 means that this was the last
    // reference. The acquire and release order makes what other threads did with the file before
    // their Release happen before the deletion.
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
    {
        SerializedFile* self = this;
        NORVO_DELETE(self, kMemSerialization);
    }
}

// Null when the ID is not in the table. The pointer leads into m_Objects and lasts until the
// tables are read again.
const SerializedFile::ObjectEntry* SerializedFile::FindObject(std::int64_t pathID) const
{
    // Loads ask for the same object several times in a row and then for the
    // next one: try the last entry found and its successor first.
    const size_t hint = m_LastFoundObject.load(std::memory_order_relaxed);
    // The hint is checked against the table's size and the wanted ID before use, so a value left
    // stale by another thread costs time but cannot yield the wrong entry.
    const size_t count = m_Objects.size();
    if (hint < count && m_Objects[hint].first == pathID)
        return &m_Objects[hint];
    if (hint + 1 < count && m_Objects[hint + 1].first == pathID)
    {
        m_LastFoundObject.store(hint + 1, std::memory_order_relaxed);
        return &m_Objects[hint + 1];
    }
    // A binary search, hence the need for ascending IDs. With 2, 5 and 9 in the table, a search
    // for 6 stops at 9 and returns null.
    const ObjectEntry* found = std::lower_bound(m_Objects.begin(), m_Objects.end(), pathID,
                                                [](const ObjectEntry& entry, std::int64_t id) { return entry.first < id; });
    if (found == m_Objects.end() || found->first != pathID)
        return nullptr;
    m_LastFoundObject.store(size_t(found - m_Objects.begin()), std::memory_order_relaxed);
    return found;
}

bool SerializedFile::IsAvailable(std::int64_t pathID) const
{
    return FindObject(pathID) != nullptr;
}

ClassIDType SerializedFile::GetClassID(std::int64_t pathID) const
{
    const ObjectEntry* entry = FindObject(pathID);
    // This is the class ID after remapping, which may differ from the stored type ID.
    return entry ? ClassIDType(entry->second.classID) : kUndefinedClassID;
}

// Relative to m_ReadOffset, which has to be added to get a position in the opened file. An unknown
// ID gives 0.
std::uint32_t SerializedFile::GetByteStart(std::int64_t pathID) const
{
    const ObjectEntry* entry = FindObject(pathID);
    return entry ? entry->second.byteStart : 0;
}

std::uint32_t SerializedFile::GetByteSize(std::int64_t pathID) const
{
    const ObjectEntry* entry = FindObject(pathID);
    return entry ? entry->second.byteSize : 0;
}

const TypeTree* SerializedFile::GetTypeTree(std::int64_t pathID) const
{
    const ObjectEntry* entry = FindObject(pathID);
    if (entry == nullptr)
        return nullptr;
    // Looked up by the stored type ID, not the remapped class ID. The tree stays owned by the type
    // table.
    TypeMap::const_iterator type = m_Types.find(entry->second.typeID);
    return type != m_Types.end() ? type->second.GetOldType() : nullptr;
}

// Appends, without clearing out, the IDs of objects whose class is known and has a factory to
// create it.
void SerializedFile::GetAllFileIDs(dynamic_array<std::int64_t>& out) const
{
    for (const ObjectEntry& entry : m_Objects)
    {
        const Object::RTTI* rtti = Object::ClassIDToRTTI(entry.second.classID);
        if (rtti != nullptr && rtti->factory != nullptr)
            out.push_back(entry.first);
    }
}

// Appends all IDs, including those of classes that cannot be created here.
void SerializedFile::GetAllFileIDsUnchecked(dynamic_array<std::int64_t>& out) const
{
    for (const ObjectEntry& entry : m_Objects)
        out.push_back(entry.first);
}

std::int64_t SerializedFile::GetHighestID() const
{
    // Relies on the same ascending order as FindObject; a file without objects gives 0.
    return m_Objects.empty() ? 0 : m_Objects.back().first;
}

const LocalSerializedObjectIdentifier* SerializedFile::GetScriptType(int scriptTypeIndex) const
{
    // The -1 of an object without a script fails this test, so callers may pass scriptTypeIndex as
    // it is.
    if (scriptTypeIndex < 0 || size_t(scriptTypeIndex) >= m_ScriptTypes.size())
        return nullptr;
    return &m_ScriptTypes[size_t(scriptTypeIndex)];
}

// Collects what is needed to create the object before its data is read. For an unknown ID it
// returns false and leaves the outputs as they were.
bool SerializedFile::GetProduceData(std::int64_t pathID, ClassIDType& classID, LocalSerializedObjectIdentifier& scriptReference,
                                    MemLabelId& label) const
{
    const ObjectEntry* entry = FindObject(pathID);
    if (entry == nullptr)
        return false;
    classID = entry->second.classID;
    const LocalSerializedObjectIdentifier* script = GetScriptType(entry->second.scriptTypeIndex);
    // File index -1 with local ID 0 stands for no script.
    scriptReference.localSerializedFileIndex = script ? script->localSerializedFileIndex : -1;
    scriptReference.localIdentifierInFile = script ? script->localIdentifierInFile : 0;
    label = m_MemLabel;
    return true;
}

// Fills an existing object from its stored bytes. For an unknown ID the object and oldTypeTree
// stay untouched and didSafeRead becomes false.
void SerializedFile::ReadObject(std::int64_t pathID, ObjectCreationMode mode, bool isPersistent, const TypeTree** oldTypeTree,
                                bool* didSafeRead, Object& object)
{
    if (didSafeRead != nullptr)
        *didSafeRead = false;
    const ObjectEntry* entry = FindObject(pathID);
    if (entry == nullptr)
        return;
    // No root here: the object's transfer entry makes the object the root
    // of what its fields allocate.
    AllocationRootScope root(nullptr);
    const ObjectInfo& info = entry->second;
    // A type ID without an entry gets an empty one here, which has no tree and so leads to a
    // streamed read.
    Type& type = m_Types[info.typeID];

    // Once per type and file: can the running class stream the stored layout?
    if (m_HasTypeTree && object.GetClassID() == info.typeID && type.GetEqualState() == Type::kNotCompared)
    {
        // The generated tree is needed for the comparison alone; what stays is the verdict in the
        // type entry.
        TypeTree generated(kMemTypeTree);
        GenerateTypeTree(object, &generated, m_Options | kInstrTypeTreeForComparison);
        type.CompareAgainstNewType(&generated);
    }

    TransferInstructionFlags flags = m_Options | kInstrFileReferences;
    if (m_SwapEndian)
        flags |= kInstrSwapBytes;
    if (mode == kObjectCreationLoadingThread)
        flags |= kInstrLoadingThread;
    object.SetIsPersistent(isPersistent);

    // Added up in unsigned long, which is 64 bits here, so a file range that starts far in does
    // not wrap.
    const unsigned long start = (unsigned long)m_ReadOffset + info.byteStart;
    const unsigned long size = info.byteSize;
    const MemLabelId label = object.GetMemoryLabel();
    const TypeTree* stored = type.GetOldType();
    // A type still at kNotCompared is read by name too. That happens when the object's class ID
    // differs from the stored type ID, for example after the remapping of 241 to 240.
    if (stored != nullptr && type.GetEqualState() != Type::kStreamedCompatible)
    {
        SafeBinaryRead read;
        read.Init(stored->Root(), start, size, flags, label).InitRead(*m_ReadFile, start, size);
        // Fields the stored tree lacks are not read and keep what Reset left in them, so this must
        // come before the transfer.
        object.Reset();
        object.VirtualRedirectTransfer(read);
        const unsigned long reached = read.GetCachedReader().End();
        // Reading by name may pass over stored fields and end early, so only an overrun is
        // reported. With a size of 40, stopping at 36 is accepted here, while the streamed reads
        // below report it.
        if (reached > start + size)
            ReportSizeMismatch(object, info, reached - start);
        if (didSafeRead != nullptr)
            *didSafeRead = true;
    }
    else if (m_SwapEndian)
    {
        // The byte order is a template argument, so swapping is settled at compile time and the
        // branch below carries no swap.
        StreamedBinaryRead<true> read;
        read.Init(flags, label).InitRead(*m_ReadFile, start, size);
        object.VirtualRedirectTransfer(read);
        const unsigned long reached = read.GetCachedReader().End();
        if (reached != start + size)
            ReportSizeMismatch(object, info, reached - start);
    }
    else
    {
        StreamedBinaryRead<false> read;
        CachedReader& cache = read.Init(flags, label);
        cache.InitRead(*m_ReadFile, start, size);
        cache.InitResourceImages(m_ResourceImageGroup);
        object.VirtualRedirectTransfer(read);
        const unsigned long reached = cache.End();
        if (reached != start + size)
            ReportSizeMismatch(object, info, reached - start);
    }

    // Null when the file has no tree for the type; the caller gets a borrowed pointer.
    if (oldTypeTree != nullptr)
        *oldTypeTree = stored;
    if ((m_Options & kInstrBuiltinResourceFile) != 0)
        object.SetHideFlagsObjectOnly(kAllHideFlags);
}

void SerializedFile::ReportSizeMismatch(Object& object, const ObjectInfo& info, std::uint64_t bytesRead) const
{
    // Script behaviours get a message of their own, as their layout comes from the script, which
    // is named when it can be found.
    if (object.GetClassID() == kMonoBehaviourClassID)
    {
        // Stays in the message when the behaviour has no script instance ID or the script object
        // is not found.
        std::string name = "script unknown or not yet loaded";
        const int scriptID = objectscripting::GetBehaviourScriptInstanceID(object);
        if (Object* script = scriptID != 0 ? InstanceIDToObjectPartiallyLoadedThreadSafe(scriptID, true) : nullptr)
            name = Format("probably %s?", objectscripting::GetScriptFullClassName(*script).c_str());
        ErrorString(Format("A script behaviour (%s) has a different serialization layout when loading. (Read %d bytes but "
                           "expected %d bytes)\nDid you #ifdef NORVO_EDITOR a section of your serialized properties in any "
                           "of your scripts?",
                           name.c_str(), int(bytesRead), int(info.byteSize)));
        return;
    }
    ErrorString(Format("Mismatched serialization in the builtin class '%s'. (Read %d bytes but expected %d bytes)",
                       Object::ClassIDToString(object.GetClassID()), int(bytesRead), int(info.byteSize)));
}

void SerializedFile::AddExternalRef(const FileIdentifier& identifier)
{
    // Added at the end, so the numbers of earlier entries stay valid. Counting from 1, the new
    // entry's number is the new size of the list.
    m_Externals.push_back(identifier);
}

ClassIDType SerializedFile::RemapClassIDToNewClassID(ClassIDType classID)
{
    // None of the results is itself a case, so applying the mapping a second time changes nothing.
    switch (classID)
    {
        case 241: return 240;
        case 243: return 273;
        case 245: return 272;
        case 1012: return 1011;
        default: return classID;
    }
}

ClassIDType SerializedFile::RemapMonoBehaviourToBuiltinClassID(const FileIdentifier& external, std::int64_t localFileID)
{
    // The local ID has to match together with the file, which is recognised by path name or by
    // GUID; the name is needed for files older than version 5, whose externals store no GUID.
    const NorvoGUID builtinResourcesGUID(0, 0, 14, 0);
    if (localFileID == kBuiltinScriptLocalID &&
        (external.pathName == "library/norvo default resources" || external.guid == builtinResourcesGUID))
        return kTerrainClassID;
    return kUndefinedClassID;
}
