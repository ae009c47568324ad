#pragma once
// The download object as the bundle code sees it: progress, errors,
// waiting, the bundle a finished download yields and whether it stored the
// bundle in the disk cache. Downloads are made through an installable
// factory, so this layer runs over any transport; the web layer installs
// its own, tests install local ones.
#include "Runtime/Core/Hook.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/Hash128.h"
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

class AudioClip;
class Object;

class WWW
{
public:
    enum Type
    {
        kWWWTypePlain = 0,
        kWWWTypeCached = 2
    };

    // gWWWFactoryHook. Without a factory, the built-in download, which with
    // storeInCache writes an arriving bundle into the disk cache. Bundle
    // downloads send no post data and no extra headers.
    typedef WWW* (*Factory)(const char* url, bool storeInCache, const Hash128& version, std::uint32_t crc);
    static WWW* Create(const char* url, bool storeInCache, const Hash128& version, std::uint32_t crc);

    // Request headers by name; a later value for a name replaces the earlier.
    typedef std::map<std::string, std::string> Headers;
    // A started plain download with one reference for the caller. postLength
    // -1 sends no body. "http" URLs get the engine's version header.
    typedef WWW* (*RequestFactory)(const char* url, const void* postData, int postLength, const Headers& headers,
                                   const Hash128& version, std::uint32_t crc);
    static WWW* Create(const char* url, const void* postData, int postLength, const Headers& headers, const Hash128& version,
                       std::uint32_t crc);

    // Where the answer whose body arrived begins in a response header text:
    // the download follows redirects, and the text holds every answer's
    // lines in turn, each from its status line ("HTTP/" at a line's start;
    // no header name holds a "/"). 0 for a text without a status line.
    static size_t FinalResponseStart(const std::string& headerText);

    WWW(const Hash128& version, std::uint32_t crc, bool storeInCache = false)
        : m_Version(version), m_CRC(crc), m_StoreInCache(storeInCache)
    {}
    WWW(const WWW&) = delete;
    WWW& operator=(const WWW&) = delete;

    void Retain() { m_RefCount.fetch_add(1); }
    void Release()
    {
        if (m_RefCount.fetch_sub(1) == 1)
            delete this;
    }

    typedef void DoneFunction(Object* object, void* userData);
    typedef void UserDataCleanup(void* userData);
    // Main thread: function(object, userData) runs in the first frame update
    // that finds the download done. The call holds a reference to the
    // download; cleanup(userData), when given, runs once the call is
    // over, cancelled or its object gone.
    void CallWhenDone(DoneFunction* function, Object* object, void* userData, UserDataCleanup* cleanup);

    virtual const std::uint8_t* GetData() = 0;
    virtual size_t GetSize() = 0;
    virtual float GetETA() { return 0.0f; }
    virtual void Cancel() = 0;
    virtual bool IsDone() { return IsDownloadingDone(); }
    virtual float GetProgress() = 0;
    virtual float GetUploadProgress() { return 0.0f; }
    // Null when there is none.
    virtual const char* GetError() { return m_Error.empty() ? nullptr : m_Error.c_str(); }
    virtual void SetError(const std::string& error) { m_Error = error; }
    virtual const char* GetUrl() = 0;
    // The received header lines as one text.
    virtual std::string GetResponseHeaders() { return std::string(); }
    virtual bool HasDownloadedOrMayBlock() = 0;
    virtual void BlockUntilDone() = 0;
    virtual Type GetType() const { return kWWWTypePlain; }
    // The download was asked to store its bundle in the disk cache.
    bool StoresInCache() const { return m_StoreInCache; }
    // The download stored the bundle in the disk cache.
    virtual bool IsCached() const { return false; }
    // The error of the download's own stream (writing the cache), or null.
    virtual const char* GetStreamError() const { return nullptr; }
    // The bundle the download's data was made into; 0 when none.
    virtual int GetAssetBundleInstanceId() { return 0; }
    virtual ThreadPriority GetThreadPriority() const { return m_ThreadPriority; }
    virtual void SetThreadPriority(ThreadPriority priority) { m_ThreadPriority = priority; }
    virtual bool IsDownloadingDone() = 0;

    // The bytes received so far, valid while the partial data is locked.
    // Without a growing buffer of its own a download offers its data once
    // it is done.
    void LockPartialData() { m_PartialDataMutex.Lock(); }
    void UnlockPartialData() { m_PartialDataMutex.Unlock(); }
    virtual const std::uint8_t* GetPartialData() { return IsDownloadingDone() ? GetData() : nullptr; }
    virtual size_t GetPartialSize() { return IsDownloadingDone() ? GetSize() : 0; }
    // The clip that plays this download; null forgets it.
    void SetAudioClip(AudioClip* clip) { m_AudioClip = clip; }
    AudioClip* GetAudioClip() const { return m_AudioClip; }

protected:
    virtual ~WWW() = default;

    static WWW* Start(const char* url, const void* postData, int postLength, const Headers& headers,
                      const Hash128& version, std::uint32_t crc, bool storeInCache);

    // The readiness rule of plain downloads: an error or an unfinished
    // download logs why the data cannot be read yet; "file://" URLs may
    // always block.
    bool PlainDownloadMayBlock(bool finished);

    std::string m_Error;
    Hash128 m_Version;
    std::uint32_t m_CRC;
    const bool m_StoreInCache;
    ThreadPriority m_ThreadPriority = kNormalPriority;
    // Writers of a growing buffer hold it while they append.
    Mutex m_PartialDataMutex;

private:
    AudioClip* m_AudioClip = nullptr;
    std::atomic<int> m_RefCount{1};
};

// The downloads tests make instead of the built-in transport.
extern HookSlot<WWW::Factory> gWWWFactoryHook;
extern HookSlot<WWW::RequestFactory> gWWWRequestFactoryHook;

// The repeating delayed call of CallWhenDone. Its callback is public so that
// stopping a behaviour's coroutines can cancel the downloads they wait for.
struct WWWDelayCall
{
    WWW* download;
    WWW::DoneFunction* function;
    void* userData;
    WWW::UserDataCleanup* cleanup;

    static void Callback(Object* object, void* userData);
    static void Cleanup(void* userData);
    // A match for cancelling: the call made for that user data.
    static bool IsCallFor(void* callbackUserData, void* userData);
};
