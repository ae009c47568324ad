/*
 * Stores a low-pass cutoff as a curve of levels between 0 and 1 instead of a frequency, and
 * converts between the two on request. Loading, resetting and checking work together so that the
 * curve has at least one key afterwards. Curve times are brought to the range of normalised
 * distance either on awake, for older data, or when a new curve is set. Of the two unit
 * parameters, 0 takes the cutoff handed in from outside and 1 takes the resonance.
 */
#include "Runtime/Audio/AudioLowPassFilter.h"
#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Audio/AudioFilterClamp.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"

namespace
{
    // Through GetCutoffFrequency this level of about 0.773 gives 22000 - 21990 * 0.773, roughly
    // 5008 Hz.
    constexpr float kLowPassDefaultLevel = 17.0f / 22.0f;

    void LowPassSingleKey(AudioLowPassFilter::Curve& curve, float value)
    {
        const AudioLowPassFilter::Curve::Keyframe key(0.0f, value);
        curve.Assign(&key, &key + 1);
    }
}

AudioLowPassFilter::AudioLowPassFilter(MemLabelId label, ObjectCreationMode mode)
    : AudioFilter(label, mode), m_LowpassResonanceQ(1.0f)
{
    m_DSPType = audiokit::kDSPTypeLowPass;
}

void AudioLowPassFilter::RegisterClass()
{
    RegisterAudioFilterClass<AudioLowPassFilter>();
}

NORVO_DEFINE_CLASS_REGISTRATION(AudioLowPassFilter)

void AudioLowPassFilter::Reset()
{
    Super::Reset();
    m_LowpassResonanceQ = 1.0f;
    m_NormalizeCurveOnAwake = false;
    // Emptied on purpose: the CheckConsistency call below sees no keys and puts the default key
    // in, so it has to come last.
    m_LowpassLevelCustomCurve.Assign(nullptr, nullptr);
    CheckConsistency();
}

void AudioLowPassFilter::CheckConsistency()
{
    Super::CheckConsistency();
    m_LowpassResonanceQ = AudioFilterClamp(m_LowpassResonanceQ, 1.0f, 10.0f);
    if (m_LowpassLevelCustomCurve.GetKeyCount() == 0)
        LowPassSingleKey(m_LowpassLevelCustomCurve, kLowPassDefaultLevel);
}

template<class TransferFunction>
void AudioLowPassFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_LowpassResonanceQ, "m_LowpassResonanceQ");
    transfer.Transfer(m_LowpassLevelCustomCurve, "lowpassLevelCustomCurve");
    // Older curves run over world distance; awake normalises them.
    if (transfer.IsVersionSmallerOrEqual(2))
        m_NormalizeCurveOnAwake = true;
}

IMPLEMENT_OBJECT_SERIALIZE(AudioLowPassFilter)

void AudioLowPassFilter::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if (!m_NormalizeCurveOnAwake || GetGameObjectPtr() == nullptr)
        return;
    AudioSource* source =
        static_cast<AudioSource*>(GetGameObjectPtr()->QueryComponentImplementation(AudioSource::kClassID));
    // Times in world units become fractions: with a maximum distance of 500, a key at 250 moves to
    // 0.5. Without a source, or with a distance of 0, the times stay as loaded.
    if (source != nullptr && source->GetMaxDistance() > 0.0f)
        ScaleCurveTime(m_LowpassLevelCustomCurve, 1.0f / source->GetMaxDistance());
}

void AudioLowPassFilter::Update()
{
    if (m_DSP != nullptr)
        m_DSP->setParameter(1, m_LowpassResonanceQ);
}

void AudioLowPassFilter::AddToManager()
{
    Super::AddToManager();
}

float AudioLowPassFilter::GetCutoffFrequency() const
{
    // Only the first key counts, so a curve of several keys reports the cutoff at its start. An
    // empty curve reads as level 0, which is 22000 Hz.
    const float level = m_LowpassLevelCustomCurve.GetKeyCount() > 0 ? m_LowpassLevelCustomCurve.GetKey(0).value : 0.0f;
    return 22000.0f - 21990.0f * AudioFilterClamp(level, 0.0f, 1.0f);
}

void AudioLowPassFilter::SetCutoffFrequency(float hz)
{
    // The inverse of GetCutoffFrequency: 5000 Hz becomes 17000 / 21990, about 0.773. Values above
    // 22000 end at level 0 and values below 10 at level 1.
    LowPassSingleKey(m_LowpassLevelCustomCurve, AudioFilterClamp((22000.0f - hz) / 21990.0f, 0.0f, 1.0f));
}

void AudioLowPassFilter::SetCutoffFrequencyInternal(float hz)
{
    if (m_DSP != nullptr)
        m_DSP->setParameter(0, hz);
}

bool AudioLowPassCurvesEqual(const AnimationCurveTpl<float>& a, const AnimationCurveTpl<float>& b)
{
    if (a.GetKeyCount() != b.GetKeyCount() || a.GetPreInfinity() != b.GetPreInfinity() ||
        a.GetPostInfinity() != b.GetPostInfinity() || a.GetRotationOrder() != b.GetRotationOrder())
        return false;
    for (int i = 0; i < a.GetKeyCount(); ++i)
    {
        const AnimationCurveTpl<float>::Keyframe& x = a.GetKey(i);
        const AnimationCurveTpl<float>::Keyframe& y = b.GetKey(i);
        if (!(x.time == y.time && x.value == y.value && x.inSlope == y.inSlope && x.outSlope == y.outSlope))
            return false;
    }
    return true;
}

void AudioLowPassFilter::SetCustomLowpassLevelCurve(const Curve& curve)
{
    // The comparison is with the stored, already scaled curve, so handing back what the getter
    // returned changes nothing.
    if (AudioLowPassCurvesEqual(curve, m_LowpassLevelCustomCurve))
        return;
    m_LowpassLevelCustomCurve = curve;
    const int count = m_LowpassLevelCustomCurve.GetKeyCount();
    // Keys run in time order, so the last one holds the end: keys at 0, 100 and 400 become 0, 0.25
    // and 1.
    const float end = count > 0 ? m_LowpassLevelCustomCurve.GetKey(count - 1).time : 0.0f;
    // The last key lands at 1; a curve ending at 0 or before cannot be stretched.
    if (count > 0 && end > 0.0f)
        ScaleCurveTime(m_LowpassLevelCustomCurve, 1.0f / end);
}
