#pragma once
// Per-object listener lists. Each list is a singly linked chain of entries
// named by its head (null when empty); the entries come from one fixed-size
// pool, so adding and removing a listener makes no general allocation.
#include "Runtime/Allocator/MemoryPool.h"
#include "Runtime/Utilities/dynamic_array.h"

// sender is the object the list belongs to.
typedef void EventCallback(void* userData, void* sender, int eventKind);

enum ObjectEventKind
{
    kEventBecameVisible = 0,
    kEventBecameInvisible = 1,
    kEventWillDestroy = 2,
    kEventAnimatorCleared = 3
};

struct EventEntry
{
    void* userData;
    EventEntry* next;
    // Null once the entry is removed during a walk that may still reach it.
    EventCallback* callback;
};
static_assert(sizeof(EventEntry) == 3 * sizeof(void*), "one pool block per entry");

class EventManager
{
public:
    EventManager();
    ~EventManager();
    EventManager(const EventManager&) = delete;
    EventManager& operator=(const EventManager&) = delete;

    // A new entry in front of head; returns the new head. No duplicate check.
    EventEntry* AddEvent(EventCallback* callback, void* userData, EventEntry* head);
    // Returns every entry of the list to the pool; returns null.
    EventEntry* RemoveEvent(EventEntry* head);
    // Removes the first entry, from the head, matching both values; returns
    // the new head (head itself when nothing matched).
    EventEntry* RemoveEvent(EventEntry* head, EventCallback* callback, void* userData);
    bool HasEvent(const EventEntry* head, EventCallback* callback, const void* userData) const;
    // Calls every entry from the head to the end. Callbacks may add entries
    // (in front, not called in this walk) and remove any entry of any list:
    // a removed entry is unlinked at once, skipped by walks that still reach
    // it, and goes back to the pool when the outermost walk ends.
    void InvokeEvent(EventEntry* head, void* sender, int eventKind);

    // Blocks in use, removed entries awaiting the end of a walk included.
    int GetEntryCount() const { return m_EntryCount; }

private:
    void Release(EventEntry* entry);
    void ReleaseDeferred();

    MemoryPool m_Pool;
    dynamic_array<EventEntry*> m_Deferred;
    int m_InvokeDepth;
    int m_EntryCount;
};

// The process-wide manager, alive between runtime start-up and shutdown.
EventManager& GetEventManager();
