/*
 * Moves each operation from a pending queue, through Perform on the loading thread, to integration
 * on the main thread. The loading thread puts an operation in the integration queue before
 * performing it, so the main thread checks its status before completing it. The queue mutex guards
 * both queues, and one reference travels with the operation until it completes or is dropped. Two
 * semaphores link the threads: one wakes the loader for new work, the other holds it after an
 * operation that forbids parallel execution. Steps must therefore keep running while the thread is
 * being stopped.
 */
#include "Runtime/PreloadManager/PreloadManager.h"
#include "Runtime/Graphics/AsyncUploadManager.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Utilities/TimeTicks.h"
#include <algorithm>
#include <atomic>
#include <chrono>

// Constant initialisation sets the slots up before any dynamic initialiser runs, so a hook
// installed that early is not overwritten.
constinit HookSlot<ProceduralWorkHooks> gProceduralWorkHooks;
constinit HookSlot<ProceduralLoadStartedHook> gProceduralLoadStartedHook;

void CountProceduralLoadStarted()
{
    if (ProceduralLoadStartedHook count = gProceduralLoadStartedHook.Get())
        count();
}

namespace
{
    ProfilerInformation gIntegrateAssetsInBackground("Application.Integrate Assets in Background", kGroupLoading);
    ProfilerInformation gWaitForAsyncOperationToComplete("Application.WaitForAsyncOperationToComplete", kGroupLoading);

    const size_t kLoadingThreadTempAllocatorSize = 262144;
    // Both the longest wait between two drain steps and the sleep between two steps in Stop.
    const double kDrainSleepSeconds = 0.01;

    // Background jobs queue their results from worker threads, so the first
    // use may come from any thread at once with the main thread's.
    std::atomic<PreloadManager*> gPreloadManager{nullptr};
    // Held while the manager is made or taken away; the fast path reads only the atomic pointer.
    std::mutex gPreloadManagerMaking;

    void* CaptureScriptingDomain()
    {
        const PreloadThreadScriptingHooks* hooks = gPreloadThreadScriptingHooks.Get();
        return hooks != nullptr ? hooks->captureDomain() : nullptr;
    }
    // Without hooks or a captured domain the result is null, and DetachScriptingThread then does
    // nothing.
    void* AttachScriptingThread(void* domain)
    {
        const PreloadThreadScriptingHooks* hooks = gPreloadThreadScriptingHooks.Get();
        return hooks != nullptr && domain != nullptr ? hooks->attach(domain) : nullptr;
    }
    void DetachScriptingThread(void* attachment)
    {
        const PreloadThreadScriptingHooks* hooks = gPreloadThreadScriptingHooks.Get();
        if (hooks != nullptr && attachment != nullptr)
            hooks->detach(attachment);
    }

    // Every step, so that load operations held for procedural work see it end.
    void UpdateAsyncUploadsAndSubstances(bool stopping)
    {
        GetAsyncUploadManager().TimeSlicedUpdate();
        const ProceduralWorkHooks& proceduralWork = gProceduralWorkHooks.Get();
        // Only isProcessing is tested for null, so a table that sets it must set update as well.
        if (proceduralWork.isProcessing != nullptr && proceduralWork.isProcessing())
            proceduralWork.update(stopping);
    }
}

constinit HookSlot<const PreloadThreadScriptingHooks*> gPreloadThreadScriptingHooks;
constinit HookSlot<PreloadManagerFirstUseHook> gPreloadManagerFirstUseHook;

PreloadManager::PreloadManager()
    : m_PendingQueue(kMemManager), m_IntegrationQueue(kMemManager), m_PerformedCount(0), m_ScriptingDomain(nullptr)
{
    m_Thread.SetName("NorvoPreload");
    m_Thread.SetPriority(kBelowNormalPriority);
    m_WakeUp.Create();
    m_IntegrationDone.Create();
}

PreloadManager::~PreloadManager()
{
    Stop();
}

void PreloadManager::AddToQueue(PreloadManagerOperation* operation)
{
    Mutex::AutoLock lock(m_QueueMutex);
    operation->Retain();
    m_PendingQueue.push_back(operation);
    // Run takes up at most one operation for each wake-up, so each queued operation needs its own
    // signal.
    m_WakeUp.Signal();
}

// An operation moves between the queues under this same lock, so it is never missed on the way. It
// has left both by the time its IntegrateMainThread runs and is no longer counted then.
bool PreloadManager::IsLoadingOrQueued()
{
    Mutex::AutoLock lock(m_QueueMutex);
    return !m_PendingQueue.empty() || !m_IntegrationQueue.empty();
}

bool PreloadManager::HasIntegrationQueueEntry()
{
    Mutex::AutoLock lock(m_QueueMutex);
    return !m_IntegrationQueue.empty();
}

// Adds no reference. The pointer stays good until the next integration step, because only a step
// removes entries from this queue.
PreloadManagerOperation* PreloadManager::FirstIntegrationQueueEntry()
{
    Mutex::AutoLock lock(m_QueueMutex);
    return m_IntegrationQueue.empty() ? nullptr : m_IntegrationQueue[0];
}

unsigned PreloadManager::GetPerformedCount()
{
    std::lock_guard<std::mutex> lock(m_PerformedMutex);
    return m_PerformedCount;
}

void PreloadManager::WaitForPerformedOperation(unsigned seenCount)
{
    std::unique_lock<std::mutex> lock(m_PerformedMutex);
    // The predicate makes the wait return at once if the count moved before it began, and ignores
    // spurious wake-ups.
    m_PerformedSignal.wait_for(lock, std::chrono::duration<double>(kDrainSleepSeconds),
                               [&] { return m_PerformedCount != seenCount; });
}

int PreloadManager::GetTimeSliceTimeout() const
{
    switch (int(GetThreadPriority()))
    {
        case 0: return 2;
        case 2: return 10;
        case 4: return 50;
        // Covers every priority value without a case of its own.
        default: return 4;
    }
}

PreloadManagerOperation* PreloadManager::PrepareProcessingPreloadOperation()
{
    Mutex::AutoLock lock(m_QueueMutex);
    if (m_PendingQueue.empty())
        return nullptr;
    size_t chosen = 0;
    int chosenPriority = m_PendingQueue[0]->GetPriority();
    for (size_t i = 1; i < m_PendingQueue.size(); ++i)
    {
        const int priority = m_PendingQueue[i]->GetPriority();
        // Strictly greater, so the earliest of equals wins: with priorities 1, 3, 3 the second
        // entry is taken.
        if (priority > chosenPriority)
        {
            chosen = i;
            chosenPriority = priority;
        }
    }
    PreloadManagerOperation* operation = m_PendingQueue[chosen];
    m_PendingQueue.erase(m_PendingQueue.begin() + chosen);
    // Both changes happen under one lock, and the queue's reference passes along without a new
    // Retain. The operation has not been performed yet at this point.
    m_IntegrationQueue.push_back(operation);
    return operation;
}

void* PreloadManager::RunThread(void* manager)
{
    static_cast<PreloadManager*>(manager)->Run();
    return nullptr;
}

void PreloadManager::Run()
{
    GetMemoryManager().SetTempAllocatorSize(kLoadingThreadTempAllocatorSize);
    void* attachment = AttachScriptingThread(m_ScriptingDomain);
    m_ScriptingDomain = nullptr;

    for (;;)
    {
        m_WakeUp.WaitForSignal();
        GlobalCallbacks::Get().preloadManagerRun.Invoke();
        // Checked after the wake-up and before taking anything up, so operations still pending at
        // quit are left for Stop to release.
        if (m_Thread.IsQuitSignaled())
            break;
        if (PreloadManagerOperation* operation = PrepareProcessingPreloadOperation())
        {
            operation->Perform();
            // Read before the status is published: from then on the main thread may complete the
            // operation and release it, so the pointer must not be used again here.
            const bool parallel = operation->GetAllowParallelExecution();
            operation->SetStatus(PreloadManagerOperation::kStatusPerformed);
            {
                std::lock_guard<std::mutex> lock(m_PerformedMutex);
                // Counted only after the status is set, so a drain woken by the new count finds
                // the operation performed.
                ++m_PerformedCount;
            }
            m_PerformedSignal.notify_all();
            if (!parallel)
                m_IntegrationDone.WaitForSignal();
        }
        GetMemoryManager().ThreadTempAllocFrameMaintenance();
    }

    DetachScriptingThread(attachment);
}

void PreloadManager::StartThreadIfNeeded()
{
    if (m_Thread.IsRunning())
        return;
    {
        Mutex::AutoLock lock(m_QueueMutex);
        if (m_PendingQueue.empty())
            return;
    }
    // A thread that ended by itself is joined before it runs again.
    m_Thread.WaitForExit(false);
    // Must be set before Run, since the new thread reads it without a lock.
    m_ScriptingDomain = CaptureScriptingDomain();
    m_Thread.Run(RunThread, this, kLoadingThreadStackSize);
}

// Works only on the front of the integration queue, so operations complete in the order they were
// taken up and one that is not ready holds back those behind it. Returns false when the queue is
// empty, slices remain, Perform has not finished or activation is held.
bool PreloadManager::UpdatePreloadingSingleStep(int flags, int milliseconds)
{
    const bool stopping = (flags & kStepStopping) != 0;
    if (!stopping)
        StartThreadIfNeeded();
    UpdateAsyncUploadsAndSubstances(stopping);

    PreloadManagerOperation* operation;
    {
        Mutex::AutoLock lock(m_QueueMutex);
        if (m_IntegrationQueue.empty())
            return false;
        operation = m_IntegrationQueue[0];
    }

    // Read before the slices: a status seen as waiting keeps the operation
    // back even if the thread finishes it meanwhile.
    const PreloadManagerOperation::Status status = operation->GetStatus();
    // Called even while Perform is still running, so slices can be integrated before the whole
    // read is over.
    if (!operation->IntegrateTimeSliced(milliseconds))
        return false;
    const bool activationAllowed = operation->GetAllowSceneActivation();
    if (status != PreloadManagerOperation::kStatusPerformed)
        return false;
    // Held activation counts only in ordinary frames; a drain or a stop goes past it.
    if (!stopping && !activationAllowed && (flags & kStepWaitingForAll) == 0)
        return false;

    {
        Mutex::AutoLock lock(m_QueueMutex);
        // Removed before integrating, and the lock is let go, so code run by IntegrateMainThread
        // can queue work and a nested step will not pick up the same operation.
        m_IntegrationQueue.erase(m_IntegrationQueue.begin());
    }
    operation->IntegrateMainThread();
    if (!operation->GetAllowParallelExecution())
        m_IntegrationDone.Signal();
    // Done is set before the coroutine resumes, so resumed code sees a finished operation. The
    // queue's reference goes last because the calls before it still use the object.
    operation->SetStatus(PreloadManagerOperation::kStatusDone);
    operation->InvokeCoroutine();
    operation->Release();
    return true;
}

bool PreloadManager::AnyOperationMustCompleteNextFrame()
{
    Mutex::AutoLock lock(m_QueueMutex);
    for (PreloadManagerOperation* operation : m_PendingQueue)
    {
        if (operation->MustCompleteNextFrame())
            return true;
    }
    for (PreloadManagerOperation* operation : m_IntegrationQueue)
    {
        if (operation->MustCompleteNextFrame())
            return true;
    }
    return false;
}

void PreloadManager::UpdatePreloading()
{
    if (AnyOperationMustCompleteNextFrame())
    {
        // One such operation in either queue drains everything, not just that operation.
        WaitForAllAsyncOperationsToComplete();
        return;
    }

    PROFILER_AUTO(gIntegrateAssetsInBackground);
    const int budget = GetTimeSliceTimeout();
    const unsigned long long start = GetHighResolutionTicks();
    int milliseconds = budget;
    // Ends at the first step that completes nothing. With a budget of 10 ms, a first step of 4 ms
    // leaves 6 for the second; at 10 or more elapsed the loop stops, leaving the rest for a later
    // frame.
    while (UpdatePreloadingSingleStep(kStepNone, milliseconds))
    {
        const long long elapsed = (long long)(TimeToNanoseconds(GetHighResolutionTicks() - start) / 1000000ULL);
        if (budget - elapsed <= 0)
            break;
        milliseconds = int(budget - elapsed);
    }
}

void PreloadManager::WaitForAllAsyncOperationsToComplete()
{
    PROFILER_AUTO(gWaitForAsyncOperationToComplete);
    const ThreadPriority remembered = GetThreadPriority();
    // Speeds up the loading thread while the main thread waits for it; the old priority returns
    // once both queues are empty.
    SetThreadPriority(kHighPriority);
    // Instead of sleeping a whole wait step after every integration step, the
    // drain goes on at once when a step integrated something, retries once
    // when the first operation is performed but held its activation back for
    // a step, and otherwise waits for the loading thread to perform the next
    // operation, never longer than one wait step (uploads complete unsignalled).
    PreloadManagerOperation* retriedOperation = nullptr;
    while (IsLoadingOrQueued())
    {
        // Taken before the step, so an operation performed during the step already differs from
        // this count and the wait below returns at once.
        const unsigned performedBefore = GetPerformedCount();
        if (UpdatePreloadingSingleStep(kStepWaitingForAll, kUnlimitedMilliseconds))
            continue;
        PreloadManagerOperation* first = FirstIntegrationQueueEntry();
        // An operation gets one immediate retry; if it is still first and incomplete after that,
        // the loop waits. The remembered pointer is only compared, never followed.
        if (first != nullptr && first != retriedOperation && first->GetStatus() == PreloadManagerOperation::kStatusPerformed)
        {
            retriedOperation = first;
            continue;
        }
        WaitForPerformedOperation(performedBefore);
    }
    SetThreadPriority(remembered);
}

void PreloadManager::Stop()
{
    // Quit is signalled before the wake-up, so a thread sleeping in Run sees it as soon as it
    // wakes.
    m_Thread.SignalQuit();
    m_WakeUp.Signal();
    // Stepping goes on while the thread runs because it may be waiting for an operation to be
    // integrated; merely joining it would then never return.
    while (m_Thread.IsRunning() || HasIntegrationQueueEntry())
    {
        UpdatePreloadingSingleStep(kStepStopping, kUnlimitedMilliseconds);
        Thread::Sleep(kDrainSleepSeconds);
    }
    m_Thread.WaitForExit(false);
    // Follows the join, so the loading thread cannot be waiting on the semaphore.
    m_WakeUp.Reset();

    Mutex::AutoLock lock(m_QueueMutex);
    for (PreloadManagerOperation* operation : m_PendingQueue)
    {
        operation->CleanupCoroutine();
        // Gives up the reference taken by AddToQueue. These operations were never performed and do
        // not become done, so a holder of another reference must not wait for that.
        operation->Release();
    }
    m_PendingQueue.clear();
    m_ScriptingDomain = nullptr;
}

PreloadManager& GetPreloadManager()
{
    // The acquire pairs with the release store below, so a thread that sees the pointer also sees
    // a fully built manager.
    if (PreloadManager* manager = gPreloadManager.load(std::memory_order_acquire))
        return *manager;
    // Runs outside the lock, so several threads can be in the hook at once.
    if (PreloadManagerFirstUseHook firstUse = gPreloadManagerFirstUseHook.Get())
        firstUse();
    std::lock_guard<std::mutex> lock(gPreloadManagerMaking);
    // Another first use may have made it while this one waited.
    PreloadManager* manager = gPreloadManager.load(std::memory_order_acquire);
    if (manager == nullptr)
    {
        manager = NORVO_NEW(PreloadManager, kMemManager)();
        gPreloadManager.store(manager, std::memory_order_release);
    }
    return *manager;
}

PreloadManager* GetPreloadManagerPtr()
{
    return gPreloadManager.load(std::memory_order_acquire);
}

void ReleasePreloadManager()
{
    PreloadManager* manager;
    {
        std::lock_guard<std::mutex> lock(gPreloadManagerMaking);
        // Only the pointer is taken under the lock. The deletion runs Stop, which calls into
        // operations, and one that used GetPreloadManager would block on a mutex still held here.
        manager = gPreloadManager.exchange(nullptr, std::memory_order_acq_rel);
    }
    if (manager != nullptr)
        NORVO_DELETE(manager, kMemManager);
}

// Does not create a manager just to stop it. An existing one stays usable: the next ordinary step
// with pending work starts its thread again.
void StopPreloadManager()
{
    if (PreloadManager* manager = GetPreloadManagerPtr())
        manager->Stop();
}
