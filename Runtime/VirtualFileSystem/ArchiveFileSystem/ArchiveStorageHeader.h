#pragma once
// The archive container: records of the current form ("NorvoFS") and the
// read-only legacy forms ("NorvoWeb", "NorvoRaw", "NorvoArchive"), and the
// free functions that read and write them one big-endian field at a time.
// Nothing here keeps state. Counts and sizes read from a file are checked
// against the bytes that can hold them before anything is sized from them.
#include "Runtime/Core/Containers/String.h"
#include "Runtime/Utilities/dynamic_array.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStream.h"
#include <cstdint>

namespace ArchiveStorageHeader
{
    extern const char* const kSignature;          // "NorvoFS"
    extern const char* const kSignatureWeb;       // "NorvoWeb"
    extern const char* const kSignatureRaw;       // "NorvoRaw"
    extern const char* const kSignatureArchive;   // "NorvoArchive"
    extern const char* const kDefaultPlayerVersion;   // "5.x.x"
    extern const char* const kDefaultEngineVersion;   // "5.3.1v1"
    // Written; 0 to 6 are read.
    const uint32_t kVersion = 6;

    enum ArchiveFlags : uint32_t
    {
        kArchiveCompressionMask = 0x3F,        // compression type of the blocks-info blob
        kArchiveDirectoryAfterBlocks = 0x40,   // the directory follows the blocks info in the blob
        kArchiveBlocksInfoAtEnd = 0x80,        // the blob is at the end of the file
        kArchiveWebCompatible = 0x100,         // current layout behind a "NorvoWeb" signature
        kArchiveFlagsMax = 0x1FF
    };

    enum StorageBlockFlags : uint16_t
    {
        kBlockCompressionMask = 0x3F,
        kBlockStreamed = 0x40   // one compressed stream decoded piecewise; else a chunk decoded whole
    };

    enum NodeFlags : uint32_t
    {
        kNodeDirectory = 1,
        kNodeSerializedFile = 4
    };

    enum ReadResult
    {
        kReadOk = 0,
        kReadNotEnoughData = 1,   // a read came back short; a growing source may be read again later
        kReadInvalid = -1         // not an archive of a supported form, or a limit is broken
    };

    struct Header
    {
        Header();
        // "NorvoWeb" signature over the current layout.
        void MakeWebPluginCompatible();

        core::string signature;
        uint32_t version;
        core::string playerVersion;
        core::string engineVersion;
        uint64_t size;   // total file size, 0 when not stored
        uint32_t compressedBlocksInfoSize;
        uint32_t uncompressedBlocksInfoSize;
        uint32_t flags;
    };

    struct StorageBlock
    {
        uint32_t uncompressedSize;
        uint32_t compressedSize;   // equal sizes: a chunk stored raw, whatever its type
        uint16_t flags;
    };

    struct BlocksInfo
    {
        BlocksInfo();
        uint8_t uncompressedDataHash[16];   // reserved: written as zeros, never checked
        dynamic_array<StorageBlock> storageBlocks;
    };

    struct Node
    {
        uint64_t offset;   // in the uncompressed data stream
        uint64_t size;
        uint32_t flags;
        core::string path;
    };

    struct DirectoryInfo
    {
        DirectoryInfo();
        dynamic_array<Node> nodes;
    };

    // Reads one zero-terminated string and tells whether it is exactly one of
    // the four signatures.
    bool IsArchiveFile(ArchiveStream& stream);

    // Identifies the form from the signature (run first on every archive).
    // A "NorvoWeb" of version 6 becomes "NorvoFS" with kArchiveWebCompatible,
    // positioned again at its version field.
    ReadResult ReadHeaderSignature(ArchiveStream& stream, Header& header);

    // "NorvoArchive" and "NorvoRaw": ReadAll reads header, blocks info and directory.
    bool CanReadAll(const Header& header);
    ReadResult ReadAll(ArchiveStream& stream, Header& header, BlocksInfo& blocksInfo, DirectoryInfo& directory);

    // "NorvoWeb" (before version 6) and "NorvoRaw": the legacy header and its single block.
    bool CanReadHeaderAndBlocksInfo(const Header& header);
    ReadResult ReadHeaderAndBlocksInfo(ArchiveStream& stream, Header& header, BlocksInfo& blocksInfo);

    // The current-form header after the signature; needs signature "NorvoFS".
    // Leaves the stream at the end of the header (after the pad byte of a
    // web-compatible one).
    ReadResult ReadHeader(ArchiveStream& stream, Header& header);
    // A web-compatible header is written behind "NorvoWeb" and a pad byte.
    bool WriteHeader(ArchiveStream& stream, const Header& header);

    // The blocks-info record (uncompressed). Its block count is checked
    // against the header's uncompressed blob size.
    ReadResult ReadBlocksInfo(ArchiveStream& stream, const Header& header, BlocksInfo& blocksInfo);
    bool WriteBlocksInfo(ArchiveStream& stream, const BlocksInfo& blocksInfo);

    // The directory, in the layout of the header's form ("NorvoArchive": kReadInvalid).
    ReadResult ReadDirectoryInfo(ArchiveStream& stream, const Header& header, DirectoryInfo& directory);
    // The legacy directory at the start of a web or raw data stream of
    // dataStreamSize bytes (all ones: not known yet). Nodes outside the stream
    // and counts the stream cannot hold are kReadInvalid.
    ReadResult ReadDirectoryInfo_NorvoWebAndNorvoRaw(ArchiveStream& stream, DirectoryInfo& directory,
                                                     uint64_t dataStreamSize = ~0ull);
    bool WriteDirectoryInfo(ArchiveStream& stream, const DirectoryInfo& directory);

    uint64_t GetHeaderSize(const Header& header);
    uint64_t GetBlocksInfoSize(const BlocksInfo& blocksInfo);
    uint64_t GetDirectoryInfoSize(const DirectoryInfo& directory);
    // All ones when the blob cannot be located (at the end of a file of unknown size).
    uint64_t GetBlocksInfoOffset(const Header& header);
    uint64_t GetDataOffset(const Header& header);
    uint64_t GetSizeRequiredToParseHeaderAndBlocksInfo(const Header& header);

    // Bytes of the uncompressed data stream: the sum of the blocks' sizes.
    uint64_t GetDataStreamSize(const BlocksInfo& blocksInfo);
    // Every node lies inside a data stream of dataStreamSize bytes (no
    // offset + size that wraps or passes the end).
    bool NodesFitDataStream(const DirectoryInfo& directory, uint64_t dataStreamSize);

    // The whole opening sequence on a stream at the start of an archive:
    // identification, then ReadAll, the legacy header, or the current header
    // and its blob (decoded when compressed). directoryLoaded is false only
    // for a legacy web archive, whose directory lies in its decoded data.
    // Nodes that pass the end of the data stream are kReadInvalid.
    ReadResult ReadArchiveRecords(ArchiveStream& stream, Header& header, BlocksInfo& blocksInfo,
                                  DirectoryInfo& directory, bool* directoryLoaded);
}
