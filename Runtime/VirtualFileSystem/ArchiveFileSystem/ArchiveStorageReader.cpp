/*
 * Reads an archive's data stream as one contiguous range of decoded bytes, though the file holds
 * it as blocks that may be compressed. Initialize parses the header and builds running offsets;
 * Read maps a stream offset to blocks, and ReadBlock copies stored bytes, decodes a chunk straight
 * into the caller's buffer or goes through a shared cache of decoded blocks. Streamed blocks are
 * decoded window by window, with one reader holding an entry at a time. Separate mutexes guard the
 * cache list, file access, scratch buffers and directory search. Where the header gives no
 * directory, it is looked for in the bytes that Read returns.
 */
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageReader.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/TimeTicks.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/FileAccessorArchiveStream.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/MemoryArchiveStream.h"
#include "Runtime/VirtualFileSystem/MemoryFileSystem/MultiBlocksMemoryFileData.h"
#include <algorithm>
#include <cstring>

using namespace ArchiveStorageHeader;

namespace
{
    // The bytes of a legacy web archive's 13-byte LZMA-alone header that the
    // block form does not have: the 8-byte size after the 5 property bytes.
    const uint64_t kLzmaPropertiesSize = 5;
    const uint64_t kLzmaAloneSizeFieldSize = 8;

    // Seconds from a monotonic clock: 25,000,000 ticks of 100 ns give 2.5. Being monotonic, it
    // keeps cache ages from going negative when the wall clock is set back.
    double Now()
    {
        return double(TimeTicks::GetTicks100NanosecondsMonotonic()) * 1e-7;
    }

    uint32_t TypeOf(const StorageBlock& block)
    {
        return block.flags & kBlockCompressionMask;
    }

    // The streamed flag counts only together with a compression type; an uncompressed block that
    // carries it is read directly, like other stored bytes.
    bool IsStreamedCompressed(const StorageBlock& block)
    {
        return (block.flags & kBlockStreamed) != 0 && TypeOf(block) != kCompressionNone;
    }

    // The accumulated decoded data as a source for the directory records.
    class FileDataArchiveStream : public ArchiveStream
    {
    public:
        // Keeps a reference, so the accumulated data must outlive the stream.
        explicit FileDataArchiveStream(const MemoryFileData& data) : m_Data(data), m_Position(0) {}

        bool Read(uint64_t size, void* buffer, uint64_t* bytesRead) override
        {
            // A read past the end gives a smaller count and still succeeds, so the directory
            // parser has to look at bytesRead to notice that data is lacking.
            const uint64_t count = m_Data.Read(m_Position, size, buffer);
            m_Position += count;
            *bytesRead = count;
            return true;
        }
        bool Write(uint64_t, const void*, uint64_t* bytesWritten) override
        {
            *bytesWritten = 0;
            return false;
        }
        bool Seek(uint64_t position) override
        {
            // Seeking exactly to the end is allowed; a refused seek leaves the position as it was.
            if (position > m_Data.Size())
                return false;
            m_Position = position;
            return true;
        }
        uint64_t Position() override { return m_Position; }
        uint64_t Size() override { return m_Data.Size(); }

    private:
        const MemoryFileData& m_Data;
        uint64_t m_Position;
    };
}

// Grows to exactly the asked capacity and keeps the first size bytes; the rest is uninitialised.
// When the allocation fails, the old buffer and its contents stay as they were.
bool ArchiveStorageReader::ByteBuffer::Reserve(size_t count)
{
    if (count <= capacity)
        return true;
    uint8_t* grown = static_cast<uint8_t*>(NORVO_MALLOC_NULL(kMemFile, count));
    if (grown == nullptr)
        return false;
    if (size > 0)
        std::memcpy(grown, bytes, size);
    if (bytes != nullptr)
        NORVO_FREE(kMemFile, bytes);
    bytes = grown;
    capacity = count;
    return true;
}

// Shrinking only lowers size and keeps the memory, so a reused buffer allocates again only when a
// larger block comes along.
bool ArchiveStorageReader::ByteBuffer::Resize(size_t count)
{
    if (!Reserve(count))
        return false;
    size = count;
    return true;
}

// Leaves the buffer empty but usable: a later Reserve starts from a null pointer and zero
// capacity.
void ArchiveStorageReader::ByteBuffer::Free()
{
    if (bytes != nullptr)
        NORVO_FREE(kMemFile, bytes);
    bytes = nullptr;
    size = 0;
    capacity = 0;
}

// With a destroying delete the delete expression does not run the destructor, so it is called here
// by hand before the memory goes back under its kMemFile label.
void ArchiveStorageReader::operator delete(ArchiveStorageReader* reader, std::destroying_delete_t)
{
    reader->~ArchiveStorageReader();
    free_alloc_internal(reader, kMemFile);
}

ArchiveStorageReader::ArchiveStorageReader()
    : m_UncompressedBlockOffsets(kMemFile), m_CompressedBlockOffsets(kMemFile), m_DirectoryAccumulator(nullptr),
      m_DirectoryLoaded(false), m_DirectoryRejected(false), m_EntryLocked(false), m_DataOffset(0), m_StripLzmaSizeField(false),
      m_CachedBlocks(kMemFile), m_ScratchBuffers(kMemFile)
{
    for (std::atomic<Decompressor*>& slot : m_Decompressors)
        slot.store(nullptr);
}

// No read may still be running when this starts, since the cache list and scratch list are walked
// without their mutexes.
ArchiveStorageReader::~ArchiveStorageReader()
{
    FreeDirectoryAccumulator();
    // The cached blocks must go before the decompressors: DestroyCachedBlock needs the
    // decompressor of a block's type to close its stream state.
    for (CachedBlock* block : m_CachedBlocks)
        DestroyCachedBlock(block);
    for (ByteBuffer* buffer : m_ScratchBuffers)
    {
        buffer->Free();
        NORVO_DELETE(buffer, kMemFile);
    }
    for (std::atomic<Decompressor*>& slot : m_Decompressors)
    {
        Decompressor* decompressor = slot.exchange(nullptr);
        NORVO_DELETE(decompressor, kMemFile);
    }
    if (m_EntryLocked)
        m_Entry.Lock(kNoLock);
    m_Accessor.Close();
}

void ArchiveStorageReader::DestroyCachedBlock(CachedBlock* block)
{
    // The state is closed by streamType, the type it was opened with, not by the type of the block
    // the entry holds now.
    if (block->streamState != nullptr)
    {
        if (Decompressor* decompressor = GetDecompressor(block->streamType))
            decompressor->DecompressStreamDeinit(block->streamState);
        block->streamState = nullptr;
    }
    block->data.Free();
    block->input.Free();
    NORVO_DELETE(block, kMemFile);
}

void ArchiveStorageReader::FreeDirectoryAccumulator()
{
    if (m_DirectoryAccumulator != nullptr)
    {
        m_DirectoryAccumulator->Release();
        m_DirectoryAccumulator = nullptr;
    }
}

ReadResult ArchiveStorageReader::Initialize(const char* path)
{
    FileSystemEntry entry(path);
    return Initialize(entry);
}

// Returns kReadOk only when the records were parsed and the data offset could be reached. On
// failure the accessor is closed again, the entry is not locked and no block offsets exist, so
// Read keeps returning false.
ReadResult ArchiveStorageReader::Initialize(const FileSystemEntry& entry)
{
    m_Entry = entry;
    if (!m_Accessor.Open(m_Entry, kReadPermission))
    {
        ErrorString(Format("Unable to open archive file: %s", m_Entry.Path()));
        return kReadInvalid;
    }

    FileAccessorArchiveStream stream(m_Accessor);
    DirectoryInfo directory;
    bool directoryLoaded = false;
    ReadResult result = ReadArchiveRecords(stream, m_Header, m_BlocksInfo, directory, &directoryLoaded);
    if (result == kReadOk)
    {
        m_DataOffset = GetDataOffset(m_Header);
        // The stream is not read again after this; the seek serves as a check that the file
        // extends to where the block data starts.
        if (!stream.Seek(m_DataOffset))
            result = kReadNotEnoughData;
    }
    if (result != kReadOk)
    {
        // Nodes past the end of the data stream are invalid too.
        if (result == kReadInvalid)
            ErrorString(Format("Unable to read header from archive file: %s", m_Entry.Path()));
        m_Accessor.Close();
        return result;
    }

    // A legacy web archive's stream starts with the 13-byte LZMA-alone header;
    // its 8-byte size field is skipped when reading (ReadFromStorage).
    if (std::strcmp(m_Header.signature.c_str(), kSignatureWeb) == 0 && !m_BlocksInfo.storageBlocks.empty() &&
        m_BlocksInfo.storageBlocks[0].compressedSize > kLzmaAloneSizeFieldSize)
    {
        m_StripLzmaSizeField = true;
        // Makes the block's size match what ReadFromStorage delivers. A stored stream of 1013
        // bytes, 13 of header and 1000 of payload, becomes 1005: 5 property bytes and the payload.
        // This has to happen before ComputeBlockOffsets, or later blocks would start 8 bytes too
        // far on.
        m_BlocksInfo.storageBlocks[0].compressedSize -= uint32_t(kLzmaAloneSizeFieldSize);
    }
    if (directoryLoaded)
        PublishDirectory(directory);

    m_Entry.Lock(kExclusive);
    // Remembered so that the destructor lifts the lock only if it was really taken.
    m_EntryLocked = true;
    ComputeBlockOffsets();
    return kReadOk;
}

// Builds running sums with one element more than there are blocks, so block i spans [i] to [i + 1]
// and the last element is the total. Uncompressed sizes 100 and 50 give 0, 100, 150. The arrays
// being non-empty is also what tells Read that initialisation finished.
void ArchiveStorageReader::ComputeBlockOffsets()
{
    const size_t count = m_BlocksInfo.storageBlocks.size();
    m_UncompressedBlockOffsets.resize_uninitialized(count + 1);
    m_CompressedBlockOffsets.resize_uninitialized(count + 1);
    m_UncompressedBlockOffsets[0] = 0;
    m_CompressedBlockOffsets[0] = 0;
    for (size_t i = 0; i < count; ++i)
    {
        m_UncompressedBlockOffsets[i + 1] = m_UncompressedBlockOffsets[i] + m_BlocksInfo.storageBlocks[i].uncompressedSize;
        m_CompressedBlockOffsets[i + 1] = m_CompressedBlockOffsets[i] + m_BlocksInfo.storageBlocks[i].compressedSize;
    }
}

// Takes the nodes by swapping, so the caller's directory does not keep them. The swap must come
// before the release store, which is what makes the nodes visible to a thread that has seen the
// flag.
void ArchiveStorageReader::PublishDirectory(DirectoryInfo& directory)
{
    m_Directory.nodes.swap(directory.nodes);
    // Readers on other threads look at the nodes only after seeing this.
    m_DirectoryLoaded.store(true, std::memory_order_release);
}

// Until a directory has been published, callers get a shared empty one, so the result can be used
// without a check but may be empty at first and filled on a later call.
const DirectoryInfo& ArchiveStorageReader::GetDirectoryInfo() const
{
    static const DirectoryInfo kNoDirectory;
    return IsDirectoryLoaded() ? m_Directory : kNoDirectory;
}

// Before the offsets are computed the size is summed from the block records instead.
uint64_t ArchiveStorageReader::GetDataStreamSize() const
{
    return m_UncompressedBlockOffsets.empty() ? ArchiveStorageHeader::GetDataStreamSize(m_BlocksInfo)
                                              : m_UncompressedBlockOffsets.back();
}

// Counts entries, not decoded blocks: an invalidated entry stays in the list, ready for reuse.
size_t ArchiveStorageReader::GetCachedBlockCount() const
{
    Mutex::AutoLock lock(m_CacheMutex);
    return m_CachedBlocks.size();
}

bool ArchiveStorageReader::HasStreamBlocks() const
{
    for (const StorageBlock& block : m_BlocksInfo.storageBlocks)
        if (IsStreamedCompressed(block))
            return true;
    return false;
}

// Creates decompressors on first use, without a lock. The type comes from the block flags in the
// file, so it is checked against the slot count before it is used as an index.
Decompressor* ArchiveStorageReader::GetDecompressor(uint32_t type)
{
    if (type >= kDecompressorSlots)
        return nullptr;
    Decompressor* existing = m_Decompressors[type].load(std::memory_order_acquire);
    if (existing != nullptr)
        return existing;
    Decompressor* created = CreateDecompressor(CompressionType(type), kMemFile);
    if (created == nullptr)
        return nullptr;
    // Two threads may make one at once; the first one stored is kept.
    if (!m_Decompressors[type].compare_exchange_strong(existing, created, std::memory_order_acq_rel))
    {
        NORVO_DELETE(created, kMemFile);
        return existing;
    }
    return created;
}

// Returns false when the offset is at or past the end, when the reader is not initialised, or when
// a block fails to read or decode. Data that ends early is not a failure: the call returns true
// with a smaller bytesRead. After a block failure bytesRead is 0, even though earlier blocks may
// already have written to the buffer.
bool ArchiveStorageReader::Read(uint64_t offset, uint64_t size, void* buffer, uint64_t* bytesRead)
{
    if (m_UncompressedBlockOffsets.empty())
        return false;
    const uint64_t streamSize = m_UncompressedBlockOffsets.back();
    if (offset >= streamSize)
        return false;
    if (bytesRead != nullptr)
        *bytesRead = 0;
    if (size == 0)
        return true;

    const uint32_t blockCount = uint32_t(m_BlocksInfo.storageBlocks.size());
    // Finds the first block start beyond the offset and steps back one. With offsets 0, 100, 100,
    // 250 and offset 100 that gives index 2, so the empty block 1 is passed over. Since the offset
    // lies below the total, the index is within range.
    uint32_t index = uint32_t(std::upper_bound(m_UncompressedBlockOffsets.begin(), m_UncompressedBlockOffsets.end(), offset) -
                              m_UncompressedBlockOffsets.begin() - 1);
    uint8_t* out = static_cast<uint8_t*>(buffer);
    uint64_t offsetInBlock = offset - m_UncompressedBlockOffsets[index];
    uint64_t done = 0;
    // Steps are 64-bit: one read may cover any number of 4 GiB blocks.
    for (; done < size && index < blockCount; ++index, offsetInBlock = 0)
    {
        const uint64_t blockSize = m_UncompressedBlockOffsets[index + 1] - m_UncompressedBlockOffsets[index];
        // Takes what is left of the request or of the block, whichever is smaller. With blocks of
        // 100 and 50 bytes, a read of 60 at offset 80 takes 20 from the first and then 40 from the
        // start of the second.
        const uint64_t step = std::min(size - done, blockSize - offsetInBlock);
        uint64_t got = 0;
        if (!ReadBlock(index, offsetInBlock, step, out + done, &got))
            return false;
        done += got;
        // A short step means the data ended early; going on with the next
        // block would place its bytes where this one's are missing.
        if (got < step)
            break;
    }

    // The search uses the bytes just placed in the caller's buffer, so finding the directory costs
    // no extra file access; it depends on callers reading the stream from its start.
    if (done > 0 && !IsDirectoryLoaded())
        SearchLegacyDirectory(offset, out, done);
    if (bytesRead != nullptr)
        *bytesRead = done;
    return true;
}

// Reads within a single block; the caller keeps offsetInBlock + size inside the block's
// uncompressed size. A true result with fewer bytes than asked means that the stored data ended
// early.
bool ArchiveStorageReader::ReadBlock(uint32_t index, uint64_t offsetInBlock, uint64_t size, uint8_t* buffer, uint64_t* bytesRead)
{
    const StorageBlock& block = m_BlocksInfo.storageBlocks[index];
    *bytesRead = 0;
    const bool streamed = IsStreamedCompressed(block);
    // A chunk stored raw is read like an uncompressed block, as long as its
    // type is one the reader knows.
    const bool storedChunk = !streamed && block.compressedSize == block.uncompressedSize && GetDecompressor(TypeOf(block)) != nullptr;
    if (TypeOf(block) == kCompressionNone || storedChunk)
    {
        // Stored bytes are never cached; a block claiming more than it
        // stores gives only what it stores.
        const uint64_t stored = block.compressedSize > offsetInBlock ? block.compressedSize - offsetInBlock : 0;
        // For an uncompressed block that claims 100 bytes but stores 60, a read of 50 at offset 50
        // gives 10. With nothing stored there, the count is 0 and the read succeeds without
        // touching the file.
        const uint64_t count = std::min(size, stored);
        return count == 0 || ReadFromStorage(m_CompressedBlockOffsets[index] + offsetInBlock, count, buffer, bytesRead);
    }

    int result = kCacheFilled;
    CachedBlock* cached = AcquireCachedBlock(index, offsetInBlock);
    // A whole chunk that no reader holds gains nothing from a cached copy:
    // it is decoded straight into the caller's buffer.
    if (cached == nullptr && !streamed && offsetInBlock == 0 && size == block.uncompressedSize)
        return DecodeChunkInto(index, buffer, bytesRead);
    if (cached == nullptr)
        cached = AcquireAndPrefillUnusedBlock(index, result);
    // Without a block, a negative result is a real failure, while any other means the data ended
    // early and becomes a successful read of zero bytes.
    if (cached == nullptr)
        return result >= 0;

    uint64_t done = 0;
    // Copies from the current window and moves a streamed block on when the wanted offset lies
    // behind the window's end. A freshly claimed streamed entry starts at offset 0, so a read far
    // into the block decodes and drops the windows before it.
    while (done < size)
    {
        const uint64_t wanted = offsetInBlock + done;
        const uint64_t windowEnd = uint64_t(cached->windowOffset) + cached->data.size;
        if (wanted >= windowEnd)
        {
            // A chunk is held whole, so there is nothing more to decode past its end.
            if (!streamed)
                break;
            result = FillStreamCachedBlock(*cached);
            // A window cut short by the end of the data still holds bytes.
            if (result < 0 || cached->data.size == 0)
                break;
            continue;
        }
        if (wanted < cached->windowOffset)
            break;
        const uint64_t count = std::min(size - done, windowEnd - wanted);
        std::memcpy(buffer + done, cached->data.bytes + (wanted - cached->windowOffset), size_t(count));
        done += count;
    }
    *bytesRead = done;
    if (result < 0)
    {
        // The next reader starts the block afresh.
        InvalidateCachedBlock(cached);
        return false;
    }
    ReleaseCachedBlock(cached);
    return true;
}

// Gives up a block whose contents cannot be used. The index is cleared before busy, because
// readers waiting in AcquireCachedBlock wait for busy to drop and then compare the index to learn
// whether the fill worked.
void ArchiveStorageReader::InvalidateCachedBlock(CachedBlock* block)
{
    Mutex::AutoLock lock(m_CacheMutex);
    block->blockIndex.store(kInvalidBlockIndex);
    block->useCount.fetch_sub(1, std::memory_order_acq_rel);
    block->busy.store(0, std::memory_order_release);
}

// Decodes a whole chunk without making a cache entry. The buffer must have room for the block's
// full uncompressed size, and bytesRead is set only if exactly that many bytes came out; otherwise
// it keeps the 0 stored by ReadBlock.
bool ArchiveStorageReader::DecodeChunkInto(uint32_t index, uint8_t* buffer, uint64_t* bytesRead)
{
    const StorageBlock& block = m_BlocksInfo.storageBlocks[index];
    const uint32_t type = TypeOf(block);
    Decompressor* decompressor = GetDecompressor(type);
    // The size claim is tested before anything is read or allocated for the block.
    if (decompressor == nullptr || block.uncompressedSize > GetMaxDecompressedSize(CompressionType(type), block.compressedSize))
        return false;
    // (Stored bytes past the end of the file: the data ended early, nothing is given.)
    if (!StoredBlockInFile(index))
        return true;
    ChunkDecode decode{decompressor, &block, buffer};
    // A true result means the decoder has run on the bytes in place, so a failed decode is final
    // and is not tried again through a scratch buffer. Only when the accessor cannot lend the
    // bytes is the stored data copied first.
    if (DecodeStoredBytesInPlace(m_CompressedBlockOffsets[index], block.compressedSize, decode))
    {
        if (decode.decoded)
            *bytesRead = block.uncompressedSize;
        return decode.decoded;
    }
    ByteBuffer* input = TakeScratchBuffer();
    // The && chain keeps a missing buffer or a failed Resize from reaching the read;
    // GiveBackScratchBuffer accepts null, so one exit serves all these cases.
    bool ok = input != nullptr && input->Resize(block.compressedSize);
    uint64_t got = 0;
    ok = ok && ReadFromStorage(m_CompressedBlockOffsets[index], block.compressedSize, input->bytes, &got);
    if (ok && got == block.compressedSize)
    {
        size_t consumed = block.compressedSize;
        size_t produced = block.uncompressedSize;
        ok = decompressor->DecompressMemory(input->bytes, &consumed, buffer, &produced) && produced == block.uncompressedSize;
        if (ok)
            *bytesRead = block.uncompressedSize;
    }
    // (A short read of the stored bytes: the data ended early, nothing is given.)
    GiveBackScratchBuffer(input);
    return ok;
}

// Returns whether the bytes could be used where they lie; whether they decoded properly is
// reported apart from that, in decode.decoded. The callback has no captures, so everything it
// needs travels through the context pointer.
bool ArchiveStorageReader::DecodeStoredBytesInPlace(uint64_t offset, uint64_t size, ChunkDecode& decode)
{
    // The stored bytes are not where the stream reads them from.
    if (m_StripLzmaSizeField)
        return false;
    FileBytesUser use = [](const uint8_t* bytes, void* context) {
        ChunkDecode& d = *static_cast<ChunkDecode*>(context);
        size_t consumed = d.block->compressedSize;
        size_t produced = d.block->uncompressedSize;
        d.decoded = d.decompressor->DecompressMemory(bytes, &consumed, d.out, &produced) &&
                    produced == d.block->uncompressedSize;
    };
    return m_Accessor.TryUseInPlace(m_DataOffset + offset, size, use, &decode);
}

// Hands out a pooled buffer, or a new one when all are in use; may return null. The buffer belongs
// to the caller alone until it is given back, so the mutex covers just the list.
ArchiveStorageReader::ByteBuffer* ArchiveStorageReader::TakeScratchBuffer()
{
    {
        Mutex::AutoLock lock(m_ScratchMutex);
        if (!m_ScratchBuffers.empty())
        {
            ByteBuffer* buffer = m_ScratchBuffers.back();
            m_ScratchBuffers.pop_back();
            return buffer;
        }
    }
    return NORVO_NEW(ByteBuffer, kMemFile)();
}

// The buffer keeps its memory in the pool, so later chunks of similar size need no allocation. The
// pool is emptied by the destructor.
void ArchiveStorageReader::GiveBackScratchBuffer(ByteBuffer* buffer)
{
    if (buffer == nullptr)
        return;
    Mutex::AutoLock lock(m_ScratchMutex);
    m_ScratchBuffers.push_back(buffer);
}

// Ends a successful use. Everything that depends on the entry's identity comes before useCount
// drops, since an unheld chunk entry may be recycled for another index right after that.
void ArchiveStorageReader::ReleaseCachedBlock(CachedBlock* block)
{
    block->lastUseTime.store(Now(), std::memory_order_relaxed);
    const bool streamed = IsStreamedCompressed(m_BlocksInfo.storageBlocks[block->blockIndex.load()]);
    block->useCount.fetch_sub(1, std::memory_order_acq_rel);
    // For a streamed block busy marks the one reader that owns the decoder state, so it is cleared
    // last. A chunk's busy flag was already cleared when its fill completed.
    if (streamed)
        block->busy.store(0, std::memory_order_release);
}

// Looks for an entry that can serve this offset and returns it held, or null. Chunks are shared:
// many readers may hold one, and they wait while it is being filled. Streamed entries are
// exclusive, so a busy one is passed over and the same block may have several entries at different
// positions.
ArchiveStorageReader::CachedBlock* ArchiveStorageReader::AcquireCachedBlock(uint32_t index, uint64_t offsetInBlock)
{
    const bool streamed = IsStreamedCompressed(m_BlocksInfo.storageBlocks[index]);
    Mutex::AutoLock lock(m_CacheMutex);
    for (CachedBlock* block : m_CachedBlocks)
    {
        if (block->blockIndex.load(std::memory_order_relaxed) != index)
            continue;
        if (!streamed)
        {
            // Claimed under the mutex, so that the block cannot be recycled
            // for another index while this reader waits for its filler.
            block->useCount.fetch_add(1, std::memory_order_acq_rel);
            if (block->busy.load(std::memory_order_acquire) != 0)
            {
                // The mutex is dropped while waiting because a filler that fails needs it in
                // InvalidateCachedBlock. The list may change meanwhile, so the loop must not go on
                // afterwards; both ways out of here return.
                m_CacheMutex.Unlock();
                while (block->busy.load(std::memory_order_acquire) != 0)
                    Thread::Sleep(0.01);
                m_CacheMutex.Lock();
            }
            // A fill that failed has invalidated the block.
            if (block->blockIndex.load(std::memory_order_relaxed) != index)
            {
                block->useCount.fetch_sub(1, std::memory_order_acq_rel);
                return nullptr;
            }
            return block;
        }
        int32_t idle = 0;
        if (block->busy.compare_exchange_strong(idle, 1, std::memory_order_acq_rel))
        {
            // A streamed block only moves forward: an offset before its window needs another entry.
            if (block->windowOffset <= offsetInBlock && offsetInBlock <= uint64_t(block->windowOffset) + block->data.size)
            {
                block->useCount.fetch_add(1, std::memory_order_acq_rel);
                return block;
            }
            block->busy.store(0, std::memory_order_release);
        }
    }
    return nullptr;
}

// Returns an entry that is held and filled, or null with the reason in result. It loops because a
// chunk that another reader was filling may fail before it can be shared; the next round then
// tries to claim an entry of its own.
ArchiveStorageReader::CachedBlock* ArchiveStorageReader::AcquireAndPrefillUnusedBlock(uint32_t index, int& result)
{
    // Another reader may have taken this chunk up since the caller looked: it
    // is shared then, not decoded a second time.
    for (;;)
    {
        CachedBlock* chosen = nullptr;
        bool shareExisting = false;
        const int claimed = ClaimUnusedBlock(index, chosen, shareExisting);
        if (!shareExisting)
            return claimed < 0 ? (result = claimed, nullptr) : FillClaimedBlock(index, chosen, result);
        if (CachedBlock* shared = AcquireCachedBlock(index, 0))
        {
            result = kCacheFilled;
            return shared;
        }
    }
}

// Picks an entry to reuse or adds one, and ties it to the index, all under one hold of the cache
// mutex. On success without sharing, chosen is busy and has a use count of 1; on failure chosen is
// null.
int ArchiveStorageReader::ClaimUnusedBlock(uint32_t index, CachedBlock*& chosen, bool& shareExisting)
{
    const bool streamed = IsStreamedCompressed(m_BlocksInfo.storageBlocks[index]);
    {
        Mutex::AutoLock lock(m_CacheMutex);
        if (!streamed)
        {
            // The mutex was free between the caller's lookup and this point, so the chunk is
            // searched for once more. Streamed blocks skip this, as each reader may need its own
            // position.
            for (CachedBlock* block : m_CachedBlocks)
            {
                if (block->blockIndex.load(std::memory_order_relaxed) == index)
                {
                    shareExisting = true;
                    return kCacheFilled;
                }
            }
        }
        const double now = Now();
        // The limit does not cap the list: it only makes unheld entries reusable before their age
        // threshold. If every entry is held, a new one is added all the same.
        const bool full = m_CachedBlocks.size() >= kCachedBlockLimit;
        for (CachedBlock* block : m_CachedBlocks)
        {
            int32_t idle = 0;
            if (!block->busy.compare_exchange_strong(idle, 1, std::memory_order_acq_rel))
                continue;
            // A block that holds nothing may be taken at once, and so may any
            // unheld one of a full cache.
            const bool candidate = block->useCount.load(std::memory_order_acquire) == 0 &&
                                   (full || block->blockIndex.load(std::memory_order_relaxed) == kInvalidBlockIndex ||
                                    now - block->lastUseTime.load(std::memory_order_relaxed) >= kLRUTimeThreshold);
            // Keeps the least recently used candidate. Since chosen stays busy during the scan,
            // the earlier pick has to be released whenever an older entry replaces it.
            if (candidate && (chosen == nullptr || block->lastUseTime.load() < chosen->lastUseTime.load()))
            {
                if (chosen != nullptr)
                    chosen->busy.store(0, std::memory_order_release);
                chosen = block;
            }
            else
            {
                block->busy.store(0, std::memory_order_release);
            }
        }
        if (chosen == nullptr)
        {
            chosen = NORVO_NEW(CachedBlock, kMemFile)();
            if (chosen == nullptr)
                return kCacheDecodeFailed;
            // Marked busy before it joins the list, so no other reader takes it for a filled
            // block.
            chosen->busy.store(1);
            m_CachedBlocks.push_back(chosen);
        }
        if (!ReinitCachedBlock(*chosen, index))
        {
            chosen->blockIndex.store(kInvalidBlockIndex);
            chosen->busy.store(0, std::memory_order_release);
            chosen = nullptr;
            return kCacheDecodeFailed;
        }
        // From here a second reader of the same chunk finds the index, adds its own use and waits
        // on busy. The decoding follows after the mutex is released, so readers of other blocks
        // are not held up by it.
        chosen->useCount.store(1, std::memory_order_release);
    }
    return kCacheFilled;
}

// Expects an entry just claimed by this thread. Clearing busy with release order is what lets
// waiting readers see the finished chunk; its use count stays for the caller to give back.
ArchiveStorageReader::CachedBlock* ArchiveStorageReader::FillClaimedBlock(uint32_t index, CachedBlock* chosen, int& result)
{
    const bool streamed = IsStreamedCompressed(m_BlocksInfo.storageBlocks[index]);
    result = streamed ? FillStreamCachedBlock(*chosen) : FillChunkCachedBlock(*chosen);
    if (!streamed && result == kCacheFilled)
    {
        chosen->busy.store(0, std::memory_order_release);
        return chosen;
    }
    // A streamed block stays held by this reader, also when the data ended early.
    if (streamed && (result == kCacheFilled || result == kCacheNoProgress))
        return chosen;

    InvalidateCachedBlock(chosen);
    return nullptr;
}

// Points an entry at a new block and resets its window and input positions, but keeps the buffers'
// memory. The caller must own the entry through busy. A false result leaves blockIndex set, so the
// caller has to clear it.
bool ArchiveStorageReader::ReinitCachedBlock(CachedBlock& cached, uint32_t index)
{
    const StorageBlock& block = m_BlocksInfo.storageBlocks[index];
    const bool streamed = IsStreamedCompressed(block);
    // A decoder state is kept for the next streamed block of the same type; for a chunk or another
    // type it is closed first.
    if (cached.streamState != nullptr && !(streamed && cached.streamType == TypeOf(block)))
    {
        if (Decompressor* decompressor = GetDecompressor(cached.streamType))
            decompressor->DecompressStreamDeinit(cached.streamState);
        cached.streamState = nullptr;
    }
    cached.blockIndex.store(index);
    cached.windowOffset = 0;
    cached.data.size = 0;
    cached.input.size = 0;
    cached.inputPosition = 0;
    cached.inputConsumed = 0;
    if (!streamed)
        return true;
    Decompressor* decompressor = GetDecompressor(TypeOf(block));
    // As for chunks: a claim no decoder can meet is corrupt. Streamed blocks
    // are decoded in windows, but the dictionary is sized by the claim.
    const CompressionType type = CompressionType(TypeOf(block));
    if (decompressor == nullptr || block.uncompressedSize > GetMaxDecompressedSize(type, block.compressedSize) ||
        !decompressor->DecompressStreamInit(&cached.streamState))
        return false;
    cached.streamType = TypeOf(block);
    // The dictionary need not be larger than what can be decoded, from the
    // block's claim or from the stored bytes the file really holds: its
    // header, and the block's stored size, may ask for more.
    const uint64_t decodable = std::min<uint64_t>(block.uncompressedSize, GetMaxDecompressedSize(type, StoredBytesInFile(index)));
    // The lower bound of 1 keeps the size from being 0 when the file holds none of the block's
    // bytes.
    decompressor->SetStreamDecodedSize(cached.streamState, std::max<uint64_t>(decodable, 1));
    return true;
}

// Decodes a whole chunk into the entry. kCacheNoProgress means the file ends before the stored
// bytes do, which callers treat as an early end and not as an error.
int ArchiveStorageReader::FillChunkCachedBlock(CachedBlock& cached)
{
    const StorageBlock& block = m_BlocksInfo.storageBlocks[cached.blockIndex.load()];
    const uint32_t type = TypeOf(block);
    Decompressor* decompressor = GetDecompressor(type);
    if (decompressor == nullptr && type != kCompressionNone)
        return kCacheDecodeFailed;
    const bool stored = decompressor == nullptr || block.compressedSize == block.uncompressedSize;
    // Claims no decoder can meet are refused before their memory is asked for.
    if (!stored && block.uncompressedSize > GetMaxDecompressedSize(CompressionType(type), block.compressedSize))
        return kCacheDecodeFailed;
    // Checked before Resize, so a block whose bytes are not all in the file does not cost memory
    // for its full claimed size.
    if (!StoredBlockInFile(cached.blockIndex.load()))
        return kCacheNoProgress;
    if (!cached.data.Resize(block.uncompressedSize))
        return kCacheDecodeFailed;
    cached.windowOffset = 0;

    const uint64_t fileOffset = m_CompressedBlockOffsets[cached.blockIndex.load()];
    ByteBuffer& target = stored ? cached.data : cached.input;
    if (!target.Resize(block.compressedSize))
        return kCacheDecodeFailed;
    uint64_t got = 0;
    if (!ReadFromStorage(fileOffset, block.compressedSize, target.bytes, &got))
        return kCacheReadFailed;
    if (got != block.compressedSize)
        return kCacheNoProgress;
    if (stored)
        return kCacheFilled;
    size_t consumed = block.compressedSize;
    size_t produced = block.uncompressedSize;
    if (!decompressor->DecompressMemory(cached.input.bytes, &consumed, cached.data.bytes, &produced) ||
        produced != block.uncompressedSize)
        return kCacheDecodeFailed;
    return kCacheFilled;
}

// Decodes the next window of a streamed block; the previous window is lost. The decoder cannot go
// back, which is why windows follow one another from offset 0. Whatever was decoded before an
// early end is kept as a shorter window.
int ArchiveStorageReader::FillStreamCachedBlock(CachedBlock& cached)
{
    const uint32_t index = cached.blockIndex.load();
    const StorageBlock& block = m_BlocksInfo.storageBlocks[index];
    const uint32_t type = TypeOf(block);
    Decompressor* decompressor = GetDecompressor(type);
    if (decompressor == nullptr && type != kCompressionNone)
        return kCacheDecodeFailed;

    // Moves on by what the last window really held. A new entry holds 0 bytes and so starts at 0;
    // a block two and a half times kStreamBufferSize long gets two full windows and one half.
    cached.windowOffset += uint32_t(cached.data.size);
    const uint32_t windowLength = std::min(block.uncompressedSize - cached.windowOffset, kStreamBufferSize);
    cached.data.size = 0;
    // The block is used up: the window stays empty, and ReadBlock ends its loop on that.
    if (windowLength == 0)
        return kCacheFilled;
    if (!cached.data.Reserve(kStreamBufferSize) || !cached.input.Reserve(kStreamBufferSize))
        return kCacheDecodeFailed;

    const bool windowEndsBlock = cached.windowOffset + windowLength == block.uncompressedSize;
    const uint64_t fileOffset = m_CompressedBlockOffsets[index];
    size_t filled = 0;
    int result = kCacheFilled;
    while (filled < windowLength)
    {
        // More input is fetched only when the last piece is used up. Here inputConsumed counts
        // stored bytes fetched from the file, while inputPosition is how far the decoder has got
        // in the current piece, so input left over from one window is used by the next.
        if (cached.inputPosition == cached.input.size && cached.inputConsumed < block.compressedSize)
        {
            const uint32_t piece = std::min(block.compressedSize - cached.inputConsumed, kStreamBufferSize);
            uint64_t got = 0;
            if (!ReadFromStorage(fileOffset + cached.inputConsumed, piece, cached.input.bytes, &got))
            {
                result = kCacheReadFailed;
                break;
            }
            cached.input.size = size_t(got);
            cached.inputPosition = 0;
            cached.inputConsumed += uint32_t(got);
        }
        const size_t unread = cached.input.size - cached.inputPosition;
        const bool endOfInput = cached.inputConsumed == block.compressedSize && windowEndsBlock;
        // No input and more still due means the file ended early. At the block's last window the
        // decoder is called even without input, so that it can still hand over output it holds
        // back.
        if (unread == 0 && (!endOfInput || type == kCompressionNone))
        {
            result = kCacheNoProgress;
            break;
        }
        size_t consumed = unread;
        size_t produced = windowLength - filled;
        if (type == kCompressionNone)
        {
            consumed = produced = std::min(unread, produced);
            std::memcpy(cached.data.bytes + filled, cached.input.bytes + cached.inputPosition, produced);
        }
        else if (!decompressor->DecompressStream(cached.streamState, unread != 0 ? cached.input.bytes + cached.inputPosition : nullptr,
                                                 &consumed, cached.data.bytes + filled, &produced, endOfInput))
        {
            result = kCacheDecodeFailed;
            break;
        }
        // A decoder that neither takes nor gives anything would keep this loop running forever.
        if (consumed == 0 && produced == 0)
        {
            result = kCacheNoProgress;
            break;
        }
        cached.inputPosition += uint32_t(consumed);
        filled += produced;
    }
    // Set on failure as well, so size tells how many bytes of the window are valid.
    cached.data.size = filled;
    return result;
}

// How many of a block's stored bytes lie inside the file: 0 if it begins at or past the end, at
// most its stored size. The header may claim more than the file contains.
uint64_t ArchiveStorageReader::StoredBytesInFile(uint32_t index)
{
    // Counting the size field puts the block's end in the right place: a first block of 1005 bytes
    // then runs to 1013 behind the data offset, which is where its stored stream ends.
    const uint64_t skipped = m_StripLzmaSizeField ? kLzmaAloneSizeFieldSize : 0;
    const uint64_t begin = m_DataOffset + skipped + m_CompressedBlockOffsets[index];
    uint64_t fileSize;
    {
        Mutex::AutoLock lock(m_StorageMutex);
        fileSize = m_Accessor.Size();
    }
    return fileSize > begin ? std::min<uint64_t>(fileSize - begin, m_BlocksInfo.storageBlocks[index].compressedSize) : 0;
}

bool ArchiveStorageReader::StoredBlockInFile(uint32_t index)
{
    return StoredBytesInFile(index) == m_BlocksInfo.storageBlocks[index].compressedSize;
}

// Reads stored bytes at an offset relative to the block data, hiding the skipped size field. The
// mutex is held across both reads. A short read succeeds with a smaller count; if the accessor
// fails, bytesRead is left unset.
bool ArchiveStorageReader::ReadFromStorage(uint64_t offset, uint64_t size, void* buffer, uint64_t* bytesRead)
{
    Mutex::AutoLock lock(m_StorageMutex);
    uint8_t* out = static_cast<uint8_t*>(buffer);
    uint64_t total = 0;
    if (m_StripLzmaSizeField && offset < kLzmaPropertiesSize)
    {
        // The property bytes as they are stored, then the stream behind the size field.
        const uint64_t head = std::min(size, kLzmaPropertiesSize - offset);
        uint64_t got = 0;
        if (!m_Accessor.Read(m_DataOffset + offset, head, out, &got))
            return false;
        total = got;
        // After a short first part the second must not be read, or its bytes would follow a gap in
        // the buffer.
        if (got < head)
        {
            *bytesRead = total;
            return true;
        }
        offset += head;
        size -= head;
        out += head;
    }
    if (size > 0)
    {
        const uint64_t skipped = m_StripLzmaSizeField ? kLzmaAloneSizeFieldSize : 0;
        uint64_t got = 0;
        if (!m_Accessor.Read(m_DataOffset + offset + skipped, size, out, &got))
            return false;
        total += got;
    }
    *bytesRead = total;
    return true;
}

// Tries to parse the directory from the start of the decoded stream, gathering bytes over several
// reads if one is not enough. It stops for good once a directory is published or the data is found
// not to hold a valid one.
void ArchiveStorageReader::SearchLegacyDirectory(uint64_t offset, const uint8_t* bytes, uint64_t count)
{
    Mutex::AutoLock lock(m_DirectoryMutex);
    if (IsDirectoryLoaded() || m_DirectoryRejected)
        return;
    const uint64_t streamSize = GetDataStreamSize();
    // Built aside: other threads see the directory only once it is complete.
    DirectoryInfo found;
    ReadResult result = kReadNotEnoughData;
    // A first read from offset 0 is parsed right from the caller's buffer, so nothing is copied if
    // the whole directory is in it.
    if (offset == 0 && m_DirectoryAccumulator == nullptr)
    {
        MemoryArchiveStream stream(bytes, size_t(count));
        result = ReadDirectoryInfo_NorvoWebAndNorvoRaw(stream, found, streamSize);
    }
    if (result == kReadNotEnoughData)
    {
        if (m_DirectoryAccumulator == nullptr)
            m_DirectoryAccumulator = NORVO_NEW(MultiBlocksMemoryFileData, kMemFile)(kMemFile);
        // Only bytes that continue what is held: a gap would read as zeros.
        const uint64_t held = m_DirectoryAccumulator->Size();
        // Also turns away reads that bring nothing new, which makes repeated reads of the same
        // range cheap.
        if (offset > held || offset + count <= held)
            return;
        // Drops the part already held: with 4096 bytes held, a read of 200 at offset 4000 skips 96
        // and appends 104.
        const uint64_t skip = held - offset;
        if (m_DirectoryAccumulator->Write(held, count - skip, bytes + skip) != count - skip)
            return;
        FileDataArchiveStream stream(*m_DirectoryAccumulator);
        result = ReadDirectoryInfo_NorvoWebAndNorvoRaw(stream, found, streamSize);
    }
    // The accumulator is kept here, so that the next read that joins on can complete the
    // directory.
    if (result == kReadNotEnoughData)
        return;
    if (result == kReadOk)
        PublishDirectory(found);
    else
        m_DirectoryRejected = true;
    FreeDirectoryAccumulator();
}

// Compares the full path exactly, case included. The pointer refers to the published directory and
// belongs to the reader; null means no such node, or no directory yet.
const Node* ArchiveStorageReader::FindNode(const char* path) const
{
    if (path == nullptr || !IsDirectoryLoaded())
        return nullptr;
    for (const Node& node : m_Directory.nodes)
        if (std::strcmp(node.path.c_str(), path) == 0)
            return &node;
    return nullptr;
}

// Appends matching entries to out without clearing it. A directory that is not loaded yet counts
// as success with no entries. A null or empty prefix matches all nodes.
bool ArchiveStorageReader::Enumerate(const char* prefix, dynamic_array<FileEntryInfo>* out, FileEnumerationFlag flags) const
{
    if (out == nullptr)
        return false;
    if (!IsDirectoryLoaded())
        return true;
    const size_t prefixLength = prefix != nullptr ? std::strlen(prefix) : 0;
    bool matched = false;
    for (const Node& node : m_Directory.nodes)
    {
        if (prefixLength > 0 && std::strncmp(node.path.c_str(), prefix, prefixLength) != 0)
        {
            // Stops at the first mismatch after a match, so nodes that share a prefix need to be
            // adjacent in the directory.
            if (matched)
                break;
            continue;
        }
        matched = true;
        if (flags != kEnumerateAll)
        {
            const char* name = GetLastPathNameComponent(node.path.c_str(), node.path.size());
            // Nodes are all reported as files, so kSkipFiles leaves nothing to list;
            // kSkipBlacklisted drops names whose last path component starts with a dot.
            if ((flags & kSkipFiles) != 0 || ((flags & kSkipBlacklisted) != 0 && name[0] == '.'))
                continue;
        }
        FileEntryInfo info;
        info.SetPath(node.path.c_str());
        info.lastModified = DateTime();
        info.isDirectory = false;
        info.isSymLink = false;
        info.isHidden = false;
        out->push_back(std::move(info));
    }
    return true;
}
