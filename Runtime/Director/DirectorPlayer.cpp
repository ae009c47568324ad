/*
 * Gives a behaviour one playable graph at a time, through a controller created on Play and deleted
 * on Stop. The time calls pass to that controller, so a clock lasts no longer than one play.
 */
#include "Runtime/Director/DirectorPlayer.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Director/PlayableController.h"

DirectorPlayer::DirectorPlayer(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode) {}

// Inside a destructor the virtual call reaches this class's Stop, not an override.
DirectorPlayer::~DirectorPlayer() { Stop(); }

void DirectorPlayer::RegisterClass()
{
    if (Object::ClassIDToRTTI(Super::kClassID) == nullptr)
        Super::RegisterClass();
    Object::RegisterClass(kClassID, Super::kClassID, GetClassStringStatic(), int(sizeof(DirectorPlayer)), &ProduceNothing, true, false);
}

void DirectorPlayer::SetTime(double time)
{
    // Without a controller the time is dropped, not kept for the next Play.
    if (m_Controller != nullptr)
        m_Controller->SetTime(time);
}

double DirectorPlayer::GetTime() const { return m_Controller != nullptr ? m_Controller->GetTime() : 0.0; }

void DirectorPlayer::Play(Playable* root, MonoObject* customData)
{
    Stop();
    // The update mode is read once per play, through the virtual getter, so a derived class can
    // choose it.
    m_Controller = NORVO_NEW(PlayableController, kMemDirector)(GetTimeUpdateMode());
    m_Controller->Bind(root, customData);
    m_Controller->Play();
}

void DirectorPlayer::Stop()
{
    if (m_Controller != nullptr)
        NORVO_DELETE(m_Controller, kMemDirector);
}

template<class TransferFunction>
void DirectorPlayer::Transfer(TransferFunction& transfer)
{
    // Only the base's fields are transferred; a playing graph is not part of the data.
    Super::Transfer(transfer);
    transfer.Align();
}

IMPLEMENT_OBJECT_SERIALIZE(DirectorPlayer)

void RegisterClass_DirectorPlayer()
{
    RegisterInitializeClassCallback(DirectorPlayer::kClassID, &DirectorPlayer::RegisterClass, nullptr, nullptr, nullptr);
}
