#pragma once
// The consumer of a web request's response body: reference counted, shared
// by its script object and the requests that use it. The transport hands it
// data on the request's worker; the pipeline tells it the outcome.
#include "Runtime/WebRequest/WebError.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

class DownloadHandler
{
public:
    DownloadHandler() = default;
    DownloadHandler(const DownloadHandler&) = delete;
    DownloadHandler& operator=(const DownloadHandler&) = delete;

    void Retain() { m_RefCount.fetch_add(1); }
    // The thread that drops the last reference destroys the handler.
    void Release();
    int GetRefCount() const { return m_RefCount.load(); }

    virtual void OnUnbindScriptingObject() {}
    virtual void OnBindScriptingObject(void* /*object*/) {}
    // Bytes accepted; fewer than offered stops the transfer.
    virtual size_t OnReceiveData(const void* data, size_t length) = 0;
    // The size the server announced: a hint, never trusted for memory.
    virtual void OnReceiveContentLength(std::uint64_t length) = 0;
    virtual void OnCompleteContent() = 0;
    virtual const std::uint8_t* GetBytes() = 0;
    virtual size_t GetMemorySize() = 0;
    virtual size_t GetLength() = 0;
    virtual float GetProgress() = 0;
    // 1 serves the content without a transfer; 2 and up fail the request.
    virtual WebError Prepare() { return kWebErrorOK; }
    virtual void OnAbort() {}
    virtual bool HasPendingData() { return false; }

    bool IsDone() const { return m_Done.load(); }
    size_t GetBytesReceived() const { return m_BytesReceived.load(); }
    // Set once the handler refused the body (it outgrew what the handler may
    // hold); the request fails with it rather than with a write error.
    WebError GetRefusal() const { return WebError(m_Refusal.load()); }

    std::uint32_t GetScriptingObjectHandle() const { return m_ScriptingObjectHandle; }
    void SetScriptingObjectHandle(std::uint32_t handle) { m_ScriptingObjectHandle = handle; }

    // What a memory handler reserves at once for an announced length; the
    // rest grows with the data actually received.
    static constexpr size_t kMaxContentLengthReservation = 16 * 1024 * 1024;

protected:
    virtual ~DownloadHandler() = default;

    // Engine objects a handler holds are let go on the main thread: at once
    // there, else as a main-thread job nobody waits for.
    static void RunOnMainThread(void (*function)(void*), void* userData);

    void SetDone() { m_Done.store(true); }
    void AddBytesReceived(size_t count) { m_BytesReceived.fetch_add(count); }
    void Refuse(WebError code) { m_Refusal.store(code); }

private:
    std::uint32_t m_ScriptingObjectHandle = 0;
    std::atomic<bool> m_Done{false};
    std::atomic<int> m_RefCount{1};
    std::atomic<size_t> m_BytesReceived{0};
    std::atomic<int> m_Refusal{kWebErrorOK};
};
