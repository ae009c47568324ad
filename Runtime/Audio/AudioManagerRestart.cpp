// Taking the kit down and bringing it up again while the game runs: every
// object that lives in the kit lets go first and is rebuilt afterwards, and
// scripts hear of it through the configuration-changed event.
#include "Runtime/Audio/AudioManager.h"

#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioEffectHost.h"
#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Audio/AudioKitCheck.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioMixer.h"
#include "Runtime/Audio/AudioModule.h"
#include "Runtime/Audio/AudioReverbZone.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/Audio/sound/UnadoptedSounds.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
    dynamic_array<Object*> ObjectsOfClass(int classID)
    {
        dynamic_array<Object*> objects;
        Object::FindObjectsOfType(classID, objects, false);
        return objects;
    }

    // The script filter behind a unit, read through its tagged user data; null
    // (a failing read logged) for a unit without one.
    AudioCustomFilter* ScriptFilterOfUnit(audiokit::DSP& dsp)
    {
        void* userData = nullptr;
        if (!AUDIO_KIT_CHECK(dsp.getUserData(&userData)))
            return nullptr;
        return AudioCustomFilter::OfUserData(userData);
    }

    // A script filter remembers whether it was bypassed, for the next kit.
    void SaveScriptFilterBypass(MonoBehaviour& behaviour)
    {
        audiokit::DSP* dsp = static_cast<audiokit::DSP*>(behaviour.GetDSP());
        if (dsp == nullptr)
            return;
        if (AudioCustomFilter* customFilter = ScriptFilterOfUnit(*dsp))
            AUDIO_KIT_CHECK(dsp->getBypass(&customFilter->m_SavedBypassState));
    }

    void RestoreScriptFilterBypass(MonoBehaviour& behaviour)
    {
        audiokit::DSP* dsp = static_cast<audiokit::DSP*>(behaviour.GetOrCreateDSP());
        if (dsp == nullptr)
            return;
        if (AudioCustomFilter* customFilter = ScriptFilterOfUnit(*dsp))
            AUDIO_KIT_CHECK(dsp->setBypass(customFilter->m_SavedBypassState));
        else
            AUDIO_KIT_CHECK(dsp->setBypass(!behaviour.GetEnabled()));
    }
}

void AudioManager::CloseFMOD()
{
    if (m_FMODSystem == nullptr)
        return;
    for (Object* behaviour : ObjectsOfClass(MonoBehaviour::kClassID))
        SaveScriptFilterBypass(*static_cast<MonoBehaviour*>(behaviour));
    // Every component lets go of its groups and units before the kit closes,
    // registered or not: a stopped source keeps its groups.
    for (Object* source : ObjectsOfClass(AudioSource::kClassID))
        static_cast<AudioSource*>(source)->Cleanup();
    for (Object* listener : ObjectsOfClass(AudioListener::kClassID))
        static_cast<AudioListener*>(listener)->Cleanup();
    for (Object* filter : ObjectsOfClass(AudioFilter::kClassID))
        static_cast<AudioFilter*>(filter)->Cleanup();
    for (Object* zone : ObjectsOfClass(AudioReverbZone::kClassID))
        static_cast<AudioReverbZone*>(zone)->Cleanup();
    for (Object* behaviour : ObjectsOfClass(MonoBehaviour::kClassID))
        if (AudioCustomFilter* custom = static_cast<MonoBehaviour*>(behaviour)->GetAudioCustomFilter())
            custom->Cleanup();
    // Mixer graphs hold plug-in effect wrappers: they go before the definitions.
    for (Object* mixer : ObjectsOfClass(AudioMixer::kClassID))
        static_cast<AudioMixer*>(mixer)->CleanupMemory();
    // Plug-in effects release their units; the next start lists them again.
    ReleaseAudioEffectDefinitions();
    ReleaseChannelGroups();
    // Clips let go of their sounds before the sound manager goes.
    for (Object* clip : ObjectsOfClass(AudioClip::kClassID))
        static_cast<AudioClip*>(clip)->Cleanup();
    NORVO_DELETE(m_SoundManager, kMemAudio);
    AUDIO_KIT_CHECK(m_FMODSystem->close());
    if (gAudioManager == this)
        gAudioManager = nullptr;
}

void AudioManager::CloseAndReleaseFMOD()
{
    if (m_FMODSystem == nullptr)
        return;
    CloseFMOD();
    // Sounds the loading thread opened for clips that have not adopted them
    // yet go with the system: those clips then find no sound.
    DetachUnadoptedSounds();
    AUDIO_KIT_CHECK(m_FMODSystem->release());
    m_FMODSystem = nullptr;
}

void AudioManager::ShutdownReinitializeAndReload()
{
    if (m_FMODSystem == nullptr)
        return;
    const int rateBefore = GetOutputSampleRate();
    const uint64_t clockBefore = GetRealDSPTime();
    const double dspTimeBefore = GetDSPTime();
    const dynamic_array<Object*> clips = ObjectsOfClass(AudioClip::kClassID);
    for (Object* clip : clips)
        static_cast<AudioClip*>(clip)->KeepSamplesAcrossRestart();
    CloseFMOD();
    // A kit that fails to start again leaves audio disabled; the rebuild
    // then makes nothing.
    InitFMOD();
    KeepDSPTimeAcrossRateChange(rateBefore, clockBefore, dspTimeBefore);
    for (Object* clip : clips)
    {
        static_cast<AudioClip*>(clip)->Reload();
        static_cast<AudioClip*>(clip)->RestoreSamplesKeptAcrossRestart();
    }
    for (Object* source : ObjectsOfClass(AudioSource::kClassID))
        static_cast<AudioSource*>(source)->AwakeFromLoad(kAwakeDefault);
    for (List<ListNode<AudioListener> >::iterator it = m_Listeners.begin(); it != m_Listeners.end(); ++it)
        (*it)->ApplyFilters();
    for (Object* behaviour : ObjectsOfClass(MonoBehaviour::kClassID))
        RestoreScriptFilterBypass(*static_cast<MonoBehaviour*>(behaviour));
    for (List<ListNode<AudioReverbZone> >::iterator it = m_ReverbZones.begin(); it != m_ReverbZones.end(); ++it)
        (*it)->Init();
    m_ConfigurationChangePending = true;
    HandlePendingAudioConfigurationCallback();
}

void AudioManager::HandlePendingAudioConfigurationCallback()
{
    if (!m_ConfigurationChangePending)
        return;
    m_ConfigurationChangePending = false;
    const bool deviceWasChanged = m_DeviceWasChanged;
    m_DeviceWasChanged = false;
    if (m_ConfigurationCallbackDepth++ < 2)
    {
        const ScriptingMethodMono& method = GetAudioScriptingClasses().invokeOnAudioConfigurationChanged;
        if (!method.IsNull())
        {
            ScriptingInvocation invocation(method);
            invocation.arguments.AddBoolean(deviceWasChanged);
            invocation.Invoke();
        }
    }
    else
        ErrorString("It appears that OnAudioConfigurationChanged is being called recursively and therefore the calls have been "
                    "aborted after two recursions. Use the deviceWasChanged argument to only call AudioSettings.SetConfiguration "
                    "in response to device changes.");
    --m_ConfigurationCallbackDepth;
}
