#pragma once
// A bundle that an earlier download stored in the disk cache, opened in
// place. A missing or damaged entry ends with result 0 and no bundle: the
// cached download then downloads the bundle.
#include "Runtime/AssetBundles/AssetBundleLoadFromStreamAsyncOperation.h"
#include "Runtime/Utilities/Hash128.h"

class AssetBundleLoadFromCacheAsyncOperation : public AssetBundleLoadFromStreamAsyncOperation
{
public:
    AssetBundleLoadFromCacheAsyncOperation(const NorvoStr& url, const Hash128& version);

    void Execute();
    void ExecuteSynchronously();

protected:
    ~AssetBundleLoadFromCacheAsyncOperation() override = default;

private:
    static void LoadCachedArchiveJob(void* operation);

    Hash128 m_Version;
    NorvoStr m_URL;
};
