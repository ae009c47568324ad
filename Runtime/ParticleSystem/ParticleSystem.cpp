/*
 * Owns a particle system's settings, state and particles, and drives its life: loading, playing,
 * stopping, simulating a span at once, and culling while unseen. The flags playing, stopped,
 * stopEmitting and culled in m_State decide what each call does, and being listed with the manager
 * puts the system in the frame loop. Simulate rebuilds the particles for a given time through
 * Update0, Update1 and Update2, in that order; prewarming and catching up after culling both rest
 * on it. Calls that resize particles or touch the shape's mesh need running jobs finished first.
 */
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemProcedural.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/ParticleSystem/ParticleSystemBounds.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Threads/CurrentThread.h"
#include "Runtime/Utilities/LogAssert.h"
#include <algorithm>
#include <cmath>
#include <string>

namespace
{
    ProfilerInformation gParticlePrewarmMarker("ParticleSystem.Prewarm", kGroupParticles);

    const int kParticleRenderModeStretched = 1;
    const int kParticleRenderModeMesh = 4;

    int ParticleRendererRenderMode(const ParticleSystem& system)
    {
        const ParticleSystemRenderer* renderer = GetParticleSystemRenderer(system);
        // Without a renderer the result is -1, which equals neither mode constant, so such a
        // system counts as neither stretched nor mesh.
        return renderer != nullptr ? renderer->GetRenderMode() : -1;
    }

    bool ParticleGameObjectActive(const ParticleSystem& system)
    {
        const Norvo::GameObject* gameObject = system.GetGameObjectPtr();
        return gameObject != nullptr && gameObject->IsActive();
    }
}

// A manager index of -1 means not listed; ThreadedCleanup takes 0 and above as listed. Shape and
// emission are plain members, while the other modules and the particles live on the heap, where
// some of them can outlive this object through ParticleSystemRenderModules.
ParticleSystem::ParticleSystem(MemLabelId label, ObjectCreationMode mode)
    : Super(label, mode), m_ManagerIndex(-1), m_JobDeltaTime(1.0F), m_RayBudget(0), m_CollisionQualitySeen(0), m_RayFrameSkip(0),
      m_RayFrameSkipCounter(0), m_LastStepCount(0)
{
    m_ShapeModule.SetMeshUser(this);
    m_ReadOnlyState = NORVO_NEW(ParticleSystemReadOnlyState, kMemParticles)();
    m_State = NORVO_NEW(ParticleSystemState, kMemParticles)();
    m_InitialModule = NORVO_NEW(InitialModule, kMemParticles)();
    m_SizeModule = NORVO_NEW(SizeModule, kMemParticles)();
    m_RotationModule = NORVO_NEW(RotationModule, kMemParticles)();
    m_ColorModule = NORVO_NEW(ColorModule, kMemParticles)();
    m_UVModule = NORVO_NEW(UVModule, kMemParticles)();
    m_VelocityModule = NORVO_NEW(VelocityModule, kMemParticles)();
    m_InheritVelocityModule = NORVO_NEW(InheritVelocityModule, kMemParticles)();
    m_ForceModule = NORVO_NEW(ForceModule, kMemParticles)();
    m_ExternalForcesModule = NORVO_NEW(ExternalForcesModule, kMemParticles)();
    m_ClampVelocityModule = NORVO_NEW(ClampVelocityModule, kMemParticles)();
    m_SizeBySpeedModule = NORVO_NEW(SizeBySpeedModule, kMemParticles)();
    m_RotationBySpeedModule = NORVO_NEW(RotationBySpeedModule, kMemParticles)();
    m_ColorBySpeedModule = NORVO_NEW(ColorBySpeedModule, kMemParticles)();
    m_CollisionModule = NORVO_NEW(CollisionModule, kMemParticles)();
    m_SubModule = NORVO_NEW(SubModule, kMemParticles)();
    m_Particles = NORVO_NEW(ParticleSystemParticles, kMemParticles)();
}

ParticleSystem::~ParticleSystem()
{
    ThreadedCleanup();
}

void ParticleSystem::ThreadedCleanup()
{
    if (m_State == nullptr)
        return;
    // A listed system must not outlive its slot: a running job or the next
    // frame would reach freed memory. Destruction deactivates a system on
    // the main thread first, so off it the system is never listed.
    if (m_ManagerIndex >= 0 && CurrentThread::IsMainThread())
    {
        // Jobs have to end before the system leaves the list and its state is deleted, since they
        // may still be working on it.
        SyncJobs();
        RemoveFromManager();
    }
    NORVO_DELETE(m_State, kMemParticles);
    NORVO_DELETE(m_ReadOnlyState, kMemParticles);
    NORVO_DELETE(m_VelocityModule, kMemParticles);
    NORVO_DELETE(m_InheritVelocityModule, kMemParticles);
    NORVO_DELETE(m_ForceModule, kMemParticles);
    NORVO_DELETE(m_ExternalForcesModule, kMemParticles);
    NORVO_DELETE(m_ClampVelocityModule, kMemParticles);
    NORVO_DELETE(m_CollisionModule, kMemParticles);
    NORVO_DELETE(m_SubModule, kMemParticles);

    // The particles and these modules may still be held by a bundle from Acquire, so they are
    // given up through the reference count. The ones deleted above are not part of the bundle and
    // go at once.
    ParticleSystemRenderModules shared = {m_Particles, m_InitialModule, m_SizeModule, m_RotationModule, m_ColorModule,
                                          m_UVModule, m_SizeBySpeedModule, m_RotationBySpeedModule, m_ColorBySpeedModule};
    shared.Release();
    // Release works on copies of the pointers and cannot clear the members. They are cleared
    // whether or not anything was deleted, because another holder may now be the one to free the
    // objects.
    m_Particles = nullptr;
    m_InitialModule = nullptr;
    m_SizeModule = nullptr;
    m_RotationModule = nullptr;
    m_ColorModule = nullptr;
    m_UVModule = nullptr;
    m_SizeBySpeedModule = nullptr;
    m_RotationBySpeedModule = nullptr;
    m_ColorBySpeedModule = nullptr;
}

// One reference on the particles stands for the whole bundle; the modules are not counted
// themselves. Each Acquire therefore needs one Release, and the modules must not be deleted on
// their own while a bundle is out.
ParticleSystemRenderModules ParticleSystemRenderModules::Acquire(ParticleSystem& system)
{
    system.m_Particles->AddRef();
    return {system.m_Particles, system.m_InitialModule, system.m_SizeModule, system.m_RotationModule,
            system.m_ColorModule, system.m_UVModule, system.m_SizeBySpeedModule, system.m_RotationBySpeedModule,
            system.m_ColorBySpeedModule};
}

void ParticleSystemRenderModules::Release()
{
    // Only the holder that brings the count to zero goes on to delete. An empty bundle is accepted
    // and does nothing. The bundle's own pointers are not cleared, so it must not be used after
    // this call.
    if (particles == nullptr || particles->Release() != 0)
        return;
    NORVO_DELETE(color, kMemParticles);
    NORVO_DELETE(colorBySpeed, kMemParticles);
    NORVO_DELETE(initial, kMemParticles);
    NORVO_DELETE(rotation, kMemParticles);
    NORVO_DELETE(rotationBySpeed, kMemParticles);
    NORVO_DELETE(size, kMemParticles);
    NORVO_DELETE(sizeBySpeed, kMemParticles);
    NORVO_DELETE(uv, kMemParticles);
    // The particles carry the count for everything above and are deleted last.
    NORVO_DELETE(particles, kMemParticles);
}

void ParticleSystem::RegisterClass()
{
    RegisterObjectClass<ParticleSystem>(kClassSealed);
}

NORVO_DEFINE_CLASS_REGISTRATION_WITH_INIT(ParticleSystem)

// ---------------------------------------------------------------------------
// Stored form.

template<class TransferFunction>
void ParticleSystem::TransferModules(TransferFunction& transfer)
{
    // The names are the keys of the stored data, so renaming one cuts the module off from data
    // saved before. Where a module has a CheckConsistency, it follows the transfer directly, so
    // that later code meets the corrected values.
    transfer.Transfer(*m_InitialModule, "InitialModule");
    m_InitialModule->CheckConsistency();
    transfer.Transfer(m_ShapeModule, "ShapeModule");
    m_ShapeModule.CheckConsistency();
    transfer.Transfer(m_EmissionModule, "EmissionModule");
    m_EmissionModule.CheckConsistency();
    transfer.Transfer(*m_SizeModule, "SizeModule");
    transfer.Transfer(*m_RotationModule, "RotationModule");
    transfer.Transfer(*m_ColorModule, "ColorModule");
    transfer.Transfer(*m_UVModule, "UVModule");
    m_UVModule->CheckConsistency();
    transfer.Transfer(*m_VelocityModule, "VelocityModule");
    transfer.Transfer(*m_InheritVelocityModule, "InheritVelocityModule");
    transfer.Transfer(*m_ForceModule, "ForceModule");
    transfer.Transfer(*m_ExternalForcesModule, "ExternalForcesModule");
    transfer.Transfer(*m_ClampVelocityModule, "ClampVelocityModule");
    m_ClampVelocityModule->CheckConsistency();
    transfer.Transfer(*m_SizeBySpeedModule, "SizeBySpeedModule");
    m_SizeBySpeedModule->CheckConsistency();
    transfer.Transfer(*m_RotationBySpeedModule, "RotationBySpeedModule");
    m_RotationBySpeedModule->CheckConsistency();
    transfer.Transfer(*m_ColorBySpeedModule, "ColorBySpeedModule");
    m_ColorBySpeedModule->CheckConsistency();
    transfer.Transfer(*m_CollisionModule, "CollisionModule");
    m_CollisionModule->CheckConsistency();
    transfer.Transfer(*m_SubModule, "SubModule");
}

template<class TransferFunction>
void ParticleSystem::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    // Taken before the read-only state is transferred, which overwrites it; the comparison below
    // needs the value from before.
    const int oldScalingMode = m_ReadOnlyState->scalingMode;
    const bool oldData = transfer.IsVersionSmallerOrEqual(1);
    m_ReadOnlyState->Transfer(transfer);
    m_ReadOnlyState->CheckConsistency();
    m_State->Transfer(transfer);
    TransferModules(transfer);

    if (transfer.IsReading())
    {
        // Has to follow TransferModules, since it judges the settings just read. The invalidate
        // flag then keeps the procedural path off until AllowProceduralAgain clears it, on waking
        // or when Play starts a new cycle.
        m_State->supportsProcedural = DetermineSupportsProcedural(*this);
        m_State->invalidateProcedural = true;
        if (m_ReadOnlyState->scalingMode != oldScalingMode)
            m_State->transformChangedPending = true;
    }
    // Data of version 1 kept the inherited velocity as one number in the initial module. A value
    // of 0.5 becomes an enabled inherit-velocity module with the constant 0.5; zero leaves that
    // module as it is. This runs after TransferModules, which would otherwise overwrite the
    // result.
    if (oldData && m_InitialModule->inheritVelocity > 0.0F)
    {
        m_InheritVelocityModule->enabled = true;
        m_InheritVelocityModule->m_Curve.minMaxState = kMMCScalar;
        m_InheritVelocityModule->m_Curve.SetScalar(m_InitialModule->inheritVelocity);
    }
}

IMPLEMENT_OBJECT_SERIALIZE(ParticleSystem)

void ParticleSystem::SmartReset()
{
    Super::SmartReset();
    AddParticleSystemRenderer();
    *m_ReadOnlyState = ParticleSystemReadOnlyState();
    *m_InitialModule = InitialModule();
    m_ShapeModule = ShapeModule();
    // The heap modules are assigned through their pointers, not allocated again, so the addresses
    // a render bundle holds stay valid.
    m_EmissionModule = EmissionModule();
    *m_SizeModule = SizeModule();
    *m_RotationModule = RotationModule();
    *m_ColorModule = ColorModule();
    *m_UVModule = UVModule();
    *m_VelocityModule = VelocityModule();
    *m_InheritVelocityModule = InheritVelocityModule();
    *m_ForceModule = ForceModule();
    *m_ExternalForcesModule = ExternalForcesModule();
    *m_ClampVelocityModule = ClampVelocityModule();
    *m_SizeBySpeedModule = SizeBySpeedModule();
    *m_RotationBySpeedModule = RotationBySpeedModule();
    *m_ColorBySpeedModule = ColorBySpeedModule();
    *m_CollisionModule = CollisionModule();
    *m_SubModule = SubModule();
}

bool ParticleSystem::HasParticleSystemRenderer() const
{
    const Norvo::GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr && gameObject->QueryComponentExactTypeImplementation(kParticleSystemRendererClassID) != nullptr;
}

// Does nothing without a game object or when a renderer is already there, so it can be called
// again. A failed AddComponent shows only in the error string, which is logged, and the system
// then goes on without a renderer.
void ParticleSystem::AddParticleSystemRenderer()
{
    Norvo::GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || HasParticleSystemRenderer())
        return;
    std::string error;
    AddComponent(*gameObject, kParticleSystemRendererClassID, nullptr, &error);
    if (!error.empty())
    {
        LogString(error);
        return;
    }
    // The player has no built-in particle material.
    if (Renderer* renderer = static_cast<Renderer*>(gameObject->QueryComponentExactTypeImplementation(kParticleSystemRendererClassID)))
        renderer->SetMaterial(PPtr<Norvo::Material>(), 0);
}

// ---------------------------------------------------------------------------
// Lifecycle and playback.

void ParticleSystem::MainThreadCleanup()
{
    m_ShapeModule.MainThreadCleanup();
    Super::MainThreadCleanup();
}

// The scaling mode decides how much scale reaches the particles. With a parent scaled by 2 and a
// local scale of 3, mode 0 gives 6, mode 1 gives 3, and other values give no scale.
Matrix4x4f ParticleSystem::CalculateLocalToWorldMatrix(const Transform& transform) const
{
    Matrix4x4f matrix;
    switch (m_ReadOnlyState->scalingMode)
    {
        case 0:
            return transform.GetLocalToWorldMatrix();
        case 1:
            transform.GetLocalToWorldMatrixNoScale(matrix);
            matrix.Scale(transform.GetLocalScale());
            return matrix;
        default:
            transform.GetLocalToWorldMatrixNoScale(matrix);
            return matrix;
    }
}

// Simulate calls this on a restart only. A step that goes on from the present must leave the
// random sequences where they are.
void ParticleSystem::ResetModuleSeeds()
{
    m_InitialModule->ResetSeed(*m_ReadOnlyState);
    m_EmissionModule.ResetSeed(*m_ReadOnlyState);
    m_ShapeModule.ResetSeed(*m_ReadOnlyState);
    m_CollisionModule->ResetSeed(*m_ReadOnlyState);
}

void ParticleSystem::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    m_InitialModule->AwakeFromLoad(*m_ReadOnlyState);
    m_EmissionModule.AwakeFromLoad(*m_ReadOnlyState);
    m_ShapeModule.AwakeFromLoad(*m_ReadOnlyState);
    m_CollisionModule->AwakeFromLoad(*m_ReadOnlyState);

    Norvo::GameObject* gameObject = GetGameObjectPtr();
    // The modules above are woken in any case; what follows needs an active object and a mode
    // other than the default.
    if (gameObject == nullptr || mode == kAwakeDefault || !gameObject->IsActive())
        return;
    if (Transform* transform = gameObject->GetTransformPtr())
    {
        // Both matrices are set before Play, because Play may prewarm at once and would simulate
        // with the old ones. They are a pair: changing one without the other breaks the way back
        // from world to local space.
        m_State->localToWorld = CalculateLocalToWorldMatrix(*transform);
        InvertMatrix4x4_General3D(m_State->localToWorld.GetPtr(), m_State->worldToLocal.GetPtr());
    }
    m_State->maxSize = 0.0F;
    AllowProceduralAgain();
    if (IsWorldPlaying() && (int)mode != 16 && m_ReadOnlyState->playOnAwake)
        Play(true);
    if (m_Particles->array_size() != 0 || m_State->playing)
        AddToManager();
}

// Drops the live particles, the staged ones and the emits waiting for replay together, so that
// none of them turns up after a clear. The playback flags and the clock are left to the caller.
void ParticleSystem::EmptyStores()
{
    m_Particles->array_resize(0);
    m_StagingBuffer.array_resize(0);
    m_State->emitReplay.clear();
}

// Leaves stopped set, so the next Play starts a new cycle instead of resuming. The bounds are
// updated last because they are taken from the particles, which are gone by then. The system is
// not deleted, and Play can start it again.
void ParticleSystem::StopAndClear()
{
    m_State->stopped = true;
    m_State->stopEmitting = true;
    EmptyStores();
    m_State->playing = false;
    RemoveFromManager();
    UpdateBounds(*this, *m_Particles, *m_State);
}

void ParticleSystem::Deactivate(Norvo::DeactivateOperation operation)
{
    Super::Deactivate(operation);
    // StopAndClear resizes arrays a running job may still be using, so the jobs are finished
    // first.
    SyncJobs();
    StopAndClear();
}

void ParticleSystem::AllowProceduralAgain()
{
    // Scripts may have switched on what has no closed form (collision,
    // sub-emitters, forces) since the last read: the settings of now decide.
    m_State->invalidateProcedural = false;
    m_State->supportsProcedural = DetermineSupportsProcedural(*this);
}

// Starts a new cycle if the system was stopped, and resumes at the old time if it was paused; the
// stopped flag tells the two apart. autoPrewarm lets a looping prewarm system fill itself first.
// Nothing happens on an inactive game object.
void ParticleSystem::Play(bool autoPrewarm)
{
    if (!ParticleGameObjectActive(*this))
        return;
    ParticleSystemState& state = *m_State;
    if (state.isSubEmitter)
    {
        // A sub-emitter is only marked as playing and listed. It returns before the delay, prewarm
        // and cycle set-up, and stopEmitting is left as it was.
        if (state.playing)
            return;
        state.playing = true;
        state.stopped = true;
        AddToManager();
        return;
    }

    // Playing on already, as a script that plays it every frame finds it:
    // its cycle, its delay and its emission go on, and a culled one keeps
    // the clock its catch-up counts from. (Its stopped flag is still set
    // from the Play that started the cycle.)
    if (state.playing && !state.stopEmitting)
        return;
    state.stopEmitting = false;
    state.playing = true;
    state.firstUpdate = true;
    if (state.stopped)
    {
        if (m_ReadOnlyState->prewarm)
        {
            if (autoPrewarm && m_ReadOnlyState->looping)
            {
                // The prewarm hands its collisions to scripts, which may
                // switch the system off or destroy it: Play ends there.
                const int instanceID = GetInstanceID();
                // Time 0 with prewarm simulates one longest lifetime leading up to zero, so the
                // system starts out full. Simulate itself calls Play(false), which skips this
                // branch and so cannot recurse without end.
                Simulate(0.0F, true);
                if (Object::IDToPointer(instanceID) != this || !ParticleGameObjectActive(*this))
                    return;
            }
        }
        else
            state.delayT = m_ReadOnlyState->EvaluateStartDelay();
        // Simulate ends with playing off, so it is set again. Starting at t = 0 fits the prewarm:
        // with length 5 and lifetime 3 it ran from 2 to 5, the end of a cycle.
        state.playing = true;
        state.t = 0.0F;
        state.numLoops = 0;
        AllowProceduralAgain();
        state.accumulatedDt = 0.0F;
        state.emissionState.Clear();
    }

    // While nobody sees it, a system whose particles can be computed later stays out of the frame
    // loop. Cull sets its clock to now, so the catch-up counts from this Play. A stretched or
    // non-procedural system is listed instead.
    if (state.culled)
    {
        const bool canStayCulled = ParticleRendererRenderMode(*this) != kParticleRenderModeStretched &&
                                   state.supportsProcedural && !state.invalidateProcedural;
        if (canStayCulled)
        {
            if (IsWorldPlaying())
                Cull();
            return;
        }
    }
    AddToManager();
}

void ParticleSystem::Stop()
{
    // Playing stays set for a system in view, so it stays listed and its living particles can play
    // out while no new ones are emitted.
    m_State->stopped = true;
    m_State->stopEmitting = true;
    // A culled system's particles were dropped and it is out of the frame
    // loop: nothing is left to play out, and nothing else would end it. The
    // particles a script's catch-up left it go with it.
    if (m_State->culled)
    {
        m_State->playing = false;
        EmptyStores();
        UpdateBounds(*this, *m_Particles, *m_State);
    }
}

void ParticleSystem::Pause()
{
    m_State->playing = false;
    // With stopped cleared, the next Play skips the new-cycle branch and goes on from the present
    // time, loop count and particles.
    m_State->stopped = false;
    RemoveFromManager();
}

void ParticleSystem::Clear(bool updateBounds, bool keepPlaying)
{
    EmptyStores();
    // A system that still emits stays listed and fills up again. One that has ended its emission
    // has nothing left to update, so it is unlisted; keepPlaying then saves only its playing flag.
    if (m_State->stopEmitting)
    {
        if (!keepPlaying)
            m_State->playing = false;
        RemoveFromManager();
    }
    if (updateBounds)
    {
        UpdateBounds(*this, *m_Particles, *m_State);
        Update2(*this, nullptr, *m_State, false);
    }
}

void ParticleSystem::KeepUpdating()
{
    if (!ParticleGameObjectActive(*this))
        return;
    // Playing without emitting: the particles already there, such as those a script emitted, are
    // moved on, but the system makes none of its own.
    m_State->playing = true;
    m_State->stopEmitting = true;
    AddToManager();
}

// With restart, the particles are rebuilt as they would be at time t; without it, the present ones
// move on by t. After a successful run the system is left paused, out of the manager and with
// stopped cleared, so a Play that follows resumes from the simulated moment.
void ParticleSystem::Simulate(float t, bool restart)
{
    PROFILER_AUTO(gParticlePrewarmMarker);
    ParticleSystemState& state = *m_State;
    if (!restart)
    {
        state.playing = true;
        state.recordSubEmits = false;
        Update0(*this, *m_ReadOnlyState, state, t, true);
        Update1(*this, *m_Particles, t, true, false, 0);
        Update2(*this, nullptr, state, true);
        state.playing = false;
        state.stopped = false;
        RemoveFromManager();
    }
    else
    {
        ResetModuleSeeds();
        // Needed before Play: it sets stopped and clears playing. Otherwise Play would return
        // early for a system already running, or resume the old cycle without drawing a new start
        // delay.
        StopAndClear();
        Update2(*this, nullptr, state, false);
        Play(false);

        float timeLeft = t;
        if (state.delayT > 0.0F)
        {
            // The start delay uses up part of t. A delay of 2 and t = 5 leave 3 to simulate and no
            // delay; with t = 1 nothing is simulated and a delay of 1 remains.
            state.delayT -= t;
            timeLeft = -state.delayT > 0.0F ? -state.delayT : 0.0F;
            state.delayT = std::max(state.delayT, 0.0F);
        }
        float simulationTime = 0.0F;
        if (!ComputePrewarmStartParameters(simulationTime, timeLeft))
        {
            StopAndClear();
            Update2(*this, nullptr, state, false);
        }
        else
        {
            // Asked after Play, which has judged the settings anew when it started the cycle.
            const bool procedural = CheckSupportsProcedural(*this);
            state.recordSubEmits = false;
            Update0(*this, *m_ReadOnlyState, state, simulationTime, true);
            Update1(*this, *m_Particles, simulationTime, true, procedural, 0);
            Update2(*this, nullptr, state, true);
            state.playing = false;
            state.stopped = false;
            RemoveFromManager();
        }
    }
    if (m_CollisionModule->GetUsesCollisionMessages())
    {
        // The swap makes the events gathered in this run the ones to send. Sending comes last
        // because scripts may switch off or destroy the system in response, and nothing here
        // touches it afterwards.
        m_Particles->collisionEvents.SwapCollisionEventArrays();
        m_Particles->collisionEvents.SendCollisionEvents(*this);
    }
}

int ParticleSystem::GetSafeCollisionEventSize() const
{
    // Capped so that the conversion to int cannot turn a huge count negative.
    return (int)std::min<size_t>(m_Particles->collisionEvents.GetCollisionEventCount(), INT32_MAX);
}

int ParticleSystem::GetCollisionEventsExternal(int gameObjectInstanceID, MonoParticleCollisionEvent* out, int maxCount) const
{
    return m_Particles->collisionEvents.GetCollisionEvents(gameObjectInstanceID, out, maxCount);
}

float ParticleSystem::LongestLifetimeWithSubEmitters() const
{
    const float maxLifetime = m_InitialModule->startLifetime.FindMinMax().y;
    // The sub-emitters can only raise the result; it is never below the system's own longest start
    // lifetime.
    return m_SubModule->enabled ? std::max(maxLifetime, CalculateSubEmitterMaximumLifeTime(maxLifetime)) : maxLifetime;
}

double ParticleSystem::CatchUpTime(double sinceFirstCycle) const
{
    const float length = m_ReadOnlyState->lengthInSec;
    if (!m_ReadOnlyState->looping || !(length > 0.0F))
        return sinceFirstCycle;
    // The particles alive now, the delay and the emission's place in its
    // cycle are all a looping system shows of its past: the whole cycles
    // before those are left out, so a system seen again after an hour or a
    // day costs what it costs after a minute, and its time stays small
    // enough for the fixed step to move it.
    const double history = double(LongestLifetimeWithSubEmitters()) +
                           std::max(0.0, double(m_ReadOnlyState->startDelay.FindMinMax().y)) +
                           double(GetTimeManager().GetFixedDeltaTime());
    if (!(sinceFirstCycle > history + length))
        return sinceFirstCycle;
    // Whole cycles are removed and the place in the cycle is kept. With length 5, lifetime 3, no
    // delay and a fixed step of 0.02, history is 3.02; 3600 seconds become 3.02 + 1.98 = 5, the
    // same point in the cycle. The result stays below history + length.
    return history + std::fmod(sinceFirstCycle - history, double(length));
}

// Turns a target time into a start point and a span, so that only particles still alive at t need
// simulating. On success m_State holds the cycle time and the emission fraction to start with, and
// simulationTime the span to run. False means there is nothing to simulate, or that the times are
// too large for the step; Simulate then clears the system.
bool ParticleSystem::ComputePrewarmStartParameters(float& simulationTime, float t)
{
    const float fixedDt = GetTimeManager().GetFixedDeltaTime();
    float maxLifetime = m_InitialModule->startLifetime.FindMinMax().y;
    const float length = m_ReadOnlyState->lengthInSec;
    // A system that does not loop emits nothing after its length, so past that plus the longest
    // lifetime its own particles are all dead.
    if (!m_ReadOnlyState->looping && t > maxLifetime + length)
        return false;
    maxLifetime = LongestLifetimeWithSubEmitters();

    // The fraction of a step goes into the simulated span: for t = 7.01, a step of 0.02 and
    // lifetime 3, the start is 4 and the span 3.01.
    const float frac = std::fmod(t, fixedDt);
    float start = t - maxLifetime - frac;
    simulationTime = maxLifetime + frac;
    if (!m_ReadOnlyState->prewarm)
    {
        // Without prewarm nothing existed before time zero. For t = 1 and lifetime 3 the start of
        // -2 becomes 0 and only 1 second is simulated.
        start = std::max(start, 0.0F);
        simulationTime = std::min(t, maxLifetime + frac);
    }
    // Remembered here because start is about to be moved into the cycle: -3 with length 5 becomes
    // 2, and its sign is lost. The emission fraction below still depends on it.
    const bool negative = start < 0.0F;
    const float span = std::fabs(start);
    // A start far below zero would take forever to move into the cycle; the
    // precision check below catches what is left.
    if (start < 0.0F && length > 0.0F)
        start += std::ceil(-start / length) * length;
    while (start < 0.0F)
        start += length;
    const float end = span + start;
    m_State->t = std::fmod(start, length);

    // In a float near 1048576, adding 0.02 changes nothing, and the walk below would never reach
    // its end. The comparison is written in the negative so that NaN fails too.
    if (!(fixedDt + end > end) || !(fixedDt + start > start))
    {
        ErrorStringObject("Precision issue while prewarming particle system - 'Duration' or 'Start Lifetime' is likely a too large value.", this);
        return false;
    }

    // The fraction of a particle the emission would carry into the
    // simulated span, from a walk over the skipped time.
    float accumulated = 0.0F;
    if (end > start + 0.0001F && m_EmissionModule.enabled)
    {
        // The walk runs on a scratch state, so the system's own emission state changes only by the
        // fraction assigned at the end.
        ParticleSystemEmissionState scratch;
        const ParticleSystemEmissionData& data = m_EmissionModule.GetEmissionData();
        uint32_t amount = 0, numContinuous = 0;
        for (float time = start; time + 0.0001F < end; time += fixedDt)
            EmissionModule::Emit(scratch, amount, numContinuous, m_EmissionModule.GetRandom(), data, Vector3f(0.0F, 0.0F, 0.0F),
                                 std::fmod(time, length), std::fmod(time + fixedDt, length), fixedDt, length);
        accumulated = scratch.toEmitAccumulator;
    }
    // A start before zero takes the complement, so that the emission reaches a whole particle at
    // time zero. At a rate of 0.75 over 3 seconds 2.25 are emitted and the fraction is 0.25;
    // starting with 0.75 gives 3. The small addition makes up for rounding that would leave the
    // sum just short.
    m_State->emissionState.toEmitAccumulator = (negative ? 1.0F - accumulated : accumulated) + 0.0001F;
    return true;
}

// Playing stays set, which is how CatchUpFromCull knows there is something to bring back. The
// particles are dropped, so callers must make sure they can be simulated again; cullTime is where
// the missed time starts counting.
void ParticleSystem::Cull()
{
    if (!IsWorldPlaying())
        return;
    m_State->culled = true;
    EmptyStores();
    RemoveFromManager();
    m_State->cullTime = GetTimeManager().GetCurTime();
}

void ParticleSystem::RendererBecameInvisible()
{
    // A renderer taken out of the scene (disabled, deactivated) also says so:
    // that hides the particles but must not stop the simulation. Only a
    // system that emits on its own can be made again when seen: the
    // particles of a paused or stopped one, or those a script emitted, would
    // be lost; such a system costs the frame loop nothing, or only until its
    // last particle dies.
    const ParticleSystemRenderer* renderer = GetParticleSystemRenderer(*this);
    if (renderer == nullptr || !renderer->IsInScene() || m_State->culled || !m_State->playing ||
        m_State->stopEmitting || ParticleRendererRenderMode(*this) == kParticleRenderModeStretched ||
        !m_State->supportsProcedural || m_State->invalidateProcedural)
        return;
    Cull();
}

void ParticleSystem::RendererBecameVisible()
{
    if (m_State->culled)
        CatchUpFromCull();
}

// Brings the particles to the present for a caller who needs them now, yet leaves the system
// culled, unlike LeaveCulling, which returns it to the frame loop.
void ParticleSystem::CatchUpWhileCulled()
{
    ParticleSystemState& state = *m_State;
    if (!state.culled || !IsWorldPlaying())
        return;
    const double now = GetTimeManager().GetCurTime();
    // The clock has not moved since the last catch-up, so further calls in the same frame cost
    // nothing and keep the particles.
    if (!(now > state.cullTime))
        return;
    CatchUpFromCull();
    // Still out of every view: out of the loop again, its clock counting
    // from now, the particles of now kept for what else the script asks.
    RemoveFromManager();
    state.culled = true;
    state.cullTime = now;
}

void ParticleSystem::LeaveCulling()
{
    ParticleSystemState& state = *m_State;
    if (!state.culled || !IsWorldPlaying())
        return;
    if (GetTimeManager().GetCurTime() > state.cullTime)
    {
        CatchUpFromCull();
        return;
    }
    // Brought to now already this frame: its particles go on from here.
    state.culled = false;
    if (state.playing)
        AddToManager();
}

void ParticleSystem::CatchUpFromCull()
{
    ParticleSystemState& state = *m_State;
    // Cleared before Simulate, whose inner Play would otherwise see a culled system and cull it
    // again, dropping its particles.
    state.culled = false;
    if (!state.playing || !IsWorldPlaying())
        return;
    const double elapsed = GetTimeManager().GetCurTime() - state.cullTime;
    // A system a script stopped (or one that only shows particles emitted
    // from outside) lost its particles when it was culled; one that ended
    // while unseen has none either. Neither starts again: it is done, as the
    // frame loop would have found once its last particle died.
    const bool ended = !m_ReadOnlyState->looping &&
                       state.t + elapsed > GetStartLifeTime() + m_ReadOnlyState->lengthInSec;
    if (state.stopEmitting || ended)
    {
        StopAndClear();
        Update2(*this, nullptr, state, false);
        return;
    }
    // The time since the first cycle began is put together from loops, cycle time and absence: 2
    // loops of 5, t = 1.5 and 4 seconds unseen give 15.5. Simulate leaves the system paused, so
    // the Play after it resumes there without a new delay or prewarm.
    Simulate(float(CatchUpTime(double(state.numLoops) * m_ReadOnlyState->lengthInSec + state.t + elapsed)), true);
    Play(true);
}

void ParticleSystem::TransformChanged(int mask)
{
    if ((mask & 0x20) == 0 || (mask & 0x100) != 0)
        return;
    // The chain of child systems follows its topmost system's play-on-awake.
    ParticleSystem* root = this;
    // The climb stops at the first parent without a particle system, so a gap splits the chain:
    // below a plain object a system is its own root, even if one further up has particles. Without
    // a game object or transform the root is this system.
    for (Transform* parent = GetGameObjectPtr() && GetGameObjectPtr()->GetTransformPtr()
                                 ? GetGameObjectPtr()->GetTransformPtr()->GetParent()
                                 : nullptr;
         parent != nullptr; parent = parent->GetParent())
    {
        Norvo::GameObject* gameObject = parent->GetGameObjectPtr();
        ParticleSystem* system = gameObject ? static_cast<ParticleSystem*>(gameObject->QueryComponentExactTypeImplementation(kClassID)) : nullptr;
        if (system == nullptr)
            break;
        root = system;
    }
    SetPlayOnAwakeDirectChildren(*root, root->m_ReadOnlyState->playOnAwake);
}

void ParticleSystem::DidDeleteMesh()
{
    // Jobs may be reading the mesh through the shape module, so each of the three mesh callbacks
    // waits for them before the module changes.
    SyncJobs();
    m_ShapeModule.DidDeleteMesh();
}

void ParticleSystem::DidModifyMesh()
{
    SyncJobs();
    m_ShapeModule.DidModifyMeshData();
}

void ParticleSystem::DidModifyMeshBounds()
{
    SyncJobs();
    m_ShapeModule.DidModifyMeshBounds();
}

// Estimates an upper count from the highest rate, the longest lifetime and the fullest run of
// bursts. A rate of 12.5 and lifetime 3 give 37.5, rounded up to 38.
int ParticleSystem::CalculateMaxActiveParticles() const
{
    const float lifetime = m_InitialModule->startLifetime.FindMinMax().y;
    const float rate = m_EmissionModule.GetEmissionData().rate.FindMinMax().y;
    const float product = rate * lifetime;
    // The product is limited before the conversion, since a float beyond the range of int has no
    // defined result. Zero, negative and NaN products give 0.
    const int continuous = product > 0.0F ? int(std::ceil(std::min(product, float(kMaxContinuousEstimate)))) : 0;
    const ParticleSystemEmissionData& data = m_EmissionModule.GetEmissionData();
    const int count = std::min<int>(data.burstCount, ParticleSystemEmissionData::kMaxNumBursts);
    int bursts = 0;
    for (int i = 0; i < count; ++i)
    {
        int sum = data.burstParticleMaxCount[i];
        // Sums the bursts whose particles can be alive together with burst i. Bursts of 10, 20 and
        // 25 at times 0, 1 and 4 with lifetime 2 give 30, 20 and 25, so 30 counts. The loop ends
        // at the first burst too late, which relies on ascending burst times.
        for (int j = i + 1; j < count && data.burstTime[j] <= data.burstTime[i] + lifetime; ++j)
            sum += data.burstParticleMaxCount[j];
        bursts = std::max(bursts, sum);
    }
    return continuous + bursts;
}

bool ParticleSystem::CheckSupportsProcedural(const ParticleSystem& system)
{
    // The render mode is asked on each call, apart from the stored flags, so a change of mode
    // takes effect at once.
    if (ParticleRendererRenderMode(system) == kParticleRenderModeStretched)
        return false;
    return system.m_State->supportsProcedural && !system.m_State->invalidateProcedural;
}

void ParticleSystem::AllocateParticleArrays(ParticleSystem& system)
{
    // Both stores get the same optional arrays, so that staged particles carry the same data as
    // the live ones. Arrays are only switched on here; turning a module off does not take them
    // away.
    ParticleSystemParticles* stores[2] = {system.m_Particles, &system.m_StagingBuffer};
    if (ParticleRendererRenderMode(system) == kParticleRenderModeMesh)
        ParticleSystemRenderer::SetUsesAxisOfRotationRec(system, true);
    const bool rotationOn = system.m_RotationModule->enabled;
    const bool rotationBySpeedOn = system.m_RotationBySpeedModule->enabled;
    const bool want3D = (system.m_InitialModule->enabled && system.m_InitialModule->rotation3D) ||
                        (rotationOn && system.m_RotationModule->separateAxes) ||
                        (rotationBySpeedOn && system.m_RotationBySpeedModule->separateAxes);
    const InheritVelocityModule& inherit = *system.m_InheritVelocityModule;
    // The initial velocity is stored per particle only when the inherit curve is a curve or a pair
    // of curves; the other curve states do not ask for the array.
    const bool wantInitialVelocity = inherit.enabled && inherit.m_Mode == InheritVelocityModule::kModeInitial &&
                                     (inherit.m_Curve.minMaxState == kMMCCurve || inherit.m_Curve.minMaxState == kMMCTwoCurves);
    for (ParticleSystemParticles* store : stores)
    {
        if (want3D && !store->uses3DRotation)
            store->SetUses3DRotation();
        if ((rotationOn || rotationBySpeedOn) && !store->usesRotationalSpeed)
            store->SetUsesRotationalSpeed();
        if (wantInitialVelocity && !store->usesInitialVelocity)
            store->SetUsesInitialVelocity();
    }
}

// Looks at no settings, unlike AllocateParticleArrays: the axis of rotation and the emit
// accumulators are switched on in both stores whatever the modules say.
void ParticleSystem::AllocateAllStructuresOfArrays()
{
    ParticleSystemParticles* stores[2] = {m_Particles, &m_StagingBuffer};
    for (ParticleSystemParticles* store : stores)
    {
        if (!store->usesAxisOfRotation)
            store->SetUsesAxisOfRotation();
        store->SetUsesEmitAccumulator(2);
    }
}
