#pragma once
// Writes the response body into a file of the virtual file system, which
// it holds locked for itself from Init until the content is complete.
#include "Runtime/VirtualFileSystem/FileAccessor.h"
#include "Runtime/VirtualFileSystem/FileSystemEntry.h"
#include "Runtime/WebRequest/DownloadHandler/DownloadHandler.h"

#include <atomic>

class DownloadHandlerVFS : public DownloadHandler
{
public:
    DownloadHandlerVFS() = default;

    // Closes a file already open, then opens and truncates path under an
    // exclusive lock that does not wait; false when the file is missing a
    // folder, read-only or locked by another holder.
    bool Init(const char* path);

    // 0 without an open file, which stops the transfer.
    size_t OnReceiveData(const void* data, size_t length) override;
    void OnReceiveContentLength(std::uint64_t length) override { m_ExpectedLength.store(length); }
    void OnCompleteContent() override;
    const std::uint8_t* GetBytes() override { return nullptr; }
    size_t GetMemorySize() override { return GetBytesReceived(); }
    size_t GetLength() override { return GetBytesReceived(); }
    float GetProgress() override;

    const char* GetPath() const { return m_Entry.Path(); }

protected:
    ~DownloadHandlerVFS() override { Close(); }

private:
    void Close();

    FileSystemEntry m_Entry;
    FileAccessor m_File;
    bool m_Open = false;
    std::atomic<std::uint64_t> m_ExpectedLength{0};
};
