#include "Runtime/CloudWebServices/WebRequest/RestDownloader.h"

namespace NorvoEngine
{
namespace CloudWebService
{
    unsigned long RestDownloader::OnReceiveData(const void*, unsigned long length)
    {
        return length;
    }

    void RestDownloader::OnReceiveContentLength(unsigned long)
    {
    }

    void RestDownloader::Finish(bool aborted)
    {
        m_Done = true;
        m_Aborted = aborted;
        if (m_Listener != nullptr)
            m_Listener->OnRestDownloaderDone(*this);
    }

    void RestDownloader::OnCompleteContent()
    {
        Finish(false);
    }

    void RestDownloader::OnAbort()
    {
        Finish(true);
    }

    void RestDownloader::ClearDone()
    {
        m_Done = false;
        m_Aborted = false;
    }
}
}
