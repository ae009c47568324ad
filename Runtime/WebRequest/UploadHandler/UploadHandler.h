#pragma once
// The body source of a web request: reference counted, shared by its script
// object and every request that uses it. The transport pulls bytes on the
// request's worker.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

class UploadHandler
{
public:
    // TransmitBytes' answer when the handler cannot give a body.
    static constexpr int SIGNAL_ABORT = -1;

    UploadHandler() = default;
    UploadHandler(const UploadHandler&) = delete;
    UploadHandler& operator=(const UploadHandler&) = delete;

    void Retain() { m_RefCount.fetch_add(1); }
    // The thread that drops the last reference destroys the handler.
    void Release();
    int GetRefCount() const { return m_RefCount.load(); }

    virtual void OnUnbindScriptingObject() {}
    virtual void OnBindScriptingObject(void* /*object*/) {}
    virtual void Reset() = 0;
    // Bytes copied into buffer; 0 at the end, SIGNAL_ABORT on failure.
    virtual int TransmitBytes(void* buffer, size_t size, size_t count) = 0;
    virtual size_t GetNumBytesLeft() const = 0;
    virtual const std::uint8_t* GetBytes() const = 0;
    virtual size_t GetBytesSent() const = 0;
    virtual float GetProgress() const = 0;
    virtual void OnSentData(size_t /*count*/) {}

    const std::string& GetContentType() const { return m_ContentType; }
    void SetContentType(const std::string& type) { m_ContentType = type; }

    std::uint32_t GetScriptingObjectHandle() const { return m_ScriptingObjectHandle; }
    void SetScriptingObjectHandle(std::uint32_t handle) { m_ScriptingObjectHandle = handle; }

protected:
    virtual ~UploadHandler() = default;

private:
    std::atomic<int> m_RefCount{1};
    std::uint32_t m_ScriptingObjectHandle = 0;
    std::string m_ContentType;
};
