#include "Runtime/WebRequest/NorvoWebRequest.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/WebRequest/NorvoWebRequestManager.h"

void ManagerHelper::ScheduleJob(void (*function)(void*), void* data)
{
    NorvoWebRequestManager::ScheduleJob(function, data);
}

void ManagerHelper::Destroy(void* request)
{
    NorvoWebRequestBase* base = static_cast<NorvoWebRequestBase*>(request);
    NORVO_DELETE(base, kMemWebRequest);
}

NorvoWebRequestCurl::NorvoWebRequestCurl()
{
    SetPolicies(&m_References, &m_RequestMutex, &m_TransportCurl, &m_RedirectState, &m_RequestHeaders);
    m_TransportCurl.SetResponseMutex(&m_RequestMutex);
}

NorvoWebRequest::NorvoWebRequest()
{
    NorvoWebRequestManager::Register(this);
}

NorvoWebRequest::~NorvoWebRequest()
{
    NorvoWebRequestManager::Unregister(this);
}

void NorvoWebRequest::Release()
{
    if (GetRefCounter().Release())
    {
        Abort();
        ManagerHelper::Destroy(static_cast<NorvoWebRequestBase*>(this));
    }
}

void NorvoWebRequest::DestroyFromScript()
{
    Abort();
    Release();
}

NorvoWebRequestAsyncOperation* NorvoWebRequest::BeginWithOperation()
{
    if (GetStatus() != kNorvoWebRequestUnsent)
        return nullptr;
    // Linked before the job starts, so that its completion always finds it.
    // Plain new: AsyncOperation::Release deletes it.
    NorvoWebRequestAsyncOperation* operation = new NorvoWebRequestAsyncOperation(this);
    if (Begin() != kWebErrorOK)
    {
        operation->Release();
        return nullptr;
    }
    return operation;
}

NorvoWebRequestAsyncOperation::NorvoWebRequestAsyncOperation(NorvoWebRequest* request) : m_Request(request)
{
    m_Request->Retain();
    m_Request->SetAsyncOperation(this);
}

NorvoWebRequestAsyncOperation::~NorvoWebRequestAsyncOperation()
{
    m_Request->UnlinkAsyncOperation(this);
    m_Request->Release();
}

bool NorvoWebRequestAsyncOperation::IsDone()
{
    return m_Request->IsDone();
}

float NorvoWebRequestAsyncOperation::GetProgress()
{
    if (DownloadHandler* handler = m_Request->GetDownloadHandler())
        return handler->GetProgress();
    return m_Request->IsDone() ? 1.0f : 0.0f;
}
