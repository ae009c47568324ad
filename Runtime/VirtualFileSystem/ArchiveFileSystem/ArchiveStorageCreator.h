#pragma once
// Writes an archive in the current form: data goes into blocks (chunks each
// compressed on their own, or one continuous stream), nodes describe ranges
// of the data stream, and Finalize writes the blocks-info blob and the
// header. With the blob at the start of the file the data is written to
// "<path>.tmp" first and copied behind the blob at the end.
//
// Call order: Initialize; BeginBlock or BeginStreamBlock, each followed by
// data; nodes at any time after Initialize; Finalize. Every operation logs
// its own failure and returns false; the caller then abandons the archive
// (partial files are left behind).
#include "Runtime/Allocator/STLAllocator.h"
#include "Runtime/Utilities/Compression/Compression.h"
#include "Runtime/Utilities/dynamic_array.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageHeader.h"
#include <map>
#include <string>

class FileAccessor;

class ArchiveStorageCreator
{
public:
    // Piece of streamed blocks: file reads and compressor output.
    static constexpr uint32_t kStreamBufferSize = 131072;

    ArchiveStorageCreator();
    ~ArchiveStorageCreator();
    ArchiveStorageCreator(const ArchiveStorageCreator&) = delete;
    ArchiveStorageCreator& operator=(const ArchiveStorageCreator&) = delete;

    bool Initialize(const char* path, bool blocksInfoAtStart, bool webPluginCompatible);

    // Closes the open block and starts the next. Chunk blocks need a
    // compressor for their type (none for type 0) and a chunk size above 0;
    // streamed blocks need a stream compressor (so in practice type 0).
    bool BeginBlock(CompressionType type, CompressionLevel level, uint32_t chunkSize);
    bool BeginStreamBlock(CompressionType type, CompressionLevel level);
    bool BeginBlock(bool streamed, CompressionType type, CompressionLevel level, uint32_t chunkSize);

    // Node ranges may describe data added before or after them; a path may
    // be added once and ranges may not overlap (touching is fine).
    bool AppendRawNode(const char* nodePath, uint32_t flags, uint64_t offset, uint64_t size);
    // Starts where the last added node ends.
    bool AppendNode(const char* nodePath, uint32_t flags, uint64_t size);
    bool AppendData(const void* data, size_t size);
    bool AppendData(const char* nodePath, uint32_t flags, const void* data, size_t size);
    // A file's bytes, or a folder as an empty directory node.
    bool AppendDataFromFile(const char* sourcePath, const char* nodePath, uint32_t flags);
    bool CheckBlockIsInitialized() const;

    // crcOut (optional) receives the CRC-32 of all data added, in order.
    bool Finalize(uint32_t* crcOut);

    // Room to keep for header and blob: nodeCount × 2076 + blocks × 12 + 1036.
    static uint64_t GetEstimatedHeaderSize(uint32_t nodeCount, uint64_t totalSize, uint32_t blockSize);

    const ArchiveStorageHeader::Header& GetHeader() const { return m_Header; }
    const ArchiveStorageHeader::BlocksInfo& GetBlocksInfo() const { return m_BlocksInfo; }
    const ArchiveStorageHeader::DirectoryInfo& GetDirectoryInfo() const { return m_Directory; }

private:
    // The open block's sizes so far; 64-bit so a stream is split before its
    // stored 32-bit size wraps.
    struct OpenBlock
    {
        uint64_t uncompressedSize = 0;
        uint64_t compressedSize = 0;
        uint16_t flags = 0;
    };

    bool IsStreamed() const { return (m_CurrentBlock.flags & ArchiveStorageHeader::kBlockStreamed) != 0; }
    bool WriteBytes(const void* bytes, uint64_t size);
    // One chunk: compressed when that makes it smaller, else stored raw.
    bool StoreChunk(const uint8_t* bytes, size_t size);
    bool StoreBufferedChunk();
    // Bytes of the open stream; final closes the block when it holds data.
    bool StoreStream(const uint8_t* bytes, size_t size, bool final);
    // Streams are cut into blocks of at most 4 GiB - 1 bytes.
    bool StoreStreamSplit(const uint8_t* bytes, size_t size, bool final);
    bool StoreCurrentBlock(bool final);
    void CloseBlockIntoList();
    bool StoreDirectory();
    bool OverlapsAddedNode(uint64_t offset, uint64_t size) const;

public:
    // The added nodes every creator of the process has looked through for an
    // overlap: a count for tests that a new node is checked against its
    // neighbours only.
    static uint64_t NodesLookedThroughForOverlaps();

private:
    void EndCompressorStream();
    bool ReserveHeader();
    void CloseAccessor();

    std::string m_Path;
    std::string m_OpenedPath;
    FileAccessor* m_Accessor;
    std::map<std::string, uint32_t, std::less<std::string>, stl_allocator<std::pair<const std::string, uint32_t>, kMemFileId>>
        m_NodePaths;
    // Where the added nodes start, each with the furthest end of those
    // starting there. Added nodes never overlap, so a new range needs only
    // its neighbours here.
    std::map<uint64_t, uint64_t, std::less<uint64_t>, stl_allocator<std::pair<const uint64_t, uint64_t>, kMemFileId>>
        m_NodeEnds;
    ArchiveStorageHeader::Header m_Header;
    ArchiveStorageHeader::BlocksInfo m_BlocksInfo;
    ArchiveStorageHeader::DirectoryInfo m_Directory;
    uint64_t m_CompressedDataSize;
    uint32_t m_Crc;
    CompressionLevel m_Level;
    uint32_t m_ChunkSize;
    Compressor* m_Compressor;
    void* m_CompressStreamState;
    // Bytes of the open chunk (or file piece of a stream) not yet stored.
    dynamic_array<uint8_t> m_Buffer;
    dynamic_array<uint8_t> m_CompressBuffer;
    OpenBlock m_CurrentBlock;
    bool m_BlockOpen;
    bool m_BlocksInfoAtStart;
};
