#pragma once
// A download that yields an asset bundle for a URL and version: from the
// disk cache when the entry is there, else from the network, storing the
// download into the cache on the way and loading the stored copy. Its raw
// data is not available. Main thread.
#include "Runtime/AssetBundles/WWW.h"
#include <string>

class AssetBundle;
class AssetBundleLoadFromCacheAsyncOperation;

class WWWCached : public WWW
{
public:
    WWWCached(const char* url, const Hash128& version, std::uint32_t crc);

    const std::uint8_t* GetData() override;
    size_t GetSize() override;
    // Refused as the whole data is, also while the download runs.
    const std::uint8_t* GetPartialData() override { return GetData(); }
    size_t GetPartialSize() override { return GetSize(); }
    float GetETA() override;
    void Cancel() override;
    float GetProgress() override;
    float GetUploadProgress() override { return 0.0f; }
    const char* GetError() override;
    const char* GetUrl() override { return m_URL.c_str(); }
    bool HasDownloadedOrMayBlock() override;
    void BlockUntilDone() override;
    Type GetType() const override { return kWWWTypeCached; }
    void SetThreadPriority(ThreadPriority priority) override;
    // Advances the state by at most one step.
    bool IsDownloadingDone() override { return IsDoneImpl(); }

    // Waits until done; the bundle or null.
    AssetBundle* GetAssetBundle();

protected:
    ~WWWCached() override;

private:
    void StartDownload(bool storeInCache);
    void StartCacheOperation();
    void ReleaseDownload();
    void ReleaseCacheOperation();
    bool CacheOperationHasBundle() const;
    bool IsDoneImpl();

    std::string m_URL;
    bool m_SwitchedToCache;
    bool m_Done;
    WWW* m_Download;
    AssetBundleLoadFromCacheAsyncOperation* m_CacheOperation;
    bool m_BundleTaken;
};
