#pragma once
// The script float arrays through which kit threads hand sample blocks to
// scripts (script filters, generated clips), their locks, and the
// attachment of kit threads to the script runtime. Arrays are made on the
// main thread for the current domain and handed out again with the
// script-visible length of each block, so kit threads never allocate.
#include "Runtime/Scripting/Backend/ScriptingTypes.h"
#include "Runtime/Threads/Mutex.h"
#include <atomic>
#include <cstdint>

class AudioScriptBufferManager
{
public:
    static constexpr std::uint32_t kPCMReadArrayLength = 4096;

    AudioScriptBufferManager();
    ~AudioScriptBufferManager();

    void Init();
    void Cleanup();
    void DidReloadDomain();
    // Forgets the domain; never waits for a detach that cannot come.
    void BeforeDomainReload();

    // The shared array seen with `length` elements; null without a script
    // domain or for a length beyond its storage (the caller slices).
    MonoArray* GetPCMReadArray(std::uint32_t length);
    MonoArray* GetDSPFilterArray(std::uint32_t length);
    std::uint32_t GetDSPFilterArrayLength() const { return m_DSPFilterArrayLength; }

    // Attach and detach the calling kit thread; every kit thread that calls
    // scripts attaches on its own. The main thread is the runtime's already.
    void AttachFilterThread();
    void DetachFilterThread();
    void DetachFilterThreadIfNecessary();

    Mutex& GetDSPFilterMutex() { return m_DSPFilterMutex; }
    Mutex& GetPCMReadMutex() { return m_PCMReadMutex; }

private:
    struct SharedArray
    {
        MonoArray* array = nullptr;
        ScriptingGCHandle handle = 0;
        std::uint32_t realLength = 0;
        std::uint32_t visibleLength = 0;
    };
    void Release(SharedArray& shared);
    static MonoArray* Hand(SharedArray& shared, std::uint32_t length);

    SharedArray m_PCMRead;
    SharedArray m_DSPFilter;
    std::uint32_t m_DSPFilterArrayLength = 0;
    std::atomic<MonoDomain*> m_ScriptDomain{nullptr};
    Mutex m_DSPFilterMutex;
    Mutex m_PCMReadMutex;
};
