// An archive's records read from a stream in memory: the signature, the
// header of the current form or a legacy one, the blocks info and the
// directory, as the reader reads them before any block.
#include "Fuzz/FuzzTarget.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageHeader.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/MemoryArchiveStream.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    fuzz::StartRuntime();
    MemoryArchiveStream stream(data, size);
    if (!ArchiveStorageHeader::IsArchiveFile(stream))
        return 0;
    stream.Seek(0);
    ArchiveStorageHeader::Header header;
    ArchiveStorageHeader::BlocksInfo blocksInfo;
    ArchiveStorageHeader::DirectoryInfo directory;
    bool directoryLoaded = false;
    if (ArchiveStorageHeader::ReadArchiveRecords(stream, header, blocksInfo, directory, &directoryLoaded) ==
        ArchiveStorageHeader::kReadOk)
    {
        ArchiveStorageHeader::GetDataOffset(header);
        const std::uint64_t streamSize = ArchiveStorageHeader::GetDataStreamSize(blocksInfo);
        if (directoryLoaded)
            ArchiveStorageHeader::NodesFitDataStream(directory, streamSize);
    }
    return 0;
}
