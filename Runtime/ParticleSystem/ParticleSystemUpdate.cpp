// The manager of the listed systems and the three update stages: stage 0
// on the main thread, stage 1 as one job per system, stage 2 on the main
// thread in the first SyncJobs after the jobs were started.
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Callbacks/PlayerLoopCallbacks.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemBounds.h"
#include "Runtime/ParticleSystem/ParticleSystemProcedural.h"
#include "Runtime/ParticleSystem/ParticleSystemSimulation.h"
#include "Runtime/ParticleSystem/ParticleSystemGeometryJob.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/Profiler/Profiler.h"
#include <algorithm>
#include <cmath>

namespace
{
    ProfilerInformation gParticleUpdateMarker("ParticleSystem.Update", kGroupParticles);
    ProfilerInformation gParticleEndUpdateAllMarker("ParticleSystem.EndUpdateAll", kGroupParticles);
    ProfilerInformation gParticleUpdate2Marker("ParticleSystem.Update2", kGroupParticles);
    ProfilerInformation gParticleUpdateJobMarker("ParticleSystem.UpdateJob", kGroupParticles);

    // Up to this many jobs are sorted by size before they are scheduled; longer arrays keep the
    // order of the list.
    const int kParticleSortedJobLimit = 64;
    // Size of the stack buffers for the job arrays and the ray budget list. Larger lists go to the
    // temp allocator.
    const size_t kParticleJobStackBytes = 1999;
    // Longest simulation step, in seconds, of an update that does not use the fixed time step.
    // Update1 divides longer frames into equal steps.
    const float kParticleMaxStep = 0.03F;
    // Upper limit on the sub-emitter commands one system can record in one update, whatever its
    // estimate says.
    const int kParticleMaxSubEmitterCommands = 1024;

    // State shared by all listed systems. BeginUpdateAll starts jobs under the two fences and sets
    // jobsInFlight; the first SyncJobs with time running waits for them, runs stage 2 and clears
    // the flag.
    struct ParticleSystemManager
    {
        // A system's m_ManagerIndex is its position here. Removal moves the last system into the
        // gap, so neither order nor index is stable across a removal.
        dynamic_array<ParticleSystem*> systems;
        // Waited for inside BeginUpdateAll, so collision jobs do not run on into the scripts that
        // follow. jobsFence stays open until SyncJobs.
        JobFence collisionJobsFence;
        JobFence jobsFence;
        // Zero stands for no geometry jobs to wait for.
        uint32_t geometryFence;
        // Says that stage 2 is still owed, not that a job is running: it is set even when the list
        // is empty, and it stays set after the jobs have finished until SyncJobs has done its
        // work.
        bool jobsInFlight;

        ParticleSystemManager() : systems(kMemDynamicArray), collisionJobsFence(), jobsFence(), geometryFence(0), jobsInFlight(false)
        {
            systems.reserve(32);
            GlobalCallbacks::Get().rendererCullingOutputReady[kRendererParticleSystem].Register(&ParticleSystem::RendererCullingOutputReady);
        }

        ~ParticleSystemManager()
        {
            // The jobs work on listed systems through raw pointers, so they have to end before the
            // manager goes away.
            SyncFence(collisionJobsFence);
            SyncFence(jobsFence);
            GlobalCallbacks::Get().rendererCullingOutputReady[kRendererParticleSystem].Unregister(&ParticleSystem::RendererCullingOutputReady);
        }
    };

    // Null before InitializeClass. Joining, leaving, the frame entry points and the sync calls
    // take null as nothing to do.
    ParticleSystemManager* s_ParticleSystemManager = nullptr;

    void WaitForParticleGeometryJobs(ParticleSystemManager& manager)
    {
        if (manager.geometryFence == 0)
            return;
        if (IsGfxDevice())
            GetGfxDevice()->WaitOnCPUFence(manager.geometryFence);
        // Cleared even without a device, so later calls return at once and do not wait again on a
        // fence that is done.
        manager.geometryFence = 0;
    }


    // The receiver arrives as a void pointer. These handlers are registered under the class ID of
    // ParticleSystem, which is what makes the cast hold.
    void OnParticleSystemTransformChangedMessage(void* receiver, int, MessageData& data)
    {
        static_cast<ParticleSystem*>(receiver)->TransformChanged(data.GetData<int>());
    }

    void OnParticleSystemDidDeleteMesh(void* receiver, int, MessageData&)
    {
        static_cast<ParticleSystem*>(receiver)->DidDeleteMesh();
    }

    void OnParticleSystemDidModifyMesh(void* receiver, int, MessageData&)
    {
        static_cast<ParticleSystem*>(receiver)->DidModifyMesh();
    }

    void OnParticleSystemDidModifyMeshBounds(void* receiver, int, MessageData&)
    {
        static_cast<ParticleSystem*>(receiver)->DidModifyMeshBounds();
    }

    // Runs a full update as soon as a load has finished. End follows Begin directly, so no
    // particle job is left running on return. With a delta time of zero Begin does nothing, but
    // End still syncs and drops finished systems.
    void ParticleSystemCleanupAfterLoad()
    {
        ParticleSystem::BeginUpdateAll();
        ParticleSystem::EndUpdateAll();
    }

    // A system takes part in updates only while it has a game object and that object is active.
    bool ParticleSystemLiveObject(ParticleSystem* system)
    {
        Norvo::GameObject* gameObject = system->GetGameObjectPtr();
        return gameObject != nullptr && gameObject->IsActive();
    }
}

// Puts the systems with more particles first. The strict comparison makes equal counts equivalent,
// as std::sort requires. It reads the particle counts, so sorting has to be done before the jobs
// start changing them.
bool ParticleSystem::CompareJobs(const Job& a, const Job& b)
{
    return static_cast<ParticleSystem*>(a.userData)->GetParticleCount() >
           static_cast<ParticleSystem*>(b.userData)->GetParticleCount();
}

// Starting with the largest systems keeps a long job from being the last to begin. The order
// affects only how the work is spread, since each job handles its own system.
void SortParticleSystemJobs(Job* jobs, int count)
{
    if (count <= kParticleSortedJobLimit)
        std::sort(jobs, jobs + count, &ParticleSystem::CompareJobs);
}

// ---------------------------------------------------------------------------
// Class set-up.

void ParticleSystem::InitializeClass()
{
    // A repeated call keeps the existing manager, and with it the systems already listed.
    if (s_ParticleSystemManager == nullptr)
        s_ParticleSystemManager = NORVO_NEW(ParticleSystemManager, kMemParticles)();
    Norvo::GameObject::RegisterMessageHandler(kClassID, kTransformChanged, &OnParticleSystemTransformChangedMessage, kMessageParamInt);
    Norvo::GameObject::RegisterMessageHandler(kClassID, kDidDeleteMesh, &OnParticleSystemDidDeleteMesh, Mesh::kClassID);
    Norvo::GameObject::RegisterMessageHandler(kClassID, kDidModifyMesh, &OnParticleSystemDidModifyMesh, 0);
    Norvo::GameObject::RegisterMessageHandler(kClassID, kDidModifyBounds, &OnParticleSystemDidModifyMeshBounds, 0);
    gPlayerLoopCallbacks.ParticleSystemBeginUpdateAll = &ParticleSystem::BeginUpdateAll;
    gPlayerLoopCallbacks.ParticleSystemEndUpdateAll = &ParticleSystem::EndUpdateAll;
    GlobalCallbacks::Get().cleanupAfterLoad.Register(&ParticleSystemCleanupAfterLoad);
}

void ParticleSystem::CleanupClass()
{
    GlobalCallbacks::Get().cleanupAfterLoad.Unregister(&ParticleSystemCleanupAfterLoad);
    // The loop callbacks are cleared only while they still point here, so that a function someone
    // else has put in since is left in place.
    if (gPlayerLoopCallbacks.ParticleSystemBeginUpdateAll == &ParticleSystem::BeginUpdateAll)
        gPlayerLoopCallbacks.ParticleSystemBeginUpdateAll = nullptr;
    if (gPlayerLoopCallbacks.ParticleSystemEndUpdateAll == &ParticleSystem::EndUpdateAll)
        gPlayerLoopCallbacks.ParticleSystemEndUpdateAll = nullptr;
    if (s_ParticleSystemManager != nullptr)
        NORVO_DELETE(s_ParticleSystemManager, kMemParticles);
}

// ---------------------------------------------------------------------------
// Membership.

void ParticleSystem::AddToManager()
{
    // Already listed systems are left alone: a second entry would have the same system updated by
    // two jobs at once, and only one entry could match its index.
    if (m_ManagerIndex >= 0 || s_ParticleSystemManager == nullptr)
        return;
    dynamic_array<ParticleSystem*>& systems = s_ParticleSystemManager->systems;
    // Doubles the capacity so that repeated additions do not reallocate each time, for example
    // from 32 to 64. The max covers a capacity of zero, which doubling would not raise.
    if (systems.size() == systems.capacity())
        systems.reserve(std::max<size_t>(1, systems.capacity() * 2));
    m_ManagerIndex = (int)systems.size();
    systems.push_back(this);
    // Reserves for the smallest of the module's particle limit, the estimate and 50000. With a
    // limit of 1000 and an estimate of 36, room for 36 is made. A zero or negative result reserves
    // nothing.
    const int reserve = std::min(m_InitialModule->maxNumParticles, std::min(CalculateMaxActiveParticles(), 50000));
    if (reserve > 0)
        m_Particles->array_reserve(size_t(reserve));
}

// Removes in constant time by moving the last system into the gap. Taking index 0 from A, B, C
// leaves C, B. Loops that remove while they walk the list must therefore look at the same index
// again.
void ParticleSystem::RemoveFromManager()
{
    if (m_ManagerIndex < 0 || s_ParticleSystemManager == nullptr)
        return;
    dynamic_array<ParticleSystem*>& systems = s_ParticleSystemManager->systems;
    const int index = m_ManagerIndex;
    m_ManagerIndex = -1;
    ParticleSystem* last = systems.back();
    systems[index] = last;
    // When the system is itself the last entry, its index has just been set to -1 and must stay
    // so.
    if (last != this)
        last->m_ManagerIndex = index;
    systems.pop_back();
}

int ParticleSystem::GetManagedSystemCount()
{
    return s_ParticleSystemManager ? (int)s_ParticleSystemManager->systems.size() : 0;
}

// The caller keeps the index between 0 and GetManagedSystemCount() - 1 and does not hold on to it
// across a removal, which can put another system there.
ParticleSystem* ParticleSystem::GetManagedSystem(int index)
{
    return s_ParticleSystemManager->systems[index];
}

bool ParticleSystem::GetJobsInFlight()
{
    return s_ParticleSystemManager != nullptr && s_ParticleSystemManager->jobsInFlight;
}

// ---------------------------------------------------------------------------
// Ray budgets of world collision.

bool ParticleSystem::SystemWannaRayCast(const ParticleSystem& system)
{
    // Asks whether the system is due for rays this frame. AssignRayBudgets calls it before it
    // moves the skip counter on, so a counter of zero means now.
    const CollisionModule& collision = *system.m_CollisionModule;
    return collision.enabled && collision.type == CollisionModule::kTypeWorld && system.m_RayFrameSkipCounter == 0 &&
           ParticleSystemLiveObject(const_cast<ParticleSystem*>(&system));
}

// Asks whether the system really has rays to cast, so it gives an answer for this frame only after
// AssignRayBudgets has set the budget.
bool ParticleSystem::SystemWillRayCast(const ParticleSystem& system)
{
    const CollisionModule& collision = *system.m_CollisionModule;
    return ParticleSystemLiveObject(const_cast<ParticleSystem*>(&system)) && collision.enabled &&
           collision.type == CollisionModule::kTypeWorld && system.m_RayBudget > 0;
}

// Sets how many rays each listed system may cast this frame. Systems of quality 0 or below get one
// ray per particle; the others divide the budget of the quality settings, first in equal shares,
// then by handing out what is left.
void ParticleSystem::AssignRayBudgets()
{
    ParticleSystemManager* manager = s_ParticleSystemManager;
    if (manager == nullptr || manager->systems.empty())
        return;
    dynamic_array<ParticleSystem*>& systems = manager->systems;
    const size_t bytes = sizeof(ParticleSystem*) * systems.size();
    // With pointers of 8 bytes the array holds 249 of them, 1992 bytes. A list of 250 needs 2000
    // bytes and fails the test below, so it goes to the heap.
    ParticleSystem* stackList[kParticleJobStackBytes / sizeof(ParticleSystem*)];
    ParticleSystem** budgeted = bytes < 2000 ? stackList
                                            : static_cast<ParticleSystem**>(NORVO_MALLOC(kMemTempAlloc, bytes));
    int n = 0;
    for (ParticleSystem* system : systems)
    {
        const int quality = system->m_CollisionModule->quality;
        // A changed quality restarts the skipping, so a counter left from the old setting cannot
        // delay or hasten the next rays.
        if (quality != system->m_CollisionQualitySeen)
        {
            // Quality 2 skips four frames for each one that casts. The counter also starts at 4,
            // so the first rays come on the fifth frame. Other qualities cast every frame.
            system->m_RayFrameSkip = quality == 2 ? 4 : 0;
            system->m_RayFrameSkipCounter = system->m_RayFrameSkip;
            system->m_CollisionQualitySeen = quality;
        }
        // Cleared first, so a system that is not due keeps no budget from an earlier frame.
        system->m_RayBudget = 0;
        if (SystemWannaRayCast(*system))
        {
            // Full tracing takes nothing from the shared budget.
            if (quality <= 0)
                system->m_RayBudget = (int)std::min<size_t>(system->GetParticleCount(), INT32_MAX);
            else
                budgeted[n++] = system;
        }
        // Runs for systems that cast and for those that do not. With a skip of 4 the counter goes
        // 4, 3, 2, 1, 0 and then back to 4, and the frame that finds it at 0 is the one with rays.
        if (system->m_RayFrameSkipCounter > 0)
            --system->m_RayFrameSkipCounter;
        else
            system->m_RayFrameSkipCounter = system->m_RayFrameSkip;
    }
    if (n > 0)
    {
        const int budget = GetQualitySettings().GetCurrent().particleRaycastBudget;
        // The division rounds down, so fewer rays than systems gives a share of 0, and the second
        // pass then hands the rays out from the front of the list. The max keeps a negative budget
        // from giving negative shares.
        const int share = std::max(0, budget / n);
        int left = budget;
        for (int i = 0; i < n; ++i)
        {
            const int particles = (int)std::min<size_t>(budgeted[i]->GetParticleCount(), INT32_MAX);
            // Takes no more than it has particles. With a budget of 100 and 10, 80 and 60
            // particles the share is 33, so the three get 10, 33 and 33, and 24 are left.
            budgeted[i]->m_RayBudget = std::min(particles, share);
            left = std::max(0, left - budgeted[i]->m_RayBudget);
        }
        // Hands the rest to systems with more particles than rays, in list order. In the same
        // example the second system takes all 24 and ends with 57, and the third stays at 33.
        for (int i = 0; i < n; ++i)
        {
            const int particles = (int)std::min<size_t>(budgeted[i]->GetParticleCount(), INT32_MAX);
            const int extra = std::max(0, std::min(particles - budgeted[i]->m_RayBudget, left));
            budgeted[i]->m_RayBudget += extra;
            left -= extra;
        }
    }
    if (budgeted != stackList)
        NORVO_FREE(kMemTempAlloc, budgeted);
}

// ---------------------------------------------------------------------------
// The frame.

void ParticleSystem::BeginUpdateAll()
{
    ParticleSystemManager* manager = s_ParticleSystemManager;
    if (manager == nullptr)
        return;
    const float dt = GetTimeManager().GetDeltaTime();
    // While time stands still there is nothing to simulate, so no stage runs and the list stays as
    // it is.
    if (dt == 0.0F)
        return;
    PROFILER_AUTO(gParticleUpdateMarker);
    // Geometry jobs from the last rendering may still read the particle stores that stage 0 is
    // about to change.
    WaitForParticleGeometryJobs(*manager);
    // A job must never see a system that is gone or asleep.
    SyncFence(manager->jobsFence);

    dynamic_array<ParticleSystem*>& systems = manager->systems;
    // The index moves on only past systems that stay, because a removal puts the former last
    // system into slot i, and that one still needs its turn.
    for (size_t i = 0; i < systems.size();)
    {
        ParticleSystem* system = systems[i];
        if (ParticleSystemLiveObject(system))
        {
            // Lets the job record its sub-emitter births as commands. Stage 2 plays them back on
            // the main thread, since other systems may be in jobs of their own meanwhile.
            system->m_State->recordSubEmits = true;
            Update0(*system, *system->m_ReadOnlyState, *system->m_State, dt, false);
            ++i;
        }
        else
            system->RemoveFromManager();
    }
    manager->jobsInFlight = true;
    // Comes after stage 0, which can change the particle counts by merging staged particles, and
    // before scheduling, because the jobs read the budgets.
    AssignRayBudgets();

    const size_t count = systems.size();
    if (count == 0)
        return;
    // The 15 extra bytes leave room for 16-byte alignment. With jobs of two 8-byte pointers, 124
    // systems need 124 * 16 + 15 = 1999 bytes and still fit on the stack, while 125 do not.
    const size_t bytes = sizeof(Job) * count + 15;
    const bool onStack = bytes <= kParticleJobStackBytes;
    alignas(16) unsigned char stackCollisionJobs[kParticleJobStackBytes];
    alignas(16) unsigned char stackJobs[kParticleJobStackBytes];
    Job* collisionJobs;
    Job* jobs;
    // Each array is given room for all systems, since the split is not known yet and every system
    // could fall on the same side.
    if (onStack)
    {
        collisionJobs = reinterpret_cast<Job*>(stackCollisionJobs);
        jobs = reinterpret_cast<Job*>(stackJobs);
    }
    else
    {
        collisionJobs = static_cast<Job*>(NORVO_MALLOC_ALIGNED(kMemTempAlloc, sizeof(Job) * count, 16));
        jobs = static_cast<Job*>(NORVO_MALLOC_ALIGNED(kMemTempAlloc, sizeof(Job) * count, 16));
    }
    int collisionCount = 0;
    int jobCount = 0;
    for (size_t i = 0; i < count; ++i)
    {
        ParticleSystem* system = systems[i];
        // The job receives nothing but the system pointer, so the delta time travels in the
        // system.
        system->m_JobDeltaTime = dt;
        const Job job = {&ParticleSystem::UpdateFunction, system};
        if (system->m_CollisionModule->enabled)
            collisionJobs[collisionCount++] = job;
        else
            jobs[jobCount++] = job;
    }
    SortParticleSystemJobs(collisionJobs, collisionCount);
    SortParticleSystemJobs(jobs, jobCount);

    // Collision jobs get the high priority because this function waits for them below. The others
    // go on while the main thread returns to its loop.
    if (collisionCount > 0)
        ScheduleDifferentJobsConcurrent(manager->collisionJobsFence, collisionJobs, collisionCount, kHighJobPriority);
    if (jobCount > 0)
        ScheduleDifferentJobsConcurrent(manager->jobsFence, jobs, jobCount, kNormalJobPriority);
    SyncFence(manager->collisionJobsFence);

    if (!onStack)
    {
        NORVO_FREE(kMemTempAlloc, collisionJobs);
        NORVO_FREE(kMemTempAlloc, jobs);
    }
}

// Completes the frame: stage 2 through SyncJobs, then the collision messages, then unlisting of
// systems that are over. Messages come before unlisting, so a system that lost its last particle
// this frame still reports its collisions.
void ParticleSystem::EndUpdateAll()
{
    ParticleSystemManager* manager = s_ParticleSystemManager;
    if (manager == nullptr)
        return;
    PROFILER_AUTO(gParticleEndUpdateAllMarker);
    SyncJobs();

    dynamic_array<ParticleSystem*>& systems = manager->systems;
    // The handlers are scripts: they may switch off, destroy or play systems,
    // which reorders the list. The systems listed now are visited, each one
    // that is still alive and listed at its turn.
    dynamic_array<int> messaging(kMemTempAlloc);
    // Collects instance IDs, not pointers, so that a system destroyed by an earlier handler can be
    // recognised below.
    for (ParticleSystem* system : systems)
    {
        if (system->m_CollisionModule->GetUsesCollisionMessages())
            messaging.push_back(system->GetInstanceID());
    }
    for (int id : messaging)
    {
        ParticleSystem* system = dynamic_cast<ParticleSystem*>(Object::IDToPointer(id));
        // All conditions are tested again at each turn, because the handlers of the systems before
        // it may have destroyed, unlisted or deactivated this one or switched its messages off.
        if (system == nullptr || system->m_ManagerIndex < 0 || !system->m_CollisionModule->GetUsesCollisionMessages() ||
            !ParticleSystemLiveObject(system))
            continue;
        system->m_Particles->collisionEvents.SwapCollisionEventArrays();
        system->m_Particles->collisionEvents.SendCollisionEvents(*system);
    }
    for (size_t i = 0; i < systems.size();)
    {
        ParticleSystem* system = systems[i];
        ParticleSystemState& state = *system->m_State;
        // Over means that nothing is alive and nothing more will be emitted. A stopped system with
        // particles stays until they die, and an empty one that still emits stays as well.
        if (system->m_Particles->array_size() == 0 && state.playing && state.stopEmitting)
        {
            state.playing = false;
            system->RemoveFromManager();
        }
        else
            ++i;
    }
}

// Brings the particle data to a state the main thread can use. The first call after BeginUpdateAll
// runs stage 2; later ones in the frame find the flag cleared and only wait for geometry jobs.
void ParticleSystem::SyncJobs()
{
    ParticleSystemManager* manager = s_ParticleSystemManager;
    if (manager == nullptr)
        return;
    if (manager->jobsInFlight)
    {
        // Only this fence is needed, as the collision jobs were already waited for in
        // BeginUpdateAll.
        SyncFence(manager->jobsFence);
        PROFILER_AUTO(gParticleUpdate2Marker);
        if (GetTimeManager().GetDeltaTime() != 0.0F)
        {
            // Goes by index and reads the size anew each time, so the loop stays valid should the
            // list grow during stage 2, and a system added then gets its turn.
            for (size_t i = 0; i < manager->systems.size(); ++i)
            {
                ParticleSystem* system = manager->systems[i];
                Update2(*system, nullptr, *system->m_State, false);
            }
            manager->jobsInFlight = false;
        }
    }
    WaitForParticleGeometryJobs(*manager);
}

// Waits for geometry jobs alone. Simulation jobs may still be running afterwards, so this is not
// enough for reading or changing particles.
void ParticleSystem::SyncRenderJobs()
{
    if (s_ParticleSystemManager != nullptr)
        WaitForParticleGeometryJobs(*s_ParticleSystemManager);
}

void ParticleSystem::OnGeometryJobsScheduled(uint32_t fence)
{
    if (s_ParticleSystemManager != nullptr)
        s_ParticleSystemManager->geometryFence = fence;
}

// Geometry is built from the particle stores, so the simulation has to be finished first. The sync
// also happens when no renderer came through culling.
void ParticleSystem::RendererCullingOutputReady(BaseRenderer** renderers, int count, const Camera* camera)
{
    SyncJobs();
    if (count > 0)
        ParticleSystemGeometryJob::ScheduleJobs(renderers, (unsigned long)count, camera);
}

// Job entry point. The two false arguments select the variable time step of a frame and stepwise
// simulation without the procedural update.
void ParticleSystem::UpdateFunction(void* data)
{
    ParticleSystem& system = *static_cast<ParticleSystem*>(data);
    Update1(system, *system.m_Particles, system.m_JobDeltaTime, false, false, system.m_RayBudget);
}

// ---------------------------------------------------------------------------
// The stages.

void ParticleSystem::UpdateEmitterTransform(const Transform& transform, ParticleSystemState& state) const
{
    state.localToWorld = CalculateLocalToWorldMatrix(transform);
    // Take a parent scaled by 2 and an own scale of 3, unrotated. Mode 0 gives an emitter scale of
    // 6, mode 1 gives 3, and in both the shape scale is 1. Any other mode leaves the emitter at 1
    // and puts the 6 on the shape.
    switch (m_ReadOnlyState->scalingMode)
    {
        case 0:
            state.emitterScale = transform.GetWorldScaleLossy();
            state.shapeScale = Vector3f(1.0F, 1.0F, 1.0F);
            break;
        case 1:
            state.emitterScale = transform.GetLocalScale();
            state.shapeScale = Vector3f(1.0F, 1.0F, 1.0F);
            break;
        default:
            state.emitterScale = Vector3f(1.0F, 1.0F, 1.0F);
            state.shapeScale = transform.GetWorldScaleLossy();
            break;
    }
}

// Stage 0, on the main thread: reads whatever scripts could change during the job and allocates
// what the job writes to. Update2 gives these buffers and mesh data back, so the two have to be
// paired.
void ParticleSystem::Update0(ParticleSystem& system, const ParticleSystemReadOnlyState& readOnlyState,
                             ParticleSystemState& state, float dt, bool fixedTimeStep)
{
    // Saved before the matrix is overwritten, since Update1 derives the emitter's velocity from
    // the difference. Without a transform the matrix stays as it was.
    state.oldPosition = state.localToWorld.GetPosition();
    Norvo::GameObject* gameObject = system.GetGameObjectPtr();
    Transform* transform = gameObject ? gameObject->GetTransformPtr() : nullptr;
    if (transform != nullptr)
    {
        system.UpdateEmitterTransform(*transform, state);
    }

    ParticleSystemParticles& particles = *system.m_Particles;
    ParticleSystemParticles& staging = system.m_StagingBuffer;
    AddStagingBuffer(system);

    int targets = 0;
    if (system.m_SubModule->enabled)
    {
        const int births = system.m_SubModule->GetSubEmitterTypeCount(kParticleSystemSubTypeBirth);
        if (births > 0)
        {
            // Both stores get an accumulator per birth sub-emitter, so that particles have the
            // same channels whichever store they are in.
            particles.SetUsesEmitAccumulator(births);
            staging.SetUsesEmitAccumulator(births);
        }
        targets = SetupSubEmitters(system, state);
    }
    // Frees a buffer left from an update that was not followed by stage 2. Pointer and counts are
    // then cleared together, so no stale command can be played back.
    if (state.subEmitterCommands != nullptr)
        NORVO_FREE(kMemTempAlloc, state.subEmitterCommands);
    state.subEmitterCommands = nullptr;
    state.numSubEmitterCommands = 0;
    state.maxSubEmitterCommands = 0;
    if (state.recordSubEmits && targets > 0)
    {
        // Multiplied as long long because the product of targets and estimate can exceed an int.
        // Three targets with 500 emits each want 1500 commands and get 1024.
        const long long wanted = (long long)targets * CalculateMaximumSubEmitterEmitCount(system, state, dt, fixedTimeStep);
        const int capacity = (int)std::min<long long>(wanted, kParticleMaxSubEmitterCommands);
        if (capacity > 0)
        {
            state.subEmitterCommands = static_cast<SubEmitterEmitCommand*>(
                NORVO_MALLOC_ALIGNED(kMemTempAlloc, sizeof(SubEmitterEmitCommand) * capacity, 16));
            state.maxSubEmitterCommands = capacity;
        }
    }

    // The wind zones are read here, on the main thread: late scripts run
    // while the jobs do and may disable zones, unlinking them from the list.
    if (system.m_ExternalForcesModule->enabled)
    {
        system.m_ExternalForcesModule->Allocate(readOnlyState, state);
        system.m_ExternalForcesModule->Cache(readOnlyState, state);
    }
    // Only the memory is provided here; Update1 fills the cache within the job.
    if (system.m_CollisionModule->enabled)
        system.m_CollisionModule->Allocate(readOnlyState, state);
    // Held until ReleaseMeshData in Update2, so the mesh data stays available for as long as the
    // job may emit from it.
    if (system.m_ShapeModule.enabled)
        system.m_ShapeModule.AcquireMeshData();
    // The renderer is looked up here too: late scripts may change it, or add
    // and remove the game object's components, while the job runs. Switching
    // channels on also reaches child systems, whose jobs must not run yet.
    state.rendererBounds = CaptureRendererBoundsSettings(system);
    AllocateParticleArrays(system);
}

// Stage 1: steps one system through dt and updates its bounds. In a frame it runs as a job
// alongside those of other systems, so it has to keep to its own system and to what Update0
// prepared.
void ParticleSystem::Update1(ParticleSystem& system, ParticleSystemParticles& particles, float dt, bool fixedTimeStep,
                             bool procedural, int rayBudget)
{
    PROFILER_AUTO(gParticleUpdateJobMarker);
    const ParticleSystemReadOnlyState& readOnlyState = *system.m_ReadOnlyState;
    ParticleSystemState& state = *system.m_State;
    state.rayBudget = rayBudget;
    // Reset here so that an update that returns early or is not playing reports zero steps, not
    // the count of an earlier one.
    system.m_LastStepCount = 0;
    InvertMatrix4x4_General3D(state.localToWorld.GetPtr(), state.worldToLocal.GetPtr());

    if (state.firstUpdate)
    {
        // The old position may date from long before the start. Setting it to the present one
        // gives a first velocity of zero instead of one huge jump.
        state.oldPosition = state.localToWorld.GetPosition();
        state.delayT = readOnlyState.EvaluateStartDelay();
        state.firstUpdate = false;
    }
    // The limit keeps the division below from blowing up on tiny time steps; the previous velocity
    // then stays. An emitter that moved 1 unit in 0.1 s gets a velocity of 10. Particles that move
    // with the transform get none, as they are carried along already.
    if (dt > 0.0001F && state.playing)
    {
        if (readOnlyState.moveWithTransform)
            state.emitterVelocity = Vector3f(0.0F, 0.0F, 0.0F);
        else
            state.emitterVelocity = (state.localToWorld.GetPosition() - state.oldPosition) / dt;
    }
    if (system.m_CollisionModule->enabled)
        system.m_CollisionModule->Cache(readOnlyState, state);

    // A negative playback speed counts as zero, so time never runs backwards.
    const float simDt = std::max(0.0F, readOnlyState.speed) * dt;
    float step;
    if (fixedTimeStep)
        step = GetTimeManager().GetFixedDeltaTime();
    else if (simDt > kParticleMaxStep)
        step = simDt / std::ceil(simDt / kParticleMaxStep);
    else
        step = simDt;
    // With no time to simulate, the particles have not moved, so the bounds of the last update are
    // kept too.
    if (step < 0.00001F)
        return;

    if (state.playing)
    {
        state.accumulatedDt += simDt;
        UpdateDistanceEmission(system, readOnlyState, state, particles, simDt);
        system.m_LastStepCount = Update1Incremental(system, readOnlyState, state, particles, 0, step, procedural);
        if (procedural)
            UpdateProcedural(system, readOnlyState, state, particles);
    }
    // Works from the renderer settings captured in Update0, because the renderer itself may change
    // while the job runs. It stands outside the playing block, so a system that is not playing
    // gets bounds as well.
    UpdateBounds(system, particles, state, state.rendererBounds);
}

// Stage 2, on the main thread after the job: plays back recorded emissions, releases what stage 0
// acquired, and hands the new bounds to the renderer.
void ParticleSystem::Update2(ParticleSystem& system, const ParticleSystemReadOnlyState*, ParticleSystemState& state, bool)
{
    // Playback has to come before the buffer is cleared. It runs here because it emits into other
    // systems, which must not be in a job at that time.
    if (state.numSubEmitterCommands > 0)
        PlaybackSubEmitterCommandBuffer(system, state);
    state.ClearSubEmitterCommandBuffer();
    // Done without asking whether the modules are enabled: a script may have switched one off
    // since Update0, and its cache still has to be freed.
    CollisionModule::FreeCache(state);
    ExternalForcesModule::FreeCache(state);
    system.m_ShapeModule.ReleaseMeshData();

    // Merged before the bounds are combined and the renderer is updated, so rendering finds these
    // particles in the store.
    AddStagingBuffer(system);

    if (ParticleSystemRenderer* renderer = const_cast<ParticleSystemRenderer*>(GetParticleSystemRenderer(system)))
    {
        MinMaxAABB box;
        ParticleSystemRenderer::CombineBoundsRec(system, box, true);
        renderer->Update(AABB(box.GetCenter(), box.GetExtent()));
    }

    // A transform change that had to wait for the job is announced now. The flag is cleared first
    // because the message can lead back into TransformChanged of this system, and a request made
    // there must not be lost.
    if (state.transformChangedPending)
    {
        state.transformChangedPending = false;
        Norvo::GameObject* gameObject = system.GetGameObjectPtr();
        if (Transform* transform = gameObject ? gameObject->GetTransformPtr() : nullptr)
            transform->SendTransformChanged(8);
    }
}
