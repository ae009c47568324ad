#pragma once
// The global settings object of sound (manager-context slot 3). It keeps the
// project's audio settings and owns the audio kit: the system object, the
// fixed channel-group tree every sound plays under, the pass-through master
// unit that counts mixed samples, and the sound manager. While the kit does
// not run (audio disabled, or not started yet) every operation that needs it
// does nothing. Main thread only, except the master unit's callback.
#include "Platform/AudioKit/AudioKitTypes.h"
#include "Runtime/Audio/sound/SoundHandle.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Utilities/LinkedList.h"
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class SoundManager;
class AudioClip;
class AudioSource;
class AudioListener;
class AudioReverbZone;
class AudioMixer;
class AudioScriptBufferManager;
class WWW;
struct AudioStats;
namespace Norvo
{
    class GameObject;
}

// Shared with the master unit and, through their state, every native effect.
struct AudioMasterDSPInternal
{
    // Samples the master unit processed, seeded with the kit's clock at start;
    // written by the mixer thread only.
    uint64_t currentTick;
    // Bit 0 set by every audio update, bit 1 while the player is paused.
    uint32_t flags;
    int sampleRate;
    int dspBufferSize;
};
extern AudioMasterDSPInternal g_AudioMasterDSPInternal;

// The kit's mixer thread: counts the block into currentTick and passes it on.
audiokit::Result AudioMasterDSPProcessCallback(audiokit::DSPState* state, float* in, float* out, unsigned int length,
                                               int inChannels, int outChannels);

class AudioEffectInternalDefinition;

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
    // Starts the kit unless audio is disabled, and applies the settings.
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    // Closes and releases the kit.
    void MainThreadCleanup() override;

    // Kit start-up; false when the kit does not run afterwards.
    bool InitFMOD();
    bool InitNormal();
    void FixMasterGroupRouting();
    // Releases what lives in the kit and closes it; the system object stays.
    void CloseFMOD();
    // Closes the kit and releases its system object.
    void CloseAndReleaseFMOD();
    // Closes and starts the kit again with the project's values.
    void ShutdownReinitializeAndReload();
    // Sends the configuration-changed script event when one is pending;
    // refuses a third nested level.
    void HandlePendingAudioConfigurationCallback();

    // True for success; otherwise records the kit's text and the result and
    // logs message followed by that text.
    bool ValidateFMODResult(int result, const char* message);
    // Logs "<message>. result=<code> (<text>)"; stores nothing.
    static void ReportError(const char* message, int result);

    // Per frame and per fixed step, through the module.
    void Update();
    void FixedUpdate();
    // The sound manager's per-frame step, when one exists.
    void UpdateSoundManager();

    // Registries of the active components, walked in the order they were
    // added; adding again moves an entry to the end.
    void AddAudioSource(AudioSource* source);
    // Every enabled source, sounding or not, measures its movement at each
    // update: a sound it starts takes the last frame's movement.
    void AddEnabledAudioSource(AudioSource* source);
    // Out of both the active and the scheduled list.
    void RemoveAudioSource(AudioSource* source);
    // time > 0: that DSP time; < 0: that many seconds after the next update
    // reads the clock; 0: at once.
    void ScheduleSource(AudioSource* source, double time);
    void UnScheduleSource(AudioSource* source);
    bool IsScheduled(const AudioSource* source) const;
    void AddAudioListener(AudioListener* listener);
    void RemoveAudioListener(AudioListener* listener);
    void AddAudioMixer(AudioMixer* mixer);
    void RemoveAudioMixer(AudioMixer* mixer);
    // Cleans up every registered mixer whose output group belongs to `mixer`.
    void CleanupDependentMixers(AudioMixer* mixer);
    int GetAudioMixerCount() const { return int(m_Mixers.size_slow()); }
    // Appended at the end, taken out first when listed already.
    void AddAudioReverbZone(AudioReverbZone* zone);
    void RemoveAudioReverbZone(AudioReverbZone* zone);
    int GetAudioReverbZoneCount() const { return int(m_ReverbZones.size_slow()); }
    // The listener added last; null without one.
    AudioListener* GetAudioListener() const;
    // Every registered source routes again, then every registered mixer.
    void OnMixerChanged();
    // Fixed steps (1) under a rigid body, else every frame (2).
    static int GetAutomaticUpdateMode(Norvo::GameObject* gameObject);
    // Gives the scheduled sources their start delays and moves them to the
    // active list.
    void ProcessScheduledSources();
    // Clock ticks spent in pauses that ended.
    uint64_t GetPausedTicks() const { return m_PausedTicks; }
    // The kit's output rate; 0 without a kit.
    int GetOutputSampleRate() const;
    // Kit listener 0, while the kit runs.
    void UpdateListener(const audiokit::Vector& position, const audiokit::Vector& velocity, const audiokit::Vector& up,
                        const audiokit::Vector& forward);
    // Made on first use; null while audio is disabled.
    AudioScriptBufferManager* GetScriptBufferManager();
    bool HasScriptBufferManager() const { return m_ScriptBufferManager != nullptr; }
    void SetListenerPause(bool paused);
    void SetApplicationPause(bool paused);
    bool GetListenerPause() const { return m_ListenerPaused; }
    bool GetApplicationPause() const { return m_ApplicationPaused; }
    bool ShouldSourcePause(bool ignoreListenerPause) const
    {
        return m_ApplicationPaused || (m_ListenerPaused && !ignoreListenerPause);
    }

    // Only while the kit runs; the volume of both volume groups.
    void SetVolume(float volume);
    float GetVolume() const { return m_ListenerVolume; }
    // Seconds of the kit's clock without the pauses; 0 without a kit.
    double GetDSPTime() const;
    // The kit clock at which the DSP time reaches `seconds` (saturated; a
    // time already past gives a clock already past).
    uint64_t ClockOfDSPTime(double seconds) const;
    // The kit's raw clock; 0 without a kit.
    uint64_t GetRealDSPTime() const;
    // Speakers of the active mode while the kit runs, else 2.
    int GetSpeakerCount() const;

    // Microphone recording: devices named uniquely ("Mic", "Mic 1", ...).
    std::vector<std::string> GetRecordDevices();
    // 0 for a name not in the device map (the empty name included).
    int GetMicrophoneDeviceIDFromName(const std::string& name);
    void GetDeviceCaps(int index, int* minFrequency, int* maxFrequency);
    // The sound a recording of that length fills; null on failure.
    SoundHandle::Instance* CreateRecordSound(int index, int lengthSeconds, int frequency, AudioClip* clip);
    // The new clip's instance ID, or 0.
    int StartRecord(int index, bool loop, int lengthSeconds, int frequency);
    bool EndRecord(int index);
    bool IsRecording(int index);
    unsigned GetRecordPosition(int index);

    // Kit sounds of clips that play a download (read through the clip's
    // file callbacks) or a movie's PCM queue; null on failure, with the
    // kit's error kept as the last one.
    SoundHandle::Instance* CreateFMODSoundFromWWW(WWW* download, int soundType, int format, int frequency, int channels,
                                                  bool stream, bool compressed, AudioClip* clip);
    SoundHandle::Instance* CreateFMODSoundFromMovie(AudioClip* clip);

    // The frame's counts, CPU and memory figures; nothing without a kit.
    void GetProfilerData(AudioStats& stats);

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
    // As the project's audio settings store it; the next spatialized source
    // plays through it.
    void SetSpatializerPlugin(const std::string& name) { m_SpatializerPlugin = name; }
    // The loaded spatializer effect the setting names exactly; null for an
    // empty setting or when no loaded plug-in lists it.
    AudioEffectInternalDefinition* GetCurrentSpatializerDefinition() const;
    const Configuration& GetActiveConfiguration() const { return m_ActiveConfiguration; }
    // What runs: the active mode and voice counts, the kit's own rate and
    // buffer length; all zero while the kit does not run.
    Configuration GetConfiguration() const;
    // While the kit runs, takes the values as the project's and restarts the
    // kit with them; false (nothing taken) without a kit, and false when the
    // kit does not run afterwards.
    bool SetConfiguration(const Configuration& configuration);
    unsigned GetDriverCaps() const { return m_DriverCaps; }
    int GetDriverSpeakerMode() const { return m_DriverSpeakerMode; }

    const std::string& GetLastErrorString() const { return m_LastErrorString; }
    int GetLastFMODErrorResult() const { return m_LastFMODErrorResult; }
    void SetLastFMODError(int result);

    // Set by the kit's device-change callback.
    bool IsConfigurationChangePending() const { return m_ConfigurationChangePending; }
    bool WasDeviceChanged() const { return m_DeviceWasChanged; }
    bool IsResetRequested() const { return m_ResetRequested; }

    // How tests start the kit: an output chosen for them instead of the
    // device, with the driver data the output takes (the WAV writer's file),
    // and optionally as if the machine had no output device.
    struct OutputOverride
    {
        audiokit::OutputType output = audiokit::kOutputAutodetect;
        std::string driverData;
        bool noOutputDevices = false;
    };
    // Null puts the device's output back.
    static void SetOutputOverrideForTests(const OutputOverride* override);

private:
    SoundHandle::Instance* LoadStreamSound(const char* name, std::uint32_t mode, audiokit::CreateSoundExInfo& info,
                                           AudioClip* clip);
    static audiokit::Result SystemCallback(audiokit::System* system, audiokit::SystemCallbackType type, void* data1,
                                           void* data2);
    void ReleaseChannelGroups();
    // After a restart: a kit that came back at another rate than `rateBefore`
    // counts the DSP time on from `dspTimeBefore` at `clockBefore`.
    void KeepDSPTimeAcrossRateChange(int rateBefore, uint64_t clockBefore, double dspTimeBefore);
    void UpdatePauseCount();
    void UpdateSourcesPauseState();
    bool ProjectDiffersFromActiveConfiguration() const;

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
    uint64_t m_PauseStartTicks = 0;
    uint64_t m_PausedTicks = 0;
    // The kit keeps its clock across a restart, but a new output rate makes
    // its ticks longer or shorter: the DSP time counts on from the clock of
    // the last rate change, at the rate since then.
    uint64_t m_RateChangeTicks = 0;
    double m_RateChangeDSPTime = 0.0;

    std::map<std::string, int> m_MicrophoneDeviceIDs;

    List<ListNode<AudioSource> > m_Sources;
    List<ListNode<AudioSource>> m_EnabledSources;
    List<ListNode<AudioSource> > m_ScheduledSources;
    List<ListNode<AudioListener> > m_Listeners;
    List<ListNode<AudioReverbZone> > m_ReverbZones;
    List<ListNode<AudioMixer> > m_Mixers;
    AudioScriptBufferManager* m_ScriptBufferManager = nullptr;

    bool m_ConfigurationChangePending = false;
    bool m_DeviceWasChanged = false;
    bool m_ResetRequested = false;
    int m_ConfigurationCallbackDepth = 0;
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
