/*
 * Keeps the settings of a sound-playing component, reads and writes them, and passes them to
 * whatever channels are sounding. CheckConsistency repairs the stored fields without touching a
 * channel; AssignProps then runs them through the setters, which store a value and hand it to the
 * live one-shots and the main channel. Distance curves are read over distance divided by the
 * maximum, and a curve with a single key stands for a constant. AddToManager and RemoveFromManager
 * bracket the time a source is enabled, and MainThreadCleanup cuts its ties to lists and channels
 * before destruction.
 */
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/PluginInterface/NorvoAudioEffect.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioKitCheck.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Threads/AtomicOps.h"
#include "Runtime/Utilities/LogAssert.h"
#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
    // Counts enabled sources, not sounding ones: AddToManager raises it and RemoveFromManager
    // lowers it, so the two must stay paired.
    volatile int s_AudioSourceGlobalActiveCount = 0;

    // NaN ends at the low bound.
    float ClampSourceValue(float value, float low, float high)
    {
        // The test is written as value >= low because any comparison with NaN is false; testing
        // value < low instead would let NaN through. Positive infinity ends at high.
        return value >= low ? std::min(value, high) : low;
    }

    // A constant is stored as one key at time 0, which is where getters such as GetSpread look for
    // it.
    void MakeSingleKeyCurve(AudioSource::Curve& curve, float value)
    {
        // Assign takes a half-open range, so the address one past this local key marks the end.
        const AudioSource::Curve::Keyframe key(0.0f, value);
        curve.Assign(&key, &key + 1);
    }

    // An empty curve gets its one default key; a curve of one key is clamped.
    void CheckSourceCurve(AudioSource::Curve& curve, float emptyValue, float high)
    {
        // Curves of two or more keys pass through unchanged, whatever their values.
        if (curve.GetKeyCount() == 0)
            MakeSingleKeyCurve(curve, emptyValue);
        else if (curve.GetKeyCount() == 1)
        {
            // The key is edited in place, so the cache has to be dropped afterwards or evaluation
            // could go on using the old value.
            curve.GetKey(0).value = ClampSourceValue(curve.GetKey(0).value, 0.0f, high);
            curve.InvalidateCache();
        }
    }

    // Exact comparison with no tolerance: a tiny change counts as a change, and a curve holding a
    // NaN is unequal even to itself.
    bool SourceCurvesEqual(const AudioSource::Curve& a, const AudioSource::Curve& b)
    {
        if (a.GetKeyCount() != b.GetKeyCount() || a.GetInternalPreInfinity() != b.GetInternalPreInfinity() ||
            a.GetInternalPostInfinity() != b.GetInternalPostInfinity() || a.GetRotationOrder() != b.GetRotationOrder())
            return false;
        // The counts were compared above, so one index is valid for both curves.
        for (int i = 0; i < a.GetKeyCount(); ++i)
        {
            const AudioSource::Curve::Keyframe& x = a.GetKey(i);
            const AudioSource::Curve::Keyframe& y = b.GetKey(i);
            if (x.time != y.time || x.value != y.value || x.inSlope != y.inSlope || x.outSlope != y.outSlope)
                return false;
        }
        return true;
    }

    // The receiver arrives as a void pointer and must be cast back to Object first; the
    // dynamic_cast then passes over receivers that are not audio sources. A component added to the
    // game object may be a filter, hence the rebuilt chain.
    void OnAudioSourceDidAddComponent(void* receiver, int, MessageData&)
    {
        if (AudioSource* source = dynamic_cast<AudioSource*>(static_cast<Object*>(receiver)))
            source->ApplyFilters();
    }

    // The stored fields of the first layout.
    struct AudioSourceLegacyValues
    {
        // With these defaults CreateOpenALRolloff gives volume / t, held between 0 and 1.
        float minVolume = 0.0f;
        float maxVolume = 1.0f;
        float rolloffFactor = 1.0f;
    };
}

// Fractions of a tick are cut off: 0.5 seconds at a rate of 48000 gives 24000.
std::uint64_t AudioSecondsToClock(double seconds, double rate)
{
    const double product = seconds * rate;
    // The negated test catches NaN together with zero and negative products. Positive infinity
    // also gives 0 here and does not reach the saturation below.
    if (!(product > 0.0) || !std::isfinite(product))
        return 0;
    // As a double this literal rounds up to 2^64, the first value that does not fit. The
    // comparison must therefore include equality, since converting an out-of-range double to an
    // integer is undefined.
    if (product >= 18446744073709551615.0)
        return ~std::uint64_t(0);
    return std::uint64_t(product);
}

// The list nodes are given this source so that a list entry leads back to it. The rolloff curve is
// left empty until CheckConsistency gives it its two default keys.
AudioSource::AudioSource(MemLabelId label, ObjectCreationMode mode)
    : AudioBehaviour(label, mode), m_Node(this), m_EnabledNode(this), m_ScheduledNode(this), m_Priority(128),
      m_DopplerLevel(1.0f), m_MinDistance(1.0f), m_MaxDistance(500.0f), m_StereoPan(0.0f), m_Pitch(1.0f),
      m_Volume(1.0f), m_RolloffMode(kRolloffLogarithmic), m_Loop(false), m_Mute(false), m_Spatialize(false),
      m_BypassEffects(false), m_BypassListenerEffects(false), m_BypassReverbZones(false), m_IgnoreListenerPause(false),
      m_IgnoreListenerVolume(false), m_PlayOnAwake(true), m_ScheduledTime(0.0), m_DryGroup(nullptr),
      m_WetGroup(nullptr), m_HasScheduledStartDelay(false), m_HasScheduledEndDelay(false),
      m_VelocityUpdateMode(kVelocityUpdateAuto), m_LastUpdatePosition(0.0f, 0.0f, 0.0f), m_Velocity(0.0f, 0.0f, 0.0f),
      m_PauseDSPClock(0), m_SamplePosition(0), m_IsPaused(true), m_PlayingDSP(nullptr), m_SpatializerDSP(nullptr),
      m_SpatializerData(nullptr), m_ConvertedFromOldVersion(false)
{
    // A new source is fully 3D. This differs from an emptied blend curve, which CheckConsistency
    // fills with 0, meaning 2D.
    MakeSingleKeyCurve(m_PanLevelCustomCurve, 1.0f);
    MakeSingleKeyCurve(m_ReverbZoneMixCustomCurve, 1.0f);
    MakeSingleKeyCurve(m_SpreadCustomCurve, 0.0f);
}

AudioSource::~AudioSource()
{
    // Let go in MainThreadCleanup already; a source destroyed without it
    // still leaves no list pointing at it.
    m_Node.RemoveFromList();
    m_EnabledNode.RemoveFromList();
    m_ScheduledNode.RemoveFromList();
}

void AudioSource::RegisterClass()
{
    RegisterObjectClass<AudioSource>(kClassConcrete);
}

void AudioSource::InitializeClass()
{
    // The last argument names the class of the message's payload, the added component.
    Norvo::GameObject::RegisterMessageHandler(kClassID, kDidAddComponent, &OnAudioSourceDidAddComponent,
                                              Norvo::Component::kClassID);
}

void RegisterClass_AudioSource()
{
    RegisterInitializeClassCallback(AudioSource::kClassID, &AudioSource::RegisterClass, &AudioSource::InitializeClass,
                                    nullptr, nullptr);
}

int AudioSource::GetGlobalActiveCount()
{
    return __atomic_load_n(&s_AudioSourceGlobalActiveCount, __ATOMIC_ACQUIRE);
}

// One template serves both reading and writing, so the sequence of calls, their name strings and
// the Align calls after runs of bools together define the stored layout.
template<class TransferFunction>
void AudioSource::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(4);
    // Remembered for CheckConsistency, which can look at the clip; here only the reference to it
    // has been read.
    if (transfer.IsReading() && !transfer.IsCurrentVersion())
        m_ConvertedFromOldVersion = true;
    // The first layout has no distances and no curves. The rolloff is rebuilt from three numbers
    // that have no field of their own any more.
    if (transfer.IsOldVersion(1))
    {
        AudioSourceLegacyValues legacy;
        transfer.Transfer(m_AudioClip, "m_audioClip");
        transfer.Transfer(m_PlayOnAwake, "m_PlayOnAwake");
        transfer.Align();
        transfer.Transfer(m_Volume, "m_Volume");
        transfer.Transfer(m_Pitch, "m_Pitch");
        transfer.Transfer(legacy.minVolume, "m_MinVolume");
        transfer.Transfer(legacy.maxVolume, "m_MaxVolume");
        transfer.Transfer(legacy.rolloffFactor, "m_RolloffFactor");
        transfer.Transfer(m_Loop, "Loop");
        transfer.Align();
        // Needs m_Volume, so it has to come after that field is read. The curve it builds is
        // already normalised, which is why returning before the scaling at the end is right.
        CreateOpenALRolloff(legacy.rolloffFactor, legacy.minVolume, legacy.maxVolume);
        m_RolloffMode = kRolloffCustom;
        return;
    }
    transfer.Transfer(m_OutputAudioMixerGroup, "OutputAudioMixerGroup");
    transfer.Transfer(m_AudioClip, "m_audioClip");
    transfer.Transfer(m_PlayOnAwake, "m_PlayOnAwake");
    transfer.Align();
    transfer.Transfer(m_Volume, "m_Volume");
    transfer.Transfer(m_Pitch, "m_Pitch");
    transfer.Transfer(m_Loop, "Loop");
    transfer.Transfer(m_Mute, "Mute");
    transfer.Transfer(m_Spatialize, "Spatialize");
    transfer.Align();
    transfer.Transfer(m_Priority, "Priority");
    transfer.Transfer(m_DopplerLevel, "DopplerLevel");
    transfer.Transfer(m_MinDistance, "MinDistance");
    transfer.Transfer(m_MaxDistance, "MaxDistance");
    transfer.Transfer(m_StereoPan, "Pan2D");
    transfer.Transfer(m_RolloffMode, "rolloffMode");
    transfer.Transfer(m_BypassEffects, "BypassEffects");
    transfer.Transfer(m_BypassListenerEffects, "BypassListenerEffects");
    transfer.Transfer(m_BypassReverbZones, "BypassReverbZones");
    transfer.Align();
    transfer.Transfer(m_RolloffCustomCurve, "rolloffCustomCurve");
    transfer.Transfer(m_PanLevelCustomCurve, "panLevelCustomCurve");
    transfer.Transfer(m_SpreadCustomCurve, "spreadCustomCurve");
    transfer.Transfer(m_ReverbZoneMixCustomCurve, "reverbZoneMixCustomCurve");
    // Curves stored over world distance: the source reads them over the
    // normalised one.
    if (transfer.IsOldVersion(2) && m_MaxDistance > 0.0f && std::isfinite(m_MaxDistance))
    {
        // With a maximum of 50, a key stored at distance 25 moves to 0.5. The maximum must have
        // been read by now, and a zero or non-finite one would make the scale useless.
        const float scale = 1.0f / m_MaxDistance;
        ScaleCurveTime(m_RolloffCustomCurve, scale);
        ScaleCurveTime(m_PanLevelCustomCurve, scale);
        ScaleCurveTime(m_SpreadCustomCurve, scale);
    }
}

IMPLEMENT_OBJECT_SERIALIZE(AudioSource)

void AudioSource::CreateOpenALRolloff(float rolloffFactor, float minVolume, float maxVolume)
{
    // The old layout's volume is baked into the curve's values.
    const float volume = m_Volume;
    // Inverse distance gain: with factor 1 and volume 1, t = 4 gives 1 / 4 = 0.25. Close to the
    // source the denominator can reach zero or less, as with factor 2 at t = 0.25, where it is
    // -0.5; the gain is then taken as 1 before the volume and limits apply.
    auto gain = [&](float t) {
        const float denominator = 1.0f + rolloffFactor * (t - 1.0f);
        const float g = denominator > 0.0f ? 1.0f / denominator : 1.0f;
        // The lower limit is applied last, so it wins if the two limits cross.
        return std::max(minVolume, std::min(maxVolume, volume * g));
    };
    dynamic_array<Curve::Keyframe> keys(kMemTempAlloc);
    Curve::Keyframe first(0.0f, gain(0.0f));
    keys.push_back(first);
    // The key count is bounded by the doublings up to the largest float.
    const float maxDistance = std::isfinite(m_MaxDistance) ? m_MaxDistance : std::numeric_limits<float>::max();
    // Key distances double because the gain changes fastest near the source. For a maximum of 500
    // the loop adds 13 keys, from 0.1 to 409.6, and with the two end keys the curve has 15. The
    // strict comparison keeps a key from landing on the last one.
    for (float t = 0.1f; maxDistance > t && std::isfinite(t); t *= 2.0f)
    {
        // Slopes are differences over a tenth of the distance, taken separately on each side
        // because the volume limits put corners in the curve. With factor and volume 1, the key at
        // 1.6 gets about -0.43 going in and -0.36 going out.
        const float d = t / 10.0f;
        Curve::Keyframe key(t, gain(t));
        key.inSlope = (gain(t) - gain(t - d)) / d;
        key.outSlope = (gain(t + d) - gain(t)) / d;
        keys.push_back(key);
    }
    // Ends the curve exactly at the maximum, so after scaling its last key sits at 1.
    Curve::Keyframe last(maxDistance, gain(maxDistance));
    keys.push_back(last);
    m_RolloffCustomCurve.Assign(keys.begin(), keys.end());
    // Built over world distance but read over distance / maximum.
    if (maxDistance > 0.0f)
        ScaleCurveTime(m_RolloffCustomCurve, 1.0f / maxDistance);
}

void AudioSource::Reset()
{
    Super::Reset();
    m_Pitch = 1.0f;
    m_Volume = 1.0f;
    m_Priority = 128;
    m_Loop = false;
    m_StereoPan = 0.0f;
    m_DopplerLevel = 1.0f;
    m_MinDistance = 1.0f;
    m_MaxDistance = 500.0f;
    m_RolloffMode = kRolloffLogarithmic;
    m_Mute = false;
    m_Spatialize = false;
    m_BypassEffects = false;
    m_BypassListenerEffects = false;
    m_BypassReverbZones = false;
    m_IgnoreListenerPause = false;
    m_PlayOnAwake = true;
    // The curves are emptied rather than given values here; CheckConsistency owns the defaults and
    // fills them in.
    m_RolloffCustomCurve.Assign(nullptr, nullptr);
    m_PanLevelCustomCurve.Assign(nullptr, nullptr);
    m_SpreadCustomCurve.Assign(nullptr, nullptr);
    m_ReverbZoneMixCustomCurve.Assign(nullptr, nullptr);
    // Must come after the curves are emptied. It leaves a rolloff falling from 1 to 0, a blend of
    // 0, a spread of 0 and a reverb mix of 1.
    CheckConsistency();
}

// Works on the fields alone; channels hear of the corrected values when AssignProps runs.
void AudioSource::CheckConsistency()
{
    Super::CheckConsistency();
    m_Volume = ClampSourceValue(m_Volume, 0.0f, 1.0f);
    m_Priority = std::clamp(m_Priority, 0, 256);
    m_Pitch = ClampSourceValue(m_Pitch, -3.0f, 3.0f);
    m_DopplerLevel = ClampSourceValue(m_DopplerLevel, 0.0f, 5.0f);
    // Written so that NaN fails the test and becomes 0.
    m_MinDistance = m_MinDistance > 0.0f ? m_MinDistance : 0.0f;
    // The order of the arguments matters: std::max returns the first one when the comparison
    // fails, so a NaN maximum is replaced by the value derived from the minimum, which was
    // repaired on the line above.
    m_MaxDistance = std::max(m_MinDistance + 1e-6f, m_MaxDistance);
    // The default rolloff needs two keys, a straight fall from full to silent at the maximum
    // distance, which the single-key helper cannot make.
    if (m_RolloffCustomCurve.GetKeyCount() == 0)
    {
        Curve::Keyframe keys[2] = {Curve::Keyframe(0.0f, 1.0f), Curve::Keyframe(1.0f, 0.0f)};
        m_RolloffCustomCurve.Assign(keys, keys + 2);
    }
    else if (m_RolloffCustomCurve.GetKeyCount() == 1)
        CheckSourceCurve(m_RolloffCustomCurve, 1.0f, 1.0f);
    CheckSourceCurve(m_PanLevelCustomCurve, 0.0f, 1.0f);
    CheckSourceCurve(m_SpreadCustomCurve, 0.0f, 1.0f);
    // The reverb mix may go up to 1.1, the same limit SetReverbZoneMix uses.
    CheckSourceCurve(m_ReverbZoneMixCustomCurve, 1.0f, 1.1f);

    // Before the source chose, the clip decided between 2D and 3D.
    if (m_ConvertedFromOldVersion && m_PanLevelCustomCurve.GetKeyCount() == 1)
    {
        // A blend curve with several keys was drawn on purpose and is left alone. If the clip does
        // not resolve there is nothing to decide by, and the values stay.
        AudioClip* clip = GetAudioClip();
        if (clip != nullptr && !clip->GetLegacy3D())
        {
            m_PanLevelCustomCurve.GetKey(0).value = 0.0f;
            m_PanLevelCustomCurve.InvalidateCache();
            // Key 0 exists even if the stored curve was empty, because the checks above have
            // filled it.
            m_ReverbZoneMixCustomCurve.GetKey(0).value = 0.0f;
            m_ReverbZoneMixCustomCurve.InvalidateCache();
        }
    }
}

void AudioSource::AwakeFromLoad(AwakeFromLoadMode mode)
{
    // The fields may have been filled without going through the setters, so they are pushed again.
    // A source that is not enabled skips this.
    if (IsAddedToManager())
    {
        AssignProps();
        // In these modes the object may have been placed somewhere new, and measuring from the old
        // position would give a false velocity. Other modes keep the movement measured so far.
        if ((mode & (kAwakeLoadedFromFile | kAwakeCreatedByCode | kAwakeActivated)) != 0)
            StartStill();
    }
    Super::AwakeFromLoad(mode);
}

// A batch delete runs destructors on its worker thread, so whatever the
// manager's lists and the channels share with the main thread is let go here.
void AudioSource::MainThreadCleanup()
{
    m_Node.RemoveFromList();
    m_EnabledNode.RemoveFromList();
    m_ScheduledNode.RemoveFromList();
    // Channels that outlive the source must not call back into it.
    ForEachLiveChannel([](SoundChannelInstance& channel, bool) { channel.m_AudioSource = nullptr; });
    while (!m_OneShots.empty())
    {
        // The pointer is fetched before unlinking, and the node is unlinked before the delete;
        // this shortens the list so the loop ends, and leaves no freed node in it. The callback
        // pointers were cleared first because that walk needs these entries.
        OneShot* shot = m_OneShots.front().GetData();
        shot->node.RemoveFromList();
        NORVO_DELETE(shot, kMemAudio);
    }
    m_Channel.Release();
    Super::MainThreadCleanup();
}

// Handing each field to its own setter repeats the clamping and reaches the live channels.
void AudioSource::AssignProps()
{
    ConfigureFMODGroups();
    SetDopplerLevel(m_DopplerLevel);
    SetPitch(m_Pitch);
    SetPriority(m_Priority);
    // The minimum goes first because SetMaxDistance holds the maximum against the stored minimum.
    SetMinDistance(m_MinDistance);
    SetMaxDistance(m_MaxDistance);
    // Clamped directly instead of through SetStereoPan, which would run UpdateParameters an extra
    // time.
    m_StereoPan = ClampSourceValue(m_StereoPan, -1.0f, 1.0f);
    UpdateParameters();
    SetVolume(m_Volume);
    SetLoop(m_Loop);
    SetMute(m_Mute);
    // The setting and the existence of the unit can disagree after a load; the groups are rebuilt
    // only then.
    if (m_Spatialize != (m_SpatializerDSP != nullptr))
        CreateFMODGroups();
}

AudioClip* AudioSource::GetAudioClip() const
{
    return m_AudioClip;
}

Vector3f AudioSource::GetWorldPosition() const
{
    // Without a game object or transform the source counts as being at the origin.
    Norvo::GameObject* gameObject = GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? gameObject->GetTransformPtr() : nullptr;
    return transform != nullptr ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
}

// ---- properties

void AudioSource::SetVolume(float volume)
{
    m_Volume = ClampSourceValue(volume, 0.0f, 1.0f);
    // The stored volume stays as set; only the copy sent out is attenuated. With volume 0.8,
    // attenuation 0.25 and blend 0.5, the factor is 1 - 0.75 * 0.5 = 0.625 and 0.5 is sent. At
    // blend 0 distance has no effect.
    float sent = m_Volume;
    // A spatializer pans but leaves the distance to the source: as 3D as the
    // blend written to its block, as loud as the rolloff (or the plug-in's).
    if (m_SpatializerData != nullptr)
        sent *= 1.0f + (CalculateDistanceAttenuation() - 1.0f) * m_SpatializerData->spatialblend;
    ForEachLiveChannel([sent](SoundChannelInstance& channel, bool) {
        channel.m_SourceVolume = sent;
        channel.UpdateVolume();
    });
}

void AudioSource::SetPitch(float pitch)
{
    AudioClip* clip = GetAudioClip();
    // A refused pitch leaves both the field and the channels at their previous value.
    if (!std::isfinite(pitch))
    {
        DebugStringToFile(std::isnan(pitch) ? "Attempt to set pitch to NaN value in AudioSource::SetPitch ignored!"
                                            : "Attempt to set pitch to infinite value in AudioSource::SetPitch ignored!",
                          0, __FILE__, __LINE__, kLogModeWarning, GetInstanceID());
        return;
    }
    // Playing backwards needs decoded samples, so a compressed clip passes only if it is
    // decompressed at load. With no clip set, a negative pitch is accepted.
    if (clip != nullptr && pitch < 0.0f && clip->GetCompressionFormat() != 0 &&
        clip->GetLoadTypeValue() != SampleClip::kDecompressOnLoad)
    {
        DebugStringToFile("Attempt to set pitch to a negative value in AudioSource::SetPitch ignored! This is only "
                          "supported for AudioClips which are stored in an uncompressed format or will be decompressed "
                          "at load time.",
                          0, __FILE__, __LINE__, kLogModeWarning, GetInstanceID());
        return;
    }
    // A movie's sound is decoded as it plays: no faster than three times,
    // and never backwards.
    if (clip != nullptr && clip->GetMovie() != nullptr)
        pitch = std::clamp(pitch, 0.0f, 3.0f);
    // For a movie the limited value is the one stored, so GetPitch reports what the channels were
    // given.
    m_Pitch = pitch;
    ForEachLiveChannel([pitch](SoundChannelInstance& channel, bool) {
        channel.m_Pitch = pitch;
        channel.UpdatePitch();
    });
}

void AudioSource::SetPriority(int priority)
{
    m_Priority = std::clamp(priority, 0, 256);
    const int sent = m_Priority;
    ForEachLiveChannel([sent](SoundChannelInstance& channel, bool) { channel.setPriority(sent); });
}

void AudioSource::SetMinDistance(float distance)
{
    // Negative and NaN distances both become 0.
    m_MinDistance = distance > 0.0f ? distance : 0.0f;
    const float low = m_MinDistance;
    const float high = m_MaxDistance;
    // The kit takes both distances in one call, so either setter sends the pair.
    ForEachLiveChannel([low, high](SoundChannelInstance& channel, bool) { channel.set3DMinMaxDistance(low, high); });
}

void AudioSource::SetMaxDistance(float distance)
{
    // A maximum below the minimum, or NaN, falls back to the minimum.
    m_MaxDistance = distance >= m_MinDistance ? distance : m_MinDistance;
    const float low = m_MinDistance;
    const float high = m_MaxDistance;
    ForEachLiveChannel([low, high](SoundChannelInstance& channel, bool) { channel.set3DMinMaxDistance(low, high); });
}

void AudioSource::SetStereoPan(float pan)
{
    m_StereoPan = ClampSourceValue(pan, -1.0f, 1.0f);
    // The pan has no direct call to the channels here; it reaches them with the other per-channel
    // parameters.
    UpdateParameters();
}

void AudioSource::SetDopplerLevel(float level)
{
    m_DopplerLevel = ClampSourceValue(level, 0.0f, 5.0f);
    const float sent = m_DopplerLevel;
    ForEachLiveChannel([sent](SoundChannelInstance& channel, bool) { channel.set3DDopplerLevel(sent); });
}

void AudioSource::SetLoop(bool loop)
{
    m_Loop = loop;
    // One-shots never loop.
    ForEachLiveChannel([loop](SoundChannelInstance& channel, bool oneShot) { channel.SetLoop(oneShot ? false : loop); });
}

void AudioSource::SetMute(bool mute)
{
    m_Mute = mute;
    ForEachLiveChannel([mute](SoundChannelInstance& channel, bool) { channel.setMute(mute); });
}

void AudioSource::SetSpatialize(bool spatialize)
{
    m_Spatialize = spatialize;
    // Rebuilds only if the unit's presence differs from the request, so repeating the current
    // setting does not disturb the groups.
    if (spatialize != (m_SpatializerDSP != nullptr))
        CreateFMODGroups();
}

float AudioSource::GetSpatialBlendMix() const
{
    // Reads the first key, so for a curve drawn over distance this is the value at its start and
    // not at the listener's distance.
    return m_PanLevelCustomCurve.GetKeyCount() > 0 ? m_PanLevelCustomCurve.GetKey(0).value : 0.0f;
}

void AudioSource::SetSpatialBlendMix(float blend)
{
    // Replaces the whole curve, including one set through SetCustomCurve.
    MakeSingleKeyCurve(m_PanLevelCustomCurve, ClampSourceValue(blend, 0.0f, 1.0f));
}

float AudioSource::GetReverbZoneMix() const
{
    return m_ReverbZoneMixCustomCurve.GetKeyCount() > 0 ? m_ReverbZoneMixCustomCurve.GetKey(0).value : 0.0f;
}

void AudioSource::SetReverbZoneMix(float mix)
{
    MakeSingleKeyCurve(m_ReverbZoneMixCustomCurve, ClampSourceValue(mix, 0.0f, 1.1f));
}

float AudioSource::GetSpread() const
{
    return m_SpreadCustomCurve.GetKeyCount() > 0 ? m_SpreadCustomCurve.GetKey(0).value * 360.0f : 0.0f;
}

void AudioSource::SetSpread(float degrees)
{
    // Spread is stored as a fraction of a full circle: 90 degrees becomes 0.25, and GetSpread
    // multiplies it back.
    MakeSingleKeyCurve(m_SpreadCustomCurve, ClampSourceValue(degrees, 0.0f, 360.0f) / 360.0f);
}

void AudioSource::SetIgnoreListenerPause(bool ignore)
{
    if (ignore == m_IgnoreListenerPause)
        return;
    m_IgnoreListenerPause = ignore;
    UpdatePauseState();
}

void AudioSource::SetIgnoreListenerVolume(bool ignore)
{
    if (ignore == m_IgnoreListenerVolume)
        return;
    m_IgnoreListenerVolume = ignore;
    // The flag works through the routing of the channel groups, so they are configured again; the
    // bypass setters below do the same.
    ConfigureFMODGroups();
}

void AudioSource::SetBypassEffects(bool bypass)
{
    m_BypassEffects = bypass;
    ConfigureFMODGroups();
}

void AudioSource::SetBypassListenerEffects(bool bypass)
{
    m_BypassListenerEffects = bypass;
    ConfigureFMODGroups();
}

void AudioSource::SetBypassReverbZones(bool bypass)
{
    m_BypassReverbZones = bypass;
    ConfigureFMODGroups();
}

void AudioSource::SetAudioClip(AudioClip* clip)
{
    const int instanceID = clip != nullptr ? clip->GetInstanceID() : 0;
    // Compared by instance ID, so the stored reference need not resolve. Setting the same clip
    // again leaves it playing.
    if (instanceID == m_AudioClip.GetInstanceID())
        return;
    // Stops the one-shots too, and runs while m_AudioClip still refers to the old clip.
    Stop(true);
    m_AudioClip = clip;
}

void AudioSource::SetOutputAudioMixerGroupInstanceID(int instanceID)
{
    if (instanceID == m_OutputAudioMixerGroup.GetInstanceID())
        return;
    m_OutputAudioMixerGroup.SetInstanceID(instanceID);
    ConfigureFMODGroups();
}

const AudioSource::Curve& AudioSource::GetCustomCurve(CustomCurveType type) const
{
    // The rolloff type has no case of its own: it and any unknown value give the rolloff curve.
    switch (type)
    {
        case kCustomSpatialBlend: return m_PanLevelCustomCurve;
        case kCustomReverbZoneMix: return m_ReverbZoneMixCustomCurve;
        case kCustomSpread: return m_SpreadCustomCurve;
        default: return m_RolloffCustomCurve;
    }
}

AudioSource::Curve* AudioSource::GetCustomCurveCopy(CustomCurveType type) const
{
    // Allocated under the audio label, so the caller must free it with NORVO_DELETE and the same
    // label.
    return NORVO_NEW(Curve, kMemAudio)(GetCustomCurve(type));
}

void AudioSource::SetCustomCurve(CustomCurveType type, const Curve& curve)
{
    // Casting const away is allowed because this method is not const, so the curve behind the
    // reference can be written.
    Curve& target = const_cast<Curve&>(GetCustomCurve(type));
    // The stored curve is already stretched to end at 1, so the comparison is with normalised
    // times. The same curve given again over world distance differs, and is scaled again to the
    // same result.
    if (SourceCurvesEqual(target, curve))
        return;
    target = curve;
    target.InvalidateCache();
    // A last key at or before 0 cannot be stretched onto (0, 1]: kept as it is.
    const int count = target.GetKeyCount();
    // Every key time is divided by the last one: times 0, 5 and 20 become 0, 0.25 and 1. An empty
    // curve has no last key and is stored as it is.
    if (count > 0)
    {
        const float last = target.GetKey(count - 1).time;
        if (last > 0.0f && std::isfinite(last))
            ScaleCurveTime(target, 1.0f / last);
    }
    if (type == kCustomRolloff)
        ForceRolloffCurveEvaluation();
}

// ---- time and position

float AudioSource::GetSecPosition() const
{
    AudioClip* clip = GetAudioClip();
    // A clip without a valid frequency would mean dividing by zero.
    if (clip == nullptr || clip->GetFrequency() <= 0)
        return 0.0f;
    return float(GetSamplePosition()) / float(clip->GetFrequency());
}

void AudioSource::SetSecPosition(float seconds)
{
    AudioClip* clip = GetAudioClip();
    if (clip == nullptr)
    {
        // Without a clip there is no rate to turn seconds into samples.
        m_SamplePosition = 0;
        return;
    }
    // For example, 1.5 seconds at 48000 gives sample 72000.
    const double samples = double(float(clip->GetFrequency()) * seconds);
    // Negative, NaN and huge values saturate into the 32-bit position.
    const std::uint32_t position =
        !(samples > 0.0) ? 0u : (samples >= 4294967295.0 ? 0xFFFFFFFFu : std::uint32_t(samples));
    if (SoundChannelInstance* channel = m_Channel.GetInstance())
        channel->SetPositionPCM(position);
    // Kept even when a channel took the position, since GetSamplePosition falls back on it once
    // the channel is gone.
    m_SamplePosition = position;
}

std::uint32_t AudioSource::GetSamplePosition() const
{
    if (SoundChannelInstance* channel = m_Channel.GetInstance())
    {
        std::uint32_t position = 0;
        // A live channel's own position is preferred, but only if the query reports success with
        // 0.
        if (channel->GetPositionPCM(&position) == 0)
            return position;
    }
    return m_SamplePosition;
}

void AudioSource::SetSamplePosition(std::uint32_t samples)
{
    if (SoundChannelInstance* channel = m_Channel.GetInstance())
        channel->SetPositionPCM(samples);
    m_SamplePosition = samples;
}

bool AudioSource::SetSpatializerFloat(int index, float value)
{
    // A value is remembered only after the unit has accepted it. Without a unit the call fails and
    // nothing is kept.
    if (m_SpatializerDSP == nullptr || m_SpatializerDSP->setParameter(index, value) != audiokit::kOK)
        return false;
    for (SpatializerFloat& kept : m_SpatializerFloats)
    {
        // Overwriting the entry keeps one per parameter, so the list does not grow with repeated
        // calls.
        if (kept.index == index)
        {
            kept.value = value;
            return true;
        }
    }
    m_SpatializerFloats.push_back({index, value});
    return true;
}

bool AudioSource::GetSpatializerFloat(int index, float* value)
{
    return m_SpatializerDSP != nullptr && m_SpatializerDSP->getParameter(index, value, nullptr, 0) == audiokit::kOK;
}

// ---- enabling

void AudioSource::AddToManager()
{
    AtomicIncrement(&s_AudioSourceGlobalActiveCount);
    // Moved while disabled: the first frame enabled is no jump.
    StartStill();
    // Without a manager the source is still counted and may still start playing below.
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->AddEnabledAudioSource(this);
    // Comes last, so playback starts from a source that is registered and has its position
    // recorded. It happens at each enabling, not just the first.
    if (m_PlayOnAwake && IsWorldPlaying())
        Play(0.0);
}

void AudioSource::RemoveFromManager()
{
    // Playback, one-shots included, is stopped before Cleanup releases the channel groups it runs
    // through.
    Stop(true);
    Cleanup();
    m_EnabledNode.RemoveFromList();
    AtomicDecrement(&s_AudioSourceGlobalActiveCount);
}
