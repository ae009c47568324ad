#include "Runtime/CloudWebServices/WebRequest/RestFileDownloader.h"
#include "Runtime/Utilities/FileUtilities.h"
#include "Runtime/Utilities/FileVFS.h"

namespace NorvoEngine
{
namespace CloudWebService
{
    namespace
    {
        // The flag bits a downloaded file is given before it is written.
        const uint32_t kDownloadedFileFlags = 10;
    }

    RestFileDownloader::~RestFileDownloader()
    {
        CloseVFS();
    }

    void RestFileDownloader::CloseVFS()
    {
        if (!m_Initialized)
            return;
        if (m_Opened)
            m_Accessor.Close();
        m_Opened = false;
    }

    bool RestFileDownloader::Initialize(const NorvoStr& path)
    {
        CloseVFS();
        m_BytesWritten = 0;
        m_WriteFailed = false;
        m_Path = path;
        m_Initialized = CreateAsFileIfNotExists(std::string(path.c_str()));
        return m_Initialized;
    }

    bool RestFileDownloader::OpenVFS()
    {
        const std::string path(m_Path.c_str());
        SetFileFlags(path, kDownloadedFileFlags, kDownloadedFileFlags);
        m_Entry.Set(path.c_str());
        m_Opened = m_Accessor.Open(m_Entry, kWritePermission);
        if (!m_Opened)
        {
            // Open counts a refused file as opened; close it so nothing leaks.
            m_Accessor.Close();
            m_OpenFailed = true;
        }
        return m_Opened;
    }

    unsigned long RestFileDownloader::OnReceiveData(const void* data, unsigned long length)
    {
        if (m_OpenFailed || !m_Initialized || (!m_Opened && !OpenVFS()))
        {
            m_WriteFailed = true;
            return 0;
        }
        uint64_t written = 0;
        if (length > 0 && !m_Accessor.Write(length, data, &written))
            written = 0;
        if (written < length)
            m_WriteFailed = true;
        m_BytesWritten += uint32_t(written);
        return (unsigned long)written;
    }

    void RestFileDownloader::OnCompleteContent()
    {
        CloseVFS();
        RestDownloader::OnCompleteContent();
    }

    void RestFileDownloader::OnAbort()
    {
        CloseVFS();
        RestDownloader::OnAbort();
    }
}
}
