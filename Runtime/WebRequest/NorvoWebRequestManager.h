#pragma once
// The registry of live web requests, the reference count of libcurl's
// global state, the module's own job queue and the per-frame pump of
// script download handlers. Everything is static.
#include "Runtime/Core/Hook.h"
#include <cstdint>

class DownloadHandlerScript;
class JobQueue;
class NorvoWebRequest;

class NorvoWebRequestManager
{
public:
    typedef void (*JobFunction)(void*);

    static constexpr unsigned kWorkerCount = 16;

    // Idempotent.
    static void Initialize();
    // Aborts the running requests and waits for their jobs, serving their
    // main-thread completions meanwhile, then stops the queue.
    static void Cleanup();
    static bool IsInitialized();

    // Null, with an error, before Initialize.
    static NorvoWebRequest* CreateNorvoWebRequest();

    static void Register(NorvoWebRequest* request);
    static void Unregister(NorvoWebRequest* request);
    static int GetRequestCount();

    static void RegisterDownloadScriptHandler(DownloadHandlerScript* handler);
    static void UnregisterDownloadScriptHandler(DownloadHandlerScript* handler);

    // False when libcurl could not be set up (logged); retry on next call.
    static bool CurlRetain();
    static void CurlRelease();
    static bool BackendRetain() { return CurlRetain(); }
    static void BackendRelease() { CurlRelease(); }

    // One job on the module's queue; the queue is made on first use when
    // graphics initialisation has not made it yet.
    static void ScheduleJob(JobFunction function, void* data);
    static int GetRunningJobCount();

    // Main thread, once per frame.
    static void InvokeScriptHandlers();

    static void ScriptsChangedCallback();
    static void InitializationCallback();

    // Filled by the script bindings: looks the script handler's base methods
    // up again after a domain reload.
    typedef void (*ScriptsChangedHook)();
};
extern HookSlot<NorvoWebRequestManager::ScriptsChangedHook> gWebRequestScriptsChangedHook;
