/*
 * Writes an archive file: data is compressed and written block by block, while the records of
 * stored blocks and nodes grow in memory and are written as one blob at the end. The calls go
 * Initialize, BeginBlock or BeginStreamBlock, the Append methods, then Finalize. In a chunked
 * block, bytes gather in m_Buffer until a chunk is full and each chunk gets its own record; a
 * streamed block runs through one compressor state and is recorded when it closes. A CRC runs over
 * the uncompressed bytes in the order they are stored. The header goes in last, into space kept
 * free for it, because it holds sizes known only then.
 */
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageCreator.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Utilities/CRC.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/FileAccessorArchiveStream.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/MemoryArchiveStream.h"
#include "Runtime/VirtualFileSystem/FileAccessor.h"
#include "Runtime/VirtualFileSystem/FileSystemEntry.h"
#include "Runtime/VirtualFileSystem/VirtualFileSystem.h"
#include <atomic>

namespace
{
    // Shared by all creators in the process, hence atomic. It is never reset, so a caller that
    // wants the cost of one archive compares two readings.
    std::atomic<uint64_t> gNodesLookedThroughForOverlaps{0};
}

uint64_t ArchiveStorageCreator::NodesLookedThroughForOverlaps()
{
    return gNodesLookedThroughForOverlaps.load();
}
#include <algorithm>
#include <cstring>

using namespace ArchiveStorageHeader;

namespace
{
    const uint64_t kMaxStoredBlockSize = 0xFFFFFFFFull;
    const size_t kCopyPieceSize = 32768;
    const uint32_t kNodeEstimate = 2076;
    const uint32_t kBlockEstimate = 12;
    const uint32_t kHeaderEstimate = 1036;
    const char* const kNoBlockMessage = "BeginBlock must be called before adding any data to the archive '%s'!";
}

ArchiveStorageCreator::ArchiveStorageCreator()
    : m_Accessor(nullptr), m_CompressedDataSize(0), m_Crc(CRCBegin()), m_Level(5), m_ChunkSize(0), m_Compressor(nullptr),
      m_CompressStreamState(nullptr), m_Buffer(kMemFile), m_CompressBuffer(kMemFile), m_BlockOpen(false),
      m_BlocksInfoAtStart(false)
{
}

// The stream state has to be given back through the compressor that made it, so it goes before the
// compressor. Files are only closed here: an unfinished output or its .tmp file stays on disk.
ArchiveStorageCreator::~ArchiveStorageCreator()
{
    EndCompressorStream();
    if (m_Compressor != nullptr)
        NORVO_DELETE(m_Compressor, kMemFile);
    CloseAccessor();
}

void ArchiveStorageCreator::CloseAccessor()
{
    if (m_Accessor != nullptr)
        NORVO_DELETE(m_Accessor, kMemFile);
}

// Does nothing when no stream is open. Clearing the pointer keeps a state from being given back
// twice, as both BeginBlock and the destructor come through here.
void ArchiveStorageCreator::EndCompressorStream()
{
    if (m_Compressor != nullptr && m_CompressStreamState != nullptr)
        m_Compressor->CompressStreamDeinit(m_CompressStreamState);
    m_CompressStreamState = nullptr;
}

// Can start another archive on the same object: records, running CRC and buffered bytes are reset,
// while an existing compressor is kept for BeginBlock to reuse or replace.
bool ArchiveStorageCreator::Initialize(const char* path, bool blocksInfoAtStart, bool webPluginCompatible)
{
    m_Path = path != nullptr ? path : "";
    m_NodePaths.clear();
    m_NodeEnds.clear();
    m_Header = Header();
    m_BlocksInfo = BlocksInfo();
    m_Directory.nodes.clear();
    m_CompressedDataSize = 0;
    m_Crc = CRCBegin();
    m_Buffer.clear();
    m_CurrentBlock = OpenBlock();
    m_BlockOpen = false;
    m_BlocksInfoAtStart = blocksInfoAtStart;

    // Both header settings are made before ReserveHeader asks for the header's size, which has to
    // be the size of the header finally written.
    m_Header.flags = blocksInfoAtStart ? 0u : uint32_t(kArchiveBlocksInfoAtEnd);
    if (webPluginCompatible)
        m_Header.MakeWebPluginCompatible();

    // The blob's size is known only at the end, so with the blob first the
    // data waits in a temporary file.
    m_OpenedPath = blocksInfoAtStart ? m_Path + ".tmp" : m_Path;
    CloseAccessor();
    m_Accessor = NORVO_NEW(FileAccessor, kMemFile)();
    if (!m_Accessor->Open(m_OpenedPath.c_str(), kWritePermission))
    {
        ErrorString(Format("Unable to open archive file for writing: '%s'", m_OpenedPath.c_str()));
        return false;
    }
    // A temporary file holds nothing but block data from offset 0, so no room is reserved in it;
    // Finalize reserves the header in the real file.
    return blocksInfoAtStart || ReserveHeader();
}

// Extends the file to the size of the header and moves behind it, so that data or blob can follow
// at their final place. Until Finalize writes there, the file has no valid header.
bool ArchiveStorageCreator::ReserveHeader()
{
    const uint64_t headerSize = GetHeaderSize(m_Header);
    if (!m_Accessor->SetLength(headerSize) || !m_Accessor->Seek(int64_t(headerSize), kBeginning))
    {
        ErrorString(Format("Unable to reserve header in the archive file: '%s'", m_Path.c_str()));
        return false;
    }
    return true;
}

bool ArchiveStorageCreator::BeginBlock(CompressionType type, CompressionLevel level, uint32_t chunkSize)
{
    return BeginBlock(false, type, level, chunkSize);
}

bool ArchiveStorageCreator::BeginStreamBlock(CompressionType type, CompressionLevel level)
{
    return BeginBlock(true, type, level, 0xFFFFFFFFu);
}

bool ArchiveStorageCreator::BeginBlock(bool streamed, CompressionType type, CompressionLevel level, uint32_t chunkSize)
{
    // The block before is completed first, while its compressor, chunk size and flags are still in
    // place; buffered bytes would otherwise be stored with the settings of the new block.
    if (m_BlockOpen && !StoreCurrentBlock(true))
        return false;
    // Cleared before anything can fail below, so that after a failed start the Append methods
    // refuse data instead of adding it to a half-prepared block.
    m_BlockOpen = false;
    // A chunk of nothing would never fill.
    if (!streamed && chunkSize == 0)
    {
        ErrorString(Format("The chunk size of a block must not be 0 in the archive '%s'!", m_Path.c_str()));
        return false;
    }

    // A compressor of the same type is reused. Its stream state is ended before a new stream
    // starts and before the compressor is deleted. Changing to no compression deletes it too, and
    // a null m_Compressor is what makes StoreChunk and StoreStream write bytes as they are.
    if (m_Compressor != nullptr && (m_Compressor->GetType() != type || streamed))
    {
        EndCompressorStream();
        if (m_Compressor->GetType() != type)
            NORVO_DELETE(m_Compressor, kMemFile);
    }
    m_ChunkSize = chunkSize;
    m_Level = level;
    if (type != kCompressionNone && m_Compressor == nullptr)
    {
        m_Compressor = CreateCompressor(type, kMemFile);
        if (m_Compressor == nullptr)
            return false;
    }
    if (streamed && m_Compressor != nullptr && !m_Compressor->CompressStreamInit(&m_CompressStreamState, level))
        return false;

    m_CurrentBlock = OpenBlock();
    // The type sits in the compression bits and the streamed flag is added to it: LZ4 chunks carry
    // just the type, an uncompressed stream just the streamed flag.
    m_CurrentBlock.flags = uint16_t((uint32_t(type) & kBlockCompressionMask) | (streamed ? uint32_t(kBlockStreamed) : 0u));
    m_BlockOpen = true;
    return true;
}

// Records a node without writing data; the caller answers for the range matching the data stream.
// Nodes may come in any order, but their paths must be unique and their ranges must not overlap.
bool ArchiveStorageCreator::AppendRawNode(const char* nodePath, uint32_t flags, uint64_t offset, uint64_t size)
{
    const std::string path = nodePath != nullptr ? nodePath : "";
    if (!m_NodePaths.insert(std::make_pair(path, uint32_t(m_Directory.nodes.size()))).second)
    {
        ErrorString(Format("Node '%s' already exists in the archive", path.c_str()));
        return false;
    }
    // A range that wraps would pass the overlap test below.
    if (offset + size < offset)
    {
        ErrorString(Format("Node '%s' has a range that does not fit in the archive", path.c_str()));
        return false;
    }
    // Only an overlap looks through the nodes, for the first one it meets.
    if (OverlapsAddedNode(offset, size))
    {
        // Ranges are half open, so touching is allowed: next to an existing node [0, 100), a node
        // of 50 bytes at 100 fits, while one at 99 is refused. The search serves to name the other
        // node in the message.
        for (const Node& node : m_Directory.nodes)
        {
            gNodesLookedThroughForOverlaps.fetch_add(1, std::memory_order_relaxed);
            if (node.offset < offset + size && offset < node.offset + node.size)
            {
                ErrorString(Format("Node '%s' overlaps with existing node '%s' in the archive", path.c_str(),
                                   node.path.c_str()));
                return false;
            }
        }
    }
    // An empty node and a filled one may share a start, but the map has one entry per start, so
    // the larger end is kept. An empty node at 100 followed by [100, 150) leaves 100 with the end
    // 150, in either order.
    uint64_t& end = m_NodeEnds.insert(std::make_pair(offset, offset)).first->second;
    end = std::max(end, offset + size);
    Node node;
    node.offset = offset;
    node.size = size;
    node.flags = flags;
    node.path = path.c_str();
    m_Directory.nodes.push_back(node);
    return true;
}

// Looks only at the neighbours of the start in the ordered map. With [0, 100) and [200, 300)
// added, 10 bytes at 50 hit the first, whose end 100 lies beyond 50; 60 bytes at 150 hit the
// second, as 200 is below 210; 100 bytes at 100 fit exactly between them.
bool ArchiveStorageCreator::OverlapsAddedNode(uint64_t offset, uint64_t size) const
{
    // The ranges [start, end) of the added nodes are disjoint, apart from
    // empty ones at the edges of others; a range overlaps one that starts
    // before it and ends inside it, or one that starts inside it.
    auto next = m_NodeEnds.lower_bound(offset);
    if (next != m_NodeEnds.begin() && std::prev(next)->second > offset)
        return true;
    // With equal starts there is an overlap only if both ranges hold bytes. If either is empty,
    // the entry is passed over and the next start decides.
    if (next != m_NodeEnds.end() && next->first == offset)
    {
        if (size > 0 && next->second > offset)
            return true;
        ++next;
    }
    return next != m_NodeEnds.end() && next->first < offset + size;
}

// Places the node right behind the one added last, not behind the highest end. Nodes of 100 and 50
// bytes land at 0 and 100, and the next one at 150.
bool ArchiveStorageCreator::AppendNode(const char* nodePath, uint32_t flags, uint64_t size)
{
    const uint64_t offset = m_Directory.nodes.empty() ? 0 : m_Directory.nodes.back().offset + m_Directory.nodes.back().size;
    return AppendRawNode(nodePath, flags, offset, size);
}

bool ArchiveStorageCreator::CheckBlockIsInitialized() const
{
    if (m_BlockOpen)
        return true;
    ErrorString(Format(kNoBlockMessage, m_Path.c_str()));
    return false;
}

// Streamed data goes straight to the compressor; chunked data may stay in m_Buffer until the block
// closes. With chunks of 65536 and two calls of 40000 bytes, the second call adds 25536 to fill
// and store the chunk, and its last 14464 bytes wait.
bool ArchiveStorageCreator::AppendData(const void* data, size_t size)
{
    if (!CheckBlockIsInitialized())
        return false;
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    if (IsStreamed())
    {
        // Bytes still waiting in the buffer belong before the new ones; storing the new ones
        // directly would swap their order in the stream.
        if (!m_Buffer.empty())
        {
            ErrorString("Compression buffer must not be used for the streamed block!");
            return false;
        }
        return StoreStreamSplit(bytes, size, false);
    }
    while (size > 0)
    {
        const size_t take = std::min<size_t>(size, m_ChunkSize - m_Buffer.size());
        if (m_Buffer.empty() && take == m_ChunkSize)
        {
            // A whole chunk of the caller's bytes is stored without a copy.
            if (!StoreChunk(bytes, take))
                return false;
        }
        else
        {
            m_Buffer.insert(m_Buffer.end(), bytes, bytes + take);
            if (m_Buffer.size() == m_ChunkSize && !StoreBufferedChunk())
                return false;
        }
        bytes += take;
        size -= take;
    }
    return true;
}

// The node goes first, so a refused path or range writes no data. Its offset comes from node
// sizes, not from bytes written, so it is right only while nodes and data are added in step.
bool ArchiveStorageCreator::AppendData(const char* nodePath, uint32_t flags, const void* data, size_t size)
{
    return AppendNode(nodePath, flags, size) && AppendData(data, size);
}

// A directory becomes an empty node with the directory flag and no data. For a file, the size is
// read once and recorded before the data, and exactly that many bytes must then be read; a file
// that ends sooner makes the call fail.
bool ArchiveStorageCreator::AppendDataFromFile(const char* sourcePath, const char* nodePath, uint32_t flags)
{
    if (!CheckBlockIsInitialized())
        return false;
    FileSystemEntry source(sourcePath);
    if (source.IsDir())
        return AppendNode(nodePath, flags | kNodeDirectory, 0);

    FileAccessor file;
    if (!file.Open(source, kReadPermission))
    {
        file.Close();
        return false;
    }
    const uint64_t size = file.Size();
    if (!AppendNode(nodePath, flags, size))
    {
        file.Close();
        return false;
    }
    // The file is read straight into m_Buffer, behind bytes left from earlier calls, so small
    // files can share a chunk. A read takes at most what is missing to a full piece.
    const size_t pieceSize = IsStreamed() ? kStreamBufferSize : m_ChunkSize;
    bool ok = true;
    for (uint64_t left = size; ok && left > 0;)
    {
        const size_t buffered = m_Buffer.size();
        const size_t take = size_t(std::min<uint64_t>(left, pieceSize - buffered));
        m_Buffer.resize_uninitialized(buffered + take);
        uint64_t got = 0;
        if (!file.Read(take, m_Buffer.data() + buffered, &got) || got != take)
        {
            ErrorString(Format("Failed to read data from file '%s' when adding to the archive '%s'!", sourcePath, m_Path.c_str()));
            ok = false;
            break;
        }
        left -= take;
        // A stream hands on every piece at once, leaving the buffer empty as AppendData demands. A
        // chunk is stored only when full; a shorter rest stays for the next data or the end of the
        // block.
        if (IsStreamed() || m_Buffer.size() == pieceSize)
            ok = StoreCurrentBlock(false);
    }
    file.Close();
    return ok;
}

// Nothing to write counts as success without touching the file, and a write that stores fewer
// bytes than asked counts as failure.
bool ArchiveStorageCreator::WriteBytes(const void* bytes, uint64_t size)
{
    uint64_t written = 0;
    return size == 0 || (m_Accessor->Write(size, bytes, &written) && written == size);
}

// The buffer is emptied even if storing failed, so the same bytes cannot be stored and counted in
// the CRC a second time.
bool ArchiveStorageCreator::StoreBufferedChunk()
{
    const bool ok = StoreChunk(m_Buffer.data(), m_Buffer.size());
    m_Buffer.clear();
    return ok;
}

bool ArchiveStorageCreator::StoreChunk(const uint8_t* bytes, size_t size)
{
    // A block may close just after a full chunk; the empty rest must not become a record of size
    // 0.
    if (size == 0)
        return true;
    m_Crc = CRCFeed(m_Crc, bytes, size);
    const uint8_t* stored = bytes;
    size_t storedSize = size;
    if (m_Compressor != nullptr)
    {
        // No more room than the chunk: output that does not shrink is not kept.
        m_CompressBuffer.resize_uninitialized(size);
        size_t compressedSize = size;
        // If compression fails or gains nothing, the plain bytes are written. The record then has
        // two equal sizes, such as 65536 and 65536, though its flags still name the compression.
        if (m_Compressor->CompressMemory(bytes, size, m_CompressBuffer.data(), &compressedSize, m_Level) && compressedSize < size)
        {
            stored = m_CompressBuffer.data();
            storedSize = compressedSize;
        }
    }
    if (!WriteBytes(stored, storedSize))
    {
        ErrorString(Format("Failed to write compressed chunk to the archive '%s'!", m_Path.c_str()));
        return false;
    }
    m_CompressedDataSize += storedSize;
    StorageBlock block;
    block.uncompressedSize = uint32_t(size);
    block.compressedSize = uint32_t(storedSize);
    block.flags = m_CurrentBlock.flags;
    m_BlocksInfo.storageBlocks.push_back(block);
    return true;
}

// Sizes go back to 0 but the flags stay, so that a split stream can go on in a block of the same
// kind. A block that received no data leaves no record.
void ArchiveStorageCreator::CloseBlockIntoList()
{
    if (m_CurrentBlock.uncompressedSize > 0)
    {
        StorageBlock block;
        block.uncompressedSize = uint32_t(m_CurrentBlock.uncompressedSize);
        block.compressedSize = uint32_t(m_CurrentBlock.compressedSize);
        block.flags = m_CurrentBlock.flags;
        m_BlocksInfo.storageBlocks.push_back(block);
    }
    m_CurrentBlock.uncompressedSize = 0;
    m_CurrentBlock.compressedSize = 0;
}

// An empty piece matters only when it is the final one: the compressor may still hold output, and
// the stream has to be ended.
bool ArchiveStorageCreator::StoreStream(const uint8_t* bytes, size_t size, bool final)
{
    if (size == 0 && !final)
        return true;
    m_Crc = CRCFeed(m_Crc, bytes, size);
    uint64_t written = 0;
    if (m_Compressor == nullptr)
    {
        if (!WriteBytes(bytes, size))
        {
            ErrorString(Format("Failed to write compressed stream to the archive '%s'!", m_Path.c_str()));
            return false;
        }
        written = size;
    }
    else
    {
        m_CompressBuffer.resize_uninitialized(kStreamBufferSize);
        size_t taken = 0;
        for (;;)
        {
            size_t inputSize = size - taken;
            size_t outputSize = kStreamBufferSize;
            // The stream ends with the last input of the final piece.
            const bool finish = final && inputSize == 0;
            // The two sizes go in as bytes available and room, and come back as bytes taken and
            // produced. A call that does neither while input is left counts as failure, or the
            // loop would never end.
            if (!m_Compressor->CompressStream(m_CompressStreamState, bytes + taken, &inputSize, m_CompressBuffer.data(), &outputSize,
                                              finish) ||
                (inputSize == 0 && outputSize == 0 && taken < size))
            {
                ErrorString(Format("Failed to compress stream when creating archive '%s'!", m_Path.c_str()));
                return false;
            }
            taken += inputSize;
            if (!WriteBytes(m_CompressBuffer.data(), outputSize))
            {
                ErrorString(Format("Failed to write compressed stream to the archive '%s'!", m_Path.c_str()));
                return false;
            }
            written += outputSize;
            // Taking all input is not enough, as output may still be pending; the calls go on
            // until one produces nothing. For the final piece these extra calls carry the finish
            // flag.
            if (taken == size && outputSize == 0)
                break;
        }
    }
    m_CompressedDataSize += written;
    m_CurrentBlock.uncompressedSize += size;
    m_CurrentBlock.compressedSize += written;
    if (final)
        CloseBlockIntoList();
    return true;
}

bool ArchiveStorageCreator::StoreStreamSplit(const uint8_t* bytes, size_t size, bool final)
{
    // A stored block's size is 32-bit: what does not fit goes on in a new
    // block with the same flags.
    while (m_CurrentBlock.uncompressedSize + size > kMaxStoredBlockSize)
    {
        // With 0xFFFFFF00 bytes in the block and 0x200 more to come, 0xFF still fit and 0x101 go
        // on to the next block. Data that ends exactly at the limit is not split.
        const size_t fit = size_t(kMaxStoredBlockSize - m_CurrentBlock.uncompressedSize);
        if (!StoreStream(bytes, fit, true))
            return false;
        bytes += fit;
        size -= fit;
    }
    return StoreStream(bytes, size, final);
}

// Stores whatever is buffered. The final flag matters only for streams; a chunked block simply
// stores its rest as a last, shorter chunk.
bool ArchiveStorageCreator::StoreCurrentBlock(bool final)
{
    if (!CheckBlockIsInitialized())
        return false;
    if (!IsStreamed())
        return StoreBufferedChunk();
    const bool ok = StoreStreamSplit(m_Buffer.data(), m_Buffer.size(), final);
    m_Buffer.clear();
    return ok;
}

// Writes the blob at the current file position, which is behind the data or, with the blob first,
// right behind the reserved header. All block records must exist by now, so the last block has to
// be closed before.
bool ArchiveStorageCreator::StoreDirectory()
{
    dynamic_array<uint8_t> blob(kMemTempAlloc);
    blob.reserve(size_t(GetBlocksInfoSize(m_BlocksInfo) + GetDirectoryInfoSize(m_Directory)));
    MemoryArchiveStream stream(blob);
    if (!WriteBlocksInfo(stream, m_BlocksInfo) || !WriteDirectoryInfo(stream, m_Directory))
        return false;

    const uint8_t* stored = blob.data();
    size_t storedSize = blob.size();
    uint32_t blobCompression = kCompressionNone;
    dynamic_array<uint8_t> compressed(kMemTempAlloc);
    if (Compressor* compressor = CreateCompressor(kCompressionLz4HC, kMemTempAlloc))
    {
        compressed.resize_uninitialized(blob.size());
        size_t compressedSize = blob.size();
        // As with chunks, the compressed form is used only if it is smaller; otherwise, or without
        // a compressor, the blob is stored plain and marked as uncompressed.
        if (compressor->CompressMemory(blob.data(), blob.size(), compressed.data(), &compressedSize, 5) && compressedSize < blob.size())
        {
            stored = compressed.data();
            storedSize = compressedSize;
            blobCompression = kCompressionLz4HC;
        }
        NORVO_DELETE(compressor, kMemTempAlloc);
    }
    if (!WriteBytes(stored, storedSize))
        return false;
    // The low seven bits are cleared to take the blob's compression; higher flags set by
    // Initialize are kept.
    m_Header.flags = blobCompression | (m_Header.flags & ~0x7Fu) | kArchiveDirectoryAfterBlocks;
    m_Header.compressedBlocksInfoSize = uint32_t(storedSize);
    m_Header.uncompressedBlocksInfoSize = uint32_t(blob.size());
    m_Header.size = GetHeaderSize(m_Header) + storedSize + m_CompressedDataSize;
    return true;
}

bool ArchiveStorageCreator::Finalize(uint32_t* crcOut)
{
    if (!m_BlockOpen || !StoreCurrentBlock(true))
    {
        if (!m_BlockOpen)
            CheckBlockIsInitialized();
        ErrorString(Format("Unable to process final block of to archive file: '%s'", m_Path.c_str()));
        return false;
    }
    // From here on the Append methods refuse data, which would no longer be covered by the CRC or
    // the block records.
    m_BlockOpen = false;
    const uint64_t headerSize = GetHeaderSize(m_Header);
    const std::string tempPath = m_Path + ".tmp";
    if (m_BlocksInfoAtStart)
    {
        // The temporary file is closed before it is read back, so that its data is completely
        // written by then.
        if (!m_Accessor->Close())
        {
            ErrorString(Format("Failed to close temporary archive file: '%s'", m_Path.c_str()));
            return false;
        }
        CloseAccessor();
        m_Accessor = NORVO_NEW(FileAccessor, kMemFile)();
        if (!m_Accessor->Open(m_Path.c_str(), kWritePermission))
        {
            ErrorString(Format("Unable to open final archive file for writing: %s", m_Path.c_str()));
            return false;
        }
        if (!ReserveHeader())
            return false;
    }
    m_Crc = CRCDone(m_Crc);
    if (!StoreDirectory())
    {
        ErrorString(Format("Unable to write directory to archive file: '%s'", m_Path.c_str()));
        return false;
    }
    if (m_BlocksInfoAtStart)
    {
        FileAccessor temp;
        if (!temp.Open(tempPath.c_str(), kReadPermission))
        {
            temp.Close();
            ErrorString(Format("Unable to open temporary archive file for reading: '%s'", tempPath.c_str()));
            return false;
        }
        dynamic_array<uint8_t> piece(kCopyPieceSize, kMemTempAlloc);
        uint64_t copied = 0;
        bool ok = true;
        for (;;)
        {
            uint64_t got = 0;
            // A read error ends the loop just like the end of the file; the comparison of copied
            // with m_CompressedDataSize below tells the two apart.
            if (!temp.Read(kCopyPieceSize, piece.data(), &got) || got == 0)
                break;
            if (!WriteBytes(piece.data(), got))
            {
                ok = false;
                break;
            }
            copied += got;
        }
        temp.Close();
        if (!ok || copied != m_CompressedDataSize)
        {
            ErrorString(Format("Copying data failed when creating archive file: '%s'", m_Path.c_str()));
            return false;
        }
        // Deleted only after the whole copy succeeded; a failure before this point leaves the
        // temporary file behind.
        GetFileSystem().Delete(tempPath.c_str(), false);
    }
    FileAccessorArchiveStream stream(*m_Accessor);
    if (!stream.Seek(0))
    {
        ErrorString(Format("Unable to seek archive file: '%s'", m_Path.c_str()));
        return false;
    }
    if (!WriteHeader(stream, m_Header))
    {
        ErrorString(Format("Unable to write header to archive file: '%s'", m_Path.c_str()));
        return false;
    }
    // Guards the layout as a whole: header, blob and data must fill the file without gap or
    // excess, so a header longer or shorter than the reserved room cannot go unnoticed when it
    // shifts the file's size.
    const uint64_t expected = headerSize + m_Header.compressedBlocksInfoSize + m_CompressedDataSize;
    const uint64_t actual = m_Accessor->Size();
    if (actual != expected)
    {
        ErrorString(Format("Mismatching archive size: '%s'. Expected %llu, got %llu", m_Path.c_str(), (unsigned long long)expected,
                           (unsigned long long)actual));
        return false;
    }
    if (!m_Accessor->Close())
    {
        ErrorString(Format("Failed to close archive file: '%s'", m_Path.c_str()));
        return false;
    }
    CloseAccessor();
    // The CRC is handed out only after everything succeeded; on failure the caller's variable is
    // left as it was.
    if (crcOut != nullptr)
        *crcOut = m_Crc;
    return true;
}

uint64_t ArchiveStorageCreator::GetEstimatedHeaderSize(uint32_t nodeCount, uint64_t totalSize, uint32_t blockSize)
{
    // A block size of 0 counts as one block.
    const uint64_t blocks = blockSize != 0 ? totalSize / blockSize : 1;
    // For 10 nodes, 1,000,000 bytes and blocks of 131072, the division gives 7 and the estimate is
    // 20760 + 84 + 1036 = 21880. The widening to 64 bits comes before the multiplication, which
    // would overflow 32 bits beyond about two million nodes.
    return uint64_t(nodeCount) * kNodeEstimate + blocks * kBlockEstimate + kHeaderEstimate;
}
