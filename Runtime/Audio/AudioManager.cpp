#include "Runtime/Audio/AudioManager.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include <algorithm>

AudioMasterDSPInternal g_AudioMasterDSPInternal = {0, 0, 0, 0};
AudioManager* gAudioManager = nullptr;

namespace
{
    const int kAudioMaxSampleRate = 96000;
    const int kAudioMaxDSPBufferSize = 8192;
    const int kAudioMaxVirtualVoices = 4095;
    const int kAudioMaxRealVoices = 255;
    const int kAudioMaxSpeakerMode = 7;

    // Written so that NaN ends at the low bound.
    float ClampAudioSetting(float value, float low, float high)
    {
        return value >= low ? std::min(value, high) : low;
    }
}

AudioManager::AudioManager(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode),
      m_Volume(1.0f),
      m_RolloffScale(1.0f),
      m_DopplerFactor(1.0f),
      m_DefaultSpeakerMode(2),
      m_SampleRate(0),
      m_DSPBufferSize(0),
      m_VirtualVoiceCount(512),
      m_RealVoiceCount(32),
      m_DisableAudio(false)
{
    gAudioManager = this;
}

AudioManager::~AudioManager()
{
    if (gAudioManager == this)
        gAudioManager = nullptr;
}

Object* AudioManager::PRODUCE(MemLabelId label, ObjectCreationMode mode)
{
    return ProduceObjectOfClass<AudioManager>(label, mode);
}

void AudioManager::RegisterClass()
{
    if (Object::ClassIDToRTTI(GlobalGameManager::kClassID) == nullptr)
        GlobalGameManager::RegisterClass();
    Object::RegisterClass(kClassID, Super::kClassID, GetClassStringStatic(), int(sizeof(AudioManager)), &PRODUCE, false, false);
}

void RegisterClass_AudioManager()
{
    RegisterInitializeClassCallback(AudioManager::kClassID, &AudioManager::RegisterClass, nullptr, nullptr, nullptr);
}

AudioManager& GetAudioManager()
{
    return static_cast<AudioManager&>(GetManagerFromContext(ManagerContext::kAudioManager));
}

AudioManager* GetAudioManagerPtr()
{
    return static_cast<AudioManager*>(GetManagerPtrFromContext(ManagerContext::kAudioManager));
}

audiokit::System* GetAudioKitSystem()
{
    AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr ? manager->GetFMODSystem() : nullptr;
}

template<class TransferFunction>
void AudioManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Volume, "m_Volume");
    transfer.Transfer(m_RolloffScale, "Rolloff Scale");
    transfer.Transfer(m_DopplerFactor, "Doppler Factor");
    transfer.Transfer(m_DefaultSpeakerMode, "Default Speaker Mode");
    transfer.Transfer(m_SampleRate, "m_SampleRate");
    transfer.Transfer(m_DSPBufferSize, "m_DSPBufferSize");
    transfer.Transfer(m_VirtualVoiceCount, "m_VirtualVoiceCount");
    transfer.Transfer(m_RealVoiceCount, "m_RealVoiceCount");
    transfer.Transfer(m_SpatializerPlugin, "m_SpatializerPlugin");
    transfer.Align();
    transfer.Transfer(m_DisableAudio, "m_DisableAudio");
    transfer.Align();
}

IMPLEMENT_OBJECT_SERIALIZE(AudioManager)

void AudioManager::Reset()
{
    Super::Reset();
    m_Volume = 1.0f;
    m_RolloffScale = 1.0f;
    m_DopplerFactor = 1.0f;
    m_DefaultSpeakerMode = 2;
    m_SampleRate = 0;
    m_DSPBufferSize = 0;
    m_VirtualVoiceCount = 512;
    m_RealVoiceCount = 32;
    m_SpatializerPlugin.clear();
    m_DisableAudio = false;
}

void AudioManager::CheckConsistency()
{
    Super::CheckConsistency();
    m_Volume = ClampAudioSetting(m_Volume, 0.0f, 1.0f);
    m_RolloffScale = ClampAudioSetting(m_RolloffScale, 0.0f, 10.0f);
    m_DopplerFactor = ClampAudioSetting(m_DopplerFactor, 0.0f, 10.0f);
    m_DefaultSpeakerMode = std::clamp(m_DefaultSpeakerMode, 1, kAudioMaxSpeakerMode);
    m_SampleRate = std::clamp(m_SampleRate, 0, kAudioMaxSampleRate);
    m_DSPBufferSize = std::clamp(m_DSPBufferSize, 0, kAudioMaxDSPBufferSize);
    m_VirtualVoiceCount = std::clamp(m_VirtualVoiceCount, 1, kAudioMaxVirtualVoices);
    m_RealVoiceCount = std::clamp(m_RealVoiceCount, 1, kAudioMaxRealVoices);
}

void AudioManager::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
}

void AudioManager::MainThreadCleanup()
{
    Super::MainThreadCleanup();
    if (gAudioManager == this)
        gAudioManager = nullptr;
}

void AudioManager::Update()
{
}

void AudioManager::FixedUpdate()
{
}

void AudioManager::UpdateSoundManager()
{
}

void AudioManager::SetListenerPause(bool paused)
{
    m_ListenerPaused = paused;
}

void AudioManager::SetApplicationPause(bool paused)
{
    m_ApplicationPaused = paused;
}
