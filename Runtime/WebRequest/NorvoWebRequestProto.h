/*
 * Drives a request from Unsent through Active to Complete or Error. Begin takes a reference and
 * hands the object to a worker job, whose Execute runs the steps in turn; the code stored last
 * decides which way Finalize ends. Other threads follow the progress through the atomic status and
 * error code, while the mutex guards the URL and the list of responses. The job reads the handlers
 * without the mutex, which works because they can be replaced only while the request is Unsent.
 * SetPolicies has to come before the request is used.
 */
#pragma once
// The pipeline of one web request over its collaborators: one job runs
// Prepare, then an attempt (DoRequest, PostRequest) per hop while the newest
// response is not final, then Finalize. Redirects are followed here, not by
// the transport. The derived class owns the transport, mutex, reference
// count, redirect state and request headers and points the pipeline at them
// (SetPolicies), so the same code runs over test doubles.
#include "Runtime/Misc/BuildInfo.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/WebRequest/Helpers/HttpHelper.h"
#include "Runtime/WebRequest/NorvoWebRequestTypes.h"
#include "Runtime/WebRequest/WebError.h"

#include <atomic>
#include <string>
#include <vector>

// Manager is used through its static functions alone, ScheduleJob and Destroy, so a double for it
// needs no instance.
template <class Transport, class MutexType, class RefCounter, class Redirect, class Response, class Download,
          class Upload, class Headers, class AsyncOp, class Fence, class Manager>
class NorvoWebRequestProto
{
public:
    typedef std::vector<Response> ResponseList;

    static constexpr unsigned int kDefaultRedirectLimit = 32;
    // Informational answers without end would otherwise repeat the attempt
    // for ever.
    static constexpr size_t kMaxAttempts = 256;

    NorvoWebRequestProto() = default;
    NorvoWebRequestProto(const NorvoWebRequestProto&) = delete;
    NorvoWebRequestProto& operator=(const NorvoWebRequestProto&) = delete;

    // The derived object's members are already destroyed when this runs, so the mutex they hold
    // cannot be taken here. The atomic exchange stands in for it: it empties the link and yields
    // the operation in one step.
    virtual ~NorvoWebRequestProto()
    {
        if (AsyncOp* operation = m_AsyncOperation.exchange(nullptr))
            operation->CleanupCoroutine();
        // Gives back the reference that ReplaceHandler took when the handler was set.
        if (m_DownloadHandler != nullptr)
            m_DownloadHandler->Release();
        if (m_UploadHandler != nullptr)
            m_UploadHandler->Release();
    }

    // 35 unless Unsent; then Active, with one reference for the job.
    WebError Begin()
    {
        if (GetStatus() != kNorvoWebRequestUnsent)
            return kWebErrorRequestAlreadyTransmitted;
        // Stored before the job exists: stored afterwards, it could overwrite the Complete or
        // Error of a job that had already finished.
        SetStatus(kNorvoWebRequestActive);
        // Taken before scheduling, because the job may run and release its reference before
        // ScheduleJob returns.
        m_RefCounter->Retain();
        Manager::ScheduleJob(&NorvoWebRequestProto::Job_ExecuteNorvoWebRequest, this);
        return kWebErrorOK;
    }

    // Changes neither the status nor the error code itself; those follow when the job gets a
    // failing code back from the transport and reaches Finalize.
    void Abort() { m_Transport->Abort(); }

    static void Job_ExecuteNorvoWebRequest(void* data)
    {
        NorvoWebRequestProto* request = static_cast<NorvoWebRequestProto*>(data);
        request->Execute();
        // When this was not the last reference, another holder may destroy the request at any
        // moment, so nothing of it is touched after a false result.
        if (request->m_RefCounter->Release())
        {
            request->m_Transport->Abort();
            Manager::Destroy(static_cast<void*>(request));
        }
    }

    // For a 302 followed by a 200: Prepare succeeds and the empty response list lets the first
    // attempt start; PostRequest moves the URL to the new location, and the unfinished 302 leads
    // to a second attempt. The 200 is final, so the loop ends with OK and two responses.
    void Execute()
    {
        WebError code = Prepare();
        for (;;)
        {
            SetErrorCode(code);
            // From Prepare and PostRequest only plain OK goes on; kWebErrorOKFromCache ends the
            // loop here, although DoRequest may return it and continue.
            if (code != kWebErrorOK || !ShouldContinueRequest())
                break;
            // Each attempt adds one response, so the list's size counts the attempts: with 256
            // responses and the newest still not final, a 257th is not started.
            if (m_Responses.size() >= kMaxAttempts)
            {
                SetErrorCode(kWebErrorRedirectLimitExceeded);
                break;
            }
            code = DoRequest();
            SetErrorCode(code);
            // Compared by order, so that both success codes, OK and OKFromCache, go on to
            // PostRequest.
            if (code > kWebErrorOKFromCache)
                break;
            code = PostRequest();
        }
        Finalize();
    }

    // Runs once per request, not once per hop. A failure here leaves the response list empty, and
    // Execute goes straight to Finalize.
    WebError Prepare()
    {
        {
            Lock lock(*m_Mutex);
            if (m_UploadHandler != nullptr)
            {
                m_UploadHandler->Reset();
                // A Content-Type the caller has set wins; the handler's own is used only when
                // there is none.
                if (m_Headers->Get("Content-Type") == nullptr)
                {
                    const std::string& type = m_UploadHandler->GetContentType();
                    // An invalid type is left out; the request goes on.
                    m_Headers->Set("Content-Type", type.empty() ? std::string("application/octet-stream") : type);
                }
            }
            m_Headers->SetUnvalidated("X-Norvo-Version", kNorvoVersion);
        }
        // The mutex is released by now, so neither the handler nor the transport prepares while
        // holding it.
        if (m_DownloadHandler != nullptr)
        {
            const WebError code = m_DownloadHandler->Prepare();
            SetErrorCode(code);
            if (code != kWebErrorOK)
                return code;
        }
        return m_Transport->Prepare();
    }

    WebError DoRequest()
    {
        // Repeated for each attempt, since the hop before may already have read from the upload.
        if (m_UploadHandler != nullptr)
            m_UploadHandler->Reset();
        Response* newest;
        std::string url;
        {
            Lock lock(*m_Mutex);
            m_Responses.push_back(Response());
            // The pointer stays valid for the whole transfer: only the next push_back could move
            // the elements, and that comes with the next attempt.
            newest = &m_Responses.back();
            // Copied under the mutex so that the transfer, which runs without it, is not disturbed
            // by a SetUrl from another thread.
            url = m_Url;
        }
        return m_Transport->DoRequest(url, m_Timeout, m_Method, m_CustomMethod, m_ChunkedTransfer, m_UseHttpContinue,
                                      m_Headers, m_UploadHandler, m_DownloadHandler, newest);
    }

    WebError PostRequest()
    {
        const long status = m_Transport->GetStatus();
        {
            Lock lock(*m_Mutex);
            Response& newest = m_Responses.back();
            newest.SetStatusCode(status);
            if (newest.IsRedirect())
            {
                // The redirect policy is asked first, so a redirect it refuses reports the
                // policy's code even when the Location header is missing too.
                const WebError redirect = m_Redirect->OnRedirect(status);
                if (redirect > kWebErrorOKFromCache)
                    return redirect;
                const std::string* location = newest.GetHeader("Location");
                if (location == nullptr)
                    return kWebErrorInvalidRedirect;
                m_Url = HttpHelper::ResolveLocation(m_Url, *location);
            }
        }
        return m_Transport->PostRequest();
    }

    bool ShouldContinueRequest()
    {
        Lock lock(*m_Mutex);
        // An empty list means that no attempt has been made yet, so the first one is due.
        return m_Responses.empty() || !m_Responses.back().IsComplete();
    }

    void Finalize()
    {
        // Read once, so that the transport, the handler and the final status all follow the same
        // outcome.
        const WebError code = GetErrorCode();
        if (IsWebErrorSuccess(code))
            m_Transport->Finalize();
        // Runs after success and failure alike, and after the transport's own Finalize where there
        // is one.
        m_Transport->Cleanup();
        if (m_DownloadHandler != nullptr)
        {
            // Holds the worker until the handler has no data left to hand over, so its closing
            // call comes after the last data.
            while (m_DownloadHandler->HasPendingData())
                Thread::Sleep(0.01);
            if (IsWebErrorSuccess(code))
                m_DownloadHandler->OnCompleteContent();
            else
                m_DownloadHandler->OnAbort();
        }
        // Done only once what the request carries can be read: a script
        // polling isDone reads the handler's texture or bundle at once.
        SetStatus(IsWebErrorSuccess(code) ? kNorvoWebRequestComplete : kNorvoWebRequestError);
        if (m_AsyncOperation.load() != nullptr)
        {
            // The operation is looked up again on the main thread: script
            // code may have dropped it meanwhile.
            m_JobFence.ScheduleJob(&NorvoWebRequestProto::Job_InvokeCoroutine, this);
            // Waits for the callback to finish. The job still holds its reference meanwhile, so
            // the request outlives the coroutine call.
            m_JobFence.SyncFence();
        }
    }

    // Main thread. The mutex is held while the coroutine runs, so an
    // operation destroyed meanwhile waits to unlink itself until it is done.
    static void Job_InvokeCoroutine(void* data)
    {
        NorvoWebRequestProto* request = static_cast<NorvoWebRequestProto*>(data);
        Lock lock(*request->m_Mutex);
        if (AsyncOp* operation = request->m_AsyncOperation.load())
            operation->InvokeCoroutine();
    }

    // Unsent only; the held handler is released, the new one retained.
    bool SetUploadHandler(Upload* handler) { return ReplaceHandler(m_UploadHandler, handler); }
    bool SetDownloadHandler(Download* handler) { return ReplaceHandler(m_DownloadHandler, handler); }
    Upload* GetUploadHandler() const { return m_UploadHandler; }
    Download* GetDownloadHandler() const { return m_DownloadHandler; }

    // 31 unless Unsent.
    WebError SetRequestHeader(const std::string& name, const std::string& value)
    {
        if (GetStatus() != kNorvoWebRequestUnsent)
            return kWebErrorCannotModifyRequest;
        Lock lock(*m_Mutex);
        return m_Headers->Set(name, value);
    }

    // The job copies the URL at each attempt and rewrites it on a redirect, hence the lock.
    void SetUrl(const std::string& url)
    {
        Lock lock(*m_Mutex);
        m_Url = url;
    }
    // Returns a copy, because a reference would be read after the lock is gone.
    std::string GetUrl()
    {
        Lock lock(*m_Mutex);
        return m_Url;
    }

    // The job reads these settings without the mutex and the setters do not check the status, so
    // they belong before Begin.
    void SetMethod(NorvoWebRequestMethod method) { m_Method = method; }
    NorvoWebRequestMethod GetMethod() const { return m_Method; }
    void SetCustomMethod(const std::string& verb) { m_CustomMethod = verb; }
    const std::string& GetCustomMethod() const { return m_CustomMethod; }
    void SetTimeout(unsigned int milliseconds) { m_Timeout = milliseconds; }
    unsigned int GetTimeout() const { return m_Timeout; }
    void SetChunkedTransfer(bool chunked) { m_ChunkedTransfer = chunked; }
    bool GetChunkedTransfer() const { return m_ChunkedTransfer; }
    void SetUseHttpContinue(bool use) { m_UseHttpContinue = use; }
    bool GetUseHttpContinue() const { return m_UseHttpContinue; }

    unsigned int GetRedirectLimit() { return m_Redirect->GetRedirectLimit(); }
    WebError SetRedirectLimit(unsigned int limit) { return m_Redirect->SetRedirectLimit(limit); }

    NorvoWebRequestStatus GetStatus() const { return NorvoWebRequestStatus(m_Status.load()); }
    void SetStatus(NorvoWebRequestStatus status) { m_Status.store(status); }
    WebError GetErrorCode() const { return WebError(m_ErrorCode.load()); }
    void SetErrorCode(WebError code) { m_ErrorCode.store(code); }
    bool IsDone() const { return GetStatus() >= kNorvoWebRequestComplete; }

    void SetAsyncOperation(AsyncOp* operation) { m_AsyncOperation.store(operation); }
    AsyncOp* GetAsyncOperation() const { return m_AsyncOperation.load(); }
    // Clears the link only when it still names this operation.
    void UnlinkAsyncOperation(AsyncOp* operation)
    {
        Lock lock(*m_Mutex);
        // On a mismatch the exchange writes the current pointer into the parameter, which is a
        // local copy; the caller's pointer stays as it was.
        m_AsyncOperation.compare_exchange_strong(operation, nullptr);
    }

    // Hold the mutex while reading them during a transfer.
    ResponseList& GetResponses() { return m_Responses; }
    size_t GetResponseCount() { return m_Responses.size(); }
    Headers& GetRequestHeaders() { return *m_Headers; }
    MutexType& GetMutex() { return *m_Mutex; }
    Transport& GetTransport() { return *m_Transport; }
    RefCounter& GetRefCounter() { return *m_RefCounter; }

protected:
    // Holds the mutex for a scope, so early returns such as those in PostRequest release it too.
    // Copying is deleted because a copy would unlock a second time.
    class Lock
    {
    public:
        explicit Lock(MutexType& mutex) : m_Held(mutex) { m_Held.Lock(); }
        ~Lock() { m_Held.Unlock(); }
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

    private:
        MutexType& m_Held;
    };

    // The derived constructor's first step: its own members, then the
    // default redirect limit.
    void SetPolicies(RefCounter* counter, MutexType* mutex, Transport* transport, Redirect* redirect, Headers* headers)
    {
        m_RefCounter = counter;
        m_Mutex = mutex;
        m_Transport = transport;
        m_Redirect = redirect;
        m_Headers = headers;
        // Needs m_Redirect to be set, so it comes last.
        m_Redirect->SetRedirectLimit(kDefaultRedirectLimit);
    }

private:
    template <class Handler>
    bool ReplaceHandler(Handler*& slot, Handler* handler)
    {
        // Once the request is Active the job uses the handlers without a lock, so the slots must
        // stay fixed from then on.
        if (GetStatus() != kNorvoWebRequestUnsent)
            return false;
        // Without this, setting the same handler again could release its last reference before
        // retaining it.
        if (handler == slot)
            return true;
        if (slot != nullptr)
            slot->Release();
        slot = handler;
        if (slot != nullptr)
            slot->Retain();
        return true;
    }

    // These five are borrowed: they point at what the derived class owns, and the destructor
    // leaves them alone.
    RefCounter* m_RefCounter = nullptr;
    MutexType* m_Mutex = nullptr;
    Transport* m_Transport = nullptr;
    Redirect* m_Redirect = nullptr;
    Headers* m_Headers = nullptr;

    // One entry per attempt, oldest first, so redirects stay in the list ahead of the final
    // answer.
    ResponseList m_Responses;
    Download* m_DownloadHandler = nullptr;
    Upload* m_UploadHandler = nullptr;
    std::string m_Url;
    NorvoWebRequestMethod m_Method = kHttpVerbGET;
    std::string m_CustomMethod;
    std::atomic<int> m_ErrorCode{kWebErrorOK};
    std::atomic<int> m_Status{kNorvoWebRequestUnsent};
    std::atomic<AsyncOp*> m_AsyncOperation{nullptr};
    unsigned int m_Timeout = 0;
    bool m_ChunkedTransfer = true;
    bool m_UseHttpContinue = true;
    Fence m_JobFence;
};
