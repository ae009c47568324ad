#include "Runtime/File/AsyncReadManagerThreaded.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Threads/SpinPause.h"
#include <algorithm>
#include <chrono>

namespace
{
    AsyncReadManagerThreaded* gAsyncReadManager = nullptr;
    const size_t kReservedCommands = 16;
    // A read of a cached file takes tens to hundreds of microseconds. A
    // waiter that spins about that long spares both threads the system calls
    // of going to sleep and of being woken, which cost as much again.
    const std::chrono::microseconds kSpinBeforeSleeping(200);
    // The reader looks for its next wake-up this long before it sleeps: a
    // requester that keeps commands in flight then wakes no sleeping thread.
    const std::chrono::microseconds kReaderSpinBeforeSleeping(50);

    // Spins until done() holds or the time is up; false when it is up.
    template<class Done>
    bool SpinFor(std::chrono::microseconds limit, Done done)
    {
        const auto start = std::chrono::steady_clock::now();
        for (unsigned spins = 1;; ++spins)
        {
            if (done())
                return true;
            SpinPause();
            if (spins % 64 == 0 && std::chrono::steady_clock::now() - start > limit)
                return false;
        }
    }

    bool SpinUntilFinished(const AsyncReadCommand& command)
    {
        return SpinFor(kSpinBeforeSleeping,
                       [&command] { return command.status.load(std::memory_order_acquire) != AsyncReadCommand::kInProgress; });
    }

    // Tries the lock for up to the limit before it sleeps on it.
    void LockSpinningFirst(Mutex& mutex, std::chrono::microseconds limit)
    {
        if (!SpinFor(limit, [&mutex] { return mutex.TryLock(); }))
            mutex.Lock();
    }

    // The queue lock is held for a few stores at a time, by the requester
    // and the reader in turn: waiting for it in the system (a sleep and a
    // wake-up) would cost more than any holder keeps it.
    const std::chrono::microseconds kQueueLockSpin(20);

    class QueueLock
    {
    public:
        explicit QueueLock(Mutex& mutex) : m_Mutex(mutex) { LockSpinningFirst(mutex, kQueueLockSpin); }
        ~QueueLock() { m_Mutex.Unlock(); }
        QueueLock(const QueueLock&) = delete;
        QueueLock& operator=(const QueueLock&) = delete;

    private:
        Mutex& m_Mutex;
    };

    bool SpinForWakeup(PlatformSemaphore& wakeup)
    {
        return SpinFor(kReaderSpinBeforeSleeping, [&wakeup] { return wakeup.TryWaitForSignal(); });
    }
}

AsyncReadCommand::AsyncReadCommand()
    : buffer(nullptr), size(0), offset(0), status(kNotStarted), type(kAsyncRead), userData(nullptr), waiting(false),
      m_Manager(nullptr)
{
    doneSemaphore.Create();
}

AsyncReadCommand::~AsyncReadCommand()
{
    // The reader may still be writing into it.
    if (status.load(std::memory_order_acquire) == kInProgress && m_Manager != nullptr)
        m_Manager->WaitDone(*this);
    doneSemaphore.Destroy();
}

AsyncReadManagerThreaded::AsyncReadManagerThreaded() : m_Queue(kMemDynamicArray)
{
    m_Queue.reserve(kReservedCommands);
    m_Wakeup.Create();
    m_Thread.SetName("AsyncReadManager");
    m_Thread.Run(StaticThreadEntry, this);
}

AsyncReadManagerThreaded::~AsyncReadManagerThreaded()
{
    m_Thread.SignalQuit();
    m_Wakeup.Signal();
    m_Thread.WaitForExit(false);
    m_Wakeup.Destroy();
}

void AsyncReadManagerThreaded::Request(AsyncReadCommand& command)
{
    {
        QueueLock lock(m_Mutex);
        command.m_Manager = this;
        command.status.store(AsyncReadCommand::kInProgress, std::memory_order_relaxed);
        m_Queue.push_back(&command);
    }
    m_Wakeup.Signal();
}

void AsyncReadManagerThreaded::WaitDone(AsyncReadCommand& command)
{
    if (command.status.load(std::memory_order_acquire) != AsyncReadCommand::kInProgress || RunQueuedUpTo(command))
        return;
    if (SpinUntilFinished(command))
        return;
    {
        QueueLock lock(m_Mutex);
        if (command.status.load(std::memory_order_acquire) != AsyncReadCommand::kInProgress)
            return;
        command.waiting = true;
    }
    command.doneSemaphore.WaitForSignal();
    // The reader has let go of the command; waiting is ours again.
    command.waiting = false;
}

bool AsyncReadManagerThreaded::RunQueuedUpTo(AsyncReadCommand& command)
{
    if (!m_ExecuteMutex.TryLock())
        return false;
    bool queued;
    {
        QueueLock lock(m_Mutex);
        queued = std::find(m_Queue.begin(), m_Queue.end(), &command) != m_Queue.end();
    }
    // Queued commands leave only through the holder of m_ExecuteMutex, so
    // command stays queued until it comes to the front here.
    for (bool reached = !queued; !reached;)
    {
        AsyncReadCommand* front;
        {
            QueueLock lock(m_Mutex);
            front = m_Queue[0];
            m_Queue.erase(m_Queue.begin());
        }
        reached = front == &command;
        SetStatusInternal(*front, Execute(*front));
    }
    m_ExecuteMutex.Unlock();
    return queued;
}

void AsyncReadManagerThreaded::SetStatusInternal(AsyncReadCommand& command, AsyncReadCommand::Status status)
{
    bool waiterBlocked;
    {
        QueueLock lock(m_Mutex);
        waiterBlocked = command.waiting;
        command.status.store(status, std::memory_order_release);
    }
    if (waiterBlocked)
        command.doneSemaphore.Signal();
}

void AsyncReadManagerThreaded::RunAndWait(AsyncReadCommand& command)
{
    Request(command);
    WaitDone(command);
}

void AsyncReadManagerThreaded::ForceCloseFile(const std::string& path)
{
    AsyncReadCommand command;
    command.type = AsyncReadCommand::kAsyncForceClose;
    command.fileName = path;
    RunAndWait(command);
}

void AsyncReadManagerThreaded::ForceCloseAllFiles()
{
    AsyncReadCommand command;
    command.type = AsyncReadCommand::kAsyncForceCloseAll;
    RunAndWait(command);
}

void* AsyncReadManagerThreaded::StaticThreadEntry(void* manager)
{
    static_cast<AsyncReadManagerThreaded*>(manager)->ThreadEntry();
    return nullptr;
}

AsyncReadCommand::Status AsyncReadManagerThreaded::Execute(AsyncReadCommand& command)
{
    switch (command.type)
    {
        case AsyncReadCommand::kAsyncForceCloseAll:
            m_Cache.ForceCloseAll();
            return AsyncReadCommand::kCompleted;
        case AsyncReadCommand::kAsyncForceClose:
            m_Cache.ForceClose(command.fileName);
            return AsyncReadCommand::kCompleted;
        case AsyncReadCommand::kAsyncRead:
        {
            if (command.source != nullptr)
                return command.source->ReadAt(command.offset, command.buffer, command.size)
                           ? AsyncReadCommand::kCompleted
                           : AsyncReadCommand::kFailed;
            File* file = m_Cache.OpenCached(command.fileName, &command.openError);
            if (file == nullptr)
                return AsyncReadCommand::kFailed;
            const size_t bytesRead = file->Read(command.offset, command.buffer, command.size);
            return bytesRead == command.size ? AsyncReadCommand::kCompleted : AsyncReadCommand::kFailed;
        }
        default:
            return AsyncReadCommand::kFailed;
    }
}

void AsyncReadManagerThreaded::ThreadEntry()
{
    dynamic_array<AsyncReadCommand*> batch(kMemFile);
    batch.reserve(kReservedCommands);
    for (;;)
    {
        if (!SpinForWakeup(m_Wakeup))
            m_Wakeup.WaitForSignal();
        {
            // A waiter that carries out commands itself holds the execute
            // lock for a read or so: spinning for it spares both sides a
            // sleep and a wake-up per command.
            LockSpinningFirst(m_ExecuteMutex, kReaderSpinBeforeSleeping);
            {
                QueueLock lock(m_Mutex);
                batch.assign(m_Queue.begin(), m_Queue.end());
                m_Queue.clear();
            }
            // No queue lock while a file is opened, read or closed. A waiter
            // may have carried out the commands of this wake-up already.
            for (AsyncReadCommand* command : batch)
                SetStatusInternal(*command, Execute(*command));
            m_ExecuteMutex.Unlock();
        }

        // Commands requested during the batch have their wake-ups pending,
        // so the loop comes round for them before it ends.
        QueueLock lock(m_Mutex);
        if (m_Thread.IsQuitSignaled() && m_Queue.empty())
            break;
    }
}

void InitializeAsyncReadManager()
{
    if (gAsyncReadManager == nullptr)
        gAsyncReadManager = NORVO_NEW(AsyncReadManagerThreaded, kMemFile)();
}

void CleanupAsyncReadManager()
{
    NORVO_DELETE(gAsyncReadManager, kMemFile);
}

AsyncReadManagerThreaded* GetAsyncReadManager()
{
    return gAsyncReadManager;
}

void AsyncReadRequest(AsyncReadCommand* command)
{
    if (gAsyncReadManager != nullptr && command != nullptr)
        gAsyncReadManager->Request(*command);
}

void AsyncReadWaitDone(AsyncReadCommand* command)
{
    if (gAsyncReadManager != nullptr && command != nullptr)
        gAsyncReadManager->WaitDone(*command);
}

void AsyncReadForceCloseFile(const std::string& path)
{
    if (gAsyncReadManager != nullptr)
        gAsyncReadManager->ForceCloseFile(path);
}

void AsyncReadForceCloseAllFiles()
{
    if (gAsyncReadManager != nullptr)
        gAsyncReadManager->ForceCloseAllFiles();
}
