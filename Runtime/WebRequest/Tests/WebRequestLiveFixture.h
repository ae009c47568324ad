/*
 * Lets a test drive real web requests from its own thread. The constructor brings the manager up,
 * the helpers create requests and give them handlers, and Run begins one and pumps jobs until none
 * is running. Requests made by NewRequest stay in a list that the destructor releases before it
 * cleans up the manager. The download handler counts its end callbacks, so a test can tell
 * completion from abort.
 */
#pragma once
// Requests against the local test server: the manager is set up for the
// test and torn down after it, every wait is bounded.
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/WebRequest/DownloadHandler/DownloadHandlerBuffer.h"
#include "Runtime/WebRequest/NorvoWebRequest.h"
#include "Runtime/WebRequest/NorvoWebRequestManager.h"
#include "Runtime/WebRequest/testing/LocalHttpServer.h"
#include "Runtime/WebRequest/UploadHandler/UploadHandlerRaw.h"
#include "Runtime/Testing/EventWait.h"

#include <chrono>
#include <string>

class CountingDownloadHandler : public DownloadHandlerBuffer
{
public:
    void OnAbort() override { m_AbortCount.fetch_add(1); }
    void OnCompleteContent() override
    {
        m_CompleteCount.fetch_add(1);
        DownloadHandlerBuffer::OnCompleteContent();
    }
    int GetAbortCount() const { return m_AbortCount.load(); }
    int GetCompleteCount() const { return m_CompleteCount.load(); }
    std::string GetText()
    {
        // The lock is held while the bytes are copied, so the text is a consistent snapshot; a
        // null buffer gives an empty string.
        Mutex::AutoLock lock(GetDataMutex());
        const std::uint8_t* bytes = GetBytes();
        return bytes != nullptr ? std::string(reinterpret_cast<const char*>(bytes), GetLength()) : std::string();
    }

private:
    std::atomic<int> m_AbortCount{0};
    std::atomic<int> m_CompleteCount{0};
};

struct WebRequestLiveFixture
{
    WebRequestLiveFixture() { NorvoWebRequestManager::Initialize(); }
    ~WebRequestLiveFixture()
    {
        // Requests go before Cleanup, because they were created by the manager that it tears down.
        for (NorvoWebRequest* request : requests)
            request->Release();
        NorvoWebRequestManager::Cleanup();
        TransportCurl::SetAdditionalCAFile(nullptr);
    }

    NorvoWebRequest* NewRequest(const std::string& url, NorvoWebRequestMethod method = kHttpVerbGET)
    {
        NorvoWebRequest* request = NorvoWebRequestManager::CreateNorvoWebRequest();
        request->SetUrl(url);
        request->SetMethod(method);
        requests.push_back(request);
        return request;
    }

    // Drops the creating reference once the request holds the handler. The returned pointer is
    // therefore borrowed: a test that outlives the request with it must call Retain first.
    CountingDownloadHandler* AttachBuffer(NorvoWebRequest* request)
    {
        CountingDownloadHandler* handler = NORVO_NEW(CountingDownloadHandler, kMemWebRequest)();
        request->SetDownloadHandler(handler);
        handler->Release();
        return handler;
    }

    void AttachBody(NorvoWebRequest* request, const std::string& body)
    {
        UploadHandlerRaw* handler = NORVO_NEW(UploadHandlerRaw, kMemWebRequest)(body.data(), body.size());
        request->SetUploadHandler(handler);
        handler->Release();
    }

    // Begins and waits until the job has ended; false after the time limit,
    // which only bounds a hang: a sanitizer build on a busy machine can take
    // seconds over one request.
    bool Run(NorvoWebRequest* request, double seconds = double(testwait::kEventBound.count()))
    {
        NorvoWebRequestAsyncOperation* operation = request->BeginWithOperation();
        const bool finished = WaitForJobs(seconds);
        if (operation != nullptr)
            operation->Release();
        return finished && request->IsDone();
    }

    // Waits for all of the manager's jobs, not for one request. Script handlers and main thread
    // jobs are run here because the test occupies that thread; it sleeps 2 ms only when no job was
    // there to run.
    static bool WaitForJobs(double seconds = double(testwait::kEventBound.count()))
    {
        const std::chrono::steady_clock::time_point deadline =
            std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                   std::chrono::duration<double>(seconds));
        while (NorvoWebRequestManager::GetRunningJobCount() > 0)
        {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            NorvoWebRequestManager::InvokeScriptHandlers();
            if (!ExecuteOneJobInMainThread())
                Thread::Sleep(0.002);
        }
        return true;
    }

    std::vector<NorvoWebRequest*> requests;
};
