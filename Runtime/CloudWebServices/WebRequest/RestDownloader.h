#pragma once
// Where a REST request's outcome goes. The base keeps only whether the
// request is over and whether it failed, and tells its listener once.
namespace NorvoEngine
{
namespace CloudWebService
{
    class RestDownloader;

    class IRestDownloaderListener
    {
    public:
        virtual void OnRestDownloaderDone(RestDownloader& downloader) = 0;
        virtual ~IRestDownloaderListener() {}
    };

    class RestDownloader
    {
    public:
        explicit RestDownloader(IRestDownloaderListener* listener = nullptr) : m_Listener(listener) {}
        virtual ~RestDownloader() {}

        // Returns the bytes taken; the base takes and drops them all.
        virtual unsigned long OnReceiveData(const void* data, unsigned long length);
        virtual void OnReceiveContentLength(unsigned long length);
        virtual void OnCompleteContent();
        virtual void OnAbort();
        virtual bool IsDone() { return m_Done; }
        virtual bool IsAborted() { return m_Aborted; }
        virtual void ClearDone();

        void SetListener(IRestDownloaderListener* listener) { m_Listener = listener; }

    protected:
        void Finish(bool aborted);

        bool m_Done = false;
        bool m_Aborted = false;
        IRestDownloaderListener* m_Listener;
    };
}
}
