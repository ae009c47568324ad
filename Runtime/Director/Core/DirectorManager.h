#pragma once
// The scheduler of every playable graph. Nine player-loop slots: two advance
// the clocks of the playing controllers (as jobs), seven run the director's
// stages, each first applying the work queued since the last stage
// (controllers to remove, script playables to insert or destroy), then
// preparing the graphs whose prepare stage it is (on workers where the graph
// allows), then calling each distinct stage callback once with all its jobs.
// Also the cache of script playable overrides, the list of script-made
// playables and the unique ids. Queuing may come from any thread; the rest
// runs on the main thread.
#include "Runtime/Core/Hook.h"
#include "Runtime/Director/Core/ConnectionPool.h"
#include "Runtime/Director/Core/DirectorTypes.h"
#include "Runtime/Director/Core/PlayableScriptMethods.h"
#include "Runtime/Threads/AtomicStack.h"

#include <atomic>
#include <cstdint>
#include <map>

struct ProcessFrameJobGroup
{
    DirectorStageCallback callback = nullptr;
    DirectorJobArray jobs;
};

typedef dynamic_array<ProcessFrameJobGroup> ProcessFrameJobGroups;

class DirectorManager
{
public:
    typedef DirectorConnectionPool ConnectionPool;

    DirectorManager();
    virtual ~DirectorManager();
    DirectorManager(const DirectorManager&) = delete;
    DirectorManager& operator=(const DirectorManager&) = delete;

    // Creates the process manager, fills the nine loop slots and the two
    // world callbacks; the clean-up empties them again.
    static void InitializeClass();
    static void CleanupClass();

    static ConnectionPool& GetConnectionPool();
    // 1, 2, 3 ... in calling order, from any thread, for the whole process.
    static int GenerateUniqueId();

    void AddToManager(PlayableController* controller);
    // Nothing when the controller is not registered.
    void RemoveFromManager(PlayableController* controller);
    // Every registered controller with this player as its only binding.
    void RemoveFromManager(DirectorPlayer* player);
    // The players with a graph, told to stop before one of their roots is
    // destroyed; they would keep pointing at it.
    void AddPlayingPlayer(DirectorPlayer* player);
    void RemovePlayingPlayer(DirectorPlayer* player);

    // Any thread; applied at the start of the next stage.
    void ScheduleForRemoval(PlayableController* controller);
    void StopPlayableControllersScheduledForRemoval();

    // Any thread; applied at the start of the next stage (and at frame end).
    void ScheduleForInsertion(Playable* playable);
    // The script object loses its native reference at once.
    void ScheduleForDestruction(Playable* playable);
    void InsertAndDestroyPendingPlayables();

    void ExecuteStage(DirectorStage stage);
    // The two clock slots: read the time manager's deltas, then tick.
    void OnAdvanceTime();
    void OnFixedAdvanceTime();
    // Ticks every per-frame (fixed) controller by the delta of its mode.
    void AdvanceTime(float deltaTime, float unscaledDeltaTime);
    void FixedAdvanceTime(float fixedDeltaTime);

    // 1-based index of the class's overrides, or -1 for none.
    std::int16_t CacheScriptingMethodsForClass(MonoClass* klass);
    const PlayableScriptMethods& GetScriptMethods(std::int16_t index) const { return m_ScriptMethods[size_t(index - 1)]; }

    // On world destruction and leaving play mode: forgets the cached
    // overrides and destroys every script-made playable, also those still
    // waiting to be inserted.
    void ReleaseResourcesCreatedViaScripting(bool unused = false);

    virtual void MainThreadCleanup() {}

    // Clears a script playable's native reference (gScriptReferenceClearerHook).
    typedef void (*ScriptReferenceClearer)(MonoObject* scriptObject);

    // Inspection.
    size_t GetScriptPlayableCount() const { return m_ScriptPlayables.size(); }
    size_t GetPendingDestructionCount() const { return size_t(m_PendingDestructionCount.load()); }
    const DirectorJobArray& GetPrepareJobs(DirectorStage stage, bool multithreaded) const
    {
        return multithreaded ? m_PrepareJobsMultithreaded[stage] : m_PrepareJobsMainThread[stage];
    }
    const ProcessFrameJobGroups& GetProcessFrameJobGroups(DirectorStage stage) const { return m_ProcessFrameJobGroups[stage]; }
    const dynamic_array<PlayableController*>& GetAdvanceTimeControllers(bool fixed) const
    {
        return fixed ? m_FixedAdvanceTimeControllers : m_AdvanceTimeControllers;
    }
    size_t GetScriptMethodCount() const { return m_ScriptMethods.size(); }

    // The deltas read at the last advance.
    static float m_DeltaTime;
    static float m_DspTime;
    static float m_UnscaledDeltaTime;
    static float m_FixedDeltaTime;

private:
    static void PrepareFrameFunc(void* jobs, unsigned index);
    static void AdvanceTimeFunc(void* controllers, unsigned index);
    static void FixedAdvanceTimeFunc(void* controllers, unsigned index);
    static void PrepareJob(DirectorJob& job);

    void Push(AtomicStack& stack, void* item);
    // Removes every registered controller the predicate picks.
    template<class Predicate>
    void RemoveControllersWhere(Predicate picks);
    void DestroyPlayable(Playable* playable);

    DirectorJobArray m_PrepareJobsMultithreaded[kDirectorStageCount];
    DirectorJobArray m_PrepareJobsMainThread[kDirectorStageCount];
    ProcessFrameJobGroups m_ProcessFrameJobGroups[kDirectorStageCount];
    dynamic_array<PlayableController*> m_AdvanceTimeControllers;
    dynamic_array<PlayableController*> m_FixedAdvanceTimeControllers;
    std::map<MonoClass*, std::int16_t> m_ScriptMethodIndices;
    dynamic_array<PlayableScriptMethods> m_ScriptMethods;
    dynamic_array<Playable*> m_ScriptPlayables;
    dynamic_array<DirectorPlayer*> m_PlayingPlayers;

    AtomicStack m_PlayableControllersScheduledForRemoval;
    AtomicStack m_PlayablesBeingRemoved;
    AtomicStack m_PlayablesBeingAdded;
    std::atomic<int> m_PendingDestructionCount{0};
};

// Installed by the bindings.
extern HookSlot<DirectorManager::ScriptReferenceClearer> gScriptReferenceClearerHook;

DirectorManager& GetDirectorManager();
