#pragma once
// The asynchronous request for the device's advertising identifier. Scripts
// hand in delegates and native code listeners; all are called back with the
// identifier, the tracking flag and an error text once an identifier is
// available. A fetched identifier stays fresh for 120 seconds.
//
// This player has no platform source of the identifier: the fetch steps only
// end the request, so requests answer false. Native listeners wait in the
// queue; a script's delegate is not kept, as the built-in services take no
// handle on it.
#include "Runtime/Allocator/STLAllocator.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/NorvoStr.h"
#include <atomic>
#include <cstdint>
#include <list>

typedef struct _MonoObject MonoObject;

class IAdsIdListener
{
public:
    virtual void OnAdsIdDone(const NorvoStr& adsId, bool trackingEnabled, const NorvoStr& errorMsg) = 0;

protected:
    // Not owned by the handler; the single virtual slot is OnAdsIdDone.
    ~IAdsIdListener() {}
};

// The script runtime and job queue services the handler uses. The built-in
// ones stand for a player without them: handles hold nothing, and jobs run
// at once on the calling thread.
struct AdsIdHandlerServices
{
    // Strong garbage-collector handles on the delegates; 0 is no handle.
    uint32_t (*newHandle)(MonoObject* delegate);
    void (*freeHandle)(uint32_t handle);
    MonoObject* (*getHandleTarget)(uint32_t handle);
    // Calls the delegate's "Invoke" with the identifier, the tracking flag and
    // the error text; an exception it throws is logged, not passed on.
    void (*invokeDelegate)(MonoObject* delegate, const NorvoStr& adsId, bool trackingEnabled, const NorvoStr& errorMsg);

    // The background job queue: a job on a worker thread, and one handed to
    // the main thread.
    void (*scheduleJob)(void (*job)(void*), void* data);
    void (*scheduleMainThreadJob)(void (*job)(void*), void* data);

    static AdsIdHandlerServices BuiltIn();
};

class AdsIdHandler
{
public:
    enum State
    {
        kStateInitial = 0,
        kStateEnded = 1,
        kStateFetchScheduled = 3,
    };
    // Seconds a cached identifier stays fresh.
    static constexpr float kCacheLifetime = 120.0f;

    AdsIdHandler() : m_Services(AdsIdHandlerServices::BuiltIn()) {}
    ~AdsIdHandler();
    AdsIdHandler(const AdsIdHandler&) = delete;
    AdsIdHandler& operator=(const AdsIdHandler&) = delete;

    // The player keeps the built-in services; suites install their own
    // (main thread).
    void SetServices(const AdsIdHandlerServices& services) { m_Services = services; }
    const AdsIdHandlerServices& GetServices() const { return m_Services; }

    // Queue the caller, deliver at once when a fresh identifier exists, and
    // answer whether the request is still going on.
    bool RequestAdsIdAsync(MonoObject* delegate);
    bool RequestAdsIdAsync(IAdsIdListener& listener);

    void AddAdsIdDelegate(MonoObject* delegate);
    size_t QueuedDelegateCount() const { return m_Delegates.size(); }
    void AddAdsIdListeners(IAdsIdListener& listener);

    bool FetchCachedAdsId();
    bool IsCachedAdsIdExpired();
    bool FetchAdsId();
    void FetchAsyncAdsId();

    void InvokeAdsIdDoneDelegate(uint32_t handle);
    void InvokeAllAdsIdDelegate();
    void InvokeAllAdsIdListeners();
    void InvokeAllDelegateAndListeners();

    void ScheduleJobToFetchAsyncAdsId();
    void ExecuteAsyncFetchAdsIdJob();
    static void ExecuteAsyncFetchAdsIdJobStatic(void* handler);
    static void ExecuteOnMainThreadAdsIdJobDoneStatic(void* handler);

    // Entry points of a platform source of the identifier.
    void HandleAdsIdAsyncStatus(bool available);
    void SetStateError(const NorvoStr& text);
    void SetCachedAdsId(const NorvoStr& adsId, bool trackingEnabled);

private:
    typedef std::list<uint32_t, stl_allocator<uint32_t, kMemDefaultId>> DelegateList;
    typedef std::list<IAdsIdListener*, stl_allocator<IAdsIdListener*, kMemDefaultId>> ListenerList;

    bool RequestState() const { return m_State.load() != kStateEnded; }

    AdsIdHandlerServices m_Services;
    NorvoStr m_AdsId;
    bool m_TrackingEnabled = false;
    NorvoStr m_ErrorMsg;
    // Written by the fetch job on a worker thread, read on the main thread.
    std::atomic<float> m_CachedTime{0.0f};
    std::atomic<bool> m_IsCached{false};
    std::atomic<bool> m_FetchJobScheduled{false};
    std::atomic<int> m_State{kStateInitial};
    DelegateList m_Delegates;
    ListenerList m_Listeners;
    Mutex m_ListenersMutex;
};

// Null outside the runtime's initialised span.
AdsIdHandler* GetAdsIdHandler();
