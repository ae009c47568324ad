/*
 * Keeps a cutoff and a resonance in fields that outlive the kit unit, and Update copies both to
 * the unit's parameters 0 and 1.
 */
#include "Runtime/Audio/AudioHighPassFilter.h"
#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Audio/AudioFilterClamp.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"

AudioHighPassFilter::AudioHighPassFilter(MemLabelId label, ObjectCreationMode mode) : AudioFilter(label, mode)
{
    m_DSPType = audiokit::kDSPTypeHighPass;
    // A virtual call in a constructor runs this class's own version, so both fields are set before
    // anything can read them.
    Reset();
}

void AudioHighPassFilter::RegisterClass()
{
    RegisterAudioFilterClass<AudioHighPassFilter>();
}

NORVO_DEFINE_CLASS_REGISTRATION(AudioHighPassFilter)

void AudioHighPassFilter::Reset()
{
    Super::Reset();
    m_CutoffFrequency = 5000.0f;
    m_HighpassResonanceQ = 1.0f;
}

void AudioHighPassFilter::CheckConsistency()
{
    Super::CheckConsistency();
    // The ranges apply when this runs, not in the setters, which store a value as given.
    m_CutoffFrequency = AudioFilterClamp(m_CutoffFrequency, 10.0f, 22000.0f);
    m_HighpassResonanceQ = AudioFilterClamp(m_HighpassResonanceQ, 1.0f, 10.0f);
}

template<class TransferFunction>
void AudioHighPassFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_CutoffFrequency, "m_CutoffFrequency");
    transfer.Transfer(m_HighpassResonanceQ, "m_HighpassResonanceQ");
}

IMPLEMENT_OBJECT_SERIALIZE(AudioHighPassFilter)

void AudioHighPassFilter::Update()
{
    // Without a unit the values wait in the fields for a later Update.
    if (m_DSP == nullptr)
        return;
    m_DSP->setParameter(0, m_CutoffFrequency);
    m_DSP->setParameter(1, m_HighpassResonanceQ);
}

void AudioHighPassFilter::AddToManager()
{
    Super::AddToManager();
}
