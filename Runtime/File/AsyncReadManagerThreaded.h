#pragma once
// Reads byte ranges of files on a thread of its own, one command at a time
// in request order, so that requesters can prefetch while they work. A
// requester fills a command, hands it over with AsyncReadRequest and then
// polls its status or waits with AsyncReadWaitDone. The reader keeps up to
// five files open (OpenFileCache). A waiter whose command the reader has not
// taken up yet carries out the queue up to its command itself, still one at
// a time and in order, rather than wait for the reader thread to be woken
// and scheduled.
#include "Platform/POSIX/PlatformSemaphore.h"
#include "Runtime/File/OpenFileCache.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <atomic>
#include <cstdint>
#include <string>

class AsyncReadManagerThreaded;

// Owned by the requester, who must neither change nor free it, nor use its
// buffer, while it is kInProgress. Anything else means finished: once the
// status says so the reader no longer touches the command, so a polling
// requester may free it at once. Destroying a command that is still in
// progress waits for it.
// Bytes a requester opened and judged itself, read in place of a named file
// so that nothing opens the name again.
class AsyncReadSource
{
public:
    virtual ~AsyncReadSource() {}
    // False unless all bytes were read.
    virtual bool ReadAt(uint64_t offset, void* into, uint64_t bytes) const = 0;
    virtual uint64_t Size() const = 0;
    // Why every read fails, as the end of a sentence naming the file
    // ("cannot be read: <cause>"); empty when reads may succeed.
    virtual std::string DescribeFailure() const { return std::string(); }
};

struct AsyncReadCommand
{
    enum Status
    {
        kCompleted = 0,
        kInProgress = 1,
        kFailed = 2,
        kNotStarted = 3
    };
    enum Type
    {
        kAsyncRead = 0,
        kAsyncForceClose = 1,
        kAsyncForceCloseAll = 2
    };

    AsyncReadCommand();
    ~AsyncReadCommand();
    AsyncReadCommand(const AsyncReadCommand&) = delete;
    AsyncReadCommand& operator=(const AsyncReadCommand&) = delete;

    std::string fileName;
    // When set, read from instead of fileName (which then only names it);
    // the requester keeps it alive until the command finishes.
    const AsyncReadSource* source = nullptr;
    // At least size bytes.
    void* buffer;
    uint32_t size;
    uint32_t offset;
    // The system's cause (errno) when the file would not open for the read,
    // as the open met it; 0 otherwise. Written before status.
    int openError = 0;
    // Published by the reader after the bytes are in buffer.
    std::atomic<Status> status;
    int type;
    // The requester's own; the manager never touches it.
    void* userData;
    // Set while a thread waits; guarded by the manager's mutex.
    bool waiting;
    // Signalled when the command finishes while waiting is set.
    PlatformSemaphore doneSemaphore;

private:
    friend class AsyncReadManagerThreaded;
    // The manager it was last requested from.
    AsyncReadManagerThreaded* m_Manager;
};

class AsyncReadManagerThreaded
{
public:
    // Starts the reader thread, "AsyncReadManager".
    AsyncReadManagerThreaded();
    // Carries out every command still queued, then ends the thread and
    // closes the cached files.
    ~AsyncReadManagerThreaded();
    AsyncReadManagerThreaded(const AsyncReadManagerThreaded&) = delete;
    AsyncReadManagerThreaded& operator=(const AsyncReadManagerThreaded&) = delete;

    void Request(AsyncReadCommand& command);
    // Returns once the command is not in progress; spins a little before it
    // sleeps, since most reads of cached files end within that time.
    void WaitDone(AsyncReadCommand& command);
    // Return once the reader has closed the cached handle(s).
    void ForceCloseFile(const std::string& path);
    void ForceCloseAllFiles();

private:
    static void* StaticThreadEntry(void* manager);
    void ThreadEntry();
    AsyncReadCommand::Status Execute(AsyncReadCommand& command);
    // Publishes the result. Afterwards the command is touched only to wake a
    // waiter that was already waiting, who keeps it alive until woken.
    void SetStatusInternal(AsyncReadCommand& command, AsyncReadCommand::Status status);
    void RunAndWait(AsyncReadCommand& command);
    // Carries out the queued commands up to command on the calling thread;
    // false when the reader is busy or has taken command already.
    bool RunQueuedUpTo(AsyncReadCommand& command);

    dynamic_array<AsyncReadCommand*> m_Queue;
    Mutex m_Mutex;
    // Held by whichever thread carries out commands, so that they still run
    // one at a time, in order, and the file cache has one user at a time.
    // Taken before m_Mutex.
    Mutex m_ExecuteMutex;
    Thread m_Thread;
    PlatformSemaphore m_Wakeup;
    OpenFileCache m_Cache;
};

void InitializeAsyncReadManager();
void CleanupAsyncReadManager();
// Null before initialisation and after clean-up.
AsyncReadManagerThreaded* GetAsyncReadManager();
void AsyncReadRequest(AsyncReadCommand* command);
void AsyncReadWaitDone(AsyncReadCommand* command);
void AsyncReadForceCloseFile(const std::string& path);
void AsyncReadForceCloseAllFiles();
