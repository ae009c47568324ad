/*
 * Holds the settings of a chorus effect and hands them to the audio kit. Loading fills the fields
 * through Transfer, CheckConsistency brings them into range, and Update copies them to the DSP.
 * The setters call Update directly, so their values reach the kit without passing through
 * CheckConsistency.
 */
#include "Runtime/Audio/AudioChorusFilter.h"
#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Audio/AudioFilterClamp.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"

AudioChorusFilter::AudioChorusFilter(MemLabelId label, ObjectCreationMode mode) : AudioFilter(label, mode)
{
    m_DSPType = audiokit::kDSPTypeChorus;
    Reset();
}

void AudioChorusFilter::RegisterClass()
{
    RegisterAudioFilterClass<AudioChorusFilter>();
}

NORVO_DEFINE_CLASS_REGISTRATION(AudioChorusFilter)

void AudioChorusFilter::Reset()
{
    Super::Reset();
    m_DryMix = m_WetMix1 = m_WetMix2 = m_WetMix3 = 0.5f;
    m_Delay = 40.0f;
    m_Rate = 0.8f;
    m_Depth = 0.03f;
}

// Clamps the stored fields only. Nothing is sent to the kit here, so a corrected value is heard
// after the next Update.
void AudioChorusFilter::CheckConsistency()
{
    Super::CheckConsistency();
    m_DryMix = AudioFilterClamp(m_DryMix, 0.0f, 1.0f);
    m_WetMix1 = AudioFilterClamp(m_WetMix1, 0.0f, 1.0f);
    m_WetMix2 = AudioFilterClamp(m_WetMix2, 0.0f, 1.0f);
    m_WetMix3 = AudioFilterClamp(m_WetMix3, 0.0f, 1.0f);
    m_Delay = AudioFilterClamp(m_Delay, 0.1f, 100.0f);
    m_Rate = AudioFilterClamp(m_Rate, 0.0f, 20.0f);
    m_Depth = AudioFilterClamp(m_Depth, 0.0f, 1.0f);
}

template<class TransferFunction>
void AudioChorusFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_DryMix, "m_DryMix");
    transfer.Transfer(m_WetMix1, "m_WetMix1");
    transfer.Transfer(m_WetMix2, "m_WetMix2");
    transfer.Transfer(m_WetMix3, "m_WetMix3");
    transfer.Transfer(m_Delay, "m_Delay");
    transfer.Transfer(m_Rate, "m_Rate");
    transfer.Transfer(m_Depth, "m_Depth");
}

IMPLEMENT_OBJECT_SERIALIZE(AudioChorusFilter)

void AudioChorusFilter::Update()
{
    // Without a DSP the fields simply keep their values for a later Update.
    if (m_DSP == nullptr)
        return;
    // The kit's feedback (7) keeps its default.
    const float values[] = {m_DryMix, m_WetMix1, m_WetMix2, m_WetMix3, m_Delay, m_Rate, m_Depth};
    // The array index is the kit's parameter number, so the order of values must stay: index 4
    // sends the delay, index 6 the depth.
    for (int i = 0; i < 7; ++i)
        m_DSP->setParameter(i, values[i]);
}

void AudioChorusFilter::AddToManager()
{
    Super::AddToManager();
}
