#pragma once
// One queued download of a cloud service into its folder: owns its REST
// client, and once done tells whether the server sent new content, judged
// by the entity tag against the request's "If-None-Match".
#include "Runtime/CloudWebServices/WebRequest/RestFileDownloader.h"
#include "Runtime/CloudWebServices/WebRequest/WWW/WWWRestClient.h"
#include "Runtime/Utilities/NorvoStr.h"
#include <cstdint>

namespace NorvoEngine
{
namespace CloudWebService
{
    class WebFileDownloader : public RestFileDownloader
    {
    public:
        WebFileDownloader() : RestFileDownloader(nullptr) {}
        ~WebFileDownloader() override {}

        // Points the client at url and the file at folder/fileName (made
        // when missing); the file's creation result.
        bool Initialize(const NorvoStr& folder, const NorvoStr& fileName, const NorvoStr& url);
        bool Initialize(const NorvoStr& path) override;

        // After the download is done: entity tag and changed flag.
        void UpdateEntityTag();

        WWWRestClient& GetClient() { return m_Client; }
        const NorvoStr& GetEntityTag() const { return m_EntityTag; }
        bool IsChanged() const { return m_Changed; }
        const NorvoStr& GetFileName() const { return m_FileName; }

        // The script callback: an opaque handle the script layer made, and
        // the method to call on it.
        uint32_t m_CallbackHandle = 0;
        NorvoStr m_CallbackMethod;

    private:
        WWWRestClient m_Client;
        NorvoStr m_EntityTag;
        bool m_Changed = false;
        NorvoStr m_FileName;
    };
}
}
