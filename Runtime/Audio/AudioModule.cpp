#include "Runtime/Audio/AudioModule.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioEffectHost.h"
#include "Runtime/Audio/AudioKitCheck.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioMixer.h"
#include "Runtime/Audio/AudioProfiler.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/VideoTextureHooks.h"
#include "Runtime/Misc/Plugins.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"

void AudioModule::SetListenerPause(bool paused)
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->SetListenerPause(paused);
}

void AudioModule::SetApplicationPause(bool paused)
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->SetApplicationPause(paused);
}

void AudioModule::FixedUpdate()
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->FixedUpdate();
}

void AudioModule::Update()
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr)
        return;
    manager->Update();
    manager->UpdateSoundManager();
}

constinit HookSlot<const VideoTextureHooks*> gVideoTextureHooks;

void AudioModule::StopVideoTextures()
{
    if (const VideoTextureHooks* hooks = gVideoTextureHooks.Get())
        hooks->stopVideoTextures();
}

void AudioModule::UpdateVideoTextures()
{
    if (const VideoTextureHooks* hooks = gVideoTextureHooks.Get())
        hooks->updateVideoTextures();
}

void AudioModule::PauseVideoTextures()
{
    if (const VideoTextureHooks* hooks = gVideoTextureHooks.Get())
        hooks->pauseVideoTextures();
}

void AudioModule::SuspendVideoTextures()
{
    if (const VideoTextureHooks* hooks = gVideoTextureHooks.Get())
        hooks->suspendVideoTextures();
}

void AudioModule::ResumeVideoTextures()
{
    if (const VideoTextureHooks* hooks = gVideoTextureHooks.Get())
        hooks->resumeVideoTextures();
}

Object* AudioModule::CreateMovieTextureFromWWW(WWW& download)
{
    const VideoTextureHooks* hooks = gVideoTextureHooks.Get();
    return hooks != nullptr ? hooks->createMovieTextureFromWWW(download) : nullptr;
}

Object* AudioModule::CreateAudioClipFromWWW(WWW& download, bool, bool stream, int audioType)
{
    AudioClip* clip = static_cast<AudioClip*>(ProduceObjectOfClass<AudioClip>(kMemBaseObject, kObjectCreationMainThread));
    Object::AllocateAndAssignInstanceID(clip);
    clip->EnableLegacyMode();
    clip->Reset();
    // A clip not streamed is decoded whole once the download is complete.
    if (!clip->InitStream(&download, nullptr, stream, false, audioType))
    {
        DestroySingleObject(clip);
        return nullptr;
    }
    return clip;
}

void AudioModule::GetProfilerStats(AudioStats& stats)
{
    // The manager's record includes the sound manager's words.
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->GetProfilerData(stats);
}

void AudioModule::CaptureFrame(std::vector<AudioProfilerInfo>& info, std::vector<char>& names)
{
    AudioProfiler::CaptureFrame(info, names);
}

bool AudioModule::IsFormatSupportedByPlatform(const char* format)
{
    return format != nullptr && AudioClip::IsFormatSupportedByPlatform(format);
}

audiokit::DSP* AudioModule::GetOrCreateDSPFromCustomFilter(AudioCustomFilter* filter)
{
    return filter != nullptr ? filter->GetOrCreateDSP() : nullptr;
}

AudioCustomFilter* AudioModule::CreateAudioCustomFilter(MonoBehaviour* behaviour)
{
    return NORVO_NEW(AudioCustomFilter, kMemAudio)(behaviour);
}

void AudioModule::DeleteAudioCustomFilter(AudioCustomFilter* filter)
{
    NORVO_DELETE(filter, kMemAudio);
}

audiokit::DSP* AudioModule::GetDSPFromAudioCustomFilter(AudioCustomFilter* filter)
{
    return filter != nullptr ? filter->GetDSP() : nullptr;
}

void AudioModule::SetBypassOnDSP(audiokit::DSP* dsp, bool bypass)
{
    if (dsp != nullptr)
        AUDIO_KIT_CHECK(dsp->setBypass(bypass));
}

void AudioModule::AudioManagerAwakeFromLoad(AwakeFromLoadMode mode)
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->AwakeFromLoad(mode);
}

namespace
{
    PluginsBeforeUnloadHook s_PreviousBeforeUnload = nullptr;

    // Releasing a wrapper releases its units through the plug-in's callbacks,
    // so it happens while the plug-ins are loaded; mixer graphs and the
    // sources' spatializers hold such units and go first. The next use lists
    // the effects and builds anew.
    void ReleasePluginEffectsBeforeUnload()
    {
        dynamic_array<Object*> holders(kMemTempAlloc);
        Object::FindObjectsOfType(AudioMixer::kClassID, holders, false);
        for (Object* mixer : holders)
            static_cast<AudioMixer*>(mixer)->CleanupMemory();
        holders.clear();
        Object::FindObjectsOfType(AudioSource::kClassID, holders, false);
        for (Object* source : holders)
            static_cast<AudioSource*>(source)->ReleaseSpatializer();
        ReleaseAudioEffectDefinitions();
        if (s_PreviousBeforeUnload != nullptr)
            s_PreviousBeforeUnload();
    }
}

void InitializeAudioModule()
{
    SetIAudio(NORVO_NEW(AudioModule, kMemAudio)());
    s_PreviousBeforeUnload = gPluginsBeforeUnloadHook.Install(&ReleasePluginEffectsBeforeUnload);
}

void CleanupAudioModule()
{
    gPluginsBeforeUnloadHook.Install(s_PreviousBeforeUnload);
    s_PreviousBeforeUnload = nullptr;
    IAudio* audio = GetIAudio();
    SetIAudio(nullptr);
    NORVO_DELETE(audio, kMemAudio);
}

AudioScriptingClasses* s_AudioScriptingClasses = nullptr;

namespace
{
    const char* const kAudioScriptAssembly = "NorvoEngine.dll";
    const char* const kAudioScriptNamespace = "NorvoEngine";
    bool s_AudioScriptingClassesRegistered = false;

    void CleanupAudioScriptingClasses()
    {
        NORVO_DELETE(s_AudioScriptingClasses, kMemScriptManager);
    }

    void InitializeAudioScriptingClasses()
    {
        CleanupAudioScriptingClasses();
        AudioScriptingClasses* classes = NORVO_NEW(AudioScriptingClasses, kMemScriptManager)();
        classes->invokePCMReaderCallback =
            RequireMethod(kAudioScriptAssembly, kAudioScriptNamespace, "AudioClip", "InvokePCMReaderCallback_Internal");
        classes->invokePCMSetPositionCallback =
            RequireMethod(kAudioScriptAssembly, kAudioScriptNamespace, "AudioClip", "InvokePCMSetPositionCallback_Internal");
        classes->invokeOnAudioConfigurationChanged =
            RequireMethod(kAudioScriptAssembly, kAudioScriptNamespace, "AudioSettings", "InvokeOnAudioConfigurationChanged");
        classes->webCamDevice = OptionalType(kAudioScriptAssembly, kAudioScriptNamespace, "WebCamDevice");
        s_AudioScriptingClasses = classes;
    }
}

const AudioScriptingClasses& GetAudioScriptingClasses()
{
    if (s_AudioScriptingClasses == nullptr)
        InitializeAudioScriptingClasses();
    if (!s_AudioScriptingClassesRegistered)
    {
        s_AudioScriptingClassesRegistered = true;
        SetupModuleScriptingClasses(&InitializeAudioScriptingClasses, &CleanupAudioScriptingClasses);
    }
    return *s_AudioScriptingClasses;
}

void ForgetAudioScriptingClassesForTests()
{
    if (s_AudioScriptingClassesRegistered)
        RemoveModuleScriptingClassesForTesting(&InitializeAudioScriptingClasses, &CleanupAudioScriptingClasses);
    s_AudioScriptingClassesRegistered = false;
    CleanupAudioScriptingClasses();
}
