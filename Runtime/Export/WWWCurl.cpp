#include "Runtime/Export/WWWCurl.h"
#include "Runtime/AssetBundles/AssetBundleLoadFromMemoryAsyncOperation.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageHeader.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace
{
    bool BeginsWithArchiveSignature(const std::vector<std::uint8_t>& data)
    {
        const char* const signatures[] = {ArchiveStorageHeader::kSignature, ArchiveStorageHeader::kSignatureWeb,
                                          ArchiveStorageHeader::kSignatureRaw};
        for (const char* signature : signatures)
        {
            const size_t length = std::strlen(signature) + 1;
            if (data.size() >= length && std::memcmp(data.data(), signature, length) == 0)
                return true;
        }
        return false;
    }
}

WWWCurl::WWWCurl(const char* url, const void* postData, int postLength, const Headers& headers, const Hash128& version,
                 std::uint32_t crc)
    : WWW(version, crc), m_URL(url != nullptr ? url : ""), m_HasBody(false), m_Done(false), m_Abort(false)
{
    if (postData == nullptr && postLength > 0)
    {
        m_Error = "Internal error when creating request. Post data is NULL but length is larger than 0";
        m_Done = true;
        return;
    }
    if (postData != nullptr && postLength == 0)
    {
        m_Error = "Error when creating request. POST request with a zero-sized post buffer is not supported.";
        m_Done = true;
        return;
    }
    m_Headers = headers;
    if (postData != nullptr && postLength > 0)
    {
        const std::uint8_t* bytes = static_cast<const std::uint8_t*>(postData);
        m_Body.assign(bytes, bytes + postLength);
        m_HasBody = true;
    }
    m_Thread.SetName("WWWCurl");
    m_Thread.Run(&WWWCurl::DownloadThread, this);
}

WWWCurl::~WWWCurl()
{
    m_Abort = true;
    m_Thread.WaitForExit(true);
}

void* WWWCurl::DownloadThread(void* download)
{
    WWWCurl& self = *static_cast<WWWCurl*>(download);
    self.Transfer();
    self.m_Done = true;
    return nullptr;
}

void WWWCurl::Transfer()
{
    static const char kFileScheme[] = "file://";
    if (!BeginsWithCaseInsensitive(m_URL.c_str(), kFileScheme))
    {
        const size_t colon = m_URL.find(':');
        const std::string scheme = colon == std::string::npos ? m_URL : m_URL.substr(0, colon);
        m_TransferError = "Protocol \"" + scheme + "\" not supported or disabled in libcurl";
        return;
    }
    const std::string path = m_URL.substr(sizeof(kFileScheme) - 1);
    std::ifstream file(path, std::ios::binary);
    if (!file)
    {
        m_TransferError = "Couldn't open file " + path;
        return;
    }
    std::vector<std::uint8_t> data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (m_Abort.load())
        return;
    m_Data.swap(data);
}

const std::uint8_t* WWWCurl::GetData()
{
    BlockUntilDone();
    return m_Data.empty() ? nullptr : m_Data.data();
}

size_t WWWCurl::GetSize()
{
    BlockUntilDone();
    return m_Data.size();
}

void WWWCurl::Cancel()
{
    SetError("WWW request was cancelled");
    m_Abort = true;
}

const char* WWWCurl::GetError()
{
    if (!m_Error.empty())
        return m_Error.c_str();
    return m_Done.load() && !m_TransferError.empty() ? m_TransferError.c_str() : nullptr;
}

void WWWCurl::BlockUntilDone()
{
    m_Thread.WaitForExit(false);
}

void WWWCurl::SetThreadPriority(ThreadPriority priority)
{
    WWW::SetThreadPriority(priority);
    m_Thread.SetPriority(priority);
}

int WWWCurl::GetAssetBundleInstanceId()
{
    if (m_BundleMade)
        return m_BundleInstanceID;
    m_BundleMade = true;
    BlockUntilDone();
    if (GetError() != nullptr || !BeginsWithArchiveSignature(m_Data))
        return 0;
    AssetBundleLoadFromMemoryAsyncOperation* operation = new AssetBundleLoadFromMemoryAsyncOperation();
    operation->SetExpectedCRC(m_CRC);
    operation->ExecuteSynchronously(m_Data.data(), m_Data.size());
    m_BundleInstanceID = operation->GetAssetBundleInstanceID();
    operation->Release();
    return m_BundleInstanceID;
}
