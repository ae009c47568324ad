/*
 * Opens the bundle cached for a URL and version, in a background job or directly in the call, and
 * then passes it on to integration.
 */
#include "Runtime/AssetBundles/AssetBundleLoadFromCacheAsyncOperation.h"

AssetBundleLoadFromCacheAsyncOperation::AssetBundleLoadFromCacheAsyncOperation(const NorvoStr& url, const Hash128& version)
    : AssetBundleLoadFromStreamAsyncOperation(url), m_Version(version), m_URL(url)
{
    SetConvertOnOwnThread(true);
}

void AssetBundleLoadFromCacheAsyncOperation::LoadCachedArchiveJob(void* data)
{
    AssetBundleLoadFromCacheAsyncOperation& operation = *static_cast<AssetBundleLoadFromCacheAsyncOperation*>(data);
    // Cancelling skips the opening but not the integration that follows.
    if (operation.GetResult() != kLoadCancelled)
        operation.LoadCachedArchive();
    operation.IntegrateWithPreloadManager();
}

void AssetBundleLoadFromCacheAsyncOperation::Execute()
{
    // Must come before scheduling, since the job may start at once.
    SetCachePathFor(std::string(m_URL.c_str(), m_URL.size()), m_Version);
    ScheduleBackgroundJob(&LoadCachedArchiveJob, this);
}

void AssetBundleLoadFromCacheAsyncOperation::ExecuteSynchronously()
{
    SetCachePathFor(std::string(m_URL.c_str(), m_URL.size()), m_Version);
    if (GetResult() != kLoadCancelled)
        LoadCachedArchive();
    IntegrateImmediately();
}
