/*
 * Ends a handler's life with its last reference, and passes work on engine objects to the main
 * thread.
 */
#include "Runtime/WebRequest/DownloadHandler/DownloadHandler.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Threads/CurrentThread.h"

void DownloadHandler::Release()
{
    // fetch_sub gives the count before the subtraction, so 1 means this was the last reference.
    if (m_RefCount.fetch_sub(1) == 1)
    {
        // Handlers are made with NORVO_NEW under kMemWebRequest.
        void* block = dynamic_cast<void*>(this);
        // The block's address is taken beforehand, because the dynamic type is gone once the
        // destructor has run.
        this->~DownloadHandler();
        free_alloc_internal(block, kMemWebRequest);
    }
}

void DownloadHandler::RunOnMainThread(void (*function)(void*), void* userData)
{
    if (CurrentThread::IsMainThread())
    {
        function(userData);
        return;
    }
    JobFence fence;
    ScheduleJobInternal(fence, function, userData, kMainThreadJobPriority);
    // Nobody waits for the job, so userData must stay valid until it runs.
    ClearFenceWithoutSync(fence);
}
