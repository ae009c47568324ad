#pragma once
// Opens one archive in any of its forms (from disk or from a memory file
// entry) and serves reads of any byte range of its uncompressed data stream.
// Compressed blocks are decoded on demand into a block cache that every
// thread reading through the reader shares: a decoded chunk is read by any
// number of threads at once, a streamed block is decoded in windows by one
// reader at a time. A block is recycled after 0.5 s without use, or at once
// when the cache is full and no reader holds it. Bytes
// stored as they are (uncompressed blocks, raw chunks) are never cached, and
// neither is a whole chunk read at once that no reader holds: it is decoded
// straight into the caller's buffer, from the stored bytes where they lie
// when the file lends them (a memory file does).
//
// Read, FindNode and Enumerate may run on several threads at once after
// Initialize; Initialize and destruction run alone. The cache mutex is never
// held while the file is read.
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/ThreadSharedObject.h"
#include "Runtime/Utilities/Compression/Compression.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageHeader.h"
#include "Runtime/VirtualFileSystem/FileAccessor.h"
#include "Runtime/VirtualFileSystem/FileSystemEntry.h"
#include <atomic>
#include <new>

class MultiBlocksMemoryFileData;

class ArchiveStorageReader : public ThreadSharedObject
{
public:
    // Results of filling a cached block.
    enum CacheResult
    {
        kCacheFilled = 0,
        kCacheNoProgress = 1,     // the data ended early
        kCacheDecodeFailed = -1,  // decoding failed, no decoder, or no memory for the block
        kCacheReadFailed = -2     // reading the file failed
    };

    // Window and input piece of streamed blocks.
    static constexpr uint32_t kStreamBufferSize = 131072;
    // Seconds a block must have been idle before it may hold another block.
    static constexpr double kLRUTimeThreshold = 0.5;
    // Blocks the cache grows to before it takes back the least recently used
    // one that no reader holds, however recently it was used: a loader that
    // reads an archive faster than blocks go idle would otherwise keep every
    // block it touched within the last half second.
    static constexpr size_t kCachedBlockLimit = 64;
    static constexpr uint32_t kInvalidOffset = 0xFFFFFFFFu;
    static constexpr uint64_t kInvalidOffset64 = ~0ull;
    static constexpr uint32_t kInvalidIndex = 0xFFFFFFFFu;
    static constexpr uint32_t kInvalidBlockIndex = 0xFFFFFFFFu;

    // Bytes whose allocation may fail without ending the process.
    struct ByteBuffer
    {
        uint8_t* bytes = nullptr;
        size_t size = 0;
        size_t capacity = 0;

        bool Reserve(size_t count);
        bool Resize(size_t count);
        void Free();
    };

    // One decoded chunk, or one window of a streamed block.
    struct CachedBlock
    {
        // kInvalidBlockIndex: holds nothing.
        std::atomic<uint32_t> blockIndex{kInvalidBlockIndex};
        // Offset in the block of data's first byte.
        uint32_t windowOffset = 0;
        ByteBuffer data;
        // Readers copying from the block; raised only under the cache mutex.
        std::atomic<int32_t> useCount{0};
        // Being filled, or (streamed) held by one reader.
        std::atomic<int32_t> busy{0};
        std::atomic<double> lastUseTime{0};
        // Decoder state of a streamed block, owned by the decoder of streamType.
        void* streamState = nullptr;
        uint32_t streamType = 0;
        // Compressed bytes read and not yet decoded.
        ByteBuffer input;
        uint32_t inputPosition = 0;
        // Compressed bytes of the block read from the file so far.
        uint32_t inputConsumed = 0;
    };

    ArchiveStorageReader();
    ~ArchiveStorageReader() override;
    ArchiveStorageReader(const ArchiveStorageReader&) = delete;
    ArchiveStorageReader& operator=(const ArchiveStorageReader&) = delete;

    // 0 opened; 1 the archive is incomplete (truncated header or blob); -1 it
    // cannot be opened or is not a valid archive (both logged).
    ArchiveStorageHeader::ReadResult Initialize(const char* path);
    ArchiveStorageHeader::ReadResult Initialize(const FileSystemEntry& entry);

    // Bytes of the data stream from offset on. False when never opened, when
    // offset is at or past the end of the stream, or when a block cannot be
    // read; fewer bytes than asked mean the data ended early.
    bool Read(uint64_t offset, uint64_t size, void* buffer, uint64_t* bytesRead);

    // The node of exactly this path; null while the directory is not known.
    const ArchiveStorageHeader::Node* FindNode(const char* path) const;
    // Appends the nodes whose path starts with prefix, in directory order,
    // stopping at the first miss after a match (the directory is sorted).
    // False only when out is null.
    bool Enumerate(const char* prefix, dynamic_array<FileEntryInfo>* out, FileEnumerationFlag flags) const;
    // Some block is compressed and streamed.
    bool HasStreamBlocks() const;

    // Created on first use and shared by all blocks; null for types without one.
    Decompressor* GetDecompressor(uint32_t type);
    void ReleaseCachedBlock(CachedBlock* block);

    const ArchiveStorageHeader::Header& GetHeader() const { return m_Header; }
    const ArchiveStorageHeader::BlocksInfo& GetBlocksInfo() const { return m_BlocksInfo; }
    // Empty while the directory is not known.
    const ArchiveStorageHeader::DirectoryInfo& GetDirectoryInfo() const;
    bool IsDirectoryLoaded() const { return m_DirectoryLoaded.load(std::memory_order_acquire); }
    uint64_t GetDataStreamSize() const;
    const FileSystemEntry& GetEntry() const { return m_Entry; }
    // Blocks the cache holds, filled or not.
    size_t GetCachedBlockCount() const;

    // Set by the archive file system that mounts the reader; not used here.
    const core::string& GetMountPrefix() const { return m_MountPrefix; }
    void SetMountPrefix(const core::string& prefix) { m_MountPrefix = prefix; }

    // Readers are allocated with NORVO_NEW under kMemFile; the last Release
    // frees them there.
    static void operator delete(ArchiveStorageReader* reader, std::destroying_delete_t);

private:
    static constexpr uint32_t kDecompressorSlots = 5;

    void ComputeBlockOffsets();
    bool ReadBlock(uint32_t index, uint64_t offsetInBlock, uint64_t size, uint8_t* buffer, uint64_t* bytesRead);
    // A whole chunk decoded into the caller's buffer without the cache.
    bool DecodeChunkInto(uint32_t index, uint8_t* buffer, uint64_t* bytesRead);
    struct ChunkDecode
    {
        Decompressor* decompressor;
        const ArchiveStorageHeader::StorageBlock* block;
        uint8_t* out;
        bool decoded = false;
    };
    // The chunk decoded from its stored bytes where the file keeps them in
    // memory, sparing their copy; false when the file does not lend them now.
    bool DecodeStoredBytesInPlace(uint64_t offset, uint64_t size, ChunkDecode& decode);
    // Input buffers of DecodeChunkInto, kept for reuse.
    ByteBuffer* TakeScratchBuffer();
    void GiveBackScratchBuffer(ByteBuffer* buffer);
    CachedBlock* AcquireCachedBlock(uint32_t index, uint64_t offsetInBlock);
    CachedBlock* AcquireAndPrefillUnusedBlock(uint32_t index, int& result);
    // Under the cache mutex: a block for index taken up by another reader (shareExisting), or a
    // free or new one claimed for this reader. Negative when none can be had.
    int ClaimUnusedBlock(uint32_t index, CachedBlock*& chosen, bool& shareExisting);
    CachedBlock* FillClaimedBlock(uint32_t index, CachedBlock* chosen, int& result);
    // False when the block's decoder state cannot be made.
    bool ReinitCachedBlock(CachedBlock& block, uint32_t index);
    // Under the cache mutex: the block holds nothing and is let go.
    void InvalidateCachedBlock(CachedBlock* block);
    int FillChunkCachedBlock(CachedBlock& block);
    int FillStreamCachedBlock(CachedBlock& block);
    void DestroyCachedBlock(CachedBlock* block);
    // offset is relative to the data area.
    bool ReadFromStorage(uint64_t offset, uint64_t size, void* buffer, uint64_t* bytesRead);
    // How many of the block's stored bytes the file holds now. Checked
    // before memory is sized by a block's sizes: they come from the file and
    // may be far larger than the file itself.
    uint64_t StoredBytesInFile(uint32_t index);
    bool StoredBlockInFile(uint32_t index);
    // A legacy web archive's directory lies at the start of its decoded data.
    void SearchLegacyDirectory(uint64_t offset, const uint8_t* bytes, uint64_t count);
    void PublishDirectory(ArchiveStorageHeader::DirectoryInfo& directory);
    void FreeDirectoryAccumulator();

    ArchiveStorageHeader::Header m_Header;
    ArchiveStorageHeader::BlocksInfo m_BlocksInfo;
    // Read by other threads only once m_DirectoryLoaded is set.
    ArchiveStorageHeader::DirectoryInfo m_Directory;
    dynamic_array<uint64_t> m_UncompressedBlockOffsets;
    dynamic_array<uint64_t> m_CompressedBlockOffsets;
    // Decoded data collected while a legacy web directory is looked for.
    MultiBlocksMemoryFileData* m_DirectoryAccumulator;
    std::atomic<bool> m_DirectoryLoaded;
    // The directory found was not valid; it is no longer looked for.
    bool m_DirectoryRejected;
    Mutex m_DirectoryMutex;
    FileSystemEntry m_Entry;
    FileAccessor m_Accessor;
    bool m_EntryLocked;
    uint64_t m_DataOffset;
    Mutex m_StorageMutex;
    core::string m_MountPrefix;
    bool m_StripLzmaSizeField;
    dynamic_array<CachedBlock*> m_CachedBlocks;
    mutable Mutex m_CacheMutex;
    dynamic_array<ByteBuffer*> m_ScratchBuffers;
    Mutex m_ScratchMutex;
    std::atomic<Decompressor*> m_Decompressors[kDecompressorSlots];
};
