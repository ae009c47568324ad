/*
 * Runs one asset bundle request as a small state machine that is polled from outside. At most one
 * of two workers drives it at a time: a cache operation or a network download, each held by a
 * counted reference. IsDoneImpl looks at the current worker and either reports the end or swaps it
 * for the next one, so the usual miss goes cache, storing download, cache again. GetAssetBundle
 * blocks on that polling and then takes the bundle from whichever worker is left. Progress, ETA
 * and error are answered from the same two pointers.
 */
#include "Runtime/AssetBundles/WWWCached.h"
#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleLoadFromCacheAsyncOperation.h"
#include "Runtime/AssetBundles/AssetBundleUnloading.h"
#include "Runtime/AssetBundles/AssetBundleUtility.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Misc/CachingManager.h"
#include "Runtime/PreloadManager/PreloadManager.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
    const double kWaitSeconds = 0.05;
    const char* const kDataRefused = "WWWCached data can only be accessed using the assetBundle property!";

    // Turns an instance ID into a live bundle: 0 gives null, an object not in memory is read
    // through the persistent manager, and an object of another class also gives null rather than a
    // bad cast.
    AssetBundle* ResolveBundle(int instanceID)
    {
        if (instanceID == 0)
            return nullptr;
        Object* object = Object::IDToPointer(instanceID);
        if (object == nullptr)
            object = ReadObjectFromPersistentManager(instanceID);
        return object != nullptr && object->IsDerivedFrom(AssetBundle::kClassID) ? static_cast<AssetBundle*>(object) : nullptr;
    }
}

WWWCached::WWWCached(const char* url, const Hash128& version, std::uint32_t crc)
    : WWW(version, crc),
      m_URL(url != nullptr ? url : ""),
      m_SwitchedToCache(false),
      m_Done(false),
      m_Download(nullptr),
      m_CacheOperation(nullptr),
      m_BundleTaken(false)
{
    // With caching on, the first step is a cache lookup even if nothing is stored yet; a miss only
    // shows up later, in IsDoneImpl.
    if (GetCachingManager().GetEnabled())
        StartCacheOperation();
    else
        StartDownload(false);
}

WWWCached::~WWWCached()
{
    ReleaseCacheOperation();
    ReleaseDownload();
}

void WWWCached::ReleaseDownload()
{
    if (m_Download != nullptr)
        m_Download->Release();
    m_Download = nullptr;
}

void WWWCached::ReleaseCacheOperation()
{
    if (m_CacheOperation != nullptr)
        m_CacheOperation->Release();
    m_CacheOperation = nullptr;
}

void WWWCached::StartDownload(bool storeInCache)
{
    // A retry comes through here while the finished download is still held, so that one is let go
    // before the pointer is overwritten.
    ReleaseDownload();
    printf_console("starting www download: %s\n", m_URL.c_str());
    m_Download = WWW::Create(m_URL.c_str(), storeInCache, m_Version, m_CRC);
    // The priority may have been set before this download existed, so it is handed on to each new
    // one.
    if (m_Download != nullptr)
        m_Download->SetThreadPriority(m_ThreadPriority);
}

void WWWCached::StartCacheOperation()
{
    const NorvoStr url(m_URL.c_str(), m_URL.size());
    m_CacheOperation = new AssetBundleLoadFromCacheAsyncOperation(url, m_Version);
    // Ours until released; the background work holds its own reference.
    m_CacheOperation->Retain();
    m_CacheOperation->SetExpectedCRC(m_CRC);
    m_CacheOperation->Execute();
}

// True only once a bundle really came out of the cache; a finished but failed operation, or a
// success with ID 0, does not count.
bool WWWCached::CacheOperationHasBundle() const
{
    return m_CacheOperation != nullptr && m_CacheOperation->IsDone() &&
           m_CacheOperation->GetResult() == AssetBundleLoadFromAsyncOperation::kLoadSuccess &&
           m_CacheOperation->GetAssetBundleInstanceID() != 0;
}

// Takes one step and returns true only when there is nothing left to wait for. Steps that change
// worker or record an error return false, so the caller sees the end on a later call.
bool WWWCached::IsDoneImpl()
{
    if (m_Done)
        return true;
    if (m_Download != nullptr)
    {
        if (!m_Download->IsDone())
            return false;
        const char* error = m_Download->GetError();
        // A download that stored its data is not the source of the bundle: the stored copy is
        // loaded next.
        if (m_Download->IsCached())
        {
            if (error == nullptr)
            {
                // Remembered for good, so that if the stored copy turns out unusable the next
                // download does not store again and the two steps cannot alternate forever.
                m_SwitchedToCache = true;
                printf_console("loading from cache: %s\n", m_URL.c_str());
                ReleaseDownload();
                StartCacheOperation();
            }
            else if (m_Download->GetStreamError() != nullptr)
            {
                // Writing the cache failed: once more without storing.
                StartDownload(false);
            }
            else
            {
                // The error text was handed out by the download, so it is used before the release
                // that may delete its owner.
                SetError(error);
                m_Done = true;
                ReleaseDownload();
            }
            return false;
        }
        // The finished plain download is kept, because GetAssetBundle extracts the bundle from it.
        if (error == nullptr)
            return true;
        SetError(error);
        m_Done = true;
        ReleaseDownload();
        return false;
    }
    if (m_CacheOperation != nullptr)
    {
        if (!m_CacheOperation->IsDone())
            return false;
        const int result = m_CacheOperation->GetResult();
        if (result == AssetBundleLoadFromAsyncOperation::kLoadSuccess && m_CacheOperation->GetAssetBundleInstanceID() != 0)
        {
            AssetBundle* bundle = ResolveBundle(m_CacheOperation->GetAssetBundleInstanceID());
            if (bundle == nullptr)
                return true;
            if (TestAssetBundleCompatibility(*bundle, m_URL, m_Error))
                return true;
            m_Done = true;
            return false;
        }
        // These two results end the request with the operation's own message; the other results
        // fall through to a download.
        if (result == AssetBundleLoadFromAsyncOperation::kLoadNotCompatible ||
            result == AssetBundleLoadFromAsyncOperation::kLoadAlreadyLoaded)
        {
            const NorvoStr message = m_CacheOperation->GetResultStr();
            SetError(std::string(message.c_str(), message.size()));
            m_Done = true;
        }
        else
        {
            // No usable entry: download, storing only on the first miss and
            // once the cache's index is complete.
            StartDownload(!m_SwitchedToCache && GetCachingManager().GetIsReady());
        }
        // Released after its message was read. With the pointer null, the next call goes to the
        // download or, after an error, to m_Done.
        ReleaseCacheOperation();
        return false;
    }
    return false;
}

const std::uint8_t* WWWCached::GetData()
{
    ErrorString(kDataRefused);
    return nullptr;
}

size_t WWWCached::GetSize()
{
    ErrorString(kDataRefused);
    return 0;
}

float WWWCached::GetProgress()
{
    // Once the stored copy is being loaded the progress stays at 1, even while a second, plain
    // download runs.
    if (m_SwitchedToCache || CacheOperationHasBundle())
        return 1.0f;
    return m_Download != nullptr ? m_Download->GetProgress() : 0.0f;
}

float WWWCached::GetETA()
{
    if (m_SwitchedToCache || CacheOperationHasBundle())
        return 0.0f;
    return m_Download != nullptr ? m_Download->GetETA() : 0.0f;
}

const char* WWWCached::GetError()
{
    // An error recorded here outlives the download it came from and therefore goes first.
    if (!m_Error.empty())
        return m_Error.c_str();
    return m_Download != nullptr ? m_Download->GetError() : nullptr;
}

bool WWWCached::HasDownloadedOrMayBlock()
{
    if (const char* error = GetError())
    {
        ErrorString(Format("You are trying to load data from a www stream which had the following error when downloading.\n%s", error));
        return false;
    }
    // Without a download the cache operation is at work or the request has ended, and the answer
    // is true.
    return m_Download != nullptr ? m_Download->HasDownloadedOrMayBlock() : true;
}

void WWWCached::BlockUntilDone()
{
    while (!IsDone())
    {
        if (m_Download != nullptr)
            m_Download->BlockUntilDone();
        // The cache operation is moved on by the preload manager, which has to be pumped here
        // because this loop holds up the thread.
        if (m_CacheOperation != nullptr)
            GetPreloadManager().UpdatePreloading();
        Thread::Sleep(kWaitSeconds);
    }
}

void WWWCached::SetThreadPriority(ThreadPriority priority)
{
    m_ThreadPriority = priority;
    if (m_Download != nullptr)
        m_Download->SetThreadPriority(priority);
}

AssetBundle* WWWCached::GetAssetBundle()
{
    BlockUntilDone();
    if (m_Download != nullptr)
        return ExtractAssetBundle(*m_Download);
    if (m_CacheOperation != nullptr)
    {
        // From here on the bundle belongs to the caller, and Cancel leaves it loaded.
        m_BundleTaken = true;
        return ResolveBundle(m_CacheOperation->GetAssetBundleInstanceID());
    }
    return nullptr;
}

void WWWCached::Cancel()
{
    if (m_Download != nullptr)
        m_Download->Cancel();
    if (m_CacheOperation != nullptr && !m_BundleTaken)
    {
        // The operation is waited for rather than dropped, since only a finished one can tell
        // whether there is a bundle to unload.
        while (!m_CacheOperation->IsDone())
        {
            GetPreloadManager().UpdatePreloading();
            Thread::Sleep(kWaitSeconds);
        }
        // A bundle nobody took would stay loaded.
        if (AssetBundle* bundle = CacheOperationHasBundle() ? ResolveBundle(m_CacheOperation->GetAssetBundleInstanceID()) : nullptr)
            UnloadAssetBundle(*bundle, true);
    }
    m_Done = true;
}
