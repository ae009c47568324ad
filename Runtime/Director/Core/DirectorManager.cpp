/*
 * Holds the one director instance and connects it to the player loop: plain functions in the
 * loop's callback table forward to the instance and do nothing while there is none. A registered
 * controller sits in one of two clock lists, and its roots put jobs into per-stage lists that
 * ExecuteStage walks. Removals, insertions and destructions wait on atomic stacks until a stage
 * begins, and are applied before that stage's jobs are scheduled. Playables take their connection
 * records from a pool that exists apart from the instance.
 */
#include "Runtime/Director/Core/DirectorManager.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Callbacks/PlayerLoopCallbacks.h"
#include "Runtime/Director/Core/DirectorPlayer.h"
#include "Runtime/Director/Core/Playable.h"
#include "Runtime/Director/Core/PlayableController.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

#include <algorithm>

// Static because the tick functions receive just a list and an index. They are written before the
// tick jobs are scheduled and read by those jobs, so they must not change until the fence is
// synced.
float DirectorManager::m_DeltaTime = 0.0f;
float DirectorManager::m_DspTime = 0.0f;
float DirectorManager::m_UnscaledDeltaTime = 0.0f;
float DirectorManager::m_FixedDeltaTime = 0.0f;

namespace
{
    std::atomic<int> s_NextUniqueId{0};
    DirectorManager* s_Manager = nullptr;

    // Wraps one item for an atomic stack. The node belongs to the stack until it is popped, and
    // TakeItem then frees it under the same memory label.
    AtomicNode* NewNode(void* item)
    {
        AtomicNode* node = NORVO_NEW_ALIGNED(AtomicNode, kMemDirector, 16)();
        node->data[0] = item;
        return node;
    }

    // The node stores a bare void*, so T must be the type that was pushed on that stack. The item
    // is read before its node is deleted; the item itself stays alive.
    template<class T>
    T* TakeItem(AtomicNode* node)
    {
        T* item = static_cast<T*>(node->data[0]);
        NORVO_DELETE(node, kMemDirector);
        return item;
    }

    // Constant-time removal that gives up the order: taking B out of A, B, C, D leaves A, D, C. A
    // missing item returns false and leaves the list as it was.
    template<class T>
    bool RemoveFirstBySwap(dynamic_array<T>& list, const T& item)
    {
        auto found = std::find(list.begin(), list.end(), item);
        if (found == list.end())
            return false;
        *found = list.back();
        list.pop_back();
        return true;
    }

    void RemoveJobsOf(DirectorJobArray& jobs, const PlayableController* controller)
    {
        for (size_t i = 0; i < jobs.size();)
        {
            if (jobs[i].controller == controller)
            {
                // The index stays put, because the job moved in from the end has not been tested
                // yet. With jobs of X, Y, X and X removed: the last X lands in slot 0, is matched
                // again, then Y lands there and stays.
                jobs[i] = jobs.back();
                jobs.pop_back();
            }
            else
                ++i;
        }
    }

    void RunStage(DirectorStage stage)
    {
        if (s_Manager != nullptr)
            s_Manager->ExecuteStage(stage);
    }

    void OnDirectorAdvanceTime()
    {
        if (s_Manager != nullptr)
            s_Manager->OnAdvanceTime();
    }
    void OnDirectorFixedAdvanceTime()
    {
        if (s_Manager != nullptr)
            s_Manager->OnFixedAdvanceTime();
    }
    // The loop's slots take no argument, so a separate function per slot fixes the stage.
    void OnDirectorFixedUpdate() { RunStage(kStageFixedUpdate); }
    void OnDirectorFixedUpdatePostPhysics() { RunStage(kStageFixedUpdatePostPhysics); }
    void OnDirectorUpdate() { RunStage(kStageUpdate); }
    void OnDirectorUpdateAnimationBegin() { RunStage(kStageUpdateAnimationBegin); }
    void OnDirectorUpdateAnimationEnd() { RunStage(kStageUpdateAnimationEnd); }
    void OnDirectorLateUpdate() { RunStage(kStageLateUpdate); }
    void OnDirectorRenderImage() { RunStage(kStageRenderImage); }

    // A named function, so that CleanupClass can unregister the same address that InitializeClass
    // registered.
    void ReleaseOnWorldEnd()
    {
        if (s_Manager != nullptr)
            s_Manager->ReleaseResourcesCreatedViaScripting(false);
    }

    // Advancing the clocks: one job per controller, waited for in the slot.
    void TickAll(dynamic_array<PlayableController*>& controllers, JobForEachFunc func)
    {
        if (controllers.empty())
            return;
        JobFence fence;
        // The jobs get the address of the list itself and cast it back from void*, so func must
        // expect exactly this list type.
        ScheduleJobForEachInternal(fence, func, &controllers, int(controllers.size()), nullptr, kNormalJobPriority);
        // The wait keeps the list unchanged while workers index it, and means that the clocks have
        // moved on when the slot returns.
        SyncFence(fence);
    }
}

namespace
{
    void CreateDirector(void*) { DirectorManager::InitializeClass(); }
}

// The director exists, and fills its slots, before the first frame. It stays
// to the end of the process: by then the script runtime that its script
// playables pin may be gone, so nothing is released then.
RegisterRuntimeInitializeAndCleanup s_DirectorLifetime(CreateDirector, nullptr, 0);

// A call that comes before the runtime initialisation creates the manager here; CreateDirector
// later finds it and changes nothing.
DirectorManager& GetDirectorManager()
{
    if (s_Manager == nullptr)
        DirectorManager::InitializeClass();
    return *s_Manager;
}

DirectorManager::DirectorManager()
    : m_AdvanceTimeControllers(kMemDirector), m_FixedAdvanceTimeControllers(kMemDirector), m_ScriptMethods(kMemDirector),
      m_ScriptPlayables(kMemDirector)
{
    // Array members cannot be given a label in the initialiser list, so they get it here, before
    // anything is added to them.
    for (int stage = 0; stage < kDirectorStageCount; ++stage)
    {
        m_PrepareJobsMultithreaded[stage].set_memory_label(kMemDirector);
        m_PrepareJobsMainThread[stage].set_memory_label(kMemDirector);
        m_ProcessFrameJobGroups[stage].set_memory_label(kMemDirector);
    }
}

DirectorManager::~DirectorManager()
{
    // Controllers still queued leave the job lists first, and those already destroyed are deleted
    // here. The script playables that their jobs may point at go afterwards.
    StopPlayableControllersScheduledForRemoval();
    ReleaseResourcesCreatedViaScripting(false);
}

void DirectorManager::InitializeClass()
{
    if (s_Manager != nullptr)
        return;
    s_NextUniqueId.store(0);
    GetConnectionPool().InitializePool(0, 1.0f);
    s_Manager = NORVO_NEW_ALIGNED(DirectorManager, kMemDirector, 16)();
    gPlayerLoopCallbacks.DirectorAdvanceTime = &OnDirectorAdvanceTime;
    gPlayerLoopCallbacks.DirectorFixedAdvanceTime = &OnDirectorFixedAdvanceTime;
    gPlayerLoopCallbacks.DirectorFixedUpdate = &OnDirectorFixedUpdate;
    gPlayerLoopCallbacks.DirectorFixedUpdatePostPhysics = &OnDirectorFixedUpdatePostPhysics;
    gPlayerLoopCallbacks.DirectorUpdate = &OnDirectorUpdate;
    gPlayerLoopCallbacks.DirectorUpdateAnimationBegin = &OnDirectorUpdateAnimationBegin;
    gPlayerLoopCallbacks.DirectorUpdateAnimationEnd = &OnDirectorUpdateAnimationEnd;
    gPlayerLoopCallbacks.DirectorLateUpdate = &OnDirectorLateUpdate;
    gPlayerLoopCallbacks.DirectorRenderImage = &OnDirectorRenderImage;
    GlobalCallbacks& callbacks = GlobalCallbacks::Get();
    // The check keeps a single registration even if the callback is already in the list, so that
    // one Unregister is enough.
    if (!callbacks.didDestroyWorld.IsRegistered(&ReleaseOnWorldEnd))
        callbacks.didDestroyWorld.Register(&ReleaseOnWorldEnd);
    if (!callbacks.exitPlayMode.IsRegistered(&ReleaseOnWorldEnd))
        callbacks.exitPlayMode.Register(&ReleaseOnWorldEnd);
}

// Takes InitializeClass back in reverse: callbacks and slots are emptied before the instance is
// deleted, so that none of them can reach it during or after its destruction.
void DirectorManager::CleanupClass()
{
    if (s_Manager == nullptr)
        return;
    GlobalCallbacks& callbacks = GlobalCallbacks::Get();
    callbacks.didDestroyWorld.Unregister(&ReleaseOnWorldEnd);
    callbacks.exitPlayMode.Unregister(&ReleaseOnWorldEnd);
    gPlayerLoopCallbacks.DirectorAdvanceTime = nullptr;
    gPlayerLoopCallbacks.DirectorFixedAdvanceTime = nullptr;
    gPlayerLoopCallbacks.DirectorFixedUpdate = nullptr;
    gPlayerLoopCallbacks.DirectorFixedUpdatePostPhysics = nullptr;
    gPlayerLoopCallbacks.DirectorUpdate = nullptr;
    gPlayerLoopCallbacks.DirectorUpdateAnimationBegin = nullptr;
    gPlayerLoopCallbacks.DirectorUpdateAnimationEnd = nullptr;
    gPlayerLoopCallbacks.DirectorLateUpdate = nullptr;
    gPlayerLoopCallbacks.DirectorRenderImage = nullptr;
    NORVO_DELETE(s_Manager, kMemDirector);
    // Comes after the deletion, because destroying the script playables hands their records back
    // to this pool.
    GetConnectionPool().ClearUnsafe();
}

// Built on first use, which the language makes thread-safe, and not owned by the manager: nodes
// can take records before a manager exists.
DirectorConnectionPool& DirectorManager::GetConnectionPool()
{
    static DirectorConnectionPool pool;
    return pool;
}

// fetch_add returns the value before the addition, so a counter at 0 gives id 1, and two threads
// calling at once get different ids.
int DirectorManager::GenerateUniqueId() { return s_NextUniqueId.fetch_add(1, std::memory_order_seq_cst) + 1; }

// Constant initialisation puts the slot in place before dynamic initialisers run, so a hook
// installed by one of them is not overwritten.
constinit HookSlot<DirectorManager::ScriptReferenceClearer> gScriptReferenceClearerHook;

// Spreads a controller over the lists. It must not be registered already: no duplicate is looked
// for here, so a second call would tick it twice and double its jobs.
void DirectorManager::AddToManager(PlayableController* controller)
{
    const DirectorStage prepareStage = controller->GetPrepareStage();
    // Exactly one of the clock lists takes the controller, and RemoveFromManager uses membership
    // in them to tell whether it is registered.
    if (prepareStage == kStageFixedUpdate)
        m_FixedAdvanceTimeControllers.push_back(controller);
    else
        m_AdvanceTimeControllers.push_back(controller);

    dynamic_array<DirectorPlayer*> players(kMemTempAlloc);
    dynamic_array<Playable*> roots(kMemTempAlloc);
    dynamic_array<std::int32_t> ports(kMemTempAlloc);
    // Fills three parallel arrays: index i is one root with its player and port, and the same
    // index selects its topology hash.
    controller->GetBindingInfo(players, roots, ports);
    for (size_t i = 0; i < roots.size(); ++i)
    {
        DirectorJob job;
        job.controller = controller;
        job.player = players[i];
        job.port = ports[i];
        job.playable = roots[i];
        job.topologyHash = controller->GetTopologyHash(i);
        if (controller->GetFrameData().m_Multithreadable)
            m_PrepareJobsMultithreaded[prepareStage].push_back(job);
        else
            m_PrepareJobsMainThread[prepareStage].push_back(job);

        // The hash serves the comparison in PrepareJob alone, so the copies for the process stages
        // carry none.
        job.topologyHash = 0;
        dynamic_array<StageDesc> stages(kMemTempAlloc);
        players[i]->GetStages(stages);
        for (const StageDesc& desc : stages)
        {
            ProcessFrameJobGroups& groups = m_ProcessFrameJobGroups[desc.stage];
            ProcessFrameJobGroup* group = nullptr;
            // Groups are matched by callback within one stage. Two players with the same callback
            // therefore share a group, and the callback runs once with both jobs instead of twice
            // with one.
            for (ProcessFrameJobGroup& candidate : groups)
            {
                if (candidate.callback == desc.callback)
                    group = &candidate;
            }
            if (group == nullptr)
            {
                // Adding a group may move the others, so the pointer is taken afterwards and not
                // kept beyond this stage description.
                groups.emplace_back();
                group = &groups.back();
                group->callback = desc.callback;
                group->jobs.set_memory_label(kMemDirector);
            }
            group->jobs.push_back(job);
        }
    }
}

void DirectorManager::RemoveFromManager(PlayableController* controller)
{
    // Both removals run before the test, so neither list is skipped when the other had the
    // controller.
    const bool wasPerFrame = RemoveFirstBySwap(m_AdvanceTimeControllers, controller);
    const bool wasFixed = RemoveFirstBySwap(m_FixedAdvanceTimeControllers, controller);
    if (!wasPerFrame && !wasFixed)
        return;
    // The prepare stage must still be the one the controller was added with; otherwise its prepare
    // jobs would stay behind in the other stage's lists.
    const DirectorStage prepareStage = controller->GetPrepareStage();
    RemoveJobsOf(m_PrepareJobsMainThread[prepareStage], controller);
    RemoveJobsOf(m_PrepareJobsMultithreaded[prepareStage], controller);
    for (ProcessFrameJobGroups& groups : m_ProcessFrameJobGroups)
    {
        // A group left without jobs stays in place: ExecuteStage does not call it, and
        // AddToManager fills it again for the same callback.
        for (ProcessFrameJobGroup& group : groups)
            RemoveJobsOf(group.jobs, controller);
    }
}

template<class Predicate>
void DirectorManager::RemoveControllersWhere(Predicate picks)
{
    // Matches are collected first, because RemoveFromManager swaps entries in the very lists being
    // walked.
    dynamic_array<PlayableController*> found(kMemTempAlloc);
    for (const dynamic_array<PlayableController*>* list : {&m_AdvanceTimeControllers, &m_FixedAdvanceTimeControllers})
    {
        for (PlayableController* controller : *list)
        {
            if (picks(*controller))
                found.push_back(controller);
        }
    }
    for (PlayableController* controller : found)
        RemoveFromManager(controller);
}

void DirectorManager::RemoveFromManager(DirectorPlayer* player)
{
    RemoveControllersWhere([player](const PlayableController& controller) {
        const dynamic_array<DirectorPlayer*>& players = controller.GetPlayers();
        // A controller that also plays through another player stays registered, since that player
        // still needs it.
        return players.size() == 1 && players[0] == player;
    });
}

void DirectorManager::Push(AtomicStack& stack, void* item) { stack.Push(NewNode(item)); }

void DirectorManager::ScheduleForRemoval(PlayableController* controller) { Push(m_PlayableControllersScheduledForRemoval, controller); }

void DirectorManager::StopPlayableControllersScheduledForRemoval()
{
    while (AtomicNode* node = m_PlayableControllersScheduledForRemoval.Pop())
    {
        PlayableController* controller = TakeItem<PlayableController>(node);
        // The order matters: out of the job lists first, then told about it, and deleted last. A
        // controller that is not destroyed outlives this call.
        RemoveFromManager(controller);
        controller->OnRemovalApplied();
        if (controller->IsDestroyed())
            NORVO_DELETE(controller, kMemDirector);
    }
}

void DirectorManager::ScheduleForInsertion(Playable* playable) { Push(m_PlayablesBeingAdded, playable); }

void DirectorManager::ScheduleForDestruction(Playable* playable)
{
    const ScriptReferenceClearer clear = gScriptReferenceClearerHook.Get();
    // The hook is empty until the bindings install it, and a playable may have no script object;
    // in both cases there is nothing to clear.
    if (MonoObject* scriptObject = Playable::GetScriptInstance(playable); scriptObject != nullptr && clear != nullptr)
        clear(scriptObject);
    // Counted before the push: a stage could otherwise pop the node and subtract first, taking the
    // count to -1, which the size_t getter would show as a huge number.
    m_PendingDestructionCount.fetch_add(1);
    Push(m_PlayablesBeingRemoved, playable);
}

void DirectorManager::AddPlayingPlayer(DirectorPlayer* player)
{
    // Adding a player again changes nothing, so a single RemovePlayingPlayer is enough to take it
    // off.
    if (std::find(m_PlayingPlayers.begin(), m_PlayingPlayers.end(), player) == m_PlayingPlayers.end())
        m_PlayingPlayers.push_back(player);
}

void DirectorManager::RemovePlayingPlayer(DirectorPlayer* player) { RemoveFirstBySwap(m_PlayingPlayers, player); }

void DirectorManager::DestroyPlayable(Playable* playable)
{
    // Stopping edits the list: walk a copy.
    const dynamic_array<DirectorPlayer*> players(m_PlayingPlayers);
    for (DirectorPlayer* player : players)
    {
        const PlayableController* controller = player->GetPlayableController();
        if (controller == nullptr)
            continue;
        const dynamic_array<Playable*>& roots = controller->GetPlayables();
        if (std::find(roots.begin(), roots.end(), playable) != roots.end())
            player->Stop();
    }
    // A root still played leaves the director first: its jobs would walk freed memory.
    const dynamic_array<PlayableConnection>& outputs = playable->GetOutputs();
    // The marker in the first output stands for a player, which tells a bound root from a node
    // that feeds another node. Controllers are searched here as well because a player no longer
    // listed may have left one registered.
    if (!outputs.empty() && outputs[0].playable == Playable::kPlayerMarker)
    {
        RemoveControllersWhere([playable](const PlayableController& controller) {
            const dynamic_array<Playable*>& roots = controller.GetPlayables();
            return std::find(roots.begin(), roots.end(), playable) != roots.end();
        });
    }
    // Finds nothing for a playable that was not inserted into the script list, which is fine.
    RemoveFirstBySwap(m_ScriptPlayables, playable);
    playable->DeallocateResources();
    NORVO_DELETE(playable, kMemDirector);
}

void DirectorManager::InsertAndDestroyPendingPlayables()
{
    // Insertions go first. A playable queued for both is then listed and taken off again by
    // DestroyPlayable; the other way round, a freed pointer would end up in the list.
    while (AtomicNode* node = m_PlayablesBeingAdded.Pop())
        m_ScriptPlayables.push_back(TakeItem<Playable>(node));

    // A node queued twice is destroyed once.
    dynamic_array<Playable*> doomed(kMemTempAlloc);
    while (AtomicNode* node = m_PlayablesBeingRemoved.Pop())
    {
        doomed.push_back(TakeItem<Playable>(node));
        // Lowered per queued node, not per playable, to match ScheduleForDestruction: queued twice
        // means plus two, then minus two.
        m_PendingDestructionCount.fetch_sub(1);
    }
    // Sorting by address brings duplicates together for unique: B, A, B becomes A, B, B and then
    // A, B.
    std::sort(doomed.begin(), doomed.end());
    Playable** last = std::unique(doomed.begin(), doomed.end());
    for (Playable** it = doomed.begin(); it != last; ++it)
        DestroyPlayable(*it);
}

// Prepares one root and reports a changed topology once. With a stored hash of 7, a computed 7
// returns early; a computed 9 is stored and reported, and another 9 next time is quiet again.
void DirectorManager::PrepareJob(DirectorJob& job)
{
    std::uint64_t hash = 0;
    job.controller->PrepareFrame(job.playable, hash);
    if (hash == job.topologyHash)
        return;
    // The player may rebuild itself and register its jobs again, which can
    // move or drop this job's entry: nothing of it is touched after the call.
    job.topologyHash = hash;
    // A copy, so that the call below does not depend on an entry that may be gone.
    const DirectorJob changed = job;
    FrameData& frameData = changed.controller->GetFrameData();
    frameData.m_TopologyChanged |= kTopologyChangedBit;
    changed.player->PostProcessTopologyChangeMultithreaded(frameData, changed.playable, changed.port);
}

void DirectorManager::PrepareFrameFunc(void* jobs, unsigned index) { PrepareJob((*static_cast<DirectorJobArray*>(jobs))[index]); }

void DirectorManager::AdvanceTimeFunc(void* controllers, unsigned index)
{
    PlayableController* controller = (*static_cast<dynamic_array<PlayableController*>*>(controllers))[index];
    // Modes without a case below still tick, by zero. After AdvanceTime(0.01, 0.02), game and DSP
    // time tick by 0.01 and unscaled time by 0.02.
    float delta = 0.0f;
    switch (controller->GetTimeUpdateMode())
    {
        case kUpdateModeDspTime: delta = m_DspTime; break;
        case kUpdateModeGameTime: delta = m_DeltaTime; break;
        case kUpdateModeUnscaledGameTime: delta = m_UnscaledDeltaTime; break;
        default: break;
    }
    controller->Tick(delta);
}

void DirectorManager::FixedAdvanceTimeFunc(void* controllers, unsigned index)
{
    (*static_cast<dynamic_array<PlayableController*>*>(controllers))[index]->Tick(m_FixedDeltaTime);
}

void DirectorManager::ExecuteStage(DirectorStage stage)
{
    // Removals come before destructions, so departing controllers' jobs are gone when playables
    // are freed, and both come before the workers receive the job list.
    StopPlayableControllersScheduledForRemoval();
    InsertAndDestroyPendingPlayables();

    DirectorJobArray& workerJobs = m_PrepareJobsMultithreaded[stage];
    JobFence fence;
    if (!workerJobs.empty())
        ScheduleJobForEachInternal(fence, &PrepareFrameFunc, &workerJobs, int(workerJobs.size()), nullptr, kNormalJobPriority);
    // By index: a job's topology change may register or remove jobs.
    DirectorJobArray& mainThreadJobs = m_PrepareJobsMainThread[stage];
    // Runs while the workers prepare their own list, so the two kinds of graph overlap in time.
    for (size_t i = 0; i < mainThreadJobs.size(); ++i)
        PrepareJob(mainThreadJobs[i]);
    // Process callbacks need prepared graphs, so the workers must be done first. Without worker
    // jobs the fence is still in its initial state.
    SyncFence(fence);

    // A callback may register more groups; the count is read each time.
    // Each callback walks a copy: what it calls may play graphs, which adds
    // jobs to the group's list (and may move it), and a graph stopped
    // since the stage began keeps its jobs until the next stage but is
    // walked no more (a player playing again has a new graph beside it).
    ProcessFrameJobGroups& groups = m_ProcessFrameJobGroups[stage];
    DirectorJobArray playing(kMemTempAlloc);
    for (size_t i = 0; i < groups.size(); ++i)
    {
        playing.clear();
        for (const DirectorJob& job : groups[i].jobs)
        {
            if (job.controller->IsPlaying())
                playing.push_back(job);
        }
        // A callback is not called with an empty list, so it can count on at least one playing
        // job.
        if (!playing.empty())
            groups[i].callback(playing);
    }
}

void DirectorManager::OnAdvanceTime()
{
    // Stands before the early return, so buckets run dry by node creation are refilled even in
    // frames without a controller to tick.
    GetConnectionPool().GrowEmptyBuckets();
    if (m_AdvanceTimeControllers.empty())
        return;
    const TimeManager* time = GetTimeManagerPtr();
    // The unscaled delta is the real time between frames, before the time scale.
    AdvanceTime(time != nullptr ? time->GetDeltaTime() : 0.0f, time != nullptr ? float(time->GetRealtimeDelta()) : 0.0f);
}

void DirectorManager::AdvanceTime(float deltaTime, float unscaledDeltaTime)
{
    m_DeltaTime = deltaTime;
    // DSP time follows the scaled game delta, so both modes advance alike.
    m_DspTime = deltaTime;
    m_UnscaledDeltaTime = unscaledDeltaTime;
    TickAll(m_AdvanceTimeControllers, &AdvanceTimeFunc);
}

void DirectorManager::OnFixedAdvanceTime()
{
    if (m_FixedAdvanceTimeControllers.empty())
        return;
    const TimeManager* time = GetTimeManagerPtr();
    FixedAdvanceTime(time != nullptr ? time->GetFixedDeltaTime() : 0.0f);
}

// Gives all fixed controllers the same delta; their time update mode is not consulted on this
// path.
void DirectorManager::FixedAdvanceTime(float fixedDeltaTime)
{
    m_FixedDeltaTime = fixedDeltaTime;
    TickAll(m_FixedAdvanceTimeControllers, &FixedAdvanceTimeFunc);
}
