#pragma once
// The director's bookkeeping of script-made playables: unique ids, the
// nodes waiting to join its list, and the nodes waiting to be destroyed.
// Scheduling may come from any thread (the collector's finaliser among
// them); the queues are drained on the main thread.
#include "Runtime/Threads/Mutex.h"

#include <atomic>
#include <vector>

class Playable;

class DirectorManager
{
public:
    DirectorManager() = default;
    ~DirectorManager();
    DirectorManager(const DirectorManager&) = delete;
    DirectorManager& operator=(const DirectorManager&) = delete;

    // 1, 2, 3 ... in calling order, from any thread, for the whole process.
    static int GenerateUniqueId();

    void ScheduleForInsertion(Playable* playable);
    void ScheduleForDestruction(Playable* playable);

    // Main thread, at the start of a director stage: queued nodes join the
    // list, and scheduled ones are unlinked from their neighbours,
    // deallocated and freed.
    void InsertAndDestroyPendingPlayables();

    size_t GetScriptPlayableCount() const { return m_ScriptPlayables.size(); }
    size_t GetPendingDestructionCount();

private:
    static void Destroy(Playable* playable);

    Mutex m_PendingMutex;
    std::vector<Playable*> m_PendingInsertion;
    std::vector<Playable*> m_PendingDestruction;
    std::vector<Playable*> m_ScriptPlayables;
};

DirectorManager& GetDirectorManager();
