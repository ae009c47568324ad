#pragma once
// One open serialized file (a scene, an asset file, the global managers) on
// the reading side. Opening parses the header and the metadata once: the
// type table, the object table sorted by path ID, the script types and the
// external references. Objects are then read one at a time on request into
// an object the caller produced, with the streamed reader when the stored
// layout equals the running class's and with the safe reader otherwise.
//
// The owner allocates a file with NORVO_NEW (or as a root) under
// kMemSerialization and gives up its reference with Release, never delete.
// Apart from Retain and Release the calls on one file must not overlap: the
// persistent manager makes them under its own lock.
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/BaseClasses/LocalSerializedObjectIdentifier.h"
#include "Runtime/BaseClasses/ObjectDefines.h"
#include "Runtime/Serialize/FileIdentifier.h"
#include "Runtime/Serialize/SerializationCaching/ResourceImage.h"
#include "Runtime/Serialize/SerializationMetaFlags.h"
#include "Runtime/Utilities/Hash128.h"
#include "Runtime/Utilities/dynamic_array.h"
#include "Runtime/Utilities/dynamic_block_array.h"
#include <atomic>
#include <memory>
#include <cstdint>
#include <map>
#include <string>
#include <utility>

class AsyncReadSource;
class CacheReaderBase;
class Object;
class TypeTree;
class SerializedFileMetadataReader;

class SerializedFile
{
public:
    struct ObjectInfo
    {
        // From the file's first byte: the data offset is already added.
        std::uint32_t byteStart;
        std::uint32_t byteSize;
        // Key of the object's entry in the type table.
        std::int32_t typeID;
        // The class to produce.
        std::int16_t classID;
        // Into the script-type table; -1 for none.
        std::int16_t scriptTypeIndex;
        std::uint8_t stripped;
    };

    // One stored type: its hashes, the layout the file stores for it and
    // whether that layout can be read by the streamed reader.
    class Type
    {
    public:
        enum
        {
            kNotCompared = -1,
            kStreamedCompatible = 0,
            kNeedsSafeRead = 1
        };

        Type() = default;
        ~Type();
        Type(Type&& other) noexcept;
        Type& operator=(Type&& other) noexcept;
        Type(const Type&) = delete;
        Type& operator=(const Type&) = delete;

        // Takes ownership of a tree allocated with NORVO_NEW under
        // kMemTypeTree; null drops the stored one.
        void SetOldType(TypeTree* tree);
        const TypeTree* GetOldType() const { return m_OldType; }
        void SetOldTypeHash(const Hash128& hash) { m_TypeHash = hash; }
        const Hash128& GetOldTypeHash() const { return m_TypeHash; }
        void SetScriptID(const Hash128& hash) { m_ScriptID = hash; }
        // Zero unless the type ID names a script type.
        const Hash128& GetScriptID() const { return m_ScriptID; }
        int GetEqualState() const { return m_EqualState; }
        // Streamed-compatible only when both trees exist and stream the
        // same bytes.
        void CompareAgainstNewType(const TypeTree* newTree);

    private:
        Hash128 m_ScriptID;
        Hash128 m_TypeHash;
        TypeTree* m_OldType = nullptr;
        int m_EqualState = kNotCompared;
    };

    typedef std::map<std::int32_t, Type> TypeMap;
    typedef std::pair<std::int64_t, ObjectInfo> ObjectEntry;
    typedef dynamic_array<ObjectEntry> ObjectTable;
    typedef dynamic_array<LocalSerializedObjectIdentifier> ScriptTypeTable;
    // Numbered from 1 by references; entries never move while it grows.
    typedef dynamic_block_array<FileIdentifier, 1024> ExternalRefs;

    SerializedFile();
    ~SerializedFile();
    SerializedFile(const SerializedFile&) = delete;
    SerializedFile& operator=(const SerializedFile&) = delete;

    // Opens path through a block reader of cacheBlockCount blocks of
    // cacheBlockSize bytes and reads the header and metadata of the file
    // that starts at readOffset; readEndOffset 0xFFFFFFFF means the end of
    // the file. With a source the bytes come from it, and path only names
    // them. Takes over the images of resourceImages (the group is left
    // empty). Returns kSerializedFileRead, kSerializedFileTooNew or
    // kSerializedFileUnreadable; on anything but a read the owner releases
    // the file.
    int InitializeRead(const std::string& path, ResourceImageGroup& resourceImages, unsigned long cacheBlockSize,
                       unsigned long cacheBlockCount, TransferInstructionFlags flags, std::uint32_t readOffset = 0,
                       std::uint32_t readEndOffset = 0xFFFFFFFFu,
                       std::shared_ptr<const AsyncReadSource> source = nullptr);
    // Reads the header again on the open reader with other flags.
    int FinalizeInit(TransferInstructionFlags flags);
    // The side file of that kind beside it; null when there is none.
    ResourceImage* GetResourceImage(ActiveResourceImage kind) const
    {
        return unsigned(kind) < unsigned(kResourceImageCount) ? m_ResourceImageGroup.resourceImages[kind] : nullptr;
    }
    // After a read that did not succeed: where and why the header or the
    // metadata are damaged, worded to follow "The file '<path>' ..." ("is
    // damaged at offset 1024: it ends there, but its header gives it 4096
    // bytes"); empty after a read that succeeded, or for a format too new.
    const std::string& GetReadProblem() const { return m_ReadProblem; }

    void Retain();
    // The last release destroys the file.
    void Release();

    bool IsAvailable(std::int64_t pathID) const;
    // Only for available path IDs; -1 (or 0 for the sizes) otherwise.
    ClassIDType GetClassID(std::int64_t pathID) const;
    std::uint32_t GetByteStart(std::int64_t pathID) const;
    std::uint32_t GetByteSize(std::int64_t pathID) const;
    // The stored layout of the object's type; null without one. Valid while
    // the file lives.
    const TypeTree* GetTypeTree(std::int64_t pathID) const;
    // Path IDs of the objects whose class can be produced, in table order.
    void GetAllFileIDs(dynamic_array<std::int64_t>& out) const;
    void GetAllFileIDsUnchecked(dynamic_array<std::int64_t>& out) const;
    // The last (largest) path ID; 0 for an empty file.
    std::int64_t GetHighestID() const;
    // What producing the object needs. An object without a script gives the
    // reference (-1, 0). False for an absent path ID.
    bool GetProduceData(std::int64_t pathID, ClassIDType& classID, LocalSerializedObjectIdentifier& scriptReference,
                        MemLabelId& label) const;

    // Reads the stored fields of pathID into object. oldTypeTree gets the
    // stored layout (null when the file has none) and didSafeRead whether
    // the safe reader was used; either may be null. An absent path ID reads
    // nothing.
    void ReadObject(std::int64_t pathID, ObjectCreationMode mode, bool isPersistent, const TypeTree** oldTypeTree,
                    bool* didSafeRead, Object& object);

    void AddExternalRef(const FileIdentifier& identifier);
    const ExternalRefs& GetExternalRefs() const { return m_Externals; }

    const TypeMap& GetTypes() const { return m_Types; }
    const ObjectTable& GetObjects() const { return m_Objects; }
    const ScriptTypeTable& GetScriptTypes() const { return m_ScriptTypes; }
    bool HasTypeTree() const { return m_HasTypeTree; }
    // -2 until a file of format 8 or later names one.
    std::int32_t GetTargetPlatform() const { return m_TargetPlatform; }
    int GetFormatVersion() const { return m_FormatVersion; }
    // As stored; empty below format 7.
    const std::string& GetEngineVersion() const { return m_EngineVersion; }
    TransferInstructionFlags GetOptions() const { return m_Options; }
    bool ShouldSwapEndian() const { return m_SwapEndian; }
    std::uint32_t GetReadOffset() const { return m_ReadOffset; }
    std::uint32_t GetReadEndOffset() const { return m_ReadEndOffset; }
    int GetRefCount() const { return m_RefCount.load(std::memory_order_relaxed); }

    // Set and tested only by the persistent manager: files opened from
    // memory or from inside another stream.
    bool IsMemoryStream() const { return m_IsMemoryStream; }
    void SetIsMemoryStream(bool value) { m_IsMemoryStream = value; }
    bool IsCachedFileStream() const { return m_IsCachedFileStream; }
    void SetIsCachedFileStream(bool value) { m_IsCachedFileStream = value; }

    // Class IDs that were renumbered.
    static ClassIDType RemapClassIDToNewClassID(ClassIDType classID);
    // Terrain's class ID for the built-in script it once was (local ID
    // 12000 in the default resources), else -1.
    static ClassIDType RemapMonoBehaviourToBuiltinClassID(const FileIdentifier& external, std::int64_t localFileID);

private:
    int ReadHeader();
    // A failed read of the header or metadata, with the offset in the file.
    int Damaged(std::uint64_t offset, const std::string& why);
    bool ReadMetadata(SerializedFileMetadataReader& in, std::uint32_t dataOffset, std::uint32_t dataEnd);
    bool ExtractLegacyScriptReferences();
    void PatchRemapDeprecatedClasses();
    void ClearTables();
    const ObjectEntry* FindObject(std::int64_t pathID) const;
    const LocalSerializedObjectIdentifier* GetScriptType(int scriptTypeIndex) const;
    void ReportSizeMismatch(Object& object, const ObjectInfo& info, std::uint64_t bytesRead) const;

    TypeMap m_Types;
    std::uint32_t m_ReadOffset;
    std::uint32_t m_ReadEndOffset;
    ObjectTable m_Objects;
    // Where FindObject last succeeded; only a starting guess.
    mutable std::atomic<size_t> m_LastFoundObject{0};
    bool m_SwapEndian;
    bool m_IsMemoryStream;
    bool m_IsCachedFileStream;
    TransferInstructionFlags m_Options;
    bool m_HasTypeTree;
    std::int32_t m_TargetPlatform;
    int m_FormatVersion;
    std::string m_EngineVersion;
    std::string m_ReadProblem;
    MemLabelId m_MemLabel;
    ScriptTypeTable m_ScriptTypes;
    ExternalRefs m_Externals;
    CacheReaderBase* m_ReadFile;
    ResourceImageGroup m_ResourceImageGroup;
    std::atomic<int> m_RefCount;
};
