/*
 * Feeds the pose of a listener component to the audio manager and puts the filters of its game
 * object onto the manager's FX_IgnoreVol channel group. Joining the manager seeds the last
 * position, enters the manager's list, attaches the filters and sends a first pose. After that the
 * manager's Update and FixedUpdate loops call in, and the velocity mode decides which of the two
 * sends the next pose. The last position is the state that ties the sends together: velocity is
 * measured against it before it is replaced. A component added later runs the filter pass again
 * through a message handler.
 */
#include "Runtime/Audio/AudioListener.h"
#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Audio/AudioKitCheck.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Mono/MonoBehaviour.h"

namespace
{
    void OnAudioListenerDidAddComponent(void* receiver, int, MessageData&)
    {
        // The receiver comes as an untyped pointer, so it is taken as an Object first and then
        // checked at run time; a receiver that is no listener is ignored.
        if (AudioListener* listener = dynamic_cast<AudioListener*>(static_cast<Object*>(receiver)))
            listener->ApplyFilters();
    }

    audiokit::Vector AudioListenerKitVector(const Vector3f& v)
    {
        audiokit::Vector out;
        out.x = v.x;
        out.y = v.y;
        out.z = v.z;
        return out;
    }
}

AudioListener::AudioListener(MemLabelId label, ObjectCreationMode mode)
    : AudioBehaviour(label, mode), m_Node(this), m_LastPosition(0.0f, 0.0f, 0.0f), m_VelocityUpdateMode(0)
{
    m_WorldToLocal.SetIdentity();
}

AudioListener::~AudioListener()
{
    m_Node.RemoveFromList();
}

void AudioListener::RegisterClass()
{
    RegisterObjectClass<AudioListener>(kClassConcrete);
}

void AudioListener::InitializeClass()
{
    Norvo::GameObject::RegisterMessageHandler(kClassID, kDidAddComponent, &OnAudioListenerDidAddComponent,
                                              Norvo::Component::kClassID);
}

void RegisterClass_AudioListener()
{
    RegisterInitializeClassCallback(AudioListener::kClassID, &AudioListener::RegisterClass,
                                    &AudioListener::InitializeClass, nullptr, nullptr);
}

template<class TransferFunction>
void AudioListener::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

IMPLEMENT_OBJECT_SERIALIZE(AudioListener)

void AudioListener::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
}

void AudioListener::AddToManager()
{
    Norvo::GameObject* gameObject = GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? gameObject->GetTransformPtr() : nullptr;
    // Seeding with the current position makes the first velocity zero. Left at the origin, a
    // listener enabled at x = 100 would report a jump of 100 units.
    if (transform != nullptr)
        m_LastPosition = transform->GetPosition();
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->AddAudioListener(this);
    ApplyFilters();
    DoUpdate();
}

void AudioListener::RemoveFromManager()
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->RemoveAudioListener(this);
    // Leaves the list even when there is no manager to ask.
    m_Node.RemoveFromList();
}

void AudioListener::ResolveVelocityUpdateMode()
{
    // 0 stands for undecided. The answer is stored, so a later change of parents does not alter
    // the mode until someone sets it to 0 again.
    if (m_VelocityUpdateMode == 0)
        m_VelocityUpdateMode = AudioManager::GetAutomaticUpdateMode(GetGameObjectPtr());
}

void AudioListener::Update()
{
    ResolveVelocityUpdateMode();
    if (m_VelocityUpdateMode == 2)
        DoUpdate();
}

void AudioListener::FixedUpdate()
{
    ResolveVelocityUpdateMode();
    if (m_VelocityUpdateMode == 1)
        DoUpdate();
}

void AudioListener::DoUpdate()
{
    Norvo::GameObject* gameObject = GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? gameObject->GetTransformPtr() : nullptr;
    // Without a transform the last position and the matrix keep their former values.
    if (transform == nullptr)
        return;
    const Vector3f position = transform->GetPosition();
    m_WorldToLocal = transform->GetWorldToLocalMatrix();
    TimeManager* time = GetTimeManagerPtr();
    // Displacement over time: 0.5 units in a step of 0.02 s gives 25 units per second. Without a
    // time manager the plain displacement is sent.
    const Vector3f velocity = (position - m_LastPosition) * (time != nullptr ? time->GetInvDeltaTime() : 1.0f);
    const Vector3f up = NormalizeSafe(transform->TransformDirection(Vector3f(0.0f, 1.0f, 0.0f)));
    const Vector3f forward = NormalizeSafe(transform->TransformDirection(Vector3f(0.0f, 0.0f, 1.0f)));
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->UpdateListener(AudioListenerKitVector(position), AudioListenerKitVector(velocity),
                                AudioListenerKitVector(up), AudioListenerKitVector(forward));
    // Replaced only after the velocity is taken; stored earlier, it would make that difference
    // zero.
    m_LastPosition = position;
}

void AudioListener::ApplyFilters()
{
    AudioManager* manager = GetAudioManagerPtr();
    Norvo::GameObject* gameObject = GetGameObjectPtr();
    // Without the channel group there is nothing to attach to, for instance while the kit is not
    // running.
    if (manager == nullptr || gameObject == nullptr || manager->GetChannelGroup_FX_IgnoreVolume() == nullptr)
        return;
    for (int i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        Norvo::Component* component = gameObject->GetComponentPtrAtIndex(i);
        audiokit::DSP* dsp = nullptr;
        if (AudioFilter* filter = dynamic_cast<AudioFilter*>(component))
            dsp = filter->GetDSP();
        else if (MonoBehaviour* behaviour = dynamic_cast<MonoBehaviour*>(component))
            dsp = static_cast<audiokit::DSP*>(behaviour->GetOrCreateDSP());
        // Components that are neither filters nor scripts, and those that yield no unit, end here.
        if (dsp == nullptr)
            continue;
        if (AudioCustomFilter* custom = GetAudioCustomFilterOfDSP(dsp))
        {
            // A script filter serves whoever took it first.
            if (custom->m_PlayingSource != nullptr)
                continue;
            custom->m_PlayingListener = this;
        }
        // This pass runs over the whole game object for each added component, so a unit may
        // already sit in a chain. Detaching first moves it instead of connecting it twice.
        CheckAudioKitResult(dsp->remove(), __FILE__, __LINE__, "dsp->remove()");
        CheckAudioKitResult(manager->GetChannelGroup_FX_IgnoreVolume()->addDSP(dsp, nullptr), __FILE__, __LINE__,
                            "GetAudioManager().GetChannelGroup_FX_IgnoreVolume()->addDSP(dsp, 0)");
    }
}

void AudioListener::Cleanup()
{
    Norvo::GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    // Only filter components are cleaned up here; the units of scripts are left as they are.
    for (int i = 0; i < gameObject->GetComponentCount(); ++i)
        if (AudioFilter* filter = dynamic_cast<AudioFilter*>(gameObject->GetComponentPtrAtIndex(i)))
            filter->Cleanup();
}
