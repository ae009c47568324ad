/*
 * Keeps the settings of one reverb effect and pushes them to its kit DSP as a block of numbered
 * parameters. Setting a value or choosing a preset ends in Update, which first lays the preset
 * over the fields and then sends the whole set. Loading and saving pass through Transfer, and
 * CheckConsistency pulls the stored fields into range without pushing. While there is no DSP the
 * fields are still kept up to date and wait for the next Update.
 */
#include "Runtime/Audio/AudioReverbFilter.h"
#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Audio/AudioFilterClamp.h"
#include "Runtime/Audio/ReverbPresets.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"

AudioReverbFilter::AudioReverbFilter(MemLabelId label, ObjectCreationMode mode) : AudioFilter(label, mode)
{
    m_DSPType = audiokit::kDSPTypeSFXReverb;
    // The fields have no initialisers of their own, so without this call Update could send
    // indeterminate values.
    Reset();
}

void AudioReverbFilter::RegisterClass()
{
    RegisterAudioFilterClass<AudioReverbFilter>();
}

NORVO_DEFINE_CLASS_REGISTRATION(AudioReverbFilter)

void AudioReverbFilter::Reset()
{
    Super::Reset();
    m_DryLevel = 0.0f;
    m_Room = 0.0f;
    m_RoomHF = 0.0f;
    m_RoomRolloff = 10.0f;
    m_DecayTime = 1.0f;
    m_DecayHFRatio = 0.5f;
    m_ReflectionsLevel = -10000.0f;
    m_ReflectionsDelay = 0.0f;
    m_ReverbLevel = 0.0f;
    m_ReverbDelay = 0.04f;
    m_Diffusion = 100.0f;
    m_Density = 100.0f;
    m_HFReference = 5000.0f;
    m_RoomLF = 0.0f;
    m_LFReference = 250.0f;
    // With the user preset the values above stand; a preset with a table row would replace twelve
    // of them at the next Update.
    m_ReverbPreset = kReverbUserPreset;
}

// A value outside its range moves to the nearer limit: a decay time of 0 becomes 0.1, and 30
// becomes 20.
void AudioReverbFilter::CheckConsistency()
{
    Super::CheckConsistency();
    m_DryLevel = AudioFilterClamp(m_DryLevel, -10000.0f, 0.0f);
    m_Room = AudioFilterClamp(m_Room, -10000.0f, 0.0f);
    m_RoomHF = AudioFilterClamp(m_RoomHF, -10000.0f, 0.0f);
    // Reaches no kit parameter; kept to the range scripts see.
    m_RoomRolloff = AudioFilterClamp(m_RoomRolloff, 0.0f, 10.0f);
    m_DecayTime = AudioFilterClamp(m_DecayTime, 0.1f, 20.0f);
    m_DecayHFRatio = AudioFilterClamp(m_DecayHFRatio, 0.1f, 2.0f);
    m_ReflectionsLevel = AudioFilterClamp(m_ReflectionsLevel, -10000.0f, 1000.0f);
    m_ReverbLevel = AudioFilterClamp(m_ReverbLevel, -10000.0f, 2000.0f);
    m_ReverbDelay = AudioFilterClamp(m_ReverbDelay, 0.0f, 0.1f);
    m_Diffusion = AudioFilterClamp(m_Diffusion, 0.0f, 100.0f);
    m_Density = AudioFilterClamp(m_Density, 0.0f, 100.0f);
    m_HFReference = AudioFilterClamp(m_HFReference, 20.0f, 20000.0f);
    m_RoomLF = AudioFilterClamp(m_RoomLF, -10000.0f, 0.0f);
    m_LFReference = AudioFilterClamp(m_LFReference, 20.0f, 1000.0f);
}

template<class TransferFunction>
void AudioReverbFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_DryLevel, "m_DryLevel");
    transfer.Transfer(m_Room, "m_Room");
    transfer.Transfer(m_RoomHF, "m_RoomHF");
    transfer.Transfer(m_RoomRolloff, "m_RoomRolloff");
    transfer.Transfer(m_DecayTime, "m_DecayTime");
    transfer.Transfer(m_DecayHFRatio, "m_DecayHFRatio");
    transfer.Transfer(m_ReflectionsLevel, "m_ReflectionsLevel");
    transfer.Transfer(m_ReverbLevel, "m_ReverbLevel");
    transfer.Transfer(m_ReverbDelay, "m_ReverbDelay");
    transfer.Transfer(m_Diffusion, "m_Diffusion");
    transfer.Transfer(m_Density, "m_Density");
    transfer.Transfer(m_HFReference, "m_HFReference");
    transfer.Transfer(m_RoomLF, "m_RoomLF");
    transfer.Transfer(m_LFReference, "m_LFReference");
    transfer.Transfer(m_ReflectionsDelay, "m_ReflectionsDelay");
    transfer.Transfer(m_ReverbPreset, "m_ReverbPreset");
}

IMPLEMENT_OBJECT_SERIALIZE(AudioReverbFilter)

void AudioReverbFilter::ChangeProperties()
{
    const audiokit::ReverbProperties* row = GetReverbPresetRow(m_ReverbPreset);
    // No row means that the fields are the user's own, so they stay as they are.
    if (row == nullptr)
        return;
    // The table holds the four levels and the late reverb level as integers while the filter keeps
    // floats, hence the casts.
    m_Room = float(row->Room);
    m_RoomHF = float(row->RoomHF);
    m_RoomLF = float(row->RoomLF);
    m_DecayTime = row->DecayTime;
    m_DecayHFRatio = row->DecayHFRatio;
    m_ReflectionsLevel = float(row->Reflections);
    m_ReverbLevel = float(row->Reverb);
    m_ReverbDelay = row->ReverbDelay;
    m_HFReference = row->HFReference;
    m_LFReference = row->LFReference;
    m_Diffusion = row->Diffusion;
    m_Density = row->Density;
}

void AudioReverbFilter::SetReverbPreset(int preset)
{
    m_ReverbPreset = preset;
    ChangeProperties();
    Update();
}

void AudioReverbFilter::Update()
{
    // Comes before the DSP check so that the getters report the preset's values even while there
    // is no DSP to push to.
    ChangeProperties();
    if (m_DSP == nullptr)
        return;
    // The place in this array is the kit's parameter index, so the order must not change: the dry
    // level goes to 0, the decay time to 3 and the low-frequency reference to 13. A new entry also
    // needs the array size and the loop bound raised.
    const float values[14] = {m_DryLevel,         m_Room,        m_RoomHF,      m_DecayTime,   m_DecayHFRatio,
                              m_ReflectionsLevel, m_ReflectionsDelay, m_ReverbLevel, m_ReverbDelay, m_Diffusion,
                              m_Density,          m_HFReference, m_RoomLF,      m_LFReference};
    for (int i = 0; i < 14; ++i)
        m_DSP->setParameter(i, values[i]);
}

void AudioReverbFilter::AddToManager()
{
    Super::AddToManager();
}
