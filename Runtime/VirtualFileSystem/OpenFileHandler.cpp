/*
 * Passes file operations on to the IFile whose pointer is kept in the entry's handler data. Each
 * call fetches that pointer and reports failure, or position 0, when it is null; otherwise the
 * file's own answer is returned unchanged. Reads and writes also run inside a profiler sample if a
 * marker is set for them.
 */
#include "Runtime/VirtualFileSystem/OpenFileHandler.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/VirtualFileSystem/IFile.h"

namespace
{
    // A sample of the marker for the rest of the scope; none without a marker.
    class MarkerSample
    {
    public:
        // Remembers whether a sample was begun, so that the destructor ends one only in that case
        // and begin and end stay paired on every way out of the scope.
        explicit MarkerSample(ProfilerInformation* marker) : m_Sampled(marker != nullptr)
        {
            if (m_Sampled)
                profiler_begin_object(marker, nullptr);
        }
        ~MarkerSample()
        {
            if (m_Sampled)
                profiler_end();
        }
        // A copy would end the same sample a second time.
        MarkerSample(const MarkerSample&) = delete;
        MarkerSample& operator=(const MarkerSample&) = delete;

    private:
        bool m_Sampled;
    };
}

// The cast is unchecked: handlerData must be null or hold a pointer stored as an IFile*.
IFile* OpenFileHandler::OpenFile(const FileEntryData& entry) const
{
    return static_cast<IFile*>(entry.handlerData);
}

bool OpenFileHandler::Read(FileEntryData& entry, uint64_t position, uint64_t size, void* buffer, uint64_t* bytesRead)
{
    // Begun before the file is looked up, so a call that fails for want of a file is sampled too.
    MarkerSample sample(m_ReadMarker);
    IFile* file = OpenFile(entry);
    // Without a file, *bytesRead is left as it was, so callers must look at the result first.
    return file != nullptr && file->Read(position, size, buffer, bytesRead);
}

bool OpenFileHandler::Read(FileEntryData& entry, uint64_t size, void* buffer, uint64_t* bytesRead)
{
    MarkerSample sample(m_ReadMarker);
    IFile* file = OpenFile(entry);
    // No position is given: where to read from is left to the file.
    return file != nullptr && file->Read(size, buffer, bytesRead);
}

bool OpenFileHandler::Write(FileEntryData& entry, uint64_t position, uint64_t size, const void* buffer, uint64_t* bytesWritten)
{
    MarkerSample sample(m_WriteMarker);
    IFile* file = OpenFile(entry);
    return file != nullptr && file->Write(position, size, buffer, bytesWritten);
}

bool OpenFileHandler::Write(FileEntryData& entry, uint64_t size, const void* buffer, uint64_t* bytesWritten)
{
    MarkerSample sample(m_WriteMarker);
    IFile* file = OpenFile(entry);
    return file != nullptr && file->Write(size, buffer, bytesWritten);
}

bool OpenFileHandler::Seek(FileEntryData& entry, int64_t offset, FileOrigin origin)
{
    IFile* file = OpenFile(entry);
    return file != nullptr && file->Seek(offset, origin);
}

uint64_t OpenFileHandler::Position(FileEntryData& entry)
{
    IFile* file = OpenFile(entry);
    // A 0 may mean the start of the file or no file at all; the result does not tell them apart.
    return file != nullptr ? file->Position() : 0;
}

bool OpenFileHandler::SetLength(FileEntryData& entry, uint64_t length)
{
    IFile* file = OpenFile(entry);
    return file != nullptr && file->SetLength(length);
}

bool OpenFileHandler::TryUseInPlace(FileEntryData& entry, uint64_t position, uint64_t size, FileBytesUser use,
                                    void* context)
{
    IFile* file = OpenFile(entry);
    // Without a file the result is false and use is not called. No sample is taken here.
    return file != nullptr && file->TryUseInPlace(position, size, use, context);
}
