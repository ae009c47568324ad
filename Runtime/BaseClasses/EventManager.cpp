/*
 * Keeps listener chains in pool blocks and lets callbacks change them during a walk. The manager
 * stores no heads: callers pass a head in and must keep the one returned. While m_InvokeDepth is
 * above zero, removed entries are unlinked but their blocks wait in m_Deferred; the end of the
 * outermost walk frees them.
 */
#include "Runtime/BaseClasses/EventManager.h"
#include "Runtime/Utilities/RuntimeStatic.h"

namespace
{
    RuntimeStatic<EventManager> gEventManager(kMemManager);
}

EventManager& GetEventManager()
{
    return *gEventManager;
}

EventManager::EventManager()
    : m_Pool(false, "EventManager", sizeof(EventEntry), 4096, kMemPoolAlloc), m_Deferred(kMemPoolAlloc), m_InvokeDepth(0),
      m_EntryCount(0)
{
}

EventManager::~EventManager()
{
    m_Pool.DeallocateAll();
}

EventEntry* EventManager::AddEvent(EventCallback* callback, void* userData, EventEntry* head)
{
    EventEntry* entry = static_cast<EventEntry*>(m_Pool.Allocate());
    // With no block to be had, the old list comes back unchanged and the listener is not added.
    if (entry == nullptr)
        return head;
    entry->userData = userData;
    entry->next = head;
    entry->callback = callback;
    ++m_EntryCount;
    return entry;
}

// The entry must already be unlinked, or its whole list given up, because outside a walk the block
// may be reused at once.
void EventManager::Release(EventEntry* entry)
{
    if (m_InvokeDepth > 0)
    {
        // A walk may hold this entry as its next step.
        entry->callback = nullptr;
        m_Deferred.push_back(entry);
        return;
    }
    m_Pool.Deallocate(entry);
    --m_EntryCount;
}

void EventManager::ReleaseDeferred()
{
    for (EventEntry* entry : m_Deferred)
    {
        m_Pool.Deallocate(entry);
        --m_EntryCount;
    }
    m_Deferred.clear();
}

EventEntry* EventManager::RemoveEvent(EventEntry* head)
{
    while (head != nullptr)
    {
        // Read before the release, which may hand the block back to the pool.
        EventEntry* next = head->next;
        Release(head);
        head = next;
    }
    return nullptr;
}

EventEntry* EventManager::RemoveEvent(EventEntry* head, EventCallback* callback, void* userData)
{
    EventEntry* previous = nullptr;
    for (EventEntry* entry = head; entry != nullptr; previous = entry, entry = entry->next)
    {
        if (entry->callback != callback || entry->userData != userData)
            continue;
        EventEntry* next = entry->next;
        if (previous != nullptr)
            previous->next = next;
        else
            head = next;
        // Left intact: a walk parked on it goes on from its successor.
        Release(entry);
        return head;
    }
    return head;
}

bool EventManager::HasEvent(const EventEntry* head, EventCallback* callback, const void* userData) const
{
    for (const EventEntry* entry = head; entry != nullptr; entry = entry->next)
    {
        if (entry->callback == callback && entry->userData == userData)
            return true;
    }
    return false;
}

void EventManager::InvokeEvent(EventEntry* head, void* sender, int eventKind)
{
    ++m_InvokeDepth;
    for (EventEntry* entry = head; entry != nullptr;)
    {
        // Taken before the call, so a callback may remove its own entry.
        EventEntry* next = entry->next;
        if (entry->callback != nullptr)
            entry->callback(entry->userData, sender, eventKind);
        entry = next;
    }
    // A nested walk ends at depth 1 or more and frees nothing, since the outer walk may still hold
    // a removed entry.
    if (--m_InvokeDepth == 0 && !m_Deferred.empty())
        ReleaseDeferred();
}
