/*
 * Feeds a complete archive to the inherited conversion in a single call and finalizes it, in a
 * background job or on the calling thread.
 */
#include "Runtime/AssetBundles/AssetBundleLoadFromMemoryAsyncOperation.h"

AssetBundleLoadFromMemoryAsyncOperation::AssetBundleLoadFromMemoryAsyncOperation()
    : AssetBundleLoadFromStreamAsyncOperation(NorvoStr("Memory"))
{
    // Has to precede the first FeedStream, which hands the flag to the converter on creating it.
    SetConvertOnOwnThread(true);
}

void AssetBundleLoadFromMemoryAsyncOperation::FinalizeJob(void* data)
{
    AssetBundleLoadFromMemoryAsyncOperation& operation = *static_cast<AssetBundleLoadFromMemoryAsyncOperation*>(data);
    if (operation.GetResult() != kLoadCancelled)
        operation.FinalizeStream();
    // A cancelled operation skips the finalizing but is integrated all the same.
    operation.IntegrateWithPreloadManager();
}

void AssetBundleLoadFromMemoryAsyncOperation::Execute(const void* bytes, size_t size)
{
    if (FeedStream(bytes, size))
        ScheduleBackgroundJob(&FinalizeJob, this);
    else
        IntegrateWithPreloadManager();
}

void AssetBundleLoadFromMemoryAsyncOperation::ExecuteSynchronously(const void* bytes, size_t size)
{
    if (FeedStream(bytes, size))
        FinalizeStream();
    IntegrateImmediately();
}
