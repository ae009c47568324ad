#pragma once
// Destroys many objects at once: destruction step 1 runs on the main thread
// under the object-creation lock, step 2 (destructors and frees) on the
// "BatchDeleteObjects" worker, which reads batches from a stream of its own.
#include <atomic>
#include <cstdint>

class Object;
class BatchDeleteWorker;
class Thread;
class ThreadedStreamBuffer;

// Up to this many objects go into one batch.
inline constexpr unsigned kMaxBatchDeleteObjects = 256;

struct BatchDelete
{
    // Slots reserved in the stream for this batch.
    uint32_t reserved;
    // Objects added so far.
    uint32_t count;
    Object** slots;
    // Where the batch was reserved.
    BatchDeleteWorker* worker;
};

// One stream and its worker. The engine has one (below); tests make others.
class BatchDeleteWorker
{
public:
    BatchDeleteWorker();
    ~BatchDeleteWorker();
    BatchDeleteWorker(const BatchDeleteWorker&) = delete;
    BatchDeleteWorker& operator=(const BatchDeleteWorker&) = delete;

    void Initialize();
    // Ends the stream, waits until the worker has destroyed everything sent,
    // then frees the stream and the thread.
    void Cleanup();
    // Waits until the worker has destroyed everything sent, then ends its
    // thread; the next batch starts a new one.
    void StopThread();
    bool IsInitialized() const { return m_Stream != nullptr; }

    // Reserves min(n, 256) slots; nothing is sent yet.
    void Create(BatchDelete& batch, unsigned n);
    // Step 1 on the filled slots, the rest set to null, then sent.
    void Commit(BatchDelete& batch);
    bool HasPendingData() const;
    // Batches sent so far.
    unsigned GetCommittedBatchCount() const { return m_CommittedBatches; }
    // Returns once the worker has destroyed every batch sent so far.
    void WaitForCommittedBatches() const;

private:
    void StartThreadOnFirstBatch();
    static void* WorkerMain(void* worker);
    void RunWorker();

    ThreadedStreamBuffer* m_Stream;
    Thread* m_Thread;
    unsigned m_CommittedBatches;
    std::atomic<unsigned> m_FinishedBatches;
};

void InitializeBatchDelete();
void CleanupBatchDelete();
// Ends the engine worker's thread and keeps the worker: a process that exits
// without the engine's clean-up has no thread of it left running.
void StopBatchDeleteThread();
// The engine's worker, null outside start-up and clean-up; without it each
// object added to a batch is destroyed on the spot.
BatchDeleteWorker* GetBatchDeleteWorker();

void CreateBatchDelete(BatchDelete& batch, unsigned n);
// Commits a full batch and starts a new one of 256 slots first.
void AddToBatchDelete(BatchDelete& batch, Object* object);
void CommitBatchDelete(BatchDelete& batch);
// IDs that are not loaded leave empty slots.
void BatchDeleteObjectInternal(const int* instanceIDs, unsigned n);
bool HasBatchDeleteObjects();
