/*
 * Turns a response body into an asset bundle by feeding it to a streaming load operation. Prepare
 * either opens a cached archive or starts streaming; then OnReceiveData feeds the operation,
 * OnCompleteContent closes the stream and GetAssetBundle makes the bundle on demand. m_State
 * records the stage reached, while m_Mutex guards the operation pointer and the bundle's ID
 * between the request's worker and the main thread. OnAbort and the destructor both give the
 * operation back through ReleaseOperation.
 */
#include "Runtime/WebRequest/DownloadHandler/DownloadHandlerAssetBundle.h"
#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleLoadFromStreamAsyncOperation.h"
#include "Runtime/AssetBundles/AssetBundleUnloading.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
    // The pointer carries an instance ID, not an address, so the job owns nothing. If the bundle
    // has been unloaded before the job runs, the lookup finds none and nothing happens.
    void UnloadBundleJob(void* userData)
    {
        const int instanceID = int(reinterpret_cast<intptr_t>(userData));
        if (AssetBundle* bundle = dynamic_cast<AssetBundle*>(Object::IDToPointer(instanceID)))
            UnloadAssetBundle(*bundle, false);
    }
}

DownloadHandlerAssetBundle::DownloadHandlerAssetBundle(const std::string& url, std::uint32_t crc)
{
    CreateOperation(url, crc);
}

DownloadHandlerAssetBundle::DownloadHandlerAssetBundle(const std::string& url, const Hash128& version, std::uint32_t crc)
{
    CreateOperation(url, crc);
    // Only this constructor sets a cache path, and without one Prepare goes straight to streaming.
    m_Operation->SetCachePathFor(url, version);
}

DownloadHandlerAssetBundle::~DownloadHandlerAssetBundle()
{
    // Only the operation is let go. A bundle already handed to script stays loaded; OnAbort is
    // what unloads it.
    ReleaseOperation();
}

void DownloadHandlerAssetBundle::CreateOperation(const std::string& url, std::uint32_t crc)
{
    m_Operation = new AssetBundleLoadFromStreamAsyncOperation(NorvoStr(url.c_str(), url.size()));
    // The creation reference is the background work's, dropped at
    // integration; this one is the handler's.
    m_Operation->Retain();
    m_Operation->SetExpectedCRC(crc);
    m_Operation->SetConvertOnOwnThread(true);
}

// Takes the pointer and clears it under the lock, so a second call, such as the destructor's after
// OnAbort, finds null and releases nothing twice. Before integration two references are dropped,
// the background work's and the handler's; after it, just the handler's.
void DownloadHandlerAssetBundle::ReleaseOperation()
{
    AssetBundleLoadFromStreamAsyncOperation* operation;
    bool integrated;
    {
        Mutex::AutoLock lock(m_Mutex);
        operation = m_Operation;
        integrated = m_Integrated;
        m_Operation = nullptr;
    }
    if (operation == nullptr)
        return;
    if (!integrated)
    {
        operation->Cancel();
        operation->Release();
    }
    operation->Release();
}

// Callers hold m_Mutex and have checked that m_Operation is not null.
void DownloadHandlerAssetBundle::Fail(const char* prefix)
{
    const NorvoStr result = m_Operation->GetResultStr();
    ErrorString(std::string(prefix) + result.c_str());
    m_State.store(kStateFailed);
}

WebError DownloadHandlerAssetBundle::Prepare()
{
    Mutex::AutoLock lock(m_Mutex);
    // A cached archive that does not open is no error: the request falls through to an ordinary
    // transfer.
    if (m_Operation != nullptr && !m_Operation->GetCachePath().empty() && m_Operation->LoadCachedArchive())
    {
        m_State.store(kStateArchiveReady);
        return kWebErrorOKFromCache;
    }
    m_State.store(kStateStreaming);
    return kWebErrorOK;
}

size_t DownloadHandlerAssetBundle::OnReceiveData(const void* data, size_t length)
{
    Mutex::AutoLock lock(m_Mutex);
    // Accepting 0 bytes stops the transfer, as nothing could use the data any more. In the other
    // states outside streaming, the data is reported as accepted but dropped.
    if (m_Operation == nullptr || m_AssetBundleInstanceID != 0 || m_State.load() == kStateFailed)
        return 0;
    if (m_State.load() != kStateStreaming)
        return length;
    if (!m_Operation->FeedStream(data, length))
    {
        Fail("Error while downloading Asset Bundle: ");
        return 0;
    }
    AddBytesReceived(length);
    return length;
}

void DownloadHandlerAssetBundle::OnCompleteContent()
{
    Mutex::AutoLock lock(m_Mutex);
    if (m_Operation == nullptr || m_AssetBundleInstanceID != 0 || m_State.load() != kStateStreaming)
        return;
    if (m_Operation->FinalizeStream())
        m_State.store(kStateArchiveReady);
    else
        Fail("Error while downloading Asset Bundle: ");
}

AssetBundle* DownloadHandlerAssetBundle::GetAssetBundle()
{
    Mutex::AutoLock lock(m_Mutex);
    if (m_Operation != nullptr && m_AssetBundleInstanceID == 0 && m_State.load() == kStateArchiveReady)
    {
        // Set whatever the outcome, since integration drops the background reference and
        // ReleaseOperation must not drop it again.
        m_Integrated = true;
        m_Operation->IntegrateImmediately();
        AssetBundle* bundle = m_Operation->GetAssetBundle();
        // On failure the ID stays 0 and the state leaves kStateArchiveReady, so later calls return
        // null without another attempt.
        if (m_Operation->GetResult() != AssetBundleLoadFromStreamAsyncOperation::kLoadSuccess || bundle == nullptr)
            Fail("Error while getting Asset Bundle: ");
        else
        {
            m_AssetBundleInstanceID = bundle->GetInstanceID();
            m_State.store(kStateBundleObtained);
        }
    }
    if (m_AssetBundleInstanceID == 0)
        return nullptr;
    // Looked up on each call, so a bundle unloaded elsewhere gives null instead of a stale
    // pointer.
    return dynamic_cast<AssetBundle*>(Object::IDToPointer(m_AssetBundleInstanceID));
}

void DownloadHandlerAssetBundle::OnAbort()
{
    int instanceID;
    {
        Mutex::AutoLock lock(m_Mutex);
        instanceID = m_AssetBundleInstanceID;
        // Cleared under the lock, so a repeated abort does not schedule a second unload.
        m_AssetBundleInstanceID = 0;
    }
    // A handler reused by a later request that fails hears of it on the
    // request's worker; bundles are unloaded on the main thread.
    if (instanceID != 0)
        RunOnMainThread(&UnloadBundleJob, reinterpret_cast<void*>(intptr_t(instanceID)));
    ReleaseOperation();
}

bool DownloadHandlerAssetBundle::ShouldDiscardOperation()
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Operation == nullptr || m_AssetBundleInstanceID != 0 || m_State.load() == kStateFailed;
}

size_t DownloadHandlerAssetBundle::GetLength()
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Operation != nullptr ? size_t(m_Operation->GetDownloadedBytes()) : 0;
}

float DownloadHandlerAssetBundle::GetProgress()
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Operation != nullptr ? m_Operation->GetProgress() : 0.0f;
}
