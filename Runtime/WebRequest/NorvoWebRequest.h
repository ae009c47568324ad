#pragma once
// The engine's web request: the pipeline over libcurl, registered with the
// manager for its lifetime, and the asynchronous operation scripts wait on.
// References are held by the script object (the first), the running job and
// the operation; whoever drops the last one destroys the request.
#include "Runtime/Misc/AsyncOperation.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/WebRequest/DownloadHandler/DownloadHandler.h"
#include "Runtime/WebRequest/Helpers/HeaderHelper.h"
#include "Runtime/WebRequest/Helpers/JobFenceHelper.h"
#include "Runtime/WebRequest/Helpers/RedirectHelper.h"
#include "Runtime/WebRequest/Helpers/ResponseHelper.h"
#include "Runtime/WebRequest/NorvoWebRequestProto.h"
#include "Runtime/WebRequest/Transports/TransportCurl.h"
#include "Runtime/WebRequest/UploadHandler/UploadHandler.h"

#include <atomic>

class AtomicRefCounter
{
public:
    void Retain() { m_Count.fetch_add(1); }
    // True when this dropped the last reference.
    bool Release() { return m_Count.fetch_sub(1) == 1; }
    int Get() const { return m_Count.load(); }

private:
    std::atomic<int> m_Count{1};
};

// How the pipeline reaches the manager: its job queue, and destruction.
struct ManagerHelper
{
    static void ScheduleJob(void (*function)(void*), void* data);
    // The request the pipeline's last reference was dropped for.
    static void Destroy(void* request);
};

class NorvoWebRequestAsyncOperation;

typedef NorvoWebRequestProto<TransportCurl, Mutex, AtomicRefCounter, RedirectHelper, ResponseHelper, DownloadHandler,
                             UploadHandler, HeaderHelper, AsyncOperation, JobFenceHelper, ManagerHelper>
    NorvoWebRequestBase;

class NorvoWebRequestCurl : public NorvoWebRequestBase
{
public:
    NorvoWebRequestCurl();
    ~NorvoWebRequestCurl() override = default;

    RedirectHelper& GetRedirectHelper() { return m_RedirectState; }

private:
    TransportCurl m_TransportCurl;
    Mutex m_RequestMutex;
    AtomicRefCounter m_References;
    RedirectHelper m_RedirectState;
    HeaderHelper m_RequestHeaders;
};

class NorvoWebRequest : public NorvoWebRequestCurl
{
public:
    NorvoWebRequest();
    ~NorvoWebRequest() override;

    // Begin with the operation scripts wait on; null (nothing started) unless
    // the request is Unsent. The caller holds the operation's first reference.
    NorvoWebRequestAsyncOperation* BeginWithOperation();
    void Retain() { GetRefCounter().Retain(); }
    // Drops a reference; the last one aborts and destroys the request.
    void Release();
    // The script object's destroy: aborts the transfer and drops its reference.
    void DestroyFromScript();
};

class NorvoWebRequestAsyncOperation : public AsyncOperation
{
public:
    explicit NorvoWebRequestAsyncOperation(NorvoWebRequest* request);

    bool IsDone() override;
    float GetProgress() override;
    NorvoWebRequest* GetRequest() const { return m_Request; }

protected:
    ~NorvoWebRequestAsyncOperation() override;

private:
    NorvoWebRequest* m_Request;
};
