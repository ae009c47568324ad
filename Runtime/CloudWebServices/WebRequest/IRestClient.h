#pragma once
// The HTTP client of the cloud services: one request at a time, its outcome
// delivered to a RestDownloader. The dispatcher and the file downloads talk
// only to this, never to a download object.
#include "Runtime/Utilities/NorvoStr.h"
#include <string>

namespace NorvoEngine
{
namespace CloudWebService
{
    class RestDownloader;

    class IRestClient
    {
    public:
        virtual void SetUrl(const NorvoStr& url) = 0;
        // Not copied: the bytes stay the caller's until the request is over.
        // A null pointer makes the request a GET.
        virtual void SetData(const unsigned char* data, unsigned long length) = 0;
        virtual void Cleanup() = 0;
        virtual bool PerformGet() = 0;
        virtual bool PerformPost() = 0;
        virtual bool IsDone() = 0;
        virtual void Abort() = 0;
        virtual bool NeedsPolling() = 0;
        virtual void PlayerLoopHandler() = 0;
        virtual unsigned GetResponseStatus() = 0;
        virtual void SetDownloader(RestDownloader& downloader) = 0;
        // A downloader that goes away before its client leaves it none.
        virtual void ForgetDownloader(const RestDownloader& downloader) = 0;
        virtual void SetRequestHeader(const std::string& name, const std::string& value) = 0;
        virtual const std::string* GetRequestHeader(const std::string& name) = 0;
        virtual const std::string* GetResponseHeader(const std::string& name) = 0;
        virtual ~IRestClient() {}
    };
}
}
