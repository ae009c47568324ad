// The source's 3D parameters from the scene: position and velocity, distance
// to the listener, rolloff, spatial blend, spread, pan, reverb send and the
// cutoff of a low-pass filter beside the source.
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/AudioEffectHost.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioLowPassFilter.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/sound/SoundUserData.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Interfaces/IPhysics.h"
#include "Runtime/PluginInterface/NorvoAudioEffect.h"
#include "Runtime/Profiler/Profiler.h"
#include <algorithm>
#include <cmath>

namespace
{
    ProfilerInformation gAudioSourceUpdateMarker("AudioSource.Update", kGroupAudio);
    const ClassIDType kAudioSourceRigidbodyClassID = ClassIDType(54);

    audiokit::Vector ToKitVector(const Vector3f& v)
    {
        audiokit::Vector out;
        out.x = v.x;
        out.y = v.y;
        out.z = v.z;
        return out;
    }

    // Factor that turns the distance moved in one update into a speed. Without a time manager it
    // is 1, so the velocity equals the bare displacement.
    float AudioSourceInvDeltaTime()
    {
        TimeManager* time = GetTimeManagerPtr();
        return time != nullptr ? time->GetInvDeltaTime() : 1.0f;
    }
}

// An automatic mode is resolved on the first update and written back to the field. Update and
// FixedUpdate then test the same field for different values, so one of the two does the measuring.
// If both measured, each would see just the movement since the other's last call.
void AudioSource::Update()
{
    PROFILER_AUTO(gAudioSourceUpdateMarker);
    if (m_VelocityUpdateMode == kVelocityUpdateAuto)
        m_VelocityUpdateMode = AudioManager::GetAutomaticUpdateMode(GetGameObjectPtr());
    if (m_VelocityUpdateMode == kVelocityUpdateDynamic && IsAddedToManager())
    {
        // Measuring comes first, because UpdateParameters sends the velocity stored here to the
        // channels.
        MeasureMovement();
        UpdateParameters();
    }
}

void AudioSource::FixedUpdate()
{
    if (m_VelocityUpdateMode == kVelocityUpdateAuto)
        m_VelocityUpdateMode = AudioManager::GetAutomaticUpdateMode(GetGameObjectPtr());
    if (m_VelocityUpdateMode == kVelocityUpdateFixed && IsAddedToManager())
    {
        MeasureMovement();
        UpdateParameters();
    }
}

// Velocity is displacement times the inverse time step: 0.5 units moved at an inverse step of 50
// gives 25 units per second.
void AudioSource::MeasureMovement()
{
    const Vector3f position = GetWorldPosition();
    m_Velocity = (position - m_LastUpdatePosition) * AudioSourceInvDeltaTime();
    // Stored after the subtraction; stored before it, the velocity would come out as zero.
    m_LastUpdatePosition = position;
}

// Makes the present position the starting point for the next measurement. Without this, a source
// that was moved while nothing measured it would show the whole jump as one update's speed.
void AudioSource::StartStill()
{
    m_LastUpdatePosition = GetWorldPosition();
    m_Velocity = Vector3f(0.0f, 0.0f, 0.0f);
}

// A physics body's own velocity wins over the measured one. With no game object, no such body or
// no physics module, the value from MeasureMovement is used.
Vector3f AudioSource::CurrentVelocity() const
{
    Norvo::GameObject* gameObject = GetGameObjectPtr();
    if (gameObject != nullptr)
    {
        if (Norvo::Component* body = gameObject->QueryComponentExactTypeImplementation(kAudioSourceRigidbodyClassID))
        {
            if (IPhysics* physics = GetIPhysics())
                return physics->GetRigidBodyVelocity(*body);
        }
    }
    return m_Velocity;
}

// Position and velocity are taken once per update, so every channel of the
// source moves alike. Only the frame's own update measures the movement: a
// sound started or a setting changed between updates takes the last
// frame's, however long the source was silent before.
void AudioSource::UpdateParameters()
{
    // With no one-shot and no main channel there is nothing to move, so the scene lookups below
    // are skipped.
    if (m_OneShots.empty() && !m_Channel.IsValid())
        return;
    const Vector3f position = GetWorldPosition();
    const Vector3f velocity = CurrentVelocity();
    for (List<ListNode<OneShot> >::iterator it = m_OneShots.begin(); it != m_OneShots.end();)
    {
        // The iterator steps on before the shot is used, so the loop does not depend on this node
        // staying in the list during the call.
        OneShot& shot = **it++;
        UpdateParameters(shot.channel, position, velocity);
    }
    UpdateParameters(m_Channel, position, velocity);
    SetVolume(m_Volume);
}

void AudioSource::UpdateParameters(const SoundChannel& handle, const Vector3f& position, const Vector3f& velocity)
{
    SoundChannelInstance* channel = handle.GetInstance();
    if (channel == nullptr)
        return;
    bool playing = false;
    // The call tests whether the kit still knows the channel. The flag it fills is not consulted,
    // so a channel that is silent but valid still gets its parameters.
    if (channel->isPlaying(&playing) == audiokit::kErrInvalidHandle)
        return;
    const audiokit::Vector pos = ToKitVector(position);
    const audiokit::Vector vel = ToKitVector(velocity);
    channel->set3DAttributes(&pos, &vel);
    // Measured once here, so the low-pass, pan and reverb curves are read at the same distance.
    const float distance = DistanceToListener(position);
    UpdateLowPassCutoff(distance);
    Update3DPanParameters(*channel, distance);
    UpdateReverbZoneMix(*channel, distance);
    // Runs last: the pan and reverb steps have already written blend, spread, pan and reverb mix
    // to the plug-in's block, and this adds the matrices.
    UpdateSpatializer();
}

// The level curve belongs to the filter component, but it is read against this source's maximum
// distance. A level of 0.5 gives 22000 - 10995 = 11005 Hz; an empty curve gives level 0.
void AudioSource::UpdateLowPassCutoff(float distance)
{
    Norvo::GameObject* gameObject = GetGameObjectPtr();
    Norvo::Component* component =
        gameObject != nullptr ? gameObject->QueryComponentImplementation(AudioLowPassFilter::kClassID) : nullptr;
    if (component == nullptr)
        return;
    AudioLowPassFilter& filter = *static_cast<AudioLowPassFilter*>(component);
    // Level 0 leaves the sound open (22 kHz), level 1 closes it down to 10 Hz.
    const float level = std::clamp(EvaluateCurve(filter.GetCustomLowpassLevelCurve(), distance), 0.0f, 1.0f);
    filter.SetCutoffFrequencyInternal(22000.0f - level * 21990.0f);
}

// Without a listener the distance is 0, so the curves are read at their start and the source
// counts as being right at the ear.
float AudioSource::DistanceToListener(const Vector3f& position) const
{
    AudioManager* manager = GetAudioManagerPtr();
    AudioListener* listener = manager != nullptr ? manager->GetAudioListener() : nullptr;
    return listener != nullptr ? Magnitude(position - listener->GetPosition()) : 0.0f;
}

// Curves run over distance as a fraction of the maximum: 25 units with a maximum of 100 reads the
// curve at 0.25. An empty curve gives 0. A single key is a constant, and the first key also serves
// when the maximum is not positive, which avoids dividing by zero.
float AudioSource::EvaluateCurve(const Curve& curve, float distance) const
{
    if (curve.GetKeyCount() == 0)
        return 0.0f;
    if (m_MaxDistance > 0.0f && curve.GetKeyCount() != 1)
        return curve.Evaluate(distance / m_MaxDistance);
    return curve.GetKey(0).value;
}

void AudioSource::Update3DPanParameters(SoundChannelInstance& channel, float distance)
{
    const float blend = std::clamp(EvaluateCurve(m_PanLevelCustomCurve, distance), 0.0f, 1.0f);
    const float spreadValue = EvaluateCurve(m_SpreadCustomCurve, distance);
    // The curve holds a fraction of a full circle: 0.25 becomes 90 degrees. Values below 0 end at
    // 0, values above 1 at 360.
    const float spread = spreadValue < 0.0f ? 0.0f : (spreadValue > 1.0f ? 360.0f : spreadValue * 360.0f);
    const float pan = std::clamp(m_StereoPan, -1.0f, 1.0f);
    if (m_SpatializerDSP != nullptr)
    {
        // The plug-in pans; the kit's own 3D panning stays off.
        channel.set3DPanLevel(0.0f);
        channel.set3DSpread(180.0f);
        channel.setPan(0.0f);
    }
    else
    {
        channel.set3DPanLevel(blend);
        channel.set3DSpread(spread);
        channel.setPan(pan);
    }
    // The plug-in receives the values worked out from the curves, even though the kit's channel
    // was given fixed ones above.
    if (m_SpatializerData != nullptr)
    {
        m_SpatializerData->spatialblend = blend;
        m_SpatializerData->spread = spread;
        m_SpatializerData->stereopan = pan;
    }
}

void AudioSource::UpdateSpatializer()
{
    if (m_SpatializerDSP == nullptr || m_SpatializerData == nullptr)
        return;
    Norvo::GameObject* gameObject = GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? gameObject->GetTransformPtr() : nullptr;
    const Matrix4x4f source = transform != nullptr ? transform->GetLocalToWorldMatrix() : Matrix4x4f::identity;
    AudioManager* manager = GetAudioManagerPtr();
    AudioListener* listener = manager != nullptr ? manager->GetAudioListener() : nullptr;
    const Matrix4x4f& seenFrom = listener != nullptr ? listener->GetWorldToLocalMatrix() : source;
    // The sixteen floats of each matrix are copied into the block, so the plug-in does not hold on
    // to scene objects.
    std::copy(source.GetPtr(), source.GetPtr() + 16, m_SpatializerData->sourcematrix);
    std::copy(seenFrom.GetPtr(), seenFrom.GetPtr() + 16, m_SpatializerData->listenermatrix);
}

// Turns a linear mix into hundredths of a decibel. Up to 1 the scale is logarithmic: 1 gives 0 and
// 0.5 gives about -602. Above 1 it is linear, so the curve's upper limit of 1.1 gives 1000. Zero
// has no logarithm and takes the floor of -10000.
int AudioSource::ReverbZoneMixToRoom(float mix)
{
    if (mix > 1.0f)
        return int((mix - 1.0f) * 10000.0f);
    if (mix > 0.0f)
        return int(2000.0f * std::log10(mix));
    return -10000;
}

void AudioSource::UpdateReverbZoneMix(SoundChannelInstance& channel, float distance)
{
    float mix = 0.0f;
    // With reverb zones bypassed the mix stays 0, which turns into the floor value for the room.
    if (!m_BypassReverbZones)
        mix = std::clamp(EvaluateCurve(m_ReverbZoneMixCustomCurve, distance), 0.0f, 1.1f);
    audiokit::ReverbChannelProperties properties = {};
    // The present properties are read first so that the write below changes Room and leaves the
    // other fields as they were.
    channel.getReverbProperties(&properties);
    properties.Room = ReverbZoneMixToRoom(mix);
    channel.setReverbProperties(&properties);
    if (m_SpatializerData != nullptr)
        m_SpatializerData->reverbzonemix = mix;
}

float AudioSource::EvaluateAttenuationCurve(float distance) const
{
    const float low = m_MinDistance;
    const float high = m_MaxDistance;
    float gain = 1.0f;
    switch (m_RolloffMode)
    {
        case kRolloffLogarithmic:
        {
            AudioManager* manager = GetAudioManagerPtr();
            const float scale = manager != nullptr ? manager->GetRolloffScale() : 1.0f;
            float d = distance;
            // The scale stretches just the part beyond the minimum distance. With minimum 1,
            // distance 5 and scale 2, d becomes 9 and the gain 1/9 instead of 1/5.
            if (scale != 1.0f && d > low)
                d = scale * (d - low) + low;
            // The lower bound avoids dividing by zero at the listener. Inside the minimum distance
            // the quotient exceeds 1 and is cut to 1 at the end.
            gain = low / std::max(1e-6f, d);
            break;
        }
        case kRolloffLinear:
        {
            const float range = high - low;
            // With minimum 10 and maximum 110, a distance of 35 gives 75/100 = 0.75. Past the
            // maximum the value turns negative and ends at 0. An empty or reversed range means no
            // attenuation.
            gain = range <= 0.0f ? 1.0f : (high - distance) / range;
            break;
        }
        case kRolloffCustom:
            gain = high > 0.0f && m_RolloffCustomCurve.GetKeyCount() > 0 ? m_RolloffCustomCurve.Evaluate(distance / high)
                                                                         : 1.0f;
            break;
        default: break;
    }
    // NaN ends at 0.
    return gain >= 0.0f ? std::min(gain, 1.0f) : 0.0f;
}

float AudioSource::CalculateDistanceAttenuation() const
{
    const float distance = DistanceToListener(GetWorldPosition());
    const float gain = EvaluateAttenuationCurve(distance);
    if (m_SpatializerDSP == nullptr || m_SpatializerData == nullptr ||
        m_SpatializerData->distanceattenuationcallback == nullptr)
        return gain;
    // A plug-in may bring its own rolloff; it answers 0 when it took the distance.
    NorvoAudioEffectState* state = GetAudioEffectStateOfDSP(m_SpatializerDSP);
    if (state == nullptr)
        return gain;
    // Preset to the built-in gain, so a callback that answers 0 without writing a value leaves the
    // normal rolloff in force.
    float pluginGain = gain;
    const int result = m_SpatializerData->distanceattenuationcallback(state, distance, gain, &pluginGain);
    return result == 0 ? pluginGain : gain;
}

// Finds the way from the kit's bare channel to the source through the channel's user data.
// Wherever a link is missing the answer is 1, which leaves the sound unattenuated. The second
// argument is ignored, as the distance is measured from the scene.
float AudioSource::RolloffCallback(audiokit::Channel* channel, float)
{
    if (channel == nullptr)
        return 1.0f;
    void* userData = nullptr;
    if (channel->getUserData(&userData) != audiokit::kOK || userData == nullptr)
        return 1.0f;
    // The type tag is checked before the cast, since user data is an untyped pointer.
    SoundChannelInstance* instance =
        static_cast<SoundChannelInstance*>(TypeTaggedUserData::OwnerIf(userData, SoundChannelInstance::GetTypeTag()));
    if (instance == nullptr || instance->m_AudioSource == nullptr)
        return 1.0f;
    return instance->m_AudioSource->CalculateDistanceAttenuation();
}

// Writes each live channel's cone orientation back unchanged. The write itself is the point, as no
// setting takes a new value.
void AudioSource::ForceRolloffCurveEvaluation()
{
    ForEachLiveChannel([](SoundChannelInstance& channel, bool) {
        audiokit::Vector orientation = {};
        channel.get3DConeOrientation(&orientation);
        channel.set3DConeOrientation(&orientation);
    });
}
