/*
 * Makes and hands out two shared script arrays, one for clip reads and one for filter blocks, and
 * attaches kit threads to the script runtime. Init creates the arrays for the current domain and
 * Cleanup frees them; a domain reload runs both in that order through a global callback. The
 * domain pointer is atomic because kit threads read it while the main thread changes it, and a
 * null there tells them to detach. Both arrays are replaced under their mutexes.
 */
#include "Runtime/Audio/AudioScriptBufferManager.h"
#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Threads/CurrentThread.h"
#include <algorithm>
#include <utility>
#include <mono/metadata/appdomain.h>
#include <mono/metadata/class.h>

namespace
{
    // Each kit thread that calls scripts (the mixer's filters, the streaming
    // thread's generated clips) holds its own attachment. Only whether it
    // holds one is kept: the runtime's thread object is managed, and the
    // collector may have moved it by the detach.
    thread_local bool t_KitThreadAttached = false;

    // The arrays belong to a domain: after every load they are made anew.
    void AudioScriptBuffersDidReloadDomain()
    {
        AudioManager* manager = GetAudioManagerPtr();
        // A reload can come while no manager or no buffer manager exists; there are no arrays to
        // remake then.
        if (manager != nullptr && manager->HasScriptBufferManager())
            manager->GetScriptBufferManager()->DidReloadDomain();
    }
}

AudioScriptBufferManager::AudioScriptBufferManager()
{
    GlobalCallbacks::Get().didReloadMonoDomain.Register(&AudioScriptBuffersDidReloadDomain);
    Init();
}

AudioScriptBufferManager::~AudioScriptBufferManager()
{
    // Unregistered before Cleanup so that a later reload cannot call into an object that is going
    // away.
    GlobalCallbacks::Get().didReloadMonoDomain.Unregister(&AudioScriptBuffersDidReloadDomain);
    Cleanup();
}

void AudioScriptBufferManager::Init()
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr || manager->IsAudioDisabled())
        return;
    // Init and Cleanup take the two locks in the same order, filter first, so they cannot deadlock
    // against each other.
    Mutex::AutoLock filterLock(m_DSPFilterMutex);
    Mutex::AutoLock readLock(m_PCMReadMutex);
    // These defaults size the filter array when there is no kit system to ask.
    unsigned int bufferLength = 1024;
    int buffers = 0;
    int outputChannels = 2;
    int inputChannels = 2;
    if (audiokit::System* system = manager->GetFMODSystem())
    {
        system->getDSPBufferSize(&bufferLength, &buffers);
        system->getSoftwareFormat(nullptr, nullptr, &outputChannels, &inputChannels, nullptr, nullptr);
    }
    m_ScriptDomain = scripting_domain_get();
    if (m_ScriptDomain.load() == nullptr)
        return;
    // One block of interleaved samples for the wider of output and input: 1024 frames with 2
    // channels give 2048 floats, with 6 channels 6144. The inner max keeps a channel count of 0
    // from giving an empty array.
    const std::uint32_t filterLength = std::uint32_t(bufferLength) * std::uint32_t(std::max(1, std::max(outputChannels, inputChannels)));
    SharedArray* arrays[2] = {&m_PCMRead, &m_DSPFilter};
    const std::uint32_t lengths[2] = {kPCMReadArrayLength, filterLength};
    for (int i = 0; i < 2; ++i)
    {
        SharedArray& shared = *arrays[i];
        shared.array = scripting_array_new(mono_get_single_class(), sizeof(float), lengths[i]);
        // The handle keeps the array alive, since a pointer held in native memory does not count
        // as a reference for the collector. If the array could not be made, the lengths stay 0 and
        // Hand returns null.
        shared.handle = shared.array != nullptr ? scripting_gchandle_new(reinterpret_cast<MonoObject*>(shared.array)) : 0;
        shared.realLength = shared.array != nullptr ? lengths[i] : 0;
        shared.visibleLength = shared.realLength;
    }
    m_DSPFilterArrayLength = m_DSPFilter.realLength;
}

void AudioScriptBufferManager::Release(SharedArray& shared)
{
    if (shared.array == nullptr)
        return;
    // The full length is restored before the handle is freed, because the array may be collected
    // at any time after that.
    scripting_array_set_visible_length(shared.array, shared.realLength, shared.realLength);
    scripting_gchandle_free(shared.handle);
    shared = SharedArray();
}

void AudioScriptBufferManager::Cleanup()
{
    Mutex::AutoLock filterLock(m_DSPFilterMutex);
    Mutex::AutoLock readLock(m_PCMReadMutex);
    Release(m_PCMRead);
    Release(m_DSPFilter);
    m_DSPFilterArrayLength = 0;
}

void AudioScriptBufferManager::DidReloadDomain()
{
    // Each call takes and drops the locks itself. A kit thread that gets in between finds no array
    // and gets null.
    Cleanup();
    Init();
}

void AudioScriptBufferManager::BeforeDomainReload()
{
    m_ScriptDomain = nullptr;
    // A kit thread stays attached until its next block sees no domain and
    // detaches itself; nothing here waits for that.
}

MonoArray* AudioScriptBufferManager::Hand(SharedArray& shared, std::uint32_t length)
{
    // With 4096 elements of storage a request for 1024 is served by narrowing the view, while one
    // for 5000 gets null.
    if (shared.array == nullptr || length > shared.realLength)
        return nullptr;
    // Blocks mostly repeat their length, and then the runtime need not be called.
    if (length != shared.visibleLength)
    {
        if (!scripting_array_set_visible_length(shared.array, length, shared.realLength))
            return length == shared.realLength ? shared.array : nullptr;
        shared.visibleLength = length;
    }
    return shared.array;
}

MonoArray* AudioScriptBufferManager::GetPCMReadArray(std::uint32_t length)
{
    // Takes no lock although it may change the array's length, so the caller has to hold the
    // matching mutex for as long as it uses the array.
    return Hand(m_PCMRead, length);
}

MonoArray* AudioScriptBufferManager::GetDSPFilterArray(std::uint32_t length)
{
    return Hand(m_DSPFilter, length);
}

void AudioScriptBufferManager::AttachFilterThread()
{
    if (CurrentThread::IsMainThread() || t_KitThreadAttached)
        return;
    MonoDomain* domain = m_ScriptDomain.load();
    // A thread the runtime already knows is someone else's to detach.
    if (domain != nullptr && scripting_thread_current() == nullptr)
        t_KitThreadAttached = scripting_thread_attach(domain) != nullptr;
}

void AudioScriptBufferManager::DetachFilterThread()
{
    if (CurrentThread::IsMainThread())
        return;
    // The flag is cleared as it is read, so a second call does nothing, and neither does a call on
    // a thread that AttachFilterThread left alone.
    if (std::exchange(t_KitThreadAttached, false))
        scripting_thread_detach(scripting_thread_current());
}

void AudioScriptBufferManager::DetachFilterThreadIfNecessary()
{
    // Cheap enough for every block: one atomic read while a domain exists.
    if (m_ScriptDomain.load() == nullptr)
        DetachFilterThread();
}
