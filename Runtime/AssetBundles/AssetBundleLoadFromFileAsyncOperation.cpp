/*
 * Loads a bundle from an archive on disk in at most two steps: the archive is opened in place, and
 * only if that answers 1 is the file read in chunks and pushed through the inherited FeedStream
 * and FinalizeStream. Execute runs the steps as chained background jobs, ExecuteSynchronously on
 * the calling thread. Both ways end in one integration, whatever result was set before.
 */
#include "Runtime/AssetBundles/AssetBundleLoadFromFileAsyncOperation.h"
#include "Runtime/Utilities/dynamic_array.h"
#include "Runtime/VirtualFileSystem/FileAccessor.h"
#include <algorithm>

AssetBundleLoadFromFileAsyncOperation::AssetBundleLoadFromFileAsyncOperation(const NorvoStr& path)
    : AssetBundleLoadFromStreamAsyncOperation(path), m_Path(path)
{
}

int AssetBundleLoadFromFileAsyncOperation::LoadArchive()
{
    const int opened = InitializeAssetBundleStorage(std::string(m_Path.c_str(), m_Path.size()), false);
    // A file that is no archive would otherwise end as a success without bundle.
    if (opened == -1)
        SetResult(kLoadFailedRead);
    return opened;
}

bool AssetBundleLoadFromFileAsyncOperation::ConvertArchive()
{
    FileAccessor file;
    if (!file.Open(m_Path.c_str(), kReadPermission))
    {
        OnConversionError();
        SetResult(kLoadFailedRead);
        return false;
    }
    dynamic_array<std::uint8_t> buffer(kMemTempAlloc);
    // A 300 KiB file gets the full 131072 bytes and is fed in three pieces; a smaller file gets a
    // buffer of its own size.
    buffer.resize_uninitialized(size_t(std::min<std::uint64_t>(file.Size(), kCachedArchiveChunkSize)));
    for (;;)
    {
        std::uint64_t bytesRead = 0;
        // An empty file leaves no buffer and goes straight to FinalizeStream. A failed read ends
        // the loop like the end of the file does.
        if (buffer.empty() || !file.Read(buffer.size(), buffer.data(), &bytesRead) || bytesRead == 0)
        {
            file.Close();
            return FinalizeStream();
        }
        if (!FeedStream(buffer.data(), size_t(bytesRead)))
        {
            file.Close();
            return false;
        }
    }
}

void AssetBundleLoadFromFileAsyncOperation::LoadArchiveJob(void* data)
{
    AssetBundleLoadFromFileAsyncOperation& operation = *static_cast<AssetBundleLoadFromFileAsyncOperation*>(data);
    if (operation.GetResult() != kLoadCancelled && operation.LoadArchive() == 1)
    {
        // The second job now owes the integration, so this one must return without doing it.
        ScheduleBackgroundJob(&ConvertArchiveJob, data);
        return;
    }
    operation.IntegrateWithPreloadManager();
}

void AssetBundleLoadFromFileAsyncOperation::ConvertArchiveJob(void* data)
{
    AssetBundleLoadFromFileAsyncOperation& operation = *static_cast<AssetBundleLoadFromFileAsyncOperation*>(data);
    if (operation.GetResult() != kLoadCancelled)
        operation.ConvertArchive();
    operation.IntegrateWithPreloadManager();
}

void AssetBundleLoadFromFileAsyncOperation::Execute()
{
    ScheduleBackgroundJob(&LoadArchiveJob, this);
}

void AssetBundleLoadFromFileAsyncOperation::ExecuteSynchronously()
{
    if (GetResult() != kLoadCancelled && LoadArchive() == 1)
        ConvertArchive();
    IntegrateImmediately();
}
