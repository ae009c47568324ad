/*
 * Holds one distortion level and sends it to a kit distortion unit. The constructor picks the unit
 * type and the default, loading and CheckConsistency work on the member alone, and Update copies
 * the member to the unit.
 */
#include "Runtime/Audio/AudioDistortionFilter.h"
#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Audio/AudioFilterClamp.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"

AudioDistortionFilter::AudioDistortionFilter(MemLabelId label, ObjectCreationMode mode) : AudioFilter(label, mode)
{
    m_DSPType = audiokit::kDSPTypeDistortion;
    Reset();
}

void AudioDistortionFilter::RegisterClass()
{
    RegisterAudioFilterClass<AudioDistortionFilter>();
}

NORVO_DEFINE_CLASS_REGISTRATION(AudioDistortionFilter)

void AudioDistortionFilter::Reset()
{
    Super::Reset();
    m_DistortionLevel = 0.5f;
}

// Brings the level into 0 to 1, so a stored 1.7 becomes 1.0.
void AudioDistortionFilter::CheckConsistency()
{
    Super::CheckConsistency();
    m_DistortionLevel = AudioFilterClamp(m_DistortionLevel, 0.0f, 1.0f);
}

template<class TransferFunction>
void AudioDistortionFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_DistortionLevel, "m_DistortionLevel");
}

IMPLEMENT_OBJECT_SERIALIZE(AudioDistortionFilter)

void AudioDistortionFilter::Update()
{
    // Without a unit the level just stays in the member until a later Update.
    if (m_DSP != nullptr)
        m_DSP->setParameter(0, m_DistortionLevel);
}

void AudioDistortionFilter::AddToManager()
{
    Super::AddToManager();
}
