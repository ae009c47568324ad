#include "Runtime/CloudWebServices/WebRequest/WWW/WWWRestClient.h"
#include "Runtime/AssetBundles/WWW.h"
#include "Runtime/CloudWebServices/WebRequest/RestDownloader.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace NorvoEngine
{
namespace CloudWebService
{
    namespace
    {
        // The leading decimal number of the text, or 0 when it has none or
        // more digits than any status has.
        unsigned ParseStatusNumber(const char* text, const char* end)
        {
            const int kMaxDigits = 9;
            unsigned value = 0;
            int digits = 0;
            for (; text != end && *text >= '0' && *text <= '9'; ++text)
            {
                if (++digits > kMaxDigits)
                    return 0;
                value = value * 10 + unsigned(*text - '0');
            }
            return value;
        }

        // The second space-separated word of a status line, or 0.
        unsigned StatusOfLine(const std::string& line)
        {
            size_t pos = line.find(' ');
            if (pos == std::string::npos)
                return 0;
            while (pos < line.size() && line[pos] == ' ')
                ++pos;
            if (pos == line.size())
                return 0;
            return ParseStatusNumber(line.data() + pos, line.data() + line.size());
        }

        bool IsSuccessStatus(unsigned status)
        {
            return status - 200u <= 4u;
        }

        // A failed request says where it went and what came back; a 304
        // (the copy kept is still current) is no failure to tell.
        void WarnOfFailure(const NorvoStr& url, unsigned status, const char* error)
        {
            const unsigned kNotModified = 304;
            if (error == nullptr && status == kNotModified)
                return;
            if (error != nullptr)
                WarningString(Format("CloudService: the request to %s failed: %s", url.c_str(), error));
            else
                WarningString(
                    Format("CloudService: the request to %s failed: the server answered %u", url.c_str(), status));
        }
    }

    WWWRestClient::~WWWRestClient()
    {
        ReleaseWWW();
    }

    void WWWRestClient::ReleaseWWW()
    {
        if (WWW* request = m_Request.exchange(nullptr, std::memory_order_acq_rel))
            request->Release();
    }

    void WWWRestClient::Cleanup()
    {
        m_ResponseStatus = 0;
        m_ResponseState = kResponseNotRead;
        m_ResponseHeaders.clear();
        ReleaseWWW();
        if (m_Downloader != nullptr)
            m_Downloader->ClearDone();
    }

    bool WWWRestClient::PerformWWW()
    {
        Cleanup();
        WWW::Headers headers(m_RequestHeaders.begin(), m_RequestHeaders.end());
        const int length = m_Data != nullptr ? int(m_DataLength) : -1;
        WWW* request = WWW::Create(m_Url.c_str(), m_Data, length, headers, Hash128(), 0);
        m_Request.store(request, std::memory_order_release);
        return request != nullptr;
    }

    bool WWWRestClient::IsDone()
    {
        WWW* request = m_Request.load(std::memory_order_acquire);
        return request != nullptr && request->IsDone();
    }

    bool WWWRestClient::ReadResponse()
    {
        WWW* request = m_Request.load(std::memory_order_acquire);
        const std::string headerText = request->GetResponseHeaders();
        if (!ParseHTTPHeaderString(headerText, m_ResponseHeaders, m_ResponseStatus, request->GetError()))
        {
            m_ResponseState = kResponseFailed;
            WarningString(
                Format("CloudService: the request to %s failed: the answer's headers are larger than %u bytes",
                       m_Url.c_str(), unsigned(kMaxResponseHeaderBytes)));
            return false;
        }
        m_ResponseState = IsSuccessStatus(m_ResponseStatus) ? kResponseAccepted : kResponseFailed;
        if (m_ResponseState == kResponseFailed)
            WarnOfFailure(m_Url, m_ResponseStatus, request->GetError());
        return m_ResponseState == kResponseAccepted;
    }

    void WWWRestClient::UpdateResponseInfo()
    {
        if (m_ResponseState == kResponseNotRead && IsDone())
            ReadResponse();
    }

    unsigned WWWRestClient::GetResponseStatus()
    {
        UpdateResponseInfo();
        return m_ResponseStatus;
    }

    WWWRestHeaderMap& WWWRestClient::GetResponseHeaders()
    {
        UpdateResponseInfo();
        return m_ResponseHeaders;
    }

    void WWWRestClient::PlayerLoopHandler()
    {
        WWW* current = m_Request.load(std::memory_order_acquire);
        if (m_Downloader == nullptr || current == nullptr)
            return;
        const bool done = current->IsDone();
        if (!done && current->GetError() == nullptr)
            return;
        RestDownloader& downloader = *m_Downloader;
        if (done && m_ResponseState == kResponseNotRead)
        {
            if (!ReadResponse())
            {
                ReleaseWWW();
                downloader.OnAbort();
                return;
            }
        }
        else if (m_ResponseState != kResponseAccepted)
        {
            // An error before the end, such as an error status seen with the
            // headers: its number stays readable as the status.
            if (m_ResponseState == kResponseNotRead)
            {
                const char* error = current->GetError();
                m_ResponseStatus = error != nullptr ? ParseStatusNumber(error, error + std::char_traits<char>::length(error)) : 0;
                m_ResponseState = kResponseFailed;
                WarnOfFailure(m_Url, m_ResponseStatus, error);
            }
            ReleaseWWW();
            downloader.OnAbort();
            return;
        }
        WWW* request = m_Request.exchange(nullptr, std::memory_order_acq_rel);
        downloader.OnReceiveData(request->GetData(), (unsigned long)request->GetSize());
        request->Release();
        downloader.OnCompleteContent();
    }

    bool WWWRestClient::ParseHTTPHeaderString(const std::string& headers, WWWRestHeaderMap& map, unsigned& status,
                                              const char* errorText)
    {
        status = 0;
        if (headers.size() > kMaxResponseHeaderBytes)
            return false;
        bool headerTaken = false;
        // The answer whose body arrived: an answer redirected from is not
        // the download's outcome, nor are its headers.
        size_t start = WWW::FinalResponseStart(headers);
        while (start < headers.size())
        {
            size_t end = headers.find('\n', start);
            if (end == std::string::npos)
                end = headers.size();
            const std::string line = headers.substr(start, end - start);
            start = end + 1;
            if (!headerTaken && line.compare(0, 4, "HTTP") == 0)
            {
                status = StatusOfLine(line);
                continue;
            }
            const size_t colon = line.find(": ");
            if (colon == std::string::npos)
                continue;
            headerTaken = true;
            map[ToUpperAscii(line.substr(0, colon))] = line.substr(colon + 2);
        }
        if (errorText != nullptr)
            status = ParseStatusNumber(errorText, errorText + std::char_traits<char>::length(errorText));
        else if (status == 0)
            status = 200;
        return true;
    }
}
}
