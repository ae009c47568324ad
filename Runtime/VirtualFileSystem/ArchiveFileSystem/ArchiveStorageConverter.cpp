/*
 * Takes an archive in pieces and writes it to a file, either byte for byte or re-encoded with
 * another compression. ProcessData puts the input into a ring buffer, and DecompressAndStore, run
 * by the caller or by a worker thread, parses the header and then stores what the buffered input
 * allows. The target has to be set with InitializeTargetArchive from a listener callback, since
 * the step that parsed the header goes straight on to store. FinalizeTargetArchive stops the
 * worker, runs the last step and completes the target.
 */
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageConverter.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageCreator.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageReader.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/FileAccessorArchiveStream.h"
#include "Runtime/VirtualFileSystem/FileAccessor.h"
#include "Runtime/VirtualFileSystem/IFileAdapter.h"
#include "Runtime/VirtualFileSystem/MemoryFileSystem/MemoryFile.h"
#include "Runtime/VirtualFileSystem/MemoryFileSystem/RingBufferMemoryFileData.h"
#include <algorithm>

using namespace ArchiveStorageHeader;

namespace
{
    // Both the block size given to the ring buffer and the largest piece the feeder writes before
    // it wakes the worker.
    const uint32_t kInputBlockSize = 65536;
    // "NorvoArchive" and its zero byte, the longest signature.
    const uint64_t kLongestSignatureSize = 13;
    const uint32_t kCopyTransferSize = 32768;
    // Buffered bytes at which a blocking feeder is held back.
    const uint64_t kBlockingLimit = 7ull * kInputBlockSize;

    // Tells whether a block has to be decoded and encoded again for the target. A streamed block
    // that is compressed always has to; an uncompressed one follows the same rules as other
    // blocks. For LZ4, blocks with LZ4, LZ4HC or no compression can stay.
    bool BlockNeedsReencoding(const StorageBlock& block, CompressionType target)
    {
        const uint32_t type = block.flags & kBlockCompressionMask;
        const bool streamed = (block.flags & kBlockStreamed) != 0;
        if (streamed && type != kCompressionNone)
            return true;
        // LZ4 readers take LZ4HC chunks and uncompressed blocks too.
        if (target == kCompressionLz4)
            return type == kCompressionLzma || type > kCompressionLz4HC;
        // Other targets need an exact match: an LZ4 block is re-encoded for LZ4HC, and an
        // uncompressed one for LZMA.
        return type != uint32_t(target);
    }
}

ArchiveStorageConverter::ArchiveStorageConverter(IArchiveStorageConverterListener* listener, bool useThread)
    : m_Listener(listener), m_ReceivedSize(0), m_ConsumedPosition(0), m_SourceReader(nullptr), m_RequiredHeaderSize(0),
      m_ProcessedSize(0), m_TotalSize(0), m_HeaderProcessed(false), m_DirectoryNotified(false), m_CopyOutput(nullptr),
      m_Creator(nullptr), m_Buffer(kMemFile), m_BlockSize(0), m_UncompressedBlockStarts(kMemFile),
      m_CompressedBlockStarts(kMemFile), m_UseThread(useThread), m_ThreadFailed(false)
{
    m_InputData = NORVO_NEW(RingBufferMemoryFileData, kMemFile)(kMemFile, kInputBlockSize);
    m_Input = NORVO_NEW(MemoryFile, kMemFile)(kMemFile, m_InputData, kReadPermission);
    // The input file holds the data from now on.
    m_InputData->Release();
    // Created even without a worker, because StopWorker signals it in either case.
    m_WorkerWakeup.Create();
}

ArchiveStorageConverter::~ArchiveStorageConverter()
{
    // First of all, because the worker uses the target, the reader and the input that are deleted
    // below.
    StopWorker();
    if (m_CopyOutput != nullptr)
        NORVO_DELETE(m_CopyOutput, kMemFile);
    if (m_Creator != nullptr)
        NORVO_DELETE(m_Creator, kMemFile);
    // The reader reads through the input: it goes first.
    if (m_SourceReader != nullptr)
        m_SourceReader->Release();
    NORVO_DELETE(m_Input, kMemFile);
    m_WorkerWakeup.Destroy();
}

void ArchiveStorageConverter::StopWorker()
{
    // The quit flag is set before the signal: a worker woken the other way round could find no
    // flag, run a step and go back to waiting for good.
    m_Thread.SignalQuit();
    m_WorkerWakeup.Signal();
    m_Thread.WaitForExit(true);
}

// Runs one step for each wakeup until it is told to quit or a step fails. Signals mean only that
// something may have changed; the step itself finds out how much input there is.
void* ArchiveStorageConverter::WorkerEntry(void* argument)
{
    ArchiveStorageConverter* converter = static_cast<ArchiveStorageConverter*>(argument);
    while (!converter->m_Thread.IsQuitSignaled())
    {
        // Taken before the step, to tell afterwards whether it consumed anything or whether input
        // arrived meanwhile. Blocking is lifted only if neither happened and at least 7 * 65536 =
        // 458752 bytes are waiting.
        const uint64_t consumedBefore = converter->m_ConsumedPosition.load();
        const uint64_t receivedBefore = converter->m_InputData->Size();
        const bool headerBefore = converter->IsHeaderProcessed();
        const int result = converter->DecompressAndStore();
        if (result == kStepFailed)
        {
            // The feeder learns of the failure from this flag in ProcessData, so it must be set
            // before the feeder is let go below.
            converter->m_ThreadFailed.store(true);
            break;
        }
        // A block bigger than the buffer may hold can only be decoded once
        // the feeder is let run ahead: a full buffer from which a step took
        // nothing shows that. A step that made progress, or input that arrived
        // while it ran, does not.
        if (result == kStepNeedsInput && headerBefore && converter->m_ConsumedPosition.load() == consumedBefore &&
            converter->m_InputData->Size() == receivedBefore && converter->GetBufferedSize() >= kBlockingLimit)
            converter->m_InputData->SetBlocking(false);
        // Nothing to do until the next piece, the finish or the end.
        converter->m_WorkerWakeup.WaitForSignal();
    }
    // A feeder waiting in the ring buffer would otherwise never wake.
    converter->m_InputData->SetBlocking(false);
    return nullptr;
}

int ArchiveStorageConverter::ProcessData(const void* data, unsigned long size)
{
    // Without a worker the step's own result goes back to the caller, so kStepNeedsInput is the
    // normal answer while the archive is still arriving.
    if (!m_UseThread)
    {
        if (m_InputData->Write(m_ReceivedSize, size, data) != size)
            return kStepFailed;
        m_ReceivedSize += size;
        return DecompressAndStore();
    }
    if (m_ThreadFailed.load())
        return kStepFailed;
    // The worker starts with the first data, not in the constructor.
    if (!m_Thread.IsRunning())
        m_Thread.Run(WorkerEntry, this);
    // The worker hears of every input block before the feeder can be held
    // back waiting for it to consume.
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    for (unsigned long done = 0; done < size;)
    {
        // 150000 bytes go in as pieces of 65536, 65536 and 18928, with one wakeup after each.
        const uint64_t piece = std::min<uint64_t>(size - done, kInputBlockSize);
        if (m_InputData->Write(m_ReceivedSize, piece, bytes + done) != piece)
            return kStepFailed;
        m_ReceivedSize += piece;
        done += piece;
        m_WorkerWakeup.Signal();
    }
    // With a worker, success means that the input was accepted, not that it was stored. An error
    // in a later step is reported by the next call or shows when the target is finalized.
    return m_ThreadFailed.load() ? kStepFailed : kStepDone;
}

// Can be called again at any time: the header, the directory notice and the stored size are
// remembered, so each call goes on where the last one stopped.
int ArchiveStorageConverter::DecompressAndStore()
{
    if (!IsHeaderProcessed())
    {
        const int result = ReadHeaderFromMemoryFile();
        if (result != kReadOk)
            return result;
        // The header is already published here, so the listener can ask for the block list and set
        // the target from this call. It runs on the worker thread if there is one, and returning
        // false ends the conversion.
        if (m_Listener != nullptr && !m_Listener->OnArchiveStorageBlocksInfoProcessed(this, m_SourceReader))
            return kStepFailed;
    }
    if (!NotifyDirectoryOnceKnown())
        return kStepFailed;
    // Stays a failure if neither kind of target has been set by now.
    int result = kStepFailed;
    if (m_CopyOutput != nullptr)
        result = CopyStep();
    else if (m_Creator != nullptr)
        result = ConvertStep();
    // A legacy web directory becomes known while its data is decoded; the
    // last step must announce it too.
    if (result != kStepFailed && !NotifyDirectoryOnceKnown())
        return kStepFailed;
    return result;
}

bool ArchiveStorageConverter::NotifyDirectoryOnceKnown()
{
    if (m_DirectoryNotified || !m_SourceReader->IsDirectoryLoaded())
        return true;
    // Set before the call, so the listener hears of the directory once, whatever it answers.
    m_DirectoryNotified = true;
    return m_Listener == nullptr || m_Listener->OnArchiveStorageDirectoryInfoProcessed(this, m_SourceReader);
}

// Copies the archive file as it is, header included: sizes count file bytes from 0. An archive of
// 100000 bytes goes out as three transfers of 32768 and one of 1696, if the input is there.
int ArchiveStorageConverter::CopyStep()
{
    m_Buffer.resize_uninitialized(kCopyTransferSize);
    while (m_ProcessedSize.load() < m_TotalSize.load())
    {
        const uint64_t processed = m_ProcessedSize.load();
        const uint64_t want = std::min<uint64_t>(m_TotalSize.load() - processed, kCopyTransferSize);
        uint64_t got = 0;
        if (!m_Input->Read(processed, want, m_Buffer.data(), &got))
            return kStepFailed;
        // Nothing has arrived at this offset yet. The next step resumes from the stored size.
        if (got == 0)
            return kStepNeedsInput;
        uint64_t written = 0;
        if (!m_CopyOutput->Write(got, m_Buffer.data(), &written) || written != got)
            return kStepFailed;
        m_ProcessedSize.store(processed + got);
        Consume(processed + got);
    }
    return kStepDone;
}

// Here sizes count uncompressed bytes of the data stream, not file bytes. The reader decodes, the
// creator encodes, and the stored size grows only after the creator has taken the data.
int ArchiveStorageConverter::ConvertStep()
{
    m_Buffer.resize_uninitialized(m_BlockSize);
    while (m_ProcessedSize.load() < m_TotalSize.load())
    {
        const uint64_t processed = m_ProcessedSize.load();
        const uint64_t want = std::min<uint64_t>(m_TotalSize.load() - processed, m_BlockSize);
        uint64_t got = 0;
        if (!m_SourceReader->Read(processed, want, m_Buffer.data(), &got))
            return kStepFailed;
        if (got == 0)
            return kStepNeedsInput;
        if (!m_Creator->AppendData(m_Buffer.data(), size_t(got)))
            return kStepFailed;
        m_ProcessedSize.store(processed + got);
        // Must follow the update of the stored size, from which the block that is still needed is
        // worked out.
        Consume(ConsumablePosition());
    }
    return kStepDone;
}

// Gives the input position below which the ring buffer may drop bytes. This is where the input
// stands, held back to the start of the current block unless that block is streamed.
uint64_t ArchiveStorageConverter::ConsumablePosition() const
{
    uint64_t position = m_Input->Position();
    const uint64_t processed = m_ProcessedSize.load();
    // The block holding the next byte to decode: a chunk not yet whole is
    // read again from its start, so its bytes must stay.
    const uint64_t* next = std::upper_bound(m_UncompressedBlockStarts.begin(), m_UncompressedBlockStarts.end(), processed);
    // With uncompressed starts 0, 100, 200 and compressed starts 50, 110, 180, a stored size of
    // 120 gives index 2, thus block 1, and bytes from 110 on are kept. A size of exactly 100 also
    // gives block 1, which releases block 0. At 200 the index is 3, past the last block, and
    // nothing is held back.
    const size_t index = size_t(next - m_UncompressedBlockStarts.begin());
    const auto& blocks = m_SourceReader->GetBlocksInfo().storageBlocks;
    if (index > 0 && index - 1 < blocks.size() && (blocks[index - 1].flags & kBlockStreamed) == 0)
        position = std::min(position, m_CompressedBlockStarts[index - 1]);
    return position;
}

void ArchiveStorageConverter::Consume(uint64_t position)
{
    // The position only moves forward. A copy starts again at offset 0, behind the header that was
    // parsed, and releases nothing until it has passed that point.
    if (position <= m_ConsumedPosition.load())
        return;
    m_ConsumedPosition.store(position);
    m_InputData->ConsumeReadBytes(position);
}

int ArchiveStorageConverter::ReadHeaderFromMemoryFile()
{
    // Works in two stages. The first parses just enough to learn how many bytes the header and
    // block list take and remembers that number; the second waits for them and opens the reader.
    // Until the number is known, each step starts over from offset 0.
    if (m_RequiredHeaderSize == 0)
    {
        if (m_InputData->Size() < kLongestSignatureSize)
            return kReadNotEnoughData;
        if (!m_Input->Seek(0, kBeginning))
            return kReadInvalid;
        FileSystemEntry entry = IFileAdapter::CreateEntry(m_Input, kMemTempAlloc, false);
        FileAccessor accessor;
        if (!accessor.Open(entry, kReadPermission))
            return kReadInvalid;
        FileAccessorArchiveStream stream(accessor);
        Header header;
        // Enough bytes for any signature are present, so a failure here means a wrong format and
        // not a lack of input.
        ReadResult result = ReadHeaderSignature(stream, header);
        if (result != kReadOk)
            return kReadInvalid;
        if (CanReadHeaderAndBlocksInfo(header))
        {
            BlocksInfo blocksInfo;
            result = ReadHeaderAndBlocksInfo(stream, header, blocksInfo);
        }
        else
            result = ReadHeader(stream, header);
        // Passed on as it is, so that input which is merely too short leads to another try with
        // the next piece.
        if (result != kReadOk)
            return result;
        m_RequiredHeaderSize = GetSizeRequiredToParseHeaderAndBlocksInfo(header);
        // The blob at the end of an archive of unknown size cannot be found.
        if (m_RequiredHeaderSize == 0)
            return kReadNotEnoughData;
    }

    if (m_InputData->Size() < m_RequiredHeaderSize)
        return kReadNotEnoughData;
    // The first stage has moved the input's position, so it goes back to the start for the reader.
    if (!m_Input->Seek(0, kBeginning))
        return kReadInvalid;
    ArchiveStorageReader* reader = NORVO_NEW(ArchiveStorageReader, kMemFile)();
    const ReadResult result = reader->Initialize(IFileAdapter::CreateEntry(m_Input, kMemFile, false));
    if (result != kReadOk)
    {
        // Nothing is kept of a failed attempt; a later step creates a new reader.
        reader->Release();
        return result;
    }
    m_SourceReader = reader;

    const auto& blocks = reader->GetBlocksInfo().storageBlocks;
    // One entry more than there are blocks: the last one holds the end of the data, which also
    // gives the total size without a special case.
    m_UncompressedBlockStarts.resize_uninitialized(blocks.size() + 1);
    m_CompressedBlockStarts.resize_uninitialized(blocks.size() + 1);
    m_UncompressedBlockStarts[0] = 0;
    m_CompressedBlockStarts[0] = GetDataOffset(reader->GetHeader());
    for (size_t i = 0; i < blocks.size(); ++i)
    {
        m_UncompressedBlockStarts[i + 1] = m_UncompressedBlockStarts[i] + blocks[i].uncompressedSize;
        m_CompressedBlockStarts[i + 1] = m_CompressedBlockStarts[i] + blocks[i].compressedSize;
    }
    // Only the field is set; the ring buffer is not told to drop anything. The header bytes
    // therefore stay readable for a copy, which needs them again.
    m_ConsumedPosition.store(m_Input->Position());
    m_ProcessedSize.store(0);
    // The size of the uncompressed data, right for a conversion. Choosing a copy replaces it with
    // the size of the archive file.
    m_TotalSize.store(m_UncompressedBlockStarts[blocks.size()]);
    // Only a worker consumes apart from the feeder: without one the feeder
    // would wait for itself. On before the header is published, so a feeder
    // that sees the header never runs unchecked.
    if (m_UseThread)
        m_InputData->SetBlocking(true);
    // Comes after the reader, the block tables and the totals are filled in: a thread that sees
    // the flag goes on to use them without a lock.
    m_HeaderProcessed.store(true, std::memory_order_release);
    return kReadOk;
}

bool ArchiveStorageConverter::ArchiveRequiresConversion(CompressionType compression) const
{
    // False here means not known yet, so the answer counts only once the header is parsed.
    if (!IsHeaderProcessed())
        return false;
    for (const StorageBlock& block : m_SourceReader->GetBlocksInfo().storageBlocks)
        if (BlockNeedsReencoding(block, compression))
            return true;
    return false;
}

bool ArchiveStorageConverter::InitializeTargetArchive(const char* path, CompressionType compression, unsigned int blockSize)
{
    // One target per converter, and none before the header is parsed, since the block list decides
    // between copying and converting.
    if (m_CopyOutput != nullptr || m_Creator != nullptr || !IsHeaderProcessed())
        return false;
    if (ArchiveRequiresConversion(compression))
    {
        // Transfers are one output block long.
        if (blockSize == 0)
            return false;
        m_BlockSize = blockSize;
        m_Creator = NORVO_NEW(ArchiveStorageCreator, kMemFile)();
        // A compressed target is cut into chunks of blockSize; an uncompressed one is a single
        // stream block, for which blockSize only sets the length of the transfers.
        const bool begun = m_Creator->Initialize(path, false, false) &&
                           (compression != kCompressionNone ? m_Creator->BeginBlock(compression, 1, blockSize)
                                                            : m_Creator->BeginStreamBlock(kCompressionNone, 1));
        if (!begun)
            NORVO_DELETE(m_Creator, kMemFile);
        return begun;
    }
    m_CopyOutput = NORVO_NEW(FileAccessor, kMemFile)();
    if (!m_CopyOutput->Open(path, kWritePermission))
    {
        m_CopyOutput->Close();
        NORVO_DELETE(m_CopyOutput, kMemFile);
        ErrorString(Format("Unable to open archive file for writing: '%s'", path));
        return false;
    }
    // CopyStep counts file bytes, so the total has to change from the data size to the archive
    // size before the first copy.
    m_TotalSize.store(m_SourceReader->GetHeader().size);
    return true;
}

bool ArchiveStorageConverter::FinalizeTargetArchive(unsigned int* crc)
{
    StopWorker();
    // The worker has ended, so this thread can safely take the step itself and store input that
    // arrived after the worker's last one. Any result but kStepDone means that the archive is
    // incomplete.
    if (DecompressAndStore() != kStepDone)
        return false;
    if (m_CopyOutput != nullptr)
    {
        const bool closed = m_CopyOutput->Close();
        NORVO_DELETE(m_CopyOutput, kMemFile);
        if (!closed)
        {
            ErrorString("Failed to close archive file after conversion");
            return false;
        }
        // A plain copy computes no checksum and reports 0.
        if (crc != nullptr)
            *crc = 0;
        return true;
    }
    // The nodes are written from the source's directory, so an archive whose directory never
    // became known cannot be completed.
    if (!m_SourceReader->IsDirectoryLoaded())
        return false;
    // The data stream is written out whole and in order: offsets stay valid.
    for (const Node& node : m_SourceReader->GetDirectoryInfo().nodes)
        if (!m_Creator->AppendRawNode(node.path.c_str(), node.flags, node.offset, node.size))
            return false;
    uint32_t result = 0;
    const bool finalized = m_Creator->Finalize(&result);
    // The caller's value is left untouched if finalizing fails.
    if (finalized && crc != nullptr)
        *crc = result;
    return finalized;
}

const BlocksInfo* ArchiveStorageConverter::GetBlocksInfo() const
{
    return IsHeaderProcessed() ? &m_SourceReader->GetBlocksInfo() : nullptr;
}

const DirectoryInfo* ArchiveStorageConverter::GetDirectoryInfo() const
{
    return IsHeaderProcessed() && m_SourceReader->IsDirectoryLoaded() ? &m_SourceReader->GetDirectoryInfo() : nullptr;
}

uint64_t ArchiveStorageConverter::GetOriginalArchiveSize() const
{
    return IsHeaderProcessed() ? m_SourceReader->GetHeader().size : 0;
}

uint64_t ArchiveStorageConverter::GetUncompressedArchiveSize() const
{
    if (!IsHeaderProcessed())
        return 0;
    // All in 64 bits: the loader's free-space check must not see a wrapped sum.
    return m_TotalSize.load() + GetHeaderSize(m_SourceReader->GetHeader()) + GetBlocksInfoSize(m_SourceReader->GetBlocksInfo()) +
           GetDirectoryInfoSize(m_SourceReader->GetDirectoryInfo());
}

uint64_t ArchiveStorageConverter::GetBufferedSize() const
{
    // The smaller of the two is subtracted, so the unsigned result ends at 0 instead of wrapping.
    // With 300000 bytes received and 100000 consumed it is 200000.
    return m_InputData->Size() - std::min(m_InputData->Size(), m_ConsumedPosition.load());
}

float ArchiveStorageConverter::GetProgress() const
{
    const uint64_t total = m_TotalSize.load();
    // The total is also 0 for an archive without data, which would otherwise divide by zero; its
    // progress stays at 0.
    if (!IsHeaderProcessed() || total == 0)
        return 0.0f;
    return float(m_ProcessedSize.load()) / float(total);
}
