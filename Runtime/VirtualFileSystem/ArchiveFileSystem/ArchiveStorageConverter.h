#pragma once
// Turns an archive arriving in pieces (a download, a file fed piece by
// piece) into an archive file. Once the incoming header and blocks info are
// known the listener chooses the output; blocks already in an acceptable
// form are copied byte for byte, anything else is decoded and written anew
// in the current form with the chosen compression.
//
// Pieces are buffered in a ring buffer and dropped as soon as they are
// written out. The work runs on the feeding thread, or on a worker of its
// own that sleeps until a piece arrives; with the worker, a feeder that runs
// more than seven 64 KiB blocks ahead waits for it.
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/Compression/Compression.h"
#include "Runtime/Utilities/dynamic_array.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageHeader.h"
#include "Platform/POSIX/PlatformSemaphore.h"
#include <atomic>

class ArchiveStorageConverter;
class ArchiveStorageCreator;
class ArchiveStorageReader;
class FileAccessor;
class MemoryFile;
class RingBufferMemoryFileData;

class IArchiveStorageConverterListener
{
public:
    virtual ~IArchiveStorageConverterListener() {}
    // Header and blocks info are known; the listener must choose the output
    // (InitializeTargetArchive) here. False aborts the conversion.
    virtual bool OnArchiveStorageBlocksInfoProcessed(ArchiveStorageConverter* converter, ArchiveStorageReader* reader) = 0;
    // The directory is known. False aborts the conversion.
    virtual bool OnArchiveStorageDirectoryInfoProcessed(ArchiveStorageConverter* converter, ArchiveStorageReader* reader) = 0;
};

class ArchiveStorageConverter
{
public:
    // Step results: all written out, more input needed, failure.
    enum StepResult
    {
        kStepDone = 0,
        kStepNeedsInput = 1,
        kStepFailed = -1
    };

    ArchiveStorageConverter(IArchiveStorageConverterListener* listener, bool useThread);
    // Stops the worker; an unfinished output file is left to the caller.
    ~ArchiveStorageConverter();
    ArchiveStorageConverter(const ArchiveStorageConverter&) = delete;
    ArchiveStorageConverter& operator=(const ArchiveStorageConverter&) = delete;

    // The next piece of the incoming archive; negative means failure.
    int ProcessData(const void* data, unsigned long size);
    // Once, after the header was processed (normally from the blocks-info
    // notification). Block size 0 is refused.
    bool InitializeTargetArchive(const char* path, CompressionType compression, unsigned int blockSize);
    // After the last piece: writes out the rest and completes the output.
    // crc gets the CRC-32 of a converted data stream, 0 for a copy.
    bool FinalizeTargetArchive(unsigned int* crc);

    bool ArchiveRequiresConversion(CompressionType compression) const;
    bool IsHeaderProcessed() const { return m_HeaderProcessed.load(std::memory_order_acquire); }
    // Null before the header (blocks info) or the directory is known.
    const ArchiveStorageHeader::BlocksInfo* GetBlocksInfo() const;
    const ArchiveStorageHeader::DirectoryInfo* GetDirectoryInfo() const;
    uint64_t GetOriginalArchiveSize() const;
    uint64_t GetUncompressedArchiveSize() const;
    uint64_t GetProcessedArchiveSize() const { return m_ProcessedSize.load(std::memory_order_relaxed); }
    // Bytes received and not yet dropped; advisory while the worker runs.
    uint64_t GetBufferedSize() const;
    float GetProgress() const;
    void SetPriority(ThreadPriority priority) { m_Thread.SetPriority(priority); }

private:
    static void* WorkerEntry(void* converter);
    int DecompressAndStore();
    // False when the listener refuses the directory.
    bool NotifyDirectoryOnceKnown();
    int ReadHeaderFromMemoryFile();
    int CopyStep();
    int ConvertStep();
    // Where the input may be dropped up to after a conversion read: chunks
    // are read again from their start until they are whole.
    uint64_t ConsumablePosition() const;
    void Consume(uint64_t position);
    void StopWorker();

    IArchiveStorageConverterListener* m_Listener;
    RingBufferMemoryFileData* m_InputData;
    uint64_t m_ReceivedSize;
    std::atomic<uint64_t> m_ConsumedPosition;
    MemoryFile* m_Input;
    ArchiveStorageReader* m_SourceReader;
    uint64_t m_RequiredHeaderSize;
    std::atomic<uint64_t> m_ProcessedSize;
    std::atomic<uint64_t> m_TotalSize;
    std::atomic<bool> m_HeaderProcessed;
    bool m_DirectoryNotified;
    FileAccessor* m_CopyOutput;
    ArchiveStorageCreator* m_Creator;
    dynamic_array<uint8_t> m_Buffer;
    uint32_t m_BlockSize;
    // Incoming block starts, in the data stream and in the file.
    dynamic_array<uint64_t> m_UncompressedBlockStarts;
    dynamic_array<uint64_t> m_CompressedBlockStarts;
    Thread m_Thread;
    bool m_UseThread;
    std::atomic<bool> m_ThreadFailed;
    // Signalled by every piece, by finishing and by destruction.
    PlatformSemaphore m_WorkerWakeup;
};
