#pragma once
// The global settings object of sound (manager-context slot 3). It keeps the
// project's audio settings and owns the audio kit: the system object, the
// fixed channel-group tree every sound plays under, the pass-through master
// unit that counts mixed samples, and the sound manager. While the kit does
// not run (audio disabled, or not started yet) every operation that needs it
// does nothing. Main thread only, except the master unit's callback.
#include "Runtime/BaseClasses/GameManager.h"
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace audiokit
{
    class System;
    class ChannelGroup;
    class DSP;
}
class SoundManager;

// Shared with the master unit and, through their state, every native effect.
struct AudioMasterDSPInternal
{
    // Samples the master unit processed, seeded with the kit's clock at start.
    uint64_t currentTick;
    // Bit 0 set by every audio update, bit 1 while the player is paused.
    uint32_t flags;
    int sampleRate;
    int dspBufferSize;
};
extern AudioMasterDSPInternal g_AudioMasterDSPInternal;

class AudioManager : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(AudioManager, GlobalGameManager, 11)
    DECLARE_OBJECT_SERIALIZE()
public:
    // What the kit was last started with.
    struct Configuration
    {
        int speakerMode = 2;
        int sampleRate = 0;
        int dspBufferSize = 0;
        int virtualVoiceCount = 512;
        int realVoiceCount = 32;
    };

    AudioManager(MemLabelId label, ObjectCreationMode mode);
    ~AudioManager() override;
    static Object* PRODUCE(MemLabelId label, ObjectCreationMode mode);

    void Reset() override;
    void CheckConsistency() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void MainThreadCleanup() override;

    // Per frame and per fixed step, through the module.
    void Update();
    void FixedUpdate();
    // The sound manager's per-frame step, when one exists.
    void UpdateSoundManager();
    void SetListenerPause(bool paused);
    void SetApplicationPause(bool paused);
    bool GetListenerPause() const { return m_ListenerPaused; }
    bool GetApplicationPause() const { return m_ApplicationPaused; }

    bool IsAudioDisabled() const { return m_DisableAudio; }
    void SetDisableAudio(bool disable) { m_DisableAudio = disable; }

    // Null while the kit does not run.
    audiokit::System* GetFMODSystem() const { return m_FMODSystem; }
    SoundManager* GetSoundManager() const { return m_SoundManager; }
    audiokit::ChannelGroup* GetChannelGroup_FMODMaster() const { return m_ChannelGroup_FMODMaster; }
    audiokit::ChannelGroup* GetChannelGroup_FX_IgnoreVolume() const { return m_ChannelGroup_FX_IgnoreVolume; }
    audiokit::ChannelGroup* GetChannelGroup_FX_UseVolume() const { return m_ChannelGroup_FX_UseVolume; }
    audiokit::ChannelGroup* GetChannelGroup_NoFX_IgnoreVolume() const { return m_ChannelGroup_NoFX_IgnoreVolume; }
    audiokit::ChannelGroup* GetChannelGroup_NoFX_UseVolume() const { return m_ChannelGroup_NoFX_UseVolume; }
    audiokit::DSP* GetMasterDSP() const { return m_MasterDSP; }

    // Project settings.
    float GetProjectVolume() const { return m_Volume; }
    float GetRolloffScale() const { return m_RolloffScale; }
    float GetDopplerFactor() const { return m_DopplerFactor; }
    int GetDefaultSpeakerMode() const { return m_DefaultSpeakerMode; }
    int GetSampleRate() const { return m_SampleRate; }
    int GetDSPBufferSize() const { return m_DSPBufferSize; }
    int GetVirtualVoiceCount() const { return m_VirtualVoiceCount; }
    int GetRealVoiceCount() const { return m_RealVoiceCount; }
    const std::string& GetSpatializerPlugin() const { return m_SpatializerPlugin; }
    const Configuration& GetActiveConfiguration() const { return m_ActiveConfiguration; }

    const std::string& GetLastErrorString() const { return m_LastErrorString; }
    int GetLastFMODErrorResult() const { return m_LastFMODErrorResult; }

private:
    float m_Volume;
    float m_RolloffScale;
    float m_DopplerFactor;
    int m_DefaultSpeakerMode;
    int m_SampleRate;
    int m_DSPBufferSize;
    int m_VirtualVoiceCount;
    int m_RealVoiceCount;
    std::string m_SpatializerPlugin;
    bool m_DisableAudio;

    audiokit::System* m_FMODSystem = nullptr;
    audiokit::ChannelGroup* m_ChannelGroup_FMODMaster = nullptr;
    audiokit::ChannelGroup* m_ChannelGroup_FX_IgnoreVolume = nullptr;
    audiokit::ChannelGroup* m_ChannelGroup_FX_UseVolume = nullptr;
    audiokit::ChannelGroup* m_ChannelGroup_NoFX_IgnoreVolume = nullptr;
    audiokit::ChannelGroup* m_ChannelGroup_NoFX_UseVolume = nullptr;
    audiokit::DSP* m_MasterDSP = nullptr;
    SoundManager* m_SoundManager = nullptr;

    unsigned m_DriverCaps = 0;
    int m_DriverSpeakerMode = 2;
    Configuration m_ActiveConfiguration;
    std::string m_LastErrorString;
    int m_LastFMODErrorResult = 0;
    float m_ListenerVolume = 1.0f;
    bool m_ListenerPaused = false;
    bool m_ApplicationPaused = false;
};

// Set by the constructor, cleared by MainThreadCleanup.
extern AudioManager* gAudioManager;

// The manager in slot 3; it must exist.
AudioManager& GetAudioManager();
// Null when no audio manager exists.
AudioManager* GetAudioManagerPtr();
// Null while no audio manager exists or its kit does not run.
audiokit::System* GetAudioKitSystem();

void RegisterClass_AudioManager();
