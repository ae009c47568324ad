#include "Runtime/CloudWebServices/WebRequest/WebFileDownloader.h"
#include "Runtime/Utilities/PathNameUtility.h"

namespace NorvoEngine
{
namespace CloudWebService
{
    bool WebFileDownloader::Initialize(const NorvoStr& folder, const NorvoStr& fileName, const NorvoStr& url)
    {
        m_Client.SetUrl(url);
        m_Client.SetDownloader(*this);
        m_FileName = fileName;
        return RestFileDownloader::Initialize(NorvoStr(AppendPathName(folder.c_str(), fileName.c_str())));
    }

    bool WebFileDownloader::Initialize(const NorvoStr& path)
    {
        m_FileName = path;
        return RestFileDownloader::Initialize(path);
    }

    void WebFileDownloader::UpdateEntityTag()
    {
        m_Changed = true;
        const std::string* tag = m_Client.GetResponseHeader("ETag");
        if (tag == nullptr)
            return;
        // Header values keep the line's carriage return; the tag is without.
        std::string value = *tag;
        while (!value.empty() && (value.back() == '\r' || value.back() == '\n'))
            value.pop_back();
        m_EntityTag = NorvoStr(value.c_str());
        if (const std::string* sent = m_Client.GetRequestHeader("If-None-Match"))
            m_Changed = *sent != value;
    }
}
}
