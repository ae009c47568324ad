#pragma once
// The queue of input events for the immediate-mode GUI: producers append as
// system events arrive, the GUI takes them out in arrival order, and the
// player loop empties it at the end of every frame. Main thread only.
#include "Runtime/Allocator/STLAllocator.h"
#include "Runtime/Misc/InputEvent.h"
#include <deque>

class GUIEventManager
{
public:
    // Copies the event, unless it is to be ignored or of the unnamed type 16.
    void QueueEvent(const InputEvent& event);
    // False, out unchanged, when the queue is empty.
    bool PopEvent(InputEvent& out);
    void ClearEvents() { m_Events.clear(); }
    size_t GetEventCount() const { return m_Events.size(); }
    // 0 is the oldest; the caller keeps index below the count.
    const InputEvent& GetEventAtIndex(size_t index) const { return m_Events[index]; }
    InputEvent& GetEventAtIndex(size_t index) { return m_Events[index]; }
    void RemoveEventAtIndex(size_t index);
    // The newest event for the display, or null.
    const InputEvent* GetLastEventForDisplay(int display) const;

private:
    std::deque<InputEvent, stl_allocator<InputEvent, kMemInputId> > m_Events;
};

// Exists from runtime initialisation to runtime clean-up.
GUIEventManager& GetGUIEventManager();
