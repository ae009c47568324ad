/*
 * Gives a behaviour one playable graph at a time. Play makes a controller, sets it up, binds the
 * graph to it and tells the manager; from then on the manager drives it and hands its jobs to
 * OnProcessStage, the callback named by GetStages. Stop hands the controller back and forgets it,
 * so a null controller pointer means that nothing plays.
 */
#include "Runtime/Director/Core/DirectorPlayer.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Director/Core/DirectorManager.h"
#include "Runtime/Director/Core/Playable.h"
#include "Runtime/Director/Core/PlayableController.h"
#include "Runtime/Director/Core/PlayableTraverser.h"

DirectorPlayer::DirectorPlayer(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode) {}

DirectorPlayer::~DirectorPlayer() { Stop(); }

void DirectorPlayer::RegisterClass()
{
    // The base must be registered first, since the registration below refers to its class id.
    if (Object::ClassIDToRTTI(Super::kClassID) == nullptr)
        Super::RegisterClass();
    Object::RegisterClass(kClassID, Super::kClassID, GetClassStringStatic(), int(sizeof(DirectorPlayer)), &ProduceNothing, true, false);
}

void DirectorPlayer::GetStages(dynamic_array<StageDesc>& stages) { stages.push_back(StageDesc{&DirectorPlayer::OnProcessStage, kStageUpdate}); }

void DirectorPlayer::PostProcessTopologyChangeMultithreaded(FrameData&, Playable*, int) {}

void DirectorPlayer::SetTime(double time)
{
    if (m_PlayableController != nullptr)
        m_PlayableController->SetTime(time);
}

double DirectorPlayer::GetTime() const { return m_PlayableController != nullptr ? m_PlayableController->GetTime() : 0.0; }

void DirectorPlayer::Play(Playable* root, MonoObject* userData)
{
    Stop();
    m_PlayableController = NORVO_NEW(PlayableController, kMemDirector)();
    m_PlayableController->SetTimeUpdateMode(GetTimeUpdateMode());
    // Virtual, so a derived player can choose another stage. It needs the controller to exist and
    // comes before Bind, which already uses the settings.
    SetPrepareStage();
    m_PlayableController->Bind(root, this, -1, userData);
    m_PlayableController->Play();
    GetDirectorManager().AddPlayingPlayer(this);
}

void DirectorPlayer::Stop()
{
    if (m_PlayableController == nullptr)
        return;
    GetDirectorManager().RemovePlayingPlayer(this);
    m_PlayableController->Destroy();
    // Destroy may free the controller at once, so the pointer must not be kept. Clearing it also
    // makes a second Stop do nothing.
    m_PlayableController = nullptr;
}

void DirectorPlayer::SetPrepareStage()
{
    if (m_PlayableController != nullptr)
        m_PlayableController->SetPrepareStage(kStageUpdate);
}

void DirectorPlayer::MainThreadCleanup()
{
    GetDirectorManager().RemoveFromManager(this);
    Stop();
    Super::MainThreadCleanup();
}

void DirectorPlayer::OnProcessStage(const DirectorJobArray& jobs)
{
    // The loop takes its bounds once, so the array passed in must not be resized while a graph is
    // processed, even though processing may play or stop other graphs.
    for (const DirectorJob& job : jobs)
    {
        // Stopped by a graph processed before it.
        if (!job.controller->IsPlaying())
            continue;
        RecursivePlayableTraverser walk;
        walk.m_Visitor = &Playable::ProcessVisitor;
        walk.m_FollowPlayingInputs = false;
        walk.Traverse(job.controller->GetFrameData(), job.playable, nullptr, job.player, job.port, nullptr, 1.0f);
    }
}

template<class TransferFunction>
void DirectorPlayer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Align();
}

IMPLEMENT_OBJECT_SERIALIZE(DirectorPlayer)

NORVO_DEFINE_CLASS_REGISTRATION(DirectorPlayer)
