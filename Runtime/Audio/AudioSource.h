#pragma once
// The component that plays clips on a game object: one main channel, any
// number of one-shots, two private channel groups (dry, then wet with the
// filter chain) routed into the manager's groups or a mixer group, and the
// settings that shape the sound. Main thread only.
#include "Platform/AudioKit/AudioKitTypes.h"
#include "Runtime/Audio/AudioBehaviour.h"
#include "Runtime/Audio/sound/SoundChannel.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/LinkedList.h"
#include <cstdint>
#include <vector>

class AudioClip;
struct NorvoAudioSpatializerData;

// The output mixer group is stored under its class name but never resolved
// as a pointer: playback finds the group by instance ID through the mixer
// routing (AudioMixerRouting.h), so sources need nothing of the mixer here.
struct AudioMixerGroupReferenceName
{
    static constexpr const char* GetClassStringStatic() { return "AudioMixerGroup"; }
};

class MoviePlayback;

class AudioSource : public AudioBehaviour
{
    DECLARE_OBJECT_CLASS(AudioSource, AudioBehaviour, 82)
    DECLARE_OBJECT_SERIALIZE()
public:
    typedef AnimationCurveTpl<float> Curve;

    enum RolloffMode
    {
        kRolloffLogarithmic = 0,
        kRolloffLinear = 1,
        kRolloffCustom = 2
    };
    enum VelocityUpdateMode
    {
        kVelocityUpdateAuto = 0,
        kVelocityUpdateFixed = 1,
        kVelocityUpdateDynamic = 2
    };
    enum CustomCurveType
    {
        kCustomRolloff = 0,
        kCustomSpatialBlend = 1,
        kCustomReverbZoneMix = 2,
        kCustomSpread = 3
    };

    AudioSource(MemLabelId label, ObjectCreationMode mode);
    ~AudioSource() override;

    static void InitializeClass();

    void MainThreadCleanup() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void Update() override;
    void FixedUpdate() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // Pushes every setting to the channels.
    void AssignProps();

    // Properties: setters clamp, store and reach the live channels.
    float GetVolume() const { return m_Volume; }
    void SetVolume(float volume);
    float GetPitch() const { return m_Pitch; }
    void SetPitch(float pitch);
    int GetPriority() const { return m_Priority; }
    void SetPriority(int priority);
    float GetMinDistance() const { return m_MinDistance; }
    void SetMinDistance(float distance);
    float GetMaxDistance() const { return m_MaxDistance; }
    void SetMaxDistance(float distance);
    float GetStereoPan() const { return m_StereoPan; }
    void SetStereoPan(float pan);
    float GetDopplerLevel() const { return m_DopplerLevel; }
    void SetDopplerLevel(float level);
    bool GetLoop() const { return m_Loop; }
    void SetLoop(bool loop);
    bool GetMute() const { return m_Mute; }
    void SetMute(bool mute);
    bool GetSpatialize() const { return m_Spatialize; }
    void SetSpatialize(bool spatialize);
    int GetRolloffMode() const { return m_RolloffMode; }
    void SetRolloffMode(int mode) { m_RolloffMode = mode; }
    float GetSpatialBlendMix() const;
    void SetSpatialBlendMix(float blend);
    float GetReverbZoneMix() const;
    void SetReverbZoneMix(float mix);
    float GetSpread() const;
    void SetSpread(float degrees);
    bool GetPlayOnAwake() const { return m_PlayOnAwake; }
    void SetPlayOnAwake(bool play) { m_PlayOnAwake = play; }
    bool GetIgnoreListenerPause() const { return m_IgnoreListenerPause; }
    void SetIgnoreListenerPause(bool ignore);
    bool GetIgnoreListenerVolume() const { return m_IgnoreListenerVolume; }
    void SetIgnoreListenerVolume(bool ignore);
    bool GetBypassEffects() const { return m_BypassEffects; }
    void SetBypassEffects(bool bypass);
    bool GetBypassListenerEffects() const { return m_BypassListenerEffects; }
    void SetBypassListenerEffects(bool bypass);
    bool GetBypassReverbZones() const { return m_BypassReverbZones; }
    void SetBypassReverbZones(bool bypass);
    int GetVelocityUpdateMode() const { return m_VelocityUpdateMode; }
    void SetVelocityUpdateMode(int mode) { m_VelocityUpdateMode = mode; }

    PPtr<AudioClip> GetAudioClipReference() const { return m_AudioClip; }
    // Null when no clip is set or the reference does not resolve.
    AudioClip* GetAudioClip() const;
    void SetAudioClip(AudioClip* clip);
    int GetOutputAudioMixerGroupInstanceID() const { return m_OutputAudioMixerGroup.GetInstanceID(); }
    void SetOutputAudioMixerGroupInstanceID(int instanceID);

    // Curves over normalised distance; the copies belong to the caller.
    const Curve& GetCustomCurve(CustomCurveType type) const;
    Curve* GetCustomCurveCopy(CustomCurveType type) const;
    void SetCustomCurve(CustomCurveType type, const Curve& curve);

    float GetSecPosition() const;
    void SetSecPosition(float seconds);
    std::uint32_t GetSamplePosition() const;
    void SetSamplePosition(std::uint32_t samples);

    bool SetSpatializerFloat(int index, float value);
    // Lets go of the spatializer plug-in's unit, as before the plug-ins
    // unload; the next CreateFMODGroups makes it again.
    void ReleaseSpatializer();
    bool GetSpatializerFloat(int index, float* value);

    // Transport. time 0: at the next audio update; negative: that many
    // seconds later; positive: that DSP time.
    void Play(double time = 0.0);
    void Stop(bool stopOneShots);
    void Pause();
    void UnPause();
    void UpdatePauseState();
    bool IsPlaying() const;
    bool IsPlayingScripting() const { return IsPlaying(); }
    bool IsPaused() const { return m_IsPaused; }

    void CreateFMODGroups();
    void ConfigureFMODGroups();
    // Releases the groups and the filters' units of the game object.
    void Cleanup();

    // One-shots, scheduled start and end, the filter chain and the taps.
    void PlayOneShot(AudioClip& clip, float volumeScale);
    void UnbindFromChannelInstance(SoundChannelInstance* channel);
    void SetScheduledStartTime(double time);
    void SetScheduledEndTime(double time);
    void CorrectScheduledTimeAfterUnpause(std::uint64_t delta);
    bool GetFilterComponents(std::vector<audiokit::DSP*>& dsps, bool create) const;
    void ApplyFilters();
    void GetOutputData(float* samples, int numSamples, int channelOffset);
    void GetSpectrumData(float* samples, int numSamples, int channelOffset, audiokit::DSPFFTWindow window);
    int GetOneShotCount() const { return int(m_OneShots.size_slow()); }

    // 3D: per-channel parameters from the scene.
    void UpdateParameters();
    float EvaluateAttenuationCurve(float distance) const;
    float CalculateDistanceAttenuation() const;
    static float RolloffCallback(audiokit::Channel* channel, float distance);
    void ForceRolloffCurveEvaluation();
    // The kit's Room level (millibels) for a reverb zone mix.
    static int ReverbZoneMixToRoom(float mix);

    // The scheduled start time handed to the manager.
    double GetScheduledTime() const { return m_ScheduledTime; }
    void SetScheduledTimeInternal(double time) { m_ScheduledTime = time; }
    void MarkScheduledStartDelay() { m_HasScheduledStartDelay = true; }
    bool HasScheduledStartDelay() const { return m_HasScheduledStartDelay; }
    bool HasScheduledEndDelay() const { return m_HasScheduledEndDelay; }
    const SoundChannel& GetMainChannel() const { return m_Channel; }
    audiokit::ChannelGroup* GetDryGroup() const { return m_DryGroup; }
    audiokit::ChannelGroup* GetWetGroup() const { return m_WetGroup; }
    audiokit::DSP* GetPlayingDSP() const { return m_PlayingDSP; }
    std::uint32_t GetStoredSamplePosition() const { return m_SamplePosition; }

    static int GetGlobalActiveCount();

    ListNode<AudioSource> m_Node;
    ListNode<AudioSource> m_EnabledNode;
    ListNode<AudioSource> m_ScheduledNode;

private:
    struct OneShot
    {
        explicit OneShot(const SoundChannel& c) : node(this), channel(c) {}
        ListNode<OneShot> node;
        SoundChannel channel;
    };

    void SetupDefaultCurves();
    // One-shots in start order, then the main channel; only live ones.
    template<class Apply>
    void ForEachLiveChannel(Apply&& apply)
    {
        for (List<ListNode<OneShot> >::iterator it = m_OneShots.begin(); it != m_OneShots.end();)
        {
            OneShot& shot = **it++;
            if (SoundChannelInstance* instance = shot.channel.GetInstance())
                apply(*instance, true);
        }
        if (SoundChannelInstance* instance = m_Channel.GetInstance())
            apply(*instance, false);
    }
    void ReleaseMainChannel();
    void PlayFilterWithoutClip();
    void PlayMovieClip(AudioClip& clip, MoviePlayback& movie);
    void ResumeOutputMixer() const;
    void UpdateParameters(const SoundChannel& channel, const Vector3f& position, const Vector3f& velocity);
    // The cutoff of a low-pass filter on the game object, from its curve at `distance`.
    void UpdateLowPassCutoff(float distance);
    void Update3DPanParameters(SoundChannelInstance& channel, float distance);
    void UpdateReverbZoneMix(SoundChannelInstance& channel, float distance);
    // The listener's and the source's matrices into the plug-in's block.
    void UpdateSpatializer();
    float EvaluateCurve(const Curve& curve, float distance) const;
    float DistanceToListener(const Vector3f& position) const;
    Vector3f GetWorldPosition() const;
    // The frame's update (or fixed step's, by the velocity mode): the
    // movement since the last one, whether or not anything sounds.
    void MeasureMovement();
    // What every channel is handed: a body's own velocity, else the
    // movement the last update measured.
    Vector3f CurrentVelocity() const;
    // A source enabled or activated starts still where it is.
    void StartStill();
    void SetScheduledDelay(double time, audiokit::DelayType type);
    void CreateOpenALRolloff(float rolloffFactor, float minVolume, float maxVolume);

    Curve m_PanLevelCustomCurve;
    Curve m_ReverbZoneMixCustomCurve;
    Curve m_SpreadCustomCurve;
    Curve m_RolloffCustomCurve;
    int m_Priority;
    float m_DopplerLevel;
    float m_MinDistance;
    float m_MaxDistance;
    float m_StereoPan;
    float m_Pitch;
    float m_Volume;
    int m_RolloffMode;
    bool m_Loop;
    bool m_Mute;
    bool m_Spatialize;
    bool m_BypassEffects;
    bool m_BypassListenerEffects;
    bool m_BypassReverbZones;
    bool m_IgnoreListenerPause;
    bool m_IgnoreListenerVolume;
    bool m_PlayOnAwake;
    List<ListNode<OneShot> > m_OneShots;
    PPtr<AudioClip> m_AudioClip;
    PPtr<AudioMixerGroupReferenceName> m_OutputAudioMixerGroup;
    SoundChannel m_Channel;
    double m_ScheduledTime;
    audiokit::ChannelGroup* m_DryGroup;
    audiokit::ChannelGroup* m_WetGroup;
    bool m_HasScheduledStartDelay;
    bool m_HasScheduledEndDelay;
    int m_VelocityUpdateMode;
    Vector3f m_LastUpdatePosition;
    Vector3f m_Velocity;
    std::uint64_t m_PauseDSPClock;
    std::uint32_t m_SamplePosition;
    bool m_IsPaused;
    audiokit::DSP* m_PlayingDSP;
    audiokit::DSP* m_SpatializerDSP;
    // The plug-in's parameter block, owned by its unit; read by the plug-in
    // on the mixer thread, written here as single aligned floats.
    NorvoAudioSpatializerData* m_SpatializerData;
    // The values scripts set that the spatializer unit took, for the unit
    // made again (a kit restart, spatializing turned off and on). One per
    // parameter the unit has.
    struct SpatializerFloat
    {
        int index;
        float value;
    };
    std::vector<SpatializerFloat> m_SpatializerFloats;
    bool m_ConvertedFromOldVersion;
};

// Seconds times a rate as a kit clock: non-finite or negative products give
// 0 and products beyond the 64-bit clock saturate.
std::uint64_t AudioSecondsToClock(double seconds, double rate);

void RegisterClass_AudioSource();
