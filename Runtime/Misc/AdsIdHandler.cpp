#include "Runtime/Misc/AdsIdHandler.h"
#include "Runtime/Utilities/RuntimeStatic.h"
#include "PlatformDependent/OSX/TimeSinceStartup.h"

namespace
{
    RuntimeStatic<AdsIdHandler> s_AdsIdHandler(kMemManager, 16);

    uint32_t NoHandle(MonoObject*) { return 0; }
    void FreeNoHandle(uint32_t) {}
    MonoObject* NoTarget(uint32_t) { return nullptr; }
    void InvokeNothing(MonoObject*, const NorvoStr&, bool, const NorvoStr&) {}
    void RunNow(void (*job)(void*), void* data) { job(data); }
}

AdsIdHandlerServices AdsIdHandlerServices::BuiltIn()
{
    return AdsIdHandlerServices{NoHandle, FreeNoHandle, NoTarget, InvokeNothing, RunNow, RunNow};
}

AdsIdHandler::~AdsIdHandler()
{
    for (uint32_t handle : m_Delegates)
        m_Services.freeHandle(handle);
}

bool AdsIdHandler::RequestAdsIdAsync(MonoObject* delegate)
{
    AddAdsIdDelegate(delegate);
    if (FetchCachedAdsId())
        InvokeAllAdsIdDelegate();
    return RequestState();
}

bool AdsIdHandler::RequestAdsIdAsync(IAdsIdListener& listener)
{
    AddAdsIdListeners(listener);
    if (FetchCachedAdsId())
        InvokeAllAdsIdListeners();
    return RequestState();
}

void AdsIdHandler::AddAdsIdDelegate(MonoObject* delegate)
{
    // Without a handle nothing can reach the delegate later: queuing it would
    // only grow the list by one node per request, for the whole run.
    const uint32_t handle = m_Services.newHandle(delegate);
    if (handle != 0)
        m_Delegates.push_back(handle);
}

void AdsIdHandler::AddAdsIdListeners(IAdsIdListener& listener)
{
    Mutex::AutoLock lock(m_ListenersMutex);
    m_Listeners.push_back(&listener);
}

bool AdsIdHandler::FetchCachedAdsId()
{
    return !IsCachedAdsIdExpired() || FetchAdsId();
}

bool AdsIdHandler::IsCachedAdsIdExpired()
{
    if (!m_IsCached.load())
        return true;
    const float age = (float)GetTimeSinceStartup() - m_CachedTime.load();
    if (age > kCacheLifetime)
    {
        m_IsCached.store(false);
        return true;
    }
    return false;
}

bool AdsIdHandler::FetchAdsId()
{
    m_State.store(kStateEnded);
    return false;
}

void AdsIdHandler::FetchAsyncAdsId()
{
    m_State.store(kStateEnded);
}

void AdsIdHandler::InvokeAdsIdDoneDelegate(uint32_t handle)
{
    MonoObject* delegate = m_Services.getHandleTarget(handle);
    if (delegate == nullptr)
        return;
    m_Services.invokeDelegate(delegate, m_AdsId, m_TrackingEnabled, m_ErrorMsg);
}

void AdsIdHandler::InvokeAllAdsIdDelegate()
{
    // Taken out first: a delegate that requests again is queued for the
    // next delivery instead of being dropped with this one's list.
    DelegateList delivering;
    delivering.swap(m_Delegates);
    for (uint32_t handle : delivering)
    {
        InvokeAdsIdDoneDelegate(handle);
        m_Services.freeHandle(handle);
    }
}

void AdsIdHandler::InvokeAllAdsIdListeners()
{
    Mutex::AutoLock lock(m_ListenersMutex);
    ListenerList delivering;
    delivering.swap(m_Listeners);
    for (IAdsIdListener* listener : delivering)
        listener->OnAdsIdDone(m_AdsId, m_TrackingEnabled, m_ErrorMsg);
}

void AdsIdHandler::InvokeAllDelegateAndListeners()
{
    m_Services.scheduleMainThreadJob(ExecuteOnMainThreadAdsIdJobDoneStatic, this);
    InvokeAllAdsIdListeners();
}

void AdsIdHandler::ScheduleJobToFetchAsyncAdsId()
{
    m_FetchJobScheduled.store(true);
    m_Services.scheduleJob(ExecuteAsyncFetchAdsIdJobStatic, this);
}

void AdsIdHandler::ExecuteAsyncFetchAdsIdJob()
{
    m_FetchJobScheduled.store(false);
    FetchAsyncAdsId();
    if (m_AdsId.empty())
    {
        m_IsCached.store(false);
        return;
    }
    m_CachedTime.store((float)GetTimeSinceStartup());
    m_IsCached.store(true);
    InvokeAllDelegateAndListeners();
}

void AdsIdHandler::ExecuteAsyncFetchAdsIdJobStatic(void* handler)
{
    static_cast<AdsIdHandler*>(handler)->ExecuteAsyncFetchAdsIdJob();
}

void AdsIdHandler::ExecuteOnMainThreadAdsIdJobDoneStatic(void* handler)
{
    static_cast<AdsIdHandler*>(handler)->InvokeAllAdsIdDelegate();
}

void AdsIdHandler::HandleAdsIdAsyncStatus(bool available)
{
    Mutex::AutoLock lock(m_ListenersMutex);
    if (!available)
    {
        m_State.store(kStateInitial);
        return;
    }
    m_State.store(kStateFetchScheduled);
    ScheduleJobToFetchAsyncAdsId();
}

void AdsIdHandler::SetStateError(const NorvoStr& text)
{
    m_State.store(kStateEnded);
    m_ErrorMsg = text;
}

void AdsIdHandler::SetCachedAdsId(const NorvoStr& adsId, bool trackingEnabled)
{
    m_AdsId = adsId;
    m_TrackingEnabled = trackingEnabled;
}

AdsIdHandler* GetAdsIdHandler()
{
    return s_AdsIdHandler.Get();
}
