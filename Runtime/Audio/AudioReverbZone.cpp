/*
 * Keeps one kit reverb in line with a zone's position, distances and reverb settings. Init creates
 * the reverb when the zone is first added to its manager and reuses it on later adds; removal only
 * switches it off, and Cleanup releases it. Changed settings are clamped or filled from the preset
 * table and then go out through SetFMODValues, while the recurring Update sends only position and
 * distances. With audio disabled or no kit system Init creates nothing, and pushes without a
 * reverb return at once.
 */
#include "Runtime/Audio/AudioReverbZone.h"
#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Audio/AudioFilterClamp.h"
#include "Runtime/Audio/AudioKitCheck.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/ReverbPresets.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
    // Null stands both for a missing manager and for disabled audio, so callers need only one
    // test.
    AudioManager* ReverbZoneKitManager()
    {
        AudioManager* manager = GetAudioManagerPtr();
        return manager != nullptr && !manager->IsAudioDisabled() ? manager : nullptr;
    }
}

AudioReverbZone::AudioReverbZone(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode), m_Node(this)
{
    Reset();
}

AudioReverbZone::~AudioReverbZone()
{
    // Does nothing after MainThreadCleanup, since Cleanup has already nulled the pointer.
    Cleanup();
}

void AudioReverbZone::RegisterClass()
{
    RegisterObjectClass<AudioReverbZone>(kClassConcrete);
}

NORVO_DEFINE_CLASS_REGISTRATION(AudioReverbZone)

void AudioReverbZone::Reset()
{
    Super::Reset();
    m_MinDistance = 10.0f;
    m_MaxDistance = 15.0f;
    // Must be set before ChangeProperties, which reads it to choose the row that gives the reverb
    // fields their first values.
    m_ReverbPreset = 1;
    ChangeProperties();
}

void AudioReverbZone::VerifyValues()
{
    // The minimum is settled first because the maximum is then measured against it. A minimum of
    // -3 becomes 0; a minimum of 20 with a maximum of 15 raises the maximum to 20.
    if (m_MinDistance < 0.0f)
        m_MinDistance = 0.0f;
    if (m_MaxDistance < m_MinDistance)
        m_MaxDistance = m_MinDistance;
    m_Room = AudioFilterClamp(m_Room, -10000, 0);
    m_RoomHF = AudioFilterClamp(m_RoomHF, -10000, 0);
    m_DecayTime = AudioFilterClamp(m_DecayTime, 0.1f, 20.0f);
    m_DecayHFRatio = AudioFilterClamp(m_DecayHFRatio, 0.1f, 2.0f);
    m_Reflections = AudioFilterClamp(m_Reflections, -10000, 1000);
    m_ReflectionsDelay = AudioFilterClamp(m_ReflectionsDelay, 0.0f, 0.3f);
    m_Reverb = AudioFilterClamp(m_Reverb, -10000, 2000);
    m_ReverbDelay = AudioFilterClamp(m_ReverbDelay, 0.0f, 0.1f);
    m_HFReference = AudioFilterClamp(m_HFReference, 1000.0f, 20000.0f);
    m_RoomRolloffFactor = AudioFilterClamp(m_RoomRolloffFactor, 0.0f, 10.0f);
    m_Diffusion = AudioFilterClamp(m_Diffusion, 0.0f, 100.0f);
    m_Density = AudioFilterClamp(m_Density, 0.0f, 100.0f);
    m_LFReference = AudioFilterClamp(m_LFReference, 20.0f, 1000.0f);
    m_RoomLF = AudioFilterClamp(m_RoomLF, -10000, 0);
}

void AudioReverbZone::CheckConsistency()
{
    Super::CheckConsistency();
    VerifyValues();
}

template<class TransferFunction>
void AudioReverbZone::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_MinDistance, "m_MinDistance");
    transfer.Transfer(m_MaxDistance, "m_MaxDistance");
    transfer.Transfer(m_ReverbPreset, "m_ReverbPreset");
    transfer.Transfer(m_Room, "m_Room");
    transfer.Transfer(m_RoomHF, "m_RoomHF");
    transfer.Transfer(m_DecayTime, "m_DecayTime");
    transfer.Transfer(m_DecayHFRatio, "m_DecayHFRatio");
    transfer.Transfer(m_Reflections, "m_Reflections");
    transfer.Transfer(m_ReflectionsDelay, "m_ReflectionsDelay");
    transfer.Transfer(m_Reverb, "m_Reverb");
    transfer.Transfer(m_ReverbDelay, "m_ReverbDelay");
    transfer.Transfer(m_HFReference, "m_HFReference");
    transfer.Transfer(m_RoomRolloffFactor, "m_RoomRolloffFactor");
    transfer.Transfer(m_Diffusion, "m_Diffusion");
    transfer.Transfer(m_Density, "m_Density");
    transfer.Transfer(m_LFReference, "m_LFReference");
    transfer.Transfer(m_RoomLF, "m_RoomLF");
}

IMPLEMENT_OBJECT_SERIALIZE(AudioReverbZone)

void AudioReverbZone::ChangeProperties()
{
    // A preset without a row leaves these fields untouched, which is how the user preset keeps its
    // values.
    if (const audiokit::ReverbProperties* row = GetReverbPresetRow(m_ReverbPreset))
    {
        m_Room = row->Room;
        m_RoomHF = row->RoomHF;
        m_RoomLF = row->RoomLF;
        m_DecayTime = row->DecayTime;
        m_DecayHFRatio = row->DecayHFRatio;
        m_Reflections = row->Reflections;
        m_ReflectionsDelay = row->ReflectionsDelay;
        m_Reverb = row->Reverb;
        m_ReverbDelay = row->ReverbDelay;
        m_HFReference = row->HFReference;
        m_LFReference = row->LFReference;
        m_Diffusion = row->Diffusion;
        m_Density = row->Density;
    }
    m_RoomRolloffFactor = 0.0f;
}

audiokit::ReverbProperties AudioReverbZone::GetReverbProperty(int preset) const
{
    // A preset with a row is answered from the table and not from the fields. With preset 1
    // chosen, SetRoom(-500) changes what GetRoom returns, yet the kit still gets the table's room.
    if (const audiokit::ReverbProperties* row = GetReverbPresetRow(preset))
        return *row;
    // Starting from a complete row gives a defined value to any member of the record that is not
    // overwritten below.
    audiokit::ReverbProperties properties = ReverbPresets[0];
    properties.Room = m_Room;
    properties.RoomHF = m_RoomHF;
    properties.RoomLF = m_RoomLF;
    properties.DecayTime = m_DecayTime;
    properties.DecayHFRatio = m_DecayHFRatio;
    properties.Reflections = m_Reflections;
    properties.ReflectionsDelay = m_ReflectionsDelay;
    properties.Reverb = m_Reverb;
    properties.ReverbDelay = m_ReverbDelay;
    properties.HFReference = m_HFReference;
    properties.LFReference = m_LFReference;
    properties.Diffusion = m_Diffusion;
    properties.Density = m_Density;
    return properties;
}

// Sends everything the kit needs for this zone, unlike Update, which leaves the reverb properties
// out. It sends the fields as they stand, so they have to be clamped beforehand.
void AudioReverbZone::SetFMODValues()
{
    if (m_FMODReverb == nullptr)
        return;
    // A zone without a game object or transform is placed at the origin.
    Transform* transform = GetGameObjectPtr() != nullptr ? GetGameObjectPtr()->GetTransformPtr() : nullptr;
    const Vector3f p = transform != nullptr ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
    const audiokit::Vector position = {p.x, p.y, p.z};
    m_FMODReverb->set3DAttributes(&position, m_MinDistance, m_MaxDistance);
    const audiokit::ReverbProperties properties = GetReverbProperty(m_ReverbPreset);
    m_FMODReverb->setProperties(&properties);
}

void AudioReverbZone::Init()
{
    AudioManager* manager = ReverbZoneKitManager();
    if (manager == nullptr || manager->GetFMODSystem() == nullptr)
        return;
    // A reverb left over from an earlier add is kept, so disabling and enabling a zone does not
    // create a second one.
    if (m_FMODReverb == nullptr)
    {
        const audiokit::Result result = manager->GetFMODSystem()->createReverb(&m_FMODReverb);
        if (result != audiokit::kOK)
        {
            // Null is the one sign that there is no reverb; SetFMODValues, Update, Cleanup and
            // RemoveFromManager all test for it.
            m_FMODReverb = nullptr;
            ErrorString(GetAudioKitErrorText(result));
        }
    }
    // Needed for a reused reverb too, because RemoveFromManager switched it off.
    if (m_FMODReverb != nullptr)
        m_FMODReverb->setActive(true);
    manager->FixMasterGroupRouting();
    SetFMODValues();
    // Comes last so that the kit's update already runs with the zone's position and properties in
    // place.
    manager->GetFMODSystem()->update();
}

void AudioReverbZone::Cleanup()
{
    if (m_FMODReverb == nullptr)
        return;
    AUDIO_KIT_CHECK(m_FMODReverb->release());
    m_FMODReverb = nullptr;
}

void AudioReverbZone::MainThreadCleanup()
{
    Cleanup();
    // The manager is told only if the zone is still listed. The node is then unlinked in any case,
    // which covers a manager that no longer exists.
    if (m_Node.IsInList())
        if (AudioManager* manager = GetAudioManagerPtr())
            manager->RemoveAudioReverbZone(this);
    m_Node.RemoveFromList();
    Super::MainThreadCleanup();
}

void AudioReverbZone::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // The loaded fields may differ from the table row of the loaded preset, so the preset is
    // applied before the push.
    ChangeProperties();
    SetFMODValues();
}

void AudioReverbZone::AddToManager()
{
    Init();
    // The zone is listed even when Init made no reverb; Update then returns early for it.
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->AddAudioReverbZone(this);
}

void AudioReverbZone::RemoveFromManager()
{
    // The reverb is silenced but kept, ready for Init to switch on again.
    if (m_FMODReverb != nullptr)
        m_FMODReverb->setActive(false);
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->RemoveAudioReverbZone(this);
}

void AudioReverbZone::Update()
{
    if (ReverbZoneKitManager() == nullptr || m_FMODReverb == nullptr)
        return;
    Transform* transform = GetGameObjectPtr() != nullptr ? GetGameObjectPtr()->GetTransformPtr() : nullptr;
    const Vector3f p = transform != nullptr ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
    const audiokit::Vector position = {p.x, p.y, p.z};
    // The properties are left out because the setters push them when they change, while the
    // transform can move without telling the zone.
    m_FMODReverb->set3DAttributes(&position, m_MinDistance, m_MaxDistance);
}

void AudioReverbZone::SetMinDistance(float value)
{
    m_MinDistance = value;
    VerifyValues();
    SetFMODValues();
}

void AudioReverbZone::SetMaxDistance(float value)
{
    m_MaxDistance = value;
    VerifyValues();
    SetFMODValues();
}

void AudioReverbZone::SetReverbPreset(int preset)
{
    // Choosing the current preset again changes nothing, so fields edited since then are not
    // refilled from the table.
    if (preset == m_ReverbPreset)
        return;
    m_ReverbPreset = preset;
    ChangeProperties();
    SetFMODValues();
}
