/*
 * Destroys objects in two steps: the first on the committing thread under ObjectCreationLock, the
 * second on a worker thread. A batch travels through the stream as a slot count followed by that
 * many object pointers. Create reserves the space, the caller fills the slots, and Commit runs
 * step one and submits; the worker then runs step two and counts the batch as finished. Commit a
 * batch before creating the next, since both write to the same stream. Without a worker, objects
 * are destroyed on the calling thread.
 */
#include "Runtime/Misc/BatchDeleteObjects.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Threads/ThreadedStreamBuffer.h"
#include <algorithm>
#include <pthread.h>

namespace
{
    const unsigned kBatchDeleteStreamSize = 512 * 1024;

    // Made at engine start-up: a static one would join its thread at exit,
    // also in forked children that have no such thread.
    BatchDeleteWorker* gBatchDeleteWorker = nullptr;
    ProfilerInformation gBatchDeleteObjectsMarker("BatchDeleteObjects", kGroupOther, false);

    // A fork while the worker frees memory would hand the child the
    // allocator's locks held by a thread it does not have: forks wait until
    // the engine's worker is idle.
    void FinishEngineBatchesBeforeFork()
    {
        if (gBatchDeleteWorker != nullptr)
            gBatchDeleteWorker->WaitForCommittedBatches();
    }

    void RunStepOne(Object** slots, unsigned count)
    {
        ObjectCreationLock lock;
        for (unsigned i = 0; i < count; ++i)
        {
            if (slots[i] != nullptr)
                delete_object_internal_step1(slots[i]);
        }
    }
}

BatchDeleteWorker::BatchDeleteWorker() : m_Stream(nullptr), m_Thread(nullptr), m_CommittedBatches(0), m_FinishedBatches(0)
{
}

BatchDeleteWorker::~BatchDeleteWorker()
{
    Cleanup();
}

void BatchDeleteWorker::Initialize()
{
    if (m_Stream != nullptr)
        return;
    m_Stream = NORVO_NEW(ThreadedStreamBuffer, kMemGarbageCollector)(ThreadedStreamBuffer::kModeThreaded, kBatchDeleteStreamSize);
}

void BatchDeleteWorker::StartThreadOnFirstBatch()
{
    // Started with the first batch rather than at start-up: a process that
    // forks before destroying anything has no worker whose thread-local
    // records its children would inherit and leak.
    if (m_Thread != nullptr)
        return;
    // The function-local static registers the handler once per process, even if a thread is
    // started more than once. Only the prepare handler is set, which runs in the parent before the
    // fork.
    static const bool forkWaitInstalled = pthread_atfork(&FinishEngineBatchesBeforeFork, nullptr, nullptr) == 0;
    (void)forkWaitInstalled;
    m_Thread = NORVO_NEW(Thread, kMemGarbageCollector)();
    m_Thread->SetName("BatchDeleteObjects");
    m_Thread->SetPriority(kBelowNormalPriority);
    m_Thread->Run(&BatchDeleteWorker::WorkerMain, this);
}

void BatchDeleteWorker::Cleanup()
{
    if (m_Stream == nullptr)
        return;
    StopThread();
    NORVO_DELETE(m_Stream, kMemGarbageCollector);
}

void BatchDeleteWorker::StopThread()
{
    if (m_Stream == nullptr || m_Thread == nullptr)
        return;
    // A count of 0 tells RunWorker to return. It sits behind the batches already submitted, so
    // those are finished before the thread exits.
    m_Stream->WriteValue<uint32_t>(0);
    m_Stream->WriteSubmitData();
    m_Thread->WaitForExit(false);
    NORVO_DELETE(m_Thread, kMemGarbageCollector);
}

void* BatchDeleteWorker::WorkerMain(void* worker)
{
    static_cast<BatchDeleteWorker*>(worker)->RunWorker();
    return nullptr;
}

void BatchDeleteWorker::RunWorker()
{
    for (;;)
    {
        // Reads mirror the writes in Create: the count, then a block of the same size and
        // alignment.
        const uint32_t count = m_Stream->ReadValue<uint32_t>();
        if (count == 0)
            return;
        const void* block = m_Stream->ReadBlock(count * unsigned(sizeof(Object*)), alignof(Object*));
        Object* const* slots = static_cast<Object* const*>(block);
        for (uint32_t i = 0; slots != nullptr && i < count; ++i)
        {
            if (slots[i] != nullptr)
                delete_object_internal_step2(slots[i]);
        }
        // Hands the space back to the writer, so the slots must not be touched after this.
        m_Stream->ReadReleaseData();
        // The release pairs with the acquire in WaitForCommittedBatches: a waiter that sees the
        // new count also sees the step-two work done.
        m_FinishedBatches.fetch_add(1, std::memory_order_release);
    }
}

void BatchDeleteWorker::Create(BatchDelete& batch, unsigned n)
{
    StartThreadOnFirstBatch();
    // Clamped to 1 through kMaxBatchDeleteObjects: an n of 0 still reserves one slot, because a
    // count of 0 would stop the worker.
    const uint32_t reserved = std::min(std::max(n, 1u), kMaxBatchDeleteObjects);
    batch.reserved = reserved;
    batch.count = 0;
    batch.worker = this;
    m_Stream->WriteValue<uint32_t>(reserved);
    batch.slots = static_cast<Object**>(m_Stream->WriteBlock(reserved * unsigned(sizeof(Object*)), alignof(Object*)));
}

void BatchDeleteWorker::Commit(BatchDelete& batch)
{
    RunStepOne(batch.slots, batch.count);
    // The worker walks all reserved slots, so unused ones are nulled. With 8 reserved and 5
    // filled, slots 5 to 7 become null and are skipped.
    for (uint32_t i = batch.count; i < batch.reserved; ++i)
        batch.slots[i] = nullptr;
    m_Stream->WriteSubmitData();
    ++m_CommittedBatches;
}

void BatchDeleteWorker::WaitForCommittedBatches() const
{
    // Polls until the finished count reaches the committed one; a batch still being filled is not
    // waited for.
    while (m_Stream != nullptr && m_FinishedBatches.load(std::memory_order_acquire) < m_CommittedBatches)
        Thread::Sleep(0.0005);
}

bool BatchDeleteWorker::HasPendingData() const
{
    return m_Stream != nullptr && m_Stream->HasDataToRead();
}

void InitializeBatchDelete()
{
    if (gBatchDeleteWorker != nullptr)
        return;
    gBatchDeleteWorker = NORVO_NEW(BatchDeleteWorker, kMemGarbageCollector)();
    gBatchDeleteWorker->Initialize();
}

void CleanupBatchDelete()
{
    if (gBatchDeleteWorker != nullptr)
        NORVO_DELETE(gBatchDeleteWorker, kMemGarbageCollector);
}

void StopBatchDeleteThread()
{
    if (gBatchDeleteWorker != nullptr)
        gBatchDeleteWorker->StopThread();
}

BatchDeleteWorker* GetBatchDeleteWorker()
{
    return gBatchDeleteWorker;
}

void CreateBatchDelete(BatchDelete& batch, unsigned n)
{
    if (gBatchDeleteWorker != nullptr)
    {
        gBatchDeleteWorker->Create(batch, n);
        return;
    }
    // Without the worker a batch holds one object, destroyed when the next
    // one arrives or at the commit.
    batch.reserved = 0;
    batch.count = 0;
    batch.slots = nullptr;
    batch.worker = nullptr;
}

void AddToBatchDelete(BatchDelete& batch, Object* object)
{
    if (batch.worker == nullptr)
    {
        // The object is destroyed during this call, and the batch stays empty.
        ObjectCreationLock lock;
        delete_object_internal(object);
        return;
    }
    if (batch.count == batch.reserved)
    {
        // A full batch is committed and replaced by one of maximum size, so callers may add more
        // objects than they announced.
        BatchDeleteWorker* worker = batch.worker;
        worker->Commit(batch);
        worker->Create(batch, kMaxBatchDeleteObjects);
    }
    batch.slots[batch.count++] = object;
}

void CommitBatchDelete(BatchDelete& batch)
{
    if (batch.worker != nullptr)
        batch.worker->Commit(batch);
}

void BatchDeleteObjectInternal(const int* instanceIDs, unsigned n)
{
    if (n == 0)
        return;
    PROFILER_AUTO(gBatchDeleteObjectsMarker);
    // Splits long lists: with a limit of k, 2k + 1 IDs give chunks of k, k and 1.
    for (unsigned start = 0; start < n; start += kMaxBatchDeleteObjects)
    {
        const unsigned chunk = std::min(n - start, kMaxBatchDeleteObjects);
        BatchDelete batch;
        CreateBatchDelete(batch, chunk);
        for (unsigned i = 0; i < chunk; ++i)
        {
            Object* object = Object::IDToPointer(instanceIDs[start + i]);
            if (batch.worker == nullptr)
            {
                if (object != nullptr)
                    AddToBatchDelete(batch, object);
                continue;
            }
            // An ID without an object becomes a null slot, which both steps skip. The chunk never
            // exceeds the reserved size, so no capacity check is needed.
            batch.slots[batch.count++] = object;
        }
        CommitBatchDelete(batch);
    }
}

bool HasBatchDeleteObjects()
{
    return gBatchDeleteWorker != nullptr && gBatchDeleteWorker->HasPendingData();
}
