#include "Runtime/WebRequest/NorvoWebRequestManager.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Jobs/Internal/JobQueue.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/WebRequest/DownloadHandler/DownloadHandlerScript.h"
#include "Runtime/WebRequest/NorvoWebRequest.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <vector>

namespace
{
    struct ManagerState
    {
        bool initialized = false;
        std::atomic<int> curlRefCount{0};
        std::atomic<JobQueue*> jobQueue{nullptr};
        std::atomic<int> runningJobs{0};
        std::vector<NorvoWebRequest*> requests;
        std::vector<DownloadHandlerScript*> scriptHandlers;
        Mutex mutex;
        // Serialises libcurl's global set-up and clean-up with the count.
        Mutex curlMutex;
        Mutex queueMutex;
    };

    ManagerState& State()
    {
        static ManagerState* state = new ManagerState();
        return *state;
    }

    struct RunningJob
    {
        NorvoWebRequestManager::JobFunction function;
        void* data;
    };

    void RunCountedJob(void* data)
    {
        RunningJob* job = static_cast<RunningJob*>(data);
        job->function(job->data);
        NORVO_DELETE(job, kMemWebRequest);
        State().runningJobs.fetch_sub(1);
    }

    JobQueue* CreateJobQueueIfNeeded()
    {
        ManagerState& state = State();
        Mutex::AutoLock lock(state.queueMutex);
        JobQueue* queue = state.jobQueue.load();
        if (queue == nullptr)
        {
            queue = NORVO_NEW(JobQueue, kMemWebRequest)(NorvoWebRequestManager::kWorkerCount, -1,
                                                        JobQueue::JobQueueFlags(3), "NorvoWebRequestJobs",
                                                        "Worker Thread");
            queue->SetThreadPriority(kNormalPriority);
            state.jobQueue.store(queue);
        }
        return queue;
    }
}

bool NorvoWebRequestManager::IsInitialized()
{
    return State().initialized;
}

void NorvoWebRequestManager::Initialize()
{
    ManagerState& state = State();
    if (state.initialized)
        return;
    CurlRetain();
    GlobalCallbacks::Get().didReloadMonoDomain.Register(&ScriptsChangedCallback);
    GlobalCallbacks::Get().initializedEngineGraphics.Register(&InitializationCallback);
    state.initialized = true;
}

void NorvoWebRequestManager::Cleanup()
{
    ManagerState& state = State();
    if (!state.initialized)
        return;
    {
        Mutex::AutoLock lock(state.mutex);
        for (NorvoWebRequest* request : state.requests)
            if (request->GetStatus() == kNorvoWebRequestActive)
                request->Abort();
        // No frame will hand their queued data to scripts any more: a worker
        // would wait for ever for room in the queue or for it to drain.
        for (DownloadHandlerScript* handler : state.scriptHandlers)
            handler->Stop();
    }
    GlobalCallbacks::Get().didReloadMonoDomain.Unregister(&ScriptsChangedCallback);
    GlobalCallbacks::Get().initializedEngineGraphics.Unregister(&InitializationCallback);
    // Aborted jobs may wait for their completion on the main thread: serve
    // them until every job has ended, so no worker waits for ever.
    while (state.runningJobs.load() > 0)
    {
        if (!ExecuteOneJobInMainThread())
            Thread::Sleep(0.001);
    }
    {
        Mutex::AutoLock lock(state.queueMutex);
        if (JobQueue* queue = state.jobQueue.exchange(nullptr))
        {
            queue->Shutdown(JobQueue::kShutdownWaitForAllJobs);
            NORVO_DELETE(queue, kMemWebRequest);
        }
    }
    CurlRelease();
    state.initialized = false;
}

NorvoWebRequest* NorvoWebRequestManager::CreateNorvoWebRequest()
{
    if (!State().initialized)
    {
        ErrorString("Cannot create web request without initializing the system");
        return nullptr;
    }
    return NORVO_NEW(NorvoWebRequest, kMemWebRequest)();
}

void NorvoWebRequestManager::Register(NorvoWebRequest* request)
{
    CurlRetain();
    Mutex::AutoLock lock(State().mutex);
    State().requests.push_back(request);
}

void NorvoWebRequestManager::Unregister(NorvoWebRequest* request)
{
    {
        Mutex::AutoLock lock(State().mutex);
        std::vector<NorvoWebRequest*>& requests = State().requests;
        requests.erase(std::remove(requests.begin(), requests.end(), request), requests.end());
    }
    CurlRelease();
}

int NorvoWebRequestManager::GetRequestCount()
{
    Mutex::AutoLock lock(State().mutex);
    return static_cast<int>(State().requests.size());
}

void NorvoWebRequestManager::RegisterDownloadScriptHandler(DownloadHandlerScript* handler)
{
    Mutex::AutoLock lock(State().mutex);
    State().scriptHandlers.push_back(handler);
}

void NorvoWebRequestManager::UnregisterDownloadScriptHandler(DownloadHandlerScript* handler)
{
    Mutex::AutoLock lock(State().mutex);
    std::vector<DownloadHandlerScript*>& handlers = State().scriptHandlers;
    handlers.erase(std::remove(handlers.begin(), handlers.end(), handler), handlers.end());
}

bool NorvoWebRequestManager::CurlRetain()
{
    ManagerState& state = State();
    Mutex::AutoLock lock(state.curlMutex);
    if (state.curlRefCount.load() == 0 && curl_global_init(CURL_GLOBAL_SSL) != CURLE_OK)
    {
        ErrorString("Unable to initialize curl");
        return false;
    }
    state.curlRefCount.fetch_add(1);
    return true;
}

void NorvoWebRequestManager::CurlRelease()
{
    ManagerState& state = State();
    Mutex::AutoLock lock(state.curlMutex);
    if (state.curlRefCount.load() <= 0)
        return;
    if (state.curlRefCount.fetch_sub(1) == 1)
        curl_global_cleanup();
}

void NorvoWebRequestManager::ScheduleJob(JobFunction function, void* data)
{
    JobQueue* queue = CreateJobQueueIfNeeded();
    RunningJob* job = NORVO_NEW(RunningJob, kMemWebRequest)();
    job->function = function;
    job->data = data;
    State().runningJobs.fetch_add(1);
    queue->ScheduleJob(&RunCountedJob, job, queue->GetEmptyGroupID(), JobQueue::kNormalQueuePriority);
}

int NorvoWebRequestManager::GetRunningJobCount()
{
    return State().runningJobs.load();
}

void NorvoWebRequestManager::InvokeScriptHandlers()
{
    ManagerState& state = State();
    std::vector<DownloadHandlerScript*> pass;
    {
        Mutex::AutoLock lock(state.mutex);
        pass = state.scriptHandlers;
        for (DownloadHandlerScript* handler : pass)
            handler->Retain();
    }
    for (DownloadHandlerScript* handler : pass)
    {
        bool registered;
        {
            Mutex::AutoLock lock(state.mutex);
            registered = std::find(state.scriptHandlers.begin(), state.scriptHandlers.end(), handler) !=
                         state.scriptHandlers.end();
        }
        // A callback may have unbound an entry later in the pass.
        if (registered && handler->InvokeScript())
            UnregisterDownloadScriptHandler(handler);
    }
    for (DownloadHandlerScript* handler : pass)
        handler->Release();
}

constinit HookSlot<NorvoWebRequestManager::ScriptsChangedHook> gWebRequestScriptsChangedHook;

void NorvoWebRequestManager::ScriptsChangedCallback()
{
    if (ScriptsChangedHook hook = gWebRequestScriptsChangedHook.Get())
        hook();
}

void NorvoWebRequestManager::InitializationCallback()
{
    CreateJobQueueIfNeeded();
}
