#pragma once
// The base of the handlers whose open entries hold an IFile in handlerData
// (the archive and memory file systems, the IFile adapter) and of the handler
// chain, which never holds one. The reads, writes, seeks, position and length
// of an entry go to its open file; without one they fail (false, or 0 for the
// position). Opening, closing and the size stay each handler's own.
#include "Runtime/VirtualFileSystem/FileSystemHandler.h"

class IFile;
struct ProfilerInformation;

class OpenFileHandler : public FileSystemHandler
{
public:
    bool Read(FileEntryData& entry, uint64_t position, uint64_t size, void* buffer, uint64_t* bytesRead) override;
    bool Read(FileEntryData& entry, uint64_t size, void* buffer, uint64_t* bytesRead) override;
    bool Write(FileEntryData& entry, uint64_t position, uint64_t size, const void* buffer, uint64_t* bytesWritten) override;
    bool Write(FileEntryData& entry, uint64_t size, const void* buffer, uint64_t* bytesWritten) override;
    bool Seek(FileEntryData& entry, int64_t offset, FileOrigin origin) override;
    uint64_t Position(FileEntryData& entry) override;
    bool SetLength(FileEntryData& entry, uint64_t length) override;
    bool TryUseInPlace(FileEntryData& entry, uint64_t position, uint64_t size, FileBytesUser use,
                       void* context) override;

protected:
    // Every read, and every write, is sampled under its marker; a null
    // marker takes no sample. The markers must outlive the handler.
    explicit OpenFileHandler(ProfilerInformation* readMarker = nullptr, ProfilerInformation* writeMarker = nullptr)
        : m_ReadMarker(readMarker), m_WriteMarker(writeMarker)
    {
    }

    // The entry's open file, null when it has none: by default the IFile the
    // handler's Open stored in handlerData.
    virtual IFile* OpenFile(const FileEntryData& entry) const;

private:
    ProfilerInformation* m_ReadMarker;
    ProfilerInformation* m_WriteMarker;
};
