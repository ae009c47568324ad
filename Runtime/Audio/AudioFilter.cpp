/*
 * Keeps one kit unit in step with the life of its component. Init makes the unit if audio is up
 * and none exists, and GetDSP calls it on demand. AddToManager lifts the bypass and
 * RemoveFromManager sets it, so a disabled component keeps its unit. Cleanup releases it and
 * clears m_DSP, which lets it run from both MainThreadCleanup and the destructor.
 */
#include "Runtime/Audio/AudioFilter.h"
#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Audio/AudioKitCheck.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"

AudioFilter::AudioFilter(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode) {}

AudioFilter::~AudioFilter()
{
    Cleanup();
}

void AudioFilter::RegisterClass()
{
    RegisterObjectClass<AudioFilter>(kClassAbstract);
}

NORVO_DEFINE_CLASS_REGISTRATION(AudioFilter)

template<class TransferFunction>
void AudioFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

IMPLEMENT_OBJECT_SERIALIZE(AudioFilter)

void AudioFilter::Init()
{
    AudioManager* manager = GetAudioManagerPtr();
    audiokit::System* system = manager != nullptr && !manager->IsAudioDisabled() ? manager->GetFMODSystem() : nullptr;
    if (system == nullptr || m_DSP != nullptr || m_DSPType == kNoDSPType)
        return;
    if (system->createDSPByType(audiokit::DSPType(m_DSPType), &m_DSP) != audiokit::kOK)
    {
        // Stays null after a failure, so the next GetDSP tries again.
        m_DSP = nullptr;
        return;
    }
    AUDIO_KIT_CHECK(m_DSP->setBypass(!GetEnabled()));
    // A unit made again after the kit restarted would otherwise play with
    // the kit's defaults until a script touched a setting.
    Update();
}

audiokit::DSP* AudioFilter::GetDSP()
{
    if (m_DSP == nullptr)
        Init();
    return m_DSP;
}

void AudioFilter::Cleanup()
{
    if (m_DSP == nullptr)
        return;
    AUDIO_KIT_CHECK(m_DSP->release());
    m_DSP = nullptr;
}

void AudioFilter::MainThreadCleanup()
{
    Cleanup();
    Super::MainThreadCleanup();
}

void AudioFilter::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    Update();
}

void AudioFilter::AddToManager()
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr || manager->IsAudioDisabled())
        return;
    Init();
    // Init pushes the settings only when it makes the unit; this call also covers one that already
    // existed.
    Update();
    if (m_DSP != nullptr)
        AUDIO_KIT_CHECK(m_DSP->setBypass(false));
}

void AudioFilter::RemoveFromManager()
{
    if (m_DSP != nullptr)
        AUDIO_KIT_CHECK(m_DSP->setBypass(true));
}
