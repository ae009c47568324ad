/*
 * Bridges the mixer and a behaviour's script method through one kit unit per filter. Init creates
 * the unit bypassed and hands it the filter's tagged user data; the mixer then calls readCallback,
 * which finds the filter through that tag and lets RunScript pass the samples through a float
 * array shared under a mutex. m_InScriptCallback tells waiting threads when a script call is in
 * progress. Cleanup stops the playing source before it releases the unit, and GetOrCreateDSP can
 * build a new one later.
 */
#include "Runtime/Audio/AudioCustomFilter.h"
#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Audio/AudioKitCheck.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioScriptBufferManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/ScriptingExceptionLog.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Threads/Thread.h"
#include <algorithm>
#include <cstring>

namespace
{
    const char* const kAudioCustomFilterTypeName = "AudioCustomFilter";
}

// Computed on the first call and then reused, so the mixer's lookup for each block costs only a
// comparison.
std::uint32_t AudioCustomFilter::GetTypeTag()
{
    static const std::uint32_t tag = TypeTaggedUserData::TagOf(kAudioCustomFilterTypeName);
    return tag;
}

AudioCustomFilter* AudioCustomFilter::OfUserData(const void* userData)
{
    return static_cast<AudioCustomFilter*>(TypeTaggedUserData::OwnerIf(userData, GetTypeTag()));
}

// A null unit, a failed user data query and a foreign tag all give null, so callers need just one
// test.
AudioCustomFilter* GetAudioCustomFilterOfDSP(audiokit::DSP* dsp)
{
    void* userData = nullptr;
    if (dsp == nullptr || dsp->getUserData(&userData) != audiokit::kOK)
        return nullptr;
    return AudioCustomFilter::OfUserData(userData);
}

AudioCustomFilter::AudioCustomFilter(MonoBehaviour* behaviour) : m_Behaviour(behaviour)
{
    // The record must be filled before Init, which gives its address to the kit. That address
    // stays in use for as long as the unit lives.
    m_UserData.Set(kAudioCustomFilterTypeName, GetTypeTag(), this);
    Init();
}

AudioCustomFilter::~AudioCustomFilter()
{
    Cleanup();
}

// Does nothing when audio is disabled, there is no system or a unit already exists, so it can be
// called again to retry.
void AudioCustomFilter::Init()
{
    AudioManager* manager = GetAudioManagerPtr();
    audiokit::System* system = manager != nullptr && !manager->IsAudioDisabled() ? manager->GetFMODSystem() : nullptr;
    if (system == nullptr || m_DSP != nullptr)
        return;
    // The script arrays are made here, on the main thread, in the current
    // domain: a kit thread is in none until it attaches.
    manager->GetScriptBufferManager();
    audiokit::DSPDescription description;
    // Zeroing leaves every callback except read null.
    memset(&description, 0, sizeof(description));
    description.read = &AudioCustomFilter::readCallback;
    description.userdata = &m_UserData;
    if (!CheckAudioKitResult(system->createDSP(&description, &m_DSP), __FILE__, __LINE__,
                             "GetAudioManager().GetFMODSystem()->createDSP(&dspdesc, &m_DSP)"))
    {
        // Back to null so that the next GetOrCreateDSP tries again.
        m_DSP = nullptr;
        return;
    }
    // Silent until the behaviour's enabled state un-bypasses it.
    AUDIO_KIT_CHECK(m_DSP->setBypass(true));
}

audiokit::DSP* AudioCustomFilter::GetOrCreateDSP()
{
    if (m_DSP == nullptr)
        Init();
    return m_DSP;
}

void AudioCustomFilter::Cleanup()
{
    if (m_DSP == nullptr)
        return;
    if (m_PlayingSource != nullptr)
    {
        AudioSource* source = m_PlayingSource;
        // Cleared before the call, so whatever Stop reaches already finds no playing source here.
        m_PlayingSource = nullptr;
        source->Stop(true);
    }
    m_PlayingListener = nullptr;
    // The kit returns once the mixer thread no longer runs the unit, so the
    // filter is not freed under a running callback.
    audiokit::DSP* dsp = m_DSP;
    m_DSP = nullptr;
    CheckAudioKitResult(dsp->release(), __FILE__, __LINE__, "m_DSP->release()");
}

// Polls the flag that readCallback raises around RunScript; the acquire load pairs with its
// release store. Calling this from inside the script callback would never return, because the
// waiting thread is the one that must clear the flag.
void AudioCustomFilter::WaitForScriptCallback() const
{
    while (m_InScriptCallback.load(std::memory_order_acquire))
        Thread::Sleep(0.01);
}

// Returning early leaves the output buffer untouched and still reports success to the kit.
audiokit::Result AudioCustomFilter::readCallback(audiokit::DSPState* state, float* in, float* out, unsigned int length,
                                                 int inChannels, int)
{
    if (state == nullptr || state->instance == nullptr)
        return audiokit::kOK;
    AudioCustomFilter* filter = GetAudioCustomFilterOfDSP(state->instance);
    if (filter == nullptr || filter->m_Behaviour == nullptr || !filter->m_Behaviour->GetEnabled())
        return audiokit::kOK;
    filter->m_InScriptCallback.store(true, std::memory_order_release);
    filter->RunScript(in, out, length, inChannels);
    // Cleared here rather than in RunScript, so none of its early returns can leave a waiter
    // stuck.
    filter->m_InScriptCallback.store(false, std::memory_order_release);
    return audiokit::kOK;
}

void AudioCustomFilter::RunScript(float* in, float* out, unsigned int length, int channels)
{
    AudioManager* manager = GetAudioManagerPtr();
    AudioScriptBufferManager* buffers = manager != nullptr ? manager->GetScriptBufferManager() : nullptr;
    if (buffers == nullptr || channels <= 0)
        return;
    // Attach before touching any script object. Each return below this point must detach again.
    buffers->AttachFilterThread();
    // Held for the whole block, since all filters share the same arrays.
    Mutex::AutoLock lock(buffers->GetDSPFilterMutex());
    MonoObject* target = m_Behaviour->GetInstance();
    const ScriptingMethodMono* methods = m_Behaviour->GetMethods();
    // Without script arrays or a script object no script runs.
    const std::uint32_t capacity = buffers->GetDSPFilterArrayLength();
    // Whole frames only: 4096 floats with 6 channels give 682 frames, so a block of 1024 runs as
    // 682 and then 342. With more channels than floats this is 0, and the loop below would never
    // advance.
    const std::uint32_t sliceFrames = capacity / std::uint32_t(channels);
    if (target == nullptr || methods == nullptr || methods[kAudioFilterRead].IsNull() || sliceFrames == 0)
    {
        buffers->DetachFilterThreadIfNecessary();
        return;
    }
    // A block longer than the array goes to the script in slices.
    for (std::uint32_t done = 0; done < length;)
    {
        const std::uint32_t frames = std::min(sliceFrames, length - done);
        const std::uint32_t count = frames * std::uint32_t(channels);
        MonoArray* array = buffers->GetDSPFilterArray(count);
        if (array == nullptr)
            break;
        float* data = static_cast<float*>(scripting_array_element_ptr(array, 0, sizeof(float)));
        // Samples are interleaved, so the offset counts frames times channels. In the example
        // above the second slice starts at float 4092.
        const size_t offset = size_t(done) * size_t(channels);
        memcpy(data, in + offset, count * sizeof(float));
        ScriptingInvocation invocation(target, methods[kAudioFilterRead]);
        invocation.arguments.AddArray(array);
        invocation.arguments.AddInt(channels);
        // Off because the exception is logged below with the behaviour's instance ID.
        invocation.logExceptions = false;
        MonoException* exception = nullptr;
        invocation.Invoke(&exception);
        if (exception != nullptr)
        {
            Scripting::LogException(exception, m_Behaviour->GetInstanceID(), std::string());
            // One message per block; the rest of it keeps what it held.
            break;
        }
        // Reached only when the script returned normally, so a slice that threw never gets to the
        // output.
        memcpy(out + offset, data, count * sizeof(float));
        done += frames;
    }
    buffers->DetachFilterThreadIfNecessary();
}
