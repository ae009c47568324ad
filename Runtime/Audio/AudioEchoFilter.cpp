/*
 * Keeps the echo's delay, decay and mix levels as members and copies them to a kit echo unit.
 * Reset and Transfer fill the members, CheckConsistency limits them, and Update sends all four at
 * once.
 */
#include "Runtime/Audio/AudioEchoFilter.h"
#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Audio/AudioFilterClamp.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include <cstdint>

AudioEchoFilter::AudioEchoFilter(MemLabelId label, ObjectCreationMode mode) : AudioFilter(label, mode)
{
    m_DSPType = audiokit::kDSPTypeEcho;
    Reset();
}

void AudioEchoFilter::RegisterClass()
{
    RegisterAudioFilterClass<AudioEchoFilter>();
}

NORVO_DEFINE_CLASS_REGISTRATION(AudioEchoFilter)

void AudioEchoFilter::Reset()
{
    Super::Reset();
    m_Delay = 500;
    m_DecayRatio = 0.5f;
    m_DryMix = 1.0f;
    m_WetMix = 1.0f;
}

// A delay of 7000 becomes 5000, while 3000000000 turns negative in the cast and becomes 10.
void AudioEchoFilter::CheckConsistency()
{
    Super::CheckConsistency();
    // Compared as signed, so huge stored values clamp to the low end.
    m_Delay = unsigned(AudioFilterClamp(int32_t(m_Delay), int32_t(10), int32_t(5000)));
    m_DecayRatio = AudioFilterClamp(m_DecayRatio, 0.0f, 1.0f);
    m_DryMix = AudioFilterClamp(m_DryMix, 0.0f, 1.0f);
    m_WetMix = AudioFilterClamp(m_WetMix, 0.0f, 1.0f);
}

template<class TransferFunction>
void AudioEchoFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Delay, "m_Delay");
    transfer.Transfer(m_DecayRatio, "m_DecayRatio");
    // Wet goes before dry here, the reverse of the member order. A transfer that works by position
    // depends on this sequence.
    transfer.Transfer(m_WetMix, "m_WetMix");
    transfer.Transfer(m_DryMix, "m_DryMix");
}

IMPLEMENT_OBJECT_SERIALIZE(AudioEchoFilter)

void AudioEchoFilter::Update()
{
    // Values set before the unit exists wait in the members.
    if (m_DSP == nullptr)
        return;
    // Parameter 2, the kit's channel limit, keeps its default.
    m_DSP->setParameter(0, float(m_Delay));
    m_DSP->setParameter(1, m_DecayRatio);
    m_DSP->setParameter(3, m_DryMix);
    m_DSP->setParameter(4, m_WetMix);
}

void AudioEchoFilter::AddToManager()
{
    Super::AddToManager();
}
