#pragma once
// The one loading thread every asynchronous load and unload goes through.
// Operations wait in the pending queue until the thread takes one up (highest
// priority first, queuing order among equals); taken-up operations wait in
// the integration queue, in take-up order, until the main thread integrates
// them within a per-frame budget.
#include "Platform/Dispatch/DispatchSemaphore.h"
#include "Runtime/Core/Hook.h"
#include "Runtime/PreloadManager/PreloadManagerOperation.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <condition_variable>
#include <mutex>

// Procedural texture work that loaded data may start (installed by the
// procedural system): a load operation counts as integrated only once none
// is in flight, and every integration step keeps that work going meanwhile.
// Resources.Load and LoadAll wait for that work before they return, so a
// script finds a loaded procedural material generated.
struct ProceduralWorkHooks
{
    bool (*isProcessing)() = nullptr;
    void (*update)(bool skipAnimation) = nullptr;
    void (*waitFinished)() = nullptr;
};
extern HookSlot<ProceduralWorkHooks> gProceduralWorkHooks;
// The procedural system's count of started loads (installed with the system);
// the loading thread reads it at the start of every load and scene load.
using ProceduralLoadStartedHook = void (*)();
extern HookSlot<ProceduralLoadStartedHook> gProceduralLoadStartedHook;
// A load's first step: counted once the procedural system exists.
void CountProceduralLoadStarted();

class PreloadManager
{
public:
    enum StepFlags
    {
        kStepNone = 0,
        kStepStopping = 1,
        kStepWaitingForAll = 2
    };
    static const unsigned kLoadingThreadStackSize = 131072;
    static const int kUnlimitedMilliseconds = 2147483647;

    PreloadManager();
    // Stops first: no operation outlives the manager's thread.
    ~PreloadManager();
    PreloadManager(const PreloadManager&) = delete;
    PreloadManager& operator=(const PreloadManager&) = delete;

    // Any thread. Takes a reference for the queue; the caller keeps its own.
    // The thread is started by the next integration step.
    void AddToQueue(PreloadManagerOperation* operation);

    // Main thread, once per frame: integrates within the thread priority's
    // budget, or drains everything when an operation must complete now.
    void UpdatePreloading();
    // Main thread: returns once both queues are empty.
    void WaitForAllAsyncOperationsToComplete();
    bool IsLoadingOrQueued();

    void SetThreadPriority(ThreadPriority priority) { m_Thread.SetPriority(priority); }
    ThreadPriority GetThreadPriority() const { return m_Thread.GetPriority(); }
    // Milliseconds of integration per frame at the current thread priority.
    int GetTimeSliceTimeout() const;

    // Integrates what the thread has taken up, ends the thread, and drops the
    // operations it never took up without resuming their coroutines.
    void Stop();

    // One integration step: true when it completed an operation.
    bool UpdatePreloadingSingleStep(int flags, int milliseconds);

private:
    static void* RunThread(void* manager);
    void Run();
    PreloadManagerOperation* PrepareProcessingPreloadOperation();
    void StartThreadIfNeeded();
    bool AnyOperationMustCompleteNextFrame();
    bool HasIntegrationQueueEntry();
    PreloadManagerOperation* FirstIntegrationQueueEntry();
    unsigned GetPerformedCount();
    // The drain's wait between steps: until the loading thread performs
    // another operation than the count seen, at most one wait step.
    void WaitForPerformedOperation(unsigned seenCount);

    Thread m_Thread;
    DispatchSemaphore m_WakeUp;
    DispatchSemaphore m_IntegrationDone;
    Mutex m_QueueMutex;
    dynamic_array<PreloadManagerOperation*> m_PendingQueue;
    dynamic_array<PreloadManagerOperation*> m_IntegrationQueue;
    // Counts the operations the loading thread has performed, so a drain
    // wakes as soon as there is something to integrate.
    std::mutex m_PerformedMutex;
    std::condition_variable m_PerformedSignal;
    unsigned m_PerformedCount;
    // Handed from the main thread to the loading thread when it starts.
    void* m_ScriptingDomain;
};

// Made on first use, from any thread; its thread starts only when work is
// queued.
PreloadManager& GetPreloadManager();
PreloadManager* GetPreloadManagerPtr();
// Player shutdown: stops and destroys the manager if there is one.
void ReleasePreloadManager();
// Before quitting and before the script assemblies reload.
void StopPreloadManager();
// Called by a first use that found no manager, before it makes one, on the
// using thread: tests hold two first uses there to order them.
using PreloadManagerFirstUseHook = void (*)();
extern HookSlot<PreloadManagerFirstUseHook> gPreloadManagerFirstUseHook;

// How the loading thread joins the script runtime: the main thread's domain
// is captured when the thread starts, the thread attaches to it for its
// whole run (script assets awake on it) and detaches when it ends. The
// script runtime installs these; without them the thread runs unattached.
struct PreloadThreadScriptingHooks
{
    void* (*captureDomain)();
    void* (*attach)(void* domain);
    void (*detach)(void* attachment);
};
// Null uninstalls. The table must outlive its installation.
extern HookSlot<const PreloadThreadScriptingHooks*> gPreloadThreadScriptingHooks;
