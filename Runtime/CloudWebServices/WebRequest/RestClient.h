#pragma once
// What every REST client holds: URL, body, downloader and the header maps
// its transport keeps. HeaderMap is an ordered map of strings with get().
#include "Runtime/CloudWebServices/WebRequest/IRestClient.h"
#include "Runtime/Utilities/NorvoStr.h"
#include <cstdint>
#include <string>

namespace NorvoEngine
{
namespace CloudWebService
{
    template<typename HeaderMap>
    class RestClient : public IRestClient
    {
    public:
        void SetUrl(const NorvoStr& url) override { m_Url = url; }
        void SetData(const unsigned char* data, unsigned long length) override
        {
            m_Data = data;
            m_DataLength = uint32_t(length);
        }
        void SetDownloader(RestDownloader& downloader) override { m_Downloader = &downloader; }
        void ForgetDownloader(const RestDownloader& downloader) override
        {
            if (m_Downloader == &downloader)
                m_Downloader = nullptr;
        }
        bool NeedsPolling() override { return false; }
        void PlayerLoopHandler() override {}

        void SetRequestHeader(const std::string& name, const std::string& value) override { GetEditableHeaders()[name] = value; }
        const std::string* GetRequestHeader(const std::string& name) override { return GetEditableHeaders().get(name); }
        // Transports may store names upper-cased, so an exact miss retries
        // the upper-case name.
        const std::string* GetResponseHeader(const std::string& name) override
        {
            HeaderMap& headers = GetResponseHeaders();
            if (const std::string* value = headers.get(name))
                return value;
            return headers.get(ToUpperAscii(name));
        }

        virtual HeaderMap& GetEditableHeaders() = 0;
        virtual HeaderMap& GetResponseHeaders() = 0;

        const NorvoStr& GetUrl() const { return m_Url; }
        const unsigned char* GetData() const { return m_Data; }
        uint32_t GetDataLength() const { return m_DataLength; }
        RestDownloader* GetDownloader() const { return m_Downloader; }

        static std::string ToUpperAscii(const std::string& text)
        {
            std::string upper(text);
            for (char& c : upper)
                if (c >= 'a' && c <= 'z')
                    c = char(c - 'a' + 'A');
            return upper;
        }

    protected:
        NorvoStr m_Url;
        const unsigned char* m_Data = nullptr;
        uint32_t m_DataLength = 0;
        RestDownloader* m_Downloader = nullptr;
    };
}
}
