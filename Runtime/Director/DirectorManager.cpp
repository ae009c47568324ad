/*
 * Collects playables to insert or destroy and applies both queues in one drain. The mutex guards
 * the two pending lists alone; the list of script playables is used without it, so the drain and
 * the count of that list belong on one thread.
 */
#include "Runtime/Director/DirectorManager.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Director/Playable.h"

#include <algorithm>

namespace
{
    std::atomic<int> s_NextUniqueId{0};

    void Remove(std::vector<Playable*>& list, Playable* playable)
    {
        list.erase(std::remove(list.begin(), list.end(), playable), list.end());
    }
}

DirectorManager& GetDirectorManager()
{
    static DirectorManager manager;
    return manager;
}

// At process exit the script runtime is gone: nothing is unpinned then.
DirectorManager::~DirectorManager() = default;

int DirectorManager::GenerateUniqueId() { return s_NextUniqueId.fetch_add(1) + 1; }

void DirectorManager::ScheduleForInsertion(Playable* playable)
{
    Mutex::AutoLock lock(m_PendingMutex);
    m_PendingInsertion.push_back(playable);
}

void DirectorManager::ScheduleForDestruction(Playable* playable)
{
    Mutex::AutoLock lock(m_PendingMutex);
    // Twice would free it twice.
    if (std::find(m_PendingDestruction.begin(), m_PendingDestruction.end(), playable) == m_PendingDestruction.end())
        m_PendingDestruction.push_back(playable);
}

size_t DirectorManager::GetPendingDestructionCount()
{
    Mutex::AutoLock lock(m_PendingMutex);
    return m_PendingDestruction.size();
}

void DirectorManager::InsertAndDestroyPendingPlayables()
{
    std::vector<Playable*> inserted, destroyed;
    {
        // Both queues are taken under one lock and worked off after it, so nodes scheduled
        // meanwhile wait for the next drain.
        Mutex::AutoLock lock(m_PendingMutex);
        inserted.swap(m_PendingInsertion);
        destroyed.swap(m_PendingDestruction);
    }
    // Insertions go first: a node in both queues joins the list and is then removed, where the
    // other order would leave its freed address behind.
    m_ScriptPlayables.insert(m_ScriptPlayables.end(), inserted.begin(), inserted.end());
    for (Playable* playable : destroyed)
    {
        Remove(m_ScriptPlayables, playable);
        Destroy(playable);
    }
}

void DirectorManager::Destroy(Playable* playable)
{
    // Neighbours would otherwise keep pointing at freed memory.
    playable->DetachFromNeighbours();
    // This clears the script handle, so the same call in the destructor finds nothing to free.
    playable->DeallocateResources();
    NORVO_DELETE(playable, kMemDirector);
}
