#pragma once
// A downloader that streams the received bytes into one file of the virtual
// file system. A file that once failed to open is not tried again.
#include "Runtime/CloudWebServices/WebRequest/RestDownloader.h"
#include "Runtime/Utilities/NorvoStr.h"
#include "Runtime/VirtualFileSystem/FileAccessor.h"
#include "Runtime/VirtualFileSystem/FileSystemEntry.h"
#include <cstdint>

namespace NorvoEngine
{
namespace CloudWebService
{
    class RestFileDownloader : public RestDownloader
    {
    public:
        explicit RestFileDownloader(IRestDownloaderListener* listener = nullptr) : RestDownloader(listener) {}
        ~RestFileDownloader() override;

        unsigned long OnReceiveData(const void* data, unsigned long length) override;
        void OnReceiveContentLength(unsigned long length) override { m_ContentLength = uint32_t(length); }
        void OnCompleteContent() override;
        void OnAbort() override;
        // Creates the file when missing; the previous file is closed first.
        virtual bool Initialize(const NorvoStr& path);

        void CloseVFS();
        const NorvoStr& GetPath() const { return m_Path; }
        uint32_t GetContentLength() const { return m_ContentLength; }
        uint32_t GetBytesWritten() const { return m_BytesWritten; }
        bool IsInitialized() const { return m_Initialized; }
        // Some received bytes did not reach the file (it could not be made,
        // opened or written).
        bool WriteFailed() const { return m_WriteFailed; }

    private:
        bool OpenVFS();

        bool m_Initialized = false;
        bool m_Opened = false;
        bool m_OpenFailed = false;
        bool m_WriteFailed = false;
        NorvoStr m_Path;
        FileSystemEntry m_Entry;
        FileAccessor m_Accessor;
        uint32_t m_ContentLength = 0;
        uint32_t m_BytesWritten = 0;
    };
}
}
